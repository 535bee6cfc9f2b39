// The editor column: the lists and captions shown for the selected control and its message type,
// and lists the page re-selects itself without that counting as an edit.
#include "pages/assignment/tab2.h"

#include "model/ConfigImage.h"
#include "model/SceneRecords.h"
#include "pages/assignment/PageHelpers.h"
#include "pages/assignment/PageState.h"

using namespace vemo;
using namespace vemo::assignmentpage;
namespace state = vemo::assignmentstate;

// The notification arrives after this method has returned, so a flag reset on leaving would be
// gone by then. The list is entered in quietLists before the change and stays there for the
// notification to find.
void tab2::selectQuietly (juce::ComboBox& list, int entry)
{
    // An unchanged entry brings no notification, and the list's next real change must count.
    if (list.getSelectedItemIndex() == entry)
        return;
    quietLists.insert (&list);
    list.setSelectedItemIndex (entry, juce::sendNotificationAsync);
}

// Rebuilds the editor column from the image for the current selection. It also derives selectedPad
// or selectedEncoder from the selection and the bank, so it has to run after either changes and
// before those two are relied on.
void tab2::refreshEditor()
{
    // The selection is written into the image itself, so every snapshot of the image carries the
    // control that was selected.
    imageByte (state::selectionByte) = (std::uint8_t) selection;
    const int aftertouchMode = imageByte (sceneControl66Offset + scene);
    aftertouch->setToggleState (aftertouchMode != 0, juce::dontSendNotification);
    showEntry (*aftertouchModes, aftertouchMode);
    noteToggle->setToggleState (imageByte (sceneControl67Offset + scene) != 0, juce::dontSendNotification);

    // All captions are blanked and all type-dependent lists hidden first. The branches below then
    // only have to show what the current type uses, and nothing is left over from the previous
    // control.
    for (auto* caption : { typeCaptionLabel.get(), firstCaptionLabel.get(), secondCaptionLabel.get(),
                           bankLsbCaptionLabel.get(), bankMsbCaptionLabel.get() })
        caption->setText ({}, juce::dontSendNotification);
    for (auto* list : { padTypes.get(), encoderTypes.get(), notes.get(), padControllers.get(), padCcModes.get(),
                        programs.get(), programModes.get(), bankLsbs.get(), bankMsbs.get(), mmcCommands.get(),
                        encoderControllers.get(), encoderModes.get() })
        list->setVisible (false);

    if (selection <= 16 || selection == pedalSelection)
    {
        const bool pedal = selection == pedalSelection;
        // The selection counts within the shown bank: padBank 1 and selection 3 give pad 19,
        // titled "Pad 20". The pedal leaves selectedPad as it was.
        if (! pedal)
            selectedPad = 16 * padBank + selection;
        // Hides whether the fields come from a pad or from the pedal, so that showPadEditor serves
        // both.
        auto field = [this, pedal] (int block, int index) {
            return pedal ? getPedalField (block, index) : getPadField (scene, selectedPad, block, index);
        };
        titleLabel->setText (pedal ? juce::String ("Pedal") : "Pad " + juce::String (selectedPad + 1), juce::dontSendNotification);
        showPadEditor (field (typeBlock, 0), field);
    }
    else
    {
        // Six encoders make a bank: with encoderBank 1, the third encoder of the row is number 8,
        // titled "Encoder 9".
        selectedEncoder = 6 * encoderBank + selection - firstEncoderSelection;
        titleLabel->setText ("Encoder " + juce::String (selectedEncoder + 1), juce::dontSendNotification);
        typeCaptionLabel->setText ("Message Type", juce::dontSendNotification);
        const int type = getEncoderField (scene, selectedEncoder, typeBlock, 0);
        encoderTypes->setVisible (true);
        showEntry (*encoderTypes, type);
        // The type is also the number of the block that holds its fields. A value outside 0 to 3
        // has no block, so none is read.
        if (type >= 0 && type <= 3)
        {
            const int first = getEncoderField (scene, selectedEncoder, type, 0);
            // An encoder's first field packs two values: the channel entry in the low five bits
            // and the mode in the two bits above. A value of 69 gives channel entry 5 and mode
            // entry 2.
            showEntry (*channels, first & 31);
            if (type == encoderMidiCc)
            {
                firstCaptionLabel->setText ("MIDI CC", juce::dontSendNotification);
                secondCaptionLabel->setText ("Mode", juce::dontSendNotification);
                encoderModes->setVisible (true);
                showEntry (*encoderModes, (first >> 5) & 3);
                encoderControllers->setVisible (true);
                showEntry (*encoderControllers, getEncoderField (scene, selectedEncoder, type, 1));
            }
        }
        else
        {
            showEntry (*channels, -1);
        }
    }

    refreshInfoTexts();
}

// Relies on refreshEditor having hidden the lists and blanked the captions. field takes a block
// and an index, and the type is the block. Index 0 is the channel entry, used here unmasked,
// unlike an encoder's; the meaning of the later indexes depends on the type.
void tab2::showPadEditor (int type, const std::function<int (int, int)>& field)
{
    typeCaptionLabel->setText ("Message Type", juce::dontSendNotification);
    padTypes->setVisible (true);
    showEntry (*padTypes, type);
    // Without a valid type there is no block to read, so the type list stays visible to choose
    // another and the rest stays hidden.
    if (type < 0 || type > 3)
    {
        showEntry (*channels, -1);
        return;
    }
    showEntry (*channels, field (type, 0));

    switch (type)
    {
        case padNote:
            firstCaptionLabel->setText ("Note", juce::dontSendNotification);
            notes->setVisible (true);
            showEntry (*notes, field (type, 1));
            break;
        case padMidiCc:
            firstCaptionLabel->setText ("MIDI CC", juce::dontSendNotification);
            secondCaptionLabel->setText ("MIDI CC Type", juce::dontSendNotification);
            padControllers->setVisible (true);
            showEntry (*padControllers, field (type, 1));
            padCcModes->setVisible (true);
            showEntry (*padCcModes, field (type, 2));
            break;
        case padProgramChange:
        {
            firstCaptionLabel->setText ("Program", juce::dontSendNotification);
            secondCaptionLabel->setText ("Program Type", juce::dontSendNotification);
            bankLsbCaptionLabel->setText ("BankLSB", juce::dontSendNotification);
            bankMsbCaptionLabel->setText ("BankMSB", juce::dontSendNotification);
            const int mode = field (type, 2);
            for (auto* list : { programs.get(), programModes.get(), bankLsbs.get(), bankMsbs.get() })
                list->setVisible (true);
            showEntry (*programs, field (type, 1));
            showEntry (*programModes, mode);
            showEntry (*bankLsbs, field (type, 3));
            showEntry (*bankMsbs, field (type, 4));
            // The bank lists take effect only in the mode with bank, and the program list has no
            // use when stepping up or down. They stay visible but disabled, still showing the
            // stored values. Each is set both ways every time, because the same lists serve all
            // pads and the pedal.
            bankLsbs->setEnabled (mode == pcWithBank);
            bankMsbs->setEnabled (mode == pcWithBank);
            programs->setEnabled (mode != pcInc && mode != pcDec);
            break;
        }
        case padMmc:
            firstCaptionLabel->setText ("Command", juce::dontSendNotification);
            mmcCommands->setVisible (true);
            showEntry (*mmcCommands, field (type, 1));
            break;
        default: break;
    }
}

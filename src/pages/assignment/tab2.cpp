// The assignment page's behaviour: building it, the edit path (a change, the image, the history,
// the post to the frame) and the reload of what the controller holds.
#include "pages/assignment/tab2.h"

#include "ui/KeyboardAccess.h"
#include "ui/NamedComboBox.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "model/InfoTexts.h"
#include "model/MidiNames.h"
#include "model/SceneRecords.h"
#include "pages/assignment/AssignmentEditKeys.h"
#include "pages/assignment/PageHelpers.h"
#include "pages/assignment/PageState.h"
#include "ui/Pictures.h"

#include <utility>

using namespace vemo;
using namespace vemo::assignmentpage;
namespace state = vemo::assignmentstate;

namespace
{
// Pad, encoder and pedal tiles all share this one group, so turning any tile on turns the
// previously selected one off, whatever kind it is.
constexpr int radioGroup = 1;
constexpr juce::uint32 coral = 0xFFFF7F50;
} // namespace

// Builds every control, then takes banks and scene from the synced image, and starts the timer
// last. The order counts: refreshEditor and timerCallback use the controls without testing that
// they exist.
tab2::tab2 (juce::MessageListener* frame) : target (frame)
{
    for (int i = 0; i < 16; ++i)
    {
        auto& tile = makePictureButton ("assignment_tile");
        tile.setClickingTogglesState (true);
        tile.setRadioGroupId (radioGroup);
        // makePictureButton hands back a bare new button that is already a child of the page;
        // storing it here is what gives it an owner.
        padButtons[(size_t) i].reset (&tile);
    }
    for (int i = 0; i < 6; ++i)
    {
        auto& tile = makePictureButton ("assignment_tile");
        tile.setClickingTogglesState (true);
        tile.setRadioGroupId (radioGroup);
        encoderButtons[(size_t) i].reset (&tile);
    }
    {
        auto& tile = makePictureButton ("assignment_tile");
        tile.setClickingTogglesState (true);
        tile.setRadioGroupId (radioGroup);
        pedalSelectButton.reset (&tile);
    }
    // The pictures get neither a radio group nor click toggling. Their lit state is set by hand in
    // selectControl, which keeps it in step with the tiles.
    for (int i = 0; i < 23; ++i)
        controlPictures[(size_t) i].reset (&makePictureButton (i < 16 ? "assignment_pad" : i < 22 ? "assignment_encoder"
                                                                                                  : "assignment_pedal"));

    auto makeInfo = [this] (LabelPtr& label) {
        label = std::make_unique<juce::Label>();
        label->setJustificationType (juce::Justification::topLeft);
        label->setEditable (false);
        // The info texts let clicks through, so a click on a text reaches whatever lies beneath
        // it.
        label->setInterceptsMouseClicks (false, false);
        label->setBorderSize ({ 1, 2, 1, 2 });
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible (*label);
    };
    for (auto& info : padInfos)
        makeInfo (info);
    for (auto& info : encoderInfos)
        makeInfo (info);
    makeInfo (pedalInfoLabel);

    makeCaption (pedalTitle, "Pedal", 15.0f);
    makeCaption (pedalCommon, "This pedal is common for all scenes", 15.0f);
    makeCaption (titleLabel, "", 55.0f);
    makeCaption (typeCaptionLabel, "Message Type", 15.0f);
    makeCaption (channelCaptionLabel, "MIDI Channel", 15.0f);
    makeCaption (firstCaptionLabel, "", 15.0f);
    makeCaption (secondCaptionLabel, "", 15.0f);
    makeCaption (bankLsbCaptionLabel, "BankLSB", 15.0f);
    makeCaption (bankMsbCaptionLabel, "BankMSB", 15.0f);
    makeCaption (aftertouchCaptionLabel, "Aftertouch ", 15.0f);

    makeList (padTypes, padMessageTypeChoices());
    makeList (encoderTypes, encoderMessageTypeChoices());
    makeList (channels, vemo::channelList());
    makeList (notes, vemo::noteList());
    makeList (padControllers, controllerList());
    makeList (padCcModes, padCcModeChoices());
    makeList (programs, vemo::programList());
    makeList (programModes, programChangeModeChoices());
    makeList (bankLsbs, bankList());
    makeList (bankMsbs, bankList());
    makeList (mmcCommands, machineControlList());
    makeList (encoderControllers, controllerList());
    makeList (encoderModes, encoderCcModeChoices());
    // Bank 0 is only a first filling; the list is filled again below once the stored scene is
    // known.
    makeList (scenes, vemo::sceneList (0));
    makeList (aftertouchModes, sceneAftertouchModeChoices());

    sceneGroupBox = std::make_unique<juce::GroupComponent> ("", "Scenes Set");
    sceneGroupBox->setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xFF7A7A7A));
    sceneGroupBox->setColour (juce::GroupComponent::textColourId, juce::Colours::black);
    addAndMakeVisible (*sceneGroupBox);
    // The box is added after the lists, so it would be drawn over them if it stayed in front.
    sceneGroupBox->toBack();

    auto makeTextButton = [this] (ButtonPtr& button, const juce::String& text) {
        button = std::make_unique<juce::TextButton> (text);
        button->addListener (this);
        addAndMakeVisible (*button);
    };
    makeTextButton (save, "Save To Vemo");
    makeTextButton (undo, "Undo");
    makeTextButton (redo, "Redo");
    // Nothing has been edited yet. From here on timerCallback switches both buttons according to
    // the history's cursor.
    undo->setEnabled (false);
    redo->setEnabled (false);
    // Takes a reference to the save button, so that button has to be made first.
    saveCountdown = std::make_unique<SaveCountdown> (*save);

    auto makeSwitch = [this] (ButtonPtr& button, const juce::String& text) {
        button = std::make_unique<juce::ToggleButton> (text);
        button->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
        button->setColour (juce::ToggleButton::tickColourId, juce::Colour (coral));
        button->addListener (this);
        addAndMakeVisible (*button);
    };
    makeSwitch (sync, "Sync");
    makeSwitch (noteToggle, "Note Toggle");
    makeSwitch (aftertouch, "Aftertouch");
    makeSwitch (bankMode, "");
    // The mode list edits the same byte with all three choices; one control for it reads clearer.
    aftertouch->setVisible (false);

    for (int k = 0; k < 3; ++k)
    {
        const auto name = "assignment_bank" + juce::String (k + 1);
        padBankIndicators[(size_t) k].reset (&makePictureButton (name));
        encoderBankIndicators[(size_t) k].reset (&makePictureButton (name));
        sceneBankIndicators[(size_t) k].reset (&makePictureButton (name));
    }

    // Each list's change handling runs once after start-up, as for any other re-selection by
    // the page itself: quietly.
    for (auto* list : { padTypes.get(), encoderTypes.get(), channels.get(), notes.get(), padControllers.get(),
                        padCcModes.get(), programs.get(), programModes.get(), bankLsbs.get(), bankMsbs.get(),
                        mmcCommands.get(), encoderControllers.get(), encoderModes.get(), aftertouchModes.get() })
        selectQuietly (*list, 0);

    // The stored bytes may hold anything. A bank outside 0..2 becomes 0, which keeps the indicator
    // and record indexes worked out from it in range.
    padBank = state::safeBank (SyncedImage()[state::padBankByte]);
    encoderBank = state::safeBank (SyncedImage()[state::encoderBankByte]);
    scene = state::safeScene (SyncedImage()[state::currentSceneByte]);
    // Shown without the list's change handling: before anything is connected there is no
    // scene to tell the controller about.
    scenes->clear (juce::dontSendNotification);
    // Item ids start at 1 because a combo box uses id 0 for no selection. Scene 37 fills the list
    // with bank 2 and selects entry 5.
    scenes->addItemList (vemo::sceneList (scene / 16), 1);
    scenes->setSelectedItemIndex (scene % 16, juce::dontSendNotification);
    // The working image must agree with the list: sceneBank() reads the bank byte back, and
    // comboBoxChanged adds 16 times that bank to the entry chosen.
    imageByte (state::shownSceneByte) = (std::uint8_t) scene;
    imageByte (state::sceneBankByte) = (std::uint8_t) (scene / 16);
    showPadBank (padBank);
    showEncoderBank (encoderBank);
    showSceneBankIndicator (scene / 16);
    // The first pad is selected by hand here, tile and picture both, because selectControl would
    // also touch the history.
    selection = 0;
    padButtons[0]->setToggleState (true, juce::dontSendNotification);
    controlPictures[0]->setToggleState (true, juce::dontSendNotification);
    refreshEditor();
    // Set without notification, so buttonClicked does not run and the sync byte in the image is
    // left as it is.
    sync->setToggleState (true, juce::dontSendNotification);

    clipboardLabel = std::make_unique<juce::Label>();
    clipboardLabel->setColour (juce::Label::textColourId, juce::Colours::black);
    clipboardLabel->setMinimumHorizontalScale (0.6f);
    addAndMakeVisible (*clipboardLabel);
    EditorClipboard::instance().addChangeListener (this);
    tellClipboard (EditorClipboard::instance().shownText());
    listenForMenus();

    nameControls();

    editKeys = std::make_unique<EditKeys> (*this);
    setWantsKeyboardFocus (false);
    // The frame's page size; the layout scales to whatever the tab set gives.
    setSize (1000, 700);
    // Started last, since each tick uses the undo and redo buttons and the save countdown.
    startTimer (timerMilliseconds);
}

tab2::~tab2()
{
    // No tick or clipboard change may reach the page while its members are being destroyed.
    stopTimer();
    EditorClipboard::instance().removeChangeListener (this);
    // The window pointer turns null by itself if the window went first. Otherwise the listener has
    // to be taken off now, because editKeys is destroyed right after this body.
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (editKeys.get());
}

void tab2::nameControls()
{
    for (int i = 0; i < 16; ++i)
        vemo::nameControl (*padButtons[(size_t) i], "Pad " + juce::String (i + 1));
    for (int i = 0; i < 6; ++i)
        vemo::nameControl (*encoderButtons[(size_t) i], "Encoder " + juce::String (i + 1));
    vemo::nameControl (*pedalSelectButton, "Pedal");
    // The pictures of the controller choose what their tiles choose: one stop for each control.
    for (auto& picture : controlPictures)
    {
        picture->setWantsKeyboardFocus (false);
        picture->setAccessible (false);
    }
    // The three indicators of a kind get separate names because just one of them is visible at a
    // time, so the name read out tells which bank is shown.
    for (int k = 0; k < 3; ++k)
    {
        vemo::nameControl (*padBankIndicators[(size_t) k], "Pad Bank " + juce::String (k + 1));
        vemo::nameControl (*encoderBankIndicators[(size_t) k], "Encoder Bank " + juce::String (k + 1));
        vemo::nameControl (*sceneBankIndicators[(size_t) k], "Scene Bank " + juce::String (k + 1));
    }
    vemo::nameControl (*bankMode, "Bank Mode", "On: the bank buttons choose scene banks; off: pad banks");
    // Pad and encoder variants of a list may carry the same title: they stand for the same
    // setting, and the selected control decides which one is used.
    const std::pair<juce::Component*, const char*> lists[] = {
        { padTypes.get(), "Message Type" },
        { encoderTypes.get(), "Message Type" },
        { channels.get(), "MIDI Channel" },
        { notes.get(), "Note" },
        { padControllers.get(), "MIDI CC" },
        { padCcModes.get(), "MIDI CC Type" },
        { programs.get(), "Program" },
        { programModes.get(), "Program Type" },
        { bankLsbs.get(), "BankLSB" },
        { bankMsbs.get(), "BankMSB" },
        { mmcCommands.get(), "Command" },
        { encoderControllers.get(), "MIDI CC" },
        { encoderModes.get(), "Mode" },
        { scenes.get(), "Scene" },
        { aftertouchModes.get(), "Aftertouch" },
    };
    for (auto& [list, title] : lists)
        vemo::nameControl (*list, title);
    vemo::makeReachableByKeyboard (*this);
}

// Returns a button that nothing owns yet. addAndMakeVisible does not take ownership of it, so the
// caller must put the result in a ButtonPtr at once.
juce::ImageButton& tab2::makePictureButton (const juce::String& pictureName)
{
    auto* button = new juce::ImageButton();
    // The flags leave the button's size alone and stretch the pictures to it without keeping their
    // proportions, so the layout alone decides how large they appear.
    button->setImages (false, true, false,
                       loadPicture (pictureName + "_normal.png"), 1.0f, juce::Colours::transparentBlack,
                       loadPicture (pictureName + "_over.png"), 1.0f, juce::Colours::transparentBlack,
                       loadPicture (pictureName + "_down.png"), 1.0f, juce::Colours::transparentBlack);
    button->addListener (this);
    addAndMakeVisible (button);
    return *button;
}

juce::ComboBox& tab2::makeList (ListPtr& list, const juce::StringArray& choices)
{
    list = std::make_unique<vemo::NamedComboBox>();
    // Ids run from 1, while the page works with the zero-based item index, which is also the value
    // stored in the image.
    list->addItemList (choices, 1);
    list->setEditableText (false);
    list->setTextWhenNoChoicesAvailable ("(no choices)");
    list->addListener (this);
    addAndMakeVisible (*list);
    return *list;
}

juce::Label& tab2::makeCaption (LabelPtr& label, const juce::String& text, float points)
{
    label = std::make_unique<juce::Label> ("", text);
    label->setEditable (false);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    // The unscaled size stays on the label as a property, so it can still be read after the font
    // has been changed.
    label->getProperties().set ("points", points);
    label->setFont (juce::Font (points));
    addAndMakeVisible (*label);
    return *label;
}

void tab2::post (int code, int a, int b, int c)
{
    vemo::post (target, code, a, b, c);
}

bool tab2::syncOn() const
{
    return sync->getToggleState();
}

void tab2::recordSnapshot()
{
    // false asks for a step of its own; selectControl passes true to have its choice put into the
    // current snapshot instead.
    history.push (false, ConfigImage());
}

//==============================================================================
void tab2::refreshInfoTexts()
{
    // Records are numbered through all banks: pad 3 of bank 2 is 16 * 2 + 3 = 35, and encoder 2 of
    // bank 1 is 6 * 1 + 2 = 8. The pedal needs no scene, as it has one setting for all of them.
    for (int i = 0; i < 16; ++i)
        padInfos[(size_t) i]->setText (padInfoText (scene, 16 * padBank + i), juce::dontSendNotification);
    pedalInfoLabel->setText (pedalInfoText(), juce::dontSendNotification);
    for (int i = 0; i < 6; ++i)
        encoderInfos[(size_t) i]->setText (encoderInfoText (scene, 6 * encoderBank + i), juce::dontSendNotification);

    // The order matters: a caller that switched the history off gets this one snapshot taken while
    // it is still off, and normal recording resumes only afterwards.
    recordSnapshot();
    history.setEnabled (true);
}

void tab2::sendShownScene()
{
    // The last argument is 0 for an ordinary update; the save button posts the same request with
    // 1.
    post (vemo::pagerequest::scene, scene, syncOn() ? 1 : 0, 0);
}

//==============================================================================
void tab2::editField (int block, int index, int value)
{
    if (selection == pedalSelection)
        setPedalField (block, index, value);
    else if (selection >= firstEncoderSelection)
        setEncoderField (scene, selectedEncoder, block, index, value);
    else
        setPadField (scene, selectedPad, block, index, value);
}

// Handles both the user's choices and the page's own quiet re-selections. A user's choice is
// written to the image first, then recorded, then sent, so that the snapshot and the controller
// both get the new value.
void tab2::comboBoxChanged (juce::ComboBox* list)
{
    // Taken first: a re-selection that arrives while the quit question shows must not make the
    // user's next choice in that list quiet.
    const bool quiet = quietLists.erase (list) > 0;
    if (quitQuestionShowing != 0)
        return;

    if (quiet)
    {
        // The page chose this entry itself: only a scene choice has something left to do.
        if (list == scenes.get() && scenes->getSelectedItemIndex() >= 0)
        {
            // Switched off before the refresh, so that a scene the page itself brings up does not
            // become an undo step.
            history.setEnabled (false);
            // Entry 5 with scene bank 2 gives scene 37. The bank byte in the image must therefore
            // be set before the list is re-selected.
            scene = state::safeScene (scenes->getSelectedItemIndex() + 16 * sceneBank());
            imageByte (state::shownSceneByte) = (std::uint8_t) scene;
            refreshEditor();
            // A scene shown because the controller reported it is already there: nothing to send.
            if (! std::exchange (showingReadScene, false))
            {
                // The scene's contents go out on the next timer tick, at most about 200 ms later
                // and after the selectScene request below. Several changes within one tick lead to
                // one send.
                sendCountdown = 1;
                if (syncOn())
                    post (vemo::pagerequest::selectScene, scene);
            }
        }
        return;
    }

    const int entry = list->getSelectedItemIndex();
    // A list that is not shown for the selected control has no field to write.
    if (entry < 0 || ! list->isVisible())
        return;

    const bool encoder = selection >= firstEncoderSelection;
    const bool pedal = selection == pedalSelection;
    // The type read here is also the number of the block that holds the fields of that type, which
    // is why it is passed on as the block in most edits below.
    const int type = encoder ? getEncoderField (scene, selectedEncoder, typeBlock, 0)
        : pedal              ? getPedalField (typeBlock, 0)
                             : getPadField (scene, selectedPad, typeBlock, 0);

    if (list == padTypes.get())
    {
        // Only the encoders have a type list of their own; the pedal shares this one with the
        // pads.
        if (encoder)
            return;
        // A new type brings other fields into use, so the whole editor is refreshed and not just
        // the info texts.
        editField (typeBlock, 0, entry);
        refreshEditor();
        sendShownScene();
    }
    else if (list == encoderTypes.get())
    {
        if (! encoder)
            return;
        editField (typeBlock, 0, entry);
        refreshEditor();
        sendShownScene();
    }
    else if (list == scenes.get())
    {
        // Here the user picked the scene, so the history stays on, unlike in the quiet branch
        // above.
        scene = state::safeScene (entry + 16 * sceneBank());
        imageByte (state::shownSceneByte) = (std::uint8_t) scene;
        refreshEditor();
        sendCountdown = 1;
        if (syncOn())
            post (vemo::pagerequest::selectScene, scene);
    }
    else if (list == aftertouchModes.get())
    {
        // One byte for each scene. The hidden switch knows only on and off, so every mode but
        // entry 0 counts as on.
        imageByte (sceneControl66Offset + scene) = (std::uint8_t) entry;
        aftertouch->setToggleState (entry != 0, juce::dontSendNotification);
        recordSnapshot();
        sendShownScene();
    }
    else
    {
        // The type serves as a block number below, so a stored value outside 0..3 must not get
        // through to a write.
        if (type < 0 || type > 3)
            return;
        if (list == channels.get())
        {
            // For an encoder's CC, field 0 is written by this list and by the mode list. The old
            // value is passed along so that changing the channel keeps the mode.
            if (encoder && type == encoderMidiCc)
                editField (type, 0, withEncoderChannel (getEncoderField (scene, selectedEncoder, type, 0), entry));
            else
                editField (type, 0, entry);
        }
        else if (list == notes.get() || list == padControllers.get() || list == programs.get() || list == mmcCommands.get() || list == encoderControllers.get())
        {
            // These lists can share one line because a hidden list has already been turned away:
            // the visible one is the one that matches the current type.
            editField (type, 1, entry);
        }
        else if (list == padCcModes.get())
        {
            editField (padMidiCc, 2, entry);
        }
        else if (list == programModes.get())
        {
            editField (type, 2, entry);
            // This branch refreshes and sends for itself, then returns; falling through to the
            // common end would record and send the same edit twice.
            refreshInfoTexts();
            // Bank numbers count only when the program change is sent with a bank, and a program
            // number means nothing for a step up or down.
            bankLsbs->setEnabled (entry == pcWithBank);
            bankMsbs->setEnabled (entry == pcWithBank);
            programs->setEnabled (entry != pcInc && entry != pcDec);
            sendShownScene();
            return;
        }
        else if (list == bankLsbs.get() || list == bankMsbs.get())
        {
            editField (type, list == bankLsbs.get() ? 3 : 4, entry);
        }
        else if (list == encoderModes.get())
        {
            // The other half of the shared field 0: the old value goes in so that the channel
            // survives a change of mode.
            editField (type, 0, withEncoderMode (getEncoderField (scene, selectedEncoder, type, 0), entry));
        }
        else
        {
            return;
        }
        refreshInfoTexts();
        sendShownScene();
    }
}

//==============================================================================
void tab2::stepHistory (int step)
{
    restorePastedScenes (step);
    if (! restoreSceneFromHistory (history, scene, step))
        return;
    // Selection, banks and scene have to come back from the image first, because refreshEditor
    // shows whatever they point at.
    applyPageStateFromImage();
    history.setEnabled (false);
    refreshEditor();
    // At either end of the history the button goes off at once, without waiting for the next timer
    // tick.
    if (step < 0 && history.cursor() == 0)
        undo->setEnabled (false);
    if (step > 0 && history.cursor() == history.top())
        redo->setEnabled (false);
}

void tab2::buttonClicked (juce::Button* button)
{
    // Pictures are looked for first and passed on by index, so a click on one ends in the same
    // selectControl call as a click on its tile.
    for (int i = 0; i < 23; ++i)
        if (button == controlPictures[(size_t) i].get())
            return clickPicture (i);
    // The radio group turning the old tile off reports a click too; only the tile going on selects.
    const bool tileTurnedOff = button->getRadioGroupId() == radioGroup && ! button->getToggleState();
    if (tileTurnedOff)
        return;
    for (int i = 0; i < 16; ++i)
        if (button == padButtons[(size_t) i].get())
            return selectControl (i);
    for (int i = 0; i < 6; ++i)
        if (button == encoderButtons[(size_t) i].get())
            return selectControl (firstEncoderSelection + i);
    if (button == pedalSelectButton.get())
        return selectControl (pedalSelection);

    // Whichever indicator is clicked, the bank moves on by one from the current one: 0, 1, 2, then
    // 0 again. The index k only serves to recognise the button.
    for (int k = 0; k < 3; ++k)
    {
        if (button == padBankIndicators[(size_t) k].get())
        {
            padBank = (padBank + 1) % 3;
            showPadBank (padBank);
            // Stored before the refresh, so that a snapshot taken from the image during it already
            // holds the new bank.
            imageByte (state::padBankByte) = (std::uint8_t) padBank;
            refreshEditor();
            post (vemo::pagerequest::padBank, padBank);
            return;
        }
        if (button == encoderBankIndicators[(size_t) k].get())
        {
            encoderBank = (encoderBank + 1) % 3;
            showEncoderBank (encoderBank);
            imageByte (state::encoderBankByte) = (std::uint8_t) encoderBank;
            refreshEditor();
            post (vemo::pagerequest::encoderBank, encoderBank);
            return;
        }
        if (button == sceneBankIndicators[(size_t) k].get())
        {
            const int bank = (sceneBank() + 1) % 3;
            scenes->clear (juce::dontSendNotification);
            scenes->addItemList (vemo::sceneList (bank), 1);
            scenes->setSelectedItemIndex (0, juce::dontSendNotification);
            // A quiet mark may still be waiting from an earlier re-selection. Left in place, it
            // would make the user's next scene choice count as the page's own.
            quietLists.erase (scenes.get());
            showSceneBankIndicator (bank);
            // A new bank opens on its first scene, so bank 1 shows scene 16, matching entry 0
            // selected above.
            scene = 16 * bank;
            imageByte (state::shownSceneByte) = (std::uint8_t) scene;
            imageByte (state::sceneBankByte) = (std::uint8_t) bank;
            refreshEditor();
            // With sync off the page can look through other scene banks while the controller stays
            // where it is.
            if (syncOn())
                post (vemo::pagerequest::sceneBank, bank);
            return;
        }
    }

    if (button == bankMode.get())
    {
        if (! bankMode->getToggleState())
        {
            post (vemo::pagerequest::bankMode, 0);
            showPadBank (padBank);
        }
        else
        {
            post (vemo::pagerequest::bankMode, 1);
            // Taken from the shown scene and not from a separate counter, so scene 37 makes the
            // controller switch to scene bank 2.
            const int bank = state::bankOfScene (imageByte (state::shownSceneByte));
            showSceneBankIndicator (bank);
            post (vemo::pagerequest::sceneBank, bank);
        }
        repaint();
    }
    else if (button == save.get())
    {
        // Marked as saved by the device link once the controller has acknowledged the store.
        post (vemo::pagerequest::scene, scene, syncOn() ? 1 : 0, 1);
        // Counted down in timerCallback: 10 ticks of 200 ms make about two seconds.
        saveCountdown->start (saveTicks);
    }
    else if (button == undo.get())
    {
        stepHistory (-1);
    }
    else if (button == redo.get())
    {
        stepHistory (+1);
    }
    else if (button == noteToggle.get())
    {
        imageByte (sceneControl67Offset + scene) = noteToggle->getToggleState() ? 1 : 0;
        recordSnapshot();
        sendShownScene();
    }
    else if (button == aftertouch.get())
    {
        imageByte (sceneControl66Offset + scene) = aftertouch->getToggleState() ? 1 : 0;
        // The switch stores just 0 or 1, so the mode list is set to match the byte and shows its
        // first or second entry.
        showEntry (*aftertouchModes, imageByte (sceneControl66Offset + scene));
        recordSnapshot();
        sendShownScene();
    }
    else if (button == sync.get())
    {
        // The switch is part of the image, so undo can bring it back; nothing is sent until the
        // next request that carries it.
        imageByte (state::syncByte) = syncOn() ? 1 : 0;
        recordSnapshot();
    }
}

//==============================================================================
void tab2::handleMessage (const juce::Message& message)
{
    const auto* custom = dynamic_cast<const CCustomMessage*> (&message);
    if (custom == nullptr)
        return;

    if (custom->code == vemo::pageevent::controlTouched)
    {
        // p1 is a picture index, not a selection code: 16 is the first encoder, which clickPicture
        // turns into selection 20.
        if (custom->p1 >= 0 && custom->p1 <= 22)
            clickPicture (custom->p1);
        return;
    }
    if (custom->code != vemo::pageevent::assignmentReloaded)
        return;

    const auto& synced = SyncedImage();
    post (vemo::pagerequest::padBank, state::safeBank (synced[state::padBankByte]));
    refreshEditor();

    // The current scene byte tells where the controller is; the shown scene byte tells what this
    // page displays. A reload makes the second follow the first.
    scene = state::safeScene (synced[state::currentSceneByte]);
    imageByte (state::sceneBankByte) = (std::uint8_t) (scene / 16);
    // Written now as well, so that the history's first snapshot shows this scene.
    imageByte (state::shownSceneByte) = (std::uint8_t) scene;
    // Set before the list is refilled, because the list's change handling arrives later and clears
    // the flag. It stops the page from sending back a scene it has just been told about.
    showingReadScene = true;
    refillSceneList (scene / 16, scene % 16);

    encoderBank = state::safeBank (synced[state::encoderBankByte]);
    showEncoderBank (encoderBank);
    refreshEditor();

    if (bankMode->getToggleState())
    {
        showSceneBankIndicator (state::bankOfScene (imageByte (state::shownSceneByte)));
    }
    else
    {
        padBank = state::safeBank (imageByte (state::padBankByte));
        showPadBank (padBank);
    }

    post (vemo::pagerequest::encoderBank, encoderBank);
    sync->setToggleState (true, juce::dontSendNotification);

    // Comes last, so that the history starts from an image that already holds the shown scene and
    // its bank, and undo cannot go back past the reload.
    history.reset (ConfigImage());
}

void tab2::timerCallback()
{
    // Checked on each tick, so edits made anywhere on the page reach the buttons without having to
    // tell them.
    undo->setEnabled (history.cursor() != 0);
    redo->setEnabled (history.cursor() < history.top());

    saveCountdown->tick();
    // The test for zero comes first because the counter is an unsigned byte: counting down from 0
    // would wrap to 255 and cause a stray send much later.
    if (sendCountdown != 0 && --sendCountdown == 0)
        sendShownScene();
}

// Which control is selected, the pad, encoder and scene banks shown and the scene list; and the
// selection, banks and scene that a history step brings back from the image.
#include "pages/assignment/tab2.h"

#include "model/ConfigImage.h"
#include "model/MidiNames.h"
#include "pages/assignment/PageHelpers.h"
#include "pages/assignment/PageState.h"

using namespace vemo;
using namespace vemo::assignmentpage;
namespace state = vemo::assignmentstate;

namespace
{
// Picture index of a selection: pads 0..15, encoders 16..21, the pedal 22.
int pictureOf (int selection)
{
    if (selection == tab2::pedalSelection)
        return 22;
    if (selection >= tab2::firstEncoderSelection)
        return 16 + selection - tab2::firstEncoderSelection;
    return selection;
}

int selectionOfPicture (int picture)
{
    if (picture == 22)
        return tab2::pedalSelection;
    if (picture >= 16)
        return tab2::firstEncoderSelection + picture - 16;
    return picture;
}
} // namespace

int tab2::sceneBank() const
{
    return state::safeBank (ConfigImage()[state::sceneBankByte]);
}

void tab2::selectControl (int newSelection)
{
    selection = newSelection;
    auto* button = newSelection == pedalSelection ? pedalSelectButton.get()
        : newSelection >= firstEncoderSelection   ? encoderButtons[(size_t) (newSelection - firstEncoderSelection)].get()
                                                  : padButtons[(size_t) newSelection].get();
    button->setToggleState (true, juce::dontSendNotification);
    // The selected control's own picture stays lit as well.
    for (int i = 0; i < 23; ++i)
        controlPictures[(size_t) i]->setToggleState (i == pictureOf (newSelection), juce::dontSendNotification);
    // Choosing a control changes no setting: no undo step. The current snapshot takes the
    // choice instead, so that undoing a later edit shows the control it was made on.
    const bool recording = history.isEnabled() && historySuppress == 0;
    if (historySuppress != 0)
        --historySuppress;
    history.setEnabled (false);
    refreshEditor();
    if (recording)
        history.push (true, ConfigImage());
}

void tab2::clickPicture (int picture)
{
    if (picture < 0 || picture > 22)
        return;
    selectControl (selectionOfPicture (picture));
}

void tab2::showPadBank (int bank)
{
    for (int k = 0; k < 3; ++k)
        padBankIndicators[(size_t) k]->setVisible (k == bank);
}

void tab2::showEncoderBank (int bank)
{
    for (int k = 0; k < 3; ++k)
        encoderBankIndicators[(size_t) k]->setVisible (k == bank);
}

void tab2::showSceneBankIndicator (int bank)
{
    for (int k = 0; k < 3; ++k)
        sceneBankIndicators[(size_t) k]->setVisible (k == bank);
}

void tab2::refillSceneList (int bank, int entry)
{
    bank = state::safeBank (bank);
    scenes->clear (juce::dontSendNotification);
    scenes->addItemList (vemo::sceneList (bank), 1);
    selectQuietly (*scenes, entry);
    showSceneBankIndicator (bank);
}

void tab2::applyPageStateFromImage()
{
    historySuppress = 2;
    const int stored = imageByte (state::selectionByte);
    if (state::namesControl (stored))
        clickPicture (pictureOf (stored));

    if (state::isBank (imageByte (state::encoderBankByte)))
    {
        encoderBank = imageByte (state::encoderBankByte);
        showEncoderBank (encoderBank);
    }

    if (bankMode->getToggleState())
    {
        showSceneBankIndicator (state::bankOfScene (imageByte (state::shownSceneByte)));
    }
    else
    {
        padBank = state::safeBank (imageByte (state::padBankByte));
        imageByte (state::padBankByte) = (std::uint8_t) padBank;
        showPadBank (padBank);
    }

    sync->setToggleState (imageByte (state::syncByte) != 0, juce::dontSendNotification);

    const int shown = state::safeScene (imageByte (state::shownSceneByte));
    imageByte (state::shownSceneByte) = (std::uint8_t) shown;
    imageByte (state::sceneBankByte) = (std::uint8_t) (shown / 16);
    refillSceneList (shown / 16, shown % 16);

    // The scene list's own handling tells the controller the scene (once), and sends it.
    scene = shown;
}

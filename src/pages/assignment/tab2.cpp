#include "pages/assignment/tab2.h"

#include "app/QuitProcedure.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "model/InfoTexts.h"
#include "model/MidiNames.h"
#include "model/SceneRecords.h"
#include "pages/PageBackground.h"
#include "pages/assignment/AssignmentLayout.h"
#include "pages/assignment/PageState.h"
#include "ui/Pictures.h"

#include <utility>

using namespace vemo;
namespace layout = vemo::assignmentlayout;
namespace state = vemo::assignmentstate;

namespace
{
constexpr int radioGroup = 1;
constexpr juce::uint32 coral = 0xFFFF7F50;

// Design rectangles of the editor column and the scene, bank and switch group.
const juce::Rectangle<int> titleArea { 530, 4, 450, 62 };
juce::Rectangle<int> captionRow (int row) { return { 530, 74 + 34 * row, 156, 26 }; }
juce::Rectangle<int> listRow (int row) { return { 690, 74 + 34 * row, 290, 26 }; }
const juce::Rectangle<int> sceneGroupArea { 530, 282, 460, 150 };
const juce::Rectangle<int> sceneListArea { 546, 306, 190, 28 };
const juce::Rectangle<int> saveArea { 752, 306, 222, 28 };
const juce::Rectangle<int> undoArea { 546, 344, 92, 28 };
const juce::Rectangle<int> redoArea { 644, 344, 92, 28 };
const juce::Rectangle<int> syncArea { 752, 344, 110, 28 };
const juce::Rectangle<int> noteToggleArea { 546, 384, 130, 28 };
const juce::Rectangle<int> aftertouchSwitchArea { 752, 344, 110, 28 };
const juce::Rectangle<int> aftertouchCaptionArea { 690, 384, 90, 28 };
const juce::Rectangle<int> aftertouchListArea { 780, 384, 194, 28 };
// Pad bank, encoder ("CTRL") bank and scene bank.
const juce::Rectangle<int> bankIndicatorArea[3] = { { 546, 470, 110, 42 }, { 700, 470, 110, 42 }, { 854, 470, 110, 42 } };
const juce::Rectangle<int> bankCaptionDesign[3] = { { 546, 446, 130, 22 }, { 700, 446, 130, 22 }, { 854, 446, 130, 22 } };
const char* const bankCaptions[3] = { "PAD BANK", "CTRL BANK", "SCENE BANK" };
const juce::Rectangle<int> bankModeArea { 546, 528, 44, 28 };
const juce::Rectangle<int> clipboardArea { 546, 566, 440, 24 };
const juce::Rectangle<int> bankModeHintArea { 594, 528, 380, 28 };
const juce::Rectangle<int> pedalCaptionArea { 140, 506, 200, 24 };
const juce::Rectangle<int> pedalNoteArea { 140, 532, 380, 24 };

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

// Shows the stored value, or no entry when it lies outside the list.
void showEntry (juce::ComboBox& list, int value)
{
    if (value >= 0 && value < list.getNumItems())
        list.setSelectedItemIndex (value, juce::dontSendNotification);
    else
        list.setSelectedId (0, juce::dontSendNotification);
}

std::uint8_t& imageByte (int offset)
{
    return ConfigImage()[(size_t) offset];
}
} // namespace

// Ctrl+Z and friends reach the window first when no control of the page has the focus.
class tab2::EditKeys : public juce::KeyListener
{
public:
    explicit EditKeys (tab2& pageIn) : page (pageIn) {}
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return page.handleEditKey (key); }

private:
    tab2& page;
};

tab2::tab2 (juce::MessageListener* frame) : target (frame)
{
    for (int i = 0; i < 16; ++i)
    {
        auto& tile = makePictureButton ("assignment_tile");
        tile.setClickingTogglesState (true);
        tile.setRadioGroupId (radioGroup);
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
    for (int i = 0; i < 23; ++i)
        controlPictures[(size_t) i].reset (&makePictureButton (i < 16 ? "assignment_pad" : i < 22 ? "assignment_encoder"
                                                                                                  : "assignment_pedal"));

    auto makeInfo = [this] (LabelPtr& label) {
        label = std::make_unique<juce::Label>();
        label->setJustificationType (juce::Justification::topLeft);
        label->setEditable (false);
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
    makeList (scenes, vemo::sceneList (0));
    makeList (aftertouchModes, sceneAftertouchModeChoices());

    sceneGroupBox = std::make_unique<juce::GroupComponent> ("", "Scenes Set");
    sceneGroupBox->setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xFF7A7A7A));
    sceneGroupBox->setColour (juce::GroupComponent::textColourId, juce::Colours::black);
    addAndMakeVisible (*sceneGroupBox);
    sceneGroupBox->toBack();

    auto makeTextButton = [this] (ButtonPtr& button, const juce::String& text) {
        button = std::make_unique<juce::TextButton> (text);
        button->addListener (this);
        addAndMakeVisible (*button);
    };
    makeTextButton (save, "Save To Vemo");
    makeTextButton (undo, "Undo");
    makeTextButton (redo, "Redo");
    undo->setEnabled (false);
    redo->setEnabled (false);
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

    padBank = state::safeBank (SyncedImage()[state::padBankByte]);
    encoderBank = state::safeBank (SyncedImage()[state::encoderBankByte]);
    scene = state::safeScene (SyncedImage()[state::currentSceneByte]);
    // Shown without the list's change handling: before anything is connected there is no
    // scene to tell the controller about.
    scenes->clear (juce::dontSendNotification);
    scenes->addItemList (vemo::sceneList (scene / 16), 1);
    scenes->setSelectedItemIndex (scene % 16, juce::dontSendNotification);
    imageByte (state::shownSceneByte) = (std::uint8_t) scene;
    imageByte (state::sceneBankByte) = (std::uint8_t) (scene / 16);
    showPadBank (padBank);
    showEncoderBank (encoderBank);
    showSceneBankIndicator (scene / 16);
    selection = 0;
    padButtons[0]->setToggleState (true, juce::dontSendNotification);
    controlPictures[0]->setToggleState (true, juce::dontSendNotification);
    refreshEditor();
    sync->setToggleState (true, juce::dontSendNotification);

    clipboardLabel = std::make_unique<juce::Label>();
    clipboardLabel->setColour (juce::Label::textColourId, juce::Colours::black);
    clipboardLabel->setMinimumHorizontalScale (0.6f);
    addAndMakeVisible (*clipboardLabel);
    EditorClipboard::instance().addChangeListener (this);
    tellClipboard (EditorClipboard::instance().shownText());
    listenForMenus();

    editKeys = std::make_unique<EditKeys> (*this);
    setWantsKeyboardFocus (false);
    // The frame's page size; the layout scales to whatever the tab set gives.
    setSize (1000, 700);
    startTimer (timerMilliseconds);
}

tab2::~tab2()
{
    stopTimer();
    EditorClipboard::instance().removeChangeListener (this);
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (editKeys.get());
}

juce::ImageButton& tab2::makePictureButton (const juce::String& pictureName)
{
    auto* button = new juce::ImageButton();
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
    list = std::make_unique<juce::ComboBox>();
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
    label->getProperties().set ("points", points);
    label->setFont (juce::Font (points));
    addAndMakeVisible (*label);
    return *label;
}

void tab2::selectQuietly (juce::ComboBox& list, int entry)
{
    // An unchanged entry brings no notification, and the list's next real change must count.
    if (list.getSelectedItemIndex() == entry)
        return;
    quietLists.insert (&list);
    list.setSelectedItemIndex (entry, juce::sendNotificationAsync);
}

void tab2::post (int code, int a, int b, int c)
{
    vemo::post (target, code, a, b, c);
}

bool tab2::syncOn() const
{
    return sync->getToggleState();
}

int tab2::sceneBank() const
{
    return state::safeBank (ConfigImage()[state::sceneBankByte]);
}

void tab2::recordSnapshot()
{
    history.push (false, ConfigImage());
}

//==============================================================================
void tab2::refreshEditor()
{
    imageByte (state::selectionByte) = (std::uint8_t) selection;
    const int aftertouchMode = imageByte (sceneControl66Offset + scene);
    aftertouch->setToggleState (aftertouchMode != 0, juce::dontSendNotification);
    showEntry (*aftertouchModes, aftertouchMode);
    noteToggle->setToggleState (imageByte (sceneControl67Offset + scene) != 0, juce::dontSendNotification);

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
        if (! pedal)
            selectedPad = 16 * padBank + selection;
        auto field = [this, pedal] (int block, int index) {
            return pedal ? getPedalField (block, index) : getPadField (scene, selectedPad, block, index);
        };
        titleLabel->setText (pedal ? juce::String ("Pedal") : "Pad " + juce::String (selectedPad + 1), juce::dontSendNotification);
        showPadEditor (field (typeBlock, 0), field);
    }
    else
    {
        selectedEncoder = 6 * encoderBank + selection - firstEncoderSelection;
        titleLabel->setText ("Encoder " + juce::String (selectedEncoder + 1), juce::dontSendNotification);
        typeCaptionLabel->setText ("Message Type", juce::dontSendNotification);
        const int type = getEncoderField (scene, selectedEncoder, typeBlock, 0);
        encoderTypes->setVisible (true);
        showEntry (*encoderTypes, type);
        if (type >= 0 && type <= 3)
        {
            const int first = getEncoderField (scene, selectedEncoder, type, 0);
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

void tab2::showPadEditor (int type, const std::function<int (int, int)>& field)
{
    typeCaptionLabel->setText ("Message Type", juce::dontSendNotification);
    padTypes->setVisible (true);
    showEntry (*padTypes, type);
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

void tab2::refreshInfoTexts()
{
    for (int i = 0; i < 16; ++i)
        padInfos[(size_t) i]->setText (padInfoText (scene, 16 * padBank + i), juce::dontSendNotification);
    pedalInfoLabel->setText (pedalInfoText(), juce::dontSendNotification);
    for (int i = 0; i < 6; ++i)
        encoderInfos[(size_t) i]->setText (encoderInfoText (scene, 6 * encoderBank + i), juce::dontSendNotification);

    recordSnapshot();
    history.setEnabled (true);
}

void tab2::sendShownScene()
{
    post (42, scene, syncOn() ? 1 : 0, 0);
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
            history.setEnabled (false);
            scene = state::safeScene (scenes->getSelectedItemIndex() + 16 * sceneBank());
            imageByte (state::shownSceneByte) = (std::uint8_t) scene;
            refreshEditor();
            // A scene shown because the controller reported it is already there: nothing to send.
            if (! std::exchange (showingReadScene, false))
            {
                sendCountdown = 1;
                if (syncOn())
                    post (75, scene);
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
    const int type = encoder ? getEncoderField (scene, selectedEncoder, typeBlock, 0)
        : pedal              ? getPedalField (typeBlock, 0)
                             : getPadField (scene, selectedPad, typeBlock, 0);

    if (list == padTypes.get())
    {
        if (encoder)
            return;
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
        scene = state::safeScene (entry + 16 * sceneBank());
        imageByte (state::shownSceneByte) = (std::uint8_t) scene;
        refreshEditor();
        sendCountdown = 1;
        if (syncOn())
            post (75, scene);
    }
    else if (list == aftertouchModes.get())
    {
        imageByte (sceneControl66Offset + scene) = (std::uint8_t) entry;
        aftertouch->setToggleState (entry != 0, juce::dontSendNotification);
        recordSnapshot();
        sendShownScene();
    }
    else
    {
        if (type < 0 || type > 3)
            return;
        if (list == channels.get())
        {
            if (encoder && type == encoderMidiCc)
                editField (type, 0, withEncoderChannel (getEncoderField (scene, selectedEncoder, type, 0), entry));
            else
                editField (type, 0, entry);
        }
        else if (list == notes.get() || list == padControllers.get() || list == programs.get() || list == mmcCommands.get() || list == encoderControllers.get())
        {
            editField (type, 1, entry);
        }
        else if (list == padCcModes.get())
        {
            editField (padMidiCc, 2, entry);
        }
        else if (list == programModes.get())
        {
            editField (type, 2, entry);
            refreshInfoTexts();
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

void tab2::stepHistory (int step)
{
    restorePastedScenes (step);
    if (! restoreSceneFromHistory (history, scene, step))
        return;
    applyPageStateFromImage();
    history.setEnabled (false);
    refreshEditor();
    if (step < 0 && history.cursor() == 0)
        undo->setEnabled (false);
    if (step > 0 && history.cursor() == history.top())
        redo->setEnabled (false);
}

void tab2::buttonClicked (juce::Button* button)
{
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

    for (int k = 0; k < 3; ++k)
    {
        if (button == padBankIndicators[(size_t) k].get())
        {
            padBank = (padBank + 1) % 3;
            showPadBank (padBank);
            imageByte (state::padBankByte) = (std::uint8_t) padBank;
            refreshEditor();
            post (70, padBank);
            return;
        }
        if (button == encoderBankIndicators[(size_t) k].get())
        {
            encoderBank = (encoderBank + 1) % 3;
            showEncoderBank (encoderBank);
            imageByte (state::encoderBankByte) = (std::uint8_t) encoderBank;
            refreshEditor();
            post (72, encoderBank);
            return;
        }
        if (button == sceneBankIndicators[(size_t) k].get())
        {
            const int bank = (sceneBank() + 1) % 3;
            scenes->clear (juce::dontSendNotification);
            scenes->addItemList (vemo::sceneList (bank), 1);
            scenes->setSelectedItemIndex (0, juce::dontSendNotification);
            quietLists.erase (scenes.get());
            showSceneBankIndicator (bank);
            scene = 16 * bank;
            imageByte (state::shownSceneByte) = (std::uint8_t) scene;
            imageByte (state::sceneBankByte) = (std::uint8_t) bank;
            refreshEditor();
            if (syncOn())
                post (102, bank);
            return;
        }
    }

    if (button == bankMode.get())
    {
        if (! bankMode->getToggleState())
        {
            post (100, 0);
            showPadBank (padBank);
        }
        else
        {
            post (100, 1);
            const int bank = state::bankOfScene (imageByte (state::shownSceneByte));
            showSceneBankIndicator (bank);
            post (102, bank);
        }
        repaint();
    }
    else if (button == save.get())
    {
        // Marked as saved by the device link once the controller has acknowledged the store.
        post (42, scene, syncOn() ? 1 : 0, 1);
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
        showEntry (*aftertouchModes, imageByte (sceneControl66Offset + scene));
        recordSnapshot();
        sendShownScene();
    }
    else if (button == sync.get())
    {
        imageByte (state::syncByte) = syncOn() ? 1 : 0;
        recordSnapshot();
    }
}

//==============================================================================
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

void tab2::handleMessage (const juce::Message& message)
{
    const auto* custom = dynamic_cast<const CCustomMessage*> (&message);
    if (custom == nullptr)
        return;

    if (custom->code == 93)
    {
        if (custom->p1 >= 0 && custom->p1 <= 22)
            clickPicture (custom->p1);
        return;
    }
    if (custom->code != 31)
        return;

    const auto& synced = SyncedImage();
    post (70, state::safeBank (synced[state::padBankByte]));
    refreshEditor();

    scene = state::safeScene (synced[state::currentSceneByte]);
    imageByte (state::sceneBankByte) = (std::uint8_t) (scene / 16);
    // Written now as well, so that the history's first snapshot shows this scene.
    imageByte (state::shownSceneByte) = (std::uint8_t) scene;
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

    post (72, encoderBank);
    sync->setToggleState (true, juce::dontSendNotification);

    history.reset (ConfigImage());
}

void tab2::timerCallback()
{
    undo->setEnabled (history.cursor() != 0);
    redo->setEnabled (history.cursor() < history.top());

    saveCountdown->tick();
    if (sendCountdown != 0 && --sendCountdown == 0)
        sendShownScene();
}

//==============================================================================
bool tab2::pageShowing() const
{
    // The frame hides the pages of the other tabs; on the screen or not, that is what counts.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

bool tab2::handleEditKey (const juce::KeyPress& key)
{
    if (! pageShowing())
        return false;
    // Ctrl+C and Ctrl+V work on the scene while its list has the focus, else on the selected control.
    const bool command = key.getModifiers().isCommandDown() && ! key.getModifiers().isShiftDown();
    const bool onScene = scenes->hasKeyboardFocus (true);
    if (command && (key.getKeyCode() == 'C' || key.getKeyCode() == 'c'))
    {
        onScene ? copyShownScene() : copySelectedControl();
        return true;
    }
    if (command && (key.getKeyCode() == 'V' || key.getKeyCode() == 'v'))
    {
        onScene ? pasteScene (scene) : pasteOnSelectedControl();
        return true;
    }
    return clickForHistoryKey (key, *undo, *redo);
}

bool tab2::keyPressed (const juce::KeyPress& key)
{
    return handleEditKey (key);
}

void tab2::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top == keyWindow.getComponent())
        return;
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (editKeys.get());
    keyWindow = top != this ? top : nullptr;
    if (keyWindow != nullptr)
        keyWindow->addKeyListener (editKeys.get());
}

//==============================================================================
juce::Rectangle<int> tab2::bankCaptionArea (int which) const
{
    return layout::scaled (bankCaptionDesign[which], getWidth(), getHeight());
}

void tab2::paint (juce::Graphics& g)
{
    paintPageBackground (g, *this);

    const float scale = getWidth() / (float) layout::designWidth;
    // A quiet panel behind the editor, so that it reads as one piece beside the pads.
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillRoundedRectangle (layout::scaled ({ 522, 2, 470, 272 }, getWidth(), getHeight()).toFloat(), 8.0f * scale);

    const bool sceneBankMode = bankMode->getToggleState();
    g.setFont (juce::Font (15.0f * scale, juce::Font::bold));
    for (int k = 0; k < 3; ++k)
    {
        // The bank that the controller's bank button moves is marked in coral.
        const bool moved = (k == 0 && ! sceneBankMode) || (k == 2 && sceneBankMode);
        g.setColour (moved ? juce::Colour (0xFFC2461C) : juce::Colours::black);
        g.drawText (bankCaptions[k], bankCaptionArea (k), juce::Justification::centredLeft, false);
    }
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (14.0f * scale));
    g.drawText (sceneBankMode ? "Bank button switches the SCENE BANK" : "Bank button switches the PAD BANK",
                layout::scaled (bankModeHintArea, getWidth(), getHeight()), juce::Justification::centredLeft, true);
}

void tab2::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const float scale = w / (float) layout::designWidth;
    auto place = [w, h] (juce::Component& c, juce::Rectangle<int> design) { c.setBounds (layout::scaled (design, w, h)); };

    const juce::Font infoFont (10.0f * scale);
    for (int i = 0; i < 16; ++i)
    {
        const auto tile = layout::padTile (i);
        place (*padButtons[(size_t) i], tile);
        place (*controlPictures[(size_t) i], layout::pictureIn (tile, 40));
        place (*padInfos[(size_t) i], tile.reduced (4, 3));
        padInfos[(size_t) i]->setFont (infoFont);
    }
    for (int i = 0; i < 6; ++i)
    {
        const auto tile = layout::encoderTile (i);
        place (*encoderButtons[(size_t) i], tile);
        place (*controlPictures[(size_t) (16 + i)], layout::pictureIn (tile, 34));
        place (*encoderInfos[(size_t) i], tile.reduced (4, 3));
        encoderInfos[(size_t) i]->setFont (infoFont);
    }
    place (*pedalSelectButton, layout::pedalTile());
    place (*controlPictures[22], layout::pictureIn (layout::pedalTile(), 40));
    place (*pedalInfoLabel, layout::pedalTile().reduced (4, 3));
    pedalInfoLabel->setFont (infoFont);
    place (*pedalTitle, pedalCaptionArea);
    place (*pedalCommon, pedalNoteArea);

    place (*titleLabel, titleArea);
    place (*typeCaptionLabel, captionRow (0));
    place (*padTypes, listRow (0));
    place (*encoderTypes, listRow (0));
    place (*channelCaptionLabel, captionRow (1));
    place (*channels, listRow (1));
    place (*firstCaptionLabel, captionRow (2));
    for (auto* list : { notes.get(), padControllers.get(), programs.get(), mmcCommands.get(), encoderControllers.get() })
        place (*list, listRow (2));
    place (*secondCaptionLabel, captionRow (3));
    for (auto* list : { padCcModes.get(), programModes.get(), encoderModes.get() })
        place (*list, listRow (3));
    place (*bankLsbCaptionLabel, captionRow (4));
    place (*bankLsbs, listRow (4));
    place (*bankMsbCaptionLabel, captionRow (5));
    place (*bankMsbs, listRow (5));

    place (*sceneGroupBox, sceneGroupArea);
    place (*scenes, sceneListArea);
    place (*save, saveArea);
    place (*undo, undoArea);
    place (*redo, redoArea);
    place (*sync, syncArea);
    place (*noteToggle, noteToggleArea);
    place (*aftertouch, aftertouchSwitchArea);
    place (*aftertouchCaptionLabel, aftertouchCaptionArea);
    place (*aftertouchModes, aftertouchListArea);
    for (int k = 0; k < 3; ++k)
    {
        place (*padBankIndicators[(size_t) k], bankIndicatorArea[0]);
        place (*encoderBankIndicators[(size_t) k], bankIndicatorArea[1]);
        place (*sceneBankIndicators[(size_t) k], bankIndicatorArea[2]);
    }
    place (*bankMode, bankModeArea);
    place (*clipboardLabel, clipboardArea);
    clipboardLabel->setFont (juce::Font (13.0f * scale));

    for (auto* label : { pedalTitle.get(), pedalCommon.get(), titleLabel.get(), typeCaptionLabel.get(), channelCaptionLabel.get(),
                         firstCaptionLabel.get(), secondCaptionLabel.get(), bankLsbCaptionLabel.get(),
                         bankMsbCaptionLabel.get(), aftertouchCaptionLabel.get() })
        label->setFont (juce::Font ((float) label->getProperties()["points"] * scale));
}

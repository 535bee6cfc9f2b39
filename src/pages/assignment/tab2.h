#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/EditHistory.h"
#include "pages/shared/EditorClipboard.h"
#include "pages/shared/PageEditing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// The assignment page: what every pad, encoder and the pedal sends in each of the 48 scenes.
// Every edit goes at once into the configuration image, into the page's own history and, as
// pagerequest::scene, to the page frame. Its requests go to the page frame's message listener.
class tab2 : public juce::Component
    , public juce::MessageListener
    , public vemo::PageTimer
    , public juce::ComboBox::Listener
    , public juce::Button::Listener
    , private juce::ChangeListener
{
public:
    explicit tab2 (juce::MessageListener* frame);
    ~tab2() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const juce::Message& message) override;
    void timerCallback() override;
    void comboBoxChanged (juce::ComboBox* list) override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void parentHierarchyChanged() override;

    void refreshEditor();
    void refreshInfoTexts();
    void sendShownScene();
    void applyPageStateFromImage();

    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, as the buttons do and only while they are
    // enabled; false for every other key or while the page is not showing.
    bool handleEditKey (const juce::KeyPress& key);

    // Selection codes: 0..15 a pad of the shown bank, 17 the pedal, 20..25 an encoder.
    static constexpr int pedalSelection = 17;
    static constexpr int firstEncoderSelection = 20;
    static constexpr int timerMilliseconds = 200;
    static constexpr int saveTicks = 10;

    // State, for the frame and for tests.
    int getPadBank() const noexcept { return padBank; }
    int getEncoderBank() const noexcept { return encoderBank; }
    int getSelection() const noexcept { return selection; }
    int getSelectedPad() const noexcept { return selectedPad; }
    int getSelectedEncoder() const noexcept { return selectedEncoder; }
    int getScene() const noexcept { return scene; }
    bool isSaving() const noexcept { return saveCountdown != nullptr && saveCountdown->isRunning(); }
    int getSendCountdown() const noexcept { return sendCountdown; }
    const vemo::EditHistory& getHistory() const noexcept { return history; }

    // The controls, for tests and for scripts that drive the page.
    juce::Button& padButton (int i) { return *padButtons[(size_t) i]; }
    juce::Button& padPicture (int i) { return *controlPictures[(size_t) i]; }
    juce::Label& padInfo (int i) { return *padInfos[(size_t) i]; }
    juce::Button& encoderButton (int i) { return *encoderButtons[(size_t) i]; }
    juce::Button& encoderPicture (int i) { return *controlPictures[(size_t) (16 + i)]; }
    juce::Label& encoderInfo (int i) { return *encoderInfos[(size_t) i]; }
    juce::Button& pedalButton() { return *pedalSelectButton; }
    juce::Button& pedalPicture() { return *controlPictures[22]; }
    juce::Label& pedalInfo() { return *pedalInfoLabel; }
    juce::Label& pedalCaption() { return *pedalTitle; }
    juce::Label& pedalNote() { return *pedalCommon; }
    juce::Label& title() { return *titleLabel; }
    juce::Label& typeCaption() { return *typeCaptionLabel; }
    juce::Label& channelCaption() { return *channelCaptionLabel; }
    juce::Label& firstCaption() { return *firstCaptionLabel; }
    juce::Label& secondCaption() { return *secondCaptionLabel; }
    juce::Label& bankLsbCaption() { return *bankLsbCaptionLabel; }
    juce::Label& bankMsbCaption() { return *bankMsbCaptionLabel; }
    juce::ComboBox& padTypeList() { return *padTypes; }
    juce::ComboBox& encoderTypeList() { return *encoderTypes; }
    juce::ComboBox& channelList() { return *channels; }
    juce::ComboBox& noteList() { return *notes; }
    juce::ComboBox& padControllerList() { return *padControllers; }
    juce::ComboBox& padCcModeList() { return *padCcModes; }
    juce::ComboBox& programList() { return *programs; }
    juce::ComboBox& programModeList() { return *programModes; }
    juce::ComboBox& bankLsbList() { return *bankLsbs; }
    juce::ComboBox& bankMsbList() { return *bankMsbs; }
    juce::ComboBox& mmcList() { return *mmcCommands; }
    juce::ComboBox& encoderControllerList() { return *encoderControllers; }
    juce::ComboBox& encoderModeList() { return *encoderModes; }
    juce::GroupComponent& sceneGroup() { return *sceneGroupBox; }
    juce::ComboBox& sceneList() { return *scenes; }
    juce::Button& saveButton() { return *save; }
    juce::Button& undoButton() { return *undo; }
    juce::Button& redoButton() { return *redo; }
    juce::Button& syncSwitch() { return *sync; }
    juce::Button& noteToggleSwitch() { return *noteToggle; }
    juce::Button& aftertouchSwitch() { return *aftertouch; }
    juce::ComboBox& aftertouchModeList() { return *aftertouchModes; }
    juce::Label& aftertouchCaption() { return *aftertouchCaptionLabel; }
    juce::Button& bankModeSwitch() { return *bankMode; }
    juce::Button& padBankIndicator (int k) { return *padBankIndicators[(size_t) k]; }
    juce::Button& encoderBankIndicator (int k) { return *encoderBankIndicators[(size_t) k]; }
    juce::Button& sceneBankIndicator (int k) { return *sceneBankIndicators[(size_t) k]; }

    //==========================================================================
    // Copy and paste, through the editor's clipboard. Each paste is one undo step and goes to
    // the controller as an edit of the scenes it changed does.

    // Menu item ids of the right-click menus.
    enum MenuItem
    {
        copyControlItem = 1,
        pasteControlItem,
        pasteBankItem,
        pasteScenePadsItem,
        copySceneItem,
        pasteAllScenesItem,
        pasteSceneItem = 100, // + the scene 0..47
    };
    // The menu of the selected control (its copy and pastes, then the shown scene's).
    juce::PopupMenu controlMenu();
    // The menu of the scene list: the shown scene's copy, and its paste into any scene or all.
    juce::PopupMenu sceneMenu();
    void menuItemChosen (int item);
    // Shows the menu for a right click on a control (selecting it first) or on the scene list.
    void showMenuFor (juce::Component* clicked);

    void copySelectedControl();
    void pasteOnSelectedControl();
    // Every pad of the shown bank, or of the shown scene, gets the copied pad.
    void pasteOnPads (bool wholeScene);
    void copyShownScene();
    // Into one scene 0..47, or into all of them with -1.
    void pasteScene (int target);
    // What the clipboard holds, or why the last paste was refused.
    juce::Label& clipboardText() { return *clipboardLabel; }

    // Where the painted bank captions go, in page coordinates (tests and screenshots).
    juce::Rectangle<int> bankCaptionArea (int which) const;

private:
    using ListPtr = std::unique_ptr<juce::ComboBox>;
    using LabelPtr = std::unique_ptr<juce::Label>;
    using ButtonPtr = std::unique_ptr<juce::Button>;

    void post (int code, int a = 0, int b = 0, int c = 0);
    void recordSnapshot();
    bool syncOn() const;
    bool pageShowing() const;
    int sceneBank() const;

    void selectControl (int newSelection);
    void clickPicture (int control);
    void showPadBank (int bank);
    void showEncoderBank (int bank);
    void showSceneBankIndicator (int bank);
    void refillSceneList (int bank, int entry);
    void selectQuietly (juce::ComboBox& list, int entry);
    void showPadEditor (int type, const std::function<int (int block, int index)>& field);
    void editField (int block, int index, int value);
    void stepHistory (int step);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    // Writes the bytes at each offset; one undo step and the changed scenes sent when anything
    // changed. False when every place already held them.
    // before: the image as it was, when the caller has changed it already.
    bool paste (const std::vector<std::uint8_t>& bytes, const std::vector<int>& offsets, const std::vector<int>& scenes,
                const vemo::ImageBytes* before = nullptr);
    void restorePastedScenes (int step);
    void addSceneItems (juce::PopupMenu& menu) const;
    void tellClipboard (const juce::String& text);
    // "Not pasted: Pad 1 of Scene 1 " + why, or that nothing is copied.
    void refusePaste (const juce::String& why);
    juce::String selectedControlName() const;

    juce::ComboBox& makeList (ListPtr& list, const juce::StringArray& choices);
    // Names for screen readers, and every control reachable by Tab.
    void nameControls();
    juce::Label& makeCaption (LabelPtr& label, const juce::String& text, float points);
    juce::ImageButton& makePictureButton (const juce::String& pictureName);

    juce::MessageListener* target;
    vemo::EditHistory history;
    int padBank = 0;
    int encoderBank = 0;
    int selection = 0;
    int selectedPad = 0;
    int selectedEncoder = 0;
    int scene = 0;
    std::uint8_t historySuppress = 0;
    std::unique_ptr<vemo::SaveCountdown> saveCountdown;
    std::uint8_t sendCountdown = 0;
    // The scene list is being set to the scene the controller reported: its handling sends nothing.
    bool showingReadScene = false;
    // Lists re-selected by the page itself with a notification still to come: their change
    // handling then neither records a snapshot nor writes anything but the scene.
    std::set<juce::ComboBox*> quietLists;
    juce::Component::SafePointer<juce::Component> keyWindow;
    // Scenes other than the shown one that a paste changed: undo and redo restore and send them too.
    std::set<int> pastedScenes;
    LabelPtr clipboardLabel;
    class MenuMouse;
    std::unique_ptr<juce::MouseListener> menuMouse;
    // Right clicks on the controls and the scene list open the menus.
    void listenForMenus();

    std::array<ButtonPtr, 16> padButtons;
    std::array<LabelPtr, 16> padInfos;
    std::array<ButtonPtr, 6> encoderButtons;
    std::array<LabelPtr, 6> encoderInfos;
    ButtonPtr pedalSelectButton;
    std::array<ButtonPtr, 23> controlPictures; // pads 0..15, encoders 16..21, the pedal 22
    LabelPtr pedalInfoLabel, pedalTitle, pedalCommon;
    LabelPtr titleLabel, typeCaptionLabel, channelCaptionLabel, firstCaptionLabel, secondCaptionLabel;
    LabelPtr bankLsbCaptionLabel, bankMsbCaptionLabel, aftertouchCaptionLabel;
    ListPtr padTypes, encoderTypes, channels, notes, padControllers, padCcModes, programs, programModes;
    ListPtr bankLsbs, bankMsbs, mmcCommands, encoderControllers, encoderModes, scenes, aftertouchModes;
    std::unique_ptr<juce::GroupComponent> sceneGroupBox;
    ButtonPtr save, undo, redo, sync, noteToggle, aftertouch, bankMode;
    std::array<ButtonPtr, 3> padBankIndicators, encoderBankIndicators, sceneBankIndicators;

    class EditKeys;
    std::unique_ptr<EditKeys> editKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab2)
};

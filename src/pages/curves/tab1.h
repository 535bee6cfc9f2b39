#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/VelocityCurve.h"
#include "pages/curves/CurveEdit.h"
#include "pages/curves/DrawCur.h"
#include "pages/curves/MonitorBar.h"
#include "pages/shared/EditorClipboard.h"
#include "pages/shared/PageEditing.h"
#include "ui/NamedComboBox.h"

#include <array>

// The velocity curves page: the four curves, their editor and the velocity monitor.
// Its events go to the page frame's message listener. The edited curve travels to the controller
// when the user leaves the page (pageevent::sendCurve) and at once on "Save To Vemo".
// Every control has a title that assistive technology reads, in the words the page shows; the
// curve area's points are a list of their own there (CurveEdit).
// A curve's whole table can be copied into the editor's clipboard and pasted into any curve (the
// curve area's menu, Ctrl+C and Ctrl+V); a paste is one undo step and travels like any other edit.
class tab1 : public juce::Component
    , public juce::MessageListener
    , public juce::ChangeListener
    , public vemo::PageTimer
    , public juce::Button::Listener
    , public juce::Slider::Listener
    , public juce::ComboBox::Listener
{
public:
    static constexpr int monitorBarCount = 12;
    static constexpr int saveCountdownTicks = 10;

    explicit tab1 (juce::MessageListener* frame);
    ~tab1() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const juce::Message& message) override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    bool keyPressed (const juce::KeyPress& key) override;
    // The clipboard changed, here or on another page.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The curve area's menu, built apart from showing it so that tests can drive it: its items'
    // ids, the menu as it stands now, and what choosing an id does (0, nothing chosen, does nothing).
    static constexpr int copyMenuId = 1;
    static constexpr int pasteMenuId (int curve) { return 10 + curve; }
    juce::PopupMenu buildCurveMenu() const;
    void handleCurveMenuChoice (int id);
    void showCurveMenu();

    // The shown curve's table, edits not yet committed included, into the clipboard.
    void copyShownCurve();
    // The clipboard's curve table, byte for byte, into curve k (0..3) as one undo step; false
    // when nothing changed (refused, or the curve holds that table already).
    bool pasteInto (int curve);

    // Parts, for tests.
    CurveEdit& getEditor() noexcept { return editor; }
    DrawCur& getDrawing() noexcept { return drawing; }
    juce::ComboBox& getCurveBox() noexcept { return curveBox; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getUndoButton() noexcept { return undoButton; }
    juce::TextButton& getRedoButton() noexcept { return redoButton; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::TextButton& getDrawButton() noexcept { return drawButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::ToggleButton& getCurrentCurveButton() noexcept { return currentCurveButton; }
    juce::ToggleButton& getOriginalCurveButton() noexcept { return originalCurveButton; }
    juce::Slider& getPointSlider() noexcept { return pointSlider; }
    juce::Slider& getValueSlider() noexcept { return valueSlider; }
    juce::Label& getXLabel() noexcept { return xLabel; }
    juce::Label& getYLabel() noexcept { return yLabel; }
    juce::Label& getClipboardLabel() noexcept { return clipboardLabel; }
    juce::Label& getPasteMessage() noexcept { return pasteMessage; }
    MonitorBar& getMonitorBar (int i) { return monitorBars[(size_t) juce::jlimit (0, monitorBarCount - 1, i)]; }
    const vemo::CurvePointList& getEditedList() const noexcept { return edited; }
    int getCurveIndex() const noexcept { return curveIndex; }
    int getMonitorCount() const noexcept { return monitorCount; }
    bool isValueChangePending() const noexcept { return pending.pendingSlider() != nullptr; }

    // The value slider's bar colour for a velocity.
    static juce::Colour valueColour (int value);

private:
    void setAccessibleTexts();
    void loadCurve (int curve);
    void reload();
    void selectCurve (int curve);
    void showPoint (int x, int y, int index);
    void showValueColour (int value);
    static void setBarColour (juce::Slider& bar, juce::Colour colour);
    void writeEditedCurve();
    void sendChangedCurves();
    void save();
    void commitPendingValue();
    void stepHistory (bool back);
    void reset();
    void startDrawing();
    void stopDrawing();
    void takeDrawnCurve();
    void testVelocity (int a, int b, int note);
    void updateUndoRedo();
    // The paste message; a refusal shows in red.
    void tell (const juce::String& text, bool refusal = false);

    juce::MessageListener* target;

    vemo::CurvePointList edited;
    int curveIndex = 0;
    // Each curve as the controller last got it (read, sent or saved).
    std::array<vemo::CurveTable, vemo::curveCount> sentTables {};
    // A value slider change is committed once the pointer has left the slider.
    vemo::PendingSliderCommit pending { vemo::PendingSliderCommit::Release::pointerLeft };
    std::array<int, monitorBarCount> monitorHistory {};
    int monitorCount = 0;
    int lastX = 0, lastY = 0;

    CurveEdit editor { this };
    DrawCur drawing;

    vemo::NamedComboBox curveBox;
    juce::TextButton saveButton { "Save To Vemo" };
    juce::TextButton undoButton { "Undo" };
    juce::TextButton redoButton { "Redo" };
    juce::TextButton resetButton { "Reset" };
    juce::GroupComponent testGroup { "testGroup", "Select Curve To Test" };
    juce::ToggleButton currentCurveButton { "Current Curve" };
    juce::ToggleButton originalCurveButton { "Original Curve" };
    juce::TextButton drawButton { "Draw A Curve By Yourself" };
    juce::TextButton cancelButton { "Cancel" };
    juce::Slider pointSlider;
    juce::Slider valueSlider;
    juce::Label xLabel;
    juce::Label yLabel;
    juce::Label clipboardLabel; // what the editor's clipboard holds
    juce::Label pasteMessage;   // why a paste was refused, or what it did
    std::array<MonitorBar, monitorBarCount> monitorBars;
    vemo::SaveCountdown saveCountdown { saveButton };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab1)
};

#pragma once

#include "model/PadResponse.h"
#include "pages/shared/PageEditing.h"
#include "ui/NamedComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The pad response page: global channel, octave, transpose, velocity source, aftertouch delay,
// fixed velocities, retrigger time and the four sensor values of each pad, with the positions of
// all 16 pads in four grids. A hidden factory mode edits raw values that become the pads' bases.
// It posts to the page frame pagerequest::globalParameters (0 send, 1 store) and pageShown.
// Controls carry component IDs for tests: save, undo, redo, globalChannel, transpose,
// padVelocity, octave, pad, allPads, the pad sliders padKind0..padKind3 with padKindReset0..3,
// the global sliders field9, field10, field11, field12, field17 with fieldReset9.., the grids
// grid0..grid3, the hidden areas hiddenArea0..3, the area bars areaBar0..3 and the group info.
class tab3 : public juce::Component
    , public juce::MessageListener
    , public vemo::PageTimer
    , public juce::ComboBox::Listener
    , public juce::Slider::Listener
    , public juce::Button::Listener
{
public:
    explicit tab3 (juce::MessageListener* frame);
    ~tab3() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const juce::Message& message) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;

    bool isInFactoryMode() const { return factoryStep == factoryModeOn; }

    // Grid text size for a page width.
    static float gridFontHeight (int pageWidth);

private:
    static constexpr int factorySequenceDone = 4;
    static constexpr int factoryModeOn = 5;

    struct GlobalSlider
    {
        int field;
        juce::Slider slider;
        juce::TextButton reset { "Reset" };
    };

    struct PadKindControls
    {
        juce::Slider slider;
        juce::TextButton reset { "Reset" };
        juce::Label* grid = nullptr;
        juce::Button* hiddenArea = nullptr;
        juce::Slider* areaBar = nullptr;
    };

    void refresh();
    void showSettings();
    void showSelectedPad();
    void rebuildGridsAndBars();
    void applyAllPads();
    void sendSettings();
    void hiddenAreaClicked (int area);
    void enterFactoryMode();
    int selectedPad() const;
    bool allPadsOn() const { return allPadsButton.getToggleState(); }

    juce::MessageListener* target;

    juce::TextButton saveButton { "Save To Vemo" }, undoButton { "Undo" }, redoButton { "Redo" };
    vemo::NamedComboBox channelBox, transposeBox, velocityBox, octaveBox, padSelector;
    juce::ToggleButton allPadsButton { "All Pads" };
    juce::GroupComponent padGroup { "padSetting", "Pad Setting" }, infoGroup { "info", "Pad Setting Info" };
    std::array<PadKindControls, vemo::responseKindCount> kinds;
    std::array<GlobalSlider, 5> globals;
    juce::OwnedArray<juce::Component> ownedExtras;

    int factoryStep = 0;
    vemo::PageEditing editing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab3)
};

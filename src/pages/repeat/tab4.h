#pragma once

#include "pages/shared/PageEditing.h"
#include "ui/NamedComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The note repeat page: on/off, clock, mode, time division, swing, gate and tempo.
// It posts to the page frame pagerequest::repeatParameters (0 send, 1 store) and pageShown.
// Controls carry component IDs for tests: save, undo, redo, repeat, clock, repeatMode,
// timeDivision, swing, gate, gateReset, tempo, tempoReset.
class tab4 : public juce::Component
    , public juce::MessageListener
    , public vemo::PageTimer
    , public juce::ComboBox::Listener
    , public juce::Slider::Listener
    , public juce::Button::Listener
{
public:
    explicit tab4 (juce::MessageListener* frame);
    ~tab4() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const juce::Message& message) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;

private:
    void refresh();
    void sendSettings();

    juce::MessageListener* target;

    juce::TextButton saveButton { "Save To Vemo" }, undoButton { "Undo" }, redoButton { "Redo" };
    vemo::NamedComboBox repeatBox, clockBox, modeBox, divisionBox, swingBox;
    juce::Slider gateSlider, tempoSlider;
    juce::TextButton gateReset { "Reset" }, tempoReset { "Reset" };

    vemo::PageEditing editing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab4)
};

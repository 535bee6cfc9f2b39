#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The assignment page: what every pad, encoder and the pedal sends in each of the 48 scenes.
// Its events go to the page frame's message listener.
class tab2 : public juce::Component,
             public juce::MessageListener
{
public:
    explicit tab2 (juce::MessageListener* frame);

    void paint (juce::Graphics& g) override;
    void handleMessage (const juce::Message& message) override;

private:
    juce::MessageListener* target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab2)
};

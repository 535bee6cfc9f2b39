#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pad response page: global channel, octave, transpose, velocity source and the pads' sensor values.
// Its events go to the page frame's message listener.
class tab3 : public juce::Component,
             public juce::MessageListener
{
public:
    explicit tab3 (juce::MessageListener* frame);

    void paint (juce::Graphics& g) override;
    void handleMessage (const juce::Message& message) override;

private:
    juce::MessageListener* target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab3)
};

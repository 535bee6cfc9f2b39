#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The device page: versions, MIDI Thru, factory resets, configuration files, firmware update.
// Its events go to the page frame's message listener.
class tab0 : public juce::Component,
             public juce::MessageListener
{
public:
    explicit tab0 (juce::MessageListener* frame);

    void paint (juce::Graphics& g) override;
    void handleMessage (const juce::Message& message) override;

private:
    juce::MessageListener* target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab0)
};

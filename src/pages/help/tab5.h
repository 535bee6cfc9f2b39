#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The help page: opens the user guide, "help.pdf" in the current directory, with the system's
// viewer for it. Its events go to the page frame's message listener.
class tab5 : public juce::Component,
             public juce::MessageListener
{
public:
    explicit tab5 (juce::MessageListener* frame);

    // Opens the guide; also called by the frame each time the help tab is chosen.
    void openUserGuide();

    void paint (juce::Graphics& g) override;
    void handleMessage (const juce::Message& message) override;

    // How a document is handed to its viewer; replaceable so tests open nothing.
    std::function<void (const juce::File&)> openDocument;

private:
    juce::MessageListener* target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab5)
};

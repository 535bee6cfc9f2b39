#pragma once

#include "pages/help/UserGuide.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The help page: opens the user guide, "help.pdf", with the system's viewer for it. Its events
// go to the page frame's message listener.
class tab5 : public juce::Component
    , public juce::MessageListener
    , public juce::Button::Listener
{
public:
    explicit tab5 (juce::MessageListener* frame);
    ~tab5() override;

    // Opens the guide; also called by the frame each time the help tab is chosen. Looks in the
    // working directory, then beside the executable, then in the installed documentation. The
    // page then says where the guide is, also when it is missing or nothing could open it, and
    // the button can be pressed again.
    void openUserGuide();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void handleMessage (const juce::Message& message) override;

    juce::TextButton& getOpenButton() noexcept { return openButton; }
    juce::Label& getGuideLabel() noexcept { return guideLabel; }

    // Seams for tests: where the guide is looked for, and how a document reaches its viewer.
    std::function<vemo::UserGuidePlaces()> guidePlaces;
    std::function<void (const juce::File&)> openDocument;
    std::function<bool (const juce::File&)> viewerAvailable;

private:
    juce::MessageListener* target;
    juce::TextButton openButton { "Open User Guide" };
    juce::Label guideLabel;
    juce::Image picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab5)
};

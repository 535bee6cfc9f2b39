#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/MainComponent.h"

namespace vemo
{
// The page frame's proportions, 1200:700.
constexpr double frameAspectRatio = 1.7142857142857142;

// The largest 12:7 rectangle that fits in width x height, centred.
juce::Rectangle<double> letterbox (double width, double height);
} // namespace vemo

// The main window's content: the page frame over the background picture; in full-screen state
// the frame keeps its 12:7 proportions inside a grey outline.
class NewComponent : public juce::Component
{
public:
    NewComponent();
    ~NewComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void setFullScreen (bool shouldBeFullScreen);
    bool isFullScreen() const noexcept { return fullScreen; }

    MainComponent& getMainComponent() noexcept { return *mainComponent; }
    // Where the page frame sits while full screen.
    juce::Rectangle<double> getPlacedArea() const noexcept { return placedArea; }

private:
    std::unique_ptr<MainComponent> mainComponent;
    juce::Image background;
    bool fullScreen = false;
    juce::Rectangle<double> placedArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewComponent)
};

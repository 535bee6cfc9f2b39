#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One bar of the velocity monitor: the output velocity of a pad hit, as a bar and a number under
// it. Display only: it takes no clicks or keys, and assistive technology reads it as a level that
// cannot be changed ("no hit" until it has shown one), without its number box as a second element.
class MonitorBar : public juce::Slider
{
public:
    MonitorBar();

    // The bar shows a hit's velocity from now on, with its number.
    void showHit (int velocity);
    bool hasShownHit() const noexcept { return shown; }
    juce::String valueText() const;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void childrenChanged() override;

private:
    bool shown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonitorBar)
};

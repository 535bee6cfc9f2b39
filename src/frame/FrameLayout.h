#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vemo
{
// Where the page frame puts its parts at a frame size of width x height. Every figure is a
// fraction of the size, multiplied in single precision and rounded to the nearest integer, so
// the frame looks the same at every window size. The reference size is 1200 x 700.
struct FrameLayout
{
    static constexpr int coverCount = 4;

    juce::Rectangle<int> tabs;
    int tabBarDepth = 0;
    // First: the page area below the tab bar; second: the monitor strip; third: the tab bar;
    // fourth: the lower half of the page area.
    std::array<juce::Rectangle<int>, coverCount> covers;

    juce::Rectangle<int> monitor; // the heading and the 20 lines
    // The status text while the pages are hidden (the firmware question and progress), centred
    // over the empty page area.
    juce::Rectangle<int> status;
    // The status text while the pages show: the corner of the device page below its MIDI Thru
    // group and left of its emblem, which holds no control, so the text hides none.
    juce::Rectangle<int> statusBesidePage;
    juce::Rectangle<int> lookButton;
    juce::Rectangle<int> yesButton;
    juce::Rectangle<int> noButton;
    juce::Rectangle<int> progress;
    juce::Rectangle<int> percent;
};

FrameLayout layoutFrame (int width, int height);

// Font heights by the frame's width.
int monitorFontHeight (int width);
int statusFontHeight (int width);
} // namespace vemo

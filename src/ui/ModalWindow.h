#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vemo
{
// Shows content modally in a fixed-size window with the editor's title bar, centred on a
// component, and returns the result it closed with. The window's close button and Escape call
// dismiss instead of closing with 0, so each dialog decides what they mean.
int runInModalWindow (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                      std::function<void()> dismiss);
} // namespace vemo

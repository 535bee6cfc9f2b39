#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What every page shares to be used from the keyboard and read by a screen reader.
namespace vemo
{
// Names a control for assistive technology, in the page's own words.
void nameControl (juce::Component& control, const juce::String& title, const juce::String& description = {});

// The focus outline shows while the keyboard moves the focus, as in other desktop programs; a
// mouse click hides it again.
void setFocusOutlineShown (bool shown);
bool isFocusOutlineShown();

// Every slider (that takes clicks), box and button below the component can take the keyboard focus and shows the
// look's outline while it has it. Sliders take arrows; buttons take Space and Return.
void makeReachableByKeyboard (juce::Component& root);

// The components in reading order: rows from top to bottom, left to right within a row. A
// component starts a new row when its top lies below the middle of the row's first one.
std::vector<juce::Component*> inReadingOrder (std::vector<juce::Component*> components);

// Tab and Shift+Tab follow the reading order of the component's visible children (nested
// ones in the order of their parents); run again after a layout change.
void orderFocusByReading (juce::Component& root);
} // namespace vemo

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vemo
{
// The surface every page paints first: light at the top, fading to the palette grey.
void paintPageBackground (juce::Graphics& g, const juce::Component& page);
} // namespace vemo

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vemo
{
// A picture embedded from resources/pictures, by its file name ("background.png").
// Decoded once and then served from JUCE's image cache; an invalid image if there is none.
juce::Image loadPicture (const juce::String& fileName);

// The orange emblem with the sixteen pads (1181 x 1181, transparent around the disc), shown on
// the device page and the help page.
juce::Image emblemPicture();
} // namespace vemo

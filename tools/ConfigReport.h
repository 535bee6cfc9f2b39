#pragma once

#include "ConfigFields.h"

#include <juce_core/juce_core.h>

namespace vemo::cli
{
// The configuration as readable text: global settings with their shown values, note repeat,
// the pad-response positions as the page's grids, the curves as summaries, the pedal and each
// scene's controls as their info texts, and the controller's state.
juce::String showText (const ImageBytes& image, const juce::String& title);
juce::var showJson (const ImageBytes& image, const juce::String& title);

// Only what differs, one change a line; empty when the images are equal.
juce::String diffText (const std::vector<FieldChange>& changes);
juce::var diffJson (const std::vector<FieldChange>& changes);

// An info text on one line: its non-empty lines joined by two blanks, without the control's own
// number that a pad's or an encoder's text ends with.
juce::String infoTextOnOneLine (const juce::String& infoText, bool endsWithNumber);
} // namespace vemo::cli

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vemo::assignmentlayout
{
// The page is drawn for this size and scaled to whatever size it gets.
constexpr int designWidth = 1000;
constexpr int designHeight = 660;

// Tiles in design coordinates. Pads sit as on the controller: 13..16 on the top row, 1..4 at
// the bottom, numbers rising to the right.
juce::Rectangle<int> padTile (int pad);         // pad 0..15 of the shown bank
juce::Rectangle<int> encoderTile (int encoder); // 0..5, in a row under the pads
juce::Rectangle<int> pedalTile();
// The control's picture inside its tile: the lower right corner.
juce::Rectangle<int> pictureIn (juce::Rectangle<int> tile, int size);

// A design rectangle on a page of the given size.
juce::Rectangle<int> scaled (juce::Rectangle<int> design, int width, int height);
} // namespace vemo::assignmentlayout

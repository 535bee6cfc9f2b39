/*
 * Works out tiles from a control's index in design coordinates, and scaled() turns such a
 * rectangle into page pixels with a separate factor for each axis.
 */
#include "pages/assignment/AssignmentLayout.h"

#include <cmath>

namespace vemo::assignmentlayout
{
juce::Rectangle<int> padTile (int pad)
{
    const int column = pad % 4;
    // Rows count down the page, so pad 0 gets row 3 and its tile starts at (12, 302).
    const int row = 3 - pad / 4;
    return { 12 + column * 124, 8 + row * 98, 118, 94 };
}

juce::Rectangle<int> encoderTile (int encoder)
{
    return { 12 + encoder * 83, 406, 78, 86 };
}

juce::Rectangle<int> pedalTile()
{
    return { 12, 502, 118, 94 };
}

juce::Rectangle<int> pictureIn (juce::Rectangle<int> tile, int size)
{
    return { tile.getRight() - size - 5, tile.getBottom() - size - 5, size, size };
}

juce::Rectangle<int> scaled (juce::Rectangle<int> design, int width, int height)
{
    const double sx = width / (double) designWidth;
    const double sy = height / (double) designHeight;
    // The edges are rounded, not the width and height, so rectangles that share an edge in the
    // design still meet.
    const int left = (int) std::lround (design.getX() * sx);
    const int top = (int) std::lround (design.getY() * sy);
    const int right = (int) std::lround (design.getRight() * sx);
    const int bottom = (int) std::lround (design.getBottom() * sy);
    return { left, top, right - left, bottom - top };
}
} // namespace vemo::assignmentlayout

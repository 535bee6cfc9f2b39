#pragma once

#include <juce_core/juce_core.h>

#include "model/VelocityCurve.h"

#include <optional>

// A control point as assistive technology reads and writes it: "x 96, y 40", in the curve's own
// units (input position 0..255, output velocity 0..127), the numbers the editor reports.
namespace vemo
{
juce::String curvePointText (const CurvePoint& point);

// The same form back: "x", a whole number, "y", a whole number; commas and spaces between them
// and the letters' case do not matter. Nothing for any other text. The numbers are not limited
// here: the editor brings them into its limits as a drag does.
std::optional<CurvePoint> parseCurvePointText (const juce::String& text);
} // namespace vemo

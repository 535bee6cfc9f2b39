/*
 * Writes a curve point as text and reads such text back; a point survives the round trip as long
 * as neither number has more than six digits.
 */
#include "pages/curves/CurvePointText.h"

namespace vemo
{
juce::String curvePointText (const CurvePoint& point)
{
    return "x " + juce::String (point.x) + ", y " + juce::String (point.y);
}

std::optional<CurvePoint> parseCurvePointText (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text.toLowerCase(), " ,", "");
    // In "x 96, y 40" the comma and the space after it leave an empty token, which would make the
    // count 5 instead of 4.
    tokens.removeEmptyStrings();
    if (tokens.size() != 4 || tokens[0] != "x" || tokens[2] != "y")
        return std::nullopt;

    const auto whole = [] (const juce::String& t) {
        const auto digits = t.startsWithChar ('-') ? t.substring (1) : t;
        // Up to six digits: far outside any limit, yet never beyond an int.
        return digits.isNotEmpty() && digits.length() <= 6 && digits.containsOnly ("0123456789");
    };
    if (! whole (tokens[1]) || ! whole (tokens[3]))
        return std::nullopt;
    return CurvePoint { tokens[1].getIntValue(), tokens[3].getIntValue() };
}
} // namespace vemo

/*
 * Fills a page's whole local area with a vertical gradient between two greys, recomputed from the
 * page's size at each paint.
 */
#include "pages/PageBackground.h"

namespace vemo
{
void paintPageBackground (juce::Graphics& g, const juce::Component& page)
{
    const auto area = page.getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFE4E4E4), area.getTopLeft(),
                                             juce::Colour (0xFFBCBCBC), area.getBottomLeft(), false));
    g.fillRect (area);
}
} // namespace vemo

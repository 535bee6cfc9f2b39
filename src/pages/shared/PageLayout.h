#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vemo
{
// Pages are drawn for 1000 x 700 and scale with their size: a rectangle given in those
// units, placed on a page of any size.
constexpr float designWidth = 1000.0f;
constexpr float designHeight = 700.0f;

inline juce::Rectangle<int> scaledArea (const juce::Component& page, float x, float y, float w, float h)
{
    const float sx = (float) page.getWidth() / designWidth;
    const float sy = (float) page.getHeight() / designHeight;
    return juce::Rectangle<float> (x * sx, y * sy, w * sx, h * sy).toNearestInt();
}

// A setting's name painted left of its control, in a size that follows the page's height.
inline void paintSettingLabel (juce::Graphics& g, const juce::Component& page, const juce::String& text,
                               float x, float y, float w, float h)
{
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (juce::jmax (9.0f, 16.0f * (float) page.getHeight() / designHeight)));
    g.drawFittedText (text, scaledArea (page, x, y, w, h), juce::Justification::centredLeft, 1);
}
} // namespace vemo

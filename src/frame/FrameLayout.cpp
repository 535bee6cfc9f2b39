#include "frame/FrameLayout.h"

namespace vemo
{
namespace
{
constexpr float referenceWidth = 1200.0f;
constexpr float referenceHeight = 700.0f;

int times (float fraction, int size) { return juce::roundToInt (fraction * static_cast<float> (size)); }

juce::Rectangle<int> fractions (float x, float y, float w, float h, int width, int height)
{
    return { times (x, width), times (y, height), times (w, width), times (h, height) };
}

// A part placed by its bounds in a 1200 x 700 frame.
juce::Rectangle<int> fromReference (float x, float y, float w, float h, int width, int height)
{
    return fractions (x / referenceWidth, y / referenceHeight, w / referenceWidth, h / referenceHeight, width, height);
}

struct FontStep
{
    int lastWidth;
    int monitor;
    int status;
};

// By the frame's width, the first step whose last width is not exceeded.
constexpr FontStep fontSteps[] = {
    { 899, 8, 15 },
    { 900, 18, 30 },
    { 1000, 19, 20 },
    { 1100, 15, 25 },
    { 1400, 18, 30 },
    { 1600, 21, 35 },
};
constexpr FontStep widestFonts { 0, 24, 40 };

const FontStep& fontStepFor (int width)
{
    for (auto& step : fontSteps)
        if (width <= step.lastWidth)
            return step;
    return widestFonts;
}
} // namespace

FrameLayout layoutFrame (int width, int height)
{
    FrameLayout l;
    l.tabs = fractions (0.0f, 0.0f, 0.8333f, 1.0f, width, height);
    l.tabBarDepth = times (0.05714f, height);
    l.covers[0] = fractions (0.0f, 0.0571f, 0.8333f, 0.96f, width, height);
    l.covers[1] = fractions (0.8333f, 0.0f, 0.1667f, 0.9943f, width, height);
    l.covers[2] = fractions (0.0f, 0.0f, 0.8333f, 0.0571f, width, height);
    l.covers[3] = fractions (0.0f, 0.4686f, 0.8333f, 0.5286f, width, height);

    l.monitor = fractions (0.8333f, 0.0f, 0.1667f, 1.0f, width, height);
    l.status = fromReference (50, 230, 900, 140, width, height);
    // The device page's own proportions (below its MIDI Thru group at 0.75 of its height, left of
    // the emblem from 0.835 of its width), measured in the page area below the tab bar.
    const int pageHeight = height - l.tabBarDepth;
    const int pageWidth = l.tabs.getWidth();
    l.statusBesidePage = { times (0.525f, pageWidth), l.tabBarDepth + times (0.765f, pageHeight), times (0.3f, pageWidth),
                           times (0.225f, pageHeight) };
    l.lookButton = fromReference (425, 400, 150, 44, width, height);
    l.yesButton = fromReference (300, 400, 160, 44, width, height);
    l.noButton = fromReference (540, 400, 160, 44, width, height);
    l.progress = fromReference (150, 404, 640, 36, width, height);
    l.percent = fromReference (800, 404, 60, 36, width, height);
    return l;
}

int monitorFontHeight (int width) { return fontStepFor (width).monitor; }

int statusFontHeight (int width) { return fontStepFor (width).status; }
} // namespace vemo

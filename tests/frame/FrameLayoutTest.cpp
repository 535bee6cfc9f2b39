/*
 * Checks the frame's geometry and font sizes twice: first as plain results of the layout
 * functions, then on a real frame resized to the same sizes. Both passes share one table of
 * expected rectangles, so a changed fraction has to be entered there once and then holds for the
 * calculation and for the components. Parts that are not in the table are checked by how they
 * scale and which areas they stay within.
 */
#include "FrameTestSupport.h"

#include "frame/FrameLayout.h"

namespace vemo::frametest
{
namespace
{
using R = juce::Rectangle<int>;

struct LayoutCase
{
    int width, height;
    R tabs;
    int depth;
    R covers[4];
    // A sixth of the tab set's width with the fraction dropped: 1000 / 6 = 166.67 gives 166 and
    // 875 / 6 = 145.83 gives 145. It is compared with a tolerance of one pixel.
    int tabWidth;
};

// Worked out by hand from the fractions: 0.8333 W, 0.0571 H, 0.96 H, 0.1667 W, 0.9943 H,
// 0.4686 H, 0.5286 H and 0.05714 H, each rounded to the nearest integer.
const LayoutCase layoutCases[] = {
    { 1200, 700, { 0, 0, 1000, 700 }, 40, { { 0, 40, 1000, 672 }, { 1000, 0, 200, 696 }, { 0, 0, 1000, 40 }, { 0, 328, 1000, 370 } }, 166 },
    { 1800, 1050, { 0, 0, 1500, 1050 }, 60, { { 0, 60, 1500, 1008 }, { 1500, 0, 300, 1044 }, { 0, 0, 1500, 60 }, { 0, 492, 1500, 555 } }, 250 },
    // The narrowest window: 0.9943 x 613 = 609.51 rounds up, 0.96 x 613 = 588.48 down.
    { 1050, 613, { 0, 0, 875, 613 }, 35, { { 0, 35, 875, 588 }, { 875, 0, 175, 610 }, { 0, 0, 875, 35 }, { 0, 287, 875, 324 } }, 145 },
};

TEST (FrameLayout, TabsAndCoversAtSeveralSizes)
{
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto l = layoutFrame (c.width, c.height);
        // Depends on rounding to nearest: 0.8333 x 1200 = 999.96 has to become 1000, where cutting
        // off the fraction would give 999.
        EXPECT_EQ (l.tabs, c.tabs);
        EXPECT_EQ (l.tabBarDepth, c.depth);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (l.covers[(size_t) i], c.covers[i]) << "cover " << i + 1;
    }
}

TEST (FrameLayout, OwnPartsScaleWithTheFrameAndStayInsideIt)
{
    const auto base = layoutFrame (1200, 700);
    const auto big = layoutFrame (2400, 1400);
    const R FrameLayout::*parts[] = { &FrameLayout::monitor, &FrameLayout::status, &FrameLayout::lookButton,
                                      &FrameLayout::yesButton, &FrameLayout::noButton, &FrameLayout::progress,
                                      &FrameLayout::percent };
    for (auto part : parts)
    {
        const R a = base.*part;
        const R b = big.*part;
        // Exact doubling holds only for edges close to a whole pixel at 1200 x 700. An edge at
        // 100.4 would round to 100 there but to 201 at twice the size.
        EXPECT_EQ (b, R (a.getX() * 2, a.getY() * 2, a.getWidth() * 2, a.getHeight() * 2));
        EXPECT_TRUE (R (0, 0, 1200, 700).contains (a)) << a.toString();
        // An empty rectangle could still count as inside the frame, so the size needs its own
        // check.
        EXPECT_FALSE (a.isEmpty());
    }
    // The monitor is the strip right of the pages; the firmware controls lie over the pages.
    EXPECT_EQ (base.monitor, R (1000, 0, 200, 700));
    for (auto part : { &FrameLayout::status, &FrameLayout::yesButton, &FrameLayout::noButton, &FrameLayout::progress, &FrameLayout::percent })
        EXPECT_TRUE (base.covers[0].contains (base.*part));
    // Each of these pairs is on screen together. The buttons and the progress display take turns,
    // so an overlap between them is not checked.
    EXPECT_FALSE (base.yesButton.intersects (base.noButton));
    EXPECT_FALSE (base.progress.intersects (base.percent));
}

TEST (FrameLayout, FontHeightsStepWithTheWidth)
{
    struct Case
    {
        int width, monitor, status;
    };
    // The rows stand on both sides of each step. The heights do not simply grow with the width:
    // 900 has a step of its own, and from 1000 to 1001 the monitor font drops from 19 to 15 while
    // the status font rises from 20 to 25.
    const Case cases[] = {
        { 0, 8, 15 },
        { 899, 8, 15 },
        { 900, 18, 30 },
        { 901, 19, 20 },
        { 1000, 19, 20 },
        { 1001, 15, 25 },
        { 1100, 15, 25 },
        { 1101, 18, 30 },
        { 1200, 18, 30 },
        { 1400, 18, 30 },
        { 1401, 21, 35 },
        { 1600, 21, 35 },
        { 1601, 24, 40 },
        { 65000, 24, 40 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (monitorFontHeight (c.width), c.monitor) << "width " << c.width;
        EXPECT_EQ (statusFontHeight (c.width), c.status) << "width " << c.width;
    }
}

TEST_F (LoneFrameTest, TheFrameLaysItselfOutByTheTable)
{
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // The first row is the size the frame starts with, so it checks the layout made at
        // construction; the later rows check a real resize.
        frame->setSize (c.width, c.height);

        EXPECT_EQ (frame->getTabs().getBounds(), c.tabs);
        EXPECT_EQ (frame->getTabs().getTabBarDepth(), c.depth);
        // The six tabs share the bar equally (the library leaves a pixel between two tabs).
        auto& bar = frame->getTabs().getTabbedButtonBar();
        EXPECT_EQ (bar.getHeight(), c.depth);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_NEAR (bar.getTabButton (i)->getWidth(), c.tabWidth, 1) << "tab " << i;
            EXPECT_EQ (bar.getTabButton (i)->getHeight(), c.depth) << "tab " << i;
        }
        // Six tabs that are each a pixel short would pass the width check but leave a gap at the
        // end of the bar, which this catches.
        EXPECT_NEAR (bar.getTabButton (5)->getRight(), c.tabs.getWidth(), 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (frame->getCover (i).getBounds(), c.covers[i]) << "cover " << i + 1;

        const float monitorHeight = (float) monitorFontHeight (c.width);
        EXPECT_EQ (frame->getMonitor().line (0).getFont().getHeight(), monitorHeight);
        EXPECT_EQ (frame->getMonitor().line (19).getFont().getHeight(), monitorHeight);
        EXPECT_EQ (frame->getMonitor().heading().getFont().getHeight(), monitorHeight);
        EXPECT_EQ (frame->getMonitor().line (0).getFont().getTypefaceStyle(), "Regular");
        EXPECT_EQ (frame->getStatusLabel().getFont().getHeight(), (float) statusFontHeight (c.width));
    }
}
} // namespace
} // namespace vemo::frametest

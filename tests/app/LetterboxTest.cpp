/*
 * Checks how the 12:7 frame is placed in an area of another shape, first as pure arithmetic and
 * then in the component that hosts the frame. Layout is read from bounds and painting from
 * off-screen snapshots, so no window is needed. Windowed, the frame fills the content; in full
 * screen it is letterboxed with a one-pixel outline around it. The last test checks that the quit
 * question finds that same frame as its target.
 */
#include <gtest/gtest.h>

#include "app/NewComponent.h"
#include "app/QuitProcedure.h"
#include "ui/alertDialog_Update.h"

namespace
{
TEST (Letterbox, PlacesTheLargestCentred12By7Rectangle)
{
    struct Case
    {
        double w, h, x, y, placedW, placedH;
    };
    // For 1920 x 1080 the full height gives a width of 1080 * 12 / 7 = 1851.43; the 68.57 left
    // over is halved, so x is 34.29. For 1600 x 1000 the full width gives a height of 933.33 and y
    // is 33.33.
    const Case cases[] = {
        { 1200, 700, 0, 0, 1200, 700 },  // exactly 12:7
        { 1200, 800, 0, 50, 1200, 700 }, // taller: full width, centred vertically
        { 1600, 1000, 0, (1000 - 2800.0 / 3.0) / 2, 1600, 2800.0 / 3.0 },
        { 1920, 1080, (1920 - 1080 * 12.0 / 7.0) / 2, 0, 1080 * 12.0 / 7.0, 1080 }, // wider: full height
        { 2400, 700, 600, 0, 1200, 700 },
    };

    for (const auto& c : cases)
    {
        const auto r = vemo::letterbox (c.w, c.h);
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        EXPECT_NEAR (r.getX(), c.x, 1e-9);
        EXPECT_NEAR (r.getY(), c.y, 1e-9);
        EXPECT_NEAR (r.getWidth(), c.placedW, 1e-9);
        EXPECT_NEAR (r.getHeight(), c.placedH, 1e-9);
        EXPECT_NEAR (r.getWidth() / r.getHeight(), 12.0 / 7.0, 1e-9);
        EXPECT_NEAR (r.getCentreX(), c.w / 2, 1e-9);
        EXPECT_NEAR (r.getCentreY(), c.h / 2, 1e-9);
    }
}

TEST (Letterbox, DegenerateAreasGiveNoNegativeOrHugeRectangle)
{
    // With a zero side, a ratio of the sides could become infinite or NaN. The limits catch both:
    // infinity is above the upper one, and NaN fails every comparison.
    for (auto [w, h] : { std::pair { 0.0, 0.0 }, std::pair { 100.0, 0.0 }, std::pair { 0.0, 100.0 } })
    {
        const auto r = vemo::letterbox (w, h);
        EXPECT_GE (r.getWidth(), 0.0);
        EXPECT_GE (r.getHeight(), 0.0);
        EXPECT_LE (r.getWidth(), w);
        EXPECT_LE (r.getHeight(), h);
    }
}

juce::Colour pixel (juce::Component& c, int x, int y)
{
    // At scale 1 a snapshot pixel has the same coordinates as the component, so positions from the
    // layout can be used directly.
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f).getPixelAt (x, y);
}

TEST (NewComponentLayout, HostsTheFrameAtFullSize)
{
    NewComponent content;
    auto& frame = content.getMainComponent();

    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1200, 700));
    EXPECT_EQ (frame.getName(), "new component");
    EXPECT_TRUE (frame.isVisible());
    EXPECT_EQ (frame.getParentComponent(), &content);
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, 1200, 700));

    content.setSize (1500, 800);
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, 1500, 800)) << "windowed, the frame fills it";
}

TEST (NewComponentLayout, FullScreenLetterboxesTheFrameInsideAGreyOutline)
{
    NewComponent content;
    content.setSize (1200, 800);
    const juce::Colour outline (0xff808080);
    // The same pixel is read before and after the switch. Windowed, the frame covers it; in full
    // screen it lies just above the frame, which then starts at y = 50.
    EXPECT_NE (pixel (content, 600, 49), outline);

    content.setFullScreen (true);
    // The size has not changed, so the test runs the layout itself rather than count on a resize
    // to do it.
    content.resized();
    EXPECT_EQ (content.getMainComponent().getBounds(), juce::Rectangle<int> (0, 50, 1200, 700));
    EXPECT_EQ (pixel (content, 600, 49), outline) << "one pixel above the frame";
    EXPECT_EQ (pixel (content, 600, 750), outline) << "one pixel below the frame";
    // Further out in the band the colour differs, so the outline is a line and not a fill of the
    // whole band.
    EXPECT_NE (pixel (content, 600, 20), outline);

    content.setFullScreen (false);
    content.resized();
    EXPECT_EQ (content.getMainComponent().getBounds(), content.getLocalBounds());
}

TEST (NewComponentLayout, TheOutlineHugsThePlacedFrameWhenTheLetterboxIsNotWholePixels)
{
    const juce::Colour outline (0xff808080);
    // Letterboxes at fractional positions: 34.29 px at the sides, 39.17 px above and below.
    for (auto [w, h] : { std::pair { 1920, 1080 }, std::pair { 1400, 895 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        NewComponent content;
        content.setSize (w, h);
        content.setFullScreen (true);
        content.resized();

        // The whole-pixel bounds are read back from the frame, so the outline is compared with
        // where the frame really is and not with the fractional letterbox.
        const auto placed = content.getMainComponent().getBounds();
        const auto snapshot = content.createComponentSnapshot (content.getLocalBounds(), false, 1.0f);
        const auto at = [&] (int x, int y) { return snapshot.getPixelAt (x, y); };
        // Right and bottom edges are exclusive. A frame at x = 34 that is 1851 wide ends before
        // column 1885, so its outline is in columns 33 and 1885, the latter being ring.getRight()
        // - 1.
        const auto ring = placed.expanded (1);
        const int midX = placed.getCentreX(), midY = placed.getCentreY();

        // Where the frame touches the edge, the outline would fall outside the snapshot, so only
        // sides with a gap are checked.
        if (placed.getX() > 0)
        {
            EXPECT_EQ (at (ring.getX(), midY), outline) << "left";
            // The pixels beyond the ring must differ as well, which pins the outline to a
            // thickness of one.
            EXPECT_EQ (at (ring.getRight() - 1, midY), outline) << "right";
            EXPECT_NE (at (ring.getX() - 1, midY), outline);
            EXPECT_NE (at (ring.getRight(), midY), outline);
        }
        if (placed.getY() > 0)
        {
            EXPECT_EQ (at (midX, ring.getY()), outline) << "top";
            EXPECT_EQ (at (midX, ring.getBottom() - 1), outline) << "bottom";
            EXPECT_NE (at (midX, ring.getY() - 1), outline);
            EXPECT_NE (at (midX, ring.getBottom()), outline);
        }
    }
}

TEST (NewComponentLayout, PaintsTheBackgroundPicture)
{
    NewComponent content;
    // Both samples share one column, near the top and the bottom of the default 700-pixel height,
    // so a difference in brightness comes from the vertical gradient.
    const auto top = pixel (content, 10, 10);
    const auto bottom = pixel (content, 10, 690);
    // The picture is a light grey gradient, not the dark fill under it.
    EXPECT_GT (top.getBrightness(), 0.6f);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness());
}

TEST (QuitQuestion, GoesToTheWindowsOwnFrame)
{
    NewComponent content;
    // No target is passed in, so the question has to pick up the one left by building the content,
    // which must therefore exist first.
    auto question = vemo::makeQuitQuestion();

    EXPECT_EQ (question->getTarget(), &content.getMainComponent());
    EXPECT_EQ (alertDialog_Update::getRememberedTarget(), &content.getMainComponent())
        << "asking must not move the remembered target away from the frame";
    EXPECT_EQ (question->getMode(), DialogMode::quitQuestion);
}
} // namespace

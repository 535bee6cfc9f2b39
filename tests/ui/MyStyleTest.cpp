/*
 * Draws single widgets through MyStyle into images in memory and checks chosen pixels, so no
 * window is needed. The small draw helpers make a canvas, call one drawing method of the style
 * directly and return the image for the tests to probe. On a transparent canvas alpha tells
 * whether anything was drawn at a pixel; on a white or grey ground the blended colour tells how
 * opaque it was. Tolerances absorb rounding and antialiasing. Where the style should match the
 * library's V3 look, a plain LookAndFeel_V3 serves as the reference.
 */
#include "ui/MyStyle.h"

#include <gtest/gtest.h>

namespace
{
// The expected colours are written out here rather than taken from the style, so a changed colour
// in the style makes the tests fail.
const juce::Colour grey (0xFFBCBCBC);
const juce::Colour coral (0xFFFF7F50);

// An image of the given size filled with one colour (transparent by default).
juce::Image canvas (int w, int h, juce::Colour fill = juce::Colours::transparentBlack)
{
    // The last argument clears the pixels. That matters for the default fill, because filling with
    // a transparent colour leaves the image as it was.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (fill);
    return image;
}

// Channel distance between two colours, alpha included.
int distance (juce::Colour a, juce::Colour b)
{
    // The largest difference in one channel, not a sum, so a tolerance of 1 allows each channel to
    // be off by 1. Grey against coral gives max (67, 61, 108, 0) = 108, far beyond the tolerances
    // used here.
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

// A macro, so that a failure names the line of the test and callers can append their own text with
// <<. Both arguments are expanded again in the failure message: an argument that draws is then
// drawn a second time, so it must have no lasting effect.
#define EXPECT_NEAR_COLOUR(actual, expected, tolerance)      \
    EXPECT_LE (distance ((actual), (expected)), (tolerance)) \
        << "got " << (actual).toDisplayString (true) << ", expected " << (expected).toDisplayString (true)

// Each test gets a fresh style. This matters because drawing a popup menu stores colours in the
// style, which would otherwise carry over into later tests.
class Style : public ::testing::Test
{
protected:
    MyStyle style;
};

// Passes the button's own colour along as the library would, so the tests can show that the style
// disregards it. The hover and press states are plain arguments; no mouse is involved.
juce::Image drawButton (MyStyle& style, juce::Button& button, bool highlighted, bool down,
                        juce::Colour background = juce::Colours::transparentBlack)
{
    auto image = canvas (button.getWidth(), button.getHeight(), background);
    juce::Graphics g (image);
    style.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), highlighted, down);
    return image;
}

// Covers the four combinations of hovered and pressed with a button colour that differs from the
// expected grey at rest.
TEST_F (Style, ButtonIsGreyWhateverItsColourAndCoralWhileHoveredOrPressed)
{
    juce::TextButton button ("Save To Vemo");
    button.setColour (juce::TextButton::buttonColourId, coral); // as a page sets its main buttons
    button.setSize (80, 30);

    struct Case
    {
        bool highlighted, down;
        juce::Colour expected;
    };
    for (const auto& c : { Case { false, false, grey }, Case { true, false, coral }, Case { false, true, coral },
                           Case { true, true, coral } })
    {
        SCOPED_TRACE (testing::Message() << "highlighted " << c.highlighted << ", down " << c.down);
        const auto image = drawButton (style, button, c.highlighted, c.down);
        EXPECT_NEAR_COLOUR (image.getPixelAt (40, 15), c.expected, 1);
        // A second point, higher up and to the left, must have the same colour as the centre; a
        // vertical or diagonal gradient would separate the two.
        EXPECT_NEAR_COLOUR (image.getPixelAt (10, 8), c.expected, 1) << "flat, no gradient";
    }

    // The first button colour was coral, which is also the hover colour, so another colour is
    // tried at rest.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::blue);
    EXPECT_NEAR_COLOUR (drawButton (style, button, false, false).getPixelAt (40, 15), grey, 1);
}

TEST_F (Style, ButtonOutlineIsBlackAtFortyPercent)
{
    juce::TextButton button;
    button.setSize (80, 30);
    // On white: the left column holds half a pixel of fill under a whole pixel of outline.
    const auto image = drawButton (style, button, false, false, juce::Colours::white);
    // Half a pixel of grey on white gives (255 + 188) / 2 = 221.5. Black at 40 percent over that
    // leaves 60 percent of it, about 133, in the left column and in the top row alike.
    const float halfFill = (255.0f + 0xBC) / 2.0f;
    EXPECT_NEAR (image.getPixelAt (0, 15).getRed(), halfFill * 0.6f, 3.0f);
    EXPECT_NEAR (image.getPixelAt (40, 0).getRed(), halfFill * 0.6f, 3.0f);
}

// Checks the smallest sizes on both sides of the limit: one pixel in either direction must leave
// the canvas untouched, while 2 x 2 must draw. Hovered and pressed are both set, so not even the
// coral state may leave a mark.
TEST_F (Style, ButtonOnePixelWideOrHighDrawsNothing)
{
    juce::TextButton button;
    for (const auto& size : { juce::Point<int> (1, 30), juce::Point<int> (30, 1), juce::Point<int> (1, 1) })
    {
        button.setSize (size.x, size.y);
        const auto image = drawButton (style, button, true, true);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << size.x << " x " << size.y << " at " << x << "," << y;
    }
    button.setSize (2, 2);
    EXPECT_GT (drawButton (style, button, false, false).getPixelAt (0, 0).getAlpha(), 0) << "2 x 2 still draws";
}

// A button joined to a neighbour must have square corners along the shared edge. A corner is
// square when either of its two edges is connected: left and bottom together leave only the top
// right one round.
TEST_F (Style, ButtonCornersAreSquareOnConnectedEdges)
{
    using B = juce::Button;
    // Corners: top left, top right, bottom left, bottom right; true = square.
    struct Case
    {
        int edges;
        std::array<bool, 4> square;
    };
    const Case cases[] = {
        { 0, { false, false, false, false } },
        { B::ConnectedOnLeft, { true, false, true, false } },
        { B::ConnectedOnRight, { false, true, false, true } },
        { B::ConnectedOnTop, { true, true, false, false } },
        { B::ConnectedOnBottom, { false, false, true, true } },
        { B::ConnectedOnLeft | B::ConnectedOnBottom, { true, false, true, true } },
        { B::ConnectedOnLeft | B::ConnectedOnRight | B::ConnectedOnTop | B::ConnectedOnBottom, { true, true, true, true } },
    };
    juce::TextButton button;
    button.setSize (60, 24);
    for (const auto& c : cases)
    {
        button.setConnectedEdges (c.edges);
        const auto image = drawButton (style, button, false, false);
        // The outermost pixels of the 60 x 24 button, in the same order as the square flags.
        const juce::Point<int> corners[] = { { 0, 0 }, { 59, 0 }, { 0, 23 }, { 59, 23 } };
        for (size_t i = 0; i < 4; ++i)
        {
            // A rounded corner misses its outermost pixel, so alpha stays exactly 0 there. A
            // square one gets at least the outline, whose 40 percent is alpha 102, so 80 leaves
            // some room for antialiasing.
            const auto alpha = image.getPixelAt (corners[i].x, corners[i].y).getAlpha();
            if (c.square[i])
                EXPECT_GT (alpha, 80) << "edges " << c.edges << ", corner " << i << " should be square";
            else
                EXPECT_EQ (alpha, 0) << "edges " << c.edges << ", corner " << i << " should be rounded";
        }
    }
}

juce::Image drawToggle (MyStyle& style, juce::ToggleButton& button)
{
    auto image = canvas (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    style.drawToggleButton (g, button, false, false);
    return image;
}

// The strongest alpha in columns [from, to) of an image.
int strongestAlpha (const juce::Image& image, int from, int to)
{
    // The maximum suits both questions asked of a strip of columns: 0 proves that it is empty, and
    // a high value proves that something solid is in it, wherever the glyphs happen to fall.
    int strongest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = from; x < to; ++x)
            strongest = juce::jmax (strongest, (int) image.getPixelAt (x, y).getAlpha());
    return strongest;
}

// Splits the image into vertical strips and checks which hold ink, so the test does not depend on
// the shapes of the letters.
TEST_F (Style, ToggleDrawsTickBoxThenTextFittedAfterIt)
{
    juce::ToggleButton button ("MIDI Thru");
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    button.setSize (200, 24);
    const auto fontSize = 15.0f; // min (15, 0.75 x 24 = 18)
    // The text area starts 5 pixels after the rounded box width of 1.1 times the font size. The
    // style's layout and this sum must change together.
    const int textStart = juce::roundToInt (fontSize * 1.1f) + 5;

    const auto image = drawToggle (style, button);
    EXPECT_EQ (strongestAlpha (image, 0, 3), 0) << "the tick box starts at x 4; no focus outline";
    EXPECT_GT (strongestAlpha (image, 4, 4 + (int) (fontSize * 1.1f)), 0) << "tick box";
    EXPECT_EQ (strongestAlpha (image, textStart - 1, textStart), 0) << "gap between box and text";
    EXPECT_GT (strongestAlpha (image, textStart, 200), 200) << "text in the text colour";
    EXPECT_EQ (strongestAlpha (image, 198, 200), 0) << "2 pixels kept free on the right";

    // A long text is fitted (squashed or wrapped) into the area instead of running past it.
    button.setButtonText ("Velocity curves are sent to the controller as soon as they change");
    EXPECT_EQ (strongestAlpha (drawToggle (style, button), 198, 200), 0);
}

// Only the parent is disabled; the button's own setting stays on. The style therefore has to ask
// for the effective state, which includes the parents.
TEST_F (Style, ToggleTextIsHalfOpaqueWhenItOrAParentIsDisabled)
{
    juce::Component parent;
    juce::ToggleButton button ("MIDI Thru");
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    parent.addAndMakeVisible (button);
    button.setSize (200, 24);
    const int textStart = juce::roundToInt (15.0f * 1.1f) + 5;

    const auto enabled = strongestAlpha (drawToggle (style, button), textStart, 200);
    parent.setEnabled (false);
    const auto disabled = strongestAlpha (drawToggle (style, button), textStart, 200);
    // Shows that the text has fully opaque pixels to begin with, without which the halving below
    // would prove little. From 255 the disabled text should come to about 127.
    EXPECT_GT (enabled, 240);
    EXPECT_NEAR (disabled, enabled / 2, 3);
}

// A new style must still answer with the V3 defaults for these two colours. The next test shows
// the other half: drawing the menu background sets them.
TEST_F (Style, SetsNoColoursUntilAPopupMenuIsDrawn)
{
    juce::LookAndFeel_V3 plain;
    for (auto id : { juce::PopupMenu::backgroundColourId, juce::PopupMenu::highlightedBackgroundColourId })
        EXPECT_EQ (style.findColour (id), plain.findColour (id));
}

TEST_F (Style, PopupMenuIsGreyWithCoralHighlightAndAFaintFrame)
{
    style.setColour (juce::PopupMenu::textColourId, juce::Colours::black);
    auto image = canvas (120, 80);
    {
        // The inner block ends the Graphics before the pixels are read.
        juce::Graphics g (image);
        style.drawPopupMenuBackground (g, 120, 80);
    }
    EXPECT_EQ (style.findColour (juce::PopupMenu::highlightedBackgroundColourId), coral);
    EXPECT_EQ (style.findColour (juce::PopupMenu::backgroundColourId), grey);
    EXPECT_NEAR_COLOUR (image.getPixelAt (60, 40), grey, 0);
    // Black at alpha 0x99 over the grey.
    const auto frame = juce::Colour (0xFF000000 | (juce::uint32) (0xBC * (255 - 0x99) / 255) * 0x010101u);
    for (const auto& p : { juce::Point<int> (0, 40), juce::Point<int> (119, 40), juce::Point<int> (60, 0), juce::Point<int> (60, 79) })
        EXPECT_NEAR_COLOUR (image.getPixelAt (p.x, p.y), frame, 2) << p.toString();
}

// The bar's own menu colour must win over the style's. The first and last rows are coral edges, so
// the gradient runs from row 1 to row 20 of the 22.
TEST_F (Style, MenuBarHasCoralEdgesAndAGradientOfItsMenuColour)
{
    juce::MenuBarComponent bar;
    bar.setLookAndFeel (&style);
    const juce::Colour own (0xFF80C0F0);
    bar.setColour (juce::PopupMenu::backgroundColourId, own);
    const int h = 22;
    auto image = canvas (100, h);
    {
        juce::Graphics g (image);
        style.drawMenuBarBackground (g, 100, h, false, bar);
    }
    bar.setLookAndFeel (nullptr);
    EXPECT_NEAR_COLOUR (image.getPixelAt (50, 0), coral, 0);
    EXPECT_NEAR_COLOUR (image.getPixelAt (50, h - 1), coral, 0);
    EXPECT_NEAR_COLOUR (image.getPixelAt (50, 1), own, 2);
    // The gradient ends at the bar's colour divided by 1.08 per channel: blue goes from 240 to
    // about 222, well outside the tolerance of 3, so a flat fill would fail.
    const auto darker = juce::Colour::fromFloatRGBA (own.getFloatRed() / 1.08f, own.getFloatGreen() / 1.08f,
                                                     own.getFloatBlue() / 1.08f, 1.0f);
    EXPECT_NEAR_COLOUR (image.getPixelAt (50, h - 2), darker, 3);
    EXPECT_LT (image.getPixelAt (50, h - 2).getBlue(), image.getPixelAt (50, 1).getBlue());
}

juce::Image drawCombo (MyStyle& style, juce::ComboBox& box)
{
    auto image = canvas (box.getWidth(), box.getHeight());
    juce::Graphics g (image);
    // The button area is a square as high as the box, at its right end: for 160 x 40 it starts at
    // x 120 and is 40 wide.
    const int bw = box.getHeight();
    style.drawComboBox (g, box.getWidth(), box.getHeight(), false, box.getWidth() - bw, 0, bw, box.getHeight(), box);
    return image;
}

TEST_F (Style, ComboBoxIsGreyWithTwoArrowsAndNoButton)
{
    juce::ComboBox box;
    box.setSize (160, 40);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::red); // ignored
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::blue);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    const auto image = drawCombo (style, box);
    // These repeat the area that drawCombo passes, so the arrows are centred on x 140, one above
    // and one below the middle row.
    const int bx = 120, bw = 40;

    EXPECT_NEAR_COLOUR (image.getPixelAt (60, 20), grey, 0);
    EXPECT_NEAR_COLOUR (image.getPixelAt (0, 20), juce::Colours::blue, 0);
    EXPECT_NEAR_COLOUR (image.getPixelAt (60, 39), juce::Colours::blue, 0);
    // The points on the centre column lie at y 6, 16, 20 and 24, so together they also bound the
    // arrows: grey, black, grey, black.
    EXPECT_NEAR_COLOUR (image.getPixelAt (bx + bw / 2, 16), juce::Colours::black, 2) << "upper arrow";
    EXPECT_NEAR_COLOUR (image.getPixelAt (bx + bw / 2, 24), juce::Colours::black, 2) << "lower arrow";
    EXPECT_NEAR_COLOUR (image.getPixelAt (bx + bw / 2, 20), grey, 0) << "gap between the arrows";
    EXPECT_NEAR_COLOUR (image.getPixelAt (bx + 3, 20), grey, 0) << "no button shape";
    EXPECT_NEAR_COLOUR (image.getPixelAt (bx + bw / 2, 6), grey, 0) << "above the upper arrow";
}

TEST_F (Style, DisabledComboBoxDrawsItsArrowsAtThirtyPercent)
{
    juce::ComboBox box;
    box.setSize (160, 40);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    box.setEnabled (false);
    const auto arrow = drawCombo (style, box).getPixelAt (140, 16);
    // Black at 30 percent over the grey leaves 70 percent of 188, about 132. A colour that is
    // already half transparent is scaled, 0.5 x 0.3 = 0.15, and leaves 85 percent, about 160.
    EXPECT_NEAR (arrow.getRed(), 0xBC * 0.7f, 2.0f);

    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::black.withAlpha (0.5f));
    EXPECT_NEAR (drawCombo (style, box).getPixelAt (140, 16).getRed(), 0xBC * 0.85f, 2.0f) << "alpha x 0.3";
}

// Draws the same slider twice, with the style while its track colour is red and with plain V3 once
// it is grey. Equal images mean that the style changes the track colour and nothing else in the
// drawing.
TEST_F (Style, SliderTrackIsGreyWhateverTheSlidersTrackColour)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&style);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::red);
    slider.setSize (200, 30);
    juce::LookAndFeel_V3 plain;

    auto draw = [&] (juce::LookAndFeel& lookAndFeel) {
        auto image = canvas (200, 30, juce::Colours::white);
        juce::Graphics g (image);
        lookAndFeel.drawLinearSliderBackground (g, 10, 0, 180, 30, 100.0f, 10.0f, 190.0f,
                                                juce::Slider::LinearHorizontal, slider);
        return image;
    };
    // This has to be drawn before the track colour is changed below, or the red would never be put
    // to the test.
    const auto mine = draw (style);
    slider.setColour (juce::Slider::trackColourId, grey);
    const auto reference = draw (plain); // the V3 drawing with the grey track
    slider.setLookAndFeel (nullptr);

    int trackPixels = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
        {
            ASSERT_EQ (mine.getPixelAt (x, y), reference.getPixelAt (x, y)) << x << "," << y;
            if (mine.getPixelAt (x, y) != juce::Colours::white)
                ++trackPixels;
        }
    // Two blank images would also be equal, so the track must cover more than 540 pixels, the area
    // of three rows over its length of 180.
    EXPECT_GT (trackPixels, 180 * 3);
    const auto middle = mine.getPixelAt (100, 15);
    // The grey has equal channels, so any tint would show as a difference between red and blue.
    EXPECT_EQ (middle.getRed(), middle.getBlue()) << "no red of the slider's own colour";
}

// Checks the width that the style asks for and the width the bar then gives each tab. 1200 divides
// evenly by six; 1000 and 605 leave remainders of 4 and 5 pixels.
TEST_F (Style, TabsShareTheBarEqually)
{
    for (int width : { 1200, 1000, 605 })
    {
        juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
        tabs.setLookAndFeel (&style);
        // The last argument makes the tabbed component own the page, so the bare new is released
        // with it.
        for (const auto* name : { "Device", "Curves", "Assign", "Pads", "Repeat", "Help" })
            tabs.addTab (name, grey, new juce::Component(), true);
        tabs.setBounds (0, 0, width, 400);
        auto& bar = tabs.getTabbedButtonBar();
        for (int i = 0; i < 6; ++i)
        {
            auto* tab = bar.getTabButton (i);
            EXPECT_EQ (style.getTabButtonBestWidth (*tab, bar.getHeight()), bar.getWidth() / 6) << "width " << width;
            // The library keeps a pixel between V3 tabs and scales them to fit: equal, side by side.
            EXPECT_EQ (tab->getWidth(), bar.getTabButton (0)->getWidth()) << "width " << width << ", tab " << i;
            EXPECT_NEAR (tab->getWidth(), bar.getWidth() / 6, 1) << "width " << width << ", tab " << i;
        }
        // Whole-number widths can leave up to 5 pixels over, as 605 does with six tabs of 100, so
        // the last tab may end slightly short of the bar.
        EXPECT_GE (bar.getTabButton (5)->getRight(), bar.getWidth() - 6) << "the six fill the bar";
        tabs.setLookAndFeel (nullptr);
    }
}
} // namespace

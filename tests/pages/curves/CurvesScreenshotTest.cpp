/*
 * Puts the curves page, without a controller, into two states worth looking at, saves a picture of
 * each step and checks single pixels in it. Mouse events and messages are made by hand and
 * drained, because a picture shows only what has been handled before it is taken. One test drags
 * points in the curve editor and feeds the monitor with pad hits; the other draws a stroke and
 * ends it too early.
 */
#include "CurvesTestSupport.h"

#include "pages/curves/tab1.h"

namespace vemo::curvestest
{
namespace
{
namespace cs = vemo::curvescreen;

// The page's main states as pictures in the build folder (screenshots/curves-*.png).
class CurvesScreenshots : public CurvesOnPage
{
protected:
    // Both images start with the same tables. A drag alters the editor's copy, so the controller's
    // copy remains as the faint reference.
    CurvesScreenshots() : CurvesOnPage (sampleTable) {}

    juce::Point<int> onEditor (int x, int y)
    {
        auto& e = page->getEditor();
        return { cs::pointToScreenX (x, e.getWidth()), cs::pointToScreenY (y, e.getHeight()) };
    }

    // Drags the point at x to velocity y, as the user does.
    void dragPoint (int x, int fromY, int toY)
    {
        // The press has to land on the point, so the caller passes its present velocity: at x 128
        // the table for seed 0 holds 1 + 128 * 100 / 255 = 51.
        auto& e = page->getEditor();
        const auto from = onEditor (x, fromY), to = onEditor (x, toY);
        e.mouseDown (mouseAt (e, from.x, from.y));
        e.mouseDrag (mouseAt (e, to.x, to.y));
        e.mouseUp (mouseAt (e, to.x, to.y));
        drain();
    }

    juce::Colour pixelOnPage (juce::Image& image, juce::Component& c, int x, int y)
    {
        // The picture covers the whole page, so the child's position on the page is added to the
        // point inside it.
        return image.getPixelAt (c.getX() + x, c.getY() + y);
    }
};

TEST_F (CurvesScreenshots, ACurveWithItsFaintReferenceAndTheMonitor)
{
    dragPoint (128, sampleTable (0)[128], 110);
    dragPoint (64, sampleTable (0)[64], 20);
    for (int i = 0; i < 9; ++i)
    {
        page->postMessage (new CCustomMessage (pageevent::padHit, i % 3, (i * 41) % 127, 36));
        drain();
    }
    snapshot (*page); // the editor reports its points as it paints
    page->timerCallback();
    drain();
    auto image = snapshot (*page);
    savePicture (image, "curves-page.png");

    // The edited point is drawn in the curve colour; the controller's curve faintly where it was.
    auto& e = page->getEditor();
    const auto edited = onEditor (128, 110);
    EXPECT_EQ (pixelOnPage (image, e, edited.x, edited.y).getRed(), 0xFF) << "the selected dot";
    const auto old = onEditor (128, sampleTable (0)[128]);
    const auto faint = pixelOnPage (image, e, old.x, old.y);
    EXPECT_GT (faint.getRed(), faint.getBlue() + 20) << "the reference tinted by the curve colour";
    EXPECT_LT (faint.getRed(), 0xC0) << "but faint";
    // A curve has 33 sample points, numbered 0 to 32.
    EXPECT_EQ (page->getPointSlider().getMaximum(), 32.0);
}

TEST_F (CurvesScreenshots, DrawingMidStrokeAndAfterAnError)
{
    page->getDrawButton().triggerClick();
    drain();
    auto& draw = page->getDrawing();
    const int w = draw.getWidth(), h = draw.getHeight();
    draw.mouseDown (mouseAt (draw, 5, h - 20));
    for (int x = 5; x < w / 2; x += 8)
    {
        // Screen y grows downwards, so subtracting makes the stroke rise. With a width of 600, x
        // 200 lies 40000 / 400 = 100 pixels above the start.
        draw.mouseDrag (mouseAt (draw, x, h - 20 - (x * x) / (w * 2 / 3)));
        draw.timerCallback();
    }
    auto mid = snapshot (*page);
    savePicture (mid, "curves-drawing.png");
    EXPECT_EQ (pixelOnPage (mid, draw, 1, h / 2), juce::Colours::yellow);

    draw.mouseUp (mouseAt (draw, w / 2, h / 3));
    auto failed = snapshot (*page);
    savePicture (failed, "curves-drawing-error.png");
    EXPECT_EQ (pixelOnPage (failed, draw, 1, h / 2), juce::Colours::red);
    EXPECT_EQ (draw.getMessage(), DrawCur::endError);
    EXPECT_TRUE (page->getCancelButton().isVisible());
}
} // namespace
} // namespace vemo::curvestest

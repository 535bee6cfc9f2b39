/*
 * Draws strokes with hand-made mouse events and checks which of them become a curve table and
 * which are refused. A press empties the path and starts the timer, drags add positions from left
 * to right, and the stroke ends at the release or as soon as it passes 95 % of the width. A good
 * stroke is written to the configuration image at the chosen curve; a refused one leaves the table
 * alone and shows an error until the next press. The tests call the timer themselves, since a
 * second position is accepted only after a tick.
 */
#include "CurvesTestSupport.h"

#include "pages/curves/DrawCur.h"

namespace vemo::curvestest
{
namespace
{
// A curve in the middle, so that neighbours on both sides can be checked for stray writes.
constexpr int curve = 2;

class DrawCurTest : public CurvesTest
{
protected:
    DrawCurTest()
    {
        // With this size one percent of the width is 8 pixels: 15 % is x 120, 85 % is 680 and 95 %
        // is 760. The tests' coordinates depend on it.
        draw.setSize (800, 400);
        draw.setCurveIndex (curve);
        // A recognisable table that failed strokes must leave alone.
        writeCurveTable (ConfigImage(), curve, sampleTable (3));
    }

    // A test may end in the middle of a stroke, as the start error test does after its second
    // press, with the timer still running.
    ~DrawCurTest() override { draw.stopTimer(); }

    void press (int x, int y) { draw.mouseDown (mouseAt (draw, x, y)); }
    // One accepted position per timer tick: the tick in between lets the next one in.
    void dragTo (int x, int y)
    {
        draw.mouseDrag (mouseAt (draw, x, y));
        draw.timerCallback();
    }
    void release (int x, int y) { draw.mouseUp (mouseAt (draw, x, y)); }

    // A stroke along y(x) from x0 to x1 in steps, released at x1.
    template <typename YOf>
    void stroke (int x0, int x1, int stepX, YOf yOf)
    {
        // The press records no position, so the loop begins with a drag at x0 itself. It stops
        // short of x1, which arrives with the release.
        press (x0, yOf (x0));
        for (int x = x0; x < x1; x += stepX)
            dragTo (x, yOf (x));
        release (x1, yOf (x1));
    }

    CurveTable table() const { return readCurveTable (ConfigImage(), curve); }

    DrawCur draw;
};

TEST_F (DrawCurTest, AStrokeStartingAtFifteenPercentShowsTheStartError)
{
    stroke (120, 700, 20, [] (int) { return 200; });
    EXPECT_EQ (draw.getMessage(), DrawCur::startError);
    EXPECT_EQ (draw.getFrameState(), DrawCur::failed);
    EXPECT_FALSE (draw.isDone());
    EXPECT_EQ (table(), sampleTable (3)) << "the table is not touched";
    EXPECT_EQ (draw.getPath().front().x, 0) << "the first point moves to the left edge all the same";

    // Another attempt may follow at once.
    press (10, 300);
    EXPECT_EQ (draw.getFrameState(), DrawCur::drawing);
    EXPECT_EQ (draw.getMessage(), DrawCur::instruction);
    // The press has dropped the failed path, and nothing is recorded before the first drag.
    EXPECT_TRUE (draw.getPath().empty());
}

TEST_F (DrawCurTest, AFailedStrokeEndsThereWhateverThePointerDoesBeforeTheRelease)
{
    // Started at 15 %: the start error. Passing 95 % before the release must not rescue the
    // stroke, nor may a release far to the right.
    struct Case
    {
        const char* name;
        std::vector<int> dragsAfter; // x of further drags once the error shows
        int releaseX;
    };
    const Case cases[] = {
        { "released at once beyond the right bar", {}, 790 },
        { "dragged on past 95 % and released there", { 770, 780, 790 }, 795 },
        { "dragged on, released back inside", { 775 }, 400 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeCurveTable (ConfigImage(), curve, sampleTable (3));
        press (120, 200);
        // The drags reach x 740, which is 92.5 %, so the stroke is still open until the one at
        // 765.
        for (int x = 140; x <= 740; x += 40)
            dragTo (x, 200);
        dragTo (765, 100); // beyond 95 %: the stroke ends here, with the error
        ASSERT_EQ (draw.getMessage(), DrawCur::startError);
        // A copy, since the drags that follow could otherwise change what they are compared with.
        const auto pathAtError = draw.getPath();

        for (int x : c.dragsAfter)
            dragTo (x, 50);
        release (c.releaseX, 50);

        EXPECT_EQ (draw.getMessage(), DrawCur::startError);
        EXPECT_EQ (draw.getFrameState(), DrawCur::failed);
        EXPECT_FALSE (draw.isDone());
        EXPECT_FALSE (draw.isFinished());
        EXPECT_EQ (table(), sampleTable (3)) << "the table is not touched";
        EXPECT_EQ (draw.getPath().size(), pathAtError.size()) << "nothing recorded after the error";
        EXPECT_FALSE (draw.isTimerRunning());
    }

    // The next press is a new attempt, and a good one is taken.
    stroke (20, 790, 30, [] (int) { return 100; });
    EXPECT_TRUE (draw.isDone());
    EXPECT_EQ (draw.getFrameState(), DrawCur::drawn);
    // Height turns into velocity as 128 - y * 127 / 400 in whole numbers: y 100 gives 128 - 31 =
    // 97.
    EXPECT_EQ (table()[128], 128 - 100 * 127 / 400);
}

TEST_F (DrawCurTest, AStrokeReleasedAtEightyFivePercentShowsTheEndError)
{
    // The start at x 20 is early enough, so the release at 680 is the sole reason for the failure.
    stroke (20, 680, 20, [] (int) { return 200; });
    EXPECT_EQ (draw.getMessage(), DrawCur::endError);
    EXPECT_EQ (draw.getFrameState(), DrawCur::failed);
    EXPECT_FALSE (draw.isDone());
    EXPECT_EQ (table(), sampleTable (3));
}

TEST_F (DrawCurTest, PassingNinetyFivePercentFinishesAndTheReleaseIsIgnored)
{
    press (20, 300);
    for (int x = 20; x <= 740; x += 40)
        dragTo (x, 300);
    EXPECT_FALSE (draw.isFinished());
    // One pixel beyond 760, the 95 % mark; the last drag before it was at 740.
    dragTo (761, 100);
    EXPECT_TRUE (draw.isFinished());
    EXPECT_TRUE (draw.isDone());
    EXPECT_EQ (draw.getFrameState(), DrawCur::drawn);
    const auto pathLength = draw.getPath().size();
    EXPECT_EQ (draw.getPath()[pathLength - 1].x, draw.getPath()[pathLength - 2].x) << "the last position twice";

    release (790, 10);
    dragTo (795, 20);
    EXPECT_EQ (draw.getPath().size(), pathLength);
    // Still 97, from y 100 at the automatic finish. Had the release at y 10 been taken, the right
    // end would have been near 125. Entry 100 lies in the flat part at y 300 and holds 128 - 95 =
    // 33.
    EXPECT_EQ (table()[255], 128 - 100 * 127 / 400);
    EXPECT_EQ (table()[100], 128 - 300 * 127 / 400);
}

TEST_F (DrawCurTest, MovingBackToTheLeftAddsNothingUntilRightOfTheLastPoint)
{
    press (10, 200);
    dragTo (100, 200);
    dragTo (90, 100);
    // The same x as the last point is not to its right either, so it is dropped like the one at
    // 90. The first accepted position is 101.
    dragTo (100, 100);
    EXPECT_EQ (draw.getPath().size(), 1u);
    dragTo (101, 50);
    ASSERT_EQ (draw.getPath().size(), 2u);
    EXPECT_EQ (draw.getPath()[1].x, 101);
}

TEST_F (DrawCurTest, OnePositionPerTimerTickAndTheTimerRunsOnlyDuringAStroke)
{
    EXPECT_FALSE (draw.isTimerRunning()) << "idle costs nothing";
    press (10, 200);
    EXPECT_TRUE (draw.isTimerRunning());
    draw.mouseDrag (mouseAt (draw, 20, 200));
    // No tick has come since the drag to 20, so this one is lost. After the tick the drag to 40 is
    // taken as the second point.
    draw.mouseDrag (mouseAt (draw, 30, 200)); // same millisecond: throttled
    EXPECT_EQ (draw.getPath().size(), 1u);
    draw.timerCallback();
    draw.mouseDrag (mouseAt (draw, 40, 200));
    EXPECT_EQ (draw.getPath().size(), 2u);
    release (60, 200);
    EXPECT_FALSE (draw.isTimerRunning()) << "stopped once the stroke ended";

    press (10, 200);
    for (int x = 20; x < 790; x += 30)
        dragTo (x, 200);
    EXPECT_TRUE (draw.isFinished());
    EXPECT_FALSE (draw.isTimerRunning()) << "stopped by the automatic finish too";
}

TEST_F (DrawCurTest, AStraightStrokeFromBottomLeftToTopRightRisesFrom1To127)
{
    // The stroke ends where it passes 95 % of the width, so it has to be at the top by then.
    stroke (0, 799, 7, [] (int x) { return std::max (0, 400 - x * 400 / 760); });
    ASSERT_TRUE (draw.isDone());
    const auto t = table();
    EXPECT_EQ (t[0], 1);
    EXPECT_EQ (t[255], 127);
    for (int i = 1; i < curveSize; ++i)
        EXPECT_GE (t[(size_t) i], t[(size_t) i - 1]) << i;
    // Entry 128 lies near x 402, where y is about 189, which gives 128 - 60 = 68. The tolerance
    // leaves room for rounding between positions.
    EXPECT_NEAR (t[128], 67, 2);
}

TEST_F (DrawCurTest, PositionsOutsideTheAreaAreBroughtToItsEdges)
{
    // The button held while the pointer leaves the area above, below and to the right.
    const std::vector<std::pair<int, int>> outside { { 5, 450 }, { 100, 900 }, { 250, -300 }, { 400, 200 }, { 600, -40 } };
    press (5, 450);
    for (auto [x, y] : outside)
        dragTo (x, y);
    // The last drag is at x 600, or 75 %, so the stroke is still open and the release, brought
    // back from 1500 to the right edge, has to complete it.
    release (1500, 2000);
    ASSERT_TRUE (draw.isDone());
    for (const auto& p : draw.getPath())
    {
        EXPECT_GE (p.x, 0);
        EXPECT_LT (p.x, 800);
        EXPECT_GE (p.y, 0);
        EXPECT_LE (p.y, 400);
    }
    const auto fromOutside = table();
    for (int i = 0; i < curveSize; ++i)
    {
        EXPECT_GE (fromOutside[(size_t) i], 1) << i;
        EXPECT_LE (fromOutside[(size_t) i], 127) << i;
    }
    // Other curves and the bytes around the tables are untouched.
    for (int k : { 1, 3 })
        EXPECT_EQ (readCurveTable (ConfigImage(), k), CurveTable {}) << k;

    // The same stroke drawn along the edges gives the same table.
    writeCurveTable (ConfigImage(), curve, {});
    DrawCur edges;
    edges.setSize (800, 400);
    edges.setCurveIndex (curve);
    edges.mouseDown (mouseAt (edges, 5, 400));
    for (auto [x, y] : std::vector<std::pair<int, int>> { { 5, 400 }, { 100, 400 }, { 250, 0 }, { 400, 200 }, { 600, 0 } })
    {
        edges.mouseDrag (mouseAt (edges, x, y));
        edges.timerCallback();
    }
    edges.mouseUp (mouseAt (edges, 799, 400));
    ASSERT_TRUE (edges.isDone());
    EXPECT_EQ (table(), fromOutside);
}

TEST_F (DrawCurTest, TheFrameTellsTheState)
{
    // Idle and drawn look alike, so a picture cannot tell them apart; tests that need to know ask
    // getFrameState().
    EXPECT_EQ (DrawCur::frameColour (DrawCur::idle), DrawCur::frameColour (DrawCur::drawn));
    EXPECT_EQ (DrawCur::frameColour (DrawCur::drawing), juce::Colours::yellow);
    EXPECT_EQ (DrawCur::frameColour (DrawCur::failed), juce::Colours::red);

    auto frameAt = [this] {
        const auto image = snapshot (draw);
        return image.getPixelAt (1, 200);
    };
    EXPECT_EQ (frameAt(), DrawCur::frameColour (DrawCur::idle));
    press (10, 200);
    dragTo (30, 150);
    EXPECT_EQ (frameAt(), juce::Colours::yellow);
    // Released at 37.5 % of the width, far too early, so the frame turns red.
    release (300, 150);
    EXPECT_EQ (frameAt(), juce::Colours::red);
}

TEST_F (DrawCurTest, TheInstructionShowsOnceThenGivesWay)
{
    draw.showInstruction();
    // Painting is what uses up the instruction: this picture shows it and the text is gone
    // afterwards. An error survives the same painting, as the end of the test checks.
    snapshot (draw);
    EXPECT_EQ (draw.getMessage(), DrawCur::noText);
    press (10, 200);
    release (20, 200);
    snapshot (draw);
    EXPECT_EQ (draw.getMessage(), DrawCur::endError) << "an error stays until the next press";
}
} // namespace
} // namespace vemo::curvestest

/*
 * Drives a CurveEdit directly with mouse events and history calls, and checks the point list, the
 * curve table in the image, the undo states and the messages to the owner. The editor works on the
 * fixture's list through a pointer, so a test reads the result there and can also change the
 * points itself before a commit. Mouse helpers take component pixels, which px and py work out
 * from curve units. Messages are looked at after drain(), which lets them arrive. Tests that
 * compare tables set curve index 1 first, since table() reads that curve.
 */
#include "CurvesTestSupport.h"

#include "pages/curves/CurveEdit.h"

namespace vemo::curvestest
{
namespace
{
namespace cs = vemo::curvescreen;

class CurveEditTest : public CurvesTest
{
protected:
    CurveEditTest() { edit.setSize (800, 400); }

    // Hands the editor a new list and makes it the first state of a fresh history. The messages
    // this causes are drained and dropped, so each test counts its own from zero.
    void use (std::vector<CurvePoint> points, int selected = 0)
    {
        list.points = std::move (points);
        list.selected = selected;
        edit.setCurve (&list);
        edit.restartHistory();
        drain();
        owner.received.clear();
    }

    int px (int x) { return cs::pointToScreenX (x, edit.getWidth()); }
    int py (int y) { return cs::pointToScreenY (y, edit.getHeight()); }

    void press (int x, int y) { edit.mouseDown (mouseAt (edit, x, y)); }
    void dragTo (int x, int y) { edit.mouseDrag (mouseAt (edit, x, y)); }
    void release (int x, int y) { edit.mouseUp (mouseAt (edit, x, y)); }
    void click (int x, int y)
    {
        press (x, y);
        release (x, y);
        drain();
    }

    std::vector<int> xs() const
    {
        std::vector<int> out;
        for (const auto& p : list.points)
            out.push_back (p.x);
        return out;
    }

    CurveTable table() const { return readCurveTable (ConfigImage(), 1); }

    // Entries first..last are the lines through the list; every other entry is as in `before`.
    void expectRedrawnBetween (const CurveTable& before, int first, int last)
    {
        const auto now = table();
        // The expected lines come from the list as it is now, so the check has to run before an
        // undo or another edit moves the points.
        const auto lines = toCurveTable (rasterizeCurve (list));
        for (int e = 0; e < curveSize; ++e)
        {
            if (e >= first && e <= last)
                EXPECT_EQ (now[(size_t) e], lines[(size_t) e]) << "redrawn at " << e;
            else
                EXPECT_EQ (now[(size_t) e], before[(size_t) e]) << "kept at " << e;
        }
    }

    void paintOnce()
    {
        // The picture is thrown away; the tests call this for the message that painting posts.
        juce::Image image (juce::Image::ARGB, edit.getWidth(), edit.getHeight(), true);
        juce::Graphics g (image);
        edit.paint (g);
    }

    Recorder owner;
    CurveEdit edit { &owner };
    CurvePointList list;
};

// A press up to 4 positions from a point in x selects it, and from 5 on it adds a new one. Each
// press is at y 70, where none of the points lies, so height plays no part in the choice.
TEST_F (CurveEditTest, APressSelectsANearPointRightNeighbourFirstOrAddsOne)
{
    struct Case
    {
        std::vector<CurvePoint> points;
        int pressX;
        int selected;             // index after the press
        std::vector<int> xsAfter; // the points' x after the press
    };
    const std::vector<CurvePoint> near { { 0, 0 }, { 96, 40 }, { 104, 60 }, { 255, 127 } };
    const std::vector<CurvePoint> apart { { 0, 0 }, { 96, 40 }, { 110, 60 }, { 255, 127 } };
    const Case cases[] = {
        { near, 100, 2, { 0, 96, 104, 255 } },       // both within 4: the right one wins
        { apart, 99, 1, { 0, 96, 110, 255 } },       // 96 is 3 away, 110 is 11
        { apart, 106, 2, { 0, 96, 110, 255 } },      // 4 left of 110
        { apart, 105, 2, { 0, 96, 105, 110, 255 } }, // 5 from 110 and 9 from 96: a new point
        { apart, 101, 2, { 0, 96, 101, 110, 255 } }, // 5 from 96
        { apart, 2, 0, { 0, 96, 110, 255 } },
        { apart, 253, 3, { 0, 96, 110, 255 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pressX);
        use (c.points);
        press (px (c.pressX), py (70));
        EXPECT_EQ (list.selected, c.selected);
        EXPECT_EQ (xs(), c.xsAfter);
        EXPECT_TRUE (edit.isLocked());
        release (px (c.pressX), py (70));
        drain();
        const auto& p = list.points[(size_t) list.selected];
        // The whole vector is compared, so press and release together must post exactly one
        // selection message, holding the point's x, y and index.
        EXPECT_EQ (owner.withCode (pageevent::pointSelected), (std::vector<Posted> { { pageevent::pointSelected, p.x, p.y, list.selected } }));
        EXPECT_FALSE (edit.isLocked());
    }
}

TEST_F (CurveEditTest, AClickThatOnlySelectsLeavesTableAndHistoryAlone)
{
    use ({ { 0, 10 }, { 96, 40 }, { 255, 127 } });
    edit.setCurveIndex (1);
    click (px (97), py (40));
    EXPECT_EQ (list.selected, 1);
    EXPECT_EQ (edit.getCursor(), 0);
    EXPECT_EQ (table(), CurveTable {}) << "nothing written";

    // A click beside the points adds one: that is an edit, committed on release.
    click (px (180), py (100));
    ASSERT_EQ (xs(), (std::vector<int> { 0, 96, 180, 255 }));
    EXPECT_EQ (list.points[2].y, 100);
    EXPECT_EQ (edit.getCursor(), 1);
    EXPECT_EQ (edit.getNewest(), 1);
    // The new point lies between 96 and 255, so entries 97 to 254 are redrawn. Entries 96 and 255
    // stay 0 although their points have heights 40 and 127: a neighbour's own entry is not part of
    // the edit.
    expectRedrawnBetween (CurveTable {}, 97, 254);
    EXPECT_EQ (table()[180], 100);
}

TEST_F (CurveEditTest, PressesOutsideTheAreaOrWithTheRightButtonAreIgnored)
{
    // The positions are raw pixels of the 800 by 400 component, at its left, bottom and top edges.
    // The last one is inside the area, so there it is the right button that makes the editor
    // ignore the press.
    use ({ { 0, 0 }, { 255, 127 } });
    for (auto [x, y, left] : { std::tuple { 0, 200, true }, std::tuple { 400, 399, true }, std::tuple { 400, 0, true },
                               std::tuple { 400, 200, false } })
    {
        edit.mouseDown (mouseAt (edit, x, y, left));
        EXPECT_FALSE (edit.isLocked()) << x << "," << y;
        edit.mouseUp (mouseAt (edit, x, y, left));
    }
    drain();
    EXPECT_EQ (list.points.size(), 2u);
    EXPECT_TRUE (owner.received.empty());
}

TEST_F (CurveEditTest, DraggingAnInteriorPointStopsBesideItsNeighbours)
{
    use ({ { 0, 10 }, { 96, 40 }, { 150, 60 }, { 255, 120 } });
    press (px (150), py (60));
    dragTo (px (10), py (80));
    EXPECT_EQ (list.points[2], (CurvePoint { 97, 80 })) << "one position right of the left neighbour";
    // 30 pixels below the area is near enough for the height to be clamped to 0; a drag much
    // further out would remove the point.
    dragTo (px (255) + 50, py (0) + 30);
    EXPECT_EQ (list.points[2], (CurvePoint { 254, 0 })) << "one left of the end point, y clamped";
    release (px (255) + 50, py (0) + 30);
    drain();
    // Two drag moves and one release make a single history step.
    EXPECT_EQ (edit.getCursor(), 1);
    EXPECT_EQ (owner.withCode (pageevent::pointSelected).back(), (Posted { pageevent::pointSelected, 254, 0, 2 }));
}

TEST_F (CurveEditTest, DraggingAnEndPointChangesOnlyItsHeight)
{
    use ({ { 0, 10 }, { 96, 40 }, { 255, 120 } });
    press (px (0), py (10));
    dragTo (px (60), py (50));
    EXPECT_EQ (list.points[0], (CurvePoint { 0, 50 }));
    // The same distance would remove an interior point. Here the height is clamped to 127 and the
    // point stays, since the curve needs a point at 0 and at 255.
    dragTo (px (60), -2000); // far above: an end point stays
    EXPECT_EQ (list.points.size(), 3u);
    EXPECT_EQ (list.points[0], (CurvePoint { 0, 127 }));
    release (px (60), -2000);

    press (px (255), py (120));
    dragTo (px (100), 5000);
    EXPECT_EQ (list.points.back(), (CurvePoint { 255, 0 }));
    release (px (100), 5000);
    EXPECT_EQ (edit.getCursor(), 2);
}

TEST_F (CurveEditTest, DraggingFarAboveDeletesThePointAndEndsTheDrag)
{
    use ({ { 0, 10 }, { 96, 40 }, { 150, 60 }, { 255, 120 } });
    edit.setCurveIndex (1);
    press (px (96), py (40));
    drain();
    // Drops the message of the press, so that the one checked below can come from the removal
    // alone.
    owner.received.clear();

    // y above 200 on the curve's scale.
    dragTo (px (100), py (127) - 300);
    // The whole component is 400 pixels high for 127 units, so a unit takes at most about 3.1
    // pixels. 300 pixels above the top are then at least 95 units, which puts y at 222 or more.
    EXPECT_EQ (xs(), (std::vector<int> { 0, 150, 255 }));
    EXPECT_EQ (list.selected, 1) << "the following point is selected now";
    EXPECT_FALSE (edit.isDragging());

    // The rest of that drag does nothing.
    dragTo (px (200), py (30));
    EXPECT_EQ (xs(), (std::vector<int> { 0, 150, 255 }));
    EXPECT_EQ (list.points[1].y, 60);
    drain();
    EXPECT_EQ (owner.withCode (pageevent::pointSelected), (std::vector<Posted> { { pageevent::pointSelected, 150, 60, 1 } }));

    release (px (200), py (30));
    EXPECT_EQ (edit.getCursor(), 1) << "the removal is one step of the history";
    // With 96 gone the neighbours are 0 and 150, so one straight line fills entries 1 to 149.
    expectRedrawnBetween (CurveTable {}, 1, 149);
}

TEST_F (CurveEditTest, ADraggedPointRedrawsOnlyBetweenItsNeighboursAndUndoBringsBackTheDetail)
{
    // A controller's curve: its 33 points only approximate it.
    const auto loaded = sampleTable (4);
    ASSERT_NE (toCurveTable (rasterizeCurve (sampleCurve (loaded))), loaded);
    // The image gets the table before use() restarts the history, so that the oldest state, which
    // the last undo returns to, stands for this loaded table.
    writeCurveTable (ConfigImage(), 1, loaded);
    edit.setCurveIndex (1);
    const auto sampled = sampleCurve (loaded);
    use (sampled.points);

    press (px (80), py (list.points[10].y)); // point 10, between 72 and 88
    dragTo (px (82), py (110));
    release (px (82), py (110));
    ASSERT_EQ (list.points[10], (CurvePoint { 82, 110 }));
    expectRedrawnBetween (loaded, 73, 87);
    const auto firstEdit = table();

    // The point at 200 dragged far below the area goes: between 192 and 208 only, the first edit stays.
    press (px (200), py (list.points[25].y));
    dragTo (px (200), 5000);
    release (px (200), 5000);
    ASSERT_EQ (list.points.size(), 32u);
    // Removing 200 joins 192 and 208 with a line. Comparing with firstEdit also proves that
    // entries 73 to 87 keep the earlier change.
    expectRedrawnBetween (firstEdit, 193, 207);

    edit.undo();
    EXPECT_EQ (table(), firstEdit);
    edit.undo();
    EXPECT_EQ (table(), loaded) << "the loaded curve comes back in full detail";
    EXPECT_EQ (list.points, sampled.points);
    edit.redo();
    EXPECT_EQ (table(), firstEdit);

    // The next edit after an undo starts from the table as the undo left it.
    list.selected = 20;
    // movePoint works on the selected point, hence the selection just before. Point 20 is at 160,
    // between 152 and 168.
    edit.movePoint (list.points[20].x, 1);
    EXPECT_EQ (edit.tableWithEdits()[160], 1) << "an edit not yet committed shows in the table it would make";
    EXPECT_EQ (table(), firstEdit) << "but is not written before its commit";
    edit.commit (false);
    expectRedrawnBetween (firstEdit, 153, 167);
}

TEST_F (CurveEditTest, TheSixteenthCommitDropsTheOldestState)
{
    // The history holds 16 states. The loaded one takes slot 0 and fifteen commits fill slots 1 to
    // 15; the sixteenth pushes out the loaded state, so slot k then holds y = k + 1.
    use ({ { 0, 0 }, { 128, 0 }, { 255, 127 } }, 1);
    for (int step = 1; step <= 16; ++step)
    {
        list.points[1].y = step;
        edit.commit (false);
    }
    EXPECT_EQ (edit.getCursor(), 15);
    EXPECT_EQ (edit.getNewest(), 15);
    EXPECT_EQ (edit.getSnapshot (0).points[1].y, 1) << "the loaded state is gone";
    EXPECT_EQ (edit.getSnapshot (15).points[1].y, 16);

    int undos = 0;
    while (edit.getCursor() > 0)
    {
        edit.undo();
        ++undos;
    }
    EXPECT_EQ (undos, 15);
    EXPECT_EQ (list.points[1].y, 1);
    edit.undo();
    EXPECT_EQ (list.points[1].y, 1) << "no further back";

    edit.redo();
    edit.redo();
    // Two steps up from slot 0 lead to slot 2, whose height is 3. The commit that follows goes to
    // slot 3 and makes it the newest, so the redo after it has nothing to go to.
    EXPECT_EQ (list.points[1].y, 3);
    // A new step drops the redo states above it.
    list.points[1].y = 99;
    edit.commit (false);
    EXPECT_EQ (edit.getCursor(), 3);
    EXPECT_EQ (edit.getNewest(), 3);
    edit.redo();
    EXPECT_EQ (list.points[1].y, 99);
}

TEST_F (CurveEditTest, CommitsWaitForTheGestureAndReplaceDoesNotWrite)
{
    use ({ { 0, 0 }, { 128, 64 }, { 255, 127 } });
    edit.setCurveIndex (1);
    press (px (128), py (64));
    list.points[1].y = 70;
    // Between press and release the editor is locked, and a commit in that time is dropped, not
    // kept for later.
    edit.commit (false);
    EXPECT_EQ (edit.getCursor(), 0) << "locked during the gesture";
    release (px (128), py (64));
    EXPECT_EQ (edit.getCursor(), 0) << "a selection alone is no edit";

    list.points[1].y = 80;
    // With true the commit overwrites the current state instead of adding one, so the cursor stays
    // at 0.
    edit.commit (true);
    EXPECT_EQ (edit.getCursor(), 0);
    EXPECT_EQ (edit.getSnapshot (0).points[1].y, 80);
    EXPECT_EQ (table(), CurveTable {}) << "replacing only records";
}

TEST_F (CurveEditTest, PaintReportsTheNumberOfPointsWhenItChanges)
{
    use ({ { 0, 0 }, { 255, 127 } });
    paintOnce();
    // The second paint finds the same count as the first and must post nothing, which is why one
    // message is expected for two paints.
    paintOnce();
    drain();
    EXPECT_EQ (owner.withCode (pageevent::pointCount), (std::vector<Posted> { { pageevent::pointCount, 2, 0, 0 } }));

    click (px (100), py (50));
    paintOnce();
    drain();
    EXPECT_EQ (owner.withCode (pageevent::pointCount).back(), (Posted { pageevent::pointCount, 3, 0, 0 }));
}

TEST_F (CurveEditTest, AnEmptyListIsCompletedAndABadSelectionMended)
{
    // setCurve mends the caller's own list in place: the two end points are added and an index
    // past the end becomes 0.
    list = {};
    list.selected = 7;
    edit.setCurve (&list);
    EXPECT_EQ (list.points, (std::vector<CurvePoint> { { 0, 0 }, { 255, 127 } }));
    EXPECT_EQ (list.selected, 0);

    CurvePointList reference;
    reference.points = { { 0, 5 }, { 255, 100 } };
    edit.setCurveAndReference (&reference);
    EXPECT_EQ (edit.getReference().points, reference.points);
    // Changing the source afterwards shows the difference from setCurve, which keeps working on
    // the list it was given.
    reference.points[1].y = 1;
    EXPECT_EQ (edit.getReference().points[1].y, 100) << "the reference is a copy";
}
} // namespace
} // namespace vemo::curvestest

/*
 * Drives the curve page through its sliders, buttons, messages and timer, and checks the editor's
 * points, the curve's table in the configuration image and the requests the frame receives. The
 * synced image plays the controller's stored curve, which feeds the faint reference curve, Reset
 * and the test with the original curve. A value slider change moves the point at once but stays
 * pending until a tick, or an action that needs it settled, commits it as one step. Posted
 * messages take effect in drain(), so the helpers end with it. Later fixtures add a table finer
 * than its points and changes left pending.
 */
#include "CurvesTestSupport.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "pages/curves/tab1.h"

#include <functional>

namespace vemo::curvestest
{
namespace
{
// The tests rely on both images starting with exactTable (k) as curve k, so the same call gives
// the expected value for the working table and for the stored one.
class CurvesPageTest : public CurvesOnPage
{
protected:
    CurvesPageTest() : CurvesOnPage (exactTable) {}

    void chooseCurve (int index)
    {
        page->getCurveBox().setSelectedItemIndex (index, juce::sendNotificationSync);
        drain();
    }

    // Runs the page's timer callback n times without waiting for real time; messages posted by all
    // n ticks are delivered together at the end.
    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            page->timerCallback();
        drain();
    }

    // The user sets the value slider and lets go of it.
    void setValue (int v)
    {
        // Setting the value only marks the change as pending. The tick after it makes the commit,
        // so each call adds one step to the history and writes the image.
        page->getValueSlider().setValue (v, juce::sendNotificationSync);
        tick();
    }

    void hit (int a, int b, int note = 36)
    {
        // The hits in these tests fit the entry 255 - 127 * a - b. So (1, 0) reads entry 128, (1,
        // 96) entry 32 and (2, 1) entry 0.
        page->postMessage (new CCustomMessage (pageevent::padHit, a, b, note));
        drain();
    }

    CurveTable configTable (int k) const { return readCurveTable (ConfigImage(), k); }
    CurveTable syncedTable (int k) const { return readCurveTable (SyncedImage(), k); }
    juce::Colour valueBar() { return page->getValueSlider().findColour (juce::Slider::trackColourId); }
};

TEST_F (CurvesPageTest, StartsOnTheFirstCurveSampledToThirtyThreePoints)
{
    EXPECT_EQ (page->getCurveBox().getText(), "Dynamic Curve 1");
    EXPECT_EQ (frame.withCode (pagerequest::curveChosen), (std::vector<Posted> { { pagerequest::curveChosen, 0, 0, 0 } }));
    EXPECT_EQ (page->getEditedList().points.size(), 33u);
    EXPECT_EQ (page->getEditedList().points[4].y, exactTable (0)[32]);
    // Both curves start out alike because the two images hold the same table; they part when the
    // edited curve changes.
    EXPECT_EQ (page->getEditor().getReference().points, page->getEditedList().points);
    EXPECT_TRUE (page->getCurrentCurveButton().getToggleState());
    EXPECT_FALSE (page->getOriginalCurveButton().getToggleState());
    EXPECT_FALSE (page->getDrawing().isVisible());
    EXPECT_FALSE (page->getCancelButton().isVisible());
    EXPECT_FALSE (page->getUndoButton().isEnabled());
    EXPECT_EQ (page->getSaveButton().getButtonText(), "Save To Vemo");
}

TEST_F (CurvesPageTest, ChoosingACurveTellsThePadResponsePageAndLoadsIt)
{
    // The page has already reported curve 0 while it was set up. Without this the list compared
    // below would hold that message as well.
    frame.received.clear();
    chooseCurve (2);
    EXPECT_EQ (frame.withCode (pagerequest::curveChosen), (std::vector<Posted> { { pagerequest::curveChosen, 2, 0, 0 } }));
    EXPECT_TRUE (frame.withCode (pagerequest::curve).empty()) << "choosing does not send";
    const auto& points = page->getEditedList().points;
    ASSERT_EQ (points.size(), 33u);
    EXPECT_EQ (points.front().x, 0);
    EXPECT_EQ (points.back().x, 255);
    EXPECT_EQ (points.back().y, exactTable (2)[255]);
    EXPECT_EQ (page->getEditor().getCurveIndex(), 2);
    // The first point is selected and shown.
    EXPECT_EQ (page->getEditedList().selected, 0);
    EXPECT_EQ ((int) page->getPointSlider().getValue(), 0);
    EXPECT_EQ ((int) page->getValueSlider().getValue(), exactTable (2)[0]);
    EXPECT_EQ (page->getXLabel().getText(), "X:0");

    // Not while the quit question is up.
    quitQuestionShowing = 1;
    frame.received.clear();
    chooseCurve (3);
    // The flag is shared beyond this test, so it is put back before the checks; left at 1 it would
    // make later tests ignore their choice of curve.
    quitQuestionShowing = 0;
    EXPECT_TRUE (frame.withCode (pagerequest::curveChosen).empty());
    EXPECT_EQ (page->getCurveIndex(), 2);
}

TEST_F (CurvesPageTest, TheValueSliderMovesThePointAndColoursItsBar)
{
    chooseCurve (1);
    page->getEditor().selectPoint (10);
    drain();
    struct Case
    {
        int value;
        juce::Colour colour;
    };
    // Each limit is tried from both sides: green up to 64, yellow from 65 to 100, red from 101.
    const Case cases[] = { { 60, juce::Colour (0xFF008000) }, { 64, juce::Colour (0xFF008000) }, { 65, juce::Colour (0xFFFFFF00) }, { 100, juce::Colour (0xFFFFFF00) }, { 101, juce::Colour (0xFFFF0000) }, { 127, juce::Colour (0xFFFF0000) } };
    int steps = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        page->getValueSlider().setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (valueBar(), c.colour);
        EXPECT_EQ (page->getYLabel().getText(), "Y:" + juce::String (c.value));
        // The point follows the slider before any commit. The tick below then writes entry 80,
        // which is the x of point 10, and adds the step.
        EXPECT_EQ (page->getEditedList().points[10], (CurvePoint { 80, c.value }));
        EXPECT_TRUE (page->isValueChangePending());
        tick();
        EXPECT_FALSE (page->isValueChangePending());
        EXPECT_EQ (page->getEditor().getCursor(), ++steps);
        EXPECT_EQ (configTable (1)[80], c.value) << "committed into the image";
    }
    EXPECT_TRUE (frame.withCode (pagerequest::curve).empty()) << "commits do not send";
}

TEST_F (CurvesPageTest, TheSelectedPointShowsInTheLabels)
{
    page->postMessage (new CCustomMessage (pageevent::pointSelected, 255, 0, 32));
    drain();
    // Half of 255, rounded down.
    EXPECT_EQ (page->getXLabel().getText(), "X:127");
    EXPECT_EQ (page->getYLabel().getText(), "Y:1") << "a point at 0 reads as velocity 1";
    EXPECT_EQ ((int) page->getPointSlider().getValue(), 32);

    page->postMessage (new CCustomMessage (pageevent::pointCount, 5));
    drain();
    EXPECT_EQ (page->getPointSlider().getMaximum(), 4.0);

    // The point slider picks a point.
    frame.received.clear();
    // Restores the range first. With the maximum still at 4 the slider would clip the 7 set below
    // and pick another point.
    page->postMessage (new CCustomMessage (pageevent::pointCount, 33));
    drain();
    page->getPointSlider().setValue (7, juce::sendNotificationSync);
    drain();
    EXPECT_EQ (page->getEditedList().selected, 7);
    EXPECT_EQ (page->getXLabel().getText(), "X:28");
    EXPECT_EQ ((int) page->getValueSlider().getValue(), exactTable (0)[56]);
}

TEST_F (CurvesPageTest, SaveWritesBothImagesSendsAndStoresThenResetDoesNothing)
{
    page->getEditor().selectPoint (16);
    setValue (120);
    ASSERT_NE (configTable (0), syncedTable (0));

    frame.received.clear();
    page->getSaveButton().triggerClick();
    drain();
    // The 1 asks for the curve to be stored. Leaving the page sends the same request with 0 in
    // that place.
    EXPECT_EQ (frame.withCode (pagerequest::curve), (std::vector<Posted> { { pagerequest::curve, 0, 1, 0 } }));
    EXPECT_NE (configTable (0), syncedTable (0)) << "saved only once the controller acknowledges the store";
    copyCurveTable (ConfigImage(), SyncedImage(), 0); // as the acknowledged store leaves it
    EXPECT_EQ (syncedTable (0)[128], 120);
    EXPECT_FALSE (page->getSaveButton().isEnabled());
    EXPECT_EQ (page->getSaveButton().getButtonText(), "Saving...");
    EXPECT_EQ (page->getEditor().getReference().points[16].y, 120) << "the faint curve is the stored one now";

    const int cursor = page->getEditor().getCursor();
    page->getResetButton().triggerClick();
    drain();
    // After the copy above both images hold the same table, so Reset finds no difference and must
    // not add an empty step.
    EXPECT_EQ (page->getEditor().getCursor(), cursor) << "nothing to reset";
    EXPECT_EQ (page->getEditedList().points[16].y, 120);

    // Nine ticks after the click the button is still off; the tenth turns it on again.
    tick (9);
    EXPECT_FALSE (page->getSaveButton().isEnabled());
    tick();
    EXPECT_TRUE (page->getSaveButton().isEnabled());
    EXPECT_EQ (page->getSaveButton().getButtonText(), "Save to Vemo ");
}

TEST_F (CurvesPageTest, ResetBringsBackTheControllersCurveAsAStepThatCanBeUndone)
{
    page->getEditor().selectPoint (16);
    setValue (20);
    page->getResetButton().triggerClick();
    drain();
    EXPECT_EQ (configTable (0), syncedTable (0));
    EXPECT_EQ (page->getEditedList().points[16].y, exactTable (0)[128]);
    // The slider change is step one and the reset step two. Reset does not clear the history,
    // which is why the undo below can bring the 20 back.
    EXPECT_EQ (page->getEditor().getCursor(), 2);

    page->getUndoButton().triggerClick();
    drain();
    EXPECT_EQ (configTable (0)[128], 20);
}

TEST_F (CurvesPageTest, UndoingEveryStepDisablesUndoAndRewritesTheLoadedTable)
{
    page->getEditor().selectPoint (5);
    drain();
    for (int v : { 10, 90, 50 })
        setValue (v);
    EXPECT_TRUE (page->getUndoButton().isEnabled());
    EXPECT_FALSE (page->getRedoButton().isEnabled());

    for (int i = 0; i < 3; ++i)
    {
        page->getUndoButton().triggerClick();
        drain();
    }
    EXPECT_FALSE (page->getUndoButton().isEnabled());
    EXPECT_TRUE (page->getRedoButton().isEnabled());
    EXPECT_EQ (configTable (0), exactTable (0));
    // The label is back on the first point, not on point 5: that one was selected when the history
    // began, and undo restores the selection too. A y of 0 is shown as 1.
    EXPECT_EQ (page->getYLabel().getText(), "Y:" + juce::String (exactTable (0)[0] == 0 ? 1 : exactTable (0)[0]));
    EXPECT_TRUE (frame.withCode (pagerequest::curve).empty()) << "undo does not send";

    page->getRedoButton().triggerClick();
    drain();
    EXPECT_EQ (configTable (0)[40], 10);
}

TEST_F (CurvesPageTest, KeyboardUndoAndRedo)
{
    page->getEditor().selectPoint (5);
    drain();
    setValue (10);
    setValue (90);

    const auto ctrl = juce::ModifierKeys::commandModifier;
    auto key = [this] (juce::KeyPress k) {
        const bool taken = page->keyPressed (k);
        drain();
        return taken;
    };
    key (juce::KeyPress ('z', ctrl, 0));
    EXPECT_EQ (configTable (0)[40], 10);
    key (juce::KeyPress ('z', ctrl, 0));
    EXPECT_EQ (configTable (0)[40], exactTable (0)[40]);
    // With nothing left to undo the page still claims the key, unlike the plain z further down,
    // which it leaves to others.
    EXPECT_TRUE (key (juce::KeyPress ('z', ctrl, 0))) << "at the start: taken, nothing happens";
    EXPECT_EQ (configTable (0)[40], exactTable (0)[40]);

    key (juce::KeyPress ('Z', ctrl | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (configTable (0)[40], 10);
    key (juce::KeyPress ('y', ctrl, 0));
    EXPECT_EQ (configTable (0)[40], 90);
    EXPECT_FALSE (key (juce::KeyPress ('z', 0, 0))) << "a plain z is not ours";
}

TEST_F (CurvesPageTest, ThirteenTestHitsLeaveHitsTwoToThirteenOnTheBars)
{
    // A = 1: entry 128 - B; B = 0, 8, ..., 96 picks sampled entries 128 down to 32.
    std::vector<int> expected;
    for (int i = 0; i < 13; ++i)
    {
        hit (1, 8 * i, 40 + i);
        // The sixth hit, for example, has i = 5 and b = 40, and reads entry 128 - 40 = 88.
        expected.push_back (exactTable (0)[(size_t) (128 - 8 * i)]);
    }
    // There is one hit more than there are bars. The first has dropped out, so bar 0 shows
    // expected[1] and the last bar the newest hit.
    for (int bar = 0; bar < tab1::monitorBarCount; ++bar)
        EXPECT_EQ ((int) page->getMonitorBar (bar).getValue(), expected[(size_t) bar + 1]) << bar;
    EXPECT_EQ (page->getMonitorCount(), 11);

    const auto posted = frame.withCode (pagerequest::thruNote);
    ASSERT_EQ (posted.size(), 13u);
    // The last hit has i = 12: its note is 40 + 12 = 52 and its value comes from entry 128 - 96 =
    // 32. The value sent on is the one the bar shows.
    EXPECT_EQ (posted[12], (Posted { pagerequest::thruNote, expected[12], 52, 0 }));
}

TEST_F (CurvesPageTest, TheTestUsesUncommittedEditsOrTheControllersCurve)
{
    page->getEditor().selectPoint (16); // x 128
    drain();
    page->getValueSlider().setValue (111, juce::sendNotificationSync); // not yet committed
    // Entry 128 is the x of point 16, so this hit reads the very value that is still pending; no
    // tick has run since the slider moved.
    hit (1, 0);
    EXPECT_EQ ((int) page->getMonitorBar (0).getValue(), 111);

    page->getOriginalCurveButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (page->getCurrentCurveButton().getToggleState());
    hit (1, 0);
    EXPECT_EQ ((int) page->getMonitorBar (1).getValue(), exactTable (0)[128]);
}

TEST_F (CurvesPageTest, HitsOutsideTheTableAreIgnored)
{
    frame.received.clear();
    // By 255 - 127 * a - b these give -1, -126, -126, 256 and 382, all outside 0 to 255. The first
    // and the fourth miss the table by a single entry, so they test both limits. An ignored hit
    // must neither count nor send a note.
    for (auto [a, b] : { std::pair { 2, 2 }, std::pair { 2, 127 }, std::pair { 3, 0 }, std::pair { 0, -1 }, std::pair { -1, 0 } })
        hit (a, b);
    EXPECT_EQ (page->getMonitorCount(), 0);
    EXPECT_TRUE (frame.withCode (pagerequest::thruNote).empty());
    EXPECT_EQ (page->getMonitorBar (0).getValue(), 0.0);

    hit (2, 1); // entry 0: still inside
    EXPECT_EQ (page->getMonitorCount(), 1);
}

TEST_F (CurvesPageTest, LeavingThePageSendsTheEditedCurve)
{
    chooseCurve (3);
    page->getEditor().selectPoint (20);
    drain();
    page->getValueSlider().setValue (5, juce::sendNotificationSync); // still pending
    frame.received.clear();
    page->postMessage (new CCustomMessage (pageevent::sendCurve));
    drain();
    EXPECT_EQ (frame.withCode (pagerequest::curve), (std::vector<Posted> { { pagerequest::curve, 3, 0, 0 } }));
    EXPECT_EQ (configTable (3)[160], 5);
    EXPECT_EQ (syncedTable (3), exactTable (3)) << "not stored yet";
}

TEST_F (CurvesPageTest, LeavingWithoutAnEditKeepsTheTableInFullDetail)
{
    // A controller's curve that 33 points only approximate.
    writeCurveTable (SyncedImage(), 2, sampleTable (4));
    // Both images get the same table, so a difference that hasUnsavedChanges() finds later can
    // only come from the page.
    writeCurveTable (ConfigImage(), 2, sampleTable (4));
    ASSERT_NE (exactTable (4), sampleTable (4));
    chooseCurve (2);
    frame.received.clear();
    page->postMessage (new CCustomMessage (pageevent::sendCurve));
    drain();
    EXPECT_EQ (frame.withCode (pagerequest::curve), (std::vector<Posted> { { pagerequest::curve, 2, 0, 0 } }));
    EXPECT_EQ (configTable (2), sampleTable (4)) << "no unsaved change appears from merely looking";
    EXPECT_FALSE (hasUnsavedChanges());
}

TEST_F (CurvesPageTest, LeavingWhileTheConfigurationIsReadKeepsTheTableJustRead)
{
    // The controller's curve arrives in the image; the page still shows what it loaded before.
    writeCurveTable (ConfigImage(), 0, exactTable (7));
    page->postMessage (new CCustomMessage (pageevent::sendCurve));
    drain();
    // The page's points still describe the old curve. Writing them out on leaving would destroy
    // the table just read, so without a pending change the image stays as it is and only the
    // request is sent.
    EXPECT_EQ (configTable (0), exactTable (7));
    EXPECT_EQ (frame.withCode (pagerequest::curve).back(), (Posted { pagerequest::curve, 0, 0, 0 }));

    // A change still waiting on the value slider is written.
    page->getEditor().selectPoint (2);
    drain();
    page->getValueSlider().setValue (99, juce::sendNotificationSync);
    page->postMessage (new CCustomMessage (pageevent::sendCurve));
    drain();
    EXPECT_EQ (configTable (0)[16], 99);
}

TEST_F (CurvesPageTest, AReloadTakesTheCurveReadOrLoadedAndRestartsTheHistory)
{
    page->getEditor().selectPoint (3);
    drain();
    setValue (100);
    // What was read or loaded is in the image; the controller's stored curve may differ (a load).
    writeCurveTable (ConfigImage(), 0, exactTable (9));
    // The two images get different tables on purpose, so the checks can tell which one the points
    // and which one the faint curve were taken from.
    writeCurveTable (SyncedImage(), 0, exactTable (4));
    page->postMessage (new CCustomMessage (pageevent::curvesReloaded));
    drain();
    EXPECT_EQ (configTable (0), exactTable (9));
    EXPECT_EQ (page->getEditor().getCursor(), 0);
    EXPECT_EQ (page->getEditor().getNewest(), 0);
    EXPECT_FALSE (page->getUndoButton().isEnabled());
    // The slider does not go below 1, so a table entry of 0 is shown there as 1.
    EXPECT_EQ ((int) page->getValueSlider().getValue(), std::max (1, (int) exactTable (9)[0]));
    EXPECT_EQ (page->getEditor().getReference().points[5].y, exactTable (4)[40]) << "the faint curve is the stored one";
}

TEST_F (CurvesPageTest, ADrawnCurveReplacesTheCurveAsOneUndoableStep)
{
    chooseCurve (1);
    frame.received.clear();
    page->getDrawButton().triggerClick();
    drain();
    auto& draw = page->getDrawing();
    EXPECT_TRUE (draw.isVisible());
    EXPECT_TRUE (page->getCancelButton().isVisible());
    EXPECT_FALSE (page->getDrawButton().isVisible());
    EXPECT_EQ (draw.getCurveIndex(), 1);
    EXPECT_EQ (draw.getBounds(), page->getEditor().getBounds()) << "lies over the editor";

    // A flat stroke at three quarters of the height.
    const int w = draw.getWidth(), h = draw.getHeight();
    draw.mouseDown (mouseAt (draw, 2, h * 3 / 4));
    // The drawing is fed in steps of 9 pixels, each drag followed by a timer callback, so every
    // position is taken up before the next one replaces it.
    for (int x = 2; x < w; x += 9)
    {
        draw.mouseDrag (mouseAt (draw, x, h * 3 / 4));
        draw.timerCallback();
    }
    draw.mouseUp (mouseAt (draw, w - 1, h * 3 / 4));
    ASSERT_TRUE (draw.isDone());

    // The drawing only reports that it is done. The page's tick picks it up, turns it into points,
    // hides the drawing and clears the done state, so the next tick does not apply it again.
    tick();
    EXPECT_FALSE (draw.isVisible());
    EXPECT_FALSE (page->getCancelButton().isVisible());
    EXPECT_TRUE (page->getDrawButton().isVisible());
    EXPECT_FALSE (draw.isDone());
    EXPECT_EQ (frame.withCode (pagerequest::curveChosen), (std::vector<Posted> { { pagerequest::curveChosen, 1, 0, 0 } }));
    // Screen height to table value in whole numbers. With h = 400 the stroke is at 300, 300 * 127
    // / 400 is 95, and 128 - 95 gives 33.
    const int flat = 128 - (h * 3 / 4) * 127 / h;
    ASSERT_EQ (page->getEditedList().points.size(), 33u);
    EXPECT_EQ (page->getEditedList().points[16].y, flat);
    EXPECT_EQ (configTable (1)[100], flat);
    EXPECT_EQ (page->getEditor().getCursor(), 1);

    page->getUndoButton().triggerClick();
    drain();
    EXPECT_EQ (configTable (1), exactTable (1)) << "the drawing is undone as one step";
}

TEST_F (CurvesPageTest, CancelPutsTheDrawingAway)
{
    page->getDrawButton().triggerClick();
    drain();
    page->getCancelButton().triggerClick();
    drain();
    EXPECT_FALSE (page->getDrawing().isVisible());
    EXPECT_FALSE (page->getCancelButton().isVisible());
    EXPECT_TRUE (page->getDrawButton().isVisible());
    EXPECT_EQ (configTable (0), exactTable (0));
}

TEST_F (CurvesPageTest, ChoosingAnotherCurveWhileDrawingDrawsIntoTheCurveShown)
{
    page->getDrawButton().triggerClick();
    drain();
    chooseCurve (2);
    frame.received.clear();

    auto& draw = page->getDrawing();
    const int w = draw.getWidth(), h = draw.getHeight();
    draw.mouseDown (mouseAt (draw, 2, h / 2));
    for (int x = 2; x < w; x += 9)
    {
        draw.mouseDrag (mouseAt (draw, x, h / 2));
        draw.timerCallback();
    }
    // No mouseUp was sent here: reaching the right end of the drawing is enough to finish it.
    ASSERT_TRUE (draw.isDone());
    tick();

    const int flat = 128 - (h / 2) * 127 / h;
    // The drawing was opened on curve 0 but must go into the curve chosen since. With h = 400 its
    // value is 128 - 63 = 65, since 200 * 127 / 400 rounds down to 63.
    EXPECT_EQ (configTable (0), exactTable (0)) << "the curve chosen before stays as it was";
    EXPECT_EQ (configTable (2)[100], flat);
    EXPECT_EQ (page->getCurveIndex(), 2);
    EXPECT_EQ (page->getCurveBox().getText(), "Dynamic Curve 3");
    EXPECT_EQ (frame.withCode (pagerequest::curveChosen), (std::vector<Posted> { { pagerequest::curveChosen, 2, 0, 0 } }));
}

// Curve 2 as a controller holds it: 33 points only approximate it.
class DetailedCurveTest : public CurvesPageTest
{
protected:
    // The page already exists when this body runs, so the tables written here reach it only
    // through chooseCurve(). That selects the first point, hence selectPoint() comes last.
    DetailedCurveTest()
    {
        writeCurveTable (SyncedImage(), 2, loaded);
        writeCurveTable (ConfigImage(), 2, loaded);
        chooseCurve (2);
        page->getEditor().selectPoint (10); // x 80, between 72 and 88
        drain();
    }

    // Leaves the change pending, as no tick follows; setValue() is the variant that commits.
    void turnValueTo (int v)
    {
        page->getValueSlider().setValue (v, juce::sendNotificationSync);
        drain();
    }

    void click (juce::Button& b)
    {
        b.triggerClick();
        drain();
    }

    // An entry where the table and the lines through its points differ, and the hit that reads it.
    int entryWithDetail() const
    {
        const auto lines = toCurveTable (rasterizeCurve (sampleCurve (loaded)));
        // The search starts at 100 to stay clear of entries 73 to 87, which the edits of point 10
        // redraw. It gives -1 if table and lines agree from there on, so the caller checks the
        // result before using it.
        for (int e = 100; e < curveSize; ++e)
            if (lines[(size_t) e] != loaded[(size_t) e])
                return e;
        return -1;
    }
    // Splits an entry into the two parts of a hit: 80 becomes (1, 48) and 200 becomes (0, 55). The
    // change of form at 128 keeps the second part within 0 to 127.
    void hitEntry (int e) { hit (e <= 128 ? 1 : 0, (e <= 128 ? 128 : 255) - e); }

    const CurveTable loaded = sampleTable (4);
};

TEST_F (DetailedCurveTest, APointEditRedrawsOnlyBetweenItsNeighboursOnEveryWayToTheTable)
{
    ASSERT_NE (toCurveTable (rasterizeCurve (sampleCurve (loaded))), loaded);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        bool editShows; // entries 73..87 hold the edit; otherwise the whole table is as loaded
    };
    // Each way ends either with the edit in the table or with the loaded table entire. The undo
    // cases tick once more after setValue(), because the Undo button is enabled a tick after the
    // commit.
    const Case cases[] = {
        { "committed from the value slider", [&] { setValue (120); }, true },
        { "leaving the page before the commit", [&] { turnValueTo (120), page->postMessage (new CCustomMessage (pageevent::sendCurve)), drain(); }, true },
        { "leaving the page after the commit", [&] { setValue (120), page->postMessage (new CCustomMessage (pageevent::sendCurve)), drain(); }, true },
        { "saved before the commit", [&] { turnValueTo (120), click (page->getSaveButton()); }, true },
        { "undone", [&] { setValue (120), tick(), click (page->getUndoButton()); }, false },
        { "undone and redone", [&] { setValue (120), tick(), click (page->getUndoButton()), click (page->getRedoButton()); }, true },
        { "undone with the keyboard", [&] { setValue (120), tick(), page->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)), drain(); }, false },
        { "reset", [&] { setValue (120), click (page->getResetButton()); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Earlier cases leave edits in the image, so both tables are written anew. The reload then
        // restarts the history and selects the first point, which is why point 10 is selected
        // again.
        writeCurveTable (SyncedImage(), 2, loaded);
        writeCurveTable (ConfigImage(), 2, loaded);
        page->postMessage (new CCustomMessage (pageevent::curvesReloaded)); // a fresh read of the controller's curve
        drain();
        page->getEditor().selectPoint (10);
        drain();

        c.act();
        // One more tick, to show that nothing is left pending that would change the table after
        // the action.
        tick();
        const auto now = configTable (2);
        if (! c.editShows)
        {
            EXPECT_EQ (now, loaded);
            EXPECT_EQ (page->getEditedList().points, sampleCurve (loaded).points);
            continue;
        }
        ASSERT_EQ (page->getEditedList().points[10], (CurvePoint { 80, 120 }));
        const auto lines = toCurveTable (rasterizeCurve (page->getEditedList()));
        int changed = 0;
        for (int e = 0; e < curveSize; ++e)
        {
            // The neighbours at 72 and 88 do not move, so their entries are excluded and must keep
            // the loaded values like those further out.
            const bool between = e > 72 && e < 88;
            EXPECT_EQ (now[(size_t) e], between ? lines[(size_t) e] : loaded[(size_t) e]) << e;
            changed += now[(size_t) e] != loaded[(size_t) e] ? 1 : 0;
        }
        // Without this the loop would also pass if the new lines happened to match the loaded
        // table.
        EXPECT_GT (changed, 0);
        EXPECT_EQ (now[80], 120);
    }
    EXPECT_EQ (syncedTable (2), loaded) << "only the save stored anything, and a reload took it back";
}

TEST_F (DetailedCurveTest, ResetAndSaveLeaveNoUnsavedChange)
{
    setValue (120);
    click (page->getResetButton());
    EXPECT_EQ (configTable (2), loaded);
    EXPECT_FALSE (hasUnsavedChanges());
    const int cursor = page->getEditor().getCursor();
    // The table already equals the stored one, so a second Reset must leave the history as it is.
    click (page->getResetButton());
    EXPECT_EQ (page->getEditor().getCursor(), cursor) << "nothing left to reset";

    page->getEditor().selectPoint (10); // the reload selected the first point
    drain();
    setValue (120);
    click (page->getSaveButton());
    EXPECT_TRUE (hasUnsavedChanges()) << "saved only once the controller acknowledges the store";
    copyCurveTable (ConfigImage(), SyncedImage(), 2); // as the acknowledged store leaves it
    EXPECT_FALSE (hasUnsavedChanges());
    // Entries at the ends, away from the edit and at both neighbours: saving must not flatten them
    // to the lines through the points.
    for (int e : { 0, 50, 72, 88, 200, 255 })
        EXPECT_EQ (syncedTable (2)[(size_t) e], loaded[(size_t) e]) << e;
    EXPECT_EQ (syncedTable (2)[80], 120);
}

TEST_F (DetailedCurveTest, TheMonitorPlaysTheTableAsTheControllerWould)
{
    const int e = entryWithDetail();
    ASSERT_GE (e, 0);
    hitEntry (e);
    EXPECT_EQ ((int) page->getMonitorBar (0).getValue(), loaded[(size_t) e]) << "unedited: the table itself";

    turnValueTo (120); // not committed yet: counts all the same
    // The monitor has to take the pending edit into account near point 10 and still use the
    // table's own detail at e.
    hitEntry (80);
    hitEntry (e);
    EXPECT_EQ ((int) page->getMonitorBar (1).getValue(), 120);
    EXPECT_EQ ((int) page->getMonitorBar (2).getValue(), loaded[(size_t) e]) << "away from the edit: the table itself";
}

// A value slider change the pointer has not left yet (a wheel turn over the slider, say).
class PendingValueTest : public CurvesPageTest
{
protected:
    void turnValueTo (int v)
    {
        page->getValueSlider().setValue (v, juce::sendNotificationSync);
        drain();
        // This assertion ends only the helper, not the calling test; it marks a change that was
        // committed too early as a failure.
        ASSERT_TRUE (page->isValueChangePending());
    }
    // These tests select no point, so the slider acts on the first one and its value belongs to
    // entry 0 of the table.
    int firstY() const { return page->getEditedList().points.front().y; }
};

TEST_F (PendingValueTest, UndoTakesBackThePendingChangeFirst)
{
    setValue (90);
    tick(); // the tick after the commit enables "Undo"
    ASSERT_EQ (page->getEditor().getCursor(), 1);
    ASSERT_TRUE (page->getUndoButton().isEnabled());
    turnValueTo (100);

    // The pending 100 must first become step two, which the undo then takes back. That leaves 90
    // with the cursor at 1 and makes 100 available to Redo. Undoing without that commit would skip
    // back past the 90.
    page->getUndoButton().triggerClick();
    drain();
    tick();
    EXPECT_EQ (firstY(), 90);
    EXPECT_EQ (configTable (0)[0], 90);
    EXPECT_EQ (page->getEditor().getCursor(), 1);
    EXPECT_TRUE (page->getRedoButton().isEnabled());

    page->getRedoButton().triggerClick();
    drain();
    EXPECT_EQ (firstY(), 100);
    EXPECT_EQ (configTable (0)[0], 100);
}

TEST_F (PendingValueTest, ChoosingAnotherCurveKeepsThePendingChangeInItsOwnCurve)
{
    turnValueTo (100);
    // The change has to be committed before the other curve is loaded. Afterwards the slider would
    // belong to curve 1, and the tick below would write the 100 into the wrong table.
    chooseCurve (1);
    tick();
    EXPECT_EQ (configTable (0)[0], 100);
    EXPECT_EQ (configTable (1), exactTable (1));
    EXPECT_EQ (page->getEditor().getCursor(), 0);
    EXPECT_FALSE (page->getUndoButton().isEnabled());
}

TEST_F (PendingValueTest, ResetTakesThePendingChangeBackToo)
{
    turnValueTo (100);
    page->getResetButton().triggerClick();
    drain();
    // A change that Reset had left pending would be committed by this tick and bring the 100 back.
    tick();
    EXPECT_EQ (firstY(), exactTable (0)[0]);
    EXPECT_EQ (configTable (0), exactTable (0));
}

TEST_F (PendingValueTest, AReloadDropsThePendingChange)
{
    turnValueTo (100);
    // The 100 has not reached the image yet, so reloading from it gives the old first value. The
    // tick below shows that the change was dropped and not just delayed.
    page->postMessage (new CCustomMessage (pageevent::curvesReloaded));
    drain();
    tick();
    EXPECT_EQ (firstY(), exactTable (0)[0]);
    EXPECT_EQ (page->getEditor().getCursor(), 0);
    EXPECT_FALSE (page->getUndoButton().isEnabled());
}

TEST_F (CurvesPageTest, TheCurveChoicesStayInsideTheirGroupAtEverySize)
{
    juce::Component* group = nullptr;
    for (auto* c : page->getChildren())
        if (dynamic_cast<juce::GroupComponent*> (c) != nullptr)
            group = c;
    ASSERT_NE (group, nullptr);

    // From the page at the smallest window up to a large one.
    for (auto size : { juce::Point<int> (875, 612), juce::Point<int> (1000, 700), juce::Point<int> (1400, 900) })
    {
        page->setSize (size.x, size.y);
        const auto inside = group->getBounds().reduced (4, 0);
        // Height 1 limits the check to the top row of each button: left, right and top must be
        // inside the group, with 4 pixels to spare at the sides, while the bottom edge is not
        // tested.
        for (auto* t : { &page->getCurrentCurveButton(), &page->getOriginalCurveButton() })
            EXPECT_TRUE (inside.contains (t->getBounds().withHeight (1)))
                << t->getButtonText() << " at " << size.x << " x " << size.y;
        EXPECT_FALSE (page->getCurrentCurveButton().getBounds().intersects (page->getOriginalCurveButton().getBounds()));
    }
}

TEST_F (CurvesPageTest, PaintingTellsTheFrameThisPageShows)
{
    frame.received.clear();
    // Taking the picture makes the page paint itself, and painting posts the message; the drain
    // then brings it to the frame.
    snapshot (*page);
    drain();
    EXPECT_EQ (frame.withCode (pagerequest::pageShown), (std::vector<Posted> { { pagerequest::pageShown, 0, 0, 0 } }));
}
} // namespace
} // namespace vemo::curvestest

#include "CurvesTestSupport.h"

#include "CurvesRig.h"
#include "frame/RigTestSupport.h"

namespace vemo::curvestest
{
namespace
{
using frametest::Delivery;
using frametest::Destination;

// The whole editor (frame, device link, pages) against the virtual controller, one link tick and
// 20 ms of the controller's clock per step.
class CurvesJourney : public CurvesRig
{
protected:
    tab1& page() { return frame->getCurvesPage(); }

    // The pad response page's "Pad Velocity" box: the one offering the dynamic curves.
    juce::ComboBox* padVelocityBox()
    {
        auto* responsePage = frame->getTabs().getTabContentComponent (MainComponent::responseTab);
        if (responsePage == nullptr)
            return nullptr;
        for (auto* child : responsePage->getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                for (int i = 0; i < box->getNumItems(); ++i)
                    if (box->getItemText (i) == "Dynamic Curve 3")
                        return box;
        return nullptr;
    }

    // The user opens the curves tab; painting it tells the frame.
    void showCurvesPage()
    {
        frame->getTabs().setCurrentTabIndex (MainComponent::curvesTab);
        snapshot (page());
        step (2);
    }

    // The user goes to another page, which reports its own mode as it paints.
    void leaveCurvesPage()
    {
        frame->getTabs().setCurrentTabIndex (MainComponent::responseTab);
        frame->postMessage (new CCustomMessage (pagerequest::pageShown, 1, 0, 0));
        drain();
    }

    void drawFallingCurve()
    {
        page().getDrawButton().triggerClick();
        drain();
        auto& draw = page().getDrawing();
        ASSERT_TRUE (draw.isVisible());
        const int w = draw.getWidth(), h = draw.getHeight();
        // Loud at first, soft for hard hits: nothing like the controller's own curves.
        auto yOf = [h, w] (int x) { return h / 8 + (x * h * 3 / 4) / w; };
        draw.mouseDown (mouseAt (draw, 1, yOf (1)));
        for (int x = 1; x < w; x += 6)
        {
            draw.mouseDrag (mouseAt (draw, x, yOf (x)));
            draw.timerCallback();
        }
        draw.mouseUp (mouseAt (draw, w - 2, yOf (w - 2)));
        ASSERT_TRUE (draw.isDone());
        page().timerCallback();
        drain();
        ASSERT_FALSE (draw.isVisible());
    }
};

TEST_F (CurvesJourney, ADrawnCurveReachesTheControllerWhenTheUserLeavesAndIsStoredOnSave)
{
    connect();
    showCurvesPage();
    EXPECT_EQ (page().getEditedList().points, sampleCurve (controllerCurve (VirtualController::Memory::working, 0)).points)
        << "the page shows the controller's first curve once it has been read";
    page().getCurveBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    drain();
    const auto storedBefore = controllerCurve (VirtualController::Memory::stored, 1);

    drawFallingCurve();
    const auto drawn = readCurveTable (ConfigImage(), 1);
    ASSERT_NE (drawn, storedBefore);
    EXPECT_GT (drawn[10], drawn[240]) << "the falling stroke";
    EXPECT_EQ (drawn, toCurveTable (rasterizeCurve (page().getEditedList()))) << "the page shows what the image holds";
    // The pad response page was told to use this curve, and shows it.
    EXPECT_NE (std::find (frame.delivered.begin(), frame.delivered.end(), Delivery { Destination::responsePage, pageevent::curveChosen, 1, 0, 0 }),
               frame.delivered.end());
    step (2);
    auto* velocityBox = padVelocityBox();
    ASSERT_NE (velocityBox, nullptr);
    EXPECT_EQ (velocityBox->getText(), "Dynamic Curve 2");
    page().getCurveBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    step (2);
    EXPECT_EQ (velocityBox->getText(), "Dynamic Curve 3") << "choosing a curve makes it the pads' velocity source";
    page().getCurveBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    step (2);

    step (20);
    EXPECT_NE (controllerCurve (VirtualController::Memory::working, 1), drawn) << "nothing travels while the page shows";

    leaveCurvesPage();
    const int steps = stepsUntil ([&] { return controllerCurve (VirtualController::Memory::working, 1) == drawn; }, 300);
    ASSERT_GE (steps, 0) << "the working curve never became the page's table";
    EXPECT_EQ (controllerCurve (VirtualController::Memory::stored, 1), storedBefore) << "leaving does not store";
    EXPECT_EQ (controllerCurve (VirtualController::Memory::working, 0), readCurveTable (ConfigImage(), 0)) << "other curves untouched";

    showCurvesPage();
    page().getSaveButton().triggerClick();
    drain();
    ASSERT_GE (stepsUntil ([&] { return controllerCurve (VirtualController::Memory::stored, 1) == drawn; }, 300), 0)
        << "\"Save To Vemo\" never stored the curve";
    EXPECT_EQ (readCurveTable (SyncedImage(), 1), drawn);

    // A power cycle and a new read bring the stored curve back.
    rig.controller().pullOut();
    step (30);
    rig.controller().plugIn();
    connect();
    drain();
    EXPECT_EQ (readCurveTable (ConfigImage(), 1), drawn);
    EXPECT_EQ (toCurveTable (rasterizeCurve (page().getEditedList())), drawn);
}

TEST_F (CurvesJourney, MovingOnePointChangesTheControllersCurveOnlyBetweenItsNeighbours)
{
    // Right after the first read, and again after the controller was unplugged and read anew.
    for (const bool afterReplug : { false, true })
    {
        SCOPED_TRACE (afterReplug ? "after a re-plug" : "after the first read");
        if (afterReplug)
        {
            rig.controller().pullOut();
            step (30);
            rig.controller().plugIn();
        }
        connect();
        showCurvesPage();
        const auto original = controllerCurve (VirtualController::Memory::working, 0);
        ASSERT_EQ (readCurveTable (ConfigImage(), 0), original);
        ASSERT_NE (toCurveTable (rasterizeCurve (sampleCurve (original))), original) << "more than lines through 33 points";

        // The point at 96 dragged 30 velocities up (down after the re-plug, which read the raised one).
        auto& editor = page().getEditor();
        const int w = editor.getWidth(), h = editor.getHeight();
        const int y = page().getEditedList().points[12].y;
        const int to = afterReplug ? y - 30 : y + 30;
        editor.mouseDown (mouseAt (editor, curvescreen::pointToScreenX (96, w), curvescreen::pointToScreenY (y, h)));
        editor.mouseDrag (mouseAt (editor, curvescreen::pointToScreenX (96, w), curvescreen::pointToScreenY (to, h)));
        editor.mouseUp (mouseAt (editor, curvescreen::pointToScreenX (96, w), curvescreen::pointToScreenY (to, h)));
        drain();
        ASSERT_EQ (page().getEditedList().points[12], (CurvePoint { 96, to }));
        const auto lines = toCurveTable (rasterizeCurve (page().getEditedList()));

        leaveCurvesPage();
        ASSERT_GE (stepsUntil ([&] { return controllerCurve (VirtualController::Memory::working, 0)[96] == to; }, 300), 0);
        const auto sent = controllerCurve (VirtualController::Memory::working, 0);
        int changed = 0;
        for (int e = 0; e < curveSize; ++e)
        {
            const bool between = e > 88 && e < 104; // the neighbours lie at 88 and 104
            EXPECT_EQ (sent[(size_t) e], between ? lines[(size_t) e] : original[(size_t) e]) << e;
            changed += sent[(size_t) e] != original[(size_t) e] ? 1 : 0;
        }
        EXPECT_LE (changed, 15);

        showCurvesPage();
        page().getSaveButton().triggerClick();
        drain();
        ASSERT_GE (stepsUntil ([&] { return controllerCurve (VirtualController::Memory::stored, 0) == sent; }, 300), 0)
            << "\"Save To Vemo\" stored something else";
        for (int i = 0; i < tab1::saveCountdownTicks; ++i) // the save button comes back
            page().timerCallback();
    }
}

TEST_F (CurvesJourney, PadsPlayedOnTheControllerShowOnTheVelocityMonitor)
{
    connect();
    showCurvesPage();
    ASSERT_EQ (rig.controller().monitorMode(), 0) << "the curves page asks for pad reports";

    const int positions[] = { 30, 128, 250 };
    for (int p : positions)
    {
        rig.controller().hitPad (4, p);
        step (3);
    }
    ASSERT_EQ (page().getMonitorCount(), 3);
    // The velocities the controller plays: its table, which has more detail than the lines
    // through the 33 points the page shows.
    const auto curve = controllerCurve (VirtualController::Memory::working, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ ((int) page().getMonitorBar (i).getValue(), curve[(size_t) positions[i]]) << positions[i];

    // Each tested hit goes on to the Thru output as the device link's Thru note request.
    int thruRequests = 0;
    for (const auto& d : frame.delivered)
        if (d.to == Destination::deviceLink && d.code == linkrequest::thruNote)
            ++thruRequests;
    EXPECT_EQ (thruRequests, 3);
}
} // namespace
} // namespace vemo::curvestest

// A curve copied and pasted on the curves page, through the whole editor against the virtual
// controller: what the image and the controller hold after the paste, after leaving the page,
// after undo, and after saving.
#include "CurvesClipboardSupport.h"

#include "app/QuitProcedure.h"
#include "CurvesRig.h"
#include "frame/RigTestSupport.h"

namespace vemo::curvestest
{
namespace
{
class CurvesPasteJourney : public CurvesRig
{
protected:
    // The clipboard is one instance shared by the whole process. Emptying it before and after each
    // test keeps a curve copied in one test from being offered for pasting in the next.
    CurvesPasteJourney() { EditorClipboard::instance().clear(); }
    ~CurvesPasteJourney() override { EditorClipboard::instance().clear(); }

    tab1& page() { return frame->getCurvesPage(); }

    void showCurvesPage()
    {
        frame->getTabs().setCurrentTabIndex (MainComponent::curvesTab);
        // The curve editor reports its points as it paints, so the page is painted once by hand
        // before the following steps handle what it posted.
        snapshot (page());
        step (2);
    }

    void leaveCurvesPage()
    {
        frame->getTabs().setCurrentTabIndex (MainComponent::responseTab);
        // The page request is posted by hand after the tab change, and drain() delivers it, so the
        // caller can go straight on to wait for the controller.
        frame->postMessage (new CCustomMessage (pagerequest::pageShown, 1, 0, 0));
        drain();
    }

    void chooseCurve (int k)
    {
        // Choosing a curve can itself leave a setting unsaved, so a curve that is already shown is
        // not selected again.
        if (page().getCurveIndex() == k)
            return;
        page().getCurveBox().setSelectedItemIndex (k, juce::sendNotificationSync);
        step (2);
    }

    void key (juce::juce_wchar letter)
    {
        // commandModifier is Ctrl on Windows and Linux and Cmd on macOS. A false result would mean
        // that the page did not take the key.
        EXPECT_TRUE (page().keyPressed (juce::KeyPress (letter, juce::ModifierKeys::commandModifier, 0)));
        drain();
    }

    // The page's own menu, as the user would pick from it.
    void chooseFromMenu (const juce::String& itemText)
    {
        const int id = menuItemId (page().buildCurveMenu(), itemText);
        // A failed ASSERT leaves this helper but not the test that called it, which is why the
        // paste below is followed by a look at HasFatalFailure().
        ASSERT_NE (id, 0) << "the menu has no item " << itemText;
        page().handleCurveMenuChoice (id);
        drain();
    }

    bool workingHolds (int k, const CurveTable& table) { return controllerCurve (VirtualController::Memory::working, k) == table; }
};

juce::String nameOf (int k) { return "Dynamic Curve " + juce::String (k + 1); }

TEST_F (CurvesPasteJourney, ACopiedCurvePastedIntoAnotherChangesOnlyThatCurveInTheEditorAndTheController)
{
    enum class Via
    {
        menu,
        keys
    };
    struct Case
    {
        const char* name;
        // Indices count from 0 while the case names count from 1: 2, 0, 0 copies Dynamic Curve 3
        // and pastes it into Dynamic Curve 1. The keys cannot name a target, so their cases have
        // the target equal to the shown curve.
        int source, shown, target;
        Via via;
    };
    const Case cases[] = {
        { "1 into 2, hidden, through the menu", 0, 0, 1, Via::menu },
        { "1 into 2, shown, through the menu", 0, 1, 1, Via::menu },
        { "3 into 1, shown, with Ctrl+C and Ctrl+V", 2, 0, 0, Via::keys },
        { "3 into 1, hidden, through the menu", 2, 2, 0, Via::menu },
        { "2 onto itself with Ctrl+C and Ctrl+V", 1, 1, 1, Via::keys },
        { "2 onto itself through the menu while 1 is shown", 1, 0, 1, Via::menu },
    };

    connect();
    showCurvesPage();
    // Further down, a paste is expected to change something whenever source and target are
    // different curves. Two curves with equal tables would break that, so each pair is compared
    // first.
    for (int a = 0; a < curveCount; ++a)
        for (int b = a + 1; b < curveCount; ++b)
            ASSERT_NE (readCurveTable (ConfigImage(), a), readCurveTable (ConfigImage(), b)) << "the controller's curves must differ";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showCurvesPage();
        chooseCurve (c.source);
        if (c.via == Via::keys)
            key ('c');
        else
            chooseFromMenu ("Copy " + nameOf (c.source));
        EXPECT_EQ (page().getClipboardLabel().getText(), nameOf (c.source) + " copied");

        chooseCurve (c.shown);
        // Copied after the curve to show was chosen, so that bytes altered by the choice are not
        // blamed on the paste.
        const auto before = ConfigImage();
        const auto source = readCurveTable (before, c.source);
        const auto targetBefore = readCurveTable (before, c.target);
        const int cursor = page().getEditor().getCursor(), newest = page().getEditor().getNewest();
        // Choosing a curve leaves the pads' velocity source unsaved: the quit question may ask already.
        const bool unsavedBefore = quitNeedsQuestion();
        ASSERT_TRUE (curveTablesEqual (ConfigImage(), SyncedImage(), c.target));
        ASSERT_TRUE (workingHolds (c.target, targetBefore)) << "the controller had the editor's curve before";

        if (c.via == Via::keys)
            key ('v');
        else
            chooseFromMenu (nameOf (c.target) + (c.target == c.shown ? " (shown)" : ""));
        if (HasFatalFailure())
            return;

        // Curve 0 into 1 must count as one edit, while 1 onto 1 must leave bytes, undo steps and
        // the unsaved state alone.
        const bool changes = source != targetBefore;
        EXPECT_EQ (changes, c.source != c.target);
        EXPECT_EQ (differingOffsets (before, ConfigImage()), offsetsWhereTablesDiffer (targetBefore, source, c.target))
            << "only the target's bytes change, to the source's";
        EXPECT_EQ (readCurveTable (ConfigImage(), c.target), source);
        EXPECT_EQ (page().getCurveIndex(), c.shown);
        if (c.target == c.shown)
        {
            EXPECT_EQ (page().getEditedList().points, sampleCurve (source).points) << "the shown curve is redrawn";
        }
        EXPECT_EQ (page().getEditor().getCursor(), changes ? cursor + 1 : cursor);
        // A real paste becomes the newest undo step at cursor + 1, even where an earlier undo left
        // steps to redo. A paste without effect must keep those, so newest stays as it was.
        EXPECT_EQ (page().getEditor().getNewest(), changes ? cursor + 1 : newest);
        EXPECT_EQ (curveTablesEqual (ConfigImage(), SyncedImage(), c.target), ! changes) << "the paste counts as unsaved";
        EXPECT_EQ (quitNeedsQuestion(), changes || unsavedBefore);

        // Leaving sends it, like any edit of this page.
        leaveCurvesPage();
        ASSERT_GE (stepsUntil ([&] { return workingHolds (c.target, source); }, 300), 0) << "the controller never got the pasted curve";
        // The target has arrived by now. The extra steps give any further writes time to land, so
        // that a wrongly sent neighbour would show in the comparison of all curves.
        step (20);
        for (int k = 0; k < curveCount; ++k)
            EXPECT_EQ (controllerCurve (VirtualController::Memory::working, k), readCurveTable (ConfigImage(), k)) << "curve " << k;
        // A paste without effect added no undo step, so pressing undo here would take back
        // something else.
        if (! changes)
            continue;

        showCurvesPage();
        page().getUndoButton().triggerClick();
        drain();
        EXPECT_TRUE (ConfigImage() == before) << "undo did not bring back every byte: " << differingOffsets (before, ConfigImage()).size();
        EXPECT_EQ (page().getEditor().getCursor(), cursor);
        if (c.target == c.shown)
        {
            EXPECT_EQ (page().getEditedList().points, sampleCurve (targetBefore).points);
        }
        EXPECT_EQ (quitNeedsQuestion(), unsavedBefore);
        leaveCurvesPage();
        // Leaving the page sends the undone curve as well, which puts the controller back to
        // distinct curves for the next case.
        ASSERT_GE (stepsUntil ([&] { return workingHolds (c.target, targetBefore); }, 300), 0)
            << "the controller never got the curve back";
    }
}

TEST_F (CurvesPasteJourney, APastedHiddenCurveStaysUnsavedUntilItIsSavedWhileShown)
{
    connect();
    showCurvesPage();
    chooseFromMenu ("Copy Dynamic Curve 1");
    const auto source = readCurveTable (ConfigImage(), 0);
    const auto storedBefore = controllerCurve (VirtualController::Memory::stored, 3);
    ASSERT_NE (storedBefore, source);
    chooseFromMenu ("Dynamic Curve 4");
    ASSERT_EQ (readCurveTable (ConfigImage(), 3), source);

    // "Save To Vemo" stores the curve shown, not the pasted one.
    page().getSaveButton().triggerClick();
    drain();
    // Time for the store of the shown curve to be acknowledged, so the checks below do not pass
    // merely because nothing has come back yet.
    step (60);
    EXPECT_NE (readCurveTable (SyncedImage(), 3), source);
    EXPECT_TRUE (quitNeedsQuestion()) << "Dynamic Curve 4 is not stored";

    // The save button comes back after its countdown.
    for (int i = 0; i < tab1::saveCountdownTicks; ++i)
        page().timerCallback();
    chooseCurve (3);
    EXPECT_EQ (page().getEditedList().points, sampleCurve (source).points);
    ASSERT_TRUE (page().getSaveButton().isEnabled());
    page().getSaveButton().triggerClick();
    drain();
    ASSERT_GE (stepsUntil ([&] { return controllerCurve (VirtualController::Memory::stored, 3) == source; }, 300), 0)
        << "the pasted curve was never stored";
    // The stored memory changes before the editor hears of it. The quit question goes away only
    // once the acknowledgement has brought the synced image up to date, hence a second wait.
    ASSERT_GE (stepsUntil ([&] { return ! quitNeedsQuestion(); }, 300), 0) << "still unsaved after its store was acknowledged";
    EXPECT_EQ (readCurveTable (SyncedImage(), 3), source);
}
} // namespace
} // namespace vemo::curvestest

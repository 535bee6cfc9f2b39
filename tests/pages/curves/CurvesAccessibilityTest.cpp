// The curves page as assistive technology reads it: a title of its own for every control, values
// where there is something to read, and the curve area's points as a list whose items can be read
// and written.
#include "CurvesTestSupport.h"

#include "Screen.h"
#include "device/MessageCodes.h"
#include "pages/curves/CurvePointItem.h"
#include "pages/curves/CurvePointText.h"
#include "pages/curves/tab1.h"

#include <map>
#include <optional>
#include <set>

namespace vemo::curvestest
{
namespace
{
using Role = juce::AccessibilityRole;

// A handler without a value interface gives a text of its own, so a test can tell "has no value"
// from "has an empty value".
juce::String valueOf (juce::AccessibilityHandler& handler)
{
    auto* value = handler.getValueInterface();
    return value != nullptr ? value->getCurrentValueAsString() : juce::String ("(no value)");
}

// Walks the tree depth first and lists each child before its own children. The parent passed in is
// not part of the result.
void collect (juce::Component& parent, std::vector<juce::Component*>& out)
{
    for (auto* child : parent.getChildren())
    {
        out.push_back (child);
        collect (*child, out);
    }
}

// The text of a point and its parser belong together: what curvePointText writes,
// parseCurvePointText must read back. The parser forgives spaces, capital letters and a missing
// comma, but wants x before y, whole numbers and nothing after them. It applies no limits of its
// own; a number too large for an int, such as 12345678901, is refused instead of cut off.
TEST (CurvePointText, ReadsAndWritesThePositionInTheCurvesUnits)
{
    EXPECT_EQ (curvePointText ({ 96, 40 }), "x 96, y 40");
    EXPECT_EQ (curvePointText ({ 0, 0 }), "x 0, y 0");

    struct Case
    {
        const char* text;
        std::optional<CurvePoint> point;
    };
    const Case cases[] = {
        { "x 96, y 40", CurvePoint { 96, 40 } },
        { "  X 255 ,Y 127 ", CurvePoint { 255, 127 } },
        { "x -3, y 900", CurvePoint { -3, 900 } }, // the editor brings them into its limits
        { "x 96 y 40", CurvePoint { 96, 40 } },
        { "", std::nullopt },
        { "96, 40", std::nullopt },
        { "x 96, y", std::nullopt },
        { "y 40, x 96", std::nullopt },
        { "x ninety, y 40", std::nullopt },
        { "x 9.5, y 40", std::nullopt },
        { "x 96, y 40, z 1", std::nullopt },
        { "x 12345678901, y 1", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto parsed = parseCurvePointText (c.text);
        // Stops here when one side has a point and the other has none, so that c.point can be read
        // below whenever parsed is set.
        ASSERT_EQ (parsed.has_value(), c.point.has_value());
        if (parsed)
        {
            EXPECT_EQ (*parsed, *c.point);
        }
    }
}

class CurvesAccessibilityTest : public CurvesOnPage
{
protected:
    CurvesAccessibilityTest() : CurvesOnPage (sampleTable) {}

    CurveEdit& editor() { return page->getEditor(); }
    // This is a reference to the page's live list, so it shows later edits; a test that needs the
    // old state has to copy it.
    const CurvePointList& points() { return page->getEditedList(); }

    // Builds a new handler for item k on each call. This works without a window, where the
    // library's getAccessibilityHandler() would give none. The caller owns the handler, which in
    // most uses below is gone at the end of the statement.
    std::unique_ptr<juce::AccessibilityHandler> itemHandler (int k) { return editor().getPointItem (k)->createAccessibilityHandler(); }

    juce::Point<int> onEditor (CurvePoint p)
    {
        return { curvescreen::pointToScreenX (p.x, editor().getWidth()), curvescreen::pointToScreenY (p.y, editor().getHeight()) };
    }
};

TEST_F (CurvesAccessibilityTest, ThePointItemsFollowTheMouseAndTheKeysAndTakeNewPositions)
{
    // This one handler is kept for the whole test and asked again after each edit, so it has to
    // read its value from the editor each time and not store it.
    const auto list = editor().createAccessibilityHandler();
    EXPECT_EQ (list->getRole(), Role::list);
    EXPECT_EQ (list->getTitle(), "Dynamic Curve 1 points");
    EXPECT_TRUE (list->getValueInterface()->isReadOnly());
    ASSERT_EQ (editor().getNumPointItems(), 33);
    for (int k = 0; k < 33; ++k)
    {
        const auto item = itemHandler (k);
        EXPECT_EQ (item->getRole(), Role::listItem);
        // Titles count from 1 while the code counts from 0, so item 0 is "point 1".
        EXPECT_EQ (item->getTitle(), "Dynamic Curve 1 point " + juce::String (k + 1));
        EXPECT_EQ (valueOf (*item), curvePointText (points().points[(size_t) k]));
        EXPECT_FALSE (item->getValueInterface()->isReadOnly());
        EXPECT_EQ (item->getCurrentState().isSelected(), k == 0);
        // Over its dot, leaving clicks to the editor.
        EXPECT_EQ (editor().getPointItem (k)->getBounds().getCentre(), onEditor (points().points[(size_t) k]));
        // Both flags start as true, so the false expected below has to come from the item itself.
        bool takesClicks = true, childrenTakeClicks = true;
        editor().getPointItem (k)->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
        EXPECT_FALSE (takesClicks);
    }

    // A drag moves point 10 (x 80): its item reads the new place, also before the release.
    const auto from = onEditor (points().points[10]), to = onEditor ({ 80, 100 });
    auto& e = editor();
    e.mouseDown (mouseAt (e, from.x, from.y));
    // Only the height changes in this drag: x stays at 80, so the limits set by the neighbours at
    // 72 and 88 play no part.
    e.mouseDrag (mouseAt (e, to.x, to.y));
    EXPECT_EQ (valueOf (*itemHandler (10)), "x 80, y 100");
    EXPECT_EQ (valueOf (*list), "point 11 of 33: x 80, y 100");
    EXPECT_TRUE (itemHandler (10)->getCurrentState().isSelected());
    e.mouseUp (mouseAt (e, to.x, to.y));
    drain();

    // Keys: the next point, one step up.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    drain();
    // The height is read after the key press, so this checks that the texts agree with the list,
    // not how far one key press moves the point. Page up went from point 10 to point 11, which is
    // at x 88.
    const int y11 = points().points[11].y;
    EXPECT_EQ (valueOf (*itemHandler (11)), "x 88, y " + juce::String (y11));
    EXPECT_EQ (valueOf (*list), "point 12 of 33: x 88, y " + juce::String (y11));

    // A new title when another curve shows.
    page->getCurveBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    drain();
    EXPECT_EQ (editor().createAccessibilityHandler()->getTitle(), "Dynamic Curve 3 points");
    EXPECT_EQ (itemHandler (4)->getTitle(), "Dynamic Curve 3 point 5");
}

// Writing a text goes through the limits of a drag but not through its removal. Point 12 has its
// neighbours at 88 and 104, so x is kept within 89 and 103 and y within 0 and 127. A height of 500
// becomes 127, where a drag that far up would take the point away. Text that cannot be parsed must
// leave list, history and image as they were.
TEST_F (CurvesAccessibilityTest, APositionWrittenToAnItemIsOneEditKeptWithinADragsLimits)
{
    struct Case
    {
        const char* text;
        std::optional<CurvePoint> placed; // point 12 (x 96, between 88 and 104) afterwards
    };
    const Case cases[] = {
        { "x 90, y 20", CurvePoint { 90, 20 } },
        { "x 0, y 500", CurvePoint { 89, 127 } }, // beside its neighbour, at the top: never removed
        { "x 300, y -9", CurvePoint { 103, 0 } },
        { "90, 20", std::nullopt },
        { "x 90", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Each case starts again from the same curve, so that no case builds on the position the
        // one before left.
        page->postMessage (new CCustomMessage (pageevent::curvesReloaded)); // the controller's curve, fresh
        drain();
        // Both are copies, taken after the reload; references would follow the edit and the
        // comparisons below would prove nothing.
        const auto before = points();
        const auto imageBefore = ConfigImage();
        const int cursor = editor().getCursor();
        frame.received.clear();

        itemHandler (12)->getValueInterface()->setValueAsString (c.text);
        drain();
        if (! c.placed)
        {
            EXPECT_EQ (points(), before);
            EXPECT_EQ (editor().getCursor(), cursor);
            EXPECT_TRUE (ConfigImage() == imageBefore);
            continue;
        }
        EXPECT_EQ (points().selected, 12);
        EXPECT_EQ (points().points[12], *c.placed);
        EXPECT_EQ (points().points.size(), 33u);
        EXPECT_EQ (editor().getCursor(), cursor + 1);
        // The table holds at least 1 even where the point's height is 0. For "x 300, y -9" the
        // point becomes 103, 0, while entry 103 and the value slider show 1.
        EXPECT_EQ (readCurveTable (ConfigImage(), 0)[(size_t) c.placed->x], juce::jmax (1, c.placed->y)) << "written as a finished drag is";
        EXPECT_EQ ((int) page->getValueSlider().getValue(), juce::jmax (1, c.placed->y)) << "the page's controls follow";
        EXPECT_EQ ((int) page->getPointSlider().getValue(), 12);

        page->timerCallback(); // enables Undo
        // The click is delivered through the message queue, so the undo has happened only after
        // the drain that follows.
        page->getUndoButton().triggerClick();
        drain();
        // The whole image is compared, so the undo must also restore the entries between the
        // neighbours and not just the one at the point.
        EXPECT_TRUE (ConfigImage() == imageBefore) << "one undo takes it back";
    }

    // Pressing an item selects its point, as a click on the dot would.
    EXPECT_TRUE (itemHandler (7)->getActions().invoke (juce::AccessibilityActionType::press));
    drain();
    EXPECT_EQ (points().selected, 7);
    EXPECT_EQ ((int) page->getPointSlider().getValue(), 7);
}

// The bars show values and take no input: no keyboard focus, a read-only value, and "no hit" until
// a hit arrives. A hit then changes the first bar and leaves the second as it was.
TEST_F (CurvesAccessibilityTest, TheMonitorBarsAreReadOnlyLevels)
{
    for (int i = 0; i < tab1::monitorBarCount; ++i)
    {
        auto& bar = page->getMonitorBar (i);
        EXPECT_FALSE (bar.getWantsKeyboardFocus());
        const auto handler = bar.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), Role::progressBar);
        EXPECT_EQ (handler->getTitle(), "Velocity Monitor " + juce::String (i + 1));
        EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
        EXPECT_EQ (valueOf (*handler), "no hit");
    }
    page->postMessage (new CCustomMessage (pageevent::padHit, 1, 0, 36)); // entry 128
    drain();
    EXPECT_EQ (valueOf (*page->getMonitorBar (0).createAccessibilityHandler()), juce::String (sampleTable (0)[128]));
    EXPECT_EQ (valueOf (*page->getMonitorBar (1).createAccessibilityHandler()), "no hit");
    // The slider's own value counts from 0, as the other tests read it; its text alone is shifted
    // by one.
    EXPECT_EQ (page->getPointSlider().getTextFromValue (0.0), "1") << "points counted from 1, as the list items are";
}

// Handlers of the library's own controls exist only for components in a window.
class CurvesAccessibilityOnScreen : public CurvesAccessibilityTest
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so the page is not put on the desktop. TearDown
        // still runs after it.
        if (! test::screenAvailable())
            GTEST_SKIP() << "needs a display";
        page->setBounds (20, 20, 1000, 700);
        page->addToDesktop (0);
        page->setVisible (true);
        drain();
    }

    void TearDown() override
    {
        // The check is needed for the skipped case, in which the page was never added to the
        // desktop.
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
    }
};

TEST_F (CurvesAccessibilityOnScreen, EveryControlHasATitleOfItsOwnAndItsValueCanBeRead)
{
    struct Row
    {
        juce::Component* control;
        const char* title;
        Role role;
        juce::String value; // "(no value)": none
    };
    // The reference is used just to fill the rows, before the insert key near the end of the test
    // changes the list.
    const auto& first = points().points[0];
    const std::vector<Row> rows = {
        { &page->getCurveBox(), "Dynamic Curve", Role::comboBox, "Dynamic Curve 1" },
        { &page->getSaveButton(), "Save To Vemo", Role::button, "(no value)" },
        { &page->getUndoButton(), "Undo", Role::button, "(no value)" },
        { &page->getRedoButton(), "Redo", Role::button, "(no value)" },
        { &page->getResetButton(), "Reset", Role::button, "(no value)" },
        { &page->getCurrentCurveButton(), "Current Curve", Role::radioButton, "On" },
        { &page->getOriginalCurveButton(), "Original Curve", Role::radioButton, "Off" },
        { &page->getDrawButton(), "Draw A Curve By Yourself", Role::button, "(no value)" },
        { &page->getCancelButton(), "Cancel", Role::button, "(no value)" },
        { &page->getPointSlider(), "Point", Role::slider, "1" },
        { &page->getValueSlider(), "Value", Role::slider, juce::String (first.y) },
        { &editor(), "Dynamic Curve 1 points", Role::list, "point 1 of 33: " + curvePointText (first) },
    };

    // Every control that takes the keyboard focus or a press has its row: a new one needs a title.
    std::vector<juce::Component*> all;
    collect (*page, all);
    std::set<juce::Component*> controls, listed;
    for (auto* c : all)
        if (c->getWantsKeyboardFocus() || dynamic_cast<juce::Button*> (c) != nullptr)
            controls.insert (c);
    for (const auto& row : rows)
        listed.insert (row.control);
    // Comparing the two sets fails both ways: for a control that has no row, and for a row whose
    // component is neither a button nor takes the focus.
    EXPECT_EQ (controls, listed);

    std::set<juce::String> titles;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.title);
        EXPECT_EQ (row.control->getTitle(), row.title);
        // insert() reports false in second when the title is in the set already.
        EXPECT_TRUE (titles.insert (row.control->getTitle()).second) << "title used twice";
        auto* handler = row.control->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getRole(), row.role);
        EXPECT_EQ (valueOf (*handler), row.value);
        EXPECT_FALSE (handler->isIgnored());
    }

    // What a screen reader reads out, over the whole page: no two elements sound the same.
    std::map<juce::String, int> spoken;
    // This covers all components below the page, so the point items and the monitor bars are
    // counted together with the controls. Ignored elements and those without a title are left out,
    // as they have no name to be confused by.
    for (auto* c : all)
        if (auto* handler = c->getAccessibilityHandler())
            if (! handler->isIgnored() && handler->getTitle().isNotEmpty())
                ++spoken[handler->getTitle()];
    for (const auto& [title, count] : spoken)
        EXPECT_EQ (count, 1) << title;
    EXPECT_EQ (spoken.count ("Dynamic Curve"), 1u) << "the curve box reads out its name, its value the curve it shows";

    // The curve area in the tree: one element with its points below it.
    auto* pageHandler = page->getAccessibilityHandler();
    ASSERT_NE (pageHandler, nullptr);
    auto* list = editor().getAccessibilityHandler();
    // The point items must be reached through the curve area alone. An item that also appeared
    // directly under the page would be read twice.
    const auto top = pageHandler->getChildren();
    EXPECT_NE (std::find (top.begin(), top.end(), list), top.end());
    const auto items = list->getChildren();
    ASSERT_EQ (items.size(), 33u);
    for (size_t k = 0; k < items.size(); ++k)
    {
        EXPECT_EQ (items[k]->getRole(), Role::listItem);
        EXPECT_EQ (items[k]->getTitle(), "Dynamic Curve 1 point " + juce::String ((int) k + 1));
        EXPECT_EQ (std::find (top.begin(), top.end(), items[k]), top.end()) << "under the list only";
    }
    // The list follows an added point.
    EXPECT_TRUE (editor().keyPressed (juce::KeyPress (juce::KeyPress::insertKey)));
    drain();
    // The handler fetched before the key press is asked again, so the list has to build its
    // children from the current points.
    EXPECT_EQ (list->getChildren().size(), 34u);
    EXPECT_EQ (valueOf (*list->getChildren()[1]), curvePointText (points().points[1]));

    // The monitor bars: read-only levels, their number boxes no elements of their own.
    for (int i = 0; i < tab1::monitorBarCount; ++i)
    {
        auto& bar = page->getMonitorBar (i);
        auto* handler = bar.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getRole(), Role::progressBar);
        EXPECT_EQ (handler->getTitle(), "Velocity Monitor " + juce::String (i + 1));
        EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
        EXPECT_EQ (valueOf (*handler), "no hit");
        // The number box inside a bar must have no handler, or the same level would be met a
        // second time without a title that says whose it is.
        for (auto* child : bar.getChildren())
            EXPECT_EQ (child->getAccessibilityHandler(), nullptr);
    }
}
} // namespace
} // namespace vemo::curvestest

// The curve editor driven by its keys: each key against the point list, the curve's table in the
// image and the history; then on the page, where a key edit travels as a drag does.
#include "CurvesTestSupport.h"

#include "device/MessageCodes.h"
#include "pages/curves/CurveEdit.h"
#include "pages/curves/CurvePointItem.h"
#include "pages/curves/tab1.h"

#include <functional>

namespace vemo::curvestest
{
namespace
{
using juce::KeyPress;

// The handler must have a value interface, since the pointer is used without a check.
juce::String valueOf (juce::AccessibilityHandler& handler) { return handler.getValueInterface()->getCurrentValueAsString(); }

// Runs the editor without a page around it. Keys go straight to keyPressed(), the editor changes
// list in place, and the messages it posts land in owner once drain() has run.
class CurveEditKeysTest : public CurvesTest
{
protected:
    CurveEditKeysTest()
    {
        edit.setSize (800, 400);
        edit.setCurveIndex (1);
    }

    // The list as the page hands it over; the table in the image is what the list was read from.
    void use (const std::vector<CurvePoint>& points, int selected, const CurveTable& table)
    {
        // The table is passed apart from the points because it may hold detail that straight lines
        // through them lose. It is in the image before the list is handed over and the history
        // restarts, so both begin with this table.
        writeCurveTable (ConfigImage(), 1, table);
        list.points = points;
        list.selected = selected;
        edit.setCurve (&list);
        // One editor serves all cases of a test, so its history must start again here; otherwise
        // the cursor, expected at 0 or 1 after a key, would carry over the steps of the case
        // before.
        edit.restartHistory();
        // Painted once, as on the screen: the editor has reported the number of points.
        juce::Image image (juce::Image::ARGB, edit.getWidth(), edit.getHeight(), true);
        juce::Graphics g (image);
        edit.paint (g);
        drain();
        // Messages from the setup and the paint have been delivered by now and are dropped, so
        // what owner holds later stems from the key.
        owner.received.clear();
    }

    // Delivers the posted messages before it returns, so a test may look at owner right after the
    // call. The result is the editor's own answer: false leaves the key to its parent.
    bool press (const KeyPress& key)
    {
        const bool used = edit.keyPressed (key);
        drain();
        return used;
    }

    CurveTable table() const { return readCurveTable (ConfigImage(), 1); }

    Recorder owner;
    CurveEdit edit { &owner };
    CurvePointList list;
};

// Each case applies its change to a copy of the list to get the expected one, presses a single key
// and compares. Cases that redraw entries are then undone and must match the state before.
TEST_F (CurveEditKeysTest, EachKeyChangesThePointsAsOneStepThatOneUndoTakesBack)
{
    // The controller's curve: its 33 points (x 0, 8, ..., 248, 255) only approximate its table.
    const auto loaded = sampleTable (4);
    // Guards the test itself: if lines through the points gave the same table, a key that redrew
    // the whole curve would look the same as one that redraws only around its point.
    ASSERT_NE (toCurveTable (rasterizeCurve (sampleCurve (loaded))), loaded);
    const auto sampled = sampleCurve (loaded).points;
    // Points at their limits: at 0, at 127, next to each other.
    const std::vector<CurvePoint> tight { { 0, 0 }, { 40, 127 }, { 41, 60 }, { 255, 127 } };
    const auto tightTable = toCurveTable (rasterizeCurve (CurvePointList { 0, 0, tight }));

    const auto ctrl = juce::ModifierKeys::commandModifier;
    using Change = std::function<void (CurvePointList&)>;
    const Change none = [] (CurvePointList&) {};
    struct Case
    {
        const char* name;
        bool controllerCurve; // else the tight points
        int selected;
        KeyPress key;
        bool used;
        Change change;        // the list before, made into the list expected after
        int firstRedrawn = 0; // the table entries the edit redraws;
        int lastRedrawn = -1; // none: no edit, no step
    };
    // The redrawn range lies strictly between the neighbours. Point 10 has x 80 and neighbours at
    // 72 and 88, which gives 73 to 87. An end point has one neighbour, so its range takes in the
    // end itself: 42 to 255 for the last tight point.
    const Case cases[] = {
        { "Right: one step along x", true, 10, KeyPress (KeyPress::rightKey), true, [] (CurvePointList& l) { l.points[10].x = 81; }, 73, 87 },
        { "Left", true, 10, KeyPress (KeyPress::leftKey), true, [] (CurvePointList& l) { l.points[10].x = 79; }, 73, 87 },
        { "Up: one step along y", true, 10, KeyPress (KeyPress::upKey), true, [] (CurvePointList& l) { ++l.points[10].y; }, 73, 87 },
        { "Down", true, 10, KeyPress (KeyPress::downKey), true, [] (CurvePointList& l) { --l.points[10].y; }, 73, 87 },
        { "Page Up selects the next point", true, 10, KeyPress (KeyPress::pageUpKey), true, [] (CurvePointList& l) { l.selected = 11; } },
        { "Page Down selects the previous point", true, 10, KeyPress (KeyPress::pageDownKey), true, [] (CurvePointList& l) { l.selected = 9; } },
        { "Page Up on the last point", true, 32, KeyPress (KeyPress::pageUpKey), true, none },
        { "Page Down on the first point", true, 0, KeyPress (KeyPress::pageDownKey), true, none },
        { "Insert adds a point midway to the next one, on the table", true, 10, KeyPress (KeyPress::insertKey), true,
          [&] (CurvePointList& l) {
              // The middle of x 80 and x 88 is 84. Its y is the loaded table's entry 84, not the
              // height of the line there, so the new point sits on the curve's detail.
              l.points.insert (l.points.begin() + 11, { 84, loaded[84] });
              // The selection follows the new point to index 11. On the last point it stays at 32,
              // because the insert puts x 251, from (248 + 255) / 2 rounded down, at that index
              // and moves the end to 33.
              l.selected = 11;
          },
          81, 87 },
        { "Insert on the last point adds before it", true, 32, KeyPress (KeyPress::insertKey), true,
          [&] (CurvePointList& l) { l.points.insert (l.points.begin() + 32, { 251, loaded[251] }); }, 249, 254 },
        { "Delete removes the point; the next one is selected", true, 10, KeyPress (KeyPress::deleteKey), true,
          [] (CurvePointList& l) { l.points.erase (l.points.begin() + 10); }, 73, 87 },
        { "Backspace removes it too", true, 20, KeyPress (KeyPress::backspaceKey), true,
          [] (CurvePointList& l) { l.points.erase (l.points.begin() + 20); }, 153, 167 },
        { "Delete keeps the first point", true, 0, KeyPress (KeyPress::deleteKey), true, none },
        { "Delete keeps the last point", true, 32, KeyPress (KeyPress::deleteKey), true, none },
        { "Left keeps an end point's x", false, 0, KeyPress (KeyPress::leftKey), true, none },
        { "Down stops at 0", false, 0, KeyPress (KeyPress::downKey), true, none },
        { "Up stops at 127", false, 1, KeyPress (KeyPress::upKey), true, none },
        { "Right stops beside the next point", false, 1, KeyPress (KeyPress::rightKey), true, none },
        { "Insert needs room between the points", false, 1, KeyPress (KeyPress::insertKey), true, none },
        { "Down on the last point redraws out to the end", false, 3, KeyPress (KeyPress::downKey), true,
          [] (CurvePointList& l) { l.points[3].y = 126; }, 42, 255 },
        { "Space is not the editor's", true, 10, KeyPress (KeyPress::spaceKey), false, none },
        { "Ctrl+Right is left to the page", true, 10, KeyPress (KeyPress::rightKey, ctrl, 0), false, none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& startTable = c.controllerCurve ? loaded : tightTable;
        use (c.controllerCurve ? sampled : tight, c.selected, startTable);
        const auto before = list;
        const auto imageBefore = ConfigImage();
        auto expected = before;
        c.change (expected);
        // Page Up changes the selection and so the list, yet makes no step: its range is left at 0
        // to -1, and -1 >= 0 is false.
        const bool step = c.lastRedrawn >= c.firstRedrawn;

        // A key at its limit still counts as used, though it changes nothing: Up on a point at 127
        // returns true.
        EXPECT_EQ (press (c.key), c.used);
        EXPECT_EQ (list, expected);
        EXPECT_EQ (edit.getCursor(), step ? 1 : 0);

        // The table in the image: the lines through the points between the unchanged neighbours,
        // the loaded table everywhere else.
        const auto now = table();
        // Drawn from the list after the key. For Right on point 10, entries 73 to 87 must follow
        // these lines, while 72, 88 and the rest keep their loaded values even where the lines
        // differ.
        const auto lines = toCurveTable (rasterizeCurve (list));
        for (int e = 0; e < curveSize; ++e)
            EXPECT_EQ (now[(size_t) e], e >= c.firstRedrawn && e <= c.lastRedrawn ? lines[(size_t) e] : startTable[(size_t) e]) << e;

        // The page hears of a change as of a mouse edit; of nothing else.
        const auto& p = list.points[(size_t) list.selected];
        if (list != before)
        {
            // Delete at index 10 leaves the index alone but must report too, as the point now
            // selected there is another one, at x 88.
            EXPECT_EQ (owner.withCode (pageevent::pointSelected), (std::vector<Posted> { { pageevent::pointSelected, p.x, p.y, list.selected } }));
        }
        else
        {
            EXPECT_TRUE (owner.received.empty());
        }
        if (list.points.size() != before.points.size())
        {
            EXPECT_EQ (owner.withCode (pageevent::pointCount), (std::vector<Posted> { { pageevent::pointCount, (int) list.points.size(), 0, 0 } }));
        }
        else
        {
            EXPECT_TRUE (owner.withCode (pageevent::pointCount).empty());
        }

        // The list as assistive technology reads it.
        ASSERT_EQ (edit.getNumPointItems(), (int) list.points.size());
        const auto item = edit.getPointItem (list.selected)->createAccessibilityHandler();
        EXPECT_EQ (item->getTitle(), "Dynamic Curve 2 point " + juce::String (list.selected + 1));
        // The x read out is the table position from 0 to 255, where the page's label shows half of
        // it.
        EXPECT_EQ (valueOf (*item), "x " + juce::String (p.x) + ", y " + juce::String (p.y));
        EXPECT_EQ (valueOf (*edit.createAccessibilityHandler()),
                   "point " + juce::String (list.selected + 1) + " of " + juce::String ((int) list.points.size()) + ": " + valueOf (*item));

        if (! step)
            continue;
        edit.undo();
        EXPECT_EQ (list, before) << "one undo: the points and the selection as they were";
        EXPECT_TRUE (ConfigImage() == imageBefore) << "one undo: every byte as it was";
        EXPECT_EQ (edit.getNumPointItems(), (int) before.points.size());
    }
}

TEST_F (CurveEditKeysTest, HeldKeysMakeAStepEachAndNoKeyEditsDuringADrag)
{
    const std::vector<CurvePoint> points { { 0, 0 }, { 128, 64 }, { 255, 127 } };
    use (points, 1, toCurveTable (rasterizeCurve (CurvePointList { 0, 0, points })));
    for (int i = 0; i < 3; ++i)
        press (KeyPress (KeyPress::upKey));
    // Three presses raise y from 64 to 67, and the cursor at 3 shows that they are not merged.
    // Hence one undo gives 66, not 64.
    EXPECT_EQ (list.points[1], (CurvePoint { 128, 67 }));
    EXPECT_EQ (edit.getCursor(), 3);
    EXPECT_EQ (table()[128], 67);
    edit.undo();
    EXPECT_EQ (list.points[1].y, 66);

    // A point held with the mouse is the user's gesture: keys leave it alone.
    const int x = curvescreen::pointToScreenX (128, edit.getWidth()), y = curvescreen::pointToScreenY (66, edit.getHeight());
    edit.mouseDown (mouseAt (edit, x, y));
    ASSERT_TRUE (edit.isLocked());
    for (auto k : { KeyPress::upKey, KeyPress::insertKey, KeyPress::deleteKey, KeyPress::pageUpKey })
        press (KeyPress (k));
    EXPECT_EQ (list.points, (std::vector<CurvePoint> { { 0, 0 }, { 128, 66 }, { 255, 127 } }));
    EXPECT_EQ (list.selected, 1);
    edit.mouseUp (mouseAt (edit, x, y));
    // The undo left the cursor at 2. Pressing and releasing the mouse in the same place adds no
    // step, and neither did the ignored keys.
    EXPECT_EQ (edit.getCursor(), 2);
}

//==============================================================================
class CurvesPageKeysTest : public CurvesOnPage
{
protected:
    CurvesPageKeysTest() : CurvesOnPage (exactTable) {}

    void press (int keyCode, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            EXPECT_TRUE (page->getEditor().keyPressed (KeyPress (keyCode)));
        drain();
    }

    void tick()
    {
        // Called directly, so a test need not wait for the real timer and knows how many ticks
        // have passed.
        page->timerCallback();
        drain();
    }

    void click (juce::Button& b)
    {
        // triggerClick() only queues the click; without the drain the button's action would not
        // have run when the test looks.
        b.triggerClick();
        drain();
    }

    CurveTable configTable (int k) const { return readCurveTable (ConfigImage(), k); }
};

TEST_F (CurvesPageKeysTest, KeyEditsShowInTheControlsAndTravelWhenThePageIsLeftAsADragDoes)
{
    const auto imageBefore = ConfigImage();
    press (KeyPress::pageUpKey, 4); // x 32
    press (KeyPress::upKey, 2);
    tick();
    const int y = exactTable (0)[32] + 2;
    EXPECT_EQ (page->getEditedList().points[4], (CurvePoint { 32, y }));
    EXPECT_EQ ((int) page->getPointSlider().getValue(), 4);
    EXPECT_EQ ((int) page->getValueSlider().getValue(), y);
    // The label shows half of the point's x: 32 reads as 16.
    EXPECT_EQ (page->getXLabel().getText(), "X:16");
    EXPECT_EQ (page->getYLabel().getText(), "Y:" + juce::String (y));
    // The two Up presses count; the four Page Ups before them selected point 4 and made no step.
    EXPECT_EQ (page->getEditor().getCursor(), 2);
    EXPECT_TRUE (page->getUndoButton().isEnabled());
    EXPECT_EQ (configTable (0)[32], y) << "written into the image as a finished drag is";
    EXPECT_TRUE (frame.withCode (pagerequest::curve).empty()) << "nothing travels while the page shows";

    page->postMessage (new CCustomMessage (pageevent::sendCurve));
    drain();
    EXPECT_EQ (frame.withCode (pagerequest::curve), (std::vector<Posted> { { pagerequest::curve, 0, 0, 0 } })) << "sent, not stored";

    // The page's Undo takes back one key at a time.
    click (page->getUndoButton());
    EXPECT_EQ (page->getEditedList().points[4].y, y - 1);
    EXPECT_EQ ((int) page->getValueSlider().getValue(), y - 1);
    click (page->getUndoButton());
    EXPECT_TRUE (ConfigImage() == imageBefore);
    tick();
    EXPECT_FALSE (page->getUndoButton().isEnabled());
}

TEST_F (CurvesPageKeysTest, AValueSliderChangeStillHeldBackIsAStepOfItsOwnBeforeAKeyEdit)
{
    page->getEditor().selectPoint (5);
    drain();
    page->getValueSlider().setValue (90, juce::sendNotificationSync); // not committed yet
    ASSERT_TRUE (page->isValueChangePending());
    // The key must first commit the waiting 90 as step one and then make its own move as step two.
    // Merged into one step, a single undo would take back both.
    press (KeyPress::rightKey);
    EXPECT_FALSE (page->isValueChangePending());
    EXPECT_EQ (page->getEditor().getCursor(), 2);
    EXPECT_EQ (page->getEditedList().points[5], (CurvePoint { 41, 90 }));

    tick(); // the page's timer enables Undo
    click (page->getUndoButton());
    EXPECT_EQ (page->getEditedList().points[5], (CurvePoint { 40, 90 })) << "the key's step alone";
    EXPECT_EQ (configTable (0)[40], 90);
}

TEST_F (CurvesPageKeysTest, InsertAndDeleteKeepThePointSliderOnTheList)
{
    press (KeyPress::pageUpKey, 31); // x 248
    press (KeyPress::insertKey);
    EXPECT_EQ (page->getEditedList().points.size(), 34u);
    EXPECT_EQ (page->getEditedList().points[32].x, 251);
    // The slider runs from 0 to the count less one: 34 points give 33, and 32 once the new point
    // is deleted again.
    EXPECT_EQ (page->getPointSlider().getMaximum(), 33.0);
    EXPECT_EQ ((int) page->getPointSlider().getValue(), 32);

    press (KeyPress::deleteKey, 2); // the new point; then the last one, which stays
    EXPECT_EQ (page->getEditedList().points.size(), 33u);
    EXPECT_EQ (page->getPointSlider().getMaximum(), 32.0);
    EXPECT_EQ (page->getEditedList().points.back().x, 255);
}
} // namespace
} // namespace vemo::curvestest

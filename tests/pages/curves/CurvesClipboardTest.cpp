// Copying and pasting a whole curve on the curves page: the menu of the curve area, the keys,
// refusals, the clipboard label, undo and redo of a paste, and a picture of the open menu.
#include "CurvesClipboardSupport.h"

#include "app/QuitProcedure.h"

#include "pages/curves/CurveEdit.h"
#include "pages/curves/DrawCur.h"
#include "pages/curves/tab1.h"
#include "ui/MyStyle.h"

#include "Screen.h"

#include <string>

namespace vemo::curvestest
{
namespace
{
// Thirteen bytes of value 9; with braces it would be two bytes, 13 and 9. The tests use it as the
// content of a pad or an encoder and, because it is too short for a table, as a curve of the wrong
// size.
const std::vector<std::uint8_t> padBytes (13, 9);

// Runs a whole curves page against the two images and the one clipboard that all pages share.
// SyncedImage stands for what the controller holds and ConfigImage for what the user has edited;
// quitNeedsQuestion() is expected to be true while they differ.
class CurvesClipboardTest : public CurvesTest
{
protected:
    CurvesClipboardTest()
    {
        // The clipboard is a single object that outlives each test, so it is emptied here and
        // again in the destructor.
        EditorClipboard::instance().clear();
        for (int k = 0; k < curveCount; ++k)
        {
            writeCurveTable (SyncedImage(), k, exactTable (k));
            writeCurveTable (ConfigImage(), k, exactTable (k));
        }
        // The page is made after the images are filled, so it starts with these tables. As both
        // images are equal, nothing counts as unsaved at the start.
        page = std::make_unique<tab1> (&frame);
        drain();
    }

    ~CurvesClipboardTest() override
    {
        // The page goes first because it follows the clipboard; the clearing after it then has no
        // label left to update. The drain leaves no message behind for the next test.
        page.reset();
        EditorClipboard::instance().clear();
        drain();
    }

    // As a configuration read leaves it: both images hold the table.
    void controllerHas (int k, const CurveTable& table)
    {
        writeCurveTable (SyncedImage(), k, table);
        writeCurveTable (ConfigImage(), k, table);
        // The page does not notice a change of the images by itself. This message makes it read
        // its curve again.
        page->postMessage (new CCustomMessage (pageevent::curvesReloaded));
        drain();
    }

    void chooseCurve (int index)
    {
        page->getCurveBox().setSelectedItemIndex (index, juce::sendNotificationSync);
        drain();
    }

    bool key (juce::juce_wchar letter)
    {
        // Calls the page's key handler directly, so no focus or window is needed. The result tells
        // whether the page took the key, which a refused paste does as well.
        const bool taken = page->keyPressed (juce::KeyPress (letter, juce::ModifierKeys::commandModifier, 0));
        drain();
        return taken;
    }

    void choose (const juce::String& itemText)
    {
        // The menu is built anew for each choice, because its items depend on the clipboard and on
        // the shown curve. The search goes through the submenu too, so the bare name "Dynamic
        // Curve 4" finds the paste target.
        const int id = menuItemId (page->buildCurveMenu(), itemText);
        // This ends the helper but not the calling test, which goes on with its own checks. 0 is a
        // usable mark for "not found", since the library keeps it for "nothing chosen".
        ASSERT_NE (id, 0) << "no item " << itemText;
        page->handleCurveMenuChoice (id);
        drain();
    }

    void click (juce::Button& b)
    {
        // The library delivers this click later, so without the drain the test would look at the
        // page before the button has acted.
        b.triggerClick();
        drain();
    }

    CurveTable configTable (int k) const { return readCurveTable (ConfigImage(), k); }

    // The library's menu windows on the screen, the first opened first.
    static std::vector<juce::Component*> menuWindows()
    {
        // An open submenu is a window of its own. With the first opened first, back() is the
        // innermost one, the one that takes the keys.
        std::vector<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu")
                windows.push_back (c);
        return windows;
    }

    Recorder frame;
    std::unique_ptr<tab1> page;
};

//==============================================================================
TEST_F (CurvesClipboardTest, TheMenuOffersCopyAndTheCurvesToPasteIntoAsTheClipboardAllows)
{
    struct Case
    {
        const char* name;
        std::function<void()> fill;
        std::vector<std::string> menu;
    };
    // The expected menu when the clipboard has no usable curve. Curve 2 is shown and is not listed
    // as a target; the ids are 10 plus the curve's index, so curve 4 has 13.
    const std::vector<std::string> nothingToPaste {
        "Copy Dynamic Curve 2 #1 [Ctrl+C]",
        "Paste into >",
        "Paste into > Dynamic Curve 1 #10 (disabled)",
        "Paste into > Dynamic Curve 3 #12 (disabled)",
        "Paste into > Dynamic Curve 4 #13 (disabled)",
    };
    // Pasting needs both the right kind and the right size. With a clipboard labelled as the shown
    // curve, that curve is left out of the targets. With another curve it is listed as "(shown)"
    // and carries Ctrl+V, because the key pastes into the shown curve.
    const Case cases[] = {
        { "empty clipboard", [] { EditorClipboard::instance().clear(); }, nothingToPaste },
        { "a pad record", [] { EditorClipboard::instance().put (EditorClipboard::Kind::padRecord, padBytes, "Pad 5 of Scene 1"); },
          nothingToPaste },
        { "a curve of the wrong size", [] { EditorClipboard::instance().put (EditorClipboard::Kind::curve, padBytes, "Dynamic Curve 3"); },
          nothingToPaste },
        { "the shown curve", [] { EditorClipboard::instance().put (EditorClipboard::Kind::curve, bytesOf (sampleTable (1)), "Dynamic Curve 2"); }, {
                                                                                                                                                       "Copy Dynamic Curve 2 #1 [Ctrl+C]",
                                                                                                                                                       "Paste into >",
                                                                                                                                                       "Paste into > Dynamic Curve 1 #10",
                                                                                                                                                       "Paste into > Dynamic Curve 3 #12",
                                                                                                                                                       "Paste into > Dynamic Curve 4 #13",
                                                                                                                                                   } },
        { "another curve", [] { EditorClipboard::instance().put (EditorClipboard::Kind::curve, bytesOf (sampleTable (3)), "Dynamic Curve 4"); }, {
                                                                                                                                                     "Copy Dynamic Curve 2 #1 [Ctrl+C]",
                                                                                                                                                     "Paste into >",
                                                                                                                                                     "Paste into > Dynamic Curve 1 #10",
                                                                                                                                                     "Paste into > Dynamic Curve 2 (shown) #11 [Ctrl+V]",
                                                                                                                                                     "Paste into > Dynamic Curve 3 #12",
                                                                                                                                                     "Paste into > Dynamic Curve 4 #13",
                                                                                                                                                 } },
    };
    chooseCurve (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.fill();
        EXPECT_EQ (flattenMenu (page->buildCurveMenu()), c.menu);
    }
}

TEST_F (CurvesClipboardTest, CopyPutsTheShownTableWithItsPendingEditIntoTheClipboard)
{
    chooseCurve (2);
    // Point 16 is at x 128, which is why entry 128 is the one checked below.
    page->getEditor().selectPoint (16);
    drain();
    page->getValueSlider().setValue (99, juce::sendNotificationSync); // not committed yet
    ASSERT_TRUE (page->isValueChangePending());

    EXPECT_TRUE (key ('c'));
    // A reference to the shared clipboard, so the checks at the end of the test see the second
    // copy through it.
    const auto& clipboard = EditorClipboard::instance();
    EXPECT_EQ (clipboard.kind(), EditorClipboard::Kind::curve);
    EXPECT_EQ (clipboard.description(), "Dynamic Curve 3");
    // The table is the lines through its points, the moved one included.
    const auto expected = toCurveTable (rasterizeCurve (page->getEditedList()));
    // Makes sure that the expected table really contains the pending value; without it the
    // comparison below could pass for a copy that missed the edit.
    ASSERT_EQ (expected[128], 99);
    EXPECT_EQ (clipboard.bytes(), bytesOf (expected)) << "the curve as the user sees it";
    EXPECT_EQ (page->getEditor().getCursor(), 0) << "a copy records nothing";
    EXPECT_EQ (configTable (2), exactTable (2)) << "nor writes anything";

    // The menu's item does the same.
    chooseCurve (0);
    choose ("Copy Dynamic Curve 1");
    EXPECT_EQ (clipboard.bytes(), bytesOf (exactTable (0)));
    EXPECT_EQ (clipboard.description(), "Dynamic Curve 1");
}

// The label follows the clipboard itself and not the page's own copy command, so a copy made
// elsewhere shows too. The texts are checked right after put() and clear() without a drain: the
// update has to happen within the call.
TEST_F (CurvesClipboardTest, TheClipboardLabelShowsWhatIsHeldWhereverItWasCopied)
{
    EXPECT_EQ (page->getClipboardLabel().getText(), "");
    chooseCurve (3);
    key ('c');
    EXPECT_EQ (page->getClipboardLabel().getText(), "Dynamic Curve 4 copied");

    // Another page copies a pad: the label follows, and a refusal shown before goes.
    EditorClipboard::instance().clear();
    // A paste with an empty clipboard, made to get a refusal on the page that the next copy has to
    // remove.
    key ('v');
    ASSERT_EQ (page->getPasteMessage().getText(), "Nothing has been copied yet.");
    EditorClipboard::instance().put (EditorClipboard::Kind::padRecord, padBytes, "Pad 5 of Scene 1");
    EXPECT_EQ (page->getClipboardLabel().getText(), "Pad 5 of Scene 1 copied");
    EXPECT_EQ (page->getPasteMessage().getText(), "");

    EditorClipboard::instance().clear();
    EXPECT_EQ (page->getClipboardLabel().getText(), "");

    // A page made while the clipboard holds something shows it from the start.
    EditorClipboard::instance().put (EditorClipboard::Kind::curve, bytesOf (sampleTable (2)), "Dynamic Curve 2");
    // This page was not there when the clipboard was filled, so it must ask for the content when
    // it is built and not wait for a change.
    tab1 another (&frame);
    drain();
    EXPECT_EQ (another.getClipboardLabel().getText(), "Dynamic Curve 2 copied");
}

TEST_F (CurvesClipboardTest, WhatIsNoCurveIsRefusedWithAMessageAndChangesNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> fill;
        bool withKeys;
        const char* message;
    };
    // The encoder case sends the menu's id directly, since the menu would show that item disabled.
    // The refusal must therefore be made where the paste is done and not depend on the menu alone.
    const Case cases[] = {
        { "nothing copied, Ctrl+V", [] { EditorClipboard::instance().clear(); }, true, "Nothing has been copied yet." },
        { "a pad, Ctrl+V", [] { EditorClipboard::instance().put (EditorClipboard::Kind::padRecord, padBytes, "Pad 5 of Scene 1"); }, true,
          "The clipboard holds Pad 5 of Scene 1, not a curve." },
        { "an encoder, the menu's id", [] { EditorClipboard::instance().put (EditorClipboard::Kind::encoderRecord, padBytes, "Encoder 2 of Scene 7"); },
          false, "The clipboard holds Encoder 2 of Scene 7, not a curve." },
        { "a curve of the wrong size, Ctrl+V", [] { EditorClipboard::instance().put (EditorClipboard::Kind::curve, padBytes, "Dynamic Curve 3"); },
          true, "The clipboard holds Dynamic Curve 3, not a curve." },
    };
    chooseCurve (1);
    page->getEditor().selectPoint (4);
    drain();
    // One finished edit comes first, with the timer call committing the pending value. The history
    // then stands at 1, so a refusal that wrongly added, replaced or dropped a state would show.
    page->getValueSlider().setValue (77, juce::sendNotificationSync);
    page->timerCallback();
    drain();
    ASSERT_EQ (page->getEditor().getCursor(), 1);
    // A copy of the whole image, so a change to any other curve or setting would be noticed as
    // well.
    const auto before = ConfigImage();
    const auto points = page->getEditedList().points;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.fill();
        if (c.withKeys)
            EXPECT_TRUE (key ('v'));
        else
            page->handleCurveMenuChoice (tab1::pasteMenuId (3));
        drain();
        EXPECT_EQ (page->getPasteMessage().getText(), c.message);
        EXPECT_TRUE (ConfigImage() == before) << "the image changed";
        EXPECT_EQ (page->getEditedList().points, points);
        EXPECT_EQ (page->getEditor().getCursor(), 1) << "nothing recorded";
        EXPECT_EQ (page->getEditor().getNewest(), 1);
    }
}

TEST_F (CurvesClipboardTest, APasteIntoTheShownCurveTakesEveryByteAndRedrawsThePointsAsOneStep)
{
    // A curve that 33 points only approximate: the paste must keep its detail.
    controllerHas (3, sampleTable (6));
    // Guards the test data: the source and the target must differ, or the paste would have nothing
    // to change.
    ASSERT_NE (exactTable (6), sampleTable (6));
    chooseCurve (3);
    key ('c');
    chooseCurve (0);
    const auto before = ConfigImage();
    frame.received.clear();

    EXPECT_TRUE (key ('v'));
    // The offsets must match exactly: each entry in which the two tables differ is written, and no
    // byte outside curve 0 is touched.
    EXPECT_EQ (differingOffsets (before, ConfigImage()), offsetsWhereTablesDiffer (exactTable (0), sampleTable (6), 0));
    EXPECT_EQ (configTable (0), sampleTable (6));
    // The points are sampled from the pasted table and just approximate it. The table must come
    // from the clipboard's bytes; redrawing it from the 33 points would lose the detail.
    EXPECT_EQ (page->getEditedList().points, sampleCurve (sampleTable (6)).points) << "the points show the pasted curve";
    EXPECT_EQ ((int) page->getValueSlider().getValue(), sampleTable (6)[0]) << "its first point is selected and shown";
    EXPECT_EQ (page->getPasteMessage().getText(), "Dynamic Curve 4 pasted into Dynamic Curve 1.");
    EXPECT_EQ (page->getEditor().getCursor(), 1);
    EXPECT_TRUE (page->getUndoButton().isEnabled());
    EXPECT_TRUE (frame.withCode (pagerequest::curve).empty()) << "sent when the user leaves the page, like any edit here";
    // The edited image now differs from the synced one, which is what makes quitting ask. After
    // the undo below the two are equal again and the question goes away.
    EXPECT_TRUE (quitNeedsQuestion());

    click (page->getUndoButton());
    EXPECT_TRUE (ConfigImage() == before) << "undo brings back every byte";
    EXPECT_EQ (page->getEditedList().points, sampleCurve (exactTable (0)).points);
    EXPECT_FALSE (page->getUndoButton().isEnabled());
    EXPECT_FALSE (quitNeedsQuestion());

    click (page->getRedoButton());
    EXPECT_EQ (configTable (0), sampleTable (6)) << "redo pastes again, detail and all";
    // The history has to keep the table along with the points, as the points alone could not bring
    // back the same bytes.
    EXPECT_EQ (page->getEditedList().points, sampleCurve (sampleTable (6)).points);

    page->postMessage (new CCustomMessage (pageevent::sendCurve));
    drain();
    EXPECT_EQ (frame.withCode (pagerequest::curve), (std::vector<Posted> { { pagerequest::curve, 0, 0, 0 } }));
    // The message sent when the user leaves must not make the page draw the table from its points
    // once more.
    EXPECT_EQ (configTable (0), sampleTable (6)) << "leaving keeps the detail";
}

// The paste changes curve 4 while curve 2 is shown. It is recorded in the history of the shown
// curve, so a state there must also cover the bytes of a curve that the editor does not display.
// Sending works per curve: saving covers the shown one, and the hidden one is requested on
// leaving.
TEST_F (CurvesClipboardTest, APasteIntoAHiddenCurveIsAStepOfTheShownOneAndTravelsOnLeaving)
{
    controllerHas (1, sampleTable (5));
    chooseCurve (1);
    choose ("Copy Dynamic Curve 2");
    const auto before = ConfigImage();
    const auto points = page->getEditedList().points;
    frame.received.clear();

    choose ("Dynamic Curve 4");
    EXPECT_EQ (differingOffsets (before, ConfigImage()), offsetsWhereTablesDiffer (exactTable (3), sampleTable (5), 3));
    EXPECT_EQ (configTable (3), sampleTable (5));
    EXPECT_EQ (page->getCurveIndex(), 1) << "the shown curve stays";
    // The points belong to the shown curve, so a paste elsewhere must not sample them again.
    EXPECT_EQ (page->getEditedList().points, points);
    EXPECT_EQ (page->getEditor().getCursor(), 1);
    EXPECT_TRUE (quitNeedsQuestion());

    // Saving the shown curve stores only that one: the pasted curve stays unsaved.
    click (page->getSaveButton());
    // The first number is the curve's index. The second is 1 for this save and 0 for the requests
    // made on leaving.
    EXPECT_EQ (frame.withCode (pagerequest::curve), (std::vector<Posted> { { pagerequest::curve, 1, 1, 0 } }));
    // Brings curve 1 alone into the synced image. Curve 3 still differs there, so the question on
    // quitting remains.
    copyCurveTable (ConfigImage(), SyncedImage(), 1); // as the acknowledged store leaves it
    EXPECT_TRUE (quitNeedsQuestion()) << "Dynamic Curve 4 is not stored";

    click (page->getUndoButton());
    EXPECT_EQ (configTable (3), exactTable (3)) << "undo brings back every byte of the hidden curve";
    // Saving in between did not clear the history: the undo still reaches the state before the
    // paste.
    EXPECT_TRUE (ConfigImage() == before);
    EXPECT_FALSE (quitNeedsQuestion());
    click (page->getRedoButton());
    EXPECT_EQ (configTable (3), sampleTable (5));

    frame.received.clear();
    page->postMessage (new CCustomMessage (pageevent::sendCurve));
    drain();
    // Exactly one request is expected, for index 3. Curve 1 equals its synced table and has
    // nothing to send.
    EXPECT_EQ (frame.withCode (pagerequest::curve), (std::vector<Posted> { { pagerequest::curve, 3, 0, 0 } })) << "the hidden curve goes out when the user leaves";
}

// A value still being set belongs to the shown curve and the paste to another one. Were they
// recorded together, one undo would take back both, so the page commits the value before it
// pastes.
TEST_F (CurvesClipboardTest, APendingValueIsItsOwnStepBeforeThePaste)
{
    EditorClipboard::instance().put (EditorClipboard::Kind::curve, bytesOf (sampleTable (8)), "Dynamic Curve 4");
    page->getEditor().selectPoint (10);
    // The selection reaches the page's sliders by message. Without the drain the value set next
    // could meet controls that still show the point before.
    drain();
    page->getValueSlider().setValue (3, juce::sendNotificationSync); // the pointer is still on the slider
    ASSERT_TRUE (page->isValueChangePending());

    choose ("Dynamic Curve 3");
    EXPECT_EQ (configTable (2), sampleTable (8));
    EXPECT_EQ (configTable (0)[80], 3) << "the value is committed first";
    // One step for the value and one for the paste, in that order; the undos below take them back
    // in reverse.
    EXPECT_EQ (page->getEditor().getCursor(), 2);

    click (page->getUndoButton());
    EXPECT_EQ (configTable (2), exactTable (2)) << "the first undo takes back the paste";
    EXPECT_EQ (configTable (0)[80], 3);
    click (page->getUndoButton());
    EXPECT_EQ (configTable (0), exactTable (0)) << "the second one the value";
    EXPECT_EQ (configTable (2), exactTable (2));
}

// A paste that would change no byte gives a message but no history step, as otherwise Undo would
// be enabled and appear to do nothing.
TEST_F (CurvesClipboardTest, APasteOfWhatTheCurveHoldsAlreadyRecordsNothing)
{
    chooseCurve (2);
    key ('c');
    const auto before = ConfigImage();
    EXPECT_TRUE (key ('v'));
    EXPECT_TRUE (ConfigImage() == before);
    EXPECT_EQ (page->getEditor().getCursor(), 0);
    EXPECT_FALSE (page->getUndoButton().isEnabled());
    EXPECT_EQ (page->getPasteMessage().getText(), "Dynamic Curve 3 holds this curve already.");

    // A paste that changes the curve right after is a step all the same.
    writeCurveTable (ConfigImage(), 0, sampleTable (9));
    chooseCurve (0);
    key ('c');
    chooseCurve (2);
    EXPECT_TRUE (key ('v'));
    // Shows that the paste without effect left nothing behind that would swallow the next real
    // one.
    EXPECT_EQ (page->getEditor().getCursor(), 1);
}

TEST_F (CurvesClipboardTest, KeysWithOtherModifiersAreNotCopyOrPaste)
{
    EditorClipboard::instance().put (EditorClipboard::Kind::curve, bytesOf (sampleTable (8)), "Dynamic Curve 4");
    const auto before = ConfigImage();
    // The keys the page does not use must return false, so that they can go on to whoever else
    // wants them.
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('v', 0, 0)));
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0)));
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    drain();
    EXPECT_TRUE (ConfigImage() == before);
    EXPECT_EQ (EditorClipboard::instance().description(), "Dynamic Curve 4");
    // A capital letter with the same single modifier is still the paste, as happens with Caps Lock
    // on.
    EXPECT_TRUE (page->keyPressed (juce::KeyPress ('V', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (configTable (0), sampleTable (8));
}

//==============================================================================
// The right button on the curve area is the menu, never an edit.
TEST_F (CurvesClipboardTest, ARightClickOnTheEditorAsksForTheMenuAndEditsNothing)
{
    // An editor of its own instead of the page's, so that the callback can be replaced by a
    // counter and no menu window opens.
    CurveEdit edit (&frame);
    CurvePointList list = sampleCurve (exactTable (1));
    edit.setCurve (&list);
    edit.setCurveIndex (1);
    edit.restartHistory();
    int asked = 0;
    edit.onMenuRequest = [&asked] { ++asked; };
    const auto points = list.points;
    // Between two points, where a left press would add one.
    const int x = curvescreen::pointToScreenX (4, edit.getWidth()), y = curvescreen::pointToScreenY (100, edit.getHeight());
    // Press, drag and release all carry the right button. The menu may be asked for once in the
    // whole gesture, and the editor must not stay locked after it.
    edit.mouseDown (mouseAt (edit, x, y, false));
    edit.mouseDrag (mouseAt (edit, x, y - 50, false));
    edit.mouseUp (mouseAt (edit, x, y - 50, false));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (list.points, points);
    EXPECT_EQ (edit.getCursor(), 0);
    EXPECT_FALSE (edit.isLocked());
}

// The same rule for the drawing area, where a stroke normally replaces the whole table. A
// right-button gesture across the full width must add nothing to the path and not start the
// drawing state.
TEST_F (CurvesClipboardTest, ARightClickOnTheDrawingAreaAsksForTheMenuAndDrawsNothing)
{
    DrawCur draw;
    draw.setCurveIndex (2);
    int asked = 0;
    draw.onMenuRequest = [&asked] { ++asked; };
    draw.mouseDown (mouseAt (draw, 5, 300, false));
    draw.mouseDrag (mouseAt (draw, 400, 200, false));
    draw.mouseUp (mouseAt (draw, 790, 100, false));
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (draw.getPath().empty());
    EXPECT_FALSE (draw.isDone());
    EXPECT_EQ (draw.getFrameState(), DrawCur::idle);
    EXPECT_EQ (configTable (2), exactTable (2));

    // A stroke with the left button after it draws as ever.
    draw.mouseDown (mouseAt (draw, 5, 300));
    for (int x = 10; x <= 790; x += 20)
    {
        // Forty moves rise from height 298 at x 10 to 103 at x 790. The timer is called by hand
        // after each one, because no real timer runs between the moves.
        draw.mouseDrag (mouseAt (draw, x, 300 - x / 4));
        draw.timerCallback();
    }
    // The drawing is done once the stroke has come to the right end; no mouseUp is needed for it.
    EXPECT_TRUE (draw.isDone());
    EXPECT_NE (configTable (2), exactTable (2));
}

// The page's own menu on the screen: opened by a right-click on the curve area, an item chosen
// with the keys as the library's menu window takes them, its choice done by the page.
TEST_F (CurvesClipboardTest, ARightClickOnTheCurveAreaOpensTheMenuWhoseChoiceIsDone)
{
    if (! test::screenAvailable())
        GTEST_SKIP() << "needs a display";
    // The style lives in this function while the page belongs to the fixture and outlives it. That
    // is why the page gives the style back at the end.
    MyStyle style;
    page->setLookAndFeel (&style);
    chooseCurve (1);
    EditorClipboard::instance().put (EditorClipboard::Kind::curve, bytesOf (sampleTable (3)), "Dynamic Curve 4");
    // Taken before the menu opens; the menu windows are painted onto a copy of this picture later.
    const auto pageShot = snapshot (*page);

    auto& edit = page->getEditor();
    const juce::Point<int> at (300, 120);
    edit.mouseDown (mouseAt (edit, at.x, at.y, false));
    edit.mouseUp (mouseAt (edit, at.x, at.y, false));
    auto menus = menuWindows();
    ASSERT_EQ (menus.size(), 1u) << "no menu opened";
    // The first window stays the fixed point from which the places of both windows are measured.
    auto* menu = menus[0];

    // Down to "Paste into", open its list, down to the shown curve.
    for (auto k : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey, juce::KeyPress::downKey })
    {
        // Each key goes to the innermost window, and the list is fetched again after it because
        // the right key opens a second one. The path is Copy, "Paste into", then its first entry,
        // curve 1, and at last curve 2, the shown one.
        ASSERT_TRUE (menus.back()->keyPressed (juce::KeyPress (k)));
        menus = menuWindows();
    }
    ASSERT_EQ (menus.size(), 2u) << "the \"Paste into\" list did not open";

    // The page with both windows where they opened, relative to the click.
    auto picture = pageShot.createCopy();
    {
        juce::Graphics g (picture);
        // The position of the click in the page's coordinates, since the editor is a child of the
        // page and the click was given relative to the editor.
        const auto origin = edit.getBounds().getPosition() + at;
        for (auto* window : menus)
        {
            // The windows have screen positions while the picture has page positions, so just the
            // distance between the windows is taken over. For the first window it is 0, 0.
            const auto offset = window->getScreenPosition() - menu->getScreenPosition();
            g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f), origin.x + offset.x, origin.y + offset.y);
        }
    }
    savePicture (picture, "curves-copy-paste-menu.png");
    for (auto* window : menus)
    {
        auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        // A pixel three in from the lower left corner lies beside the item texts, so it shows the
        // menu's background.
        EXPECT_EQ (image.getPixelAt (3, image.getHeight() - 3), juce::Colour (MyStyle::surfaceArgb)) << "the page's grey";
        EXPECT_GE (image.getWidth(), 120);
    }

    ASSERT_TRUE (menus.back()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The choice reaches the page after the menu has closed, through the message queue; before the
    // drain the paste would not be done yet.
    drain();
    EXPECT_TRUE (menuWindows().empty());
    EXPECT_EQ (configTable (1), sampleTable (3)) << "the chosen paste was not done";
    EXPECT_EQ (page->getPasteMessage().getText(), "Dynamic Curve 4 pasted into Dynamic Curve 2.");
    savePicture (snapshot (*page), "curves-pasted.png");

    // A pad copied on another page is no curve: the page says so.
    EditorClipboard::instance().put (EditorClipboard::Kind::padRecord, padBytes, "Pad 5 of Scene 1");
    key ('v');
    EXPECT_EQ (page->getPasteMessage().getText(), "The clipboard holds Pad 5 of Scene 1, not a curve.");
    savePicture (snapshot (*page), "curves-paste-refused.png");

    // Over the drawing area too.
    click (page->getDrawButton());
    auto& draw = page->getDrawing();
    draw.mouseDown (mouseAt (draw, 100, 100, false));
    draw.mouseUp (mouseAt (draw, 100, 100, false));
    EXPECT_EQ (menuWindows().size(), 1u) << "no menu opened over the drawing";
    EXPECT_TRUE (draw.getPath().empty()) << "nor did the click draw";
    // Nothing is chosen in this menu, so it has to be closed here; otherwise its window would stay
    // open into the next test.
    juce::PopupMenu::dismissAllActiveMenus();
    drain();
    EXPECT_TRUE (menuWindows().empty());
    // The library requires that a style is no longer in use when it is destroyed, and this one
    // ends with the function.
    page->setLookAndFeel (nullptr);
}

// The clipboard's line and the paste message sit clear of the controls around them.
TEST_F (CurvesClipboardTest, TheClipboardLinesSitClearOfThePagesControls)
{
    for (const auto size : { juce::Point<int> (1000, 700), juce::Point<int> (1200, 700), juce::Point<int> (800, 560) })
    {
        // Setting the size lays the page out at once, so the bounds can be read without a drain.
        page->setSize (size.x, size.y);
        for (auto* label : { &page->getClipboardLabel(), &page->getPasteMessage() })
        {
            EXPECT_TRUE (label->isVisible());
            EXPECT_TRUE (page->getLocalBounds().contains (label->getBounds()));
            // A quarter of the page's width, 200 pixels at 800 and 300 at 1200, keeps room for the
            // longer messages on narrow pages.
            EXPECT_GE (label->getWidth(), size.x / 4);
            for (juce::Component* other : { (juce::Component*) &page->getEditor(), (juce::Component*) &page->getDrawButton(),
                                            (juce::Component*) &page->getCancelButton(), (juce::Component*) &page->getMonitorBar (11),
                                            (juce::Component*) &page->getValueSlider() })
                EXPECT_FALSE (label->getBounds().intersects (other->getBounds())) << size.toString();
        }
        // The two lines can be filled at the same time, for example after a paste, so they must
        // not cover each other either.
        EXPECT_FALSE (page->getClipboardLabel().getBounds().intersects (page->getPasteMessage().getBounds()));
    }
}
} // namespace
} // namespace vemo::curvestest

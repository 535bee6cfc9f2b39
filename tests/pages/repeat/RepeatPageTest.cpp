/*
 * Drives the repeat page against a prepared image: a test changes a control or image bytes, runs
 * page ticks by hand and compares the bytes, the posts the frame collected and the undo and redo
 * buttons. Bytes 276 to 283 of ConfigImage hold the page's settings, and SyncedImage holds what
 * counts as saved. Boxes store, send and record at once, whereas a slider writes its bytes at once
 * but is sent and recorded by the first tick after it is let go. A triggerClick() takes effect
 * only once drain() has run the message queue.
 */
#include "pages/repeat/tab4.h"
#include "pages/shared/PageTestSupport.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "model/ConfigImage.h"

#include <gtest/gtest.h>

#include <set>

using namespace vemo;
using namespace vemo::pagetest;

namespace
{
// take() is compared with this whole list, so a double send fails just as a missing one does. A
// save posts the same request with 1 in place of the first 0.
const std::vector<Post> sent { { pagerequest::repeatParameters, 0, 0, 0 } };

class RepeatPageTest : public PageFixture<tab4>
{
protected:
    RepeatPageTest()
    {
        // A configuration as the controller reports it: repeat on, internal clock, tempo 120,
        // 1/16, gate 50, swing 10 %, static mode.
        const std::uint8_t fields[] = { 1, 0, 0, 120, 4, 50, 1, 1 };
        // The values land at 276 to 283 in the order repeat, clock, tempo high, tempo low, time
        // division, gate, swing, mode. The tempo takes two of them: 0 x 128 + 120.
        std::copy (std::begin (fields), std::end (fields), ConfigImage().begin() + 276);
        SyncedImage() = ConfigImage();
        makePage();
        reload();
    }

    // Announces that the image was replaced as a whole, which also restarts the history, unlike
    // single bytes changed in place. Posts collected so far are thrown away, so the next take()
    // holds those of the test itself.
    void reload()
    {
        page->postMessage (new CCustomMessage (pageevent::repeatReloaded));
        frame.take();
    }

    int cursor() { return control<juce::Button> ("undo").isEnabled() ? 1 : 0; }
};
} // namespace

TEST_F (RepeatPageTest, EachBoxStoresItsItemAndSendsAtOnce)
{
    struct Case
    {
        const char* box;
        int item, offset, stored;
    };
    // Every row picks an item that differs from the current one, because a combo box sends no
    // notification when its selection stays the same. Repeat is loaded as on, so it goes to item 0
    // first and back to 1 in the second row.
    const Case cases[] = {
        { "repeat", 0, 276, 0 },
        { "repeat", 1, 276, 1 },
        { "clock", 1, 277, 1 },
        { "timeDivision", 7, 280, 7 },
        { "swing", 4, 282, 4 },
        { "repeatMode", 0, 283, 0 },
    };
    for (const auto& c : cases)
    {
        const auto before = ConfigImage();
        control<juce::ComboBox> (c.box).setSelectedItemIndex (c.item, juce::sendNotificationSync);
        EXPECT_EQ (ConfigImage()[(size_t) c.offset], c.stored) << c.box;
        for (int offset = 0; offset < imageSize; ++offset)
        {
            if (offset != c.offset)
            {
                ASSERT_EQ (ConfigImage()[(size_t) offset], before[(size_t) offset]) << c.box << " changed " << offset;
            }
        }
        EXPECT_EQ (frame.take(), sent) << c.box;
        page->timerCallback();
        EXPECT_TRUE (control<juce::Button> ("undo").isEnabled()) << c.box << " recorded a snapshot";
    }
}

// The mode box follows the repeat box without a tick. Byte 283 must stay 1 while the box is
// disabled, or switching repeat off and on would lose the user's mode.
TEST_F (RepeatPageTest, RepeatOffDisablesTheModeButKeepsIt)
{
    auto& mode = control<juce::ComboBox> ("repeatMode");
    EXPECT_TRUE (mode.isEnabled());
    control<juce::ComboBox> ("repeat").setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_FALSE (mode.isEnabled());
    EXPECT_EQ (mode.getText(), "Static");
    EXPECT_EQ (ConfigImage()[283], 1);
    control<juce::ComboBox> ("repeat").setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_TRUE (mode.isEnabled());
}

TEST_F (RepeatPageTest, TempoIsStoredAsTwoSevenBitBytes)
{
    // 200 is 1 x 128 + 72, and 240, the slider's upper end, is 1 x 128 + 112. The 120 after 200
    // also checks that the high byte goes back to 0.
    const std::tuple<int, int, int> cases[] = { { 200, 1, 72 }, { 120, 0, 120 }, { 240, 1, 112 }, { 20, 0, 20 } };
    for (auto [tempo, high, low] : cases)
    {
        control<juce::Slider> ("tempo").setValue (tempo, juce::sendNotificationSync);
        EXPECT_EQ (ConfigImage()[278], high) << tempo;
        EXPECT_EQ (ConfigImage()[279], low) << tempo;
    }
}

TEST_F (RepeatPageTest, ATempoDragRecordsOnceAndSendsOnceAfterRelease)
{
    auto& tempo = control<juce::Slider> ("tempo");
    std::vector<int> tempos;
    {
        SliderDrag drag (tempo);
        // The positions rise, so the stored tempo must rise from sample to sample although a tick
        // runs in between. A tick that committed the held slider would show up as a post or an
        // enabled undo.
        for (float p : { 0.6f, 0.7f, 0.8f, 0.95f })
        {
            drag.to (p);
            tempos.push_back (getGlobalField (20));
            page->timerCallback();
        }
        EXPECT_TRUE (frame.take().empty()) << "nothing is sent while the slider is held";
        EXPECT_FALSE (control<juce::Button> ("undo").isEnabled());
        drag.release();
    }
    for (size_t i = 1; i < tempos.size(); ++i)
        EXPECT_GT (tempos[i], tempos[i - 1]);
    // The first tick after the release commits the drag; the second must add nothing, as exactly
    // one post is expected.
    page->timerCallback();
    page->timerCallback();
    EXPECT_EQ (frame.take(), sent);
    EXPECT_TRUE (control<juce::Button> ("undo").isEnabled());

    control<juce::Button> ("undo").triggerClick();
    drain();
    EXPECT_EQ (getGlobalField (20), 120) << "one undo takes back the whole drag";
    EXPECT_EQ (frame.take(), sent);
}

TEST_F (RepeatPageTest, ResetsSendAtOnceThenCommitTheSliderChange)
{
    struct Case
    {
        const char* slider;
        const char* reset;
        int moved, resetValue;
        int field;
    };
    // The loaded gate 50 and tempo 120 already equal their reset values, so the sliders are moved
    // first; otherwise a reset would leave no slider change to commit. The last column is a field
    // number, not an image offset: field 22 is the gate at 281, field 20 the tempo at 278 and 279.
    const Case cases[] = { { "gate", "gateReset", 80, 50, 22 }, { "tempo", "tempoReset", 90, 120, 20 } };
    for (const auto& c : cases)
    {
        control<juce::Slider> (c.slider).setValue (c.moved, juce::sendNotificationSync);
        page->timerCallback();
        frame.take();

        control<juce::Button> (c.reset).triggerClick();
        drain();
        EXPECT_EQ (getGlobalField (c.field), c.resetValue) << c.slider;
        EXPECT_EQ (frame.posts, sent) << c.slider << ": the reset sends before the slider's own commit";
        frame.posts.clear();
        page->timerCallback();
        EXPECT_EQ (frame.take(), sent) << c.slider << ": the slider's change is committed on the next tick";
        control<juce::Button> ("undo").triggerClick();
        drain();
        // The two sends make one history step: a single undo leads from the reset value to the
        // moved one, for example from tempo 120 back to 90.
        EXPECT_EQ (getGlobalField (c.field), c.moved) << c.slider;
        frame.take();
    }
}

TEST_F (RepeatPageTest, UndoRedoWithButtonsAndKeys)
{
    auto& undo = control<juce::Button> ("undo");
    auto& redo = control<juce::Button> ("redo");
    page->timerCallback();
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    // Two steps are recorded, the mode first and the clock second, so the first undo takes back
    // the clock alone and leaves the mode at 0.
    control<juce::ComboBox> ("repeatMode").setSelectedItemIndex (0, juce::sendNotificationSync);
    control<juce::ComboBox> ("clock").setSelectedItemIndex (1, juce::sendNotificationSync);
    page->timerCallback();
    frame.take();
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    EXPECT_TRUE (page->keyPressed (ctrlKey ('z')));
    drain();
    EXPECT_EQ (ConfigImage()[277], 0);
    EXPECT_EQ (ConfigImage()[283], 0);
    undo.triggerClick();
    drain();
    EXPECT_EQ (ConfigImage()[283], 1) << "undo restores the previous mode";
    EXPECT_EQ (control<juce::ComboBox> ("repeatMode").getText(), "Static");
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_TRUE (redo.isEnabled());
    EXPECT_EQ (frame.take(), (std::vector<Post> { { pagerequest::repeatParameters, 0, 0, 0 }, { pagerequest::repeatParameters, 0, 0, 0 } }));

    // Both redo shortcuts are pressed before one drain(). The clock was the second step, so
    // finding it at 1 with redo disabled shows that both keys worked.
    EXPECT_TRUE (page->keyPressed (ctrlKey ('y')));
    EXPECT_TRUE (page->keyPressed (ctrlKey ('z', true)));
    drain();
    EXPECT_EQ (ConfigImage()[277], 1);
    EXPECT_EQ (control<juce::ComboBox> ("clock").getText(), "External");
    EXPECT_FALSE (redo.isEnabled());
}

TEST_F (RepeatPageTest, UndoLeavesOtherPagesBytesAlone)
{
    control<juce::ComboBox> ("swing").setSelectedItemIndex (5, juce::sendNotificationSync);
    // Both bytes change after the swing was recorded, so an undo that put back a whole image would
    // overwrite them with their old values.
    ConfigImage()[9] = 6;    // octave, edited on another page
    ConfigImage()[300] = 99; // a curve byte
    control<juce::Button> ("undo").triggerClick();
    drain();
    EXPECT_EQ (ConfigImage()[282], 1);
    EXPECT_EQ (ConfigImage()[9], 6);
    EXPECT_EQ (ConfigImage()[300], 99);
}

TEST_F (RepeatPageTest, SaveStoresAndCountsDown)
{
    control<juce::ComboBox> ("timeDivision").setSelectedItemIndex (2, juce::sendNotificationSync);
    frame.take();
    auto& save = control<juce::Button> ("save");
    save.triggerClick();
    drain();
    EXPECT_EQ (frame.take(), (std::vector<Post> { { pagerequest::repeatParameters, 1, 0, 0 } }));
    EXPECT_FALSE (std::equal (ConfigImage().begin() + 276, ConfigImage().begin() + 284, SyncedImage().begin() + 276))
        << "saved only once the controller acknowledges the store";
    expectSavingForFiveTicks (save);
}

// A value typed into the tempo's box and "Save To Vemo" clicked at once: the slider's change is
// still waiting for its commit. It must reach the controller before the store, or the controller
// keeps the old tempo while the editor counts it as saved.
TEST_F (RepeatPageTest, SaveRightAfterATypedValueSendsItBeforeTheStore)
{
    control<juce::Slider> ("tempo").setValue (200, juce::sendNotificationSync); // as the text box does
    frame.take();
    control<juce::Button> ("save").triggerClick();
    drain();
    std::vector<Post> posts = frame.take();
    EXPECT_NE (getGlobalField (SyncedImage(), 20), 200) << "not saved before the store goes out";
    // Posts are gathered from the click through six ticks, so the test fixes their order and
    // number but not the tick on which each goes out.
    for (int tick = 0; tick < 6; ++tick)
    {
        page->timerCallback();
        const auto more = frame.take();
        posts.insert (posts.end(), more.begin(), more.end());
    }
    EXPECT_EQ (posts, (std::vector<Post> { { pagerequest::repeatParameters, 0, 0, 0 }, { pagerequest::repeatParameters, 1, 0, 0 } }));
    EXPECT_NE (getGlobalField (SyncedImage(), 20), 200) << "not before the store is acknowledged";
    EXPECT_TRUE (control<juce::Button> ("undo").isEnabled()) << "the change is in the history";
    control<juce::Button> ("undo").triggerClick();
    drain();
    EXPECT_EQ (getGlobalField (20), 120);
}

// The controller's own edits (its repeat button, a tempo change) arrive as parameter messages
// that change the image in place: the page shows them on its next tick, sends nothing back and
// records nothing.
TEST_F (RepeatPageTest, TheControllersOwnEditsShowOnTheNextTick)
{
    page->timerCallback();
    ConfigImage()[276] = 0; // repeat off
    ConfigImage()[282] = 3; // swing 30 %
    setGlobalField (20, 200);
    page->timerCallback();
    EXPECT_EQ (control<juce::ComboBox> ("repeat").getText(), "OFF");
    EXPECT_FALSE (control<juce::ComboBox> ("repeatMode").isEnabled());
    EXPECT_EQ (control<juce::ComboBox> ("swing").getText(), "30%");
    EXPECT_EQ (control<juce::Slider> ("tempo").getValue(), 200.0);
    EXPECT_TRUE (frame.take().empty());
    EXPECT_FALSE (control<juce::Button> ("undo").isEnabled());

    // A slider change waiting for its release is not moved under the mouse.
    auto& gate = control<juce::Slider> ("gate");
    SliderDrag drag (gate);
    drag.to (0.9f);
    const double dragged = gate.getValue();
    // A controller edit during the drag gives the tick something to show. Showing it has to wait
    // for the release, or the refresh could move the held gate.
    ConfigImage()[277] = 1;
    page->timerCallback();
    EXPECT_EQ (gate.getValue(), dragged);
    drag.release();
    page->timerCallback(); // commits the gate, then shows the clock
    EXPECT_EQ (control<juce::ComboBox> ("clock").getText(), "External");
    EXPECT_EQ (gate.getValue(), dragged);
    EXPECT_EQ (getGlobalField (22), (int) dragged);
}

TEST_F (RepeatPageTest, AReloadShowsTheNewImageAndRestartsTheHistory)
{
    // One undo after two edits leaves a step in both directions, so the reload has to clear undo
    // as well as redo.
    control<juce::ComboBox> ("clock").setSelectedItemIndex (1, juce::sendNotificationSync);
    control<juce::ComboBox> ("swing").setSelectedItemIndex (3, juce::sendNotificationSync);
    control<juce::Button> ("undo").triggerClick();
    drain();
    page->timerCallback();
    EXPECT_TRUE (control<juce::Button> ("redo").isEnabled());

    ConfigImage()[276] = 0;
    setGlobalField (20, 200);
    reload();
    page->timerCallback();
    EXPECT_FALSE (control<juce::Button> ("undo").isEnabled());
    EXPECT_FALSE (control<juce::Button> ("redo").isEnabled());
    EXPECT_EQ (control<juce::Slider> ("tempo").getValue(), 200.0);
    EXPECT_EQ (control<juce::ComboBox> ("repeat").getText(), "OFF");
    EXPECT_FALSE (control<juce::ComboBox> ("repeatMode").isEnabled());
}

TEST_F (RepeatPageTest, StoredValuesOutsideTheRangesSelectNothingAndStay)
{
    // 9 has no item in the time division box and 55 none in the swing box, where the stored value
    // is the item index. The tempo 300 is stored as 2 and 44, above the slider's end.
    ConfigImage()[280] = 9;  // time division
    ConfigImage()[282] = 55; // a swing the controller sent that is none of the six
    ConfigImage()[281] = 0;  // gate
    setGlobalField (20, 300);
    const auto loaded = ConfigImage();
    reload();
    // Slider changes are committed on ticks, so running two would reveal a shown 240 that was
    // taken for an edit.
    page->timerCallback();
    page->timerCallback();
    EXPECT_EQ (control<juce::ComboBox> ("timeDivision").getSelectedItemIndex(), -1);
    EXPECT_EQ (control<juce::ComboBox> ("swing").getSelectedItemIndex(), -1);
    EXPECT_EQ (control<juce::Slider> ("tempo").getValue(), 240.0) << "shown at the nearest end";
    EXPECT_EQ (ConfigImage(), loaded) << "nothing is written back without an edit";
    EXPECT_TRUE (frame.take().empty());

    control<juce::ComboBox> ("swing").setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (ConfigImage()[282], 0);
    EXPECT_EQ (ConfigImage()[280], 9) << "only the edited field changes";
}

TEST_F (RepeatPageTest, BoxesChangeNothingWhileTheQuitQuestionShows)
{
    quitQuestionShowing = 1;
    const auto before = ConfigImage();
    // Item 1 differs from the stored 0, so without the block byte 277 would change and a post
    // would go out.
    control<juce::ComboBox> ("clock").setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (ConfigImage(), before);
    EXPECT_TRUE (frame.take().empty());
}

TEST_F (RepeatPageTest, Screenshot)
{
    const auto picture = saveScreenshot (*page, "repeat-page");
    ASSERT_EQ (picture.getWidth(), 1000);
    // Boxes, sliders, buttons and texts: many colours, where a page that drew nothing has one or two.
    std::set<juce::uint32> colours;
    // One pixel in nine is enough to count colours; a row of 1000 pixels gives 334 samples.
    for (int y = 0; y < picture.getHeight(); y += 3)
        for (int x = 0; x < picture.getWidth(); x += 3)
            colours.insert (picture.getPixelAt (x, y).getARGB());
    EXPECT_GT (colours.size(), 30u);
    page->setSize (800, 560);
    EXPECT_EQ (saveScreenshot (*page, "repeat-page-800").getWidth(), 800);
}

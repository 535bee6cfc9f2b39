/*
 * Checks the editing machinery that pages share (undo history, delayed slider commits, the save
 * countdown, history keys) and the timers behind it. The fixture wires a PageEditing to three
 * buttons and a slider; tests write bytes into the global configuration image, report them through
 * edited or sliderMoved, and call tick by hand in place of a timer. Counters on the send and
 * refresh callbacks, the history cursor and the button states show the result. The PageTimer tests
 * run the real message loop instead, so they wait for calls to arrive.
 */
#include "pages/shared/PageEditing.h"
#include "pages/shared/PageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace vemo;
using namespace vemo::pagetest;

namespace
{
// A page in miniature: one slider writing offset 100, a byte of another page at 200.
class MechanicsTest : public ::testing::Test
{
protected:
    MechanicsTest()
    {
        // The image is global, so without this a test would start with the bytes left by the one
        // before.
        resetImage (ConfigImage());
        slider.setRange (0, 127, 1);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setBounds (0, 0, 128, 20);
        slider.addListener (&editing.pending());
        editing.send = [this] { ++sends; };
        editing.refresh = [this] { ++refreshes; };
    }

    // Runs before the members are destroyed, so messages still queued for the buttons or slider
    // are handled while those exist.
    ~MechanicsTest() override { drain(); }

    juce::TextButton save { "Save To Vemo" }, undo { "Undo" }, redo { "Redo" };
    juce::Slider slider;
    // Declared after the buttons it is built from, so it is also destroyed before them. The page
    // owns one byte at offset 100, and a save counts down over 5 ticks.
    PageEditing editing { { save, undo, redo }, { { 100, 1 } }, 5 };
    int sends = 0, refreshes = 0;

    void edit (int offset, int value)
    {
        // The byte must be written first, because edited() records the image as it stands at that
        // moment.
        ConfigImage()[(size_t) offset] = (std::uint8_t) value;
        editing.edited();
    }
};
} // namespace

TEST_F (MechanicsTest, NothingIsRecordedBeforeTheFirstReload)
{
    edit (100, 5);
    editing.tick();
    EXPECT_EQ (sends, 1) << "edits are sent even before a configuration arrived";
    EXPECT_EQ (editing.history().cursor(), 0);
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (editing.undo());
    EXPECT_EQ (ConfigImage()[100], 5);
}

TEST_F (MechanicsTest, UndoAndRedoRestoreOnlyThePagesOwnBytes)
{
    // Set before the reload, so 1 becomes the base of the history and the value that the last undo
    // returns to.
    ConfigImage()[100] = 1;
    editing.reloaded();
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    edit (100, 2);
    edit (100, 3);
    ConfigImage()[200] = 77; // another page's byte, changed after the snapshots
    editing.tick();
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());
    // Leaves out what the edits sent. Of the three undo calls below two succeed, so both counters
    // end at 2 and the refused one adds nothing.
    sends = 0;

    EXPECT_TRUE (editing.undo());
    EXPECT_EQ (ConfigImage()[100], 2);
    EXPECT_TRUE (editing.undo());
    EXPECT_EQ (ConfigImage()[100], 1);
    EXPECT_FALSE (undo.isEnabled()) << "disabled as soon as the cursor is back at the loaded image";
    EXPECT_TRUE (redo.isEnabled());
    EXPECT_FALSE (editing.undo());
    // Byte 200 was changed without being reported, so no snapshot holds 77; putting back a whole
    // snapshot would have lost it.
    EXPECT_EQ (ConfigImage()[200], 77);
    EXPECT_EQ (sends, 2);
    EXPECT_EQ (refreshes, 2);

    EXPECT_TRUE (editing.redo());
    EXPECT_TRUE (editing.redo());
    EXPECT_EQ (ConfigImage()[100], 3);
    EXPECT_FALSE (redo.isEnabled());
    EXPECT_EQ (ConfigImage()[200], 77);

    editing.reloaded();
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());
    EXPECT_EQ (editing.history().top(), 0);
}

TEST_F (MechanicsTest, ADragIsRecordedAndSentOnceAfterRelease)
{
    editing.reloaded();
    // Does what a page's handler would: write the byte at once, then report the move, leaving
    // recording and sending to a later tick.
    slider.onValueChange = [this] {
        ConfigImage()[100] = (std::uint8_t) slider.getValue();
        editing.sliderMoved (slider);
    };

    std::vector<int> written;
    SliderDrag drag (slider);
    for (float p : { 0.6f, 0.7f, 0.8f, 0.9f })
    {
        drag.to (p);
        written.push_back (ConfigImage()[100]);
        editing.tick();
    }
    for (size_t i = 1; i < written.size(); ++i)
        EXPECT_GT (written[i], written[i - 1]) << "each move is written at once";
    EXPECT_EQ (sends, 0) << "nothing is sent while the slider is held";
    EXPECT_EQ (editing.history().cursor(), 0);

    drag.release();
    editing.tick();
    // The second tick shows that the commit is taken once: sends and cursor must both stay at 1.
    editing.tick();
    EXPECT_EQ (sends, 1);
    EXPECT_EQ (editing.history().cursor(), 1);
    EXPECT_EQ (editing.history().current()[100], written.back());
}

TEST_F (MechanicsTest, AChangeWithoutDragCommitsOnTheNextTickAndAReloadDropsIt)
{
    editing.reloaded();
    // No byte changes here, yet the cursor goes to 1: the report makes the step, not a difference
    // in the image.
    editing.sliderMoved (slider);
    editing.tick();
    EXPECT_EQ (sends, 1);
    EXPECT_EQ (editing.history().cursor(), 1);

    editing.sliderMoved (slider);
    editing.reloaded();
    editing.tick();
    EXPECT_EQ (sends, 1) << "a change pending from before the reload is not committed";
    EXPECT_EQ (editing.history().cursor(), 0);
}

TEST_F (MechanicsTest, UndoWithASliderChangeWaitingTakesBackThatChange)
{
    ConfigImage()[100] = 1;
    editing.reloaded();
    edit (100, 2);
    // A value typed into the slider, undone before the timer commits it.
    ConfigImage()[100] = 9;
    editing.sliderMoved (slider);
    sends = 0;

    // Undo first commits the waiting 9 as its own step, making the history 1, 2, 9, and then steps
    // back to 2.
    ASSERT_TRUE (editing.undo());
    EXPECT_EQ (ConfigImage()[100], 2) << "the waiting change is undone, not the edit before it";
    EXPECT_EQ (sends, 2) << "the waiting change went out before the undo's own send";
    editing.tick();
    EXPECT_TRUE (redo.isEnabled()) << "the next tick commits nothing that would drop the redo";
    ASSERT_TRUE (editing.redo());
    EXPECT_EQ (ConfigImage()[100], 9);
    EXPECT_TRUE (editing.undo());
    EXPECT_TRUE (editing.undo());
    EXPECT_EQ (ConfigImage()[100], 1);
}

TEST_F (MechanicsTest, PointerLeftRuleWaitsUntilThePointerIsOff)
{
    // Tested by itself, without PageEditing: mark notes a waiting change, and takeReleased hands
    // it out once the release rule is met.
    PendingSliderCommit commit (PendingSliderCommit::Release::pointerLeft);
    slider.addListener (&commit);
    commit.mark (slider);
    {
        SliderDrag drag (slider);
        drag.to (0.3f);
        EXPECT_FALSE (commit.takeReleased());
        drag.release();
    }
    EXPECT_TRUE (commit.takeReleased()) << "no real pointer is over the slider here";
    EXPECT_FALSE (commit.takeReleased()) << "only once";
    // The commit is a local that ends before the fixture's slider, which would otherwise keep a
    // pointer to a dead listener.
    slider.removeListener (&commit);
}

TEST_F (MechanicsTest, SaveCountdown)
{
    editing.saving();
    // The checks come before each tick, so the button is still disabled ahead of the fifth tick
    // and enabled right after it.
    for (int tick = 1; tick <= 5; ++tick)
    {
        EXPECT_FALSE (save.isEnabled()) << "tick " << tick;
        EXPECT_EQ (save.getButtonText(), "Saving...");
        editing.tick();
    }
    EXPECT_TRUE (save.isEnabled());
    // The comparison is exact: the restored label has a small "to" and a trailing space, unlike
    // the text the button was created with.
    EXPECT_EQ (save.getButtonText(), "Save to Vemo ");
    editing.tick();
    EXPECT_EQ (save.getButtonText(), "Save to Vemo ");
}

TEST_F (MechanicsTest, HistoryKeysClickTheEnabledButton)
{
    int undos = 0, redos = 0;
    undo.onClick = [&] { ++undos; };
    redo.onClick = [&] { ++redos; };

    struct Case
    {
        juce::KeyPress key;
        bool handled;
        int undos, redos;
    };
    const Case cases[] = {
        { ctrlKey ('z'), true, 1, 0 },
        { ctrlKey ('Z', true), true, 0, 1 },
        { ctrlKey ('y'), true, 0, 1 },
        { juce::KeyPress ('z'), false, 0, 0 },
        { ctrlKey ('x'), false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        undos = redos = 0;
        // Both are enabled in each round, so a count of 0 is due to the key and not to a disabled
        // button.
        undo.setEnabled (true);
        redo.setEnabled (true);
        EXPECT_EQ (editing.keyPressed (c.key), c.handled) << c.key.getTextDescription();
        // A click that JUCE triggers from code arrives as a posted message, so the queue is
        // emptied before counting.
        drain();
        EXPECT_EQ (undos, c.undos) << c.key.getTextDescription();
        EXPECT_EQ (redos, c.redos) << c.key.getTextDescription();
    }

    undos = 0;
    undo.setEnabled (false);
    // The key still counts as handled while its button is disabled, so it isn't passed on to other
    // components.
    EXPECT_TRUE (editing.keyPressed (ctrlKey ('z')));
    drain();
    EXPECT_EQ (undos, 0) << "a disabled button is not clicked";
}

namespace
{
struct CountingTimer : public PageTimer
{
    std::function<void()> onTick;
    int calls = 0;
    void timerCallback() override
    {
        // Counted before onTick runs, so a callback that stops timers is itself included.
        ++calls;
        if (onTick)
            onTick();
    }
};

// JUCE delivers timer callbacks through the message loop, so the timers advance only while this
// runs.
void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
} // namespace

TEST (PageTimer, TimersOfAPeriodTickTogetherAndStopAlone)
{
    CountingTimer a, b;
    a.startTimer (20);
    b.startTimer (20);
    EXPECT_TRUE (a.isTimerRunning());
    // Leaves as soon as both have three calls; the limit of 300 rounds of 10 ms, about 3 seconds,
    // only keeps a failure from hanging.
    for (int i = 0; i < 300 && (a.calls < 3 || b.calls < 3); ++i)
        dispatchFor (10);
    EXPECT_GE (a.calls, 3);
    EXPECT_LE (std::abs (a.calls - b.calls), 1) << "one clock calls both";

    b.stopTimer();
    EXPECT_FALSE (b.isTimerRunning());
    const int bStopped = b.calls, aBefore = a.calls;
    for (int i = 0; i < 300 && a.calls < aBefore + 3; ++i)
        dispatchFor (10);
    EXPECT_GE (a.calls, aBefore + 3) << "the other timer goes on";
    EXPECT_EQ (b.calls, bStopped);

    a.stopTimer();
    const int aStopped = a.calls;
    // Four periods of 20 ms, long enough for a timer that was still running to show itself.
    dispatchFor (80);
    EXPECT_EQ (a.calls, aStopped);
    a.startTimer (20);
    for (int i = 0; i < 300 && a.calls == aStopped; ++i)
        dispatchFor (10);
    EXPECT_GT (a.calls, aStopped) << "a clock that stopped with its last timer starts again";
}

TEST (PageTimer, ACallbackMayStopOrDestroyAnyTimer)
{
    auto first = std::make_unique<CountingTimer>();
    auto second = std::make_unique<CountingTimer>();
    CountingTimer third;
    // The first to be called ends the other two and stops itself: no timer is called after that.
    int ended = 0;
    // Which timer is called first is left open, so all three share this. It never destroys self,
    // whose onTick is still running. If first is called first, second is destroyed, third is
    // stopped and first stops itself.
    auto endOthers = [&] (CountingTimer* self) {
        // A later call ends nothing but still raises the count, so a timer called after its end
        // shows up as more than 1.
        if (ended++ > 0)
            return;
        if (self != first.get())
            first.reset();
        if (self != second.get())
            second.reset();
        if (self != &third)
            third.stopTimer();
        self->stopTimer();
    };
    first->onTick = [&, p = first.get()] { endOthers (p); };
    second->onTick = [&, p = second.get()] { endOthers (p); };
    third.onTick = [&] { endOthers (&third); };
    first->startTimer (15);
    second->startTimer (15);
    third.startTimer (15);
    for (int i = 0; i < 300 && ended == 0; ++i)
        dispatchFor (10);
    dispatchFor (60);
    ASSERT_EQ (ended, 1) << "only the first callback ran: the others were ended before their turn";
    // A destroyed timer adds 0, so the sum is 1 whichever timer was called first.
    const int callsAfter = (first ? first->calls : 0) + (second ? second->calls : 0) + third.calls;
    EXPECT_EQ (callsAfter, 1);
}

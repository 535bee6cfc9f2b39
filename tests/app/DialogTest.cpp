/*
 * Drives the dialog by calling its button, timer and dismiss handlers directly and reading the
 * close result, so most tests need no window. What the dialog posts goes through the message queue
 * to a recording listener, so a test must flush the queue before it looks at what arrived. The
 * configuration images and the remembered target are shared between dialogs, which is why the
 * images are reset before each test.
 */
#include <gtest/gtest.h>

#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "MessageLoop.h"
#include "ui/alertDialog_Update.h"

#include <vector>

namespace
{
// Plain copies of the message's values, because the message object is released once it has been
// delivered.
struct Received
{
    int code, p1, p2, p3;
};

class RecordingListener : public juce::MessageListener
{
public:
    void handleMessage (const juce::Message& m) override
    {
        // Messages of another type give a null cast and are left out of the record.
        if (auto* c = dynamic_cast<const CCustomMessage*> (&m))
            received.push_back ({ c->code, c->p1, c->p2, c->p3 });
    }

    std::vector<Received> received;
};

// Everything posted to `listener` before this call has arrived when it returns.
void flushMessages (RecordingListener& listener)
{
    // The queue delivers in posting order: after posts A and B, the record ends A, B, -1, so
    // seeing -1 last proves that A and B are in. No real message may use this code.
    constexpr int sentinel = -1;
    vemo::post (&listener, sentinel);
    dispatchUntil ([&] { return ! listener.received.empty() && listener.received.back().code == sentinel; });
    // The wait can run out of time, and back() on an empty vector is undefined. A failed ASSERT
    // leaves just this helper; the calling test carries on.
    ASSERT_FALSE (listener.received.empty());
    ASSERT_EQ (listener.received.back().code, sentinel);
    // Take the sentinel out again, so that tests can count and index the real messages.
    listener.received.pop_back();
}

// Reads the component's own flag. isShowing() would also need visible parents and a window, which
// these dialogs mostly lack.
bool visible (juce::Component& c) { return c.isVisible(); }

class Dialog : public ::testing::Test
{
protected:
    // Both images are global. Equal contents at the start keep edits made by one test from
    // reaching the next.
    void SetUp() override
    {
        vemo::resetImage (vemo::ConfigImage());
        vemo::resetImage (vemo::SyncedImage());
    }

    // As a fixture member it outlives the dialogs built in the test bodies, which hold it as their
    // target.
    RecordingListener frame;
};

TEST_F (Dialog, StartsAsTheQuitQuestion)
{
    alertDialog_Update dialog (&frame);

    EXPECT_EQ (dialog.getWidth(), 400);
    EXPECT_EQ (dialog.getHeight(), 200);
    EXPECT_EQ (dialog.getMode(), DialogMode::quitQuestion);
    EXPECT_EQ (dialog.getMessageLabel().getText(), "Temporary data are unsaved. Do you want to save them?");
    EXPECT_TRUE (visible (dialog.getYesButton()) && visible (dialog.getNoButton()) && visible (dialog.getCancelButton()));
    EXPECT_EQ (dialog.getCloseCountdown(), 0);
    // The timer already runs while the question is shown, one tick a second, although no save has
    // begun and the countdown stands at 0.
    EXPECT_TRUE (dialog.isTimerRunning());
    EXPECT_EQ (dialog.getTimerInterval(), 1000);
}

// One dialog goes through the modes in turn, ending with the one it started in, so buttons hidden
// by the first mode have to come back for the next.
TEST_F (Dialog, EachModeShowsItsTextAndButtons)
{
    struct Case
    {
        DialogMode mode;
        const char* text;
        bool yesAndNo;
    };
    const Case cases[] = {
        { DialogMode::midiThruLost, "Vemo MIDI thru lose! Please check it.", false },
        { DialogMode::confirmation, "Do you really want to continue?", true },
        { DialogMode::quitQuestion, "Temporary data are unsaved. Do you want to save them?", true },
    };

    alertDialog_Update dialog (&frame);
    for (const auto& c : cases)
    {
        dialog.setMode (c.mode);
        SCOPED_TRACE (c.text);
        EXPECT_EQ (dialog.getMode(), c.mode);
        EXPECT_EQ (dialog.getMessageLabel().getText(), c.text);
        EXPECT_EQ (visible (dialog.getYesButton()), c.yesAndNo);
        EXPECT_EQ (visible (dialog.getNoButton()), c.yesAndNo);
        EXPECT_TRUE (visible (dialog.getCancelButton()));
    }
}

TEST_F (Dialog, ButtonsCloseWithTheResultOfTheirMode)
{
    // These values index the buttons array below, so both must keep the same order.
    enum Which
    {
        yes,
        no,
        cancel
    };
    struct Case
    {
        DialogMode mode;
        Which button;
        int result;
    };
    // The meaning of 100 depends on the mode: for a confirmation it is "Yes", for the quit
    // question it is "Cancel", which keeps the editor open. "Yes" at quit is not listed because it
    // starts a save and leaves the dialog without a result.
    const Case cases[] = {
        { DialogMode::confirmation, yes, 100 },
        { DialogMode::confirmation, no, 0 },
        { DialogMode::confirmation, cancel, 0 },
        { DialogMode::quitQuestion, no, 0 },
        { DialogMode::quitQuestion, cancel, 100 },
        { DialogMode::midiThruLost, cancel, 100 },
    };

    for (const auto& c : cases)
    {
        // A new dialog for each case, so that a result left by the previous case cannot satisfy
        // the check.
        alertDialog_Update dialog (&frame);
        dialog.setMode (c.mode);
        juce::Button* buttons[] = { &dialog.getYesButton(), &dialog.getNoButton(), &dialog.getCancelButton() };
        dialog.buttonClicked (buttons[c.button]);

        SCOPED_TRACE (juce::String ((int) c.mode) + " button " + juce::String ((int) c.button));
        ASSERT_TRUE (dialog.getCloseResult().has_value());
        EXPECT_EQ (*dialog.getCloseResult(), c.result);
    }
    // One flush is enough for the whole table, since the dialogs share this target.
    flushMessages (frame);
    EXPECT_TRUE (frame.received.empty()) << "only \"Yes\" at quit asks for a save";
}

TEST_F (Dialog, YesAtQuitStartsTheSaveAndStaysOpen)
{
    // The two edits make the images differ. If "Yes" marked the data as synced straight away, they
    // would be equal again and the comparison below would fail.
    vemo::ConfigImage()[500] = 42;
    vemo::ConfigImage()[39145] = 7;
    alertDialog_Update dialog (&frame);

    dialog.buttonClicked (&dialog.getYesButton());

    EXPECT_FALSE (dialog.getCloseResult().has_value());
    EXPECT_NE (vemo::SyncedImage(), vemo::ConfigImage()) << "saved only once the controller has acknowledged the save";
    EXPECT_FALSE (visible (dialog.getYesButton()) || visible (dialog.getNoButton()) || visible (dialog.getCancelButton()));
    EXPECT_EQ (dialog.getMessageLabel().getText(),
               "Saving to your Vemo.Please wait...\nWarning: Do not disconnect the USB!");
    EXPECT_TRUE (dialog.getMessageLabel().isVisible());
    EXPECT_TRUE (dialog.isSaving());

    // The request is posted, not called, so it reaches the frame only when the queue runs.
    flushMessages (frame);
    ASSERT_EQ (frame.received.size(), 1u);
    EXPECT_EQ (frame.received[0].code, vemo::pagerequest::quitSave);
    EXPECT_EQ (frame.received[0].p1, 1);
    EXPECT_EQ (frame.received[0].p2, 0);
    EXPECT_EQ (frame.received[0].p3, 0);
}

TEST_F (Dialog, SavingClosesWithZeroWhenTheSaveHasEndedHoweverLongItTakes)
{
    alertDialog_Update dialog (&frame);
    // An end-of-save event that comes before "Yes" must not count for a later save. Flushing the
    // frame also delivers this one, because both listeners share one queue and it was posted
    // first.
    vemo::post (&dialog, vemo::pageevent::saveEnded);
    flushMessages (frame);
    EXPECT_FALSE (dialog.getCloseResult().has_value()) << "no save was running yet";

    dialog.buttonClicked (&dialog.getYesButton());
    // At one tick a second this stands for half a minute of saving. The calls are made directly,
    // so the test does not wait for it.
    for (int tick = 1; tick <= 30; ++tick)
    {
        dialog.timerCallback();
        ASSERT_FALSE (dialog.getCloseResult().has_value()) << "closed on tick " << tick << " while the save runs";
    }
    // A finished transfer can be one step of a save, so it must not be mistaken for the end of the
    // save.
    vemo::post (&dialog, vemo::linkevent::transferFinished, 1);
    flushMessages (frame);
    EXPECT_FALSE (dialog.getCloseResult().has_value()) << "only the end of the save closes it";

    vemo::post (&dialog, vemo::pageevent::saveEnded);
    flushMessages (frame);
    ASSERT_TRUE (dialog.getCloseResult().has_value());
    EXPECT_EQ (*dialog.getCloseResult(), 0);
    EXPECT_FALSE (dialog.isSaving());
}

TEST_F (Dialog, TicksWithoutASaveNeverClose)
{
    alertDialog_Update dialog (&frame);
    // The countdown starts at 0 and drops by one per tick, so 20 ticks leave -20. Going below zero
    // must not close the dialog.
    for (int tick = 0; tick < 20; ++tick)
        dialog.timerCallback();

    EXPECT_FALSE (dialog.getCloseResult().has_value());
    EXPECT_EQ (dialog.getCloseCountdown(), -20);
}

TEST_F (Dialog, DismissingTheWindowActsAsCancelButNotDuringTheSave)
{
    // Dismissing gives the result that "Cancel" has in the current mode: 100 for the quit
    // question, 0 for a confirmation.
    alertDialog_Update question (&frame);
    question.dismiss();
    EXPECT_EQ (question.getCloseResult(), std::optional<int> (100)) << "closing the question keeps the editor open";

    alertDialog_Update confirmation (&frame);
    confirmation.setMode (DialogMode::confirmation);
    confirmation.dismiss();
    EXPECT_EQ (confirmation.getCloseResult(), std::optional<int> (0));

    // Once "Yes" has started the save, dismissing leaves no result, so the window cannot go away
    // halfway through.
    alertDialog_Update saving (&frame);
    saving.buttonClicked (&saving.getYesButton());
    saving.dismiss();
    EXPECT_FALSE (saving.getCloseResult().has_value());
}

TEST_F (Dialog, RemembersTheLastTargetItWasGiven)
{
    // Building a dialog with a target stores it for dialogs built later without one. Each dialog
    // takes its target at construction: after `second`, new dialogs get `other`, while `later`
    // still has `frame`.
    RecordingListener other;
    alertDialog_Update owner (&frame);
    alertDialog_Update later;
    EXPECT_EQ (later.getTarget(), &frame);

    alertDialog_Update second (&other);
    alertDialog_Update afterSecond;
    EXPECT_EQ (afterSecond.getTarget(), &other);
    EXPECT_EQ (later.getTarget(), &frame) << "a built dialog keeps its own target";
}

TEST_F (Dialog, AVanishedTargetIsForgottenNotCalled)
{
    // The listener is destroyed while it is the remembered target. From then on the target must
    // read as null instead of pointing at freed memory.
    auto gone = std::make_unique<RecordingListener>();
    alertDialog_Update owner (gone.get());
    gone.reset();

    EXPECT_EQ (alertDialog_Update::getRememberedTarget(), nullptr);
    alertDialog_Update dialog;
    EXPECT_EQ (dialog.getTarget(), nullptr);
    dialog.buttonClicked (&dialog.getYesButton()); // posts to nobody
    // The frame is not this dialog's target; flushing it just runs the queue, so that anything
    // posted by mistake would be delivered here.
    flushMessages (frame);
    EXPECT_EQ (dialog.getCloseResult(), std::optional<int> (0)) << "with nobody to run the save, it has ended at once";
}

TEST_F (Dialog, ClosingEndsTheModalStateOfItsWindow)
{
    alertDialog_Update dialog (&frame);
    dialog.setMode (DialogMode::confirmation);
    juce::DialogWindow window ("Confirmation", juce::Colour (0xFFF0FFFF), true, false);
    // The dialog lives on the stack, so the window must not own it, or it would delete it.
    window.setContentNonOwned (&dialog, true);

    std::optional<int> result;
    // Returns at once instead of running a loop; the callback receives the result later, from the
    // message loop.
    window.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { result = r; }));
    ASSERT_TRUE (window.isCurrentlyModal (false));

    dialog.buttonClicked (&dialog.getYesButton());
    // Closing the dialog only begins the end of the modal state. The loop must run before the
    // callback has stored the 100.
    dispatchUntil ([&] { return result.has_value(); });

    EXPECT_FALSE (window.isCurrentlyModal (false));
    EXPECT_EQ (result, std::optional<int> (100));
    window.clearContentComponent();
}
} // namespace

/*
 * Runs the application frame against a simulated controller and checks what the user sees while
 * connecting, playing pads, losing the device and saving at quit. Time moves only as far as a test
 * steps it, so time-outs and slow links are counted in ticks rather than waited for. The quit
 * tests share one pattern: connect, make the link slow, silent or absent, change a byte of the
 * shared configuration image, answer "Yes", then step until the question has a close result.
 * Delivered messages and the controller's own memory show whether the save really ended. The last
 * fixture swaps the simulated controller for bare in-memory ports, so that the output can vanish
 * alone.
 */
#include "RigTestSupport.h"

#include <algorithm>

namespace vemo::frametest
{
namespace
{
namespace event = vemo::linkevent;
namespace request = vemo::pagerequest;
namespace page = vemo::pageevent;

// The frame with its device link against the virtual controller.
class ControllerFlow : public RigTest
{
protected:
    // Wants the frame's reaction as well as the link's state: the label and the first cover must
    // be gone too, so a wait on this ends only once the pages are uncovered.
    bool connected()
    {
        return frame->getDeviceLink().isConnectionEstablished() && ! frame->getStatusLabel().isVisible() && ! frame->getCover (0).isVisible();
    }

    // Not the opposite of connected(): while "Loading..." is up, both are false.
    bool showsConnectPrompt()
    {
        return frame->getStatusLabel().isVisible() && frame->getStatusLabel().getText() == "Please connect your Vemo." && frame->getCover (0).isVisible();
    }

    // Returns void because a failed ASSERT_GE leaves by a plain return. That return ends this
    // helper only, not the test that called it.
    void connect()
    {
        ASSERT_GE (stepsUntil ([&] { return connected(); }, 200), 0) << "the dump was never committed";
    }
};

TEST_F (ControllerFlow, LoadingThenConnectedThenPulledOut)
{
    bool sawLoading = false;
    const int steps = stepsUntil ([&] {
        // Latched inside the predicate because the text can't be checked afterwards: connected()
        // holds only once the label is hidden.
        sawLoading = sawLoading || (frame->getStatusLabel().isVisible() && frame->getStatusLabel().getText() == "Loading...");
        return connected();
    },
                                  200);
    ASSERT_GE (steps, 0);
    EXPECT_TRUE (sawLoading) << "\"Loading...\" while the dump arrives";
    EXPECT_EQ (frame->getTabs().getCurrentTabIndex(), MainComponent::deviceTab);

    // The four editing pages were told to reload from the image.
    for (auto [to, code] : { std::pair { Destination::curvesPage, page::curvesReloaded },
                             std::pair { Destination::assignmentPage, page::assignmentReloaded },
                             std::pair { Destination::responsePage, page::responseReloaded },
                             std::pair { Destination::repeatPage, page::repeatReloaded } })
        EXPECT_NE (std::find (frame.delivered.begin(), frame.delivered.end(), Delivery { to, code, 0, 0, 0 }), frame.delivered.end())
            << code;

    rig.controller().pullOut();
    ASSERT_GE (stepsUntil ([&] { return showsConnectPrompt(); }, 50), 0);
    EXPECT_FALSE (frame->getDeviceLink().isConnectionEstablished());
}

TEST_F (ControllerFlow, TheMonitorListsWhatTheControllerPlays)
{
    connect();
    rig.controller().hitPad (0, 200);
    step (5);

    const auto& m = frame->getMonitor();
    EXPECT_TRUE (m.line (18).getText().startsWith ("On|Ch:")) << m.line (18).getText();
    EXPECT_EQ (m.line (18).findColour (juce::Label::textColourId), juce::Colour (0xff62ff00));
    EXPECT_NE (m.line (17).getText(), "") << "the pad's release";
}

TEST_F (ControllerFlow, APageShowingTurnsTheControllersMonitorModeOn)
{
    connect();
    // Posting only queues the message, and JUCE's queue takes over the allocated object. The step
    // that follows delivers it, so the mode can't be checked before then.
    frame->postMessage (new CCustomMessage (request::pageShown, 1, 0, 0)); // what a page posts as it paints
    step();
    EXPECT_EQ (rig.controller().monitorMode(), 1);
    EXPECT_EQ (frame->getMonitor().heading().getText(), "MIDI Message");

    frame->postMessage (new CCustomMessage (request::pageShown, 0, 0, 0)); // the curves page
    step();
    EXPECT_EQ (rig.controller().monitorMode(), 0);
}

TEST_F (ControllerFlow, ATimeOutWhileConnectedSaysWhyThePagesAreDimmed)
{
    connect();
    // Silenced only after connect(), which needs the controller's dump to arrive.
    rig.controller().setSilent (true);
    frame->route (request::fullSave, 0, 0, 0); // a page's "Save To Vemo": a full save that is never acknowledged
    drain();
    // The 50 extra ticks leave room for the time-out to travel from the link to the cover.
    ASSERT_GE (stepsUntil ([&] { return frame->getCover (0).isVisible(); }, MsgProcessingCenter::acknowledgeTimeoutTicks + 50), 0)
        << "no time-out";

    EXPECT_TRUE (frame->getStatusLabel().isVisible());
    EXPECT_EQ (frame->getStatusLabel().getText(), "Time out! Please reconnect your Vemo!");
    EXPECT_TRUE (frame->getTabs().isVisible());
}

// The question at quit, answered "Yes", in its modal window as the application shows it.
class QuitSave : public ControllerFlow
{
protected:
    QuitSave()
    {
        window.setContentNonOwned (&question, true);
        window.enterModalState (false);
    }

    ~QuitSave() override
    {
        // A test may end with the question still open, so the modal state is left only if it is
        // still on. The content is detached and the queue drained here, while question and window
        // still exist.
        if (window.isCurrentlyModal (false))
            window.exitModalState (0);
        window.clearContentComponent();
        drain();
    }

    // Entry 100 of curve 3, changed and not yet sent.
    static constexpr int changedEntry = 100;
    // Curve 3 has index 2, hence two whole curves are skipped. The result is a reference into the
    // image, so a later read gives the value that "Yes" was meant to save.
    std::uint8_t& changedByte() { return ConfigImage()[(size_t) (curvesOffset + 2 * curveSize + changedEntry)]; }

    void answerYes()
    {
        // Picks 65 if the byte is 64 and 64 otherwise, so the image differs from before whatever
        // it held.
        changedByte() = changedByte() == 64 ? 65 : 64;
        question.buttonClicked (&question.getYesButton());
        drain();
    }

    bool closed() { return question.getCloseResult().has_value(); }

    // Steps as real time passes: the dialog's own one-second timer runs every 50 ticks.
    int stepUntilClosed (int maxSteps)
    {
        // Looks before each step, so an already closed question gives 0, and -1 means still open
        // after maxSteps. If the timer call after the 50th step closes it, the next look returns
        // 50. The count restarts with each call, and so does the spacing of the timer calls.
        for (int i = 0; i < maxSteps; ++i)
        {
            if (closed())
                return i;
            step();
            if ((i + 1) % 50 == 0)
                question.timerCallback();
        }
        return closed() ? maxSteps : -1;
    }

    alertDialog_Update question; // built like the application's: it posts to the frame
    // Declared after question, so it is destroyed first and does not outlive the content it
    // doesn't own.
    juce::DialogWindow window { "Confirmation", juce::Colour (0xFFF0FFFF), true, false };
};

TEST_F (QuitSave, TheQuestionClosesWhenTheSaveHasEndedNotBefore)
{
    connect();
    // A slow link: one acknowledgement per tick makes the save last far beyond eight seconds.
    rig.controller().setReplyLatency (MsgProcessingCenter::tickMilliseconds);
    bool savedAll = false;
    frame->onDeliver = [&] (Destination to, int code, int p1, int, int) {
        if (to == Destination::devicePage && code == page::transferFinished && p1 == 0)
            savedAll = true;
    };
    answerYes();
    ASSERT_TRUE (frame->isQuitSaveRunning());

    const int steps = stepUntilClosed (5000);
    ASSERT_GE (steps, 0) << "the question never closed";
    // At 50 ticks a second this is 400 ticks.
    EXPECT_GT (steps, 8 * 50) << "the save should take longer than eight seconds here";
    EXPECT_TRUE (savedAll) << "closed before the save had finished";
    EXPECT_EQ (question.getCloseResult(), std::optional<int> (0)) << "the editor then quits";
    EXPECT_FALSE (window.isCurrentlyModal (false));
    EXPECT_FALSE (frame->getDeviceLink().transfers().state().fullSave);
    // The controller keeps the change: the wire carries a curve from its hardest entry down.
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::stored).curves[2][(size_t) (255 - changedEntry)],
               changedByte());
}

TEST_F (QuitSave, AStalledSaveEndsWithTheTransferTimeOut)
{
    connect();
    rig.controller().setSilent (true);
    answerYes();

    // 300 ticks are six seconds, with six timer calls, and none of them may close the question
    // while an acknowledgement is still due.
    EXPECT_EQ (stepUntilClosed (300), -1) << "closed while the link was still waiting";
    const int more = stepUntilClosed (MsgProcessingCenter::acknowledgeTimeoutTicks);
    ASSERT_GE (more, 0) << "the question waits for ever on a silent controller";
    // The same result as after a completed save: a failed one doesn't keep the editor open.
    EXPECT_EQ (question.getCloseResult(), std::optional<int> (0));
}

TEST_F (QuitSave, PullingTheControllerOutEndsTheSave)
{
    connect();
    rig.controller().setReplyLatency (MsgProcessingCenter::tickMilliseconds);
    answerYes();
    step (50);
    ASSERT_FALSE (closed());

    rig.controller().pullOut();
    // Twenty steps don't reach the helper's first timer call at 50, so the closing can't depend on
    // it.
    EXPECT_GE (stepUntilClosed (20), 0);
    EXPECT_EQ (question.getCloseResult(), std::optional<int> (0));
}

TEST_F (QuitSave, WithoutAControllerTheQuestionClosesAtOnce)
{
    rig.controller().pullOut();
    step (3);
    answerYes();
    // No step comes between the answer and this check; draining the queue must be enough.
    EXPECT_TRUE (closed());
    EXPECT_EQ (question.getCloseResult(), std::optional<int> (0));
    EXPECT_FALSE (frame->isQuitSaveRunning());
}

TEST_F (QuitSave, OtherTransfersEndingLeaveTheQuestionOpen)
{
    connect();
    rig.controller().setReplyLatency (MsgProcessingCenter::tickMilliseconds);
    answerYes();
    // The closing phase of an all-scenes write reports the save argument current when it ends,
    // which "Yes" has just set.
    for (int saveArgument : { 0, 1 })
    {
        // The last argument, 1, marks the end of a closing phase; both save arguments are tried
        // because the first one must not decide.
        frame->route (event::transferFinished, saveArgument, 0, 1);
        drain();
        EXPECT_FALSE (closed()) << saveArgument;
        EXPECT_TRUE (question.isSaving()) << saveArgument;
    }
    EXPECT_TRUE (frame->isQuitSaveRunning());
}

TEST_F (QuitSave, YesDuringTheClosingPhaseOfAFileWriteWaitsForTheWholeSave)
{
    connect();
    frame->route (request::reloadRepeatAndWriteAll, 0, 0, 0); // the device page, after loading a file: write everything
    drain();
    // Waits until the countdown has begun, then goes 20 ticks into it and checks that it still
    // runs, so that "Yes" falls inside the closing phase.
    ASSERT_GE (stepsUntil ([&] { return frame->getDeviceLink().closingCountdownTicks() != 0; }, 20000), 0);
    step (20);
    ASSERT_NE (frame->getDeviceLink().closingCountdownTicks(), 0);

    int closingPhaseEnds = 0;
    bool savedAll = false;
    frame->onDeliver = [&] (Destination to, int code, int, int, int p3) {
        if (to != Destination::devicePage || code != page::transferFinished)
            return;
        // Both endings arrive under the same code, and only p3 tells them apart: 0 for the save,
        // anything else for the closing phase.
        if (p3 == 0)
            savedAll = true;
        else
            ++closingPhaseEnds;
    };
    rig.controller().setReplyLatency (MsgProcessingCenter::tickMilliseconds);
    answerYes();

    const int steps = stepUntilClosed (20000);
    ASSERT_GE (steps, 0) << "the question never closed";
    EXPECT_EQ (closingPhaseEnds, 1) << "the write's closing phase ended while the question was up";
    EXPECT_TRUE (savedAll) << "closed before the save had finished";
    EXPECT_FALSE (frame->getDeviceLink().transfers().state().fullSave);
    EXPECT_EQ (question.getCloseResult(), std::optional<int> (0));
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::stored).curves[2][(size_t) (255 - changedEntry)],
               changedByte());
}

// The controller's output gone while it stays on the USB bus: nothing the save at quit sends
// goes out, so no acknowledgement and no time-out will come.
class QuitSaveWithoutOutput : public FrameTest
{
protected:
    QuitSaveWithoutOutput()
    {
        window.setContentNonOwned (&question, true);
        window.enterModalState (false);
    }

    ~QuitSaveWithoutOutput() override
    {
        if (window.isCurrentlyModal (false))
            window.exitModalState (0);
        window.clearContentComponent();
        drain();
    }

    // Ticks the link by hand and drains after every tick, so what one tick posts is handled before
    // the next.
    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            frame->getDeviceLink().tick();
            drain();
        }
    }

    MemoryMidiPorts midi;
    FakeUsbPresence usb;
    // Declared after midi and usb, which its ports are built from, so it is destroyed before them.
    FrameUnderTest frame { DevicePorts { midi, usb } };
    alertDialog_Update question;
    juce::DialogWindow window { "Confirmation", juce::Colour (0xFFF0FFFF), true, false };
};

TEST_F (QuitSaveWithoutOutput, TheQuestionClosesAtOnce)
{
    const auto in = midi.addInput ("Vemo MIDI 1");
    const auto out = midi.addOutput ("Vemo MIDI 1");
    usb.paths = "usb#vid_2fc6&pid_0036#1-2";
    tick();
    midi.inject (in, { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x7F, 0xF7 }); // end of the dump
    tick (5);
    ASSERT_TRUE (frame->getDeviceLink().isConnectionEstablished());
    // Only the output goes; the input and the USB path stay, so the device still looks present.
    midi.removePort (out);
    tick();

    // Flipping one bit changes the byte whatever its value, which gives the save something to
    // send.
    ConfigImage()[curvesOffset] ^= 1;
    question.buttonClicked (&question.getYesButton());
    drain();
    EXPECT_EQ (question.getCloseResult(), std::optional<int> (0));
    EXPECT_FALSE (frame->isQuitSaveRunning());
    EXPECT_EQ (frame.busyWarnings, 1);
}
} // namespace
} // namespace vemo::frametest

#include "device/PeriodicTick.h"

#include <gtest/gtest.h>

#include <memory>

using vemo::PeriodicTick;

namespace
{
// Runs the message loop until done holds or about three seconds have passed.
template <typename Condition>
void dispatchUntil (Condition done)
{
    for (int i = 0; i < 300 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

TEST (PeriodicTick, CallsOnTheMessageThreadOncePerPeriod)
{
    int calls = 0;
    bool offThread = false;
    PeriodicTick tick ([&] {
        ++calls;
        offThread = offThread || ! juce::MessageManager::getInstance()->isThisTheMessageThread();
    });
    EXPECT_FALSE (tick.isRunning());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    tick.start (20);
    EXPECT_TRUE (tick.isRunning());
    dispatchUntil ([&] { return calls >= 5; });
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_GE (calls, 5);
    EXPECT_FALSE (offThread);
    // Not faster than the period (a busy machine may make it slower, never faster).
    EXPECT_GE (elapsed, 5 * 20 - 5);
#if JUCE_LINUX
    EXPECT_TRUE (tick.usesMessageLoopClock()) << "the period would wake the library's timer thread as well";
#endif
}

TEST (PeriodicTick, StopEndsTheCallsAndStartResumesThem)
{
    int calls = 0;
    PeriodicTick tick ([&] { ++calls; });
    tick.start (10);
    dispatchUntil ([&] { return calls >= 1; });
    ASSERT_GE (calls, 1);

    tick.stop();
    EXPECT_FALSE (tick.isRunning());
    const int atStop = calls;
    dispatchFor (80);
    EXPECT_EQ (calls, atStop);

    tick.start (10);
    dispatchUntil ([&] { return calls > atStop; });
    EXPECT_GT (calls, atStop);
}

TEST (PeriodicTick, ALateLoopGetsOneCallNotABurst)
{
    int calls = 0;
    PeriodicTick tick ([&] { ++calls; });
    tick.start (50);
    // The message thread is busy for ten periods.
    juce::Thread::sleep (500);
    // The overdue call comes at once from the timer descriptor, a little later through the
    // library's timer thread; after it, the next period is 50 ms away.
    dispatchUntil ([&] { return calls >= 1; });
    EXPECT_GE (calls, 1) << "the overdue tick still comes";
    EXPECT_LE (calls, 2) << "ten missed periods are one call, not a burst";
}

TEST (PeriodicTick, MayBeDestroyedFromItsOwnCallback)
{
    int calls = 0;
    auto tick = std::make_unique<PeriodicTick> (std::function<void()>());
    tick = std::make_unique<PeriodicTick> ([&] {
        ++calls;
        tick.reset();
    });
    tick->start (10);
    dispatchUntil ([&] { return tick == nullptr; });
    dispatchFor (50);
    EXPECT_EQ (calls, 1);
}
} // namespace

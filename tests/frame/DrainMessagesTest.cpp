#include "support/DrainMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// The tests click and post on the message thread and then look at the result at once, while
// timers post from their own thread. Every message posted before the drain must have been
// handled when it returns, however the two threads' posts meet.
TEST (DrainMessages, HandlesWhatThisThreadPostedWhileAnotherThreadPosts)
{
    std::atomic<bool> stop { false };
    std::thread timerLike ([&] {
        while (! stop.load())
        {
            juce::MessageManager::callAsync ([] {});
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    int missed = 0;
    for (int i = 0; i < 300; ++i)
    {
        bool handled = false;
        juce::MessageManager::callAsync ([&handled] { handled = true; });
        vemo::test::drainMessages();
        // A message posted while handling one is handled too.
        bool chained = false;
        juce::MessageManager::callAsync ([&chained] { juce::MessageManager::callAsync ([&chained] { chained = true; }); });
        vemo::test::drainMessages();
        if (! handled || ! chained)
            ++missed;
    }
    stop = true;
    timerLike.join();
    vemo::test::drainMessages();
    EXPECT_EQ (missed, 0) << "posted messages still waiting after the drain";
}
} // namespace

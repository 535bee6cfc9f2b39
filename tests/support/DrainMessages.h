#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
// One step of JUCE's own dispatch loop (declared in its message manager, defined per platform).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vemo::test
{
// Handles the messages the queue shows, including those posted while handling; bounded. The
// number handled. Cheap, but it can miss one (see drainMessages): for loops that look again at
// the next step.
inline int dispatchShownMessages()
{
    int handled = 0;
    while (handled < 100000 && juce::dispatchNextMessageOnSystemQueue (true))
        ++handled;
    return handled;
}

// Handles every message posted so far, and every message those post in turn; bounded.
//
// A look at the queue alone is not enough. JUCE queues a message and wakes the loop in two
// steps; while another thread (a timer's) is between the two, the queue looks empty, and what
// this thread posts meanwhile waits behind that message unseen. Under Wine the gap is wide
// enough that a click's effects were missed now and then. So after the look, the loop waits for
// messages of its own, each queued behind everything queued when the one before it ran: two
// further rounds of messages posted in turn are handled whatever the other threads do.
inline void drainMessages()
{
    constexpr int hops = 2;
    struct Hop
    {
        static void post (std::shared_ptr<int> left)
        {
            juce::MessageManager::callAsync ([left] {
                if (--*left > 0)
                    post (left);
            });
        }
    };

    dispatchShownMessages();
    for (int round = 0; round < 10; ++round)
    {
        auto left = std::make_shared<int> (hops);
        Hop::post (left);
        while (*left > 0)
            juce::dispatchNextMessageOnSystemQueue (false);
        if (dispatchShownMessages() == 0)
            return;
    }
}

// Takes steps (stepOnce: one step of the rig's time) until the condition holds; the number of
// steps taken, or -1 after maxSteps. Inside the wait only the messages the queue shows are
// handled after each step: one missed there is handled at the next, and the condition is looked
// at again then. The wait ends with the full drain, so what the caller looks at next is settled.
// watch: called after each step's messages, for drivers that watch the editor as time runs.
template <typename Step, typename Condition, typename Watch>
int stepUntil (Step&& stepOnce, Condition&& done, int maxSteps, Watch&& watch)
{
    for (int i = 0; i < maxSteps; ++i)
    {
        if (done())
        {
            drainMessages();
            return i;
        }
        stepOnce();
        dispatchShownMessages();
        watch();
    }
    drainMessages();
    return done() ? maxSteps : -1;
}

// Takes n steps, as stepUntil does, ending with the full drain.
template <typename Step, typename Watch>
void takeSteps (Step&& stepOnce, int n, Watch&& watch)
{
    for (int i = 0; i < n; ++i)
    {
        stepOnce();
        dispatchShownMessages();
        watch();
    }
    drainMessages();
}
} // namespace vemo::test

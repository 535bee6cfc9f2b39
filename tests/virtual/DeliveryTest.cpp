/*
 * Checks when and on which thread the virtual controller hands its replies to an open input. In
 * synchronous mode replies are queued until pump() or advance() delivers them on the caller's
 * thread; in threaded mode the controller's own thread does it and the test waits for it to go
 * idle.
 */
#include "ControllerProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vemo;
using namespace vemo::test;

TEST (Delivery, SynchronousRepliesWaitForPump)
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    ControllerProbe probe { rig };
    probe.send (sysex ({ 0x30, 0x00, 0x02, 0x24 }));
    EXPECT_EQ (probe.receivedCount(), 0u) << "never from inside send";
    EXPECT_EQ (rig.controller().pendingMessages(), 1);
    EXPECT_EQ (rig.controller().pump(), 1);
    EXPECT_EQ (probe.takeReceived(), std::vector<Bytes> { sysex ({ 0x30, 0x7C, 0x02, 0x24 }) });
}

TEST (Delivery, PumpDeliversRepliesToMessagesSentFromTheCallback)
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    const auto outputs = rig.ports().outputs();
    const auto inputs = rig.ports().inputs();
    ASSERT_EQ (outputs.size(), 1u);
    ASSERT_EQ (inputs.size(), 1u);
    // Both out and acks are captured by reference below. They are declared before in, so they are
    // destroyed after it and outlive the callback.
    auto out = rig.ports().openOutput (outputs[0].identifier);
    int acks = 0;
    // Like the device link: each acknowledgement sends the next message, ten in all.
    auto in = rig.ports().openInput (inputs[0].identifier, [&] (const std::uint8_t* data, std::size_t size) {
        // The size check comes first because data[5] needs six bytes. Acknowledgements 1 to 9 each
        // send a follow-up carrying that count, and the tenth sends nothing, which ends the chain.
        if (size >= 6 && data[5] == 0x7C && ++acks < 10)
        {
            const Bytes next = sysex ({ 0x30, 0x00, 0x03, acks });
            out->send (next.data(), next.size());
        }
    });
    in->start();
    const Bytes first = sysex ({ 0x30, 0x00, 0x03, 0x00 });
    out->send (first.data(), first.size());
    // One call covers replies queued while it is running: the first message plus nine follow-ups.
    // The last follow-up carried 9, hence the final parameter value.
    EXPECT_EQ (rig.controller().pump(), 10);
    EXPECT_EQ (acks, 10);
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::working).params[3], 9);
}

TEST (Delivery, LatencyCountsOnTheManualClock)
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    ControllerProbe probe { rig };
    rig.controller().setReplyLatency (30);
    probe.send (sysex ({ 0x30, 0x7B, 0x01 }));
    // Pumping does not move the clock, so the reply is not due yet. It comes after 29 + 1 = 30
    // units, delivered by advance() without another pump.
    EXPECT_EQ (rig.controller().pump(), 0);
    rig.controller().advance (29);
    EXPECT_EQ (probe.receivedCount(), 0u);
    rig.controller().advance (1);
    EXPECT_EQ (probe.receivedCount(), 1u);
}

TEST (Delivery, StoppedInputReceivesNothing)
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    const auto inputs = rig.ports().inputs();
    int calls = 0;
    auto in = rig.ports().openInput (inputs[0].identifier, [&] (const std::uint8_t*, std::size_t) { ++calls; });
    auto out = rig.ports().openOutput (rig.ports().outputs()[0].identifier);
    const Bytes m = sysex ({ 0x30, 0x7B, 0x00 });
    out->send (m.data(), m.size());
    rig.controller().pump();
    EXPECT_EQ (calls, 0) << "not started";
    in->start();
    out->send (m.data(), m.size());
    rig.controller().pump();
    // The count is 1, not 2: the reply pumped before start() was dropped and not kept for later.
    EXPECT_EQ (calls, 1);
    in->stop();
    out->send (m.data(), m.size());
    rig.controller().pump();
    EXPECT_EQ (calls, 1);
}

TEST (Delivery, ThreadedRepliesArriveOnTheControllersThread)
{
    VirtualRig rig { VirtualController::Delivery::threaded };
    const auto inputs = rig.ports().inputs();
    // Atomic because the callback writes these on another thread while the test thread reads them.
    std::atomic<int> count { 0 };
    std::atomic<bool> otherThread { false };
    const auto testThread = std::this_thread::get_id();
    auto in = rig.ports().openInput (inputs[0].identifier, [&] (const std::uint8_t*, std::size_t) {
        otherThread = std::this_thread::get_id() != testThread;
        ++count;
    });
    in->start();
    auto out = rig.ports().openOutput (rig.ports().outputs()[0].identifier);
    const Bytes dump = sysex ({ 0x30, 0x7F });
    out->send (dump.data(), dump.size());
    // Must come before the count is read, since the replies are still arriving after send()
    // returns.
    ASSERT_TRUE (rig.controller().waitUntilIdle (10000));
    // The length of a full dump, which the dump tests break down message by message.
    EXPECT_EQ (count.load(), 3455);
    EXPECT_TRUE (otherThread.load());
    in.reset(); // closing waits for a callback in progress
}

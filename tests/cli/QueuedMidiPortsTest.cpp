/*
 * Checks that MIDI messages arriving on a port's own thread are held until another thread asks for
 * them. The tests wrap MemoryMidiPorts in QueuedMidiPorts, open and start inputs through the
 * wrapper, and inject bytes underneath it. deliverReceived() then runs the callbacks on the
 * calling thread and returns how many messages it handed over. waitForInput() ends early when a
 * message is queued but leaves it there, so deliverReceived() has to follow it.
 */
#include "QueuedMidiPorts.h"
#include "device/MemoryMidiPorts.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vemo;
using namespace vemo::cli;

namespace
{
// One callback's evidence. The bytes are copied so the checks don't depend on the callback's
// pointer staying valid, and the thread id shows who ran it.
struct Delivery
{
    int input;
    MemoryMidiPorts::Bytes bytes;
    std::thread::id thread;
};
} // namespace

TEST (QueuedPorts, MessagesWaitForTheDrainingThreadAndKeepTheirOrder)
{
    MemoryMidiPorts memory;
    const auto a = memory.addInput ("Vemo MIDI 1");
    const auto b = memory.addInput ("Other");
    QueuedMidiPorts ports (memory);

    std::vector<Delivery> delivered;
    auto inputA = ports.openInput (a, [&] (const std::uint8_t* d, std::size_t n) { delivered.push_back ({ 1, { d, d + n }, std::this_thread::get_id() }); });
    auto inputB = ports.openInput (b, [&] (const std::uint8_t* d, std::size_t n) { delivered.push_back ({ 2, { d, d + n }, std::this_thread::get_id() }); });
    ASSERT_NE (inputA, nullptr);
    ASSERT_NE (inputB, nullptr);
    inputA->start();
    inputB->start();

    // The port's own thread only queues.
    std::thread port ([&] {
        memory.inject (a, { 0xF0, 0x01, 0xF7 });
        memory.inject (b, { 0x90, 0x3C, 0x40 });
        memory.inject (a, { 0xF0, 0x02, 0xF7 });
    });
    // After the join all three messages have been injected, so an empty vector shows that delivery
    // is deferred, not that the thread was slow.
    port.join();
    EXPECT_TRUE (delivered.empty());

    EXPECT_EQ (ports.deliverReceived(), 3);
    ASSERT_EQ (delivered.size(), 3u);
    const MemoryMidiPorts::Bytes expected[] = { { 0xF0, 0x01, 0xF7 }, { 0x90, 0x3C, 0x40 }, { 0xF0, 0x02, 0xF7 } };
    // Delivering input by input would give 1, 1, 2. The expected 1, 2, 1 needs arrival order to be
    // kept across both inputs.
    const int inputs[] = { 1, 2, 1 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (delivered[i].input, inputs[i]) << i;
        EXPECT_EQ (delivered[i].bytes, expected[i]) << i;
        EXPECT_EQ (delivered[i].thread, std::this_thread::get_id()) << i;
    }
    // Draining empties the queue, so a second call finds nothing and no callback runs twice.
    EXPECT_EQ (ports.deliverReceived(), 0);
    EXPECT_EQ (delivered.size(), 3u);
}

TEST (QueuedPorts, AClosedInputsWaitingMessagesAreDropped)
{
    MemoryMidiPorts memory;
    const auto a = memory.addInput ("Vemo MIDI 1");
    const auto b = memory.addInput ("Other");
    QueuedMidiPorts ports (memory);

    int toA = 0, toB = 0;
    auto inputA = ports.openInput (a, [&] (const std::uint8_t*, std::size_t) { ++toA; });
    auto inputB = ports.openInput (b, [&] (const std::uint8_t*, std::size_t) { ++toB; });
    inputA->start();
    inputB->start();
    memory.inject (a, { 0xF8 });
    memory.inject (b, { 0xF8 });
    // Two of the three waiting messages belong to a, so closing it must bring the next delivery
    // down from 3 to 1.
    memory.inject (a, { 0xFA });

    // Closing the port while its messages wait (the link does so when the controller goes).
    inputA.reset();
    EXPECT_EQ (memory.openInputCount (a), 0);
    EXPECT_EQ (ports.deliverReceived(), 1);
    EXPECT_EQ (toA, 0);
    EXPECT_EQ (toB, 1);

    // A port that cannot be opened gives no input and leaves nothing behind.
    memory.setOpenFails (a, true);
    EXPECT_EQ (ports.openInput (a, [&] (const std::uint8_t*, std::size_t) { ++toA; }), nullptr);
    memory.setOpenFails (a, false);
    auto again = ports.openInput (a, [&] (const std::uint8_t*, std::size_t) { ++toA; });
    again->start();
    memory.inject (a, { 0xFC });
    // A count of 1 also shows that the two messages dropped earlier did not come back with the
    // reopened input.
    EXPECT_EQ (ports.deliverReceived(), 1);
    EXPECT_EQ (toA, 1);
}

TEST (QueuedPorts, AnArrivingMessageEndsTheWait)
{
    MemoryMidiPorts memory;
    const auto a = memory.addInput ("Vemo MIDI 1");
    QueuedMidiPorts ports (memory);
    int received = 0;
    auto input = ports.openInput (a, [&] (const std::uint8_t*, std::size_t) { ++received; });
    input->start();

    // The pause gives the main thread time to be inside waitForInput() before the message arrives.
    std::thread port ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        memory.inject (a, { 0xFE });
    });
    // Far longer than the message takes: only a missed wake-up would wait it out.
    const auto started = std::chrono::steady_clock::now();
    ports.waitForInput (60000);
    const auto waited = std::chrono::steady_clock::now() - started;
    port.join();
    EXPECT_LT (waited, std::chrono::seconds (30));
    EXPECT_EQ (ports.deliverReceived(), 1);
    EXPECT_EQ (received, 1);

    // A message already waiting ends the wait at once.
    memory.inject (a, { 0xFE });
    const auto again = std::chrono::steady_clock::now();
    ports.waitForInput (60000);
    EXPECT_LT (std::chrono::steady_clock::now() - again, std::chrono::seconds (30));
    EXPECT_EQ (ports.deliverReceived(), 1);
}

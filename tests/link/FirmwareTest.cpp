/*
 * Checks the firmware update from the bytes of one block up to a whole update that gets no answer.
 * The block tests build messages straight from data or from the staging buffers. The programmer
 * tests feed replies by hand to the pass logic and look at what a fake link recorded. The time-out
 * tests run the complete message centre on in-memory ports, where time moves only through tick().
 * The link state and the staging buffers are global, so fixtures reset the state around each test
 * and the buffer test clears the bytes it wrote.
 */
#include "device/FirmwareBuffers.h"
#include "device/FirmwareProgrammer.h"
#include "device/LinkState.h"
#include "device/MemoryMidiPorts.h"
#include "device/MessageCodes.h"
#include "device/MsgProcessingCenter.h"
#include "device/UsbPresence.h"
#include "link/LinkTestSupport.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::linktest;

namespace
{
// Uses the form that takes its data as an argument, so the layout can be tested without touching
// the global staging buffers.
Bytes blockBytes (const std::vector<std::uint8_t>& data, int sub, int index)
{
    return bytesOf (buildFirmwareBlock (data.data(), data.size(), sub, index));
}

// A block message has 42 bytes: 8 of header with the kind at 5 and the index at 6 and 7, 32 for
// the 16 data bytes split in two, the check byte at 40 and F7 at 41.
TEST (FirmwareBlock, AllZeroBlockZero)
{
    const std::vector<std::uint8_t> zeros (64, 0);
    Bytes expected = hex ("F0 00 20 54 29 05 00 00");
    expected.insert (expected.end(), 32, 0x00);
    expected.push_back (0x00);
    expected.push_back (0xF7);
    EXPECT_EQ (toHex (blockBytes (zeros, 0x05, 0)), toHex (expected));
}

TEST (FirmwareBlock, IndexIsSplitIntoTwoSevenBitBytes)
{
    // Room for 3200 blocks of 16 bytes, so that index 3199 is the last one that can be built.
    const std::vector<std::uint8_t> data (16 * 3200, 0);
    struct Case
    {
        int index;
        std::uint8_t high, low;
    };
    // The index is high * 128 + low: 200 is 1 * 128 + 72, giving 01 48, and 3199 is 24 * 128 +
    // 127, giving 18 7F.
    for (auto c : { Case { 200, 0x01, 0x48 }, Case { 127, 0x00, 0x7F }, Case { 128, 0x01, 0x00 }, Case { 3199, 0x18, 0x7F } })
    {
        const Bytes b = blockBytes (data, 0x34, c.index);
        ASSERT_EQ (b.size(), 42u);
        EXPECT_EQ (b[5], 0x34);
        EXPECT_EQ (b[6], c.high) << c.index;
        EXPECT_EQ (b[7], c.low) << c.index;
    }
}

// Each data byte goes out as its top bit followed by its low seven bits, so 0x80 becomes 01 00 and
// 0xFF becomes 01 7F. Data byte i lands at 8 + 2 * i, which puts byte 15 at 38 and 39.
TEST (FirmwareBlock, DataBytesSplitAndCheckByte)
{
    std::vector<std::uint8_t> data (16, 0);
    data[0] = 0x80;
    Bytes b = blockBytes (data, 0x31, 0);
    EXPECT_EQ (b[8], 0x01);
    EXPECT_EQ (b[9], 0x00);
    EXPECT_EQ (b[40], 0x7F); // -(1) & 7F

    data[0] = 0xFF;
    data[15] = 0x12;
    b = blockBytes (data, 0x31, 0);
    EXPECT_EQ (b[8], 0x01);
    EXPECT_EQ (b[9], 0x7F);
    EXPECT_EQ (b[38], 0x00);
    EXPECT_EQ (b[39], 0x12);
    // sum = 1 + 0x7F + 0x12 = 0x92; (256 - 0x92) & 7F = 0x6E
    EXPECT_EQ (b[40], 0x6E);
    EXPECT_EQ (b[41], 0xF7);

    // Every split byte is seven bits and the check byte makes the sum vanish modulo 128.
    for (std::size_t i = 0; i < 16; ++i)
        data[i] = (std::uint8_t) (i * 37 + 200);
    b = blockBytes (data, 0x05, 0);
    int sum = 0;
    // Covers the 32 split bytes and the check byte, but not the header, which is no part of the
    // sum.
    for (std::size_t i = 8; i <= 40; ++i)
    {
        EXPECT_LT (b[i], 0x80);
        sum += b[i];
    }
    EXPECT_EQ (sum % 128, 0);
}

TEST (FirmwareBlock, BlocksOutsideTheBufferAreNotBuilt)
{
    // 32 bytes hold exactly blocks 0 and 1, so 2 is the first index past the end.
    const std::vector<std::uint8_t> data (32, 0);
    EXPECT_TRUE (buildFirmwareBlock (data.data(), data.size(), 0x05, 2).empty());
    EXPECT_TRUE (buildFirmwareBlock (data.data(), data.size(), 0x05, -1).empty());
    EXPECT_FALSE (buildFirmwareBlock (data.data(), data.size(), 0x05, 1).empty());
    // The boot loader buffer has 896 blocks, the main buffer 3200, whatever kind is staged.
    EXPECT_FALSE (buildFirmwareBlock (0x31, bootLoaderBlocks - 1).empty());
    EXPECT_TRUE (buildFirmwareBlock (0x35, bootLoaderBlocks).empty());
    EXPECT_FALSE (buildFirmwareBlock (0x34, mainFirmwareBlocks - 1).empty());
    EXPECT_TRUE (buildFirmwareBlock (0x05, mainFirmwareBlocks).empty());
    // 0x06 is the main-programmed message, not a kind of block, so even index 0 gives nothing.
    EXPECT_TRUE (buildFirmwareBlock (0x06, 0).empty());
}

TEST (FirmwareBlock, StagingBuffersFeedTheirBlocks)
{
    // Byte 3 of block 5 appears at 8 + 2 * 3 = 14, where 0x9A splits into 01 and 1A. Byte 15 of
    // block 7 appears at 38 and 39.
    MainFirmwareBuffer()[16 * 5 + 3] = 0x9A;
    BootLoaderBuffer()[16 * 7 + 15] = 0x41;
    const Bytes main = bytesOf (buildFirmwareBlock (0x05, 5));
    const Bytes boot = bytesOf (buildFirmwareBlock (0x35, 7));
    EXPECT_EQ (main[8 + 6], 0x01);
    EXPECT_EQ (main[8 + 7], 0x1A);
    EXPECT_EQ (boot[8 + 30], 0x00);
    EXPECT_EQ (boot[8 + 31], 0x41);
    // The staging buffers outlive the test, so the bytes are set back to zero for the tests that
    // follow.
    MainFirmwareBuffer()[16 * 5 + 3] = 0;
    BootLoaderBuffer()[16 * 7 + 15] = 0;
}

//==============================================================================
struct FakeProgrammerLink : public FirmwareProgrammer::Link
{
    std::vector<Bytes> sent;
    std::vector<std::pair<int, int>> events;
    int disarms = 0;
    bool canSend = true;

    bool sendToDevice (const SysexMessage& m) override
    {
        // Refused messages are not recorded, so `sent` counts only what would have gone out.
        if (m.empty() || ! canSend)
            return false;
        sent.push_back (bytesOf (m));
        return true;
    }
    void postEvent (int code, int p1, int, int) override { events.push_back ({ code, p1 }); }
    void disarmCommandTimeout() override { ++disarms; }

    // Leaves out the other events, so the percentages can be checked as one rising series.
    std::vector<int> progress() const
    {
        std::vector<int> out;
        for (auto& e : events)
            if (e.first == linkevent::firmwareProgress)
                out.push_back (e.second);
        return out;
    }
};

class Programmer : public ::testing::Test
{
protected:
    void SetUp() override { resetLinkState(); }
    void TearDown() override { resetLinkState(); }

    // The result tells whether the programmer took the reply as part of its current pass.
    bool reply (int code, std::vector<std::uint8_t> payload = {})
    {
        return programmer.handleReply (code, payload.data(), (int) payload.size());
    }

    // Acknowledges every block of the pass with `code` (and e for verify replies).
    void acknowledgeBlocks (int code, int count, std::vector<std::uint8_t> payload = {})
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE (reply (code, payload)) << i;
    }

    // Must be declared before the programmer, which is constructed with it.
    FakeProgrammerLink link;
    FirmwareProgrammer programmer { link };
};

TEST_F (Programmer, MainUpdateProgramsAndVerifiesEveryBlock)
{
    // Without this flag, or deviceInBootMode, reply 0x03 starts nothing. Starting the pass uses
    // the flag up.
    expectBootPort = 1;
    ASSERT_TRUE (reply (0x03));
    EXPECT_EQ (expectBootPort.load(), 0);
    EXPECT_EQ (programmer.currentPass(), FirmwareProgrammer::Pass::mainProgram);
    // Reply 0x03 has already sent block 0, and each acknowledgement sends the next message. 3200
    // of them therefore bring blocks 1 to 3199 and one closing message, 3201 in all.
    acknowledgeBlocks (0x05, mainFirmwareBlocks);
    // 3200 blocks, then the main-programmed message instead of a block 3200.
    ASSERT_EQ (link.sent.size(), 3201u);
    for (int i = 0; i < mainFirmwareBlocks; ++i)
    {
        ASSERT_EQ (link.sent[(size_t) i].size(), 42u);
        ASSERT_EQ (link.sent[(size_t) i][5], 0x05);
        ASSERT_EQ (link.sent[(size_t) i][6] * 128 + link.sent[(size_t) i][7], i);
    }
    EXPECT_EQ (toHex (link.sent.back()), "F0 00 20 54 29 06 F7");
    EXPECT_TRUE (programmer.waitingForReply());

    // Starts the verify pass with block 0 again. Its last reply sends nothing and ends the update,
    // so this pass adds 3200 messages, not 3201.
    ASSERT_TRUE (reply (0x06));
    acknowledgeBlocks (0x34, mainFirmwareBlocks, { 0 });
    ASSERT_EQ (link.sent.size(), 3201u + 3200u);
    EXPECT_EQ (link.sent.back()[5], 0x34);
    EXPECT_EQ (link.sent.back()[6] * 128 + link.sent.back()[7], 3199);
    ASSERT_FALSE (link.events.empty());
    // The second number is the result: 0 for success, 1 for a failed update.
    EXPECT_EQ (link.events.back(), (std::pair<int, int> { linkevent::firmwareFinished, 0 }));
    EXPECT_FALSE (programmer.waitingForReply());

    // Progress: first block of each pass reports nothing; 0..49 programming, 50..99 verifying.
    const auto p = link.progress();
    // Each pass reports blocks 1 to 3199. Programming gives block * 50 / 3200 rounded down, so
    // block 3199 is 49; verifying starts from 50.
    ASSERT_EQ (p.size(), 2u * 3199u);
    EXPECT_EQ (p.front(), 0); // block 1 of 3200
    EXPECT_EQ (p[3198], 49);  // block 3199
    EXPECT_EQ (p[3199], 50);
    EXPECT_EQ (p.back(), 99);
    EXPECT_TRUE (std::is_sorted (p.begin(), p.end()));
}

TEST_F (Programmer, BootLoaderUpdate)
{
    ASSERT_TRUE (reply (0x30));
    acknowledgeBlocks (0x31, bootLoaderBlocks);
    ASSERT_EQ (link.sent.size(), 897u);
    EXPECT_EQ (toHex (link.sent.back()), "F0 00 20 54 29 32 F7");
    ASSERT_TRUE (reply (0x32));
    acknowledgeBlocks (0x35, bootLoaderBlocks, { 0 });
    EXPECT_EQ (link.sent.back()[6] * 128 + link.sent.back()[7], 895);
    EXPECT_EQ (link.events.back(), (std::pair<int, int> { linkevent::firmwareFinished, 0 }));
    const auto p = link.progress();
    // Each pass reports 895 values, blocks 1 to 895, so index 894 is the last one of programming.
    EXPECT_EQ (p[894], 49);
    EXPECT_EQ (p.back(), 99);
    // The last program acknowledgement leaves the command time-out alone; all others disarm it.
    EXPECT_EQ (link.disarms, 895 + 896);
}

TEST_F (Programmer, VerifyDifferenceFailsTheUpdate)
{
    // A verify reply passes only with a zero payload; a non-zero byte and a missing payload both
    // count as a difference.
    for (auto payload : { std::vector<std::uint8_t> { 1 }, std::vector<std::uint8_t> {} })
    {
        // Clears the records in place, so the programmer's link stays valid for the second round.
        link = {};
        ASSERT_TRUE (reply (0x30));
        acknowledgeBlocks (0x31, bootLoaderBlocks);
        ASSERT_TRUE (reply (0x32));
        acknowledgeBlocks (0x35, 10, { 0 });
        ASSERT_TRUE (reply (0x35, payload));
        EXPECT_EQ (link.events.back(), (std::pair<int, int> { linkevent::firmwareFinished, 1 }));
        EXPECT_FALSE (programmer.waitingForReply());
        // Nothing more is sent after the failure, and late replies are not part of a pass.
        const auto sentBefore = link.sent.size();
        EXPECT_FALSE (reply (0x35, { 0 }));
        EXPECT_EQ (link.sent.size(), sentBefore);
    }
}

TEST_F (Programmer, RepliesOutsideTheirPassStartNothing)
{
    // 29 03 needs firmware-update mode or a controller found in boot mode.
    EXPECT_FALSE (reply (0x03));
    for (int code : { 0x05, 0x06, 0x34, 0x31, 0x32, 0x35 })
        EXPECT_FALSE (reply (code, { 0 })) << code;
    EXPECT_TRUE (link.sent.empty());
    EXPECT_TRUE (link.events.empty());

    // The second way in: a controller already found in boot mode may start a pass without
    // expectBootPort.
    deviceInBootMode = 1;
    EXPECT_TRUE (reply (0x03));
    EXPECT_EQ (link.sent.size(), 1u);
    // A boot loader reply does not advance a main pass.
    EXPECT_FALSE (reply (0x31));
    EXPECT_EQ (link.sent.size(), 1u);
}

TEST_F (Programmer, AbandonedPassIgnoresLateReplies)
{
    expectBootPort = 1;
    reply (0x03);
    acknowledgeBlocks (0x05, 100);
    programmer.abandon();
    const auto sent = link.sent.size();
    EXPECT_FALSE (reply (0x05));
    EXPECT_EQ (link.sent.size(), sent);
    EXPECT_FALSE (programmer.waitingForReply());
}
} // namespace

//==============================================================================
// A main update whose boot loader never answers, on in-memory ports: the time-out ends the
// update, and the controller is read again once it is reconnected in normal mode.
namespace
{
// Used in both directions: the link sends it to ask for a dump, and the tests inject it as the
// message that ends one.
const Bytes dumpRequest = hex ("F0 00 20 54 30 7F F7");

class UpdateTimeOut : public ::testing::Test
{
protected:
    // A link of its own, connected to a controller that has been read.
    void connectAfresh()
    {
        // The old link goes first, before the ports and the global state it works with are changed
        // for the next case.
        link.reset();
        // A name is left here only if an earlier case plugged the controller in; its ports must go
        // before new ones are added.
        if (in.isNotEmpty())
            pullOut();
        resetLinkState();
        events.clear();
        MsgProcessingCenter::Hooks hooks;
        hooks.eventPosted = [this] (int c, int a, int b, int d) { events.add (c, a, b, d); };
        link = std::make_unique<MsgProcessingCenter> (nullptr, midi, usb, hooks);
        // Stops the link's own clock, so only the test's tick() calls count towards the time-out.
        link->stopTicking();
        link->setInputDelivery (MsgProcessingCenter::InputDelivery::direct);

        plugIn();
        ticks (1);
        midi.inject (in, dumpRequest); // the end of the dump
        ticks (5);
        ASSERT_TRUE (link->isConnectionEstablished());
        // Drops the events and messages of connecting, so a test sees only what its own steps
        // cause.
        events.clear();
        midi.clearSent();
    }

    void TearDown() override
    {
        link.reset();
        resetLinkState();
    }

    void plugIn()
    {
        in = midi.addInput ("Vemo MIDI 1");
        out = midi.addOutput ("Vemo MIDI 1");
        usb.paths = "usb#vid_2fc6&pid_0036#1-2";
    }

    // Ports and USB path change together, as with a real cable. `in` and `out` keep their old
    // values, so they do not tell whether the controller is present.
    void pullOut()
    {
        midi.removePort (in);
        midi.removePort (out);
        usb.paths = {};
    }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            link->tick();
    }

    bool dumpRequested() const
    {
        const auto sent = midi.sentMessages (out);
        return std::find (sent.begin(), sent.end(), dumpRequest) != sent.end();
    }

    MemoryMidiPorts midi;
    FakeUsbPresence usb;
    EventLog events;
    juce::String in, out;
    std::unique_ptr<MsgProcessingCenter> link;
};

TEST_F (UpdateTimeOut, EndsTheUpdateAndTheControllerIsReadAgain)
{
    struct Case
    {
        const char* name;
        int goneAtTick; // -1: it stays on its normal ports, ignoring the enter-boot message
        int backAtTick; // plugged in again (normal mode) at this tick of the update
        bool reconnect; // after the time-out the user pulls it out and plugs it in, as asked
    };
    const Case cases[] = {
        { "never restarts", -1, -1, true },
        { "gone, back in normal mode before the time-out", 10, 100, true },
        { "gone, back in normal mode after the time-out", 10, 450, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        connectAfresh();
        // An ASSERT in connectAfresh() leaves only that function, so the test has to check for it
        // and stop here.
        ASSERT_FALSE (HasFatalFailure());
        link->handleRequest (linkrequest::mainFirmwareUpdate, 2);
        ASSERT_EQ (expectBootPort.load(), 1);

        int tick = 0;
        // 400 ticks is the full time-out. The plug changes come before the tick of the same
        // number, so that tick already sees them, and -1 never matches.
        for (; tick < 400; ++tick)
        {
            if (tick == c.goneAtTick)
                pullOut();
            if (tick == c.backAtTick)
                plugIn();
            link->tick();
        }
        EXPECT_EQ (events.count (linkevent::timeOut), 1);
        EXPECT_EQ (expectBootPort.load(), 0) << "still waiting for a boot loader";
        EXPECT_EQ (bootWaitTicks.load(), 0);

        if (c.reconnect)
        {
            pullOut();
            ticks (3);
            plugIn();
        }
        // Runs on only in the last case, from tick 400 to 450; in the others backAtTick is already
        // past and the loop does nothing.
        for (; tick < c.backAtTick; ++tick)
            link->tick();
        if (c.backAtTick >= 400)
            plugIn();
        ticks (3);
        EXPECT_TRUE (dumpRequested()) << "the controller in normal mode is not read";

        midi.inject (in, dumpRequest); // the end of the dump
        ticks (5);
        EXPECT_TRUE (link->isConnectionEstablished());
        EXPECT_TRUE (events.has ({ linkevent::connection, 1, 0, 0 }));
        // Still the one from the update: reconnecting must not cause another time-out.
        EXPECT_EQ (events.count (linkevent::timeOut), 1);
    }
}
} // namespace

namespace
{
// A controller found in its boot loader outside an update: "Yes" sends the enter-boot message
// straight to it, and a boot loader that never answers still ends in a time-out.
TEST_F (UpdateTimeOut, ASilentBootLoaderFoundOutsideAnUpdateTimesOut)
{
    connectAfresh();
    ASSERT_FALSE (HasFatalFailure());
    // Set after connectAfresh(), which resets the link state.
    deviceInBootMode = 1;
    link->handleRequest (linkrequest::mainFirmwareUpdate, 2);
    EXPECT_EQ (link->commandTimeoutTicks(), 400);
    // Checks the exact limit: nothing after 399 ticks, the time-out on the 400th.
    ticks (399);
    EXPECT_EQ (events.count (linkevent::timeOut), 0);
    ticks (1);
    EXPECT_EQ (events.count (linkevent::timeOut), 1);
}
} // namespace

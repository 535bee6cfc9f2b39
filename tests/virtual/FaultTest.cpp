/*
 * Arms simulated faults in the virtual controller and checks what a host then sees through the
 * probe. The replies are compared with the expected ones and, where it matters, with the
 * controller's working settings or its presence. The counted faults start counting when they are
 * armed, so an extra exchange placed before the checks changes which message is hit.
 */
#include "ControllerProbe.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
using FaultFixture = SyncRigFixture;
} // namespace

TEST_F (FaultFixture, SilentControllerAppliesButNeverAnswers)
{
    controller.setSilent (true);
    EXPECT_TRUE (probe.exchange (sysex ({ 0x30, 0x7F })).empty());
    EXPECT_TRUE (probe.exchange (sysex ({ 0x30, 0x00, 0x01, 0x05 })).empty());
    // Silence holds back the reply only: 5 is in working memory although the exchange above came
    // back empty.
    EXPECT_EQ (controller.settings (VirtualController::Memory::working).params[1], 5);
    controller.setSilent (false);
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x01, 0x06 })).size(), 1u);
}

TEST_F (FaultFixture, TheNthAcknowledgementIsLostOnce)
{
    controller.dropAcknowledgement (3);
    std::vector<size_t> replies;
    for (int v = 1; v <= 5; ++v)
        replies.push_back (probe.exchange (sysex ({ 0x30, 0x00, 0x03, v })).size());
    EXPECT_EQ (replies, (std::vector<size_t> { 1, 1, 0, 1, 1 }));
    EXPECT_EQ (controller.settings (VirtualController::Memory::working).params[3], 5) << "the message itself was applied";
}

TEST_F (FaultFixture, WrongOctaveEchoOnlyForTheGivenNumberOfOctaveMessages)
{
    controller.echoWrongOctave (2);
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x03, 0x0C })), std::vector<Bytes> { sysex ({ 0x30, 0x7C, 0x03, 0x0C }) });
    // The parameter 3 message above does not use up the count of 2. These two octave messages do,
    // and each echo is 12 too high: 0x24 returns as 0x30 and 0x54 as 0x60.
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x02, 0x24 })), std::vector<Bytes> { sysex ({ 0x30, 0x7C, 0x02, 0x30 }) });
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x02, 0x54 })), std::vector<Bytes> { sysex ({ 0x30, 0x7C, 0x02, 0x60 }) });
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x02, 0x24 })), std::vector<Bytes> { sysex ({ 0x30, 0x7C, 0x02, 0x24 }) });
    EXPECT_EQ (controller.settings (VirtualController::Memory::working).params[2], 0x24);
}

TEST_F (FaultFixture, VerifyDifferenceIsReportedForTheChosenBlockOnly)
{
    controller.setBootLoaderImage (controllerfirmware::makeBootLoaderImage ({ 1, 0x02 }));
    controller.reportVerifyDifferenceAt (2);
    probe.exchange (sysex ({ 0x29, 0x30 }));
    auto blockOf = [&] (int sub, int index) {
        Bytes m = sysex ({ 0x29, sub, 0, index });
        m.insert (m.end() - 1, 33, 0x00); // 32 data bytes of zeros, check byte 0
        return m;
    };
    for (int i = 0; i < 896; ++i)
        probe.exchange (blockOf (0x31, i));
    probe.exchange (sysex ({ 0x29, 0x32 }));
    std::vector<Bytes> replies;
    // at (0) throws when a block gets no reply, so silence fails here and not in the comparison.
    for (int i = 0; i < 4; ++i)
        replies.push_back (probe.exchange (blockOf (0x35, i)).at (0));
    EXPECT_EQ (replies, (std::vector<Bytes> { sysex ({ 0x29, 0x35, 0 }), sysex ({ 0x29, 0x35, 0 }), sysex ({ 0x29, 0x35, 1 }), sysex ({ 0x29, 0x35, 0 }) }));
}

TEST_F (FaultFixture, VanishesAfterAnsweringNMessages)
{
    controller.vanishAfterReceived (2);
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x03, 0x01 })).size(), 1u);
    EXPECT_TRUE (controller.isPresent());
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x03, 0x02 })).size(), 1u);
    EXPECT_FALSE (controller.isPresent());
    EXPECT_TRUE (rig.ports().outputs().empty());
    EXPECT_TRUE (rig.usb().devicePaths().isEmpty());
    // The probe's handles went with the ports, so this third message has no effect and parameter 3
    // keeps the 2 from the second.
    EXPECT_TRUE (probe.exchange (sysex ({ 0x30, 0x00, 0x03, 0x03 })).empty());
    EXPECT_EQ (controller.settings (VirtualController::Memory::working).params[3], 2);
}

TEST_F (FaultFixture, VanishesInTheMiddleOfADumpAfterNSentMessages)
{
    // A full dump is 3455 messages, so 100 ends it early. The rest of the queue is dropped, which
    // leaves pendingMessages() at 0.
    controller.vanishAfterSent (100);
    const auto messages = probe.exchange (sysex ({ 0x30, 0x7F }));
    EXPECT_EQ (messages.size(), 100u);
    EXPECT_FALSE (controller.isPresent());
    EXPECT_EQ (controller.pendingMessages(), 0);
}

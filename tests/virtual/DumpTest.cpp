/*
 * Requests a full settings dump from the virtual controller and checks its order, message lengths,
 * encoding and source memory. The dump comes back from one exchange as a flat list, and the tests
 * address it by fixed positions: 2 version messages, 87 parameters, the pedal, 48 scenes of 68
 * controls, the current scene, 32 curve parts and an end marker, 3455 in all. Adding or moving a
 * message therefore shifts the indexes used throughout.
 */
#include "ControllerProbe.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
struct DumpFixture : SyncRigFixture
{

    std::vector<Bytes> dump() { return probe.exchange (sysex ({ 0x30, 0x7F })); }
};

// The identifying head of a message: command, kind and the sub-command or control byte.
std::vector<int> head (const Bytes& m) { return { m[4], m[5], m.size() > 7 ? m[6] : -1 }; }
} // namespace

TEST_F (DumpFixture, StreamHasEveryMessageInOrder)
{
    const auto messages = dump();

    std::vector<std::vector<int>> expected;
    // -2 marks a third value that is not compared; the loop below overwrites the real one with it.
    expected.push_back ({ 0x29, 0x01, -2 });
    expected.push_back ({ 0x29, 0x02, -2 });
    for (int sub = 1; sub <= 87; ++sub)
        expected.push_back ({ 0x30, 0x00, sub });
    expected.push_back ({ 0x30, 0x00, 0x70 });
    for (int scene = 1; scene <= 48; ++scene)
        for (int control = 1; control <= 68; ++control)
            expected.push_back ({ 0x30, scene, control });
    for (int control = 1; control <= 68; ++control)
        expected.push_back ({ 0x30, 0x62, control });
    for (int curve = 0; curve < 4; ++curve)
        for (int part = 0; part < 8; ++part)
            expected.push_back ({ 0x30, 0x64 + curve, part });
    // The end marker has no data after 7F, so head() reports -1 for it instead of reading the
    // closing F7 as a sub-command.
    expected.push_back ({ 0x30, 0x7F, -1 });

    // Fatal on purpose: the loop indexes both lists with the same i.
    ASSERT_EQ (messages.size(), expected.size());
    ASSERT_EQ (messages.size(), 3455u);
    for (size_t i = 0; i < messages.size(); ++i)
    {
        auto h = head (messages[i]);
        if (expected[i][2] == -2)
            h[2] = -2; // version bytes vary
        EXPECT_EQ (h, expected[i]) << "message " << i;
        EXPECT_EQ (messages[i].front(), 0xF0);
        EXPECT_EQ (messages[i].back(), 0xF7);
    }
}

TEST_F (DumpFixture, MessagesHaveTheirWireLengths)
{
    for (const auto& m : dump())
    {
        const int kind = m[5];
        // Stays 0 for a kind that no branch knows, so such a message fails the comparison.
        size_t expected = 0;
        if (m[4] == 0x29)
            expected = 9;
        else if (kind == 0x00)
            expected = m[6] == 0x70 ? 16 : (m[6] >= 22 && m[6] <= 85 ? 12 : 9);
        else if ((kind >= 1 && kind <= 48) || kind == 0x62)
            expected = m[6] <= 48 ? 16 : (m[6] <= 66 ? 12 : 10);
        else if (kind >= 0x64 && kind <= 0x67)
            expected = 41;
        else if (kind == 0x7F)
            expected = 7;
        EXPECT_EQ (m.size(), expected) << std::hex << m[4] << " " << kind << " " << (int) m[6];
    }
}

TEST_F (DumpFixture, FactoryValuesTravelInWireEncoding)
{
    const auto messages = dump();
    // Firmware 1.53, boot loader 1.02.
    EXPECT_EQ (messages[0], sysex ({ 0x29, 0x01, 0x01, 0x53 }));
    EXPECT_EQ (messages[1], sysex ({ 0x29, 0x02, 0x01, 0x02 }));
    // Parameter n sits at index n + 1, after the two version messages: 0x10 (16) is at 17 and 0x55
    // (85) at 86.
    EXPECT_EQ (messages[2], sysex ({ 0x30, 0x00, 0x01, 0x01 }));  // channel 1
    EXPECT_EQ (messages[3], sysex ({ 0x30, 0x00, 0x02, 0x24 }));  // octave 0 = 36 semitones
    EXPECT_EQ (messages[4], sysex ({ 0x30, 0x00, 0x03, 0x0C }));  // transpose 0
    EXPECT_EQ (messages[9], sysex ({ 0x30, 0x00, 0x08, 0x01 }));  // scene 1
    EXPECT_EQ (messages[17], sysex ({ 0x30, 0x00, 0x10, 0x32 })); // swing 50
    // Pad 0 threshold 55 (current and base), pad 15 aftertouch headroom 600 = 4 * 128 + 88.
    EXPECT_EQ (messages[23], sysex ({ 0x30, 0x00, 0x16, 0x00, 0x37, 0x00, 0x37 }));
    EXPECT_EQ (messages[86], sysex ({ 0x30, 0x00, 0x55, 0x04, 0x58, 0x04, 0x58 }));
    EXPECT_EQ (messages[87], sysex ({ 0x30, 0x00, 0x56, 0x14 }));                                           // retrigger 20 ms
    EXPECT_EQ (messages[89], sysex ({ 0x30, 0x00, 0x70, 0x07, 0x01, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00 })); // sustain
    // Scene 1: pad 1 note 36, encoder 1 CC 70, aftertouch off; scene 2 pad 1 note 40.
    EXPECT_EQ (messages[90], sysex ({ 0x30, 0x01, 0x01, 0x07, 0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    // Scene s, control c sits at 90 + (s - 1) * 68 + (c - 1). Encoder 1 is control 49, hence + 48,
    // and + 68 is the first control of scene 2.
    EXPECT_EQ (messages[90 + 48], sysex ({ 0x30, 0x01, 0x31, 0x03, 0x04, 0x46, 0x00 }));
    EXPECT_EQ (messages[90 + 66], sysex ({ 0x30, 0x01, 0x43, 0x01, 0x00 }));
    EXPECT_EQ (messages[90 + 68], sysex ({ 0x30, 0x02, 0x01, 0x07, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    // The current scene (scene 1) again under 62.
    EXPECT_EQ (messages[3354], sysex ({ 0x30, 0x62, 0x01, 0x07, 0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    // Curve 1 part 0 starts with the hardest hit: velocity 127.
    const auto& curve = messages[3422];
    // The index is 90 + 48 * 68 + 68 = 3422, just after the current scene. The fatal size check
    // guards the element reads below.
    ASSERT_EQ (curve.size(), 41u);
    EXPECT_EQ (curve[6], 0x00);
    EXPECT_EQ (curve[7], 0x20);
    EXPECT_EQ (curve[8], 0x7F);
    EXPECT_EQ (messages.back(), sysex ({ 0x30, 0x7F }));
}

TEST_F (DumpFixture, ScenesComeFromStoredMemoryAndTheCurrentSceneFromWorking)
{
    // Scene 1, pad 1 becomes note 60 in working memory only.
    const auto edit = sysex ({ 0x30, 0x01, 0x01, 0x07, 0x00, 0x3C, 0x02, 0x00, 0x00, 0x00, 0x00 });
    ASSERT_EQ (probe.exchange (edit), std::vector<Bytes> { sysex ({ 0x30, 0x7C }) });

    auto messages = dump();
    // The scene block still shows the factory note 0x24, because it is read from stored memory.
    EXPECT_EQ (messages[90], sysex ({ 0x30, 0x01, 0x01, 0x07, 0x00, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    // The block under 62 shows the edit, 0x3C, because scene 1 is the current scene and is read
    // from working memory.
    EXPECT_EQ (messages[3354], sysex ({ 0x30, 0x62, 0x01, 0x07, 0x00, 0x3C, 0x02, 0x00, 0x00, 0x00, 0x00 }));

    // Scene store for scene 1 (32 hex + 0).
    ASSERT_EQ (probe.exchange (sysex ({ 0x30, 0x32 })), std::vector<Bytes> { sysex ({ 0x30, 0x7C }) });
    // A new dump is needed, since the earlier list is a copy from before the store.
    messages = dump();
    EXPECT_EQ (messages[90], sysex ({ 0x30, 0x01, 0x01, 0x07, 0x00, 0x3C, 0x02, 0x00, 0x00, 0x00, 0x00 }));
}

TEST_F (DumpFixture, NothingAnswersInTheBootLoader)
{
    // With an empty image the controller has no firmware to start, so the power cycle leaves it in
    // the boot loader.
    rig.controller().setFirmwareImage ({});
    rig.controller().powerCycle();
    ASSERT_EQ (rig.controller().mode(), VirtualController::Mode::bootLoader);
    // The ports must open here, otherwise the empty dump below could simply mean that nothing was
    // sent.
    ASSERT_TRUE (probe.open());
    EXPECT_TRUE (dump().empty());
    // The request did arrive: it is logged as unexpected, not lost.
    EXPECT_EQ (rig.controller().unexpected().size(), 1u);
}

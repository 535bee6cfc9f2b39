/*
 * Sends hand-written configuration messages to a synchronous virtual controller and checks the
 * replies, the working settings and the stored settings. The fixture builds a fresh rig for each
 * test, so factorySettings() is the baseline for both memories. A message goes through
 * probe.exchange, which sends it, pumps the controller and returns what came back. Edits land in
 * working memory; separate store commands copy one part of it to stored memory, and a power cycle
 * loads working memory from there again.
 */
#include "ControllerProbe.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
using ConfigFixture = SyncRigFixture;

// An acknowledgement with no echoed data. Curve parts and store commands get this one, while the
// parameter messages in the first test get 7C followed by their own number and value.
const Bytes plainAck = sysex ({ 0x30, 0x7C });
} // namespace

TEST_F (ConfigFixture, ParameterMessagesAreAppliedAndEchoed)
{
    struct Case
    {
        Bytes message, ack;
    };
    // An ack equals its message with the second body byte changed from 00 to 7C: 30 00 02 24 comes
    // back as 30 7C 02 24. The four-byte pad entry is echoed in full as well.
    const Case cases[] = {
        { sysex ({ 0x30, 0x00, 0x02, 0x24 }), sysex ({ 0x30, 0x7C, 0x02, 0x24 }) },
        { sysex ({ 0x30, 0x00, 0x01, 0x0A }), sysex ({ 0x30, 0x7C, 0x01, 0x0A }) },
        { sysex ({ 0x30, 0x00, 0x10, 0x63 }), sysex ({ 0x30, 0x7C, 0x10, 0x63 }) },
        { sysex ({ 0x30, 0x00, 0x17, 0x00, 0x50, 0x00, 0x3C }), sysex ({ 0x30, 0x7C, 0x17, 0x00, 0x50, 0x00, 0x3C }) },
        { sysex ({ 0x30, 0x00, 0x56, 0x30 }), sysex ({ 0x30, 0x7C, 0x56, 0x30 }) },
        { sysex ({ 0x30, 0x00, 0x57, 0x01 }), sysex ({ 0x30, 0x7C, 0x57, 0x01 }) },
        { sysex ({ 0x30, 0x00, 0x72, 0x01 }), sysex ({ 0x30, 0x7C, 0x72, 0x01 }) },
        { sysex ({ 0x30, 0x00, 0x73, 0x02 }), sysex ({ 0x30, 0x7C, 0x73, 0x02 }) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (probe.exchange (c.message), std::vector<Bytes> { c.ack });

    const auto s = working();
    // For these plain parameters the index is the parameter number itself, so 0x10 lands in
    // params[16].
    EXPECT_EQ (s.params[2], 0x24);
    EXPECT_EQ (s.params[1], 0x0A);
    EXPECT_EQ (s.params[16], 0x63);
    // Pad entries are numbered from 0x16, so 0x17 is index 1.
    EXPECT_EQ (s.padEntries[1], (std::array<std::uint8_t, 4> { 0x00, 0x50, 0x00, 0x3C }));
    EXPECT_EQ (s.retriggerTime, 0x30);
    EXPECT_EQ (s.repeatMode, 1);
    EXPECT_EQ (s.bankMode, 1);
    EXPECT_EQ (s.sceneBank, 2);
    EXPECT_EQ (stored(), factorySettings()) << "nothing is stored without a store command";
}

TEST_F (ConfigFixture, RecordsCurvesAndSceneBytesAreAppliedAndAcknowledged)
{
    const Bytes messages[] = {
        // Scene 3, pad 6 as program change 5 on channel 2, with bank, LSB 7, MSB 9.
        sysex ({ 0x30, 0x03, 0x06, 0x07, 0x02, 0x05, 0x02, 0x07, 0x09, 0x01, 0x00 }),
        // Scene 3, encoder 2 (control 49) as pitch on channel 4.
        sysex ({ 0x30, 0x03, 0x32, 0x03, 0x05, 0x00, 0x04 }),
        // Scene 3, aftertouch poly; note toggle on.
        sysex ({ 0x30, 0x03, 0x43, 0x01, 0x02 }),
        sysex ({ 0x30, 0x03, 0x44, 0x01, 0x01 }),
        // Pedal as MMC play.
        sysex ({ 0x30, 0x00, 0x70, 0x07, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00 }),
        // Edit mode on.
        sysex ({ 0x30, 0x7B, 0x01 }),
    };
    // Just the number of replies matters here: one per message. The effect of the messages is
    // checked further down.
    for (const auto& m : messages)
        EXPECT_EQ (probe.exchange (m).size(), 1u);

    Bytes curvePart = sysex ({ 0x30, 0x65, 0x07, 0x20 });
    // The 32 data bytes go in before the last byte, so F7 still ends the message. They must match
    // the count 0x20 in the header, otherwise the part would be refused.
    curvePart.insert (curvePart.end() - 1, 32, 0x11);
    EXPECT_EQ (probe.exchange (curvePart), std::vector<Bytes> { plainAck });

    const auto s = working();
    const auto& scene = s.scenes[2];
    // Scenes and pads count from 1 on the wire and from 0 in the settings, so scene 3 pad 6 is
    // scenes[2].pads[5]. The 07 in the message counts the bytes after it, one type byte and six
    // data bytes, and is not part of the record.
    EXPECT_EQ (scene.pads[5], (PadWireRecord { 2, { 0x05, 0x02, 0x07, 0x09, 0x01, 0x00 } }));
    // Encoder controls follow the 48 pads, so 0x32 (50) is index 1. Its record is shorter: a type
    // and two data bytes.
    EXPECT_EQ (scene.encoders[1], (EncoderWireRecord { 5, { 0x00, 0x04 } }));
    EXPECT_EQ (scene.aftertouchMode, 2);
    EXPECT_EQ (scene.noteToggle, 1);
    EXPECT_EQ (s.pedal, (PadWireRecord { 3, { 0x02, 0x00, 0x00, 0x00, 0x00, 0x00 } }));
    // Part 7 of a 32-byte split covers 7 * 32 = 224 up to 255, and 0x65 selects curve index 1.
    for (int r = 224; r < 256; ++r)
        EXPECT_EQ (s.curves[1][(size_t) r], 0x11);
    // Entry 223 is the last one of part 6, so it shows that the write did not start too early.
    EXPECT_EQ (s.curves[1][223], factorySettings().curves[1][223]);
    EXPECT_EQ (rig.controller().editMode(), 1);
    EXPECT_TRUE (rig.controller().unexpected().empty());
}

TEST_F (ConfigFixture, MalformedMessagesChangeNothingAndGetNoReply)
{
    const Bytes messages[] = {
        sysex ({ 0x30, 0x00, 0x02 }),                                   // value missing
        sysex ({ 0x30, 0x00, 0x16, 0x00, 0x37 }),                       // pad entry cut short
        sysex ({ 0x30, 0x01, 0x01, 0x07, 0x00, 0x3C }),                 // pad record cut short
        sysex ({ 0x30, 0x01, 0x31, 0x03, 0x09, 0x00, 0x00 }),           // encoder type outside 4..7
        sysex ({ 0x30, 0x64, 0x08, 0x20, 0x01 }),                       // curve count disagrees with length
        sysex ({ 0x30, 0x31, 0x00 }),                                   // store with a stray byte
        Bytes { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x00, 0x02, 0x90, 0xF7 }, // data byte above 7F
        Bytes { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x00, 0x02, 0x24 },       // no F7
    };
    for (const auto& m : messages)
        EXPECT_TRUE (probe.exchange (m).empty());
    EXPECT_EQ (working(), factorySettings());
    // A refused message gets no reply but is logged once, so the log grows by exactly one per
    // entry in the table.
    EXPECT_EQ (rig.controller().unexpected().size(), std::size (messages));

    // What MIDI Thru forwards from other ports is no concern of the settings, and no mistake.
    EXPECT_TRUE (probe.exchange ({ 0x90, 0x3C, 0x40 }).empty());
    // A complete sysex message with a different header is ignored in the same way as the note
    // message above.
    EXPECT_TRUE (probe.exchange ({ 0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7 }).empty());
    EXPECT_EQ (rig.controller().unexpected().size(), std::size (messages));
    // Both foreign messages did reach the controller: received() counts them on top of the 8
    // malformed ones, giving 10, while unexpected() stays at 8.
    EXPECT_EQ (rig.controller().received().size(), std::size (messages) + 2);
}

TEST_F (ConfigFixture, StoresCopyTheirPartOfWorkingToStored)
{
    probe.exchange (sysex ({ 0x30, 0x00, 0x03, 0x0E }));                                           // transpose +2
    probe.exchange (sysex ({ 0x30, 0x05, 0x01, 0x07, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00 })); // scene 5 pad 1
    probe.exchange (sysex ({ 0x30, 0x09, 0x01, 0x07, 0x00, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00 })); // scene 9 pad 1
    // 0x66 selects curve index 2, and part 0 fills entries 0 to 31.
    Bytes curvePart = sysex ({ 0x30, 0x66, 0x00, 0x20 });
    curvePart.insert (curvePart.end() - 1, 32, 0x22);
    probe.exchange (curvePart);
    // All edits must still be in working memory alone at this point, otherwise the checks after
    // each store command would prove nothing.
    ASSERT_EQ (stored(), factorySettings());

    // 0x31 stores the parameters and leaves scenes and curves alone, although both have pending
    // edits.
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x31 })), std::vector<Bytes> { plainAck });
    EXPECT_EQ (stored().params[3], 0x0E);
    EXPECT_EQ (stored().scenes, factorySettings().scenes);
    EXPECT_EQ (stored().curves, factorySettings().curves);

    // The scene number is part of the command: 0x32 plus the zero-based scene, so + 4 stores scene
    // 5. Scene 9 was edited too and must stay behind.
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x32 + 4 })), std::vector<Bytes> { plainAck });
    EXPECT_EQ (stored().scenes[4].pads[0].data[0], 0x30);
    EXPECT_EQ (stored().scenes[8], factorySettings().scenes[8]) << "only the stored scene";

    // Curves work likewise, from 0x68 upwards; + 2 matches the curve edited through 0x66.
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x68 + 2 })), std::vector<Bytes> { plainAck });
    EXPECT_EQ (stored().curves[2][0], 0x22);
    EXPECT_EQ (stored().curves[1], factorySettings().curves[1]);

    // What was stored survives a power cycle, the rest does not.
    rig.controller().powerCycle();
    const auto s = working();
    EXPECT_EQ (s.params[3], 0x0E);
    EXPECT_EQ (s.scenes[4].pads[0].data[0], 0x30);
    // The edit of scene 9 was never stored, so the power cycle drops it and the factory scene
    // returns.
    EXPECT_EQ (s.scenes[8], factorySettings().scenes[8]);
    EXPECT_EQ (s.curves[2][31], 0x22);
}

TEST_F (ConfigFixture, CurrentSceneAndBanksOnlyTakeValidValues)
{
    probe.exchange (sysex ({ 0x30, 0x00, 0x08, 0x30 })); // scene 48
    probe.exchange (sysex ({ 0x30, 0x00, 0x09, 0x02 }));
    probe.exchange (sysex ({ 0x30, 0x00, 0x0A, 0x01 }));
    // The wire value 48 is the highest scene, and currentScene() gives it zero-based as 47. The
    // next value, 49, is tried below.
    EXPECT_EQ (working().currentScene(), 47);
    EXPECT_EQ (working().params[9], 2);
    EXPECT_EQ (working().params[10], 1);

    // Out of range: acknowledged, but the controller keeps what it has.
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x08, 0x31 })).size(), 1u);
    // Parameter 9 takes the 2 sent above but not 3. The single reply means that an acknowledgement
    // alone does not prove a value was taken.
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x09, 0x03 })).size(), 1u);
    EXPECT_EQ (working().currentScene(), 47);
    EXPECT_EQ (working().params[9], 2);
}

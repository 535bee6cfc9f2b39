/*
 * Checks which image bytes a received message changes, with offsets written out as numbers so that
 * a shift in the layout shows. The table feeds one message per row to parseAndApply and compares
 * all of config afterwards. The following tests look at the returned Received, at the
 * current-scene path, where records gather in a CurrentSceneBuffer until copyCurrentSceneInto
 * moves them into the image, and at the round trip: random images are turned into messages by the
 * build functions, parsed into a second image and compared byte by byte.
 */
#include "DeviceTestHelpers.h"

#include <gtest/gtest.h>

#include <random>

using namespace vemo;
using namespace vemo::test;

namespace
{
struct Expect
{
    // Counted from the start of the image. Scene s starts at 1404 + 786 * s, pad c in it at 13 *
    // c, encoder e at 624 + 9 * e. For scene 48, pad 48 both indexes are 47, so the type byte is
    // at 1404 + 36942 + 611 + 12 = 38969.
    std::size_t offset;
    std::uint8_t value;
};

struct ApplyCase
{
    const char* what;
    const char* message;
    ReceivedKind kind;
    std::vector<Expect> changes; // every byte of ConfigImage that changes, and nothing else
};

class ParameterApply : public ::testing::TestWithParam<ApplyCase>
{};

TEST_P (ParameterApply, StoresExactlyTheseBytes)
{
    auto config = freshImage();
    auto synced = freshImage();
    CurrentSceneBuffer buffer;
    auto expected = config;
    // A pad table entry is four bytes at 20 + 4 * (sub-command - 22). The row with 55 hex has
    // sub-command 85, so its first byte is at 20 + 4 * 63 = 272.
    for (auto& c : GetParam().changes)
        expected[c.offset] = c.value;

    const auto bytes = hex (GetParam().message);
    const auto r = parseAndApply (bytes.data(), bytes.size(), config, synced, buffer);

    EXPECT_EQ (r.kind, GetParam().kind);
    // applied must agree with the list: a message that was recognised but cut short or out of
    // range has a kind, yet reports false and leaves the image alone.
    EXPECT_EQ (r.applied, ! GetParam().changes.empty());
    for (std::size_t i = 0; i < config.size(); ++i)
        ASSERT_EQ (config[i], expected[i]) << "offset " << i;
    EXPECT_EQ (synced, freshImage());
}

// Channels, scenes and controls count from 1 on the wire, so channel 5 is stored as 4. Octave
// values are divided by 12: 36 and 40 both give 3. Encoder wire type 6 is stored as 2, 4 less.
// Curve k starts at 284 + 256 * k and fills downwards from 255 - part * count: 66 01 02 means
// curve 2, so 0A goes to 253 and 0B to 252. Part 40 hex with count 4 would start at -1, so nothing
// is stored.
INSTANTIATE_TEST_SUITE_P (Table, ParameterApply, ::testing::Values (ApplyCase { "channel 5 is index 4", "F0 00 20 54 30 00 01 05 F7", ReceivedKind::parameter, { { 8, 4 } } }, ApplyCase { "octave 36 is index 3", "F0 00 20 54 30 00 02 24 F7", ReceivedKind::parameter, { { 9, 3 } } }, ApplyCase { "octave 40 rounds down", "F0 00 20 54 30 00 02 28 F7", ReceivedKind::parameter, { { 9, 3 } } }, ApplyCase { "transpose", "F0 00 20 54 30 00 03 0C F7", ReceivedKind::parameter, { { 10, 12 } } }, ApplyCase { "velocity mode", "F0 00 20 54 30 00 07 02 F7", ReceivedKind::parameter, { { 11, 2 } } }, ApplyCase { "current scene 3 is index 2", "F0 00 20 54 30 00 08 03 F7", ReceivedKind::parameter, { { 39145, 2 } } }, ApplyCase { "pad bank", "F0 00 20 54 30 00 09 02 F7", ReceivedKind::parameter, { { 39146, 2 } } }, ApplyCase { "encoder bank", "F0 00 20 54 30 00 0A 01 F7", ReceivedKind::parameter, { { 39147, 1 } } }, ApplyCase { "tempo high", "F0 00 20 54 30 00 0D 01 F7", ReceivedKind::parameter, { { 278, 1 } } }, ApplyCase { "tempo low", "F0 00 20 54 30 00 0E 70 F7", ReceivedKind::parameter, { { 279, 0x70 } } }, ApplyCase { "swing 70 is index 2", "F0 00 20 54 30 00 10 46 F7", ReceivedKind::parameter, { { 282, 2 } } }, ApplyCase { "swing 99 is index 5", "F0 00 20 54 30 00 10 63 F7", ReceivedKind::parameter, { { 282, 5 } } }, ApplyCase { "swing 55 stays 55", "F0 00 20 54 30 00 10 37 F7", ReceivedKind::parameter, { { 282, 55 } } }, ApplyCase { "gate", "F0 00 20 54 30 00 11 32 F7", ReceivedKind::parameter, { { 281, 50 } } }, ApplyCase { "fixed velocity 3", "F0 00 20 54 30 00 15 7F F7", ReceivedKind::parameter, { { 18, 127 } } }, ApplyCase { "table 0 pad 0", "F0 00 20 54 30 00 16 01 02 03 04 F7", ReceivedKind::parameter, { { 20, 1 }, { 21, 2 }, { 22, 3 }, { 23, 4 } } }, ApplyCase { "table 3 pad 15", "F0 00 20 54 30 00 55 7F 7E 7D 7C F7", ReceivedKind::parameter, { { 272, 0x7F }, { 273, 0x7E }, { 274, 0x7D }, { 275, 0x7C } } }, ApplyCase { "retrigger", "F0 00 20 54 30 00 56 0A F7", ReceivedKind::parameter, { { 19, 10 } } }, ApplyCase { "repeat mode", "F0 00 20 54 30 00 57 01 F7", ReceivedKind::parameter, { { 283, 1 } } }, ApplyCase { "pedal record, type first", "F0 00 20 54 30 00 70 07 02 16 15 18 19 17 00 F7", ReceivedKind::parameter, { { 39144, 2 }, { 39138, 0x16 }, { 39137, 0x15 }, { 39140, 0x18 }, { 39141, 0x19 }, { 39139, 0x17 } } }, ApplyCase { "sub-command 88 changes nothing", "F0 00 20 54 30 00 58 05 F7", ReceivedKind::parameter, {} }, ApplyCase { "sub-command 0 changes nothing", "F0 00 20 54 30 00 00 05 F7", ReceivedKind::parameter, {} }, ApplyCase { "114 is never received", "F0 00 20 54 30 00 72 01 F7", ReceivedKind::parameter, {} }, ApplyCase { "a four-byte sub-command cut short", "F0 00 20 54 30 00 16 01 02 F7", ReceivedKind::parameter, {} }, ApplyCase { "a pedal record cut short", "F0 00 20 54 30 00 70 07 02 16 15 F7", ReceivedKind::parameter, {} }, ApplyCase { "a parameter without its value", "F0 00 20 54 30 00 01 F7", ReceivedKind::parameter, {} }, ApplyCase { "missing F7 is tolerated", "F0 00 20 54 30 00 01 05", ReceivedKind::parameter, { { 8, 4 } } }, ApplyCase { "a status byte ends the message", "F0 00 20 54 30 00 16 01 90 03 04 F7", ReceivedKind::parameter, {} }, ApplyCase { "scene 1 pad control 1 type 1", "F0 00 20 54 30 01 01 07 01 33 22 00 00 00 44 F7", ReceivedKind::sceneRecord, { { 1404 + 12, 1 }, { 1404 + 3, 0x33 }, { 1404 + 2, 0x22 }, { 1404 + 4, 0x44 } } }, ApplyCase { "scene 48 pad control 48 type 3", "F0 00 20 54 30 30 30 07 03 0B 0A 00 00 00 00 F7", ReceivedKind::sceneRecord, { { 1404 + 786 * 47 + 13 * 47 + 12, 3 }, { 1404 + 786 * 47 + 13 * 47 + 11, 0x0B }, { 1404 + 786 * 47 + 13 * 47 + 10, 0x0A } } }, ApplyCase { "unknown type stores only the type", "F0 00 20 54 30 02 01 07 09 33 22 11 11 11 44 F7", ReceivedKind::sceneRecord, { { 1404 + 786 + 12, 9 } } }, ApplyCase { "encoder wire type 6 is type 2", "F0 00 20 54 30 01 31 03 06 55 66 F7", ReceivedKind::sceneRecord, { { 1404 + 624 + 8, 2 }, { 1404 + 624 + 5, 0x55 }, { 1404 + 624 + 4, 0x66 } } }, ApplyCase { "last encoder of the last scene", "F0 00 20 54 30 30 42 03 04 01 02 F7", ReceivedKind::sceneRecord, { { 1404 + 786 * 47 + 624 + 9 * 17 + 8, 0 }, { 1404 + 786 * 47 + 624 + 9 * 17 + 1, 1 }, { 1404 + 786 * 47 + 624 + 9 * 17 + 0, 2 } } }, ApplyCase { "scene byte 66", "F0 00 20 54 30 05 43 01 21 F7", ReceivedKind::sceneRecord, { { 1308 + 4, 0x21 } } }, ApplyCase { "scene byte 67", "F0 00 20 54 30 30 44 01 22 F7", ReceivedKind::sceneRecord, { { 1356 + 47, 0x22 } } }, ApplyCase { "control 68 in a scene message is not the pedal", "F0 00 20 54 30 01 45 07 01 01 01 01 01 01 01 F7", ReceivedKind::sceneRecord, {} }, ApplyCase { "control number 0 (byte 6 = 0)", "F0 00 20 54 30 01 00 07 01 01 01 01 01 01 01 F7", ReceivedKind::sceneRecord, {} }, ApplyCase { "control 127", "F0 00 20 54 30 01 7F 07 01 01 01 01 01 01 01 F7", ReceivedKind::sceneRecord, {} }, ApplyCase { "a pad record cut short", "F0 00 20 54 30 01 01 07 01 33 22 00 F7", ReceivedKind::sceneRecord, {} }, ApplyCase { "scene 49 is not a scene", "F0 00 20 54 30 31 01 07 01 33 22 00 00 00 44 F7", ReceivedKind::ignored, {} }, ApplyCase { "curve part with count 0", "F0 00 20 54 30 64 00 00 F7", ReceivedKind::curveData, {} }, ApplyCase { "curve part outside the table", "F0 00 20 54 30 64 40 04 01 01 01 01 F7", ReceivedKind::curveData, {} }, ApplyCase { "curve count past entry 0", "F0 00 20 54 30 64 7F 7F 01 F7", ReceivedKind::curveData, {} }, ApplyCase { "curve part 1 count 2", "F0 00 20 54 30 66 01 02 0A 0B F7", ReceivedKind::curveData, { { 284 + 512 + 253, 0x0A }, { 284 + 512 + 252, 0x0B } } }, ApplyCase { "part 8 of count 2 still lies inside the table", "F0 00 20 54 30 64 08 02 01 02 F7", ReceivedKind::curveData, { { 284 + 239, 1 }, { 284 + 238, 2 } } }, ApplyCase { "curve data shorter than its count", "F0 00 20 54 30 64 00 04 01 02 F7", ReceivedKind::curveData, {} }, ApplyCase { "acknowledgement", "F0 00 20 54 30 7C 02 24 F7", ReceivedKind::acknowledgement, {} }, ApplyCase { "7A is ignored", "F0 00 20 54 30 7A 01 F7", ReceivedKind::ignored, {} }, ApplyCase { "end of dump", "F0 00 20 54 30 7F F7", ReceivedKind::endOfDump, {} }, ApplyCase { "store command echoed back", "F0 00 20 54 30 31 F7", ReceivedKind::ignored, {} }, ApplyCase { "pad report", "F0 00 20 54 02 02 05 06 40 F7", ReceivedKind::padReport, {} }, ApplyCase { "short pad report", "F0 00 20 54 02 02 05 06 F7", ReceivedKind::ignored, {} }, ApplyCase { "monitor echo", "F0 00 20 54 02 01 F7", ReceivedKind::ignored, {} }, ApplyCase { "control report", "F0 00 20 54 29 08 F7", ReceivedKind::controlReport, {} }, ApplyCase { "firmware version", "F0 00 20 54 29 01 01 0B F7", ReceivedKind::firmwareReply, {} }, ApplyCase { "29 04 is nothing", "F0 00 20 54 29 04 F7", ReceivedKind::ignored, {} }, ApplyCase { "another maker", "F0 00 20 55 30 00 01 05 F7", ReceivedKind::ignored, {} }, ApplyCase { "universal real time", "F0 7F 7F 04 01 00 40 F7", ReceivedKind::ignored, {} }, ApplyCase { "a note", "90 40 7F", ReceivedKind::ignored, {} }, ApplyCase { "header only", "F0 00 20 54 30", ReceivedKind::ignored, {} }),
                          [] (const auto& info) { return "case" + std::to_string (info.index); });

Received apply (const std::string& message, ImageBytes& config, ImageBytes& synced, CurrentSceneBuffer& buffer)
{
    const auto bytes = hex (message);
    return parseAndApply (bytes.data(), bytes.size(), config, synced, buffer);
}

TEST (ReceiveDetails, CurrentSceneReportWritesBothImages)
{
    auto config = freshImage(), synced = freshImage();
    CurrentSceneBuffer buffer;
    // 71 hex is sub-command 113. Scene 12 becomes index 11 in both images, whereas sub-command 8
    // in the table above leaves synced alone.
    const auto r = apply ("F0 00 20 54 30 00 71 0C F7", config, synced, buffer);
    EXPECT_EQ (r.kind, ReceivedKind::parameter);
    EXPECT_EQ (r.subCommand, 113);
    EXPECT_EQ (config[39145], 11);
    EXPECT_EQ (synced[39145], 11);
}

TEST (ReceiveDetails, ReportsWhatTheLinkActsOn)
{
    auto config = freshImage(), synced = freshImage();
    CurrentSceneBuffer buffer;

    auto r = apply ("F0 00 20 54 30 7C 02 24 F7", config, synced, buffer);
    EXPECT_EQ (r.ackByte6, 2);
    EXPECT_EQ (r.ackByte7, 0x24);
    EXPECT_EQ (r.rawLength, 9u);
    // Here the F7 stands where byte 6 would be. It must not be taken for a value, so both fields
    // are -1.
    r = apply ("F0 00 20 54 30 7C F7", config, synced, buffer);
    EXPECT_EQ (r.kind, ReceivedKind::acknowledgement);
    EXPECT_EQ (r.ackByte6, -1);
    EXPECT_EQ (r.ackByte7, -1);

    r = apply ("F0 00 20 54 02 02 05 06 40 F7", config, synced, buffer);
    EXPECT_EQ (r.padA, 5);
    EXPECT_EQ (r.padB, 6);
    EXPECT_EQ (r.padV, 0x40);

    // Control report numbers start at 08 hex, so 24 hex gives 36 - 8 = 28. It is the last one; 25
    // hex is already ignored.
    r = apply ("F0 00 20 54 29 24 F7", config, synced, buffer);
    EXPECT_EQ (r.kind, ReceivedKind::controlReport);
    EXPECT_EQ (r.reportNumber, 28);
    r = apply ("F0 00 20 54 29 25 F7", config, synced, buffer);
    EXPECT_EQ (r.kind, ReceivedKind::ignored);

    r = apply ("F0 00 20 54 29 34 01 F7", config, synced, buffer);
    EXPECT_EQ (r.kind, ReceivedKind::firmwareReply);
    EXPECT_EQ (r.firmwareCode, 0x34);
    ASSERT_EQ (r.payloadSize, 1);
    EXPECT_EQ (r.payload[0], 1);

    r = apply ("F0 00 20 54 29 01 01 0B F7", config, synced, buffer);
    // The payload begins behind the firmware code and leaves out the F7: of 01 01 0B the first 01
    // is the code, so two bytes remain.
    ASSERT_EQ (r.payloadSize, 2);
    EXPECT_EQ (r.payload[1], 0x0B);

    r = apply ("F0 00 20 54 30 02 06 07 00 01 02 00 00 00 00 F7", config, synced, buffer);
    EXPECT_EQ (r.scene, 1);
    EXPECT_EQ (r.control, 5);

    // Of the messages in this test the last alone changes config. Scene 1, control 5 lies at 1404
    // + 786 + 5 * 13, and the first value byte goes to offset 1 of the record, the second to
    // offset 0.
    EXPECT_EQ (config, [] { auto i = freshImage(); i[1404 + 786 + 65 + 12] = 0; i[1404 + 786 + 65 + 1] = 1; i[1404 + 786 + 65] = 2; return i; }());
}

TEST (CurrentScene, RecordsFillTheBufferNotTheImage)
{
    auto config = freshImage(), synced = freshImage();
    CurrentSceneBuffer buffer;
    // 62 hex in place of a scene number addresses the current scene. Control 3 is index 2, so the
    // record goes to 2 * 13 = 26 in the buffer.
    auto r = apply ("F0 00 20 54 30 62 03 07 00 11 22 00 00 00 00 F7", config, synced, buffer);
    EXPECT_EQ (r.kind, ReceivedKind::currentSceneRecord);
    EXPECT_TRUE (r.applied);
    apply ("F0 00 20 54 30 62 31 03 05 33 44 F7", config, synced, buffer);
    apply ("F0 00 20 54 30 62 43 01 55 F7", config, synced, buffer);
    apply ("F0 00 20 54 30 62 44 01 66 F7", config, synced, buffer);
    // 45 hex is control index 68, which is not part of a scene: the first 48 are pads, the next 18
    // encoders, then come the two single bytes.
    r = apply ("F0 00 20 54 30 62 45 07 01 01 01 01 01 01 01 F7", config, synced, buffer);
    EXPECT_FALSE (r.applied);
    EXPECT_EQ (config, freshImage());

    EXPECT_EQ (buffer.scene[26 + 12], 0);
    EXPECT_EQ (buffer.scene[26 + 1], 0x11);
    EXPECT_EQ (buffer.scene[26 + 0], 0x22);
    // Wire type 5 is stored as 1, and type t keeps its values at 2 * t + 1 and 2 * t, here 3 and
    // 2.
    EXPECT_EQ (buffer.scene[624 + 8], 1);
    EXPECT_EQ (buffer.scene[624 + 3], 0x33);
    EXPECT_EQ (buffer.scene[624 + 2], 0x44);
    EXPECT_EQ (buffer.control66, 0x55);
    EXPECT_EQ (buffer.control67, 0x66);

    // The dump's end copies it into the current scene, with its two per-scene bytes.
    EXPECT_TRUE (copyCurrentSceneInto (buffer, config, 9));
    EXPECT_TRUE (std::equal (buffer.scene.begin(), buffer.scene.end(), config.begin() + 1404 + 786 * 9));
    EXPECT_EQ (config[1308 + 9], 0x55);
    EXPECT_EQ (config[1356 + 9], 0x66);

    const auto before = config;
    // Valid scenes are 0 to 47. Index 48 would start at 1404 + 786 * 48 = 39132, where the pedal
    // record lies, and copying there would overwrite it.
    EXPECT_FALSE (copyCurrentSceneInto (buffer, config, 48));
    EXPECT_FALSE (copyCurrentSceneInto (buffer, config, 255));
    EXPECT_FALSE (copyCurrentSceneInto (buffer, config, -1));
    EXPECT_EQ (config, before);
}

// A controller that sends back what the editor wrote leaves the same configuration behind.
class RoundTrip : public ::testing::Test
{
protected:
    ImageBytes randomValidImage (unsigned seed)
    {
        std::mt19937 rng (seed);
        auto any7 = [&] { return (std::uint8_t) (rng() % 128); };
        auto image = freshImage();
        for (std::size_t i = 6; i < (std::size_t) imageSize; ++i)
            image[i] = any7();
        // These four fields are converted on the wire, so they get values from their real ranges:
        // channel index 127 would have to travel as 128, which does not fit into seven bits.
        image[8] = (std::uint8_t) (rng() % 16);
        image[9] = (std::uint8_t) (rng() % 8);
        image[282] = (std::uint8_t) (rng() % 6);
        image[39145] = (std::uint8_t) (rng() % 48);
        // Record bytes that a type does not use never travel: keep them 0 so whole regions compare.
        auto trimPad = [&] (std::uint8_t* r) {
            // Indexed by type, this lists the record bytes that the type sends. Type 2 uses five,
            // 5 to 9; the loop zeroes the rest.
            static const std::vector<int> used[4] = { { 0, 1 }, { 2, 3, 4 }, { 5, 6, 7, 8, 9 }, { 10, 11 } };
            const int type = (int) (rng() % 4);
            for (int i = 0; i < 12; ++i)
                if (std::find (used[type].begin(), used[type].end(), i) == used[type].end())
                    r[i] = 0;
            r[12] = (std::uint8_t) type;
        };
        for (int s = 0; s < 48; ++s)
        {
            auto* scene = image.data() + 1404 + 786 * s;
            for (int c = 0; c < 48; ++c)
                trimPad (scene + 13 * c);
            for (int e = 0; e < 18; ++e)
            {
                auto* r = scene + 624 + 9 * e;
                // Each encoder type owns one pair of bytes, so i / 2 is the type a byte belongs
                // to: type 2 keeps 4 and 5.
                const int type = (int) (rng() % 4);
                for (int i = 0; i < 8; ++i)
                    if (i / 2 != type)
                        r[i] = 0;
                r[8] = (std::uint8_t) type;
            }
        }
        // The pedal record has the same 13-byte form as a pad, with its type at 39132 + 12 =
        // 39144.
        trimPad (image.data() + 39132);
        return image;
    }

    // A failed ASSERT leaves this function only, not the calling loop, so a bad message is
    // reported and the rest still run.
    void deliver (const SysexMessage& m)
    {
        ASSERT_FALSE (m.empty());
        const auto r = parseAndApply (m.data(), (std::size_t) m.size, received, receivedSynced, buffer);
        ASSERT_TRUE (r.applied) << toHex (m);
    }

    ImageBytes received = freshImage(), receivedSynced = freshImage();
    CurrentSceneBuffer buffer;
};

TEST_F (RoundTrip, EveryFieldRecordAndCurveComesBackUnchanged)
{
    for (unsigned seed : { 1u, 2u, 3u })
    {
        const auto sent = randomValidImage (seed);
        received = freshImage();
        for (int sub = 1; sub <= 87; ++sub)
            deliver (buildParameterMessage (sent, sub));
        // The pedal record's sub-command does not follow on from 87, so it is sent separately.
        deliver (buildParameterMessage (sent, 112));
        for (int s = 0; s < 48; ++s)
            for (int c = 0; c <= 67; ++c)
                deliver (buildSceneRecordMessage (sent, s, c));
        // Together the 32 parts must cover all 1024 curve bytes, 284 to 1307, or the comparison
        // below fails.
        for (int k = 0; k < 4; ++k)
            for (int p = 0; p < 8; ++p)
                deliver (buildCurveDataMessage (sent, k, p));

        // Everything but the bytes no message carries (reserved 6, 7, page state 39148..39153).
        auto expected = sent;
        // The received values are copied over, so these offsets compare equal whatever they hold.
        // Header bytes 0 to 5 stay in the comparison.
        for (std::size_t i : { 6, 7, 39148, 39149, 39150, 39151, 39152, 39153 })
            expected[i] = received[i];
        for (std::size_t i = 0; i < (std::size_t) imageSize; ++i)
            ASSERT_EQ (received[i], expected[i]) << "seed " << seed << " offset " << i;
        EXPECT_EQ (receivedSynced, freshImage());
    }
}
} // namespace

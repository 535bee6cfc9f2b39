/*
 * Checks, byte for byte, the messages built for the controller from a configuration image. Tests
 * that need an image take a fresh one, poke bytes at fixed offsets, call one build function and
 * compare the result as hex text, so a failure prints readable messages. Parameters and pad
 * records run as tables of cases; encoder records, scene bytes, curves and plain commands have
 * tests of their own. Input out of range has to give an empty message, which stands for nothing to
 * send.
 */
#include "DeviceTestHelpers.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
// Offset of a 13-byte control record inside a scene. Controls count from 0, so pad (0, 5) lies 65
// bytes past the start of its scene.
constexpr std::size_t pad (int scene, int control) { return (std::size_t) (scenesOffset + sceneSize * scene + 13 * control); }
// Encoder records are 9 bytes long and begin right behind the 48 records of 13 bytes (48 * 13 =
// 624).
constexpr std::size_t encoder (int scene, int e) { return (std::size_t) (scenesOffset + sceneSize * scene + 624 + 9 * e); }

struct Poke
{
    std::size_t offset;
    std::uint8_t value;
};

struct ParameterCase
{
    // A label for the reader of the table; the test body does not use it, and the generated test
    // names come from the index.
    const char* what;
    std::vector<Poke> image;
    int subCommand;
    const char* expected; // empty: nothing to send
};

class ParameterBuild : public ::testing::TestWithParam<ParameterCase>
{};

TEST_P (ParameterBuild, SendsTheFieldWithItsWireEncoding)
{
    // A new image per case keeps the pokes of one row out of the next.
    auto image = freshImage();
    for (auto& p : GetParam().image)
        image[p.offset] = p.value;
    // The expected text goes through hex and back through toHex, so both sides end up in the same
    // format.
    EXPECT_EQ (toHex (buildParameterMessage (image, GetParam().subCommand)), toHex (hex (GetParam().expected)));
}

// The sub-command follows the 00. Stored indexes are converted: octave 3 gives 3 * 12 = 36 (24
// hex), channel 15 gives 16, scene 4 gives 5. Tempo 300 is held as 2 * 128 + 44, with one message
// per half. The pad tables start at offset 20 with 64 bytes per table and 4 per pad, and their
// sub-commands start at 22: table 1, pad 5 is 22 + 16 + 5 = 43, at offset 20 + 64 + 20 = 104. The
// value 0x85 loses its top bit and goes as 05.
INSTANTIATE_TEST_SUITE_P (Table, ParameterBuild, ::testing::Values (ParameterCase { "octave index 3 is 36 semitones", { { 9, 3 } }, 2, "F0 00 20 54 30 00 02 24 F7" }, ParameterCase { "channel index 0 is channel 1", { { 8, 0 } }, 1, "F0 00 20 54 30 00 01 01 F7" }, ParameterCase { "channel index 15", { { 8, 15 } }, 1, "F0 00 20 54 30 00 01 10 F7" }, ParameterCase { "transpose", { { 10, 24 } }, 3, "F0 00 20 54 30 00 03 18 F7" }, ParameterCase { "program", { { 12, 0x41 } }, 4, "F0 00 20 54 30 00 04 41 F7" }, ParameterCase { "offset 13", { { 13, 7 } }, 5, "F0 00 20 54 30 00 05 07 F7" }, ParameterCase { "offset 14", { { 14, 9 } }, 6, "F0 00 20 54 30 00 06 09 F7" }, ParameterCase { "velocity mode", { { 11, 6 } }, 7, "F0 00 20 54 30 00 07 06 F7" }, ParameterCase { "current scene 4 goes as 5", { { 39145, 4 } }, 8, "F0 00 20 54 30 00 08 05 F7" }, ParameterCase { "pad bank", { { 39146, 2 } }, 9, "F0 00 20 54 30 00 09 02 F7" }, ParameterCase { "encoder bank", { { 39147, 1 } }, 10, "F0 00 20 54 30 00 0A 01 F7" }, ParameterCase { "repeat on", { { 276, 1 } }, 11, "F0 00 20 54 30 00 0B 01 F7" }, ParameterCase { "repeat clock", { { 277, 1 } }, 12, "F0 00 20 54 30 00 0C 01 F7" }, ParameterCase { "tempo 300 high byte", { { 278, 2 }, { 279, 44 } }, 13, "F0 00 20 54 30 00 0D 02 F7" }, ParameterCase { "tempo 300 low byte", { { 278, 2 }, { 279, 44 } }, 14, "F0 00 20 54 30 00 0E 2C F7" }, ParameterCase { "time division", { { 280, 7 } }, 15, "F0 00 20 54 30 00 0F 07 F7" }, ParameterCase { "swing index 5 is 99", { { 282, 5 } }, 16, "F0 00 20 54 30 00 10 63 F7" }, ParameterCase { "swing index 0 is 50", { { 282, 0 } }, 16, "F0 00 20 54 30 00 10 32 F7" }, ParameterCase { "gate", { { 281, 99 } }, 17, "F0 00 20 54 30 00 11 63 F7" }, ParameterCase { "aftertouch delay", { { 15, 100 } }, 18, "F0 00 20 54 30 00 12 64 F7" }, ParameterCase { "fixed velocity 1", { { 16, 127 } }, 19, "F0 00 20 54 30 00 13 7F F7" }, ParameterCase { "fixed velocity 2", { { 17, 1 } }, 20, "F0 00 20 54 30 00 14 01 F7" }, ParameterCase { "fixed velocity 3", { { 18, 64 } }, 21, "F0 00 20 54 30 00 15 40 F7" }, ParameterCase { "table 0 pad 0", { { 20, 1 }, { 21, 2 }, { 22, 3 }, { 23, 4 } }, 22, "F0 00 20 54 30 00 16 01 02 03 04 F7" }, ParameterCase { "table 1 pad 5", { { 84 + 20, 0x11 }, { 84 + 23, 0x22 } }, 43, "F0 00 20 54 30 00 2B 11 00 00 22 F7" }, ParameterCase { "table 2 pad 15", { { 148 + 60, 5 }, { 148 + 63, 6 } }, 69, "F0 00 20 54 30 00 45 05 00 00 06 F7" }, ParameterCase { "table 3 pad 15", { { 272, 0x7F }, { 275, 0x01 } }, 85, "F0 00 20 54 30 00 55 7F 00 00 01 F7" }, ParameterCase { "retrigger time", { { 19, 10 } }, 86, "F0 00 20 54 30 00 56 0A F7" }, ParameterCase { "repeat mode", { { 283, 1 } }, 87, "F0 00 20 54 30 00 57 01 F7" }, ParameterCase { "pedal record type 1", { { 39135, 9 }, { 39134, 8 }, { 39136, 3 }, { 39144, 1 } }, 112, "F0 00 20 54 30 00 70 07 01 09 08 00 00 00 03 F7" }, ParameterCase { "a byte above 127 cannot break the framing", { { 10, 0x85 } }, 3, "F0 00 20 54 30 00 03 05 F7" }, ParameterCase { "sub-command 0 is not sent", {}, 0, "" }, ParameterCase { "88..111 are never sent", {}, 88, "" }, ParameterCase { "111", {}, 111, "" }, ParameterCase { "113 is received only", {}, 113, "" }, ParameterCase { "114 needs a value from the page", {}, 114, "" }, ParameterCase { "negative", {}, -1, "" }),
                          [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (ParameterValueBuild, BankMessagesCarryThePagesValue)
{
    // The value comes from the caller and not from an image; 114 is 72 hex.
    EXPECT_EQ (toHex (buildBankMessage (114, 1)), "F0 00 20 54 30 00 72 01 F7");
    EXPECT_EQ (toHex (buildBankMessage (115, 2)), "F0 00 20 54 30 00 73 02 F7");
    // Sub-command 9 is an ordinary parameter, which this builder refuses with an empty message.
    EXPECT_TRUE (buildBankMessage (9, 1).empty());
    // The value is sent as given. The image path would add 1 to a scene, but here 48 stays 48 (30
    // hex).
    EXPECT_EQ (toHex (buildParameterValueMessage (8, 48)), "F0 00 20 54 30 00 08 30 F7");
    // Seven bits go out: 200 - 128 = 72, which is 48 hex.
    EXPECT_EQ (toHex (buildParameterValueMessage (9, 200)), "F0 00 20 54 30 00 09 48 F7");
}

struct RecordCase
{
    const char* what;
    int type;
    // Positions count from 0: the type is byte 8, these six follow it, and F7 closes the message
    // at 15.
    const char* bytes9to14;
};

class PadRecordBuild : public ::testing::TestWithParam<RecordCase>
{};

// Record bytes r[0..11] = 0x10 + i, so each wire position names the record byte it came from.
TEST_P (PadRecordBuild, PutsTheBytesOfTheTypeInWireOrder)
{
    auto image = freshImage();
    const auto base = pad (0, 5);
    for (std::size_t i = 0; i < 12; ++i)
        image[base + i] = (std::uint8_t) (0x10 + i);
    // The type sits behind the twelve data bytes and decides which of them are sent.
    image[base + 12] = (std::uint8_t) GetParam().type;

    const auto m = buildSceneRecordMessage (image, 0, 5);
    ASSERT_EQ (m.size, 16);
    // Scene 0 and control 5 go out counted from 1, as 01 and 06. The 07 is the number of bytes up
    // to F7: the type and six of data.
    const auto expected = "F0 00 20 54 30 01 06 07 " + toHex (Bytes { (std::uint8_t) (GetParam().type & 0x7F) }) + " " + GetParam().bytes9to14 + " F7";
    EXPECT_EQ (toHex (m), toHex (hex (expected)));
}

// Type 0 sends r1 before r0 and fills the other places with 00. A type above 3 still gives a
// message of full length, with its number kept and the data zero.
INSTANTIATE_TEST_SUITE_P (Table, PadRecordBuild, ::testing::Values (RecordCase { "type 0", 0, "11 10 00 00 00 00" }, RecordCase { "type 1", 1, "13 12 00 00 00 14" }, RecordCase { "type 2: r6 r5 r8 r9 r7 0", 2, "16 15 18 19 17 00" }, RecordCase { "type 3", 3, "1B 1A 00 00 00 00" }, RecordCase { "unknown type sends zeros", 9, "00 00 00 00 00 00" }));

TEST (SceneRecordBuild, EncoderRecordsSendThePairOfTheirType)
{
    auto image = freshImage();
    for (int type = 0; type < 4; ++type)
    {
        // A different encoder for each type, 3 to 6, so the control number is tested along with
        // the record.
        const int e = 3 + type;
        const auto base = encoder (47, e);
        for (std::size_t i = 0; i < 8; ++i)
            image[base + i] = (std::uint8_t) (0x20 + i);
        image[base + 8] = (std::uint8_t) type;
        const auto m = buildSceneRecordMessage (image, 47, 48 + e);
        // A type owns the two bytes at 2 * type, and the higher one goes first. Type 2 uses
        // encoder 5 and the pair 25 24, so its message ends in 30 36 03 06 25 24 F7.
        const std::uint8_t high = (std::uint8_t) (0x20 + 2 * type + 1), low = (std::uint8_t) (0x20 + 2 * type);
        EXPECT_EQ (toHex (m), toHex (Bytes { 0xF0, 0, 0x20, 0x54, 0x30, 48, (std::uint8_t) (49 + e), 3, (std::uint8_t) (type + 4), high, low, 0xF7 }))
            << "type " << type;
    }
}

TEST (SceneRecordBuild, SceneBytesPedalAndOutOfRange)
{
    auto image = freshImage();
    // Controls 66 and 67 keep one byte per scene in two arrays, 48 bytes apart, outside the scene
    // records; index 2 is the third scene.
    image[1308 + 2] = 0x33;
    image[1356 + 2] = 0x44;
    EXPECT_EQ (toHex (buildSceneRecordMessage (image, 2, 66)), "F0 00 20 54 30 03 43 01 33 F7");
    EXPECT_EQ (toHex (buildSceneRecordMessage (image, 2, 67)), "F0 00 20 54 30 03 44 01 44 F7");

    // The pedal record lies outside the scenes. Its message carries no scene number, although
    // scene 7 is passed, and equals parameter 112.
    image[39132] = 0x0C;
    image[39133] = 0x3C;
    EXPECT_EQ (toHex (buildSceneRecordMessage (image, 7, 68)), "F0 00 20 54 30 00 70 07 00 3C 0C 00 00 00 00 F7");
    EXPECT_EQ (toHex (buildSceneRecordMessage (image, 7, 68)), toHex (buildParameterMessage (image, 112)));

    // Scenes run from 0 to 47 and controls from 0 to 68; these are the numbers just past either
    // end.
    EXPECT_TRUE (buildSceneRecordMessage (image, 48, 0).empty());
    EXPECT_TRUE (buildSceneRecordMessage (image, -1, 0).empty());
    EXPECT_TRUE (buildSceneRecordMessage (image, 0, 69).empty());
    EXPECT_TRUE (buildSceneRecordMessage (image, 0, -1).empty());
}

TEST (CurveBuild, PartsCarryTheTableBackwards)
{
    auto image = freshImage();
    // Adding k shifts the ramp from table to table, so a part taken from the neighbouring curve
    // would not match.
    for (int k = 0; k < 4; ++k)
        for (int e = 0; e < 256; ++e)
            image[(std::size_t) (284 + 256 * k + e)] = (std::uint8_t) ((e + k) & 0x7F);

    // Curve 1 sits at 540; part 0 carries its entries 255 down to 224.
    const auto m = buildCurveDataMessage (image, 1, 0);
    // Eight bytes of header, 32 entries and F7.
    ASSERT_EQ (m.size, 41);
    // 65 hex is 64 hex plus the curve number; then come the part and the count of entries, 32 (20
    // hex).
    EXPECT_EQ (toHex (Bytes (m.data(), m.data() + 8)), "F0 00 20 54 30 65 00 20");
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (m.bytes[(std::size_t) (8 + i)], image[(std::size_t) (540 + 255 - i)]) << i;
    EXPECT_EQ (m.bytes[40], 0xF7);

    // Curve 3 starts at 284 + 768 = 1052. Its part 7 finishes the table with entries 31 down to 0.
    const auto last = buildCurveDataMessage (image, 3, 7);
    EXPECT_EQ (last.bytes[5], 0x67);
    EXPECT_EQ (last.bytes[6], 7);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (last.bytes[(std::size_t) (8 + i)], image[(std::size_t) (284 + 768 + 31 - i)]) << i;

    EXPECT_TRUE (buildCurveDataMessage (image, 4, 0).empty());
    EXPECT_TRUE (buildCurveDataMessage (image, 0, 8).empty());
    EXPECT_TRUE (buildCurveDataMessage (image, -1, 0).empty());
}

TEST (CommandBuild, CommandsEditAndMonitorMode)
{
    EXPECT_EQ (toHex (buildCommand (0x7F)), "F0 00 20 54 30 7F F7");
    EXPECT_EQ (toHex (buildCommand (0x31)), "F0 00 20 54 30 31 F7");
    // Scene stores start at 0x32, so scene 47 is 0x61.
    EXPECT_EQ (toHex (buildCommand (0x32 + 47)), "F0 00 20 54 30 61 F7");
    // Curve stores start at 0x68, so curve 3 is 0x6B.
    EXPECT_EQ (toHex (buildCommand (0x68 + 3)), "F0 00 20 54 30 6B F7");
    EXPECT_EQ (toHex (buildCommand (0x70)), "F0 00 20 54 30 70 F7");
    EXPECT_EQ (toHex (buildCommand (0x6F)), "F0 00 20 54 30 6F F7");
    EXPECT_EQ (toHex (buildEditModeMessage (1)), "F0 00 20 54 30 7B 01 F7");
    EXPECT_EQ (toHex (buildEditModeMessage (0)), "F0 00 20 54 30 7B 00 F7");
    // The monitor mode has 02 where the commands above carry 30; the firmware commands have 29
    // there.
    EXPECT_EQ (toHex (buildMonitorModeMessage (1)), "F0 00 20 54 02 01 F7");
    EXPECT_EQ (toHex (buildFirmwareCommand (0x03)), "F0 00 20 54 29 03 F7");
    EXPECT_EQ (toHex (buildFirmwareCommand (0x30)), "F0 00 20 54 29 30 F7");
}
} // namespace

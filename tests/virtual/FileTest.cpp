/*
 * Checks how settings turn into a fixed image of 39154 bytes and back. Some tests pin single byte
 * offsets or run both conversions in memory; others go through the controller's saveFile and
 * loadFile and read the result from disk or from a dump. Working and stored memory are saved
 * separately, while loading fills both. A refused file must leave the settings as they were.
 */
#include "ControllerProbe.h"
#include "virtual/ControllerFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
struct FileFixture : ::testing::Test
{
    ScratchFolder scratch { "vemo-virtual-file-" };
    // Built from scratch, so it must stay declared after it: members are initialised in
    // declaration order.
    juce::File file = scratch.child ("controller.vemo");
    VirtualRig rig { VirtualController::Delivery::synchronous };

    void SetUp() override { ASSERT_TRUE (scratch.ok()); }

    Bytes readFile()
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* p = static_cast<const std::uint8_t*> (block.getData());
        return Bytes (p, p + block.getSize());
    }
};

// Settings that use every record type, so each type's image positions are exercised.
ControllerSettings variedSettings()
{
    auto s = factorySettings();
    s.params[1] = 16;
    s.params[2] = 84;
    s.params[16] = 99;
    s.params[8] = 48;
    s.params[9] = 2;
    s.params[10] = 1;
    s.padEntries[63] = { 5, 6, 7, 8 };
    s.retriggerTime = 127;
    s.repeatMode = 1;
    s.pedal = { 2, { 9, 10, 11, 12, 3, 0 } };
    // The last scene with its last pad and last encoder, so a wrong record size or scene size
    // shows up at these offsets.
    s.scenes[47].pads[47] = { 3, { 0x44, 16, 0, 0, 0, 0 } };
    s.scenes[47].encoders[17] = { 7, { 0x12, 0x05 } };
    s.scenes[47].aftertouchMode = 2;
    s.scenes[47].noteToggle = 1;
    // Runs from 1 at raw 0 to 255 / 3 + 1 = 86 at raw 255, so it fits seven bits and a curve
    // stored the wrong way round is noticed.
    for (int r = 0; r < 256; ++r)
        s.curves[3][(size_t) r] = (std::uint8_t) (r / 3 + 1);
    return s;
}
} // namespace

TEST_F (FileFixture, SavedFileIsAnEditorImageWithTheWireBytesInPlace)
{
    juce::String error;
    ASSERT_TRUE (rig.controller().saveFile (file, VirtualController::Memory::working, error)) << error;
    const auto image = readFile();
    ASSERT_EQ (image.size(), 39154u);
    EXPECT_EQ (Bytes (image.begin(), image.begin() + 6), (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x30, 0xF7 }));

    struct Expect
    {
        int offset, value;
    };
    // The blocks behind these offsets: pad entries 20..275 (64 x 4), curves 284..1307 (4 x 256),
    // aftertouch modes from 1308 and note toggles from 1356 (48 each), scenes 1404..39131 (48 x
    // 786), then the pedal at 39132. A scene is 48 pads of 13 bytes and 18 encoders of 9 bytes,
    // 624 + 162 = 786. The last byte of a pad or encoder holds its type, and each type has its own
    // bytes before it.
    const Expect expected[] = {
        { 6, 0 },
        { 8, 0 },
        { 9, 3 },
        { 10, 12 },
        { 11, 0 },
        { 15, 40 },
        { 16, 127 },
        { 17, 100 },
        { 18, 64 },
        { 19, 20 },
        { 20, 0 },
        { 21, 55 },
        { 22, 0 },
        { 23, 55 },
        { 276, 0 },
        { 278, 0 },
        { 279, 120 },
        { 280, 4 },
        { 281, 50 },
        { 282, 0 },
        { 283, 0 },
        { 284, 1 },
        { 284 + 255, 127 },
        { 1308, 0 },
        { 1309, 1 },
        { 1356, 0 },
        // Scene 1 pad 1: note 36 on the global channel, nothing in the other blocks.
        { 1404, 0 },
        { 1405, 36 },
        { 1406, 0 },
        { 1407, 0 },
        { 1416, 0 },
        // Scene 1 pad 41 (control 40): CC 20, absolute.
        { 1404 + 13 * 40 + 3, 20 },
        { 1404 + 13 * 40 + 4, 0 },
        { 1404 + 13 * 40 + 12, 1 },
        // Scene 1 pad 45: program change, increment mode.
        { 1404 + 13 * 44 + 6, 0 },
        { 1404 + 13 * 44 + 7, 2 },
        { 1404 + 13 * 44 + 12, 2 },
        // Scene 1 pad 47: MMC play.
        { 1404 + 13 * 46 + 11, 2 },
        { 1404 + 13 * 46 + 12, 3 },
        // Scene 1 encoder 1: CC 70; encoder 13: pitch; encoder 16: CC 91 relative (mode 1 in bits 5..6).
        { 2028 + 1, 70 },
        { 2028 + 8, 0 },
        { 2028 + 9 * 12 + 8, 1 },
        { 2028 + 9 * 15, 0x20 },
        { 2028 + 9 * 15 + 1, 91 },
        // Pedal: CC 64.
        { 39132 + 3, 64 },
        { 39144, 1 },
        { 39145, 0 },
        { 39146, 0 },
        { 39147, 0 },
        { 39148, 0 },
        { 39149, 0 },
        { 39150, 0 },
        { 39151, 1 },
        { 39152, 0 },
        { 39153, 0 },
    };
    for (const auto& e : expected)
        EXPECT_EQ (image[(size_t) e.offset], e.value) << "offset " << e.offset;
}

TEST_F (FileFixture, VariedSettingsLandAtTheirOffsets)
{
    const auto image = settingsToImage (variedSettings());
    // Channel 16 is stored as 15, the octave base 84 as 84 / 12 = 7, and scene 48 further down as
    // 47.
    EXPECT_EQ (image[8], 15);
    EXPECT_EQ (image[9], 7);
    EXPECT_EQ (image[282], 5);
    EXPECT_EQ (image[39145], 47);
    EXPECT_EQ (image[39146], 2);
    EXPECT_EQ (image[39147], 1);
    EXPECT_EQ (Bytes (image.begin() + 272, image.begin() + 276), (Bytes { 5, 6, 7, 8 }));
    EXPECT_EQ (image[19], 127);
    EXPECT_EQ (image[283], 1);
    // Pedal program change: program 9, channel 10, LSB 11, MSB 12, mode 3.
    EXPECT_EQ (Bytes (image.begin() + 39137, image.begin() + 39142), (Bytes { 10, 9, 3, 11, 12 }));
    EXPECT_EQ (image[39144], 2);
    // 786 x 47 reaches the last scene and 13 x 47 its last pad. The record's first two data bytes
    // change places: 16 goes to byte 10 and 0x44 to byte 11.
    const int pad = 1404 + 786 * 47 + 13 * 47;
    EXPECT_EQ (image[(size_t) pad + 10], 16);
    EXPECT_EQ (image[(size_t) pad + 11], 0x44);
    EXPECT_EQ (image[(size_t) pad + 12], 3);
    // 624 skips the scene's pads. Encoder record type 7 is written as 3, so reading an image has
    // to translate it back.
    const int encoder = 1404 + 786 * 47 + 624 + 9 * 17;
    EXPECT_EQ (image[(size_t) encoder + 6], 0x05);
    EXPECT_EQ (image[(size_t) encoder + 7], 0x12);
    EXPECT_EQ (image[(size_t) encoder + 8], 3);
    EXPECT_EQ (encoder + 8, 39131);
    EXPECT_EQ (image[1308 + 47], 2);
    EXPECT_EQ (image[1356 + 47], 1);
    // Curve 4 entry e holds raw 255 - e.
    EXPECT_EQ (image[284 + 3 * 256 + 0], 255 / 3 + 1);
    EXPECT_EQ (image[284 + 3 * 256 + 255], 1);
}

TEST_F (FileFixture, SettingsSurviveTheImageBothWays)
{
    for (const auto& s : { factorySettings(), variedSettings() })
        EXPECT_EQ (settingsFromImage (settingsToImage (s)), s);
}

TEST_F (FileFixture, LoadingSetsWorkingAndStoredAndTheDumpReportsTheFile)
{
    juce::String error;
    ASSERT_TRUE (saveSettingsFile (file, variedSettings(), error)) << error;
    ASSERT_TRUE (rig.controller().loadFile (file, error)) << error;
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::working), variedSettings());
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::stored), variedSettings());

    ControllerProbe probe { rig };
    const auto dump = probe.exchange (sysex ({ 0x30, 0x7F }));
    ASSERT_EQ (dump.size(), 3455u);
    // Two version messages open the dump, which puts parameter 1 at index 2. The pedal is message
    // 89 and the scenes start at 90 with 68 messages each, so pad 48 of scene 48 is at 90 + 47 x
    // 68 + 47.
    EXPECT_EQ (dump[2], sysex ({ 0x30, 0x00, 0x01, 0x10 }));
    EXPECT_EQ (dump[89], sysex ({ 0x30, 0x00, 0x70, 0x07, 0x02, 9, 10, 11, 12, 3, 0 }));
    EXPECT_EQ (dump[90 + 47 * 68 + 47], sysex ({ 0x30, 0x30, 0x30, 0x07, 0x03, 0x44, 16, 0, 0, 0, 0 }));
}

TEST_F (FileFixture, WorkingAndStoredAreSavedSeparately)
{
    ControllerProbe probe { rig };
    probe.exchange (sysex ({ 0x30, 0x00, 0x01, 0x05 }));
    juce::String error;
    ASSERT_TRUE (rig.controller().saveFile (file, VirtualController::Memory::stored, error));
    // Stored memory still has channel 1, saved as 0. The change to 5 reached working memory alone
    // and is saved as 4 below.
    EXPECT_EQ (readFile()[8], 0);
    ASSERT_TRUE (rig.controller().saveFile (file, VirtualController::Memory::working, error));
    EXPECT_EQ (readFile()[8], 4);
}

TEST_F (FileFixture, WrongFilesAreRefusedWithAReasonAndChangeNothing)
{
    auto image = settingsToImage (variedSettings());
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // Right length, but the F7 closing the six-byte signature is overwritten, so only the
    // signature check can refuse it. The short and long cases keep a good signature and fail on
    // length.
    Bytes wrongHeader (image.begin(), image.end());
    wrongHeader[5] = 0x00;
    const Case cases[] = {
        { "short", Bytes (image.begin(), image.begin() + 100) },
        { "long", [&] { Bytes b (image.begin(), image.end()); b.push_back (0); return b; }() },
        { "signature", wrongHeader },
        { "empty", {} },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        juce::String error;
        EXPECT_FALSE (rig.controller().loadFile (file, error)) << c.what;
        EXPECT_TRUE (error.isNotEmpty()) << c.what;
        // The damaged bytes come from variedSettings(), so a load that copied some of them before
        // refusing would differ from the factory settings.
        EXPECT_EQ (rig.controller().settings (VirtualController::Memory::working), factorySettings()) << c.what;
    }
    juce::String error;
    EXPECT_FALSE (rig.controller().loadFile (scratch.child ("missing-dir").getChildFile ("none.vemo"), error));
    EXPECT_FALSE (rig.controller().saveFile (scratch.child ("missing-dir").getChildFile ("x").getChildFile ("none.vemo"),
                                             VirtualController::Memory::working, error));
}

TEST_F (FileFixture, BytesThatCannotTravelAreCutToSevenBits)
{
    auto image = settingsToImage (factorySettings());
    image[1405] = 0xC4;      // scene 1 pad 1 note
    image[284 + 255] = 0xFF; // curve 1 entry 255
    const auto s = settingsFromImage (image);
    EXPECT_EQ (s.scenes[0].pads[0].data[0], 0x44);
    // Entry 255 belongs to raw 0, so the cut value 0xFF & 0x7F = 0x7F turns up at index 0.
    EXPECT_EQ (s.curves[0][0], 0x7F);
}

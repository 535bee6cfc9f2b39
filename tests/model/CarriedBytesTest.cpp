/*
 * Pins down which bits of a configuration image count when images are compared, given that the
 * controller does not hold all of them. carriedBits() turns one or two images into a mask with an
 * entry per byte, and the type byte of each pad, pedal or encoder record decides which of its
 * blocks are in that mask. carriedDifferences() and carriedBytesEqual() are checked against each
 * other on the same changes. readBackBits() is then checked as a narrower mask for a read-back,
 * which differencesUnder() applies to two images.
 */
#include "model/CarriedBytes.h"

#include "ModelTestImages.h"
#include "model/SceneRecords.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vemo;
using namespace vemo::test;

namespace
{
// The carried bits of one record, as a list from its first byte.
std::vector<int> recordBits (const ByteMask& mask, int start, int length)
{
    // Widened to int so that the slice compares directly with the expected lists and gtest prints
    // numbers. Nothing is checked here: start + length must stay within the mask.
    return std::vector<int> (mask.begin() + start, mask.begin() + start + length);
}

ImageBytes withPadType (int scene, int pad, int type)
{
    auto image = freshImage();
    setPadField (image, scene, pad, typeBlock, 0, type);
    return image;
}
} // namespace

TEST (CarriedBytes, PadBlocksFollowTheTypeInForce)
{
    struct Case
    {
        int type;
        std::vector<int> bits; // bytes 0..12 of the record
    };
    // The four blocks take 2, 3, 5 and 2 bytes, so the type byte is at 12. It counts with all
    // eight bits, which a type such as 200 (0xC8) needs.
    const Case cases[] = {
        { padNote, { 0x7F, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF } },
        { padMidiCc, { 0, 0, 0x7F, 0x7F, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0xFF } },
        { padProgramChange, { 0, 0, 0, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0, 0, 0xFF } },
        { padMmc, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0x7F, 0xFF } },
        // A type no list offers travels alone, with zeros where the block would be.
        { 4, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF } },
        { 200, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF } },
    };
    for (const auto& c : cases)
    {
        const auto mask = carriedBits (withPadType (7, 30, c.type));
        EXPECT_EQ (recordBits (mask, padRecordOffset (7, 30), padRecordSize), c.bits) << "type " << c.type;
        // Neighbours keep the fresh image's type 0.
        EXPECT_EQ (recordBits (mask, padRecordOffset (7, 29), padRecordSize), cases[0].bits);

        // The pedal has a single record outside the scenes but shares the pad layout, so the same
        // expected lists apply.
        auto pedal = freshImage();
        setPedalField (pedal, typeBlock, 0, c.type);
        EXPECT_EQ (recordBits (carriedBits (pedal), pedalOffset, padRecordSize), c.bits) << "pedal type " << c.type;
    }
}

TEST (CarriedBytes, EncoderBlocksFollowTheTypeInForce)
{
    const std::vector<int> expected[] = {
        { 0x7F, 0x7F, 0, 0, 0, 0, 0, 0, 0xFF }, // bit 7 of the packed byte 0 never travels
        { 0, 0, 0x7F, 0x7F, 0, 0, 0, 0, 0xFF },
        { 0, 0, 0, 0, 0x7F, 0x7F, 0, 0, 0xFF },
        { 0, 0, 0, 0, 0, 0, 0x7F, 0x7F, 0xFF },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0xFF },
    };
    // Types 0 to 3 each select a pair of bytes, type n starting at byte 2n; type 4 selects none
    // and leaves just the type byte at 8.
    for (int type = 0; type < 5; ++type)
    {
        auto image = freshImage();
        setEncoderField (image, 47, 17, typeBlock, 0, type);
        EXPECT_EQ (recordBits (carriedBits (image), encoderRecordOffset (47, 17), encoderRecordSize), expected[type]) << type;
    }
}

TEST (CarriedBytes, RegionsOutsideTheRecords)
{
    const auto mask = carriedBits (freshImage());
    struct Case
    {
        const char* what;
        int from, count;
        int bits;
    };
    // Plain values count with seven bits, the width of a MIDI data byte. Those marked 0xFF are
    // sent in a changed form, and all eight stored bits count. A mask of 0 means that a difference
    // there is ignored.
    const Case cases[] = {
        { "signature", 0, 6, 0 },
        { "reserved global bytes", 6, 2, 0 },
        { "channel, sent + 1", 8, 1, 0xFF },
        { "octave, sent x 12", 9, 1, 0xFF },
        { "plain global fields", 10, 10, 0x7F },
        { "pad response tables", 20, 256, 0x7F },
        { "note repeat before swing", 276, 6, 0x7F },
        { "swing, sent as 50..99", 282, 1, 0xFF },
        { "repeat mode", 283, 1, 0x7F },
        { "curves", 284, 1024, 0x7F },
        { "per-scene bytes", 1308, 96, 0x7F },
        { "current scene, sent + 1", 39145, 1, 0xFF },
        { "banks", 39146, 2, 0x7F },
        { "page state", 39148, 6, 0 },
    };
    for (const auto& c : cases)
        for (int i = c.from; i < c.from + c.count; ++i)
            ASSERT_EQ (mask[(size_t) i], c.bits) << c.what << " at " << i;
}

TEST (CarriedBytes, TwoImagesCountTheBlocksInForceInEither)
{
    const auto a = withPadType (0, 0, padNote);
    const auto b = withPadType (0, 0, padProgramChange);
    // The note block (bytes 0 and 1) comes from a and the program change block (5 to 9) from b.
    // Bytes in force in neither, such as 2 to 4, stay 0, and swapping the images must change
    // nothing.
    const auto both = carriedBits (a, b);
    const std::vector<int> union_ { 0x7F, 0x7F, 0, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0, 0, 0xFF };
    EXPECT_EQ (recordBits (both, padRecordOffset (0, 0), padRecordSize), union_);
    EXPECT_EQ (carriedBits (b, a), both);
}

TEST (CarriedBytes, DifferencesOnlyWhereTheControllerHoldsThem)
{
    const auto base = patternedImage (3);
    const int note = padRecordOffset (2, 5);
    auto image = base;
    // The patterned image may hold some other type here, so both records get a known one first;
    // the cases below rely on which block is in force.
    setPadField (image, 2, 5, typeBlock, 0, padNote);
    setEncoderField (image, 4, 2, typeBlock, 0, encoderMidiCc);
    const auto noteBase = image;

    struct Case
    {
        const char* what;
        std::function<void (ImageBytes&)> change;
        std::vector<int> offsets;
    };
    const int encoder = encoderRecordOffset (4, 2);
    // Each case flips bits and lists the offsets that must be reported, in ascending order. Within
    // the pad record, byte 1 is in the note block in force, while byte 6 belongs to the program
    // change block, which is not.
    const Case cases[] = {
        { "a block not in force", [&] (ImageBytes& i) { i[(size_t) note + 6] ^= 1; }, {} },
        { "the note block in force", [&] (ImageBytes& i) { i[(size_t) note + 1] ^= 1; }, { note + 1 } },
        { "bit 7 of a data byte", [&] (ImageBytes& i) { i[(size_t) note + 1] ^= 0x80; }, {} },
        { "page state", [] (ImageBytes& i) { i[assignShownSceneOffset] ^= 1; }, {} },
        { "signature", [] (ImageBytes& i) { i[5] = 0; }, {} },
        { "octave's high bit counts", [] (ImageBytes& i) { i[9] ^= 0x80; }, { 9 } },
        { "a curve entry", [] (ImageBytes& i) { i[curvesOffset + 700] ^= 2; }, { curvesOffset + 700 } },
        { "a type change shows the type byte and both blocks",
          [&] (ImageBytes& i) {
              // Byte 0 counts through the old type and byte 5 through the new one. Byte 10 is in a
              // block that neither type selects, so its change is not listed, while the type byte
              // itself is, at 12.
              i[(size_t) note + padTypeByte] = padProgramChange;
              i[(size_t) note + 0] ^= 1;
              i[(size_t) note + 5] ^= 1;
              i[(size_t) note + 10] ^= 1;
          },
          { note + 0, note + 5, note + 12 } },
        { "encoder byte 0: its channel bit counts, bit 7 does not", [&] (ImageBytes& i) { i[(size_t) encoder] ^= 0x81; }, { encoder } },
        { "encoder bit 7 alone", [&] (ImageBytes& i) { i[(size_t) encoder] ^= 0x80; }, {} },
    };
    for (const auto& c : cases)
    {
        // A new copy for each case, so that changes do not add up from one to the next.
        auto changed = noteBase;
        c.change (changed);
        const auto& reference = noteBase;
        EXPECT_EQ (carriedDifferences (reference, changed), c.offsets) << c.what;
        EXPECT_EQ (carriedBytesEqual (reference, changed), c.offsets.empty()) << c.what;
        // The blocks in force are taken from both images, so the order of the arguments must not
        // matter, even when the type differs.
        EXPECT_EQ (carriedDifferences (changed, reference), c.offsets) << c.what << " (reversed)";
    }
    EXPECT_TRUE (carriedBytesEqual (base, base));
}

TEST (CarriedBytes, AReadBackConfirmsTheSettingsAndOnlyTheCurrentScene)
{
    auto written = patternedImage (5);
    // Gives the compared pad the same known type in all three scenes, so that a zero mask can only
    // come from the scene and not from the type.
    for (int scene : { 0, 7, 47 })
        setPadField (written, scene, 3, typeBlock, 0, padNote);
    written[currentSceneOffset] = 0;
    auto readBack = written;
    readBack[currentSceneOffset] = 7; // the scene the controller reports decides, not the file's
    // The two images disagree on the current scene, 0 against 7. Scene 7 must be the one
    // confirmed, which shows that the second argument decides.
    const auto mask = readBackBits (written, readBack);
    const auto carried = carriedBits (written, readBack);

    for (int scene : { 0, 7, 47 })
    {
        const int record = padRecordOffset (scene, 3);
        // The parentheses matter: they build padRecordSize zeros, where braces would build a list
        // of two numbers.
        const auto expected = scene == 7 ? recordBits (carried, record, padRecordSize) : std::vector<int> (padRecordSize, 0);
        EXPECT_EQ (recordBits (mask, record, padRecordSize), expected) << "scene " << scene;
        EXPECT_EQ (mask[(size_t) (sceneControl66Offset + scene)], scene == 7 ? carried[(size_t) (sceneControl66Offset + scene)] : 0);
    }
    // Global bytes belong to no scene, so a read confirms them whichever scene is current.
    for (int offset : { 8, 9, 20, 276, curvesOffset + 300 })
        EXPECT_EQ (mask[(size_t) offset], carried[(size_t) offset]) << "offset " << offset;

    // A note changed in the current scene is found; one in a stored scene is not the read's to judge.
    auto differs = readBack;
    differs[(size_t) padRecordOffset (7, 3) + 1] ^= 1;
    differs[(size_t) padRecordOffset (0, 3) + 1] ^= 1;
    // Both notes differ in bit 0 of byte 1, but the mask is 0 throughout the record in scene 0, so
    // a single offset comes back.
    EXPECT_EQ (differencesUnder (mask, readBack, differs), std::vector<int> { padRecordOffset (7, 3) + 1 });

    // A current scene past the last confirms no scene at all, and reads nothing outside the image.
    readBack[currentSceneOffset] = 200;
    const auto none = readBackBits (written, readBack);
    // Scene 7 was confirmed a moment ago and is now blank, while the global octave byte below
    // keeps its bits: a bad scene number costs the scene part and not the whole check.
    EXPECT_EQ (recordBits (none, padRecordOffset (7, 3), padRecordSize), std::vector<int> (padRecordSize, 0));
    EXPECT_EQ (none[9], carried[9]);
}

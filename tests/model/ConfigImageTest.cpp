/*
 * Pins down the byte layout of the config image: its reset contents, the offset behind each global
 * field index, the bytes that count as unsaved changes, and the conversions between stored and
 * wire values. Field tests write through setGlobalField, then look at the raw byte as well as at
 * getGlobalField, so a setter and getter that agree on a wrong offset still fail. Offsets are
 * written out as plain numbers, which makes a shift in the layout visible here.
 */
#include "model/ConfigImage.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace
{
// The 0xAA fill comes first so that a byte resetImage forgets stays 0xAA and cannot pass for a
// zero.
ImageBytes freshImage()
{
    ImageBytes image;
    image.fill (0xAA);
    resetImage (image);
    return image;
}
} // namespace

TEST (ConfigImage, FreshImageHasHeaderSyncSwitchAndZeros)
{
    const auto image = freshImage();
    const std::uint8_t header[] = { 0xF0, 0x00, 0x20, 0x54, 0x30, 0xF7 };
    for (int i = 0; i < imageSize; ++i)
    {
        const int expected = i < 6 ? header[i] : (i == 39151 ? 1 : 0);
        // A fatal check inside the loop stops at the first wrong offset, where a non-fatal one
        // could report tens of thousands.
        ASSERT_EQ (image[(size_t) i], expected) << "offset " << i;
    }
}

// Reads the shared images as they stand, so it passes only while tests that ran earlier in the
// same process have left them at their starting values.
TEST (ConfigImage, ProcessImagesStartEqualAndDistinct)
{
    EXPECT_NE (&ConfigImage(), &SyncedImage());
    EXPECT_EQ (ConfigImage()[0], 0xF0);
    EXPECT_EQ (ConfigImage()[39151], 1);
    EXPECT_FALSE (hasUnsavedChanges());
}

TEST (ConfigImage, GlobalFieldsMapToTheirOffsets)
{
    struct Case
    {
        int index;
        int offset;
    };
    // Indexes 13 to 16 have no field, and 20 takes two bytes, 278 and 279; both cases have their
    // own tests below.
    const Case cases[] = { { 0, 6 }, { 1, 7 }, { 2, 8 }, { 3, 9 }, { 4, 10 }, { 5, 11 }, { 6, 12 }, { 7, 13 }, { 8, 14 }, { 9, 15 }, { 10, 16 }, { 11, 17 }, { 12, 18 }, { 17, 19 }, { 18, 276 }, { 19, 277 }, { 21, 280 }, { 22, 281 }, { 23, 282 }, { 24, 283 } };
    for (const auto& c : cases)
    {
        auto image = freshImage();
        setGlobalField (image, c.index, 0x7B);
        EXPECT_EQ (image[(size_t) c.offset], 0x7B) << "index " << c.index;
        EXPECT_EQ (getGlobalField (image, c.index), 0x7B) << "index " << c.index;

        auto expected = freshImage();
        expected[(size_t) c.offset] = 0x7B;
        EXPECT_EQ (image, expected) << "index " << c.index << " touched another byte";
    }
}

TEST (ConfigImage, TempoIsOneFourteenBitValueOverTwoBytes)
{
    auto image = freshImage();
    // The high byte comes first and each byte carries seven bits: 300 is 2 * 128 + 44, and 240
    // below is 1 * 128 + 112.
    setGlobalField (image, 20, 300);
    EXPECT_EQ (image[278], 2);
    EXPECT_EQ (image[279], 44);
    EXPECT_EQ (getGlobalField (image, 20), 300);

    setGlobalField (image, 20, 240);
    EXPECT_EQ (image[278], 1);
    EXPECT_EQ (image[279], 112);
    EXPECT_EQ (getGlobalField (image, 20), 240);
}

TEST (ConfigImage, IndexesWithoutAFieldEchoTheIndexAndChangeNothing)
{
    for (int index : { 13, 14, 15, 16, 25, 99, 255 })
    {
        auto image = freshImage();
        setGlobalField (image, index, 77);
        EXPECT_EQ (image, freshImage()) << "index " << index;
        // The getter returns the index itself here, so its result cannot tell a caller that the
        // field does not exist.
        EXPECT_EQ (getGlobalField (image, index), index);
    }
}

TEST (ConfigImage, OnlyTheLowEightBitsOfIndexAndValueCount)
{
    auto image = freshImage();
    // 258 is cut to index 2, which lives at offset 8, and 0x105 is cut to 0x05.
    setGlobalField (image, 256 + 2, 0x105);
    EXPECT_EQ (image[8], 0x05);
    EXPECT_EQ (getGlobalField (image, 256 + 2), 0x05);
}

TEST (ConfigImage, UnsavedChangesCoverTheFirst39144BytesAndThePedalsType)
{
    for (int offset : { 0, 6, 19, 1404, 39131, 39143, pedalTypeOffset })
    {
        auto edited = freshImage();
        edited[(size_t) offset] ^= 0x01;
        EXPECT_TRUE (hasUnsavedChanges (edited, freshImage())) << "offset " << offset;
    }
    // Bytes from the current scene to the end of the image are left out of the comparison, so
    // changing them does not make the image unsaved.
    for (int offset = currentSceneOffset; offset < imageSize; ++offset)
    {
        auto edited = freshImage();
        edited[(size_t) offset] ^= 0x01;
        EXPECT_FALSE (hasUnsavedChanges (edited, freshImage())) << "offset " << offset;
    }
}

TEST (ConfigImage, WireEncodings)
{
    EXPECT_EQ (wire::channelToWire (0), 1);
    EXPECT_EQ (wire::channelFromWire (16), 15);
    EXPECT_EQ (wire::octaveToWire (3), 36);
    EXPECT_EQ (wire::octaveFromWire (36), 3);
    // Octaves are sent as multiples of 12, and 40 / 12 drops its remainder.
    EXPECT_EQ (wire::octaveFromWire (40), 3);
    EXPECT_EQ (wire::sceneToWire (47), 48);
    EXPECT_EQ (wire::sceneFromWire (1), 0);

    const int swings[] = { 50, 60, 70, 80, 90, 99 };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (wire::swingToWire (i), swings[i]);
        EXPECT_EQ (wire::swingFromWire (swings[i]), i);
    }
    // A number outside the swing table passes through unchanged in both directions.
    EXPECT_EQ (wire::swingFromWire (55), 55);
    EXPECT_EQ (wire::swingToWire (55), 55);

    EXPECT_EQ (wire::high7 (300), 2);
    EXPECT_EQ (wire::low7 (300), 44);
    EXPECT_EQ (wire::join14 (2, 44), 300);
    EXPECT_EQ (wire::join14 (0x7F, 0x7F), 16383);
}

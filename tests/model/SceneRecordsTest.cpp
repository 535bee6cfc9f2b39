/*
 * Tests how pad, encoder and pedal records are addressed inside the image, and how one scene is
 * saved or restored. A field is found by scene, control, block and index; expected offsets are
 * written out, so a shift in the layout fails at once. Addresses beyond a record read 0 and write
 * nothing, while unknown blocks read as their own number. The later tests compare whole images to
 * prove which bytes a commit or a history step copies, and the last one runs on the process-wide
 * images under a guard that puts them back.
 */
#include "model/SceneRecords.h"

#include "ModelTestImages.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
enum class Record
{
    pad,
    encoder,
    pedal
};

// One table row can describe any of the three records. For the pedal, scene and control are
// ignored, as there is one pedal record for the whole image.
struct Address
{
    Record record;
    int scene, control, block, index;
    int offset; // -1: nothing is addressed
};

int get (const ImageBytes& image, const Address& a)
{
    switch (a.record)
    {
        case Record::pad: return getPadField (image, a.scene, a.control, a.block, a.index);
        case Record::encoder: return getEncoderField (image, a.scene, a.control, a.block, a.index);
        case Record::pedal: return getPedalField (image, a.block, a.index);
    }
    // Reached only for a value outside the enumeration; -1 cannot be mistaken for a stored byte.
    return -1;
}

void set (ImageBytes& image, const Address& a, int value)
{
    switch (a.record)
    {
        case Record::pad: setPadField (image, a.scene, a.control, a.block, a.index, value); break;
        case Record::encoder: setEncoderField (image, a.scene, a.control, a.block, a.index, value); break;
        case Record::pedal: setPedalField (image, a.block, a.index, value); break;
    }
}
} // namespace

TEST (SceneRecords, FieldsAddressTheirBytes)
{
    // A scene takes 786 bytes: 48 pads of 13 and then 18 encoders of 9. In a pad record the blocks
    // start at 0, 2, 5 and 10 with the type at 12; in an encoder record they start at 0, 2, 4 and
    // 6 with the type at 8. Pad 7 of scene 3, block 3, index 1 is thus 1404 + 786 x 3 + 13 x 7 +
    // 11. The pedal record at 39132 is laid out like a pad.
    const Address cases[] = {
        { Record::pad, 0, 0, 0, 0, 1404 },
        { Record::pad, 0, 0, 0, 1, 1405 },
        { Record::pad, 0, 0, 1, 2, 1408 },
        { Record::pad, 0, 1, 2, 4, 1404 + 13 + 9 },
        { Record::pad, 3, 7, 3, 1, 1404 + 786 * 3 + 13 * 7 + 11 },
        { Record::pad, 47, 47, 4, 0, 38969 },
        { Record::pad, 47, 47, 4, 9, 38969 },                   // the type block ignores the index
        { Record::pad, 47, 47, 3, 2, 38969 },                   // the last byte of the record is still in reach
        { Record::pad, 256 + 2, 1, 0, 0, 1404 + 786 * 2 + 13 }, // only the low 8 bits count
        { Record::encoder, 0, 0, 0, 0, 2028 },
        { Record::encoder, 0, 0, 3, 1, 2035 },
        { Record::encoder, 5, 6, 2, 0, 2028 + 786 * 5 + 54 + 4 },
        { Record::encoder, 47, 17, 4, 0, 39131 },
        { Record::encoder, 47, 17, 1, 1, 39131 - 5 },
        { Record::pedal, 0, 0, 0, 1, 39133 },
        { Record::pedal, 0, 0, 1, 0, 39134 },
        { Record::pedal, 0, 0, 2, 4, 39141 },
        { Record::pedal, 0, 0, 3, 1, 39143 },
        { Record::pedal, 0, 0, 4, 3, 39144 },
    };
    for (const auto& c : cases)
    {
        auto image = freshImage();
        set (image, c, 0x1A5); // only the low 8 bits are stored
        // Comparing the whole image shows that the write reached this byte and no other.
        EXPECT_EQ (differingOffsets (image, freshImage()), std::vector<int> { c.offset }) << "offset " << c.offset;
        EXPECT_EQ (image[(size_t) c.offset], 0xA5) << "offset " << c.offset;
        EXPECT_EQ (get (image, c), 0xA5) << "offset " << c.offset;
    }
}

TEST (SceneRecords, AddressesOutsideARecordReadZeroAndWriteNothing)
{
    // The limit is the record's end, not the block's: block 3 of a pad starts at 10, so index 2
    // still hits the type byte and index 3 is refused.
    const Address cases[] = {
        { Record::pad, 48, 0, 0, 0, -1 },
        { Record::pad, 0, 48, 0, 0, -1 },
        { Record::pad, 0, 0, 3, 3, -1 },     // past the record's last byte
        { Record::pad, 47, 47, 0, 200, -1 }, // would reach past the image
        { Record::encoder, 0, 18, 0, 0, -1 },
        { Record::encoder, 47, 17, 3, 3, -1 },
        { Record::encoder, 255, 255, 3, 255, -1 },
        { Record::pedal, 0, 0, 3, 3, -1 },
        { Record::pedal, 0, 0, 0, 255, -1 },
    };
    // Bytes after the header run from 1 to 251 in this pattern, so a result of 0 cannot have come
    // from the record.
    const auto original = patternedImage (5);
    for (const auto& c : cases)
    {
        auto image = original;
        EXPECT_EQ (get (image, c), 0);
        set (image, c, 0x55);
        EXPECT_EQ (image, original) << "scene " << c.scene << " control " << c.control << " block " << c.block << " index " << c.index;
    }
}

TEST (SceneRecords, UnknownBlocksReadAsTheirNumberAndWriteNothing)
{
    const auto original = patternedImage (6);
    // The number comes back as if it were a value, so a caller cannot tell a wrong block from a
    // stored byte by the result alone.
    for (int block : { 5, 7, 200 })
    {
        auto image = original;
        EXPECT_EQ (getPadField (image, 0, 0, block, 0), block);
        EXPECT_EQ (getEncoderField (image, 0, 0, block, 0), block);
        EXPECT_EQ (getPedalField (image, block, 0), block);
        setPadField (image, 0, 0, block, 0, 9);
        setEncoderField (image, 0, 0, block, 0, 9);
        setPedalField (image, block, 0, 9);
        EXPECT_EQ (image, original) << "block " << block;
    }
    // 260 keeps only its low 8 bits and so is the type block.
    auto image = freshImage();
    setPadField (image, 1, 2, 260, 0, 3);
    EXPECT_EQ (getPadField (image, 1, 2, typeBlock, 0), 3);
}

TEST (SceneRecords, EachMessageTypeKeepsItsOwnValues)
{
    auto image = freshImage();
    // The type codes double as block numbers. Changing the type only selects a block and clears
    // none, so switching back finds the note values as they were.
    setPadField (image, 4, 9, padNote, 0, 5);
    setPadField (image, 4, 9, padNote, 1, 60);
    setPadField (image, 4, 9, typeBlock, 0, padMidiCc);
    setPadField (image, 4, 9, padMidiCc, 0, 2);
    setPadField (image, 4, 9, padMidiCc, 1, 74);
    setPadField (image, 4, 9, typeBlock, 0, padNote);
    EXPECT_EQ (getPadField (image, 4, 9, padNote, 0), 5);
    EXPECT_EQ (getPadField (image, 4, 9, padNote, 1), 60);
    EXPECT_EQ (getPadField (image, 4, 9, padMidiCc, 1), 74);
}

TEST (SceneRecords, PackedEncoderByteKeepsTheOtherBits)
{
    // The low five bits hold the channel, since 16 needs the fifth, and the next two hold the
    // mode. 0x43 keeps 0x40 and takes 10, giving 0x4A; mode 1 then replaces 0x40 with 0x20, giving
    // 0x2A.
    EXPECT_EQ (withEncoderChannel (0x43, 10), 0x4A);
    EXPECT_EQ (withEncoderMode (0x4A, 1), 0x2A);
    EXPECT_EQ (withEncoderChannel (0xC3, 16), 0xD0); // bit 7 is carried along
    EXPECT_EQ (withEncoderMode (0x8A, 3), 0xEA);
    EXPECT_EQ (withEncoderMode (0xFF, 0), 0x9F);
    EXPECT_EQ (withEncoderChannel (0xFF, 0), 0xE0);
    EXPECT_EQ (encoderChannel (0x4A), 10);
    EXPECT_EQ (encoderMode (0x4A), 2);
    EXPECT_EQ (encoderMode (0xEA), 3);
    EXPECT_EQ (encoderChannel (0xEA), 10);
}

TEST (SceneRecords, CommitCopiesOneSceneThePedalAndTheBanks)
{
    const auto edited = patternedImage (7);
    for (bool withSceneNumber : { false, true })
    {
        auto synced = freshImage();
        commitSceneToSynced (edited, synced, 47, withSceneNumber);

        std::vector<int> expected { 1308 + 47, 1356 + 47 };
        // Scene 47 is the last one and ends at 39131, directly before the pedal record, so one run
        // up to 39144 covers both.
        for (int i = 1404 + 786 * 47; i <= 39144; ++i)
            expected.push_back (i);
        expected.push_back (39146);
        expected.push_back (39147);
        // The scene number at 39145 is copied only on request. Inserting it before the last two
        // entries keeps the list in rising order for the comparison.
        if (withSceneNumber)
            expected.insert (expected.end() - 2, 39145);

        EXPECT_EQ (differingOffsets (synced, freshImage()), expected) << "withSceneNumber " << withSceneNumber;
        for (int offset : expected)
            ASSERT_EQ (synced[(size_t) offset], edited[(size_t) offset]) << "offset " << offset;
    }

    auto synced = freshImage();
    // An unknown scene stops the whole commit, including the pedal bytes that do not depend on the
    // scene.
    commitSceneToSynced (edited, synced, 48, true);
    EXPECT_EQ (synced, freshImage());
}

TEST (SceneRecords, RestoreTakesOneSceneAndThePageStateFromTheSnapshot)
{
    EditHistory history;
    history.reset (patternedImage (1));
    // The push makes seed 2 the newest entry with the cursor at 1, so a step of -1 must deliver
    // seed 1.
    history.push (false, patternedImage (2));
    const auto snapshot = patternedImage (1);

    auto image = patternedImage (9);
    const auto before = image;
    ASSERT_TRUE (restoreSceneFromHistory (history, 5, -1, image));
    EXPECT_EQ (history.cursor(), 0);

    std::vector<int> expected { 1308 + 5, 1356 + 5 };
    for (int i = 1404 + 786 * 5; i < 1404 + 786 * 6; ++i)
        expected.push_back (i);
    // The pedal record comes along with the scene, but 39145, the scene number, is left out, and
    // so are 39148 and 39149, which the pad response undo restores.
    for (int i : { 39132, 39133, 39134, 39135, 39136, 39137, 39138, 39139, 39140, 39141, 39142, 39143, 39144,
                   39146, 39147, 39150, 39151, 39152 })
        expected.push_back (i);
    EXPECT_EQ (differingOffsets (image, before), expected);
    for (int offset : expected)
        ASSERT_EQ (image[(size_t) offset], snapshot[(size_t) offset]) << "offset " << offset;

    // The same history steps forward again, now delivering seed 2, so the restore moves the cursor
    // and does not drop entries.
    EXPECT_TRUE (restoreSceneFromHistory (history, 5, +1, image));
    EXPECT_EQ (image[1404 + 786 * 5], patternedImage (2)[1404 + 786 * 5]);
}

TEST (SceneRecords, RestoreRefusesStepsPastTheEndsAndUnknownScenes)
{
    EditHistory history;
    history.reset (patternedImage (1));
    history.push (false, patternedImage (2));
    auto image = freshImage();
    EXPECT_FALSE (restoreSceneFromHistory (history, 0, +1, image));
    // A step back would be possible here, so only the scene number causes the refusal. The cursor
    // must stay at 1, or a failed call would use up an undo step.
    EXPECT_FALSE (restoreSceneFromHistory (history, 48, -1, image));
    EXPECT_EQ (history.cursor(), 1);
    EXPECT_EQ (image, freshImage());
}

TEST (SceneRecords, ProcessImageOverloadsWorkOnTheEditedAndSyncedImages)
{
    // Must come before the assignments, as it saves both images when built and writes them back
    // when the test ends, even after a failed check.
    ProcessImagesGuard guard;
    ConfigImage() = freshImage();
    SyncedImage() = freshImage();
    // The overload without an image edits the process-wide configuration. Scene 2 then holds the
    // only difference, so committing that scene alone clears the unsaved state.
    setPadField (2, 3, padNote, 1, 64);
    EXPECT_EQ (ConfigImage()[1404 + 786 * 2 + 13 * 3 + 1], 64);
    EXPECT_TRUE (hasUnsavedChanges());
    commitSceneToSynced (2, false);
    EXPECT_FALSE (hasUnsavedChanges());
}

/*
 * Reads and writes single bytes of the pad, encoder and pedal records in the image. A field access
 * first finds the start of its record, then a layout function turns block and index into a byte of
 * it; either step answers -1 when nothing is addressed, and readField and writeField turn that
 * into 0 or no write. Saving and undo work on byte ranges of one scene plus state that scenes
 * share. The overloads without an image use ConfigImage().
 */
#include "model/SceneRecords.h"

namespace vemo
{
namespace
{
constexpr int padBlockStart[] = { 0, 2, 5, 10 };

// Offset inside a pad-layout record, or -1 when block and index leave the record.
int padLayoutByte (int block, int index)
{
    if (block == typeBlock)
        return padTypeByte;
    // The index is checked against the end of the record, not of the block, so it can run into the
    // next one: block 0 index 3 and block 1 index 1 are both byte 3. Block 3 index 2 reaches the
    // type byte 12, and index 3 gives -1.
    const int byte = padBlockStart[block] + index;
    return byte < padRecordSize ? byte : -1;
}

int encoderLayoutByte (int block, int index)
{
    if (block == typeBlock)
        return encoderTypeByte;
    const int byte = 2 * block + index;
    return byte < encoderRecordSize ? byte : -1;
}

bool isFieldBlock (int block) { return block >= 0 && block <= typeBlock; }

// Image offset of a field of the record at recordOffset (-1: no record), whose layout maps a
// block and an index to a byte of the record (-1: outside it); -1 when nothing is addressed.
template <typename Layout>
int fieldOffset (int recordOffset, Layout layout, int block, int index)
{
    // The mask turns a negative index into a large one, -1 into 255, which the layouts reject, so
    // they need no lower bound test.
    const int byte = layout (block, index & 0xFF);
    return recordOffset < 0 || byte < 0 ? -1 : recordOffset + byte;
}

template <typename Layout>
int readField (const ImageBytes& image, int recordOffset, Layout layout, int block, int index)
{
    block &= 0xFF;
    // Must come before the layout is called, since padLayoutByte uses the block as an array index.
    if (! isFieldBlock (block))
        return block;
    const int offset = fieldOffset (recordOffset, layout, block, index);
    return offset < 0 ? 0 : image[(size_t) offset];
}

template <typename Layout>
void writeField (ImageBytes& image, int recordOffset, Layout layout, int block, int index, int value)
{
    block &= 0xFF;
    const int offset = isFieldBlock (block) ? fieldOffset (recordOffset, layout, block, index) : -1;
    // Only the low byte is kept: 300 is stored as 44.
    if (offset >= 0)
        image[(size_t) offset] = (std::uint8_t) (value & 0xFF);
}
} // namespace

int padRecordOffset (int scene, int pad)
{
    if (scene < 0 || scene >= sceneCount || pad < 0 || pad >= padsPerScene)
        return -1;
    return scenesOffset + sceneSize * scene + padRecordSize * pad;
}

int encoderRecordOffset (int scene, int encoder)
{
    if (scene < 0 || scene >= sceneCount || encoder < 0 || encoder >= encodersPerScene)
        return -1;
    // Encoders follow the pads, 48 * 13 = 624 bytes into the scene. Encoder 2 starts 624 + 18 =
    // 642 bytes in.
    return scenesOffset + sceneSize * scene + encodersInScene + encoderRecordSize * encoder;
}

int getPadField (const ImageBytes& image, int scene, int pad, int block, int index)
{
    // Masking comes before the range check, so pad 261 addresses pad 5, while -1 becomes 255 and
    // finds no record.
    return readField (image, padRecordOffset (scene & 0xFF, pad & 0xFF), padLayoutByte, block, index);
}

void setPadField (ImageBytes& image, int scene, int pad, int block, int index, int value)
{
    writeField (image, padRecordOffset (scene & 0xFF, pad & 0xFF), padLayoutByte, block, index, value);
}

int getEncoderField (const ImageBytes& image, int scene, int encoder, int block, int index)
{
    return readField (image, encoderRecordOffset (scene & 0xFF, encoder & 0xFF), encoderLayoutByte, block, index);
}

void setEncoderField (ImageBytes& image, int scene, int encoder, int block, int index, int value)
{
    writeField (image, encoderRecordOffset (scene & 0xFF, encoder & 0xFF), encoderLayoutByte, block, index, value);
}

int getPedalField (const ImageBytes& image, int block, int index)
{
    // The pedal has a single record in the pad layout, outside the scenes, so its offset is fixed
    // and can't be -1.
    return readField (image, pedalOffset, padLayoutByte, block, index);
}

void setPedalField (ImageBytes& image, int block, int index, int value)
{
    writeField (image, pedalOffset, padLayoutByte, block, index, value);
}

int getPadField (int scene, int pad, int block, int index) { return getPadField (ConfigImage(), scene, pad, block, index); }
void setPadField (int scene, int pad, int block, int index, int value) { setPadField (ConfigImage(), scene, pad, block, index, value); }
int getEncoderField (int scene, int encoder, int block, int index) { return getEncoderField (ConfigImage(), scene, encoder, block, index); }
void setEncoderField (int scene, int encoder, int block, int index, int value) { setEncoderField (ConfigImage(), scene, encoder, block, index, value); }
int getPedalField (int block, int index) { return getPedalField (ConfigImage(), block, index); }
void setPedalField (int block, int index, int value) { setPedalField (ConfigImage(), block, index, value); }

int encoderChannel (int packed) { return packed & 0x1F; }
// 0x45 holds mode 2 and channel 5. The mask after the shift drops bit 7.
int encoderMode (int packed) { return (packed >> 5) & 3; }

std::uint8_t withEncoderChannel (int packed, int channel)
{
    return (std::uint8_t) ((packed & 0xE0) | (channel & 0x1F));
}

std::uint8_t withEncoderMode (int packed, int mode)
{
    // 0x9F clears just bits 5 and 6: putting mode 1 into 0x45 gives 0x05 | 0x20 = 0x25.
    return (std::uint8_t) ((packed & 0x9F) | ((mode & 3) << 5));
}

void commitSceneToSynced (const ImageBytes& edited, ImageBytes& synced, int scene, bool withSceneNumber)
{
    if (scene < 0 || scene >= sceneCount)
        return;
    // The pedal record and the banks don't belong to one scene, so saving any scene marks edits to
    // them as saved too.
    copyRanges (edited, synced, { { sceneControl66Offset + scene, 1 }, { sceneControl67Offset + scene, 1 }, { scenesOffset + sceneSize * scene, sceneSize }, { pedalOffset, padRecordSize }, { padBankOffset, 1 }, { encoderBankOffset, 1 } });
    if (withSceneNumber)
        synced[currentSceneOffset] = edited[currentSceneOffset];
}

void commitSceneToSynced (int scene, bool withSceneNumber)
{
    commitSceneToSynced (ConfigImage(), SyncedImage(), scene, withSceneNumber);
}

std::vector<ByteRange> sceneByteRanges (int scene)
{
    // Does no range check: the caller must pass a valid scene, as restoreSceneFromHistory makes
    // sure before calling.
    return { { sceneControl66Offset + scene, 1 }, { sceneControl67Offset + scene, 1 }, { scenesOffset + sceneSize * scene, sceneSize } };
}

bool restoreSceneFromHistory (EditHistory& history, int scene, int step, ImageBytes& image)
{
    // Tested before the history is touched, so a bad scene leaves its cursor in place.
    if (scene < 0 || scene >= sceneCount)
        return false;
    auto ranges = sceneByteRanges (scene);
    // Undo in one scene therefore also takes back pedal edits, while the records of other scenes
    // are in none of these ranges.
    ranges.insert (ranges.end(), { { pedalOffset, padRecordSize }, { padBankOffset, 2 }, { assignSelectedControlOffset, 3 } });
    return restoreFromHistory (history, step, image, ranges);
}

bool restoreSceneFromHistory (EditHistory& history, int scene, int step)
{
    return restoreSceneFromHistory (history, scene, step, ConfigImage());
}
} // namespace vemo

/*
 * Works out which bits of a configuration image matter to the controller and compares images under
 * that mask. A constant part is built once and copied; the pad, encoder and pedal parts are then
 * added by the message type stored in each record. Marking a second image on top only adds bits,
 * which is how one mask serves both. The comparisons XOR the bytes and keep the masked bits.
 */
#include "model/CarriedBytes.h"

#include "model/SceneRecords.h"

#include <algorithm>

namespace vemo
{
namespace
{
constexpr std::uint8_t dataBits = 0x7F;
constexpr std::uint8_t wholeByte = 0xFF;

// The record positions each pad message type carries (13-byte layout, also the pedal's).
constexpr int padBlockStart[4] = { 0, 2, 5, 10 };
// The four blocks follow each other and fill bytes 0 to 11; the type itself is byte 12. Type 1,
// for example, carries bytes 2, 3 and 4.
constexpr int padBlockLength[4] = { 2, 3, 5, 2 };

void fill (ByteMask& mask, int from, int count, std::uint8_t bits)
{
    std::fill_n (mask.begin() + from, count, bits);
}

void markPadLayout (ByteMask& mask, const ImageBytes& image, int start)
{
    // A type outside 0..3 marks the type byte alone, since no block belongs to it.
    const int type = image[(size_t) (start + padTypeByte)];
    mask[(size_t) (start + padTypeByte)] = wholeByte;
    if (type >= 0 && type < 4)
        fill (mask, start + padBlockStart[type], padBlockLength[type], dataBits);
}

void markEncoder (ByteMask& mask, const ImageBytes& image, int start)
{
    // Type t uses the two bytes at 2 * t, so type 3 marks bytes 6 and 7.
    const int type = image[(size_t) (start + encoderTypeByte)];
    // Sent as type + 4 and taken back as the wire value - 4: the whole byte decides.
    mask[(size_t) (start + encoderTypeByte)] = wholeByte;
    if (type >= 0 && type < 4)
        fill (mask, start + 2 * type, 2, dataBits);
}

void markRecords (ByteMask& mask, const ImageBytes& image)
{
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        for (int pad = 0; pad < padsPerScene; ++pad)
            markPadLayout (mask, image, padRecordOffset (scene, pad));
        for (int encoder = 0; encoder < encodersPerScene; ++encoder)
            markEncoder (mask, image, encoderRecordOffset (scene, encoder));
    }
    markPadLayout (mask, image, pedalOffset);
}

// Everything outside the pad, encoder and pedal records, whose blocks depend on their types.
ByteMask fixedBits()
{
    // Starts at zero: a byte not marked below counts as not carried.
    ByteMask mask {};
    // Global fields: offsets 6 and 7 have no sub-command; 8 and 9 travel converted.
    mask[8] = wholeByte;
    mask[9] = wholeByte;
    fill (mask, 10, 10, dataBits); // 10..19
    fill (mask, padTablesOffset, repeatFieldsOffset - padTablesOffset, dataBits);
    fill (mask, repeatFieldsOffset, 8, dataBits);
    mask[282] = wholeByte; // swing travels as 50..99
    fill (mask, curvesOffset, 4 * curveSize, dataBits);
    fill (mask, sceneControl66Offset, sceneCount, dataBits);
    fill (mask, sceneControl67Offset, sceneCount, dataBits);
    mask[currentSceneOffset] = wholeByte; // scene + 1
    mask[padBankOffset] = dataBits;
    mask[encoderBankOffset] = dataBits;
    return mask;
}

const ByteMask& fixedMask()
{
    static const ByteMask mask = fixedBits();
    return mask;
}
} // namespace

ByteMask carriedBits (const ImageBytes& image)
{
    ByteMask mask = fixedMask();
    markRecords (mask, image);
    return mask;
}

ByteMask carriedBits (const ImageBytes& a, const ImageBytes& b)
{
    ByteMask mask = fixedMask();
    markRecords (mask, a);
    // If a pad has type 0 in a and type 1 in b, bytes 0 to 4 of its record now count.
    markRecords (mask, b);
    return mask;
}

ByteMask readBackBits (const ImageBytes& written, const ImageBytes& readBack)
{
    auto mask = carriedBits (written, readBack);
    // Taken from what was read, not from what was written. A value outside the scene range matches
    // no scene, so every scene is then left out.
    const int current = readBack[currentSceneOffset];
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        if (scene == current)
            continue;
        mask[(size_t) (sceneControl66Offset + scene)] = 0;
        mask[(size_t) (sceneControl67Offset + scene)] = 0;
        fill (mask, scenesOffset + sceneSize * scene, sceneSize, 0);
    }
    return mask;
}

std::vector<int> differencesUnder (const ByteMask& mask, const ImageBytes& a, const ImageBytes& b)
{
    // 0x85 against 0x05 under the mask 0x7F gives 0x80 & 0x7F = 0, so that offset is not listed.
    std::vector<int> offsets;
    for (int i = 0; i < imageSize; ++i)
        if (((a[(size_t) i] ^ b[(size_t) i]) & mask[(size_t) i]) != 0)
            offsets.push_back (i);
    return offsets;
}

std::vector<int> carriedDifferences (const ImageBytes& a, const ImageBytes& b)
{
    if (a == b)
        return {};
    return differencesUnder (carriedBits (a, b), a, b);
}

// Must agree with carriedDifferences() being empty; it stops at the first difference and builds no
// list.
bool carriedBytesEqual (const ImageBytes& a, const ImageBytes& b)
{
    if (a == b)
        return true;
    const auto mask = carriedBits (a, b);
    for (int i = 0; i < imageSize; ++i)
        if (((a[(size_t) i] ^ b[(size_t) i]) & mask[(size_t) i]) != 0)
            return false;
    return true;
}
} // namespace vemo

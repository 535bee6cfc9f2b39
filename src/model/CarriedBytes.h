#pragma once

#include "model/ConfigImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vemo
{
// For each image byte, the bits that travel between the editor and the controller: what a
// write sends and a read brings back. Everything else (the signature, the reserved bytes, the
// blocks of message types not in force, bit 7 of data bytes, the pages' own state) lives only
// in the editor.
//
// Data bytes travel as 7 bits. Bytes the wire carries in another form (channel + 1, octave x 12,
// swing, scene + 1) and the message-type bytes, which decide what else is sent, count whole.
using ByteMask = std::array<std::uint8_t, imageSize>;

// The carried bits for the record types in force in one image.
ByteMask carriedBits (const ImageBytes& image);
// For two images: a record's block counts when its type is in force in either of them.
ByteMask carriedBits (const ImageBytes& a, const ImageBytes& b);

// The carried bits that a read right after a write can confirm. A read reports the controller's
// 48 scenes as stored and only its current scene as it plays it, and a write does not store:
// so the scenes other than the current one of readBack are left out.
ByteMask readBackBits (const ImageBytes& written, const ImageBytes& readBack);

// The offsets at which a and b differ in the bits of mask.
std::vector<int> differencesUnder (const ByteMask& mask, const ImageBytes& a, const ImageBytes& b);

// The offsets at which a and b differ in carried bits (types in force in either image).
std::vector<int> carriedDifferences (const ImageBytes& a, const ImageBytes& b);
// True when the controller would hold the same settings after a write of a as after one of b.
bool carriedBytesEqual (const ImageBytes& a, const ImageBytes& b);
} // namespace vemo

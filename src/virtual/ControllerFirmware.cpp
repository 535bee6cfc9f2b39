/*
 * Generates firmware images of two fixed sizes, recognises them by a signature at a known offset,
 * and decodes single firmware block messages. The two version bytes sit directly behind the
 * signature, and the version readers test the signature first, which also proves that the image is
 * long enough to index. Block decoding does not depend on the images; the caller supplies the
 * sub-command and block count that fit the memory.
 */
#include "virtual/ControllerFirmware.h"

#include <algorithm>

namespace vemo::controllerfirmware
{
namespace
{
// The same size, seed and version give the same image every time. The signature and version are
// written after the random fill, which would otherwise overwrite them.
Image makeImage (int size, int signatureOffset, const std::array<std::uint8_t, 4>& signature, Version version,
                 std::uint32_t seed)
{
    Image image ((size_t) size);
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (auto& b : image)
    {
        x = x * 1664525u + 1013904223u;
        b = (std::uint8_t) (x >> 24);
    }
    std::copy (signature.begin(), signature.end(), image.begin() + signatureOffset);
    image[(size_t) signatureOffset + 4] = version.major;
    image[(size_t) signatureOffset + 5] = version.minor;
    return image;
}

bool hasSignature (const Image& image, int size, int offset, const std::array<std::uint8_t, 4>& signature)
{
    // The size is compared first, so a short or empty image never reaches the signature
    // comparison.
    return (int) image.size() == size && std::equal (signature.begin(), signature.end(), image.begin() + offset);
}
} // namespace

Image makeMainImage (Version version, std::uint32_t seed)
{
    return makeImage (mainSize, mainSignatureOffset, mainSignature, version, seed);
}

Image makeBootLoaderImage (Version version, std::uint32_t seed)
{
    return makeImage (bootLoaderSize, bootLoaderSignatureOffset, bootLoaderSignature, version, seed);
}

bool hasMainSignature (const Image& image) { return hasSignature (image, mainSize, mainSignatureOffset, mainSignature); }

bool hasBootLoaderSignature (const Image& image)
{
    return hasSignature (image, bootLoaderSize, bootLoaderSignatureOffset, bootLoaderSignature);
}

Version mainVersion (const Image& image)
{
    if (! hasMainSignature (image))
        return {};
    return { image[mainSignatureOffset + 4], image[mainSignatureOffset + 5] };
}

Version bootLoaderVersion (const Image& image)
{
    if (! hasBootLoaderSignature (image))
        return {};
    return { image[bootLoaderSignatureOffset + 4], image[bootLoaderSignatureOffset + 5] };
}

Block decodeBlock (const std::uint8_t* m, std::size_t size, std::uint8_t sub, int blockCount)
{
    Block block;
    // A message rejected here leaves index at -1; past this point the index is filled in even if a
    // later check fails.
    if (size != (std::size_t) blockMessageSize || ! controllerwire::isOurSysEx (m, size) || m[4] != 0x29 || m[5] != sub)
        return block;
    // Two seven-bit digits, high one first: 3 and 5 give 3 * 128 + 5 = 389.
    block.index = m[6] * 128 + m[7];
    std::uint8_t sum = 0;
    bool splitOk = true;
    for (int i = 0; i < blockBytes; ++i)
    {
        const std::uint8_t high = m[8 + 2 * i], low = m[9 + 2 * i];
        splitOk = splitOk && high <= 1;
        // An eight-bit byte travels as its top bit and its low seven bits: 1 and 0x23 give 0xA3. A
        // high part above 1 marks the block invalid.
        block.data[(size_t) i] = (std::uint8_t) ((high << 7) | low);
        sum = (std::uint8_t) (sum + high + low);
    }
    // The pair sum plus the check byte must be a multiple of 128. A sum of 300 wraps to 44 and
    // needs 84, and 300 + 84 = 384. Wrapping at 256 does no harm because 256 is itself such a
    // multiple.
    const std::uint8_t check = (std::uint8_t) ((256 - sum) & 0x7F);
    block.valid = splitOk && m[40] == check && block.index < blockCount;
    return block;
}
} // namespace vemo::controllerfirmware

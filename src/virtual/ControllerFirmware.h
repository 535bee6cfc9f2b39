#pragma once

#include "virtual/ControllerWire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vemo
{
// The two program memories of the controller and the 42-byte block of the firmware family.
namespace controllerfirmware
{
constexpr int mainSize = 51200;
constexpr int bootLoaderSize = 14336;
constexpr int mainSignatureOffset = 50688;
constexpr int bootLoaderSignatureOffset = 12800;
constexpr int blockBytes = 16;
constexpr int blockMessageSize = 42;
constexpr std::array<std::uint8_t, 4> mainSignature { 0x98, 0x76, 0x54, 0x32 };
constexpr std::array<std::uint8_t, 4> bootLoaderSignature { 0x23, 0x45, 0x67, 0x89 };

using Version = controllerwire::Version;
using Image = std::vector<std::uint8_t>;

// Images with the signature and version in place and pseudo-random program bytes of our own.
Image makeMainImage (Version version, std::uint32_t seed = 1);
Image makeBootLoaderImage (Version version, std::uint32_t seed = 2);

bool hasMainSignature (const Image& image);
bool hasBootLoaderSignature (const Image& image);
Version mainVersion (const Image& image);       // zeros without a signature
Version bootLoaderVersion (const Image& image); // zeros without a signature

struct Block
{
    bool valid = false; // framing, split bytes, check byte and index all right
    int index = -1;     // as sent, even when the block is not valid
    std::array<std::uint8_t, blockBytes> data {};
};

// Checks one block message of sub-command `sub` for a memory of blockCount blocks.
Block decodeBlock (const std::uint8_t* message, std::size_t size, std::uint8_t sub, int blockCount);
} // namespace controllerfirmware
} // namespace vemo

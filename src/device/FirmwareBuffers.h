#pragma once

#include "device/Protocol.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The firmware staging buffers and the 42-byte blocks that carry them to the controller.
namespace vemo
{
constexpr int mainFirmwareSize = 51200;
constexpr int bootLoaderSize = 14336;
constexpr int firmwareBlockBytes = 16;
constexpr int mainFirmwareBlocks = mainFirmwareSize / firmwareBlockBytes; // 3200
constexpr int bootLoaderBlocks = bootLoaderSize / firmwareBlockBytes;     // 896
constexpr int firmwareBlockMessageSize = 42;

// Which buffer "Update ROM" sends.
constexpr int firmwareKindBootLoader = 1;
constexpr int firmwareKindMain = 2;
constexpr int firmwareKindNone = 255;

// Sub-commands (byte 5) of the firmware family.
namespace fw
{
constexpr int versionReport = 0x01;
constexpr int bootLoaderVersionReport = 0x02;
constexpr int enterBoot = 0x03; // editor: restart into / get ready; boot loader: ready
constexpr int mainBlock = 0x05;
constexpr int mainProgrammed = 0x06;
constexpr int bootLoaderStart = 0x30;
constexpr int bootLoaderBlock = 0x31;
constexpr int bootLoaderProgrammed = 0x32;
constexpr int mainVerifyBlock = 0x34;
constexpr int bootLoaderVerifyBlock = 0x35;
} // namespace fw

using MainFirmwareBytes = std::array<std::uint8_t, mainFirmwareSize>;
using BootLoaderBytes = std::array<std::uint8_t, bootLoaderSize>;

// Process-wide, zero at start, kept for the whole run.
MainFirmwareBytes& MainFirmwareBuffer();
BootLoaderBytes& BootLoaderBuffer();

// The kind of the image last staged (1, 2, or 255 for none yet).
inline std::atomic<int> firmwareKind { firmwareKindNone };

// Block `index` of `buffer` with sub-command `sub`: header, index as two 7-bit bytes, each data
// byte split into (bit 7, low seven bits), check byte, F7. Empty when the block lies outside the
// buffer.
SysexMessage buildFirmwareBlock (const std::uint8_t* buffer, std::size_t bufferSize, int sub, int index);

// The same over the staging buffer that belongs to the sub-command (05/34 main, 31/35 boot
// loader), so a pass can never read past the smaller buffer whatever kind is staged.
SysexMessage buildFirmwareBlock (int sub, int index);
} // namespace vemo

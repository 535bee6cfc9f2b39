/*
 * Holds the two firmware images and cuts them into SysEx messages. The short buildFirmwareBlock
 * picks the buffer from the sub-command and leaves bounds check and encoding to the long one; an
 * unknown sub-command gives an empty message.
 */
#include "device/FirmwareBuffers.h"

namespace vemo
{
MainFirmwareBytes& MainFirmwareBuffer()
{
    static MainFirmwareBytes buffer {};
    return buffer;
}

BootLoaderBytes& BootLoaderBuffer()
{
    static BootLoaderBytes buffer {};
    return buffer;
}

SysexMessage buildFirmwareBlock (const std::uint8_t* buffer, std::size_t bufferSize, int sub, int index)
{
    SysexMessage m;
    // For the 51200-byte buffer, index 3199 ends exactly at the limit and 3200 is refused.
    if (buffer == nullptr || index < 0 || (std::size_t) (index + 1) * firmwareBlockBytes > bufferSize)
        return m;

    auto put = [&m] (int byte) { m.bytes[(std::size_t) m.size++] = (std::uint8_t) byte; };
    put (proto::sysexStart);
    for (auto b : proto::manufacturer)
        put (b);
    put (proto::firmwareCommand);
    put (sub & 0x7F);
    // SysEx data bytes must stay below 128, so index 200 travels as 1 and 72.
    put ((index / 128) & 0x7F);
    put (index % 128);

    std::uint8_t sum = 0;
    const std::uint8_t* block = buffer + (std::size_t) index * firmwareBlockBytes;
    for (int i = 0; i < firmwareBlockBytes; ++i)
    {
        // 0xC5 becomes 1 and 0x45.
        const std::uint8_t high = (std::uint8_t) (block[i] >> 7);
        const std::uint8_t low = (std::uint8_t) (block[i] & 0x7F);
        put (high);
        put (low);
        sum = (std::uint8_t) (sum + high + low);
    }
    // Makes sum plus check byte a multiple of 128: a sum of 0x85 gives 0x7B, together 0x100.
    put ((std::uint8_t) (-sum) & 0x7F);
    put (proto::sysexEnd);
    return m;
}

SysexMessage buildFirmwareBlock (int sub, int index)
{
    switch (sub)
    {
        case fw::mainBlock:
        case fw::mainVerifyBlock:
            return buildFirmwareBlock (MainFirmwareBuffer().data(), MainFirmwareBuffer().size(), sub, index);
        case fw::bootLoaderBlock:
        case fw::bootLoaderVerifyBlock:
            return buildFirmwareBlock (BootLoaderBuffer().data(), BootLoaderBuffer().size(), sub, index);
        default:
            return {};
    }
}
} // namespace vemo

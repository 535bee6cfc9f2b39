#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo
{
// The main firmware image stored in the editor (51032 bytes, version 1.54), offered by
// "Have A New Update".
struct StoredFirmware
{
    const std::uint8_t* data;
    std::size_t size;
};

StoredFirmware EmbeddedFirmware();
} // namespace vemo

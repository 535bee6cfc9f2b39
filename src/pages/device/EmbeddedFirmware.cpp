/*
 * Hands out the firmware bytes built into the program as pointer and size, uncopied.
 */
#include "pages/device/EmbeddedFirmware.h"

#include "BinaryData.h"

namespace vemo
{
StoredFirmware EmbeddedFirmware()
{
    return { reinterpret_cast<const std::uint8_t*> (BinaryData::EmbeddedFirmware_bin),
             (std::size_t) BinaryData::EmbeddedFirmware_binSize };
}
} // namespace vemo

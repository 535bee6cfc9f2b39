/*
 * On Linux the system's USB list is the sysfs reader, built with its default root.
 */
#include "device/UsbPresence.h"

namespace vemo
{
std::unique_ptr<UsbPresence> makeSystemUsbPresence() { return std::make_unique<SysfsUsbPresence>(); }
} // namespace vemo

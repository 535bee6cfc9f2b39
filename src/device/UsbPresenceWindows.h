#pragma once

#include "device/UsbPresence.h"

#include <cstddef>

namespace vemo
{
// Windows: the device paths of the present USB device interfaces, as the device-installation
// functions report them (e.g. "\\?\usb#vid_1234&pid_0036#5&1a2b3c&0&2#{a5dcbf10-...}").
class SetupApiUsbPresence : public UsbPresence
{
public:
    juce::String devicePaths() override;
};

// The device path held in an interface-detail buffer of the given size. The path is read no
// further than the buffer's end, terminated or not.
juce::String devicePathFromDetail (const void* detail, std::size_t detailSize);
} // namespace vemo

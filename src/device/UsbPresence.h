#pragma once

#include "device/MidiPorts.h"

namespace vemo
{
// The operating system's list of present USB devices (Windows: device interfaces; Linux: sysfs).
std::unique_ptr<UsbPresence> makeSystemUsbPresence();

// Linux: one line per device under <root>/bus/usb/devices that has idVendor and idProduct,
// e.g. "usb#vid_1234&pid_0036#1-2". A missing <root>/bus/usb gives an empty list.
class SysfsUsbPresence : public UsbPresence
{
public:
    explicit SysfsUsbPresence (juce::File sysfsRoot = juce::File ("/sys"));
    juce::String devicePaths() override;

private:
    juce::File root;
};

// A list set by the test.
class FakeUsbPresence : public UsbPresence
{
public:
    juce::String paths;
    int calls = 0;

    juce::String devicePaths() override
    {
        ++calls;
        return paths;
    }
};
} // namespace vemo

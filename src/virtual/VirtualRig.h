#pragma once

#include "virtual/VirtualController.h"
#include "virtual/VirtualPorts.h"

#include <memory>

namespace vemo
{
// A virtual controller with the ports and USB presence through which the device link sees it.
// The editor's --simulate mode and vemo-cli use a threaded rig; tests usually a synchronous one
// (see VirtualController for how replies are delivered in each mode).
class VirtualRig
{
public:
    explicit VirtualRig (VirtualController::Delivery delivery = VirtualController::Delivery::threaded, bool pluggedIn = true);

    VirtualController& controller() { return *device; }
    std::shared_ptr<VirtualController> sharedController() { return device; }
    MidiPorts& ports() { return *midiPorts; }
    VirtualMidiPorts& virtualPorts() { return *midiPorts; }
    UsbPresence& usb() { return *usbPresence; }

private:
    std::shared_ptr<VirtualController> device;
    std::unique_ptr<VirtualMidiPorts> midiPorts;
    std::unique_ptr<VirtualUsbPresence> usbPresence;
};
} // namespace vemo

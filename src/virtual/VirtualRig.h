#pragma once

#include "virtual/VirtualController.h"
#include "virtual/VirtualPorts.h"

#include <memory>

namespace vemo
{
// A virtual controller with the ports and USB presence through which the device link sees it.
//
// The editor (--simulate) and vemo-cli: a threaded rig, plugged in at once.
//     VirtualRig rig;                          // threaded
//     rig.controller().setDemo (true, 1500);   // optional: pads played now and then
//     give rig.ports() and rig.usb() to the device link
//
// Deterministic tests: a synchronous rig. Replies are queued, never delivered from inside a send;
// per device-link tick of 20 ms, move the controller's clock along:
//     VirtualRig rig (VirtualController::Delivery::synchronous);
//     link.tick(); rig.controller().advance (20); // delivers what fell due, in time order
// advance (0) or pump() delivers what is due now. Re-enumerations (enter-boot, factory resets)
// take 300 ms of that clock (setReenumerationDelay), during which ports and USB path are gone.
//
// Thru destinations and other keyboards: rig.virtualPorts().addOutput ("Synth") / addInput ("Keys").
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

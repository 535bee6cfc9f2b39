/*
 * Creates the shared controller first, since ports and USB presence are built from it, and plugs
 * it in last.
 */
#include "virtual/VirtualRig.h"

namespace vemo
{
VirtualRig::VirtualRig (VirtualController::Delivery delivery, bool pluggedIn)
    : device (std::make_shared<VirtualController> (delivery)),
      midiPorts (std::make_unique<VirtualMidiPorts> (device)),
      usbPresence (std::make_unique<VirtualUsbPresence> (device))
{
    if (pluggedIn)
        device->plugIn();
}
} // namespace vemo

#pragma once

#include "device/MidiPorts.h"

namespace vemo
{
// The MIDI ports and USB device list through which a page frame's device link reaches the
// controller.
struct DevicePorts
{
    MidiPorts& midi;
    UsbPresence& usb;
};

// The application chooses the editor's ports once at start-up (the system's, or the virtual
// controller's) and keeps them alive for as long as any frame; frames built without ports of
// their own use them. Null clears the choice.
void useEditorPorts (MidiPorts* midi, UsbPresence* usb);

// The chosen ports; before a choice, ports that list nothing and a USB list without devices.
DevicePorts editorPorts();
} // namespace vemo

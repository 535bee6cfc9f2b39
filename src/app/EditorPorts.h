#pragma once

#include "device/MidiPorts.h"
#include "virtual/VirtualRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vemo
{
// The MIDI ports and USB device list the editor works with, chosen on its command line:
//   --hardware   the computer's own (also when neither option is given);
//   --simulate   the virtual controller, plugged in and playing its demo now and then;
//   --unplugged  with --simulate: the virtual controller starts unplugged.
// With the virtual controller, F12 in the main window plugs it in or pulls it out.
// Unknown arguments are ignored.
class EditorPorts : private juce::KeyListener
{
public:
    static std::unique_ptr<EditorPorts> fromCommandLine (const juce::StringArray& arguments);
    ~EditorPorts() override;

    MidiPorts& midi();
    UsbPresence& usb();
    // Null on hardware.
    VirtualController* simulatedController();

    // The key that plugs the virtual controller in and out works in this window.
    void attachTo (juce::Component& window);

    static const juce::KeyPress plugKey;

private:
    EditorPorts() = default;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    std::unique_ptr<VirtualRig> rig;
    std::unique_ptr<MidiPorts> systemMidi;
    std::unique_ptr<UsbPresence> systemUsb;
    juce::Component::SafePointer<juce::Component> window;
};
} // namespace vemo

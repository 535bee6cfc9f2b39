#include "frame/DevicePorts.h"

namespace vemo
{
namespace
{
class NoMidiPorts : public MidiPorts
{
public:
    std::vector<PortInfo> inputs() override { return {}; }
    std::vector<PortInfo> outputs() override { return {}; }
    std::unique_ptr<OpenMidiInput> openInput (const juce::String&, MidiBytesCallback) override { return {}; }
    std::unique_ptr<OpenMidiOutput> openOutput (const juce::String&) override { return {}; }
};

class NoUsbDevices : public UsbPresence
{
public:
    juce::String devicePaths() override { return {}; }
};

MidiPorts* chosenMidi = nullptr;
UsbPresence* chosenUsb = nullptr;
} // namespace

void useEditorPorts (MidiPorts* midi, UsbPresence* usb)
{
    chosenMidi = midi;
    chosenUsb = usb;
}

DevicePorts editorPorts()
{
    // Static, because the returned references must outlive this call.
    static NoMidiPorts noMidi;
    static NoUsbDevices noUsb;
    // Both or neither: with only one of the two set, the empty pair is used.
    if (chosenMidi != nullptr && chosenUsb != nullptr)
        return { *chosenMidi, *chosenUsb };
    return { noMidi, noUsb };
}
} // namespace vemo

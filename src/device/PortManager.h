#pragma once

#include "device/MidiPorts.h"
#include "device/Protocol.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace vemo
{
// One MIDI port of a list. Shared between the lists and short-lived references, so an entry held
// by a caller survives a rebuild of the lists.
struct MidiDeviceListEntry : public juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (const PortInfo& infoIn) : name (infoIn.name),
                                                            identifier (infoIn.identifier) {}

    PortInfo info() const { return { name, identifier }; }

    const juce::String name;
    const juce::String identifier;
    std::unique_ptr<OpenMidiInput> inDevice;   // input lists only
    std::unique_ptr<OpenMidiOutput> outDevice; // output lists only
};

// Texts of the warnings this part of the device link raises.
extern const char* const busyWarningTitle;  // "Warning:"
extern const char* const busyWarningText;   // "Vemo USB is busy, APP must be closed! Please check it."
extern const char* const busyWarningButton; // "OK"
extern const char* const thruLostText;      // "Vemo MIDI thru lose! Please check it."

// USB product identifiers of the controller, its boot loader and the sibling model.
bool usbPathsHaveController (const juce::String& devicePaths);

// A message from a port whose name holds "Vemo" comes from the controller.
bool isControllerPortName (const juce::String& portName);

// Shows the asynchronous "Warning:" box about the busy USB port (needs the GUI's message thread).
void showBusyWarningBox();

// The MIDI port lists and the controller's detection: which ports are the controller's (normal,
// boot loader, sibling model), opening and closing them, the USB presence check and the guarded
// sends. Owned by the device link and used on the message thread only, except the input hook.
class PortManager
{
public:
    // What belongs to the supervisor or the GUI. Unset hooks do nothing.
    struct Hooks
    {
        // No controller output is left after a scan (the supervisor's device-lost handling).
        std::function<void()> deviceLost;
        // Posts an event to the page frame (98 with 0 or 1 from here).
        std::function<void (int code, int p1)> postEvent;
        // The busy warning box; showBusyWarningBox() in the product.
        std::function<void()> showBusyWarning;
        // The modal "MIDI thru lost" question (thruLostText), shown after linkevent::thruProblem with 0.
        std::function<void()> showThruLostDialog;
        // Every message of every open input, on the port's own thread: the index of the input in
        // the list when it was opened, its name, and one complete message.
        std::function<void (int portIndex, const juce::String& portName, const std::uint8_t* data, std::size_t size)> midiInput;
    };

    PortManager (MidiPorts& ports, UsbPresence& usb);
    ~PortManager();

    Hooks hooks;

    // Port fields of the device link (read and reset by the supervisor).
    int deviceInputIndex = 0;
    int deviceOutputIndex = 0;
    int thruOutputIndex = 0;
    juce::String thruPortName;
    bool thruEnabled = false;
    bool thruOpen = false;
    bool outputWasUsable = false;
    bool siblingSeen = false;
    bool usbPresent = false;

    OpenMidiOutput* deviceOutput() const { return deviceOutputPtr; }
    OpenMidiOutput* thruOutput() const { return thruOutputPtr; }
    // The supervisor forgets the controller and Thru outputs (device lost, boot-loader pause).
    void forgetOutputs();

    // Port names seen at the last scan; emptied so the next scan sees every port as new.
    const juce::StringArray& knownInputNames() const { return knownInputs; }
    const juce::StringArray& knownOutputNames() const { return knownOutputs; }
    void forgetKnownPortNames();
    // The last USB device-interface path list, one per line.
    const juce::String& usbDeviceList() const { return usbPaths; }

    const std::vector<MidiDeviceListEntry::Ptr>& inputPorts() const { return inputs; }
    const std::vector<MidiDeviceListEntry::Ptr>& outputPorts() const { return outputs; }

    void rebuildPortList (bool isInput);
    bool portListDiffers (const std::vector<PortInfo>& newDevices, bool isInput) const;
    void dropVanishedPorts (const std::vector<PortInfo>& newDevices, bool isInput);
    MidiDeviceListEntry::Ptr findPortEntry (const PortInfo& info, bool isInput) const;
    void closePort (bool isInput, int index);
    MidiDeviceListEntry::Ptr portEntryAt (int index, bool isInput) const;

    // Reads the USB device list; true when the controller (or its boot loader, or the sibling
    // model) is on the bus. Also sets usbPresent.
    bool usbDevicePresent();

    // True when the controller's output is usable. The busy warning is shown once when a send
    // finds the output gone after it had been usable, and again only after it was usable again.
    bool canSendToDevice();

    // Matches and opens the controller's ports. True when it has just opened the controller's
    // output (the supervisor then decides what to send).
    bool scanPorts();

    void openThruPort (int index);
    void setThru (bool on);

    // Stops the controller's input (entering firmware-update mode).
    void stopDeviceInput();

    // Sends after canSendToDevice(); false when nothing was sent.
    bool sendToDevice (const std::uint8_t* data, std::size_t size);
    bool sendToDevice (const SysexMessage& message) { return sendToDevice (message.data(), (std::size_t) message.size); }
    // Thru is on, its port was opened and is still there.
    bool thruActive() const { return thruOutputPtr != nullptr && thruEnabled && thruOpen; }
    // Sends to the Thru output when thruActive(); false otherwise.
    bool sendToThru (const std::uint8_t* data, std::size_t size);

private:
    std::vector<MidiDeviceListEntry::Ptr>& list (bool isInput) { return isInput ? inputs : outputs; }
    const std::vector<MidiDeviceListEntry::Ptr>& list (bool isInput) const { return isInput ? inputs : outputs; }
    void replaceOutputDevice (MidiDeviceListEntry& entry, std::unique_ptr<OpenMidiOutput> device);
    bool openInputAt (int index);
    void warnBusy();

    MidiPorts& midi;
    UsbPresence& usbPresence;
    std::vector<MidiDeviceListEntry::Ptr> inputs, outputs;
    OpenMidiOutput* deviceOutputPtr = nullptr;
    OpenMidiOutput* thruOutputPtr = nullptr;
    juce::StringArray knownInputs, knownOutputs;
    juce::String usbPaths;
    bool busyWarningShown = false;
};
} // namespace vemo

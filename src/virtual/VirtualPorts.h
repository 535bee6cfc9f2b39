#pragma once

#include "device/MidiPorts.h"
#include "virtual/VirtualController.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vemo
{
// An output port of the computer held in memory (for example a MIDI Thru destination): it keeps
// everything sent to it.
class MemoryOutputPort
{
public:
    explicit MemoryOutputPort (juce::String portName) : name (std::move (portName)) {}

    const juce::String name;
    std::vector<std::vector<std::uint8_t>> messages() const;
    void clear();
    void record (const std::uint8_t* data, std::size_t size);

private:
    mutable std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> sent;
};

// An input port of the computer held in memory (for example a keyboard): inject() hands a
// message to every started opened input, on the calling thread.
class MemoryInputPort
{
public:
    explicit MemoryInputPort (juce::String portName) : name (std::move (portName)) {}

    const juce::String name;
    void inject (const std::vector<std::uint8_t>& message);

    int addListener (MidiBytesCallback callback);
    void setStarted (int id, bool started);
    void removeListener (int id);

private:
    struct Listener
    {
        MidiBytesCallback callback;
        bool started = false;
    };
    std::recursive_mutex mutex; // a callback may stop or close its own input
    std::vector<std::pair<int, Listener>> listeners;
    int nextId = 1;
};

// The computer's MIDI ports with the virtual controller plugged in: its "Vemo MIDI 1" input and
// output (or "boot_Vemo MIDI 1" while its boot loader runs, nothing while it is unplugged or
// re-enumerating), followed by the memory ports a test adds. An opened port dies when the
// controller re-enumerates or is pulled out: it then delivers and accepts nothing, like the
// handle of a vanished device; open the port again once it is listed again.
class VirtualMidiPorts : public MidiPorts
{
public:
    explicit VirtualMidiPorts (std::shared_ptr<VirtualController> controller);

    std::shared_ptr<MemoryOutputPort> addOutput (const juce::String& name);
    std::shared_ptr<MemoryInputPort> addInput (const juce::String& name);
    void removePort (const juce::String& name);

    std::vector<PortInfo> inputs() override;
    std::vector<PortInfo> outputs() override;
    std::unique_ptr<OpenMidiInput> openInput (const juce::String& identifier, MidiBytesCallback callback) override;
    std::unique_ptr<OpenMidiOutput> openOutput (const juce::String& identifier) override;

private:
    static juce::String memoryIdentifier (bool input, const juce::String& name);

    std::shared_ptr<VirtualController> controller;
    std::mutex mutex;
    std::vector<std::shared_ptr<MemoryOutputPort>> extraOutputs;
    std::vector<std::shared_ptr<MemoryInputPort>> extraInputs;
};

// The USB device list with the virtual controller's path while it is present.
class VirtualUsbPresence : public UsbPresence
{
public:
    explicit VirtualUsbPresence (std::shared_ptr<VirtualController> c) : controller (std::move (c)) {}
    juce::String devicePaths() override { return controller->usbPaths(); }

private:
    std::shared_ptr<VirtualController> controller;
};
} // namespace vemo

#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vemo
{
struct PortInfo
{
    juce::String name;
    juce::String identifier;

    bool operator== (const PortInfo& other) const { return name == other.name && identifier == other.identifier; }
    bool operator!= (const PortInfo& other) const { return ! operator== (other); }
};

// Receives one complete MIDI message (a whole SysEx from F0 to F7, or a short message).
// Called on the port's own thread, or synchronously by in-memory ports.
using MidiBytesCallback = std::function<void (const std::uint8_t* data, std::size_t size)>;

class OpenMidiInput
{
public:
    virtual ~OpenMidiInput() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class OpenMidiOutput
{
public:
    virtual ~OpenMidiOutput() = default;
    virtual void send (const std::uint8_t* data, std::size_t size) = 0;
};

// The computer's MIDI ports as the device link sees them. Implemented over the system's MIDI
// services, by in-memory ports for tests, and by the virtual controller.
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    // In the system's order.
    virtual std::vector<PortInfo> inputs() = 0;
    virtual std::vector<PortInfo> outputs() = 0;

    // Empty when the port cannot be opened. The input does not deliver until started.
    virtual std::unique_ptr<OpenMidiInput> openInput (const juce::String& identifier, MidiBytesCallback callback) = 0;
    virtual std::unique_ptr<OpenMidiOutput> openOutput (const juce::String& identifier) = 0;
};

// The present USB device-interface paths, one per line (each holds "pid_XXXX#" of its product).
class UsbPresence
{
public:
    virtual ~UsbPresence() = default;
    virtual juce::String devicePaths() = 0;
};
} // namespace vemo

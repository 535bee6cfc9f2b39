#pragma once

#include "device/MidiPorts.h"

#include <map>
#include <mutex>
#include <vector>

namespace vemo
{
// Scriptable in-memory MIDI ports: a test adds, renames and removes ports, sees every message
// sent to each output and injects messages into inputs. Injected messages are delivered
// synchronously on the calling thread to every started input opened on that port.
class MemoryMidiPorts : public MidiPorts
{
public:
    using Bytes = std::vector<std::uint8_t>;

    MemoryMidiPorts();
    ~MemoryMidiPorts() override;

    // The identifier defaults to "in:<name>" / "out:<name>"; ports are listed in the order added.
    juce::String addInput (const juce::String& name, juce::String identifier = {});
    juce::String addOutput (const juce::String& name, juce::String identifier = {});
    void renamePort (const juce::String& identifier, const juce::String& newName);
    void removePort (const juce::String& identifier);
    void removeAllPorts();

    // The next opening of this port fails (or succeeds again).
    void setOpenFails (const juce::String& identifier, bool fails);

    // Delivers one message to the started inputs opened on the port. Returns how many got it.
    int inject (const juce::String& inputIdentifier, const Bytes& message);

    // Every message sent to the output, in order (kept after the port is closed or removed).
    Bytes sentBytes (const juce::String& outputIdentifier) const;
    std::vector<Bytes> sentMessages (const juce::String& outputIdentifier) const;
    void clearSent();

    int openCount (const juce::String& identifier) const;      // how often the port was opened
    int openInputCount (const juce::String& identifier) const; // inputs open on it now
    int openOutputCount (const juce::String& identifier) const;

    std::vector<PortInfo> inputs() override;
    std::vector<PortInfo> outputs() override;
    std::unique_ptr<OpenMidiInput> openInput (const juce::String& identifier, MidiBytesCallback callback) override;
    std::unique_ptr<OpenMidiOutput> openOutput (const juce::String& identifier) override;

    struct Shared;

private:
    juce::String addPort (const juce::String& name, juce::String identifier, bool isInput);

    std::shared_ptr<Shared> shared;
};
} // namespace vemo

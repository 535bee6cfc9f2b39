#pragma once

#include "device/MidiPorts.h"

#include <atomic>
#include <iosfwd>
#include <mutex>

namespace vemo::cli
{
// One trace line: "out" or "in", a blank, then the bytes as two-digit upper-case hex separated
// by single blanks.
juce::String traceLine (bool outgoing, const std::uint8_t* data, std::size_t size);

// Lines written to stderr whole, whichever thread writes them.
class ErrorStream
{
public:
    ErrorStream() = default;
    // Into a stream instead of stderr, for tests that run commands in their own process.
    explicit ErrorStream (std::ostream& targetIn) : target (&targetIn) {}

    // Progress is shown only on the program's own stderr.
    bool writesToStderr() const { return target == nullptr; }
    void writeLine (const juce::String& line);
    // Rewrites the current terminal line (progress); cleared with an empty text.
    void rewriteLine (const juce::String& text);

private:
    void put (const std::string& text);

    std::mutex mutex;
    int lastLength = 0;
    std::ostream* target = nullptr;
};

// The MIDI ports as the device link sees them, with every message counted and, when tracing,
// written to stderr as it passes: sends on the message thread, receptions on the input's thread.
class TracingMidiPorts : public MidiPorts
{
public:
    TracingMidiPorts (MidiPorts& inner, ErrorStream& errors, bool trace);

    int sentCount() const { return sent.load(); }

    // A fault for trying the write's check: the n-th message sent (counting from 1, as --trace
    // lists them) goes out with one data byte changed, as over a link that corrupts it.
    void garbleSentMessage (int n) { garbleAt = n; }
    int receivedCount() const { return received.load(); }

    std::vector<PortInfo> inputs() override { return inner.inputs(); }
    std::vector<PortInfo> outputs() override { return inner.outputs(); }
    std::unique_ptr<OpenMidiInput> openInput (const juce::String& identifier, MidiBytesCallback callback) override;
    std::unique_ptr<OpenMidiOutput> openOutput (const juce::String& identifier) override;

private:
    class Output;
    void passed (bool outgoing, const std::uint8_t* data, std::size_t size);

    MidiPorts& inner;
    ErrorStream& errors;
    const bool trace;
    std::atomic<int> sent { 0 };
    std::atomic<int> garbleAt { 0 };
    std::atomic<int> received { 0 };
};
} // namespace vemo::cli

#pragma once

#include "device/MidiPorts.h"

#include <deque>
#include <map>
#include <mutex>

namespace vemo::cli
{
// The MIDI ports with every received message held until the thread that runs the device link
// takes it, so the link's handlers all run on that one thread. Nothing is posted across threads
// to a message loop: a console program on Windows may never receive such posts.
class QueuedMidiPorts : public MidiPorts
{
public:
    explicit QueuedMidiPorts (MidiPorts& inner);
    ~QueuedMidiPorts() override;

    std::vector<PortInfo> inputs() override { return inner.inputs(); }
    std::vector<PortInfo> outputs() override { return inner.outputs(); }
    std::unique_ptr<OpenMidiInput> openInput (const juce::String& identifier, MidiBytesCallback callback) override;
    std::unique_ptr<OpenMidiOutput> openOutput (const juce::String& identifier) override { return inner.openOutput (identifier); }

    // Hands the waiting messages to their inputs' callbacks on the calling thread, in the order
    // they arrived; messages of an input closed meanwhile are dropped. Returns how many were handed.
    int deliverReceived();

    // Returns when a message arrives or after the given time, whichever is first.
    void waitForInput (int milliseconds);

private:
    class Input;
    struct Waiting
    {
        int input;
        std::vector<std::uint8_t> bytes;
    };

    void arrived (int input, const std::uint8_t* data, std::size_t size);
    void closed (int input);

    MidiPorts& inner;
    std::mutex mutex;
    std::deque<Waiting> waiting;
    std::map<int, MidiBytesCallback> callbacks;
    int nextInput = 0;
    juce::WaitableEvent wakeUp;
};
} // namespace vemo::cli

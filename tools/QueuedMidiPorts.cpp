/*
 * Carries received MIDI messages from the inner ports' threads to the thread that calls
 * deliverReceived. Each opened input gets a number; arrived queues a copy of the bytes under it,
 * and deliverReceived uses it to find the callback. One mutex guards the queue, the callbacks and
 * the counter. Inputs refer back to this object and must be destroyed before it.
 */
#include "QueuedMidiPorts.h"

#include <algorithm>

namespace vemo::cli
{
class QueuedMidiPorts::Input : public OpenMidiInput
{
public:
    Input (QueuedMidiPorts& ownerIn, int numberIn) : owner (ownerIn),
                                                     number (numberIn) {}

    ~Input() override
    {
        // The port stops delivering before its waiting messages are dropped.
        inner.reset();
        owner.closed (number);
    }

    void start() override { inner->start(); }
    void stop() override { inner->stop(); }

    std::unique_ptr<OpenMidiInput> inner;

private:
    QueuedMidiPorts& owner;
    const int number;
};

QueuedMidiPorts::QueuedMidiPorts (MidiPorts& innerIn) : inner (innerIn) {}

QueuedMidiPorts::~QueuedMidiPorts() = default;

std::unique_ptr<OpenMidiInput> QueuedMidiPorts::openInput (const juce::String& identifier, MidiBytesCallback callback)
{
    int number = 0;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        number = nextInput++;
        // Registered before the inner port opens, since a message may arrive at once and
        // deliverReceived drops those whose number has no callback.
        callbacks[number] = std::move (callback);
    }
    auto input = std::make_unique<Input> (*this, number);
    input->inner = inner.openInput (identifier, [this, number] (const std::uint8_t* data, std::size_t size) { arrived (number, data, size); });
    // On failure the wrapper's destructor runs closed, which removes the callback registered
    // above.
    if (input->inner == nullptr)
        return nullptr;
    return input;
}

void QueuedMidiPorts::arrived (int input, const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        waiting.push_back ({ input, std::vector<std::uint8_t> (data, data + size) });
    }
    wakeUp.signal();
}

void QueuedMidiPorts::closed (int input)
{
    const std::lock_guard<std::mutex> lock (mutex);
    callbacks.erase (input);
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [input] (const Waiting& w) { return w.input == input; }), waiting.end());
}

int QueuedMidiPorts::deliverReceived()
{
    int handed = 0;
    // Takes one message per turn, so a message that arrives during a callback is still delivered
    // in this call, and one whose input a callback closes is not.
    for (;;)
    {
        Waiting next;
        MidiBytesCallback callback;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (waiting.empty())
                return handed;
            next = std::move (waiting.front());
            waiting.pop_front();
            auto found = callbacks.find (next.input);
            if (found == callbacks.end())
                continue;
            // A copy, because the callback may close its own input, which erases the map entry
            // while it is still running.
            callback = found->second;
        }
        // Outside the lock: the callback may open or close inputs.
        if (callback)
            callback (next.bytes.data(), next.bytes.size());
        ++handed;
    }
}

void QueuedMidiPorts::waitForInput (int milliseconds)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (! waiting.empty())
            return;
    }
    // A message queued after the check above is not missed: the event stays signalled until a wait
    // consumes it. A signal left from a message already delivered can also end the wait early, so
    // returning does not prove that something is waiting.
    wakeUp.wait (milliseconds);
}
} // namespace vemo::cli

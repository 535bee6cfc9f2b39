/*
 * Simulates a system's MIDI ports on one block of state behind a mutex, shared by the port object
 * and the handles it opens. A port must be added before it can be opened. Opening an input
 * registers its callback, which inject calls once the input is started; destroying the handle ends
 * the registration. What an open output sends is recorded under the port's identifier for the sent
 * queries. Listing and opening consult the port list, injecting and recording only the open
 * handles, so a handle keeps working after its port is removed.
 */
#include "device/MemoryMidiPorts.h"

#include <algorithm>

namespace vemo
{
// Lives as long as any port opened from it, so a port outliving the MemoryMidiPorts stays safe.
struct MemoryMidiPorts::Shared
{
    struct Port
    {
        PortInfo info;
        bool isInput = false;
        bool openFails = false;
    };

    // Held jointly by the input's handle and the openInputs list, so start and stop on the handle
    // are seen by inject.
    struct InputState
    {
        juce::String identifier;
        MidiBytesCallback callback;
        bool started = false;
    };

    mutable std::recursive_mutex lock;
    std::vector<Port> ports;
    std::map<juce::String, std::vector<Bytes>> sent;
    // Successful openings per identifier; closing does not lower it, unlike openOutputs.
    std::map<juce::String, int> opened;
    std::vector<std::shared_ptr<InputState>> openInputs;
    std::map<juce::String, int> openOutputs;

    // Takes no lock itself: the caller must hold it for as long as it uses the pointer, since
    // adding or removing a port can move the vector's elements. If an identifier was added twice,
    // the first one is found.
    Port* find (const juce::String& identifier)
    {
        for (auto& p : ports)
            if (p.info.identifier == identifier)
                return &p;
        return nullptr;
    }

    std::vector<PortInfo> list (bool isInput)
    {
        std::lock_guard<std::recursive_mutex> g (lock);
        std::vector<PortInfo> result;
        for (auto& p : ports)
            if (p.isInput == isInput)
                result.push_back (p.info);
        return result;
    }
};

namespace
{
using Shared = MemoryMidiPorts::Shared;

class MemoryInput : public OpenMidiInput
{
public:
    MemoryInput (std::shared_ptr<Shared> s, std::shared_ptr<Shared::InputState> st) : shared (std::move (s)),
                                                                                      state (std::move (st)) {}

    ~MemoryInput() override
    {
        std::lock_guard<std::recursive_mutex> g (shared->lock);
        auto& v = shared->openInputs;
        // Compares pointers, not identifiers, so a second input open on the same port stays
        // registered. The state member still owns the callback here, so this erase does not
        // destroy it under the lock.
        v.erase (std::remove (v.begin(), v.end(), state), v.end());
    }

    void start() override { set (true); }
    void stop() override { set (false); }

private:
    void set (bool on)
    {
        std::lock_guard<std::recursive_mutex> g (shared->lock);
        state->started = on;
    }

    std::shared_ptr<Shared> shared;
    std::shared_ptr<Shared::InputState> state;
};

class MemoryOutput : public OpenMidiOutput
{
public:
    MemoryOutput (std::shared_ptr<Shared> s, juce::String id) : shared (std::move (s)),
                                                                identifier (std::move (id)) {}

    ~MemoryOutput() override
    {
        std::lock_guard<std::recursive_mutex> g (shared->lock);
        // openOutput counted this handle under the same identifier, so the entry exists even if
        // the port has since been removed.
        --shared->openOutputs[identifier];
    }

    void send (const std::uint8_t* data, std::size_t size) override
    {
        std::lock_guard<std::recursive_mutex> g (shared->lock);
        // One call makes one entry, so message boundaries survive for sentMessages.
        shared->sent[identifier].emplace_back (data, data + size);
    }

private:
    std::shared_ptr<Shared> shared;
    juce::String identifier;
};
} // namespace

MemoryMidiPorts::MemoryMidiPorts() : shared (std::make_shared<Shared>()) {}
MemoryMidiPorts::~MemoryMidiPorts() = default;

juce::String MemoryMidiPorts::addPort (const juce::String& name, juce::String identifier, bool isInput)
{
    // The prefix keeps an input and an output of the same name apart: "Pad" becomes "in:Pad" and
    // "out:Pad".
    if (identifier.isEmpty())
        identifier = (isInput ? "in:" : "out:") + name;
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    shared->ports.push_back ({ { name, identifier }, isInput, false });
    return identifier;
}

juce::String MemoryMidiPorts::addInput (const juce::String& name, juce::String identifier) { return addPort (name, std::move (identifier), true); }
juce::String MemoryMidiPorts::addOutput (const juce::String& name, juce::String identifier) { return addPort (name, std::move (identifier), false); }

void MemoryMidiPorts::renamePort (const juce::String& identifier, const juce::String& newName)
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    // The identifier stays as it was, even one derived from the old name, so open handles and
    // recorded messages still match. An unknown identifier is ignored.
    if (auto* p = shared->find (identifier))
        p->info.name = newName;
}

void MemoryMidiPorts::removePort (const juce::String& identifier)
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    auto& v = shared->ports;
    v.erase (std::remove_if (v.begin(), v.end(), [&] (auto& p) { return p.info.identifier == identifier; }), v.end());
}

void MemoryMidiPorts::removeAllPorts()
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    shared->ports.clear();
}

void MemoryMidiPorts::setOpenFails (const juce::String& identifier, bool fails)
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    // Checked only while opening; handles that are already open are not affected.
    if (auto* p = shared->find (identifier))
        p->openFails = fails;
}

int MemoryMidiPorts::inject (const juce::String& inputIdentifier, const Bytes& message)
{
    // These shared pointers keep each state alive while its callback runs, even if that callback
    // closes its own input. The choice is made up front: an input closed or stopped by an earlier
    // callback still gets this message and is counted.
    std::vector<std::shared_ptr<Shared::InputState>> targets;
    {
        std::lock_guard<std::recursive_mutex> g (shared->lock);
        for (auto& in : shared->openInputs)
            if (in->identifier == inputIdentifier && in->started)
                targets.push_back (in);
    }
    // Called without the lock, as a system port would: the callback may open or close ports.
    for (auto& in : targets)
        in->callback (message.data(), message.size());
    return (int) targets.size();
}

MemoryMidiPorts::Bytes MemoryMidiPorts::sentBytes (const juce::String& outputIdentifier) const
{
    // Joins the messages without separators: sends of 3 and 2 bytes give 5 bytes.
    Bytes all;
    for (auto& m : sentMessages (outputIdentifier))
        all.insert (all.end(), m.begin(), m.end());
    return all;
}

std::vector<MemoryMidiPorts::Bytes> MemoryMidiPorts::sentMessages (const juce::String& outputIdentifier) const
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    // Looks up with find because indexing the map would add an empty entry for an output that
    // never sent.
    auto it = shared->sent.find (outputIdentifier);
    return it == shared->sent.end() ? std::vector<Bytes> {} : it->second;
}

void MemoryMidiPorts::clearSent()
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    shared->sent.clear();
}

int MemoryMidiPorts::openCount (const juce::String& identifier) const
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    auto it = shared->opened.find (identifier);
    // An input opened, closed and opened again gives 2 here but 1 in openInputCount.
    return it == shared->opened.end() ? 0 : it->second;
}

int MemoryMidiPorts::openInputCount (const juce::String& identifier) const
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    // Counts inputs that are open but not started as well.
    return (int) std::count_if (shared->openInputs.begin(), shared->openInputs.end(),
                                [&] (auto& in) { return in->identifier == identifier; });
}

int MemoryMidiPorts::openOutputCount (const juce::String& identifier) const
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    auto it = shared->openOutputs.find (identifier);
    return it == shared->openOutputs.end() ? 0 : it->second;
}

std::vector<PortInfo> MemoryMidiPorts::inputs() { return shared->list (true); }
std::vector<PortInfo> MemoryMidiPorts::outputs() { return shared->list (false); }

std::unique_ptr<OpenMidiInput> MemoryMidiPorts::openInput (const juce::String& identifier, MidiBytesCallback callback)
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    auto* port = shared->find (identifier);
    // An empty callback is refused here because inject calls it unchecked. A refused opening
    // returns before the counter, so openCount does not include it.
    if (port == nullptr || ! port->isInput || port->openFails || ! callback)
        return nullptr;
    ++shared->opened[identifier];
    auto state = std::make_shared<Shared::InputState>();
    state->identifier = identifier;
    state->callback = std::move (callback);
    shared->openInputs.push_back (state);
    return std::make_unique<MemoryInput> (shared, state);
}

std::unique_ptr<OpenMidiOutput> MemoryMidiPorts::openOutput (const juce::String& identifier)
{
    std::lock_guard<std::recursive_mutex> g (shared->lock);
    auto* port = shared->find (identifier);
    if (port == nullptr || port->isInput || port->openFails)
        return nullptr;
    ++shared->opened[identifier];
    ++shared->openOutputs[identifier];
    return std::make_unique<MemoryOutput> (shared, identifier);
}
} // namespace vemo

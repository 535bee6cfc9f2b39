/*
 * Provides MIDI ports that lead either to the virtual controller or to ports held in memory.
 * Listing and opening both ask the controller first and then look through the memory ports, which
 * are matched by an identifier built from direction and name. An opened port is a small object
 * sharing ownership of what it leads to. Bytes sent to an output reach the controller's receive()
 * or a recording; incoming bytes reach the callback given at opening, but only after start(). The
 * controller is called before the port list is locked, so those two locks are not held together.
 */
#include "virtual/VirtualPorts.h"

#include <algorithm>

namespace vemo
{
namespace
{
// Owns the listener that openInput() attached. Destroying it detaches the listener, which waits
// for a callback running on another thread, so the callback's data may be freed afterwards.
class ControllerInput : public OpenMidiInput
{
public:
    ControllerInput (std::shared_ptr<VirtualController> c, int listenerId) : controller (std::move (c)),
                                                                             id (listenerId) {}
    ~ControllerInput() override { controller->detachListener (id); }
    void start() override { controller->startListener (id); }
    void stop() override { controller->stopListener (id); }

private:
    std::shared_ptr<VirtualController> controller;
    const int id;
};

// Needs no cleanup, since the controller keeps no record of opened outputs. Once the epoch has
// changed the handle no longer matches, and what is sent is dropped silently.
class ControllerOutput : public OpenMidiOutput
{
public:
    ControllerOutput (std::shared_ptr<VirtualController> c, std::uint64_t portHandle)
        : controller (std::move (c)),
          handle (portHandle)
    {
    }
    void send (const std::uint8_t* data, std::size_t size) override { controller->receive (handle, data, size); }

private:
    std::shared_ptr<VirtualController> controller;
    const std::uint64_t handle;
};

class MemoryInput : public OpenMidiInput
{
public:
    MemoryInput (std::shared_ptr<MemoryInputPort> p, int listenerId) : port (std::move (p)),
                                                                       id (listenerId) {}
    // inject() holds the port's mutex throughout its callbacks, so closing from another thread
    // waits until the message has been handed out.
    ~MemoryInput() override { port->removeListener (id); }
    void start() override { port->setStarted (id, true); }
    void stop() override { port->setStarted (id, false); }

private:
    std::shared_ptr<MemoryInputPort> port;
    const int id;
};

class MemoryOutput : public OpenMidiOutput
{
public:
    explicit MemoryOutput (std::shared_ptr<MemoryOutputPort> p) : port (std::move (p)) {}
    void send (const std::uint8_t* data, std::size_t size) override { port->record (data, size); }

private:
    std::shared_ptr<MemoryOutputPort> port;
};
} // namespace

std::vector<std::vector<std::uint8_t>> MemoryOutputPort::messages() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return sent;
}

void MemoryOutputPort::clear()
{
    const std::lock_guard<std::mutex> lock (mutex);
    sent.clear();
}

void MemoryOutputPort::record (const std::uint8_t* data, std::size_t size)
{
    // Null is ignored, but an empty message with a valid pointer is recorded as an empty entry.
    if (data == nullptr)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    sent.emplace_back (data, data + size);
}

void MemoryInputPort::inject (const std::vector<std::uint8_t>& message)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // A callback may close its own input or open another, which changes the vector. Looping over a
    // copy keeps the iteration valid and the running callback alive.
    const auto snapshot = listeners;
    for (const auto& [id, listener] : snapshot)
    {
        // Looked up again in the live list, so an input stopped or closed by an earlier callback
        // gets nothing. One added during the round waits for the next message.
        const auto found = std::find_if (listeners.begin(), listeners.end(), [id = id] (const auto& l) { return l.first == id; });
        if (found != listeners.end() && found->second.started && listener.callback)
            listener.callback (message.data(), message.size());
    }
}

int MemoryInputPort::addListener (MidiBytesCallback callback)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // Starts out stopped, so nothing arrives before setStarted(). Ids count up and are not reused,
    // so an old id cannot reach a newer listener.
    listeners.push_back ({ nextId, { std::move (callback), false } });
    return nextId++;
}

void MemoryInputPort::setStarted (int id, bool started)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    for (auto& [lid, listener] : listeners)
        if (lid == id)
            listener.started = started;
}

void MemoryInputPort::removeListener (int id)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    listeners.erase (std::remove_if (listeners.begin(), listeners.end(), [id] (const auto& l) { return l.first == id; }),
                     listeners.end());
}

VirtualMidiPorts::VirtualMidiPorts (std::shared_ptr<VirtualController> c) : controller (std::move (c)) {}

juce::String VirtualMidiPorts::memoryIdentifier (bool input, const juce::String& name)
{
    // The prefix keeps an input and an output of the same name apart, and both apart from the
    // controller's own identifiers.
    return (input ? "memory-in:" : "memory-out:") + name;
}

// The caller shares the port with the list and can read the recording through the returned pointer
// even after removePort(). Names are not checked for duplicates; opening takes the first match.
std::shared_ptr<MemoryOutputPort> VirtualMidiPorts::addOutput (const juce::String& name)
{
    auto port = std::make_shared<MemoryOutputPort> (name);
    const std::lock_guard<std::mutex> lock (mutex);
    extraOutputs.push_back (port);
    return port;
}

std::shared_ptr<MemoryInputPort> VirtualMidiPorts::addInput (const juce::String& name)
{
    auto port = std::make_shared<MemoryInputPort> (name);
    const std::lock_guard<std::mutex> lock (mutex);
    extraInputs.push_back (port);
    return port;
}

// Removes inputs and outputs of this name alike. Ports already opened hold their own reference and
// go on working; they are just no longer listed.
void VirtualMidiPorts::removePort (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto named = [&name] (const auto& p) { return p->name == name; };
    extraOutputs.erase (std::remove_if (extraOutputs.begin(), extraOutputs.end(), named), extraOutputs.end());
    extraInputs.erase (std::remove_if (extraInputs.begin(), extraInputs.end(), named), extraInputs.end());
}

std::vector<PortInfo> VirtualMidiPorts::inputs()
{
    std::vector<PortInfo> list;
    if (const auto p = controller->ports())
        list.push_back (p->input);
    const std::lock_guard<std::mutex> lock (mutex);
    for (const auto& port : extraInputs)
        list.push_back ({ port->name, memoryIdentifier (true, port->name) });
    return list;
}

std::vector<PortInfo> VirtualMidiPorts::outputs()
{
    std::vector<PortInfo> list;
    if (const auto p = controller->ports())
        list.push_back (p->output);
    const std::lock_guard<std::mutex> lock (mutex);
    for (const auto& port : extraOutputs)
        list.push_back ({ port->name, memoryIdentifier (false, port->name) });
    return list;
}

std::unique_ptr<OpenMidiInput> VirtualMidiPorts::openInput (const juce::String& identifier, MidiBytesCallback callback)
{
    // The callback is passed as a copy because a memory port may still need it when the controller
    // does not know the identifier.
    if (const int id = controller->attachListener (identifier, callback); id != 0)
        return std::make_unique<ControllerInput> (controller, id);
    const std::lock_guard<std::mutex> lock (mutex);
    for (const auto& port : extraInputs)
        if (memoryIdentifier (true, port->name) == identifier)
            return std::make_unique<MemoryInput> (port, port->addListener (std::move (callback)));
    return nullptr;
}

std::unique_ptr<OpenMidiOutput> VirtualMidiPorts::openOutput (const juce::String& identifier)
{
    // 0 means the identifier is not the controller's current output, so the memory ports are tried
    // next.
    if (const auto handle = controller->outputHandle (identifier); handle != 0)
        return std::make_unique<ControllerOutput> (controller, handle);
    const std::lock_guard<std::mutex> lock (mutex);
    for (const auto& port : extraOutputs)
        if (memoryIdentifier (false, port->name) == identifier)
            return std::make_unique<MemoryOutput> (port);
    // An unknown identifier, or the controller's own while it is absent, gives null, which the
    // caller has to check.
    return nullptr;
}
} // namespace vemo

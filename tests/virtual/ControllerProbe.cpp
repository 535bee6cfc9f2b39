/*
 * Builds test messages and links a test to the virtual controller's MIDI ports. Replies arrive
 * through the input callback, are copied into a list under a mutex, and leave it through
 * takeReceived(); exchange() joins sending, pumping and collecting into one step.
 */
#include "ControllerProbe.h"

namespace vemo::test
{
Bytes sysex (std::initializer_list<int> body)
{
    Bytes m { 0xF0, 0x00, 0x20, 0x54 };
    for (int b : body)
        m.push_back ((std::uint8_t) b);
    m.push_back (0xF7);
    return m;
}

ControllerProbe::ControllerProbe (VirtualRig& r) : rig (r) { open(); }

bool ControllerProbe::open()
{
    // Old ports are closed first, so a failed reopen leaves no stale handles behind.
    close();
    const auto inputs = rig.ports().inputs();
    const auto outputs = rig.ports().outputs();
    for (const auto& info : inputs)
        if (info.name.contains ("Vemo"))
            input = rig.ports().openInput (info.identifier, [this] (const std::uint8_t* data, std::size_t size) {
                // The callback can run on the controller's thread, so it shares the mutex with the
                // readers.
                const std::lock_guard<std::mutex> lock (mutex);
                received.emplace_back (data, data + size);
            });
    for (const auto& info : outputs)
        if (info.name.contains ("Vemo"))
            output = rig.ports().openOutput (info.identifier);
    if (input)
        input->start();
    return input != nullptr && output != nullptr;
}

void ControllerProbe::close()
{
    input.reset();
    output.reset();
}

void ControllerProbe::send (const Bytes& message)
{
    if (output)
        output->send (message.data(), message.size());
}

std::vector<Bytes> ControllerProbe::takeReceived()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Moves the list out and leaves an empty one, so a message is handed out once.
    return std::exchange (received, {});
}

std::size_t ControllerProbe::receivedCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return received.size();
}

std::vector<Bytes> ControllerProbe::exchange (const Bytes& message)
{
    send (message);
    // Without the pump, replies of a synchronous rig would stay queued and the result would be
    // empty.
    rig.controller().pump();
    return takeReceived();
}
} // namespace vemo::test

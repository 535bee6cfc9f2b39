#pragma once

#include "virtual/VirtualRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vemo::test
{
using Bytes = std::vector<std::uint8_t>;

// Bytes F0 00 20 54, the body, F7, written out by hand in each test.
Bytes sysex (std::initializer_list<int> body);

// Stands where the device link stands: opens the controller's ports through MidiPorts and
// collects what arrives.
class ControllerProbe
{
public:
    explicit ControllerProbe (VirtualRig& rig);

    // Re-opens the ports listed now (after a re-enumeration); false when there are none.
    bool open();
    void close();
    void send (const Bytes& message);
    std::vector<Bytes> takeReceived();
    std::size_t receivedCount() const;

    // Synchronous rigs: send, pump, and return what came back.
    std::vector<Bytes> exchange (const Bytes& message);

private:
    VirtualRig& rig;
    std::unique_ptr<OpenMidiInput> input;
    std::unique_ptr<OpenMidiOutput> output;
    mutable std::mutex mutex;
    std::vector<Bytes> received;
};
// A synchronous rig, plugged in, with a probe on its ports.
struct SyncRigFixture : ::testing::Test
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    ControllerProbe probe { rig };
    VirtualController& controller = rig.controller();

    ControllerSettings working() const { return controller.settings (VirtualController::Memory::working); }
    ControllerSettings stored() const { return controller.settings (VirtualController::Memory::stored); }
};
} // namespace vemo::test

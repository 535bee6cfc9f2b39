/*
 * Pins down the in-memory ports that stand in for MIDI hardware. Ports are added first and opened
 * by identifier; an opened input passes injected bytes to its callback between start and stop, and
 * an opened output records what is sent under its identifier. The last test asks the system's own
 * ports for identifiers that do not exist.
 */
#include "DeviceTestHelpers.h"
#include "device/MemoryMidiPorts.h"
#include "device/SystemMidiPorts.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
TEST (MemoryMidiPorts, ListsOpensRecordsAndInjects)
{
    MemoryMidiPorts midi;
    const auto in = midi.addInput ("Vemo");
    const auto out = midi.addOutput ("Vemo", "custom-id");
    EXPECT_EQ (out, "custom-id");
    ASSERT_EQ (midi.inputs().size(), 1u);
    EXPECT_EQ (midi.outputs()[0], (PortInfo { "Vemo", "custom-id" }));

    EXPECT_EQ (midi.openInput ("custom-id", [] (auto, auto) {}), nullptr); // an output is no input
    EXPECT_EQ (midi.openOutput (in), nullptr);

    std::vector<Bytes> got;
    auto input = midi.openInput (in, [&] (const std::uint8_t* d, std::size_t n) { got.emplace_back (d, d + n); });
    ASSERT_NE (input, nullptr);
    // The result counts deliveries, so the same message gives 0 before start, 1 while running and
    // 0 after stop.
    EXPECT_EQ (midi.inject (in, hex ("90 40 7F")), 0); // not started yet
    input->start();
    EXPECT_EQ (midi.inject (in, hex ("90 40 7F")), 1);
    input->stop();
    EXPECT_EQ (midi.inject (in, hex ("90 40 7F")), 0);
    EXPECT_EQ (got.size(), 1u);

    auto output = midi.openOutput (out);
    ASSERT_NE (output, nullptr);
    const auto a = hex ("F0 00 20 54 30 7F F7"), b = hex ("C0 05");
    output->send (a.data(), a.size());
    output->send (b.data(), b.size());
    EXPECT_EQ (midi.sentMessages (out).size(), 2u);
    EXPECT_EQ (toHex (midi.sentBytes (out)), "F0 00 20 54 30 7F F7 C0 05");
    EXPECT_EQ (midi.openOutputCount (out), 1);
    // Destroying the handle closes the port, while the recorded messages stay readable.
    output.reset();
    EXPECT_EQ (midi.openOutputCount (out), 0);
    EXPECT_EQ (midi.sentMessages (out).size(), 2u);

    midi.setOpenFails (out, true);
    EXPECT_EQ (midi.openOutput (out), nullptr);
    // The refused attempt is not counted.
    EXPECT_EQ (midi.openCount (out), 1);
}

TEST (MemoryMidiPorts, PortsOutliveTheirMaker)
{
    std::unique_ptr<OpenMidiOutput> output;
    {
        MemoryMidiPorts midi;
        output = midi.openOutput (midi.addOutput ("Vemo"));
    }
    // The maker is gone by now, so this send must not touch anything it owned.
    const auto b = hex ("C0 05");
    output->send (b.data(), b.size());
    output.reset();
}

TEST (SystemMidiPorts, UnknownPortsDoNotOpen)
{
    auto midi = makeSystemMidiPorts();
    for (auto& p : midi->inputs())
        EXPECT_FALSE (p.identifier.isEmpty());
    EXPECT_EQ (midi->openOutput ("no such port"), nullptr);
    EXPECT_EQ (midi->openInput ("no such port", [] (auto, auto) {}), nullptr);
}
} // namespace

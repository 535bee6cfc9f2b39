/*
 * Checks the tracing layer that sits between the commands and the MIDI ports, and the naming rules
 * that sort ports into kinds. Messages pass through TracingMidiPorts unchanged in both directions
 * while it counts them, and traceLine() turns one message into a line of text. The counting test
 * runs on in-memory ports, so it can see both ends.
 */
#include "DeviceCommands.h"
#include "TracingMidiPorts.h"
#include "device/MemoryMidiPorts.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::cli;

TEST (Trace, LineFormat)
{
    const std::uint8_t dump[] = { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x7F, 0xF7 };
    EXPECT_EQ (traceLine (true, dump, sizeof (dump)), "out F0 00 20 54 30 7F F7");
    // The 0x0A shows that small bytes keep their leading zero: "0A", not "A".
    const std::uint8_t note[] = { 0x90, 0x3C, 0x0A };
    EXPECT_EQ (traceLine (false, note, sizeof (note)), "in 90 3C 0A");
}

TEST (Trace, CountsAndForwardsBothDirections)
{
    MemoryMidiPorts memory;
    const auto in = memory.addInput ("Vemo MIDI 1");
    const auto out = memory.addOutput ("Vemo MIDI 1");
    ErrorStream errors;
    TracingMidiPorts ports (memory, errors, false);

    std::vector<std::vector<std::uint8_t>> delivered;
    auto input = ports.openInput (in, [&] (const std::uint8_t* d, std::size_t n) { delivered.emplace_back (d, d + n); });
    ASSERT_NE (input, nullptr);
    input->start();
    auto output = ports.openOutput (out);
    ASSERT_NE (output, nullptr);

    const std::vector<std::uint8_t> request { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x7F, 0xF7 };
    output->send (request.data(), request.size());
    memory.inject (in, { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x7C, 0xF7 });
    memory.inject (in, { 0x80, 0x3C, 0x00 });

    EXPECT_EQ (memory.sentMessages (out), std::vector<std::vector<std::uint8_t>> { request });
    ASSERT_EQ (delivered.size(), 2u);
    EXPECT_EQ (delivered[1], (std::vector<std::uint8_t> { 0x80, 0x3C, 0x00 }));
    // Counts are of messages, not bytes: the request of seven bytes counts once.
    EXPECT_EQ (ports.sentCount(), 1);
    EXPECT_EQ (ports.receivedCount(), 2);
    // A failed open has to come through as null, not as a wrapper around nothing.
    EXPECT_EQ (ports.openOutput ("out:nothing"), nullptr);
}

TEST (Ports, KindsAreRecognisedByName)
{
    struct Case
    {
        const char* name;
        PortKind kind;
    };
    // Case matters: "Vemo" is the controller, "vemo" a sibling and "VEMO" neither. The name may
    // follow other text, as in "2- Vemo", but "boot_Vemo MIDI 1" contains it too, so the boot
    // prefix has to take precedence.
    const Case cases[] = {
        { "Vemo MIDI 1", PortKind::controller },
        { "2- Vemo", PortKind::controller },
        { "boot_Vemo MIDI 1", PortKind::bootLoader },
        { "vemo", PortKind::sibling },
        { "KDot MIDI 1", PortKind::sibling },
        { "Kdot", PortKind::sibling },
        { "boot_KDot", PortKind::siblingBootLoader },
        { "boot_Kdot 2", PortKind::siblingBootLoader },
        { "Midi Through Port-0", PortKind::other },
        { "VEMO", PortKind::other },
    };
    for (auto& c : cases)
        EXPECT_EQ (classifyPort (c.name), c.kind) << c.name;
    EXPECT_EQ (portKindMark (PortKind::controller), "[Vemo]");
    EXPECT_EQ (portKindMark (PortKind::other), "");
}

/*
 * Checks what a host sees as the controller comes and goes: its MIDI ports, its USB path and the
 * handles opened on them. Plugging in adds ports and path; pulling out or a factory reset takes
 * them away and ends earlier handles, so a probe must call open() again. Settings that were not
 * stored are lost with the power. The last test plugs and pulls from a second thread while dumps
 * are requested.
 */
#include "ControllerProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vemo;
using namespace vemo::test;

TEST (Presence, PlugInShowsVemoPortsAndTheUsbPathPullOutRemovesThem)
{
    // The second argument, false, starts the rig unplugged. The other tests leave it out and find
    // the controller plugged in.
    VirtualRig rig { VirtualController::Delivery::synchronous, false };
    EXPECT_TRUE (rig.ports().inputs().empty());
    EXPECT_TRUE (rig.ports().outputs().empty());
    EXPECT_TRUE (rig.usb().devicePaths().isEmpty());

    rig.controller().plugIn();
    const auto inputs = rig.ports().inputs();
    const auto outputs = rig.ports().outputs();
    ASSERT_EQ (inputs.size(), 1u);
    ASSERT_EQ (outputs.size(), 1u);
    EXPECT_EQ (inputs[0].name, "Vemo MIDI 1");
    EXPECT_EQ (outputs[0].name, "Vemo MIDI 1");
    EXPECT_NE (inputs[0].identifier, outputs[0].identifier);
    EXPECT_TRUE (rig.usb().devicePaths().contains ("pid_0036#"));

    rig.controller().pullOut();
    EXPECT_TRUE (rig.ports().outputs().empty());
    EXPECT_TRUE (rig.usb().devicePaths().isEmpty());
}

TEST (Presence, PullingOutDropsUndeliveredRepliesAndKillsOpenHandles)
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    ControllerProbe probe { rig };
    probe.send (sysex ({ 0x30, 0x7F }));
    probe.send (sysex ({ 0x30, 0x00, 0x03, 0x07 }));
    // Delivers ten of the thousands of queued replies. Pulling out discards the rest, so the next
    // pump() has nothing to hand over.
    rig.controller().pump (10);
    rig.controller().pullOut();
    EXPECT_EQ (rig.controller().pump(), 0);
    EXPECT_EQ (probe.takeReceived().size(), 10u);

    rig.controller().plugIn();
    EXPECT_TRUE (probe.exchange (sysex ({ 0x30, 0x00, 0x03, 0x08 })).empty()) << "handles of the earlier connection";
    ASSERT_TRUE (probe.open());
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x00, 0x03, 0x08 })).size(), 1u);
    // Unplugging is a power loss: working settings restart from stored.
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::working).params[3], 8);
    rig.controller().powerCycle();
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::working).params[3], 12);
}

TEST (Presence, FactoryResetsRestoreDefaultsAndReEnumerateWithoutAcknowledging)
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    ControllerProbe probe { rig };
    auto& c = rig.controller();
    Bytes curvePart = sysex ({ 0x30, 0x64, 0x00, 0x20 });
    // The last byte, 0x20, matches the 32 values inserted before the closing F7.
    curvePart.insert (curvePart.end() - 1, 32, 0x05);
    probe.exchange (curvePart);
    probe.exchange (sysex ({ 0x30, 0x68 }));
    probe.exchange (sysex ({ 0x30, 0x00, 0x01, 0x0A }));
    // 30 31 copies working settings to stored memory. It must follow the channel change, or stored
    // memory would lack the 0x0A that has to survive the curve reset.
    probe.exchange (sysex ({ 0x30, 0x31 }));

    // User curves only.
    EXPECT_TRUE (probe.exchange (sysex ({ 0x30, 0x6F })).empty());
    EXPECT_TRUE (rig.ports().outputs().empty());
    EXPECT_TRUE (rig.usb().devicePaths().isEmpty());
    // The ports return after the same gap of 300 as on entering the boot loader.
    c.advance (300);
    ASSERT_EQ (rig.ports().outputs().size(), 1u);
    EXPECT_EQ (rig.ports().outputs()[0].name, "Vemo MIDI 1");
    for (auto which : { VirtualController::Memory::working, VirtualController::Memory::stored })
    {
        EXPECT_EQ (c.settings (which).curves, factorySettings().curves);
        EXPECT_EQ (c.settings (which).params[1], 0x0A);
    }

    // All settings.
    ASSERT_TRUE (probe.open());
    EXPECT_TRUE (probe.exchange (sysex ({ 0x30, 0x70 })).empty());
    c.advance (300);
    EXPECT_EQ (c.settings (VirtualController::Memory::working), factorySettings());
    EXPECT_EQ (c.settings (VirtualController::Memory::stored), factorySettings());
    EXPECT_EQ (c.mode(), VirtualController::Mode::normal);
}

TEST (Presence, ExtraMemoryPortsFollowTheControllersAndCarryMessages)
{
    VirtualRig rig { VirtualController::Delivery::synchronous };
    auto thru = rig.virtualPorts().addOutput ("Synth");
    auto keys = rig.virtualPorts().addInput ("Keys");
    const auto outputs = rig.ports().outputs();
    const auto inputs = rig.ports().inputs();
    ASSERT_EQ (outputs.size(), 2u);
    ASSERT_EQ (inputs.size(), 2u);
    // Added ports are listed behind the controller's own, so they have index 1 only while it is
    // plugged in.
    EXPECT_EQ (outputs[1].name, "Synth");
    EXPECT_EQ (inputs[1].name, "Keys");

    auto out = rig.ports().openOutput (outputs[1].identifier);
    const Bytes note { 0x90, 0x3C, 0x40 };
    out->send (note.data(), note.size());
    EXPECT_EQ (thru->messages(), std::vector<Bytes> { note });

    std::vector<Bytes> heard;
    // The callback holds heard by reference, so heard must stay declared before in and outlive it.
    auto in = rig.ports().openInput (inputs[1].identifier, [&] (const std::uint8_t* d, std::size_t n) { heard.emplace_back (d, d + n); });
    keys->inject (note);
    EXPECT_TRUE (heard.empty()) << "not started";
    in->start();
    keys->inject (note);
    // One note, not two: what was injected before start() is dropped and not delivered later.
    EXPECT_EQ (heard, std::vector<Bytes> { note });

    rig.controller().pullOut();
    EXPECT_EQ (rig.ports().outputs().size(), 1u) << "the memory port stays";
    rig.virtualPorts().removePort ("Synth");
    EXPECT_TRUE (rig.ports().outputs().empty());
}

TEST (Presence, PlugAndPullFromOtherThreadsWhileAThreadedDumpStreams)
{
    VirtualRig rig { VirtualController::Delivery::threaded };
    // Atomic because threaded delivery can run the callback outside the test thread.
    std::atomic<int> received { 0 };
    std::atomic<bool> done { false };
    std::thread plugger ([&] {
        for (int i = 0; i < 200 && ! done; ++i)
        {
            rig.controller().pullOut();
            rig.controller().plugIn();
        }
    });
    for (int round = 0; round < 20; ++round)
    {
        const auto inputs = rig.ports().inputs();
        const auto outputs = rig.ports().outputs();
        // The plugger can pull the ports between any two calls. The lists may be empty, and an
        // identifier just listed may no longer open, so the handles are checked as well. Such
        // rounds are skipped and do not fail the test.
        if (inputs.empty() || outputs.empty())
            continue;
        auto in = rig.ports().openInput (inputs[0].identifier, [&] (const std::uint8_t*, std::size_t) { ++received; });
        auto out = rig.ports().openOutput (outputs[0].identifier);
        if (! in || ! out)
            continue;
        in->start();
        const Bytes dump = sysex ({ 0x30, 0x7F });
        out->send (dump.data(), dump.size());
        in->stop();
    }
    done = true;
    // Joining before the last plugIn() means that no later pullOut() can undo it, so the presence
    // check at the end does not depend on timing.
    plugger.join();
    rig.controller().plugIn();
    EXPECT_TRUE (rig.controller().waitUntilIdle (10000));
    EXPECT_TRUE (rig.controller().isPresent());
}

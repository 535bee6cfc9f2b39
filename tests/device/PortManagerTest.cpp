/*
 * Drives PortManager against in-memory ports and a fake USB list, covering how it finds the
 * controller, follows ports that come and go, and sends to the controller and the thru output. A
 * test adds or removes ports, calls scanPorts or rebuildPortList, and then reads the outcome from
 * three places: the manager's fields, the open counts and records of the in-memory ports, and the
 * hook calls noted by the fixture. expectBootPort and deviceInBootMode are globals, so the fixture
 * resets the link state before and after a test.
 */
#include "DeviceTestHelpers.h"
#include "device/LinkState.h"
#include "device/MemoryMidiPorts.h"
#include "device/MessageCodes.h"
#include "device/PortManager.h"
#include "device/UsbPresence.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
struct Event
{
    int code, p1;
    bool operator== (const Event& o) const { return code == o.code && p1 == o.p1; }
};

class PortsFixture : public ::testing::Test
{
protected:
    PortsFixture()
    {
        resetLinkState();
        ports.hooks.deviceLost = [this] { ++deviceLost; };
        ports.hooks.postEvent = [this] (int code, int p1) { events.push_back ({ code, p1 }); };
        ports.hooks.showBusyWarning = [this] { ++busyWarnings; };
        ports.hooks.showThruLostDialog = [this] { ++thruDialogs; };
        ports.hooks.midiInput = [this] (int index, const juce::String& name, const std::uint8_t* d, std::size_t n) {
            received.push_back ({ index, name, Bytes (d, d + n) });
        };
    }

    ~PortsFixture() override { resetLinkState(); }

    struct Incoming
    {
        int index;
        juce::String name;
        Bytes bytes;
    };

    // midi and usb are declared before ports because members are built in this order and ports
    // needs both in its constructor; on destruction it goes before them.
    MemoryMidiPorts midi;
    FakeUsbPresence usb;
    PortManager ports { midi, usb };
    int deviceLost = 0, busyWarnings = 0, thruDialogs = 0;
    std::vector<Event> events;
    std::vector<Incoming> received;
};

struct MatchCase
{
    const char* what;
    std::vector<const char*> inputs;
    std::vector<const char*> outputs;
    bool firmwareUpdate;
    // Put into ports.siblingSeen before the scan. The row with a single lower-case vemo output
    // shows its effect: with the flag already true the output is not opened and the device counts
    // as lost.
    bool siblingSeenBefore;
    std::vector<int> openInputs; // indexes of the inputs open after the scan
    // Checked only when openInputs is not empty. In the row with two open inputs it is the later
    // one, 2.
    int deviceInputIndex;
    int outputIndex; // the controller's output, -1: device lost
    bool bootMode;
    bool siblingSeen;
};

class PortMatching : public PortsFixture
    , public ::testing::WithParamInterface<MatchCase>
{};

TEST_P (PortMatching, OpensTheControllersPorts)
{
    const auto& c = GetParam();
    // Has to be set before the scan, which looks for either the normal or the boot loader's names
    // by it.
    expectBootPort = c.firmwareUpdate ? 1 : 0;
    ports.siblingSeen = c.siblingSeenBefore;
    std::vector<juce::String> ins, outs;
    for (auto* n : c.inputs)
        ins.push_back (midi.addInput (n));
    for (auto* n : c.outputs)
        outs.push_back (midi.addOutput (n));

    const bool opened = ports.scanPorts();

    for (int i = 0; i < (int) ins.size(); ++i)
    {
        const bool shouldBeOpen = std::find (c.openInputs.begin(), c.openInputs.end(), i) != c.openInputs.end();
        EXPECT_EQ (midi.openInputCount (ins[(size_t) i]), shouldBeOpen ? 1 : 0) << c.inputs[(size_t) i];
    }
    if (! c.openInputs.empty())
    {
        EXPECT_EQ (ports.deviceInputIndex, c.deviceInputIndex);
    }

    // scanPorts returns true when it opened the controller's output. Without one, deviceLost has
    // to fire exactly once.
    EXPECT_EQ (opened, c.outputIndex >= 0);
    EXPECT_EQ (deviceLost, c.outputIndex >= 0 ? 0 : 1);
    for (int i = 0; i < (int) outs.size(); ++i)
        EXPECT_EQ (midi.openOutputCount (outs[(size_t) i]), i == c.outputIndex ? 1 : 0) << c.outputs[(size_t) i];
    if (c.outputIndex >= 0)
    {
        EXPECT_EQ (ports.deviceOutputIndex, c.outputIndex);
        EXPECT_TRUE (ports.canSendToDevice());
    }
    // Set for a boot loader that turns up outside an update; one that the update waits for leaves
    // it 0.
    EXPECT_EQ (deviceInBootMode.load() != 0, c.bootMode);
    EXPECT_EQ (ports.siblingSeen, c.siblingSeen);
}

// With Alpha, Vemo, Beta as inputs, opening starts at the first match and goes on to the end, so 1
// and 2 open and Alpha stays closed. Outputs differ: the first match alone is taken, so Synth,
// Kdot, Vemo gives index 1. Vemo matches anywhere in a name, as USB Vemo Port shows, but
// lower-case vemo does not, since my vemo finds nothing. During an update plain Vemo is passed
// over for boot_Vemo, and Kdot opens as an output but not as an input.
INSTANTIATE_TEST_SUITE_P (Table, PortMatching, ::testing::Values (MatchCase { "normal controller", { "Vemo" }, { "Vemo" }, false, false, { 0 }, 0, 0, false, false }, MatchCase { "every input from the first match on", { "Alpha", "Vemo", "Beta" }, { "Alpha", "Vemo MIDI 1" }, false, false, { 1, 2 }, 2, 1, false, false }, MatchCase { "boot loader outside an update", { "boot_Vemo MIDI 1" }, { "boot_Vemo MIDI 1" }, false, false, { 0 }, 0, 0, true, false }, MatchCase { "lower-case vemo is a sibling", { "vemo" }, { "vemo" }, false, false, { 0 }, 0, 0, false, true }, MatchCase { "a sibling already handled", {}, { "vemo" }, false, true, {}, 0, -1, false, true }, MatchCase { "sibling model", { "KDot A" }, { "Synth", "KDot A" }, false, false, { 0 }, 0, 1, false, true }, MatchCase { "Kdot input only outside an update", { "Kdot" }, { "Kdot" }, true, false, {}, 0, 0, false, false }, MatchCase { "first matching output wins", {}, { "Synth", "Kdot", "Vemo" }, false, false, {}, 0, 1, false, true }, MatchCase { "update: Vemo ports are not the boot loader", { "Vemo", "boot_Vemo" }, { "Vemo", "boot_Vemo MIDI" }, true, false, { 1 }, 1, 1, false, false }, MatchCase { "update: sibling boot loader", { "boot_KDot" }, { "boot_KDot" }, true, false, { 0 }, 0, 0, false, false }, MatchCase { "names are case-sensitive", { "VEMO", "my vemo" }, { "VEMO", "my vemo" }, false, false, {}, 0, -1, false, false }, MatchCase { "contains Vemo anywhere", { "USB Vemo Port" }, { "USB Vemo Port" }, false, false, { 0 }, 0, 0, false, false }, MatchCase { "no controller", { "Alpha" }, { "Alpha" }, false, false, {}, 0, -1, false, false }),
                          [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST_F (PortsFixture, UnchangedListsReopenNothing)
{
    midi.addInput ("Vemo");
    const auto out = midi.addOutput ("Vemo");
    ASSERT_TRUE (ports.scanPorts());
    // The lists equal the ones already known, so the scan returns false although the controller is
    // connected; false does not mean a failure here.
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_FALSE (ports.scanPorts());
    EXPECT_EQ (midi.openCount ("in:Vemo"), 1);
    EXPECT_EQ (midi.openCount (out), 1);

    // Another output appears: both lists still have the controller, so it stays as it is.
    midi.addOutput ("Synth");
    EXPECT_FALSE (ports.scanPorts());
    EXPECT_EQ (midi.openCount (out), 1);
    EXPECT_EQ (deviceLost, 0);
}

TEST_F (PortsFixture, ControllerOutputFollowsItsEntryWhenOtherPortsComeAndGo)
{
    const auto before = midi.addOutput ("Synth A");
    const auto vemo = midi.addOutput ("Vemo");
    ASSERT_TRUE (ports.scanPorts());
    ASSERT_EQ (ports.deviceOutputIndex, 1);

    // Removing Synth A moves Vemo from index 1 to 0, and Synth B then takes index 1. A manager
    // that kept the old index would send to Synth B.
    midi.removePort (before);
    ports.scanPorts();
    midi.addOutput ("Synth B");
    ports.scanPorts();
    EXPECT_EQ (ports.deviceOutputIndex, 0);
    const auto m = buildCommand (0x7F);
    EXPECT_TRUE (ports.sendToDevice (m));
    EXPECT_EQ (midi.sentMessages (vemo).size(), 1u);
    EXPECT_EQ (busyWarnings, 0);
}

TEST_F (PortsFixture, BusyWarningOncePerLossOfTheOutput)
{
    midi.addInput ("Vemo");
    auto out = midi.addOutput ("Vemo");
    const auto m = buildCommand (0x31);

    // Never usable yet: sends are skipped without a warning.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (ports.sendToDevice (m));
    EXPECT_EQ (busyWarnings, 0);

    // Getting the output back makes the warning possible again, so 3000 failed sends add one in a
    // round and the total equals the round number: 1, then 2.
    for (int round = 1; round <= 2; ++round)
    {
        ports.scanPorts();
        ASSERT_TRUE (ports.sendToDevice (m));

        midi.removePort (out);
        ports.scanPorts();
        for (int i = 0; i < 3000; ++i)
            EXPECT_FALSE (ports.sendToDevice (m));
        EXPECT_EQ (busyWarnings, round);

        out = midi.addOutput ("Vemo");
    }
    // One message per round got through; none while the output was gone.
    EXPECT_EQ (midi.sentMessages (out).size(), 2u);
    EXPECT_EQ (deviceLost, 2);
}

TEST_F (PortsFixture, VanishedPortsAreClosedAndNoPointerIsLeftBehind)
{
    const auto in = midi.addInput ("Vemo");
    const auto out = midi.addOutput ("Vemo");
    const auto thru = midi.addOutput ("Synth");
    ports.scanPorts();
    ports.setThru (true);
    ports.openThruPort (1);
    ASSERT_NE (ports.thruOutput(), nullptr);

    midi.removePort (in);
    midi.removePort (out);
    midi.removePort (thru);
    // The lists are rebuilt directly, without scanPorts, so the rebuild itself has to close what
    // vanished and clear the pointers to it. true means the inputs, false the outputs.
    ports.rebuildPortList (true);
    ports.rebuildPortList (false);
    EXPECT_EQ (midi.openInputCount (in), 0);
    EXPECT_EQ (midi.openOutputCount (out), 0);
    EXPECT_EQ (midi.openOutputCount (thru), 0);
    EXPECT_EQ (ports.deviceOutput(), nullptr);
    EXPECT_EQ (ports.thruOutput(), nullptr);
    EXPECT_TRUE (ports.inputPorts().empty());
    EXPECT_FALSE (ports.canSendToDevice());
}

TEST_F (PortsFixture, ListsReuseEntriesBySameNameAndIdentifier)
{
    midi.addInput ("Vemo", "id1");
    midi.addInput ("Other", "id2");
    ports.rebuildPortList (true);
    const auto first = ports.portEntryAt (0, true);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (ports.portEntryAt (2, true), nullptr);
    EXPECT_EQ (ports.portEntryAt (-1, true), nullptr);

    // Name and identifier must both match for an entry to be reused. After the rename id2 no
    // longer answers to the old pair, while entry 0, which did not change, stays the same object.
    midi.renamePort ("id2", "Renamed");
    EXPECT_TRUE (ports.portListDiffers (midi.inputs(), true));
    ports.rebuildPortList (true);
    EXPECT_EQ (ports.portEntryAt (0, true), first);
    EXPECT_EQ (ports.portEntryAt (1, true)->name, "Renamed");
    EXPECT_EQ (ports.findPortEntry ({ "Other", "id2" }, true), nullptr);
    EXPECT_FALSE (ports.portListDiffers (midi.inputs(), true));
}

TEST_F (PortsFixture, InputsDeliverWithTheirIndexAndName)
{
    midi.addInput ("Alpha");
    const auto vemo = midi.addInput ("Vemo");
    const auto beta = midi.addInput ("Beta");
    midi.addOutput ("Vemo");
    ports.scanPorts();

    EXPECT_EQ (midi.inject ("in:Alpha", hex ("90 40 7F")), 0);
    EXPECT_EQ (midi.inject (vemo, hex ("F0 00 20 54 30 7C F7")), 1);
    EXPECT_EQ (midi.inject (beta, hex ("80 40 00")), 1);
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].index, 1);
    EXPECT_TRUE (isControllerPortName (received[0].name));
    EXPECT_EQ (toHex (received[0].bytes), "F0 00 20 54 30 7C F7");
    EXPECT_EQ (received[1].index, 2);
    EXPECT_FALSE (isControllerPortName (received[1].name));

    // This stops the input at deviceInputIndex, which is the last one opened, Beta at index 2;
    // Vemo goes on delivering.
    ports.stopDeviceInput();
    EXPECT_EQ (midi.inject (beta, hex ("80 40 00")), 0);
    EXPECT_EQ (midi.inject (vemo, hex ("80 40 00")), 1);
}

TEST_F (PortsFixture, InputThatCannotOpenShowsTheBusyWarning)
{
    const auto in = midi.addInput ("Vemo");
    midi.addOutput ("Vemo");
    midi.setOpenFails (in, true);
    // A controller input that cannot open ends the scan before the output is opened. It is
    // reported as busy, not as lost.
    EXPECT_FALSE (ports.scanPorts());
    EXPECT_EQ (busyWarnings, 1);
    EXPECT_EQ (ports.deviceOutput(), nullptr);
    EXPECT_EQ (deviceLost, 0);
}

TEST_F (PortsFixture, FirmwareUpdateSeesTheBootLoaderAfterTheNamesAreForgotten)
{
    midi.addInput ("Vemo");
    const auto normal = midi.addOutput ("Vemo");
    ASSERT_TRUE (ports.scanPorts());

    // The controller restarts into its boot loader under other port names.
    expectBootPort = 1;
    // Clears the names the next scan compares with, so that the lists count as changed even if a
    // port came back under the same name.
    ports.forgetKnownPortNames();
    ports.stopDeviceInput();
    midi.removeAllPorts();
    midi.addInput ("boot_Vemo");
    const auto boot = midi.addOutput ("boot_Vemo");
    ASSERT_TRUE (ports.scanPorts());
    EXPECT_EQ (midi.openOutputCount (normal), 0);
    EXPECT_EQ (midi.openOutputCount (boot), 1);
    EXPECT_EQ (midi.openInputCount ("in:boot_Vemo"), 1);
    EXPECT_EQ (deviceInBootMode.load(), 0);
}

TEST_F (PortsFixture, ThruOpensSendsAndReportsItsLoss)
{
    midi.addOutput ("Vemo");
    const auto synth = midi.addOutput ("Synth");
    ports.scanPorts();
    const auto note = hex ("90 40 00");

    EXPECT_FALSE (ports.sendToThru (note.data(), note.size()));
    ports.setThru (true);
    ports.openThruPort (1);
    EXPECT_TRUE (ports.thruOpen);
    EXPECT_EQ (ports.thruPortName, "Synth");
    EXPECT_TRUE (ports.sendToThru (note.data(), note.size()));
    EXPECT_EQ (toHex (midi.sentBytes (synth)), "90 40 00");

    ports.setThru (false);
    EXPECT_FALSE (ports.sendToThru (note.data(), note.size()));
    ports.setThru (true);
    ports.openThruPort (1);

    // The loss is reported once: thruProblem with 0, one dialog, and thruOpen cleared. The second
    // scan finds no thru output left to lose, so the count stays 1.
    midi.removePort (synth);
    ports.scanPorts();
    EXPECT_EQ (events, (std::vector<Event> { { linkevent::thruProblem, 0 } }));
    EXPECT_EQ (thruDialogs, 1);
    EXPECT_FALSE (ports.thruOpen);
    ports.scanPorts();
    EXPECT_EQ (thruDialogs, 1);
}

TEST_F (PortsFixture, ThruThatCannotOpenPostsThruProblemWith1)
{
    const auto synth = midi.addOutput ("Synth");
    midi.setOpenFails (synth, true);
    ports.setThru (true);
    ports.openThruPort (0);
    // Index 7 is outside the list of one and is reported like a port that refuses to open, with 1;
    // the 0 is used for a thru output lost later.
    ports.openThruPort (7);
    EXPECT_EQ (events, (std::vector<Event> { { linkevent::thruProblem, 1 }, { linkevent::thruProblem, 1 } }));
    EXPECT_FALSE (ports.thruOpen);
    EXPECT_EQ (ports.thruOutput(), nullptr);
}

TEST_F (PortsFixture, ControllerOutputChosenAsThruKeepsWorking)
{
    const auto vemo = midi.addOutput ("Vemo");
    ports.scanPorts();
    ports.setThru (true);
    // Index 0 is the output that already carries the controller's messages. Both roles share one
    // open port: two messages arrive while the open count stays 1.
    ports.openThruPort (0);
    EXPECT_TRUE (ports.sendToDevice (buildCommand (0x31)));
    const auto note = hex ("90 40 00");
    EXPECT_TRUE (ports.sendToThru (note.data(), note.size()));
    EXPECT_EQ (midi.sentMessages (vemo).size(), 2u);
    EXPECT_EQ (midi.openOutputCount (vemo), 1);
}

struct UsbCase
{
    const char* paths;
    bool present;
};

class UsbPresenceCheck : public PortsFixture
    , public ::testing::WithParamInterface<UsbCase>
{};

TEST_P (UsbPresenceCheck, LooksForTheFourProductIdentifiers)
{
    usb.paths = GetParam().paths;
    EXPECT_EQ (ports.usbDevicePresent(), GetParam().present);
    EXPECT_EQ (ports.usbPresent, GetParam().present);
    EXPECT_EQ (ports.usbDeviceList(), juce::String (GetParam().paths));
}

// Paths are separated by line breaks, and a match in one of them is enough, as the third row
// shows. The product number must match as a whole: 00361 starts with 0036 but does not count.
// Letter case matters too, so PID_0036 fails. 0038 follows two accepted numbers and is not one
// itself.
INSTANTIATE_TEST_SUITE_P (Table, UsbPresenceCheck, ::testing::Values (UsbCase { "", false }, UsbCase { "usb#vid_1234&pid_0036#1-2", true }, UsbCase { "usb#vid_1d6b&pid_0002#usb1\nusb#vid_1234&pid_0037#1-1", true }, UsbCase { "\\\\?\\usb#vid_1234&pid_5003#5&1a&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", true }, UsbCase { "usb#vid_1234&pid_5004#3-1", true }, UsbCase { "usb#vid_1234&pid_00361#1-2", false }, UsbCase { "usb#vid_1234&PID_0036#1-2", false }, UsbCase { "usb#vid_1234&pid_0038#1-2", false }));
} // namespace

TEST_F (PortsFixture, OutputsEmptyingAfterTheKnownNamesWereClearedIsADeviceLoss)
{
    midi.addInput ("Vemo");
    const auto out = midi.addOutput ("Vemo");
    ports.scanPorts();
    ASSERT_EQ (deviceLost, 0);

    // The supervisor forgets the names when the controller leaves the bus; if its ports were the
    // only ones, the next scan sees an empty list that equals the forgotten names.
    ports.forgetKnownPortNames();
    midi.removePort (out);
    // The known output names and the current outputs are both empty here, so comparing them finds
    // no change; the loss has to be noticed from the output that was open.
    ports.scanPorts();
    EXPECT_EQ (deviceLost, 1);
}

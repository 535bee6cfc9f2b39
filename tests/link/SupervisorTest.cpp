#include "device/LinkState.h"
#include "device/MemoryMidiPorts.h"
#include "device/MessageCodes.h"
#include "device/MsgProcessingCenter.h"
#include "device/UsbPresence.h"
#include "link/LinkTestSupport.h"

#include <map>
#include <gtest/gtest.h>

#include <functional>

using namespace vemo;
using namespace vemo::linktest;

namespace
{
const Bytes dumpRequest = hex ("F0 00 20 54 30 7F F7");
const Bytes endOfDump = dumpRequest;
const Bytes acknowledgement = hex ("F0 00 20 54 30 7C F7");

// The device link against in-memory ports and a USB list the test sets; replies are injected by
// the test and handled at once, ticks are driven by the test.
class Supervisor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        MsgProcessingCenter::Hooks hooks;
        hooks.eventPosted = [this] (int c, int a, int b, int d) { events.add (c, a, b, d); };
        hooks.showBusyWarning = [this] { ++busyWarnings; };
        hooks.showThruLostDialog = [this] { ++thruLostDialogs; };
        link = std::make_unique<MsgProcessingCenter> (nullptr, midi, usb, hooks);
        link->stopTicking();
        link->setInputDelivery (MsgProcessingCenter::InputDelivery::direct);
    }

    void TearDown() override
    {
        link.reset();
        resetLinkState();
    }

    void plugIn (const juce::String& name = "Vemo MIDI 1")
    {
        in = midi.addInput (name);
        out = midi.addOutput (name);
        usb.paths = "usb#vid_2fc6&pid_0036#1-2";
    }

    void pullOut()
    {
        midi.removePort (in);
        midi.removePort (out);
        usb.paths = {};
    }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            link->tick();
    }

    void fromController (const Bytes& m) { midi.inject (in, m); }
    std::vector<Bytes> sent() const { return midi.sentMessages (out); }
    Bytes lastSent() const
    {
        auto s = sent();
        return s.empty() ? Bytes {} : s.back();
    }

    // The controller's acknowledgement of the last message sent; a parameter message is echoed.
    void acknowledgeLast()
    {
        const auto last = lastSent();
        if (last.size() == 9 && last[4] == 0x30 && last[5] == 0x00)
            fromController ({ 0xF0, 0x00, 0x20, 0x54, 0x30, 0x7C, last[6], last[7], 0xF7 });
        else
            fromController (acknowledgement);
    }

    // Acknowledges until no transfer waits any more; the number of acknowledgements.
    int acknowledgeWhileWaiting (int limit = 10000)
    {
        int n = 0;
        for (; n < limit && link->transfers().waitingForAcknowledgement(); ++n)
            acknowledgeLast();
        return n;
    }

    // The first scene selections (two) and scene request (one) after start-up are ignored.
    void forgetSent() { midi.clearSent(); }

    std::vector<Bytes> sceneSelectionsSent() const
    {
        std::vector<Bytes> out;
        for (auto& m : sent())
            if (m.size() == 9 && m[4] == 0x30 && m[5] == 0x00 && m[6] == 0x08)
                out.push_back (m);
        return out;
    }

    void connect()
    {
        plugIn();
        ticks (1);
        ASSERT_EQ (lastSent(), dumpRequest);
        fromController (endOfDump);
        ticks (5);
        ASSERT_TRUE (link->isConnectionEstablished());
        events.clear();
        midi.clearSent();
    }

    MemoryMidiPorts midi;
    FakeUsbPresence usb;
    EventLog events;
    int busyWarnings = 0;
    int thruLostDialogs = 0;
    juce::String in, out;
    std::unique_ptr<MsgProcessingCenter> link;
};

TEST_F (Supervisor, PluggingInReadsAndCommitsTheConfiguration)
{
    plugIn();
    ticks (1);
    EXPECT_EQ (events.all(), (std::vector<Event> { { linkevent::usb, 0, 0, 0 }, { linkevent::loading, 1, 1, 0 } }));
    EXPECT_EQ (sent(), std::vector<Bytes> { dumpRequest });

    fromController (hex ("F0 00 20 54 30 00 02 24 F7"));    // octave 36: index 3
    fromController (hex ("F0 00 20 54 30 00 08 03 F7"));    // current scene 2
    fromController (hex ("F0 00 20 54 30 03 43 01 05 F7")); // stored scene 2, control 66
    fromController (hex ("F0 00 20 54 30 62 43 01 09 F7")); // unsaved edit of the current scene
    fromController (endOfDump);
    ticks (4);
    EXPECT_EQ (events.count (linkevent::connection), 0);
    EXPECT_FALSE (link->isConnectionEstablished());
    ticks (1);
    EXPECT_EQ (events.all().back(), (Event { linkevent::connection, 1, 0, 0 }));
    EXPECT_TRUE (events.has ({ linkevent::loading, 100, 0, 0 }));
    EXPECT_TRUE (link->isConnectionEstablished());
    EXPECT_EQ (padReportsEnabled.load(), 1);

    // Synced holds what the controller stored; the current-scene edit shows as unsaved.
    EXPECT_EQ (SyncedImage()[9], 3);
    EXPECT_EQ (SyncedImage()[1308 + 2], 5);
    EXPECT_EQ (ConfigImage()[1308 + 2], 9);
    EXPECT_TRUE (hasUnsavedChanges());

    const auto s = sent();
    ASSERT_EQ (s.size(), 3u);
    EXPECT_EQ (s[1], hex ("F0 00 20 54 30 7B 01 F7"));
    EXPECT_EQ (s[2], hex ("F0 00 20 54 02 00 F7"));

    // The connection is not read again while it lasts.
    ticks (100);
    EXPECT_EQ (sent().size(), 3u);
    EXPECT_EQ (events.count (linkevent::timeOut), 0);
}

// A page writing into the image while the configuration is read (a curve written as its page
// is left): what was read is what the controller holds, and the page's write shows as unsaved.
TEST_F (Supervisor, AnEditWrittenDuringTheReadIsNotTakenAsRead)
{
    plugIn();
    ticks (1);
    fromController (hex ("F0 00 20 54 30 00 02 24 F7")); // octave 36: index 3
    ConfigImage()[9] = 5;                                // a page's write, never sent
    ConfigImage()[curvesOffset + 3] = 99;
    fromController (endOfDump);
    ticks (5);
    ASSERT_TRUE (link->isConnectionEstablished());
    EXPECT_EQ (SyncedImage()[9], 3);
    EXPECT_EQ (SyncedImage()[curvesOffset + 3], 0);
    EXPECT_EQ (ConfigImage()[curvesOffset + 3], 99);
    EXPECT_TRUE (hasUnsavedChanges());
}

TEST_F (Supervisor, ReadingAgainShowsNoEditsThatWereNotMade)
{
    plugIn();
    ticks (1);
    fromController (hex ("F0 00 20 54 30 00 08 01 F7"));                      // current scene 0
    fromController (hex ("F0 00 20 54 30 62 01 07 02 11 12 13 14 15 00 F7")); // its pad 0, type 2
    fromController (endOfDump);
    ticks (5);
    pullOut();
    ticks (1);

    // Next time the current scene is 1, whose pad 0 (type 0) is stored as it is in use.
    plugIn();
    ticks (1);
    fromController (hex ("F0 00 20 54 30 00 08 02 F7"));
    fromController (hex ("F0 00 20 54 30 02 01 07 00 21 22 00 00 00 00 F7"));
    fromController (hex ("F0 00 20 54 30 62 01 07 00 21 22 00 00 00 00 F7"));
    fromController (endOfDump);
    ticks (5);
    ASSERT_TRUE (link->isConnectionEstablished());
    EXPECT_FALSE (hasUnsavedChanges());
    EXPECT_EQ (ConfigImage()[scenesOffset + sceneSize + 1], 0x21);
}

TEST_F (Supervisor, AScenePickedOnTheControllerDuringTheReadKeepsTheEditsWhereTheyWere)
{
    plugIn();
    ticks (1);
    fromController (hex ("F0 00 20 54 30 00 08 03 F7"));    // current scene 2
    fromController (hex ("F0 00 20 54 30 03 43 01 05 F7")); // stored scene 2, control 66
    fromController (hex ("F0 00 20 54 30 11 43 01 06 F7")); // stored scene 16, control 66
    fromController (hex ("F0 00 20 54 30 00 71 11 F7"));    // scene 16 picked on the controller
    fromController (hex ("F0 00 20 54 30 62 43 01 09 F7")); // the unsaved edit of scene 2
    fromController (endOfDump);
    ticks (5);
    ASSERT_TRUE (link->isConnectionEstablished());

    EXPECT_EQ (ConfigImage()[currentSceneOffset], 16);
    EXPECT_EQ (ConfigImage()[1308 + 2], 9) << "the edit belongs to the scene it was made in";
    EXPECT_EQ (ConfigImage()[1308 + 16], 6) << "the scene picked shows what the controller stored of it";
    EXPECT_EQ (SyncedImage()[1308 + 16], 6);
}

// A full save, or the write of a loaded file whose last page took it in after the controller
// went: neither waits for the next controller.
TEST_F (Supervisor, AWholeWriteAskedForWithoutAControllerNeverRuns)
{
    for (const int request : { linkrequest::fullSave, linkrequest::allScenes })
    {
        SCOPED_TRACE ("request " + std::to_string (request));
        for (const bool unplugged : { true, false })
        {
            SCOPED_TRACE (unplugged ? "nothing plugged in" : "plugged in, still being read");
            if (! unplugged)
            {
                plugIn();
                ticks (1);
                ASSERT_EQ (lastSent(), dumpRequest);
            }
            link->handleRequest (request, 1, 0, 0);
            EXPECT_FALSE (link->transfers().transferPending());

            // The controller read afterwards is not written to by the old request.
            if (unplugged)
            {
                plugIn();
                ticks (1);
            }
            fromController (endOfDump);
            ticks (5);
            ASSERT_TRUE (link->isConnectionEstablished());
            fromController (acknowledgement); // the edit mode's
            acknowledgeWhileWaiting();
            for (const auto& m : sent())
                EXPECT_FALSE (m.size() > 6 && m[4] == 0x30 && (m[5] == 0x31 || (m[5] >= 1 && m[5] <= 48))) << "a store or a scene went out";
            EXPECT_FALSE (link->transfers().transferPending());
            pullOut();
            ticks (1);
            midi.clearSent();
        }
    }
}

TEST_F (Supervisor, TimeOutsWhileConnecting)
{
    struct Case
    {
        const char* what;
        bool ports;
        int ticksToTimeOut;
    };
    for (auto c : { Case { "dump request unanswered", true, 400 }, Case { "no controller output", false, 500 } })
    {
        SCOPED_TRACE (c.what);
        TearDown();
        midi.removeAllPorts();
        events.clear();
        SetUp();
        if (c.ports)
            plugIn();
        else
            usb.paths = "usb#vid_2fc6&pid_0036#1-2";
        ticks (1); // plugged in (and, with ports, the dump request)
        ticks (c.ticksToTimeOut - 1);
        EXPECT_EQ (events.count (linkevent::timeOut), 0);
        ticks (1);
        EXPECT_EQ (events.count (linkevent::timeOut), 1);
        ticks (600);
        EXPECT_EQ (events.count (linkevent::timeOut), 1);
    }
}

TEST_F (Supervisor, UnpluggingWhileConnectedResetsTheLink)
{
    connect();
    ConfigImage()[500] = 42; // an unsaved edit
    pullOut();
    ticks (1);
    EXPECT_EQ (events.all(), (std::vector<Event> { { linkevent::usb, 1, 0, 0 }, { linkevent::connection, 0, 0, 0 }, { linkevent::linkReset, 0, 1, 0 } }));
    EXPECT_EQ (SyncedImage(), ConfigImage());
    EXPECT_FALSE (link->isConnectionEstablished());
    EXPECT_EQ (connectionCounter.load(), 0);
    ticks (10);
    EXPECT_EQ (events.all().size(), 3u);

    // Plugged in again, it is read again.
    midi.clearSent();
    plugIn();
    ticks (1);
    EXPECT_EQ (sent(), std::vector<Bytes> { dumpRequest });
}

TEST_F (Supervisor, UnpluggingWhileLoadingReadsAgainOnReplug)
{
    plugIn();
    ticks (1);
    pullOut();
    ticks (1);
    EXPECT_EQ (events.all().back(), (Event { linkevent::usb, 1, 0, 0 }));
    midi.clearSent();
    plugIn();
    ticks (1);
    EXPECT_EQ (sent(), std::vector<Bytes> { dumpRequest });
    EXPECT_TRUE (events.has ({ linkevent::loading, 1, 1, 0 }));
}

// Scene, curve and scene-selection requests do nothing until the configuration has been read (the
// pages set themselves up then), and the first one after each read goes out: no user edit is lost.
TEST_F (Supervisor, SceneCurveAndSelectionRequestsWaitOnlyForTheRead)
{
    const auto requestAll = [&] {
        link->handleRequest (linkrequest::curve, 1, 1);
        for (int i = 0; i < 9; ++i)
            fromController (acknowledgement); // the curve and its store
        link->handleRequest (linkrequest::selectScene, 3);
        link->handleRequest (linkrequest::scene, 5, 0, 0);
    };

    plugIn();
    ticks (1);
    ASSERT_EQ (lastSent(), dumpRequest);
    midi.clearSent();
    requestAll();
    EXPECT_TRUE (sent().empty()) << "nothing before the configuration is read";

    fromController (endOfDump);
    ticks (5);
    ASSERT_TRUE (link->isConnectionEstablished());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round == 0 ? "the first read" : "a read after a re-plug");
        midi.clearSent();
        requestAll();
        ASSERT_GE (sent().size(), 11u);
        EXPECT_EQ (sent()[0][5], 0x65) << "curve 1, first part";
        EXPECT_EQ (sent()[8], hex ("F0 00 20 54 30 69 F7")) << "its store";
        EXPECT_EQ (sent()[9], hex ("F0 00 20 54 30 00 08 04 F7")) << "the scene selection";
        EXPECT_EQ (sent()[10][5], 6) << "scene 5's first record";

        pullOut();
        ticks (1);
        plugIn();
        ticks (1);
        midi.clearSent();
        requestAll();
        EXPECT_TRUE (sent().empty()) << "nothing while the configuration is read again";
        fromController (endOfDump);
        ticks (5);
        for (int i = 0; i < 70; ++i)
            fromController (acknowledgement);
    }

    // p2 = 0 waits ten ticks.
    midi.clearSent();
    link->handleRequest (linkrequest::curve, 2, 0);
    ticks (9);
    EXPECT_TRUE (sent().empty());
    ticks (1);
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent()[0][5], 0x66);
}

TEST_F (Supervisor, SimpleRequestsSendTheirMessage)
{
    connect();
    struct Case
    {
        int code, p1;
        const char* bytes;
    };
    const Case cases[] = {
        { linkrequest::padBank, 2, "F0 00 20 54 30 00 09 02 F7" },
        { linkrequest::encoderBank, 1, "F0 00 20 54 30 00 0A 01 F7" },
        { linkrequest::editMode, 0, "F0 00 20 54 30 7B 00 F7" },
        { linkrequest::bankMode, 1, "F0 00 20 54 30 00 72 01 F7" },
        { linkrequest::sceneBank, 2, "F0 00 20 54 30 00 73 02 F7" },
        { linkrequest::globalParameters, 1, "F0 00 20 54 30 31 F7" },
        { linkrequest::repeatParameters, 1, "F0 00 20 54 30 31 F7" },
        { linkrequest::bootLoaderUpdate, 1, "F0 00 20 54 29 30 F7" },
        { linkrequest::factoryReset, 0, "F0 00 20 54 30 70 F7" },
        { linkrequest::factoryReset, 1, "F0 00 20 54 30 6F F7" },
    };
    for (auto& c : cases)
    {
        midi.clearSent();
        link->handleRequest (c.code, c.p1);
        EXPECT_EQ (toHex (lastSent()), c.bytes) << c.code;
    }
    EXPECT_EQ (ConfigImage()[39146], 2);
    EXPECT_EQ (ConfigImage()[39147], 1);
}

TEST_F (Supervisor, MonitorModeIsSentOnChangeAndAnnouncedOnce)
{
    connect();
    link->handleRequest (linkrequest::monitorMode, 0); // unchanged: nothing
    EXPECT_TRUE (sent().empty());
    link->handleRequest (linkrequest::monitorMode, 1);
    link->handleRequest (linkrequest::monitorMode, 2);
    link->handleRequest (linkrequest::monitorMode, 2);
    EXPECT_EQ (sent(), (std::vector<Bytes> { hex ("F0 00 20 54 02 01 F7"), hex ("F0 00 20 54 02 02 F7") }));
    EXPECT_EQ (events.count (linkevent::monitorOn), 1);
    link->handleRequest (linkrequest::monitorMode, 0);
    link->handleRequest (linkrequest::monitorMode, 1);
    EXPECT_EQ (events.count (linkevent::monitorOn), 2);
    EXPECT_EQ (link->monitorModeSent(), 1);
}

TEST_F (Supervisor, RequestsWithoutOutputSkipTheirOtherWork)
{
    connect();
    pullOut();
    usb.paths = "usb#vid_2fc6&pid_0036#1-2"; // still on the bus: the link keeps its state
    ticks (1);
    ASSERT_EQ (link->ports().deviceOutput(), nullptr);
    link->handleRequest (linkrequest::padBank, 2);
    link->handleRequest (linkrequest::monitorMode, 1);
    link->handleRequest (linkrequest::factoryReset, 0);
    EXPECT_EQ (ConfigImage()[39146], 0);
    EXPECT_EQ (link->monitorModeSent(), 0);
    EXPECT_EQ (events.count (linkevent::monitorOn), 0);
    EXPECT_EQ (events.count (linkevent::connection), 0);
    EXPECT_EQ (link->commandTimeoutTicks(), 0);
    EXPECT_EQ (padReportsEnabled.load(), 0);
    EXPECT_EQ (busyWarnings, 1); // once per loss of the output
}

TEST_F (Supervisor, FactoryResetWaitsForTheControllerToSpeak)
{
    connect();
    link->handleRequest (linkrequest::factoryReset, 0);
    EXPECT_TRUE (events.has ({ linkevent::connection, 0, 0, 0 }));
    ticks (200);
    fromController (hex ("F0 00 20 54 30 00 03 05 F7")); // any parameter message clears it
    ticks (400);
    EXPECT_EQ (events.count (linkevent::timeOut), 0);
    link->handleRequest (linkrequest::factoryReset, 1);
    ticks (400);
    EXPECT_EQ (events.count (linkevent::timeOut), 1);
}

// The boot loader's update asked of a controller that does not answer: a scene picked on it
// meanwhile is no answer, and the update still ends in a time-out.
TEST_F (Supervisor, AFirmwareCommandIsNotAnsweredByAScenePickedOnTheController)
{
    connect();
    link->handleRequest (linkrequest::bootLoaderUpdate, 1);
    ASSERT_GT (link->commandTimeoutTicks(), 0);
    ticks (200);
    fromController (hex ("F0 00 20 54 30 00 71 05 F7")); // scene 4 picked
    EXPECT_GT (link->commandTimeoutTicks(), 0);
    ticks (400);
    EXPECT_EQ (events.count (linkevent::timeOut), 1);
}

TEST_F (Supervisor, MainFirmwareRequestPausesTheScan)
{
    connect();
    const int usbChecks = usb.calls;
    link->handleRequest (linkrequest::mainFirmwareUpdate, 2);
    EXPECT_EQ (sent(), std::vector<Bytes> { hex ("F0 00 20 54 29 03 F7") });
    EXPECT_EQ (expectBootPort.load(), 1);
    ticks (1);
    // Firmware-update mode keeps the outputs: no disconnection event, only the reset.
    EXPECT_EQ (events.all(), (std::vector<Event> { { linkevent::linkReset, 0, 1, 1 } }));
    ticks (49);
    EXPECT_EQ (usb.calls, usbChecks);
    ticks (1);
    EXPECT_EQ (usb.calls, usbChecks + 1);
}

TEST_F (Supervisor, MainFirmwareRequestInBootModeStartsOnTheReply)
{
    plugIn ("boot_Vemo MIDI 1");
    ticks (1);
    EXPECT_EQ (deviceInBootMode.load(), 1);
    EXPECT_TRUE (events.has ({ linkevent::bootLoaderFound, 1, 0, 0 }));
    EXPECT_TRUE (sent().empty()); // no dump request to a boot loader
    link->handleRequest (linkrequest::mainFirmwareUpdate, 2);
    EXPECT_EQ (sent(), std::vector<Bytes> { hex ("F0 00 20 54 29 03 F7") });
    EXPECT_EQ (link->commandTimeoutTicks(), 400) << "a boot loader that never answers ends in a time-out";
    fromController (hex ("F0 00 20 54 29 03 F7"));
    ASSERT_EQ (sent().size(), 2u);
    EXPECT_EQ (sent()[1].size(), 42u);
    EXPECT_EQ (sent()[1][5], 0x05);
}

TEST_F (Supervisor, ChannelAndRealTimeMessagesAndThru)
{
    const juce::String synth = midi.addOutput ("Synth");
    connect();
    // Inputs listed after the controller's are opened too.
    const juce::String keyboard = midi.addInput ("Keys");
    ticks (1);
    // Not yet forwarded: Thru is off.
    fromController (hex ("90 3C 64"));
    EXPECT_EQ (events.all(), (std::vector<Event> { { linkevent::channelMessage, 0x90, 0x3C, 0x64 } }));
    EXPECT_TRUE (midi.sentMessages (synth).empty());

    link->handleRequest (linkrequest::setThru, 1);
    link->handleRequest (linkrequest::openThru, 0); // "Synth" is the first output
    ASSERT_TRUE (link->ports().thruActive());
    fromController (hex ("C0 05"));
    fromController (hex ("F0 7F 7F 06 02 F7"));
    EXPECT_EQ (midi.sentMessages (synth), (std::vector<Bytes> { hex ("C0 05"), hex ("F0 7F 7F 06 02 F7") }));
    EXPECT_TRUE (events.has ({ linkevent::channelMessage, 0xC0, 0x05, 0 }));
    EXPECT_TRUE (events.has ({ linkevent::realTimeMessage, 0x06, 0x02, 0 }));

    // From another input: to the controller, not to the monitor.
    events.clear();
    midi.inject (keyboard, hex ("B0 07 40"));
    midi.inject (keyboard, hex ("F0 7F 7F 06 03 F7"));
    EXPECT_EQ (sent(), (std::vector<Bytes> { hex ("B0 07 40"), hex ("F0 7F 7F 06 03 F7") }));
    EXPECT_TRUE (events.all().empty());

    // A note for the Thru port from a page.
    link->handleRequest (linkrequest::thruNote, 0x50, 0x3C);
    EXPECT_EQ (midi.sentMessages (synth).back(), hex ("90 3C 50"));
}

TEST_F (Supervisor, ChannelMessagesNeedAnEstablishedConnection)
{
    plugIn();
    ticks (1);
    events.clear();
    fromController (hex ("90 3C 64"));
    EXPECT_TRUE (events.all().empty());
}

TEST_F (Supervisor, PadReports)
{
    const juce::String synth = midi.addOutput ("Synth");
    plugIn();
    ticks (1);
    fromController (hex ("F0 00 20 54 02 02 24 05 40 F7"));
    EXPECT_EQ (events.count (linkevent::padReport), 0); // not before the dump is committed
    fromController (endOfDump);
    ticks (5);
    fromController (hex ("F0 00 20 54 02 02 24 05 40 F7"));
    EXPECT_TRUE (events.has ({ linkevent::padReport, 5, 0x3E, 0x24 }));

    link->handleRequest (linkrequest::setThru, 1);
    link->handleRequest (linkrequest::openThru, 0);
    fromController (hex ("F0 00 20 54 02 02 24 05 00 F7"));
    EXPECT_EQ (midi.sentMessages (synth), std::vector<Bytes> { hex ("90 24 00") });
    EXPECT_EQ (events.count (linkevent::padReport), 1);

    link->handleRequest (linkrequest::factoryReset, 0);
    fromController (hex ("F0 00 20 54 02 02 24 05 40 F7"));
    EXPECT_EQ (events.count (linkevent::padReport), 1);
}

TEST_F (Supervisor, ControllerReports)
{
    connect();
    fromController (hex ("F0 00 20 54 29 08 F7"));
    fromController (hex ("F0 00 20 54 29 24 F7"));
    fromController (hex ("F0 00 20 54 29 01 01 54 F7"));
    fromController (hex ("F0 00 20 54 29 02 01 02 F7"));
    fromController (hex ("F0 00 20 54 30 00 71 05 F7"));
    EXPECT_EQ (events.all(), (std::vector<Event> { { linkevent::controlReport, 0, 0, 0 }, { linkevent::controlReport, 28, 0, 0 }, { linkevent::firmwareVersion, 1, 0x54, 0 }, { linkevent::bootLoaderVersion, 1, 2, 0 }, { linkevent::currentSceneChanged, 0, 0, 0 } }));
    EXPECT_EQ (ConfigImage()[39145], 4);
    EXPECT_EQ (SyncedImage()[39145], 4);
}

TEST_F (Supervisor, FarewellBeforeThePortsClose)
{
    connect();
    link.reset();
    EXPECT_EQ (sent(), (std::vector<Bytes> { hex ("F0 00 20 54 30 7B 00 F7"), hex ("F0 00 20 54 02 01 F7") }));
}

TEST_F (Supervisor, NoFarewellAndNoWarningWithoutOutput)
{
    link.reset();
    EXPECT_TRUE (midi.sentMessages (out).empty());
    EXPECT_EQ (busyWarnings, 0);
}

TEST_F (Supervisor, StalledTransferTimesOutAndIsAbandoned)
{
    connect();
    link->handleRequest (linkrequest::fullSave, 0);
    ASSERT_EQ (sent().size(), 1u);
    // Acknowledgements keep it alive however slow they are.
    ticks (399);
    fromController (acknowledgement);
    ticks (399);
    EXPECT_EQ (events.count (linkevent::timeOut), 0);
    ticks (1);
    EXPECT_EQ (events.all(), (std::vector<Event> { { linkevent::timeOut, 0, 0, 0 } }));
    EXPECT_FALSE (link->transfers().waitingForAcknowledgement());
    // A late acknowledgement does not bring it back.
    const auto count = sent().size();
    fromController (acknowledgement);
    EXPECT_EQ (sent().size(), count);
    ticks (1000);
    EXPECT_EQ (events.count (linkevent::timeOut), 1);
    EXPECT_EQ (events.count (linkevent::transferFinished), 0);
}

TEST_F (Supervisor, LosingTheControllerEndsEveryTransferAndPendingStep)
{
    struct Case
    {
        const char* what;
        std::function<void()> start;
    };
    const Case cases[] = {
        { "full save, 100 messages acknowledged", [this] {
             link->handleRequest (linkrequest::fullSave, 1);
             for (int i = 0; i < 100; ++i)
                 acknowledgeLast();
         } },
        { "closing phase of an all-scenes write", [this] {
             link->handleRequest (linkrequest::allScenes);
             acknowledgeWhileWaiting();
             ticks (50);
             ASSERT_GT (link->closingCountdownTicks(), 0);
         } },
        { "scene store waiting for its store command", [this] {
             forgetSent();
             link->handleRequest (linkrequest::scene, 5, 0, 1);
         } },
        { "curve scheduled ten ticks ahead", [this] {
             link->handleRequest (linkrequest::curve, 0, 1); // the first is ignored
             link->handleRequest (linkrequest::curve, 2, 0);
         } },
        { "curve with its store command to follow", [this] {
             link->handleRequest (linkrequest::curve, 0, 1);
             link->handleRequest (linkrequest::curve, 1, 1);
         } },
        { "factory reset waiting for the controller", [this] { link->handleRequest (linkrequest::factoryReset, 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        midi.removeAllPorts();
        events.clear();
        SetUp();
        connect();
        c.start();

        pullOut();
        ticks (1);
        EXPECT_TRUE (events.has ({ linkevent::connection, 0, 0, 0 }));
        EXPECT_TRUE (events.has ({ linkevent::linkReset, 0, 1, 0 }));
        EXPECT_FALSE (link->transfers().transferPending());
        EXPECT_EQ (link->closingCountdownTicks(), 0);
        EXPECT_EQ (link->commandTimeoutTicks(), 0);
        EXPECT_EQ (link->pendingSceneSelection(), 0);
        // Nothing finishes or times out while the controller is away.
        ticks (600);
        EXPECT_EQ (events.count (linkevent::transferFinished), 0);
        EXPECT_EQ (events.count (linkevent::timeOut), 0);

        // Plugged in again, it is read afresh; the acknowledgements of what the commit sends
        // resume nothing.
        connect();
        acknowledgeLast();
        acknowledgeLast();
        ticks (600);
        EXPECT_EQ (sent(), std::vector<Bytes> {});
        EXPECT_EQ (events.count (linkevent::transferFinished), 0);
        EXPECT_EQ (events.count (linkevent::timeOut), 0);
    }
}

TEST_F (Supervisor, ASceneStoreLeavesNoSelectionForLaterTransfers)
{
    // Requests after the scene store; both must leave the controller on the editor's scene 3.
    for (auto followers : { std::vector<int> { linkrequest::allScenes }, std::vector<int> { linkrequest::fullSave, linkrequest::allScenes } })
    {
        SCOPED_TRACE (followers.size() == 1 ? "all-scenes write" : "full save, then all-scenes write");
        TearDown();
        midi.removeAllPorts();
        events.clear();
        SetUp();
        connect();
        SyncedImage()[currentSceneOffset] = 3;
        forgetSent();
        link->handleRequest (linkrequest::scene, 20, 0, 1); // "Save To Vemo" of scene 21
        acknowledgeWhileWaiting();
        midi.clearSent();

        for (int code : followers)
        {
            link->handleRequest (code);
            EXPECT_EQ (link->pendingSceneSelection(), 0);
            acknowledgeWhileWaiting();
        }
        ASSERT_EQ (link->closingCountdownTicks(), 300);
        for (int i = 0; i < 400; ++i)
        {
            ticks (1);
            acknowledgeWhileWaiting();
        }
        const auto scene4 = hex ("F0 00 20 54 30 00 08 04 F7");
        EXPECT_EQ (sceneSelectionsSent(), std::vector<Bytes> (followers.size(), scene4));
        EXPECT_EQ (events.withCode (linkevent::transferFinished).back(), (Event { linkevent::transferFinished, 0, 0, 1 }));
    }
}

TEST_F (Supervisor, AStartedFirmwarePassOutlivesTheCommandTimeOut)
{
    connect();
    link->handleRequest (linkrequest::mainFirmwareUpdate, 2);
    ASSERT_EQ (link->commandTimeoutTicks(), 400);
    // The controller restarts into its boot loader, whose port shows up late.
    midi.removePort (in);
    midi.removePort (out);
    ticks (250);
    in = midi.addInput ("boot_Vemo MIDI 1");
    out = midi.addOutput ("boot_Vemo MIDI 1");
    ticks (1);
    ASSERT_TRUE (events.has ({ linkevent::bootLoaderFound, 0, 0, 0 }));
    ASSERT_EQ (lastSent(), hex ("F0 00 20 54 29 03 F7"));

    fromController (hex ("F0 00 20 54 29 03 F7"));
    ASSERT_EQ (lastSent().size(), 42u); // block 0
    // The first block takes long to be acknowledged, past the command time-out of the request.
    ticks (200);
    fromController (hex ("F0 00 20 54 29 05 F7"));
    EXPECT_EQ (events.count (linkevent::timeOut), 0);
    ASSERT_EQ (lastSent().size(), 42u);
    EXPECT_EQ (lastSent()[5], 0x05);
    EXPECT_EQ (lastSent()[7], 1) << "block 1 follows";
    EXPECT_EQ (link->firmware().currentPass(), FirmwareProgrammer::Pass::mainProgram);

    // From now on the pass's own watchdog decides.
    ticks (MsgProcessingCenter::acknowledgeTimeoutTicks - 1);
    EXPECT_EQ (events.count (linkevent::timeOut), 0);
    ticks (1);
    EXPECT_EQ (events.count (linkevent::timeOut), 1);
}

TEST_F (Supervisor, NothingSentIsNothingToWaitFor)
{
    connect();
    forgetSent();
    link->handleRequest (linkrequest::curve, 0, 1); // the first curve request is ignored
    // The controller's output goes while it stays on the USB bus.
    pullOut();
    usb.paths = "usb#vid_2fc6&pid_0036#1-2";
    ticks (1);
    ASSERT_EQ (link->ports().deviceOutput(), nullptr);

    struct Case
    {
        const char* what;
        int code, p1, p2, p3;
    };
    // The all-scenes write last: while it is pending, scene requests are ignored.
    for (auto c : { Case { "scene store", linkrequest::scene, 5, 0, 1 }, Case { "scene", linkrequest::scene, 6, 0, 0 },
                    Case { "curve", linkrequest::curve, 1, 1, 0 }, Case { "full save", linkrequest::fullSave, 0, 0, 0 },
                    Case { "all scenes", linkrequest::allScenes, 0, 0, 0 } })
    {
        SCOPED_TRACE (c.what);
        link->handleRequest (c.code, c.p1, c.p2, c.p3);
        EXPECT_TRUE (link->transfers().transferPending());
        EXPECT_FALSE (link->transfers().waitingForAcknowledgement());
        ticks (MsgProcessingCenter::acknowledgeTimeoutTicks + 10);
        EXPECT_EQ (events.count (linkevent::timeOut), 0);
    }
    EXPECT_EQ (busyWarnings, 1);
}
} // namespace

// A paste into several scenes asks for them one after the other; a scene asked for while another
// is still going out waits for it instead of cutting it short.
TEST_F (Supervisor, ASceneAskedForWhileAnotherGoesOutWaitsForIt)
{
    connect();
    link->handleRequest (linkrequest::scene, 2, 1, 0);
    for (int i = 0; i < 10; ++i)
        acknowledgeLast();
    link->handleRequest (linkrequest::scene, 5, 1, 0);
    link->handleRequest (linkrequest::scene, 9, 1, 0);
    acknowledgeWhileWaiting();
    for (int i = 0; i < 3; ++i) // what a transfer's last message leaves unanswered
        acknowledgeLast();

    std::map<int, int> recordsOf;
    std::vector<int> order;
    for (const auto& m : sent())
    {
        if (m.size() <= 7 || m[4] != 0x30 || m[5] < 1 || m[5] > 48)
            continue;
        if (order.empty() || order.back() != m[5] - 1)
            order.push_back (m[5] - 1);
        ++recordsOf[m[5] - 1];
    }
    // Every record but the pedal's (a parameter message) of each scene, one scene after the other.
    const int records = proto::pedalControl;
    EXPECT_EQ (recordsOf[2], records);
    EXPECT_EQ (recordsOf[5], records);
    EXPECT_EQ (recordsOf[9], records);
    EXPECT_EQ (order, (std::vector<int> { 2, 5, 9 }));
}

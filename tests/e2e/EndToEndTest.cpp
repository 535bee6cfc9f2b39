/*
 * Runs the device link against the virtual controller, from plugging in to firmware updates. A
 * test connects, sends requests through the rig and moves time on by ticks; request() and tick()
 * return once the replies have been handled. It then compares three things: the messages recorded
 * at the controller's output, the events the link posted, and the shared images ConfigImage (as
 * edited) and SyncedImage (as stored) with the controller's working and stored memory. The event
 * log must be cleared before a second connect() in the same test, because an old connection event
 * would satisfy it at once.
 */
#include "device/FirmwareBuffers.h"
#include "e2e/EndToEndRig.h"

#include <gtest/gtest.h>

#include <random>

using namespace vemo;
using namespace vemo::e2e;
using linktest::hex;
using linktest::toHex;

namespace
{
#if VEMO_E2E_THREADED
constexpr auto delivery = VirtualController::Delivery::threaded;
// The same tests under their own names, so both programs register with CTest side by side.
#define EndToEnd ThreadedEndToEnd
#define FirmwareUpdate ThreadedFirmwareUpdate
#else
constexpr auto delivery = VirtualController::Delivery::synchronous;
#endif

// 3398 messages: the opening command, 70 for each of the 48 scenes (69 records and a store
// command), 32 curve parts, four curve stores and a closing parameter message.
constexpr int fullSaveMessages = 1 + 48 * 70 + 32 + 4 + 1;
// Everything from the global channel to the pedal's type travels on the wire; the bytes before
// are the header and two reserved ones, the bytes after the current scene, banks and page state.
constexpr int wireFrom = 8;
// The end is exclusive, so the + 1 takes in the pedal's type. The current scene and the banks have
// to be checked on their own.
constexpr int wireTo = pedalTypeOffset + 1;

class EndToEnd : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each begins with a new rig and with images
    // the rig has reset.
    EndToEndRig rig { delivery };

    std::vector<Bytes> sentSince (std::size_t first) const { return rig.ports.sentSince (first); }
};

// A random image the wire carries completely: every field inside its range, and in each record
// only the bytes its type sends (the others are 0, as a freshly read image has them).
ImageBytes randomWireImage (std::uint32_t seed)
{
    // A seed gives the same image again in the same build. The draws happen in sequence, so adding
    // or removing one changes the values that follow.
    std::mt19937 random (seed);
    auto value = [&random] (int lo, int hi) { return (std::uint8_t) std::uniform_int_distribution<int> (lo, hi) (random); };

    ImageBytes image;
    resetImage (image);
    image[8] = value (0, 15);  // channel
    image[9] = value (0, 7);   // octave
    image[10] = value (0, 24); // transpose
    image[11] = value (0, 6);
    for (int i = 12; i <= 18; ++i)
        image[(std::size_t) i] = value (1, 127);
    image[19] = value (10, 127);
    // Four tables of 16 pads with 4 bytes each.
    for (int i = padTablesOffset; i < repeatFieldsOffset; ++i)
        image[(std::size_t) i] = value (0, 127);
    image[276] = value (0, 1);
    image[277] = value (0, 1);
    // Two draws add up to a tempo from 20 to 240. It is stored in base 128 so that both halves fit
    // in seven bits: 240 gives 1 and 112.
    const int tempo = value (20, 127) + value (0, 113);
    image[278] = (std::uint8_t) (tempo / 128);
    image[279] = (std::uint8_t) (tempo % 128);
    image[280] = value (0, 7);
    image[281] = value (1, 99);
    // Swing is held as an index, which the wire sends as a value: 0 goes as 50 and 5 as 99.
    image[282] = value (0, 5);
    image[283] = value (0, 1);
    for (int i = curvesOffset; i < curvesOffset + 4 * curveSize; ++i)
        image[(std::size_t) i] = value (1, 127);
    for (int s = 0; s < sceneCount; ++s)
    {
        image[(std::size_t) (sceneControl66Offset + s)] = value (0, 127);
        image[(std::size_t) (sceneControl67Offset + s)] = value (0, 127);
    }

    // The positions each type of a 13-byte record carries.
    static const std::vector<int> padBytes[4] = { { 0, 1 }, { 2, 3, 4 }, { 5, 6, 7, 8, 9 }, { 10, 11 } };
    // The type is drawn first, then its own bytes are filled. Type 1 fills 2, 3 and 4; a value in
    // another place would not reach the controller and would show up as a difference after reading
    // back.
    auto padRecord = [&] (std::size_t at) {
        const int type = value (0, 3);
        image[at + 12] = (std::uint8_t) type;
        for (int b : padBytes[type])
            image[at + (std::size_t) b] = value (0, 127);
    };
    for (int s = 0; s < sceneCount; ++s)
    {
        const auto scene = (std::size_t) (scenesOffset + sceneSize * s);
        for (int n = 0; n < 48; ++n)
            padRecord (scene + 13 * (std::size_t) n);
        for (int e = 0; e < 18; ++e)
        {
            const auto at = scene + 624 + 9 * (std::size_t) e;
            const int type = value (0, 3);
            image[at + 8] = (std::uint8_t) type;
            // Each type has its own pair: type 3 fills bytes 6 and 7, just before the type in byte
            // 8.
            image[at + 2 * (std::size_t) type] = value (0, 127);
            image[at + 2 * (std::size_t) type + 1] = value (0, 127);
        }
    }
    // The pedal has a record of the same 13-byte form, once per image and outside the scenes.
    padRecord (pedalOffset);
    return image;
}

//==============================================================================
TEST_F (EndToEnd, PluggingInReadsTheController)
{
    rig.controller().plugIn();
    // The player has edited the current scene without storing it.
    auto working = rig.controller().settings (VirtualController::Memory::working);
    const int current = working.currentScene();
    // XOR flips bits, so the edited values differ from the stored ones whatever those were.
    working.scenes[(std::size_t) current].aftertouchMode ^= 1;
    working.scenes[(std::size_t) current].pads[3].data[0] ^= 0x11;
    rig.controller().setSettings (VirtualController::Memory::working, working);

    // One tick finds the device and sends the request, and the settle() inside it handles the
    // reply.
    rig.tick();
    const auto events = rig.events.all();
    ASSERT_GE (events.size(), 2u);
    EXPECT_EQ (events[0], (Event { linkevent::usb, 0, 0, 0 }));
    EXPECT_EQ (events[1], (Event { linkevent::loading, 1, 1, 0 }));
    ASSERT_EQ (rig.ports.sentCount(), 1u);
    EXPECT_EQ (rig.ports.sent()[0], hex ("F0 00 20 54 30 7F F7"));
    // The stream has been applied (version reports on the way), the commit waits five ticks.
    EXPECT_TRUE (rig.events.has ({ linkevent::firmwareVersion, 1, 0x53, 0 }));
    EXPECT_TRUE (rig.events.has ({ linkevent::bootLoaderVersion, 1, 0x02, 0 }));
    // Four more ticks are not enough; the fifth one commits.
    rig.tick (4);
    EXPECT_EQ (rig.events.count (linkevent::connection), 0);
    rig.tick();
    const auto tail = rig.events.all();
    ASSERT_GE (tail.size(), 2u);
    // Loading reaches 100 before the connection is announced, and nothing comes after the
    // connection event.
    EXPECT_EQ (tail[tail.size() - 2], (Event { linkevent::loading, 100, 0, 0 }));
    EXPECT_EQ (tail.back(), (Event { linkevent::connection, 1, 0, 0 }));
    EXPECT_TRUE (rig.link->isConnectionEstablished());

    // Synced is the stored state; the current scene's edits show as unsaved changes.
    const auto stored = controllerImage (rig.controller(), VirtualController::Memory::stored);
    EXPECT_EQ (firstDifference (SyncedImage(), stored, wireFrom, wireTo), -1);
    const auto edited = controllerImage (rig.controller(), VirtualController::Memory::working);
    EXPECT_EQ (firstDifference (ConfigImage(), edited, wireFrom, wireTo), -1);
    EXPECT_TRUE (hasUnsavedChanges());
    // This offset lies past wireTo, so the comparisons above do not reach it.
    EXPECT_EQ (ConfigImage()[currentSceneOffset], current);

    // Edit mode on and the monitor mode follow the commit.
    EXPECT_EQ (rig.controller().editMode(), 1);
    EXPECT_EQ (rig.controller().monitorMode(), 0);
}

TEST_F (EndToEnd, SilentControllerTimesOut)
{
    // Silenced before it is plugged in, so that even the first request gets no answer.
    rig.controller().setSilent (true);
    rig.controller().plugIn();
    rig.tick();
    EXPECT_EQ (rig.ports.sentCount(), 1u); // the dump request, never answered
    // The request went out in the first tick. 399 more bring no time-out and the 400th does, 8
    // seconds at 20 ms a tick.
    rig.tick (399);
    EXPECT_EQ (rig.events.count (linkevent::timeOut), 0);
    rig.tick();
    EXPECT_EQ (rig.events.count (linkevent::timeOut), 1);
    EXPECT_FALSE (rig.link->isConnectionEstablished());
}

TEST_F (EndToEnd, ControllerOutputThatNeverAppearsTimesOut)
{
    // The USB side still reports the device while its MIDI output is missing from the list, so the
    // link has nowhere to send its request.
    rig.ports.hideController = true;
    rig.controller().plugIn();
    rig.tick();
    EXPECT_EQ (rig.events.all(), (std::vector<Event> { { linkevent::usb, 0, 0, 0 } }));
    // One tick and 499 more make 500 without a time-out; the next one reports it.
    rig.tick (499);
    EXPECT_EQ (rig.events.count (linkevent::timeOut), 0);
    rig.tick();
    EXPECT_EQ (rig.events.count (linkevent::timeOut), 1);
    EXPECT_EQ (rig.ports.sentCount(), 0u);
}

TEST_F (EndToEnd, UnpluggingWhileConnected)
{
    ASSERT_TRUE (rig.connect());
    // The two images now differ in one byte, without which the equality checked after the
    // unplugging would prove nothing.
    ConfigImage()[scenesOffset + 5] ^= 1;
    // Needed twice: the list below is compared as a whole, and the later connect() must not find
    // the old connection event.
    rig.events.clear();
    rig.controller().pullOut();
    rig.tick();
    EXPECT_EQ (rig.events.all(), (std::vector<Event> { { linkevent::usb, 1, 0, 0 }, { linkevent::connection, 0, 0, 0 }, { linkevent::linkReset, 0, 1, 0 } }));
    EXPECT_EQ (SyncedImage(), ConfigImage());
    EXPECT_FALSE (rig.link->isConnectionEstablished());
    // The loss is reported once; fifty more ticks add no event.
    rig.tick (50);
    EXPECT_EQ (rig.events.all().size(), 3u);

    // Back again: read afresh.
    const auto before = rig.ports.sentCount();
    ASSERT_TRUE (rig.connect());
    EXPECT_EQ (rig.ports.sentSince (before)[0], hex ("F0 00 20 54 30 7F F7"));
}

TEST_F (EndToEnd, UnpluggingDuringAFullSave)
{
    ASSERT_TRUE (rig.connect());
    // The controller disappears after 500 messages, while the scene records of the save are still
    // going out.
    rig.controller().vanishAfterReceived (500);
    rig.events.clear();
    rig.request (linkrequest::fullSave, 0);
    // The tick in which the link notices that the device has gone.
    rig.tick();
    EXPECT_TRUE (rig.events.has ({ linkevent::connection, 0, 0, 0 }));
    EXPECT_TRUE (rig.events.has ({ linkevent::linkReset, 0, 1, 0 }));
    // The save ended with the controller: nothing waits, and no time-out follows while it is away.
    EXPECT_FALSE (rig.link->transfers().transferPending());
    // Longer than the 400 ticks after which an unanswered dump request times out.
    rig.tick (600);
    EXPECT_EQ (rig.events.count (linkevent::timeOut), 0);
    EXPECT_EQ (rig.events.count (linkevent::transferFinished), 0);

    // Plugged in again, the link reads it and the old save does not resume.
    const auto before = rig.ports.sentCount();
    ASSERT_TRUE (rig.connect());
    // The exact list: the dump request, edit mode on and monitor mode 0, with nothing of the old
    // save among them.
    EXPECT_EQ (rig.ports.sentSince (before), (std::vector<Bytes> { hex ("F0 00 20 54 30 7F F7"), hex ("F0 00 20 54 30 7B 01 F7"), hex ("F0 00 20 54 02 00 F7") }));
}

TEST_F (EndToEnd, FullSaveSendsEveryMessageAndStoresEverything)
{
    // The save stores the parameters the controller holds. Where those are the image's it sends
    // none; where they may not be (never sent, or a controller that stopped answering while they
    // went out), the global and then the repeat sequence go out before its store command.
    enum class Held
    {
        asShown,
        notSent,
        afterATimeOut
    };
    for (const auto held : { Held::asShown, Held::notSent, Held::afterATimeOut })
    {
        SCOPED_TRACE ("situation " + std::to_string ((int) held));
        ASSERT_TRUE (rig.connect());
        // Each situation has its own seed, so values left in the controller by the one before
        // cannot pass for newly saved ones.
        ConfigImage() = randomWireImage (11 + (std::uint32_t) held);
        if (held != Held::notSent)
        {
            // Both sequences run to their end inside request(), after which the link knows that
            // the controller holds the parameters shown.
            rig.request (linkrequest::globalParameters);
            rig.request (linkrequest::repeatParameters);
            ASSERT_FALSE (rig.link->transfers().transferPending());
        }
        if (held == Held::afterATimeOut)
        {
            // A scene going out when the controller stops answering: nothing is known of it.
            rig.controller().setSilent (true);
            rig.request (linkrequest::scene, 3);
            // One tick more than the limit, so that the time-out has been reported when the next
            // line looks for it.
            rig.tick (MsgProcessingCenter::acknowledgeTimeoutTicks + 1);
            ASSERT_EQ (rig.events.count (linkevent::timeOut), 1);
            rig.controller().setSilent (false);
        }
        // After a time-out the parameters count as unknown, although they had been sent and
        // acknowledged before it.
        const bool parametersFirst = held != Held::asShown;
        // 76 global messages and 8 repeat messages, 84 in all.
        const std::size_t parameterMessages = parametersFirst ? 76 + 8 : 0;

        const auto first = rig.ports.sentCount();
        rig.events.clear();
        rig.request (linkrequest::fullSave, 0);

        const auto sent = rig.ports.sentSince (first);
        // Fatal on a mismatch, because the lines below index into the list by position.
        ASSERT_EQ (sent.size(), parameterMessages + (std::size_t) fullSaveMessages);
        for (std::size_t i = 0; i < parameterMessages; ++i)
            EXPECT_EQ (sent[i][5], 0) << "message " << i; // parameter messages
        const auto* save = sent.data() + parameterMessages;
        EXPECT_EQ (save[0], hex ("F0 00 20 54 30 31 F7"));
        // A scene takes 70 messages. Scene 1 starts at index 1 + 70 = 71, has its pedal record at
        // 139 and its store command at 140.
        for (int s = 0; s < 48; ++s)
        {
            const auto& firstRecord = save[1 + 70 * (std::size_t) s];
            EXPECT_EQ (firstRecord[5], s + 1);
            EXPECT_EQ (firstRecord[6], 1);
            // The last of the 69 records is the pedal's, which goes out as parameter 70 hex and
            // carries no scene number.
            EXPECT_EQ (save[1 + 70 * (std::size_t) s + 68][6], 0x70);
            EXPECT_EQ (save[1 + 70 * (std::size_t) s + 69], (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x30, (std::uint8_t) (0x32 + s), 0xF7 }));
        }
        // The curve stores follow the 32 curve parts, at indexes 3393 to 3396 of the save.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (save[1 + 48 * 70 + 32 + (std::size_t) k], (Bytes { 0xF0, 0x00, 0x20, 0x54, 0x30, (std::uint8_t) (0x68 + k), 0xF7 }));
        // The save closes with sub-command 8, the current scene.
        EXPECT_EQ (sent.back()[6], 8);
        EXPECT_EQ (rig.events.all(), (std::vector<Event> { { linkevent::transferFinished, 0, 0, 0 } }));

        // Everything the wire carries is stored as shown, and the editor knows it.
        const auto stored = controllerImage (rig.controller(), VirtualController::Memory::stored);
        EXPECT_EQ (firstDifference (stored, ConfigImage(), wireFrom, wireTo), -1);
        EXPECT_EQ (firstDifference (SyncedImage(), ConfigImage(), wireFrom, wireTo), -1);
        // The next situation has to begin with a new read, so that what the link knew of the
        // parameters does not carry over. The log was cleared before the save, so connect() will
        // wait for a new connection event.
        rig.controller().pullOut();
        rig.tick (60);
        rig.controller().plugIn();
    }
}

TEST_F (EndToEnd, AllScenesWriteEndsWithItsClosingPhase)
{
    ASSERT_TRUE (rig.connect());
    ConfigImage() = randomWireImage (5);
    // Values the closing phase has to send: scene 7 goes as 08, the banks unchanged as 02 and 01.
    SyncedImage()[currentSceneOffset] = 7;
    SyncedImage()[padBankOffset] = 2;
    SyncedImage()[encoderBankOffset] = 1;
    const auto first = rig.ports.sentCount();
    rig.events.clear();
    rig.request (linkrequest::allScenes);
    // 3428 messages: 69 records per scene, the curve parts, and the global and repeat parameters.
    // The count leaves no room for store commands.
    EXPECT_EQ (rig.ports.sentCount() - first, 48u * 69 + 32 + 76 + 8);
    // The closing phase is only armed at this point; its messages wait for the ticks that follow.
    EXPECT_EQ (rig.link->closingCountdownTicks(), 300);

    // Returns everything sent during the given ticks, so a message that comes too early or too
    // late also fails the comparison.
    auto sentAt = [&] (int ticks) {
        const auto before = rig.ports.sentCount();
        rig.tick (ticks);
        return rig.ports.sentSince (before);
    };
    // The countdown goes from 300 to 299 here, and the calls below stop at 200, 100 and 1, the
    // ticks on which something is sent.
    EXPECT_EQ (sentAt (1), std::vector<Bytes> { hex ("F0 00 20 54 30 00 08 08 F7") });
    EXPECT_EQ (sentAt (99), std::vector<Bytes> { hex ("F0 00 20 54 30 00 09 02 F7") });
    EXPECT_EQ (sentAt (100).size(), 69u); // scene 0 once more
    EXPECT_EQ (sentAt (99), std::vector<Bytes> { hex ("F0 00 20 54 30 00 0A 01 F7") });
    EXPECT_EQ (rig.events.count (linkevent::transferFinished), 0);
    // The last tick brings the countdown to 0 and reports the end, with 1 as the third value; a
    // full save reports 0 there.
    rig.tick();
    EXPECT_EQ (rig.events.all(), (std::vector<Event> { { linkevent::transferFinished, 0, 0, 1 } }));

    // Everything the chain carries is in the controller's working settings.
    const auto working = controllerImage (rig.controller(), VirtualController::Memory::working);
    // The working memory is the one to compare, since this write contains no store command.
    EXPECT_EQ (firstDifference (working, ConfigImage(), wireFrom, wireTo), -1);
}

TEST_F (EndToEnd, AllScenesWriteSurvivesALostAcknowledgementInItsClosingPhase)
{
    // Acknowledgements of the closing phase, counted from its start: 1 the scene selection
    // (tick 299), 2 the pad bank (200), 3..71 the rewrite of scene 0 (100), 72 the encoder bank (1).
    struct Case
    {
        const char* what;
        // Since 3 is the first record of scene 0, 40 is its 38th and 71 its 69th and last.
        int lost;
    };
    for (auto c : { Case { "scene selection", 1 }, Case { "pad bank", 2 }, Case { "first record of scene 0", 3 },
                    Case { "a record in the middle of scene 0", 40 }, Case { "pedal record of scene 0", 71 },
                    Case { "encoder bank", 72 } })
    {
        SCOPED_TRACE (c.what);
        // The cases share a connection for as long as it lasts, so the controller is not read
        // again for each of them.
        if (! rig.link->isConnectionEstablished())
        {
            ASSERT_TRUE (rig.connect());
        }
        ConfigImage() = randomWireImage ((std::uint32_t) c.lost);
        SyncedImage()[currentSceneOffset] = 7;
        SyncedImage()[padBankOffset] = 2;
        SyncedImage()[encoderBankOffset] = 1;
        rig.events.clear();
        rig.request (linkrequest::allScenes);
        // The main part must be finished here, or the acknowledgements counted from now on would
        // not be those of the closing phase.
        ASSERT_EQ (rig.link->closingCountdownTicks(), 300);

        rig.controller().dropAcknowledgement (c.lost);
        rig.tick (300);
        EXPECT_EQ (rig.events.all(), (std::vector<Event> { { linkevent::transferFinished, 0, 0, 1 } }));
        // A record whose acknowledgement was lost is sent on by the next acknowledgement that
        // comes (the encoder bank's at the latest); nothing is left waiting and nothing times out.
        rig.tick (2);
        EXPECT_FALSE (rig.link->transfers().transferPending());
        // A full waiting period passes, so an acknowledgement still awaited would show up as a
        // time-out.
        rig.tick (MsgProcessingCenter::acknowledgeTimeoutTicks);
        EXPECT_EQ (rig.events.count (linkevent::timeOut), 0);

        const auto working = controllerImage (rig.controller(), VirtualController::Memory::working);
        EXPECT_EQ (firstDifference (working, ConfigImage(), wireFrom, wireTo), -1);
        // The scene and the banks lie outside the range compared above, so they are read from the
        // controller's settings.
        const auto settings = rig.controller().settings (VirtualController::Memory::working);
        EXPECT_EQ (settings.currentScene(), 7);
        EXPECT_EQ (settings.params[9], 2);  // pad bank
        EXPECT_EQ (settings.params[10], 1); // encoder bank
    }
}

TEST_F (EndToEnd, NothingIsLostWritingAndReadingBack)
{
    for (std::uint32_t seed : { 1u, 2u, 3u })
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        if (! rig.link->isConnectionEstablished())
        {
            ASSERT_TRUE (rig.connect());
        }
        // Kept apart from ConfigImage, which is emptied before the image is read back.
        const ImageBytes written = randomWireImage (seed);
        ConfigImage() = written;
        rig.request (linkrequest::allScenes);
        // 300 ticks run the closing phase to its end. The full save then puts the same image into
        // the stored memory.
        rig.tick (300);
        rig.request (linkrequest::fullSave, 0);
        // One end for the write and one for the save.
        ASSERT_EQ (rig.events.withCode (linkevent::transferFinished).size(), 2u);
        // Without this, the connect() below would find the earlier connection event and return
        // before the new read.
        rig.events.clear();

        for (auto memory : { VirtualController::Memory::working, VirtualController::Memory::stored })
            EXPECT_EQ (firstDifference (controllerImage (rig.controller(), memory), written, wireFrom, wireTo), -1);

        // Power cycle and read it into an empty editor.
        rig.controller().pullOut();
        // The link has to see the controller gone before the images are emptied, because the loss
        // itself makes the two images equal.
        rig.tick();
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        ASSERT_TRUE (rig.connect());
        EXPECT_EQ (firstDifference (ConfigImage(), written, wireFrom, wireTo), -1);
        EXPECT_EQ (firstDifference (SyncedImage(), written, wireFrom, wireTo), -1);
        EXPECT_FALSE (hasUnsavedChanges());
    }
}

TEST_F (EndToEnd, WrongOctaveEchoIsAnsweredWithTheOctaveAgain)
{
    ASSERT_TRUE (rig.connect());
    // Octave index 5 is 5 * 12 = 60 semitones, 3C hex on the wire.
    setGlobalField (3, 5);
    rig.controller().echoWrongOctave (1);
    const auto first = rig.ports.sentCount();
    rig.request (linkrequest::globalParameters, 0);
    const auto sent = rig.ports.sentSince (first);
    // The 76 global messages and one repeated octave.
    ASSERT_EQ (sent.size(), 77u);
    EXPECT_EQ (sent[1], hex ("F0 00 20 54 30 00 02 3C F7"));
    EXPECT_EQ (sent[2], hex ("F0 00 20 54 30 00 02 3C F7"));
    // The sequence goes on with sub-command 3; the repeat does not start it over.
    EXPECT_EQ (sent[3][6], 3);
    // The controller keeps semitones, where the image keeps the index.
    EXPECT_EQ (rig.controller().settings (VirtualController::Memory::working).params[2], 60);
}

TEST_F (EndToEnd, TheFirstCurveAndSceneRequestsAfterTheReadAreWrittenAndStored)
{
    ASSERT_TRUE (rig.connect());
    // A ramp with two entries per step, 0, 0, 1, 1 and so on up to 127, which stays within seven
    // bits.
    for (int i = 0; i < 256; ++i)
        ConfigImage()[(std::size_t) (curvesOffset + 256 * 2 + i)] = (std::uint8_t) (i / 2);
    auto before = rig.ports.sentCount();
    rig.request (linkrequest::curve, 2, 1);
    EXPECT_EQ (rig.ports.sentCount() - before, 9u) << "eight parts and the curve's store";
    const auto stored = controllerImage (rig.controller(), VirtualController::Memory::stored);
    // Curve 2 takes the 256 bytes from curvesOffset + 512 on.
    EXPECT_EQ (firstDifference (stored, ConfigImage(), curvesOffset + 512, curvesOffset + 768), -1);
    EXPECT_EQ (firstDifference (SyncedImage(), ConfigImage(), curvesOffset + 512, curvesOffset + 768), -1)
        << "the acknowledged store marks the curve as saved";

    // A scene edit, then its save: the scene store and the store command follow the records.
    ConfigImage()[(std::size_t) (scenesOffset + sceneSize * 4)] = 0x33;
    before = rig.ports.sentCount();
    // With 0 as the last parameter the 69 records go out and no store follows, so the edit reaches
    // the working memory alone.
    rig.request (linkrequest::scene, 4, 1, 0);
    EXPECT_EQ (rig.ports.sentCount() - before, 69u);
    const auto working = controllerImage (rig.controller(), VirtualController::Memory::working);
    EXPECT_EQ (firstDifference (working, ConfigImage(), scenesOffset + sceneSize * 4, scenesOffset + sceneSize * 5), -1);
    EXPECT_NE (SyncedImage()[(std::size_t) (scenesOffset + sceneSize * 4)], 0x33) << "sent is not saved";
    // With 1 as the last parameter the scene is stored as well, and then SyncedImage takes the new
    // value.
    rig.request (linkrequest::scene, 4, 1, 1);
    const auto storedScene = controllerImage (rig.controller(), VirtualController::Memory::stored);
    EXPECT_EQ (firstDifference (storedScene, ConfigImage(), scenesOffset + sceneSize * 4, scenesOffset + sceneSize * 5), -1);
    EXPECT_EQ (SyncedImage()[(std::size_t) (scenesOffset + sceneSize * 4)], 0x33);
}

TEST_F (EndToEnd, MidiThruBothWaysAndPadReports)
{
    // Both ports are added before openThru, which names the output by its place in the list.
    auto synth = rig.rig.virtualPorts().addOutput ("Synth");
    auto keys = rig.rig.virtualPorts().addInput ("Keys");
    ASSERT_TRUE (rig.connect());
    rig.request (linkrequest::setThru, 1);
    rig.request (linkrequest::openThru, 1); // outputs: the controller's, then "Synth"
    ASSERT_TRUE (rig.link->ports().thruActive());

    rig.events.clear();
    rig.controller().hitPad (0, 200);
    rig.settle();
    const auto thru = synth->messages();
    // Fatal when empty, since front() needs an element.
    ASSERT_FALSE (thru.empty());
    // The lower half of the status byte is the channel; 0x90 in the upper half is a note-on.
    EXPECT_EQ (thru.front()[0] & 0xF0, 0x90);
    EXPECT_EQ (rig.events.withCode (linkevent::channelMessage).front().p1, thru.front()[0]);
    // The pad report (monitor mode 0) becomes a pad report event; its release ends the note on the Thru port.
    EXPECT_EQ (rig.events.count (linkevent::padReport), 1);
    // A note-on with velocity 0 counts as a note-off in MIDI. The third value of the report is the
    // note.
    EXPECT_NE (std::find (thru.begin(), thru.end(), Bytes { 0x90, (std::uint8_t) rig.events.withCode (linkevent::padReport).front().p3, 0x00 }), thru.end());

    // From another input to the controller.
    const auto received = rig.controller().received().size();
    keys->inject (hex ("B0 07 40"));
    rig.settle();
    const auto all = rig.controller().received();
    ASSERT_EQ (all.size(), received + 1);
    EXPECT_EQ (all.back(), hex ("B0 07 40"));
}

#if VEMO_E2E_THREADED
TEST_F (EndToEnd, RealTimerAndPostedRequests)
{
    // As in the editor: the 20 ms timer ticks, requests are posted, replies come from the
    // controller's thread.
    rig.link->startTicking();
    rig.controller().plugIn();
    ASSERT_TRUE (rig.runUntil ([this] { return rig.events.has ({ linkevent::connection, 1, 0, 0 }); }, 10000));
    EXPECT_EQ (rig.events.all().front(), (Event { linkevent::usb, 0, 0, 0 }));

    const auto first = rig.ports.sentCount();
    // The 3 comes back as the first value of transferFinished, which identifies the transfer that
    // ended.
    rig.link->postMessage (new CCustomMessage (linkrequest::fullSave, 3));
    ASSERT_TRUE (rig.runUntil ([this] { return rig.events.has ({ linkevent::transferFinished, 3, 0, 0 }); }, 30000));
    // No parameters go out before the save: they have just been read from the controller and were
    // not edited.
    EXPECT_EQ (rig.ports.sentCount() - first, (std::size_t) fullSaveMessages);
    rig.link->stopTicking();
}
#endif

//==============================================================================
class FirmwareUpdate : public EndToEnd
{
protected:
    // The buffers supply the images the updates send. Their versions, 1 / 54 hex and 1 / 03,
    // differ from the 1 / 53 hex and 1 / 02 the controller reports when it is first read, so a
    // completed update can be told from none.
    void SetUp() override
    {
        const auto main = controllerfirmware::makeMainImage ({ 1, 0x54 }, 77);
        std::copy (main.begin(), main.end(), MainFirmwareBuffer().begin());
        const auto boot = controllerfirmware::makeBootLoaderImage ({ 1, 0x03 }, 78);
        std::copy (boot.begin(), boot.end(), BootLoaderBuffer().begin());
    }

    std::vector<int> progress() const
    {
        std::vector<int> p;
        for (auto& e : rig.events.withCode (linkevent::firmwareProgress))
            p.push_back (e.p1);
        return p;
    }

    // Progress covers two passes with blocks - 1 reports in each. The first runs from 0 to 49 and
    // the second from 50 to 99, so index blocks - 2 is the end of the first pass and blocks - 1
    // the start of the second.
    void expectFullProgress (int blocks)
    {
        const auto p = progress();
        ASSERT_EQ (p.size(), 2u * (std::size_t) (blocks - 1));
        EXPECT_EQ (p.front(), 0);
        EXPECT_EQ (p[(std::size_t) blocks - 2], 49);
        EXPECT_EQ (p[(std::size_t) blocks - 1], 50);
        EXPECT_EQ (p.back(), 99);
        EXPECT_TRUE (std::is_sorted (p.begin(), p.end()));
    }
};

TEST_F (FirmwareUpdate, MainFirmwareThroughTheBootSwitch)
{
    ASSERT_TRUE (rig.connect());
    rig.events.clear();
    rig.request (linkrequest::mainFirmwareUpdate, 2);
    // After the request the last message is the firmware command 03; the blocks have to wait until
    // the boot loader has been found.
    EXPECT_EQ (rig.ports.sent().back(), hex ("F0 00 20 54 29 03 F7"));
    ASSERT_TRUE (rig.tickUntil ({ linkevent::firmwareFinished, 0, 0, 0 }, 200));
    // The third value is 1 for this planned restart, where an unplugging gives 0.
    EXPECT_EQ (rig.events.all().front(), (Event { linkevent::linkReset, 0, 1, 1 }));
    EXPECT_TRUE (rig.events.has ({ linkevent::bootLoaderFound, 0, 0, 0 }));
    EXPECT_EQ (rig.events.count (linkevent::timeOut), 0);
    expectFullProgress (mainFirmwareBlocks);
    EXPECT_EQ (expectBootPort.load(), 0);
    EXPECT_EQ (rig.controller().rejectedBlocks(), 0);

    // Image and version are compared after a restart, when the controller reports the new version.
    rig.controller().powerCycle();
    EXPECT_TRUE (rig.controller().firmwareImage() == std::vector<std::uint8_t> (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end()));
    EXPECT_TRUE ((rig.controller().reportedFirmwareVersion() == VirtualController::Version { 1, 0x54 }));
}

TEST_F (FirmwareUpdate, BootLoader)
{
    ASSERT_TRUE (rig.connect());
    rig.events.clear();
    rig.request (linkrequest::bootLoaderUpdate, 1);
    ASSERT_TRUE (rig.tickUntil ({ linkevent::firmwareFinished, 0, 0, 0 }, 20));
    expectFullProgress (bootLoaderBlocks);
    rig.controller().powerCycle();
    EXPECT_TRUE (rig.controller().bootLoaderImage() == std::vector<std::uint8_t> (BootLoaderBuffer().begin(), BootLoaderBuffer().end()));
    EXPECT_TRUE ((rig.controller().reportedBootLoaderVersion() == VirtualController::Version { 1, 0x03 }));
}

TEST_F (FirmwareUpdate, VerifyDifferenceFails)
{
    ASSERT_TRUE (rig.connect());
    // Block 100 of the second pass, whose progress starts at 50.
    rig.controller().reportVerifyDifferenceAt (100);
    rig.events.clear();
    rig.request (linkrequest::mainFirmwareUpdate, 2);
    // The first value of firmwareFinished is 0 after a success and 1 after a failure.
    ASSERT_TRUE (rig.tickUntil ({ linkevent::firmwareFinished, 1, 0, 0 }, 200));
    // Whole division: 10000 / 6400 is 1, so the last progress is 51.
    EXPECT_EQ (progress().back(), 50 + 100 * 100 / 6400);
    EXPECT_EQ (rig.events.count (linkevent::firmwareFinished), 1);
}

TEST_F (FirmwareUpdate, ControllerSilentMidPassTimesOut)
{
    ASSERT_TRUE (rig.connect());
    rig.events.clear();
    // Runs while the event is being posted, so the controller falls silent in the middle of the
    // first pass and not between two ticks.
    rig.onEvent = [this] (const Event& e) {
        if (e.code == linkevent::firmwareProgress && e.p1 == 20)
            rig.controller().setSilent (true);
    };
    rig.request (linkrequest::mainFirmwareUpdate, 2);
    ASSERT_TRUE (rig.tickUntil ({ linkevent::timeOut, 0, 0, 0 }, 600));
    EXPECT_EQ (rig.events.count (linkevent::firmwareFinished), 0);
    EXPECT_EQ (progress().back(), 20);
    EXPECT_FALSE (rig.link->firmware().waitingForReply());
    // The time-out ended the wait, so 500 more ticks must not bring a second one.
    rig.tick (500);
    EXPECT_EQ (rig.events.count (linkevent::timeOut), 1);
}
} // namespace

TEST_F (EndToEnd, ALostAcknowledgementInTheClosingPhaseStillEndsWithTheWholeImage)
{
    // Lost at each place of the closing phase's rewrite of scene 0; with real threads, where
    // a run takes ten times as long, at its start, a few places inside and its end.
#if VEMO_E2E_THREADED
    for (int lost : { 1, 2, 30, 68, 69 })
#else
    for (int lost = 1; lost <= 69; ++lost)
#endif
    {
        SCOPED_TRACE ("acknowledgement " + std::to_string (lost) + " of the scene rewrite lost");
        if (! rig.link->isConnectionEstablished())
        {
            ASSERT_TRUE (rig.connect());
        }
        // Seeds from 41 on give each run an image of its own, so records left by the run before
        // cannot hide a missing one.
        ConfigImage() = randomWireImage ((std::uint32_t) (40 + lost));
        rig.events.clear();
        rig.request (linkrequest::allScenes);
        // The countdown stands at 200 afterwards and the rewrite comes at 100, so the first
        // acknowledgement counted from here belongs to its first record.
        rig.tick (100); // the scene selection and the pad bank
        const auto first = rig.ports.sentCount();
        rig.controller().dropAcknowledgement (lost);
        // 200 ticks finish the countdown; the others give a late time-out or a second sending the
        // chance to show.
        rig.tick (600);

        // Every record of scene 0 went out once more, and the encoder bank.
        const auto sent = rig.ports.sentSince (first);
        // Byte 5 is the scene counted from 1; the pedal record has 0 there and 70 hex behind it.
        // The size is tested first to keep the indexes in range.
        const auto sceneZeroRecord = [] (const Bytes& m) { return m.size() > 6 && (m[5] == 0x01 || (m[5] == 0x00 && m[6] == 0x70)); };
        // Exactly 69: the loss neither skips a record nor makes one go out twice.
        EXPECT_EQ (std::count_if (sent.begin(), sent.end(), sceneZeroRecord), 69);
        EXPECT_EQ (rig.events.withCode (linkevent::transferFinished).size(), 1u);
        EXPECT_EQ (rig.events.count (linkevent::timeOut), 0) << "no time-out while the chain goes on";
        const auto working = controllerImage (rig.controller(), VirtualController::Memory::working);
        EXPECT_EQ (firstDifference (working, ConfigImage(), wireFrom, wireTo), -1);
    }
}

#pragma once

#include "device/MidiPorts.h"
#include "virtual/ControllerFirmware.h"
#include "virtual/ControllerSettings.h"

#include <juce_core/juce_core.h>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vemo
{
// A substitute Vemo controller that speaks the whole protocol: configuration messages with
// acknowledgements, the dump stream, stores and resets, the firmware and boot-loader passes, and
// the playing messages of pads, encoders and the pedal. The editor reaches it only through
// VirtualMidiPorts and VirtualUsbPresence (VirtualPorts.h); VirtualRig bundles all three.
//
// Delivery of what the controller sends:
//  - threaded: a thread of the controller's own calls the input callbacks, as real MIDI input
//    arrives, after the reply latency in real time. For the editor and end-to-end runs.
//  - synchronous: a message sent to the controller is handled inside send(), but its replies
//    are only queued. They reach the input callbacks when the test calls pump() or advance(),
//    never from inside send(), so a device link that sends the next message from its handling
//    of a reply is never re-entered. Time is a manual clock moved by advance(): the reply
//    latency, re-enumeration and the demo all count in it.
//
// Memory: working settings (in force) and stored settings (what survives a power cycle). The
// dump reports the parameters, pedal and curves from working, the 48 scenes from stored and the
// current scene from working (so unsaved scene edits show as such). Store commands copy working
// to stored: 30 31 the parameters and pedal, a scene store its scene and the pedal, a curve
// store its curve. Factory resets restore the factory settings and re-enumerate, unacknowledged.
//
// Every well-framed configuration message (command 30) except the dump request and the resets
// is acknowledged with F0 00 20 54 30 7C ... F7; parameter messages repeat their sub-command and
// value bytes. Malformed messages change nothing, get no reply and are logged as unexpected;
// well-framed unknown ones are acknowledged and logged as unexpected too.
//
// Thread safety: every public function may be called from any thread.
class VirtualController
{
public:
    enum class Delivery
    {
        synchronous,
        threaded,
    };

    enum class Mode
    {
        unplugged,     // no ports, no USB path
        reenumerating, // restarting: no ports, no USB path until the re-enumeration delay has passed
        normal,        // "Vemo MIDI 1"
        bootLoader,    // "boot_Vemo MIDI 1"
    };

    enum class Memory
    {
        working,
        stored,
    };

    using Millis = std::int64_t;
    using Message = std::vector<std::uint8_t>;
    using Version = controllerwire::Version;

    static constexpr const char* portName = "Vemo MIDI 1";
    static constexpr const char* bootPortName = "boot_Vemo MIDI 1";
    static constexpr const char* usbPath = "\\\\?\\usb#vid_2fc6&pid_0036#vemo0001#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

    // Starts unplugged, with factory settings, firmware 1.53 and boot loader 1.02.
    explicit VirtualController (Delivery delivery = Delivery::synchronous);
    ~VirtualController();

    VirtualController (const VirtualController&) = delete;
    VirtualController& operator= (const VirtualController&) = delete;

    Delivery delivery() const { return deliveryMode; }

    // Presence. Plugging in powers up: working := stored, edit mode 0, monitor mode 1, and it runs
    // its main firmware when that image carries its signature, else its boot loader. Without a
    // valid boot loader it does not come up at all. Pulling out drops everything not yet delivered.
    void plugIn();
    void pullOut();
    void powerCycle();
    Mode mode() const;
    bool isPresent() const; // ports and USB path visible

    // Time and delivery.
    Millis now() const;
    // Synchronous: moves the manual clock by ms, running timed events and delivering what falls due
    // in time order. Threaded: does nothing.
    void advance (Millis ms);
    // Synchronous: delivers the replies that are due, including those of messages sent from the
    // callbacks meanwhile, at most maxMessages. Returns the number delivered. Threaded: returns 0.
    int pump (int maxMessages = INT_MAX);
    int pendingMessages() const;
    // Threaded: waits (at most timeout of real time) until nothing is waiting for delivery.
    bool waitUntilIdle (Millis timeoutMs) const;

    // Settings.
    ControllerSettings settings (Memory which) const;
    void setSettings (Memory which, const ControllerSettings& settings);
    // Loads working and stored alike from a .vemo file; saves one of them to a file.
    bool loadFile (const juce::File& file, juce::String& error);
    bool saveFile (const juce::File& file, Memory which, juce::String& error) const;
    int editMode() const;
    int monitorMode() const;

    // Program memories; the versions reported are those of the images held at power-up.
    controllerfirmware::Image firmwareImage() const;
    controllerfirmware::Image bootLoaderImage() const;
    void setFirmwareImage (const controllerfirmware::Image& image);
    void setBootLoaderImage (const controllerfirmware::Image& image);
    Version reportedFirmwareVersion() const;
    Version reportedBootLoaderVersion() const;

    // Knobs.
    void setReplyLatency (Millis ms);
    void setReenumerationDelay (Millis ms);    // default 300
    void setSilent (bool silent);              // receives and applies, sends nothing
    void dropAcknowledgement (int n);          // the n-th acknowledgement from now (1 = next) is lost
    void echoWrongOctave (int times = 1);      // the next acknowledgements of sub-command 2 carry a wrong value
    void reportVerifyDifferenceAt (int block); // the verify reply of that block says "different" once; -1 off
    void vanishAfterReceived (int n);          // answers n more messages, then is pulled out; -1 stays
    void vanishAfterSent (int n);              // is pulled out right after sending n more messages

    // Playing. Pads 0..15 of the current pad bank, position 0 (softest) .. 255 (hardest), the
    // input position of the velocity curves. Notes move with the global octave and transpose; in a
    // scene with note toggle on, a note pad's note sounds from one press to the next. Control
    // reports go out while edit mode is on, pad reports while monitor mode is 0.
    void padDown (int pad, int position);
    void padPressure (int pad, int pressure);
    void padUp (int pad);
    void hitPad (int pad, int position);
    void turnEncoder (int encoder, int delta); // encoders 0..5 of the current encoder bank
    void pedal (bool down);
    void touchControl (int number); // control report 0..28 regardless of edit mode
    void selectScene (int scene);   // the player picks a scene on the controller: reported as sub-command 113
    void setDemo (bool on, Millis intervalMs = 600);

    // What it received: every message in order (the last 100000), and those it did not understand.
    std::vector<Message> received() const;
    std::vector<Message> unexpected() const;
    int rejectedBlocks() const; // program blocks acknowledged but not stored (check byte, index, framing)
    void clearLogs();

    // Plumbing for VirtualPorts.
    struct Ports
    {
        PortInfo input, output;
    };
    std::optional<Ports> ports() const;
    juce::String usbPaths() const;
    std::uint64_t outputHandle (const juce::String& identifier); // 0 when the port is absent
    void receive (std::uint64_t outputHandle, const std::uint8_t* data, std::size_t size);
    int attachListener (const juce::String& inputIdentifier, MidiBytesCallback callback); // 0 when absent
    void startListener (int id);
    // After stopListener or detachListener returns, the callback is not running and is not called
    // again (unless called from inside that callback).
    void stopListener (int id);
    void detachListener (int id);

private:
    enum class FirmwareState
    {
        idle,
        mainProgramming,
        mainVerifying,
        bootLoaderProgramming,
        bootLoaderVerifying,
    };

    struct Listener
    {
        std::uint64_t epoch = 0;
        MidiBytesCallback callback;
        bool started = false;
    };

    struct Outgoing
    {
        Millis due = 0;
        std::uint64_t epoch = 0;
        Message bytes;
    };

    struct HeldPad
    {
        bool pressed = false, down = false, latched = false, relative = false; // down: its note or message is on
        std::uint8_t channel = 0, note = 0, type = 0, reportNote = 0;          // note: the note or controller number
    };

    using Lock = std::unique_lock<std::mutex>;

    Millis nowLocked() const;
    std::optional<Ports> portsLocked();
    void send (Message bytes);
    void sendAll (std::vector<Message> messages);
    void runDueEvents();
    void scheduleAt (Millis when, std::function<void()> action);
    void powerUpLocked();
    void pullOutLocked();
    void reenumerateInto (Mode target, bool restoreFactory, bool factoryCurvesOnly);
    bool deliverOne (Lock& lock);
    void workerLoop();

    void handle (const std::uint8_t* data, std::size_t size);
    void handleConfig (const std::uint8_t* data, std::size_t size);
    void handleFirmware (const std::uint8_t* data, std::size_t size);
    void programBlock (const std::uint8_t* data, std::size_t size, std::uint8_t sub);
    void verifyBlock (const std::uint8_t* data, std::size_t size, std::uint8_t sub);
    void acknowledge (Message ack);
    void logUnexpected (const std::uint8_t* data, std::size_t size);

    int globalChannel() const;
    int channelOf (int recordChannel) const;
    int shiftedNote (int note) const;
    int velocityFor (int raw) const;
    void playRecord (const PadWireRecord& record, bool down, int velocity, HeldPad& held);
    void padDownLocked (int pad, int position, bool reportControl = true);
    void padUpLocked (int pad);
    void demoStep();

    const Delivery deliveryMode;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    const std::chrono::steady_clock::time_point started;
    Millis manualNow = 0;

    Mode currentMode = Mode::unplugged;
    std::uint64_t epoch = 1;
    std::multimap<Millis, std::function<void()>> timers;
    std::deque<Outgoing> outbox;
    std::map<int, Listener> listeners;
    int nextListenerId = 1;
    int deliveringListener = 0;
    std::thread::id deliveringThread;

    ControllerSettings working, stored;
    int editModeValue = 0, monitorModeValue = 1;
    controllerfirmware::Image mainImage, bootImage;
    Version runningFirmware, runningBootLoader;
    FirmwareState firmwareState = FirmwareState::idle;
    int rejectedBlockCount = 0;

    Millis latency = 0, reenumerationDelay = 300;
    bool silent = false;
    int ackDropCountdown = 0, wrongOctaveEchoes = 0, verifyDifferenceBlock = -1;
    int vanishReceivedCountdown = 0, vanishSentCountdown = 0;
    bool vanishWhenDrained = false;

    std::array<HeldPad, 16> heldPads {};
    HeldPad heldPedal {};
    std::array<int, 18> encoderValues {};
    int programCounter = 0;
    bool demoOn = false;
    Millis demoInterval = 600;
    std::uint32_t demoSeed = 7;

    static constexpr std::size_t receivedLogLimit = 100000;
    std::deque<Message> receivedLog;
    std::vector<Message> unexpectedLog;

    bool stopping = false;
    std::thread worker;
};
} // namespace vemo

// The virtual controller's behaviour: construction, presence and the dispatch of what it receives.
// Its wire side, memories, firmware passes, play, knobs and logs live in VirtualController*.cpp.
#include "virtual/VirtualController.h"

#include "virtual/ControllerWire.h"

namespace vemo
{
namespace cw = controllerwire;
namespace fw = controllerfirmware;

// The settings and both program images are filled in before the worker starts, so in threaded
// delivery the new thread finds them complete.
VirtualController::VirtualController (Delivery delivery)
    : deliveryMode (delivery),
      started (std::chrono::steady_clock::now())
{
    working = stored = factorySettings();
    // The minor byte carries its two decimal digits as hex digits: 0x53 is the 53 of version 1.53.
    mainImage = fw::makeMainImage ({ 1, 0x53 });
    bootImage = fw::makeBootLoaderImage ({ 1, 0x02 });
    if (deliveryMode == Delivery::threaded)
        worker = std::thread ([this] { workerLoop(); });
}

VirtualController::~VirtualController()
{
    {
        // Setting the flag under the mutex keeps a thread that tests it under the same mutex from
        // missing the wake-up. The lock ends before the join, because a worker needing the mutex
        // to finish would otherwise block forever.
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable())
    {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
}

// ---------------------------------------------------------------- presence

void VirtualController::plugIn()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // In any other mode the call changes nothing, so it neither discards unsaved working settings
    // nor cuts a re-enumeration short.
    if (currentMode == Mode::unplugged)
        powerUpLocked();
    changed.notify_all();
}

void VirtualController::pullOut()
{
    const std::lock_guard<std::mutex> lock (mutex);
    pullOutLocked();
    changed.notify_all();
}

// Both steps run under one lock, so no other thread sees the unplugged state between them. A
// controller that was unplugged is powered up as well.
void VirtualController::powerCycle()
{
    const std::lock_guard<std::mutex> lock (mutex);
    pullOutLocked();
    powerUpLocked();
    changed.notify_all();
}

VirtualController::Mode VirtualController::mode() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return currentMode;
}

bool VirtualController::isPresent() const
{
    // mode() takes the non-recursive mutex itself, so this must not be called with it held. The
    // single copy lets both comparisons judge the same moment.
    const auto m = mode();
    return m == Mode::normal || m == Mode::bootLoader;
}

// Needs the mutex held and leaves notifying to the caller.
void VirtualController::powerUpLocked()
{
    timers.clear();
    outbox.clear();
    ++epoch;
    working = stored;
    editModeValue = 0;
    monitorModeValue = 1;
    firmwareState = FirmwareState::idle;
    heldPads = {};
    heldPedal = {};
    vanishWhenDrained = false;
    // Versions are read once here, so erasing or programming an image later does not alter what a
    // dump reports until the next power-up.
    runningFirmware = fw::mainVersion (mainImage);
    runningBootLoader = fw::bootLoaderVersion (bootImage);
    // A controller whose boot loader is broken cannot start at all.
    if (! fw::hasBootLoaderSignature (bootImage))
        currentMode = Mode::unplugged;
    else
        currentMode = fw::hasMainSignature (mainImage) ? Mode::normal : Mode::bootLoader;
    // Clearing the timers above also dropped the demo's next step, so a running demo has to be
    // scheduled afresh.
    if (demoOn)
        scheduleAt (nowLocked() + demoInterval, [this] { demoStep(); });
}

void VirtualController::pullOutLocked()
{
    currentMode = Mode::unplugged;
    ++epoch;
    timers.clear();
    outbox.clear();
    vanishWhenDrained = false;
}

// Needs the mutex held. The flag factoryCurvesOnly counts only together with restoreFactory.
// Whatever the target, unsaved working settings are lost, because the power-up at the end copies
// stored over working.
void VirtualController::reenumerateInto (Mode target, bool restoreFactory, bool factoryCurvesOnly)
{
    currentMode = Mode::reenumerating;
    ++epoch;
    outbox.clear();
    // This must come before scheduleAt below, or it would drop the restart itself. It also means a
    // second call replaces a pending restart, and pulling out during the delay cancels it.
    timers.clear();
    if (restoreFactory)
    {
        if (factoryCurvesOnly)
            working.curves = stored.curves = factoryCurves();
        else
            working = stored = factorySettings();
    }
    scheduleAt (nowLocked() + reenumerationDelay, [this, target] {
        powerUpLocked();
        // The power-up picks the mode from the image signatures, and only a normal result is
        // overridden. A controller left unplugged by a bad boot loader stays so, and a target of
        // normal still ends in the boot loader when the main signature is missing.
        if (target == Mode::bootLoader && currentMode == Mode::normal)
            currentMode = Mode::bootLoader;
    });
}

// ---------------------------------------------------------------- protocol

void VirtualController::handle (const std::uint8_t* data, std::size_t size)
{
    if (! cw::isOurSysEx (data, size))
    {
        // Channel and universal messages forwarded by MIDI Thru are not for the controller's
        // settings; only a damaged message of our own protocol is worth a note.
        if (size >= 4 && data[0] == 0xF0 && data[1] == 0x00 && data[2] == 0x20 && data[3] == 0x54)
            logUnexpected (data, size);
        return;
    }
    const std::uint8_t command = data[4];
    if (command == cw::configCommand && currentMode == Mode::normal)
        handleConfig (data, size);
    else if (command == cw::firmwareCommand)
        handleFirmware (data, size);
    else if (command == cw::monitorCommand && size == 7 && currentMode == Mode::normal)
        monitorModeValue = data[5];
    else
        logUnexpected (data, size);
}

void VirtualController::acknowledge (Message ack)
{
    // With a count of 3, two acknowledgements pass and the third is dropped; at 0 the countdown is
    // off. Dump and firmware replies bypass this method and do not count.
    if (ackDropCountdown > 0 && --ackDropCountdown == 0)
        return;
    send (std::move (ack));
}

// applyConfigMessage has already changed working when the switch runs. Cases that break go on to
// the acknowledgement, those that return send none.
void VirtualController::handleConfig (const std::uint8_t* data, std::size_t size)
{
    using cw::ConfigKind;
    const auto result = cw::applyConfigMessage (working, data, size);
    switch (result.kind)
    {
        case ConfigKind::malformed:
            logUnexpected (data, size);
            return;
        case ConfigKind::dumpRequest:
            sendAll (cw::dumpStream (working, stored, runningFirmware, runningBootLoader));
            return;
        case ConfigKind::resetAll:
            // Re-enumerating empties the outbox, so an acknowledgement queued before it would be
            // lost anyway.
            reenumerateInto (Mode::normal, true, false);
            return;
        case ConfigKind::resetCurves:
            reenumerateInto (Mode::normal, true, true);
            return;
        case ConfigKind::unknown:
            logUnexpected (data, size);
            break;
        case ConfigKind::store:
        {
            // Everything outside the scenes and curves.
            auto kept = working;
            // Putting the stored scenes and curves back into the copy keeps unsaved edits to them
            // unsaved, while the parameters and the pedal are taken from working.
            kept.scenes = stored.scenes;
            kept.curves = stored.curves;
            stored = kept;
            break;
        }
        case ConfigKind::sceneStore:
            stored.scenes[(size_t) result.index] = working.scenes[(size_t) result.index];
            stored.pedal = working.pedal;
            break;
        case ConfigKind::curveStore:
            stored.curves[(size_t) result.index] = working.curves[(size_t) result.index];
            break;
        case ConfigKind::editMode:
            editModeValue = result.index;
            break;
        case ConfigKind::parameter:
        case ConfigKind::sceneRecord:
        case ConfigKind::curveData:
            break;
    }

    auto ack = cw::acknowledgement (data, size, result.kind);
    // Only the echo is falsified; working already holds the value received. Byte 7 is the first
    // value byte, after F0 00 20 54 30 7C and the sub-command. The mask keeps it 7-bit: 120 + 12 =
    // 132 becomes 4.
    if (result.kind == ConfigKind::parameter && result.index == subcommand::octave && wrongOctaveEchoes > 0)
    {
        --wrongOctaveEchoes;
        ack[7] = (std::uint8_t) ((ack[7] + 12) & 0x7F);
    }
    acknowledge (std::move (ack));
}
} // namespace vemo

#include "virtual/VirtualController.h"

#include "virtual/ControllerFile.h"
#include "virtual/ControllerWire.h"

#include <algorithm>

namespace vemo
{
namespace cw = controllerwire;
namespace fw = controllerfirmware;

namespace
{
constexpr std::size_t receivedLogLimit = 100000;
constexpr int mainBlockCount = fw::mainSize / fw::blockBytes;
constexpr int bootLoaderBlockCount = fw::bootLoaderSize / fw::blockBytes;
constexpr std::uint8_t controlReportBase = 0x08;

cw::Message firmwareReply (std::uint8_t sub) { return cw::frame ({ cw::firmwareCommand, sub }); }

const char* inputIdentifier (bool boot) { return boot ? "virtual-vemo:boot-in" : "virtual-vemo:in"; }
const char* outputIdentifier (bool boot) { return boot ? "virtual-vemo:boot-out" : "virtual-vemo:out"; }
} // namespace

VirtualController::VirtualController (Delivery delivery)
    : deliveryMode (delivery),
      started (std::chrono::steady_clock::now())
{
    working = stored = factorySettings();
    mainImage = fw::makeMainImage ({ 1, 0x53 });
    bootImage = fw::makeBootLoaderImage ({ 1, 0x02 });
    if (deliveryMode == Delivery::threaded)
        worker = std::thread ([this] { workerLoop(); });
}

VirtualController::~VirtualController()
{
    {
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
    const auto m = mode();
    return m == Mode::normal || m == Mode::bootLoader;
}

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
    runningFirmware = fw::mainVersion (mainImage);
    runningBootLoader = fw::bootLoaderVersion (bootImage);
    // A controller whose boot loader is broken cannot start at all.
    if (! fw::hasBootLoaderSignature (bootImage))
        currentMode = Mode::unplugged;
    else
        currentMode = fw::hasMainSignature (mainImage) ? Mode::normal : Mode::bootLoader;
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

void VirtualController::reenumerateInto (Mode target, bool restoreFactory, bool factoryCurvesOnly)
{
    currentMode = Mode::reenumerating;
    ++epoch;
    outbox.clear();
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
        if (target == Mode::bootLoader && currentMode == Mode::normal)
            currentMode = Mode::bootLoader;
    });
}

// ---------------------------------------------------------------- time and delivery

VirtualController::Millis VirtualController::nowLocked() const
{
    if (deliveryMode == Delivery::synchronous)
        return manualNow;
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();
}

VirtualController::Millis VirtualController::now() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return nowLocked();
}

void VirtualController::scheduleAt (Millis when, std::function<void()> action)
{
    timers.emplace (when, std::move (action));
    changed.notify_all();
}

void VirtualController::runDueEvents()
{
    const Millis t = nowLocked();
    while (! timers.empty() && timers.begin()->first <= t)
    {
        auto action = std::move (timers.begin()->second);
        timers.erase (timers.begin());
        action();
    }
    if (vanishWhenDrained && outbox.empty())
        pullOutLocked();
}

void VirtualController::send (Message bytes)
{
    if (silent || bytes.empty() || (currentMode != Mode::normal && currentMode != Mode::bootLoader))
        return;
    outbox.push_back ({ nowLocked() + latency, epoch, std::move (bytes) });
    changed.notify_all();
}

void VirtualController::sendAll (std::vector<Message> messages)
{
    for (auto& m : messages)
        send (std::move (m));
}

bool VirtualController::deliverOne (Lock& lock)
{
    runDueEvents();
    if (outbox.empty() || outbox.front().due > nowLocked())
        return false;
    auto message = std::move (outbox.front());
    outbox.pop_front();
    changed.notify_all(); // waitUntilIdle
    if (message.epoch != epoch)
        return true;

    std::vector<std::pair<int, MidiBytesCallback>> targets;
    for (auto& [id, listener] : listeners)
        if (listener.started && listener.epoch == epoch && listener.callback)
            targets.emplace_back (id, listener.callback);

    for (auto& [id, callback] : targets)
    {
        // Re-check: a listener may have been stopped while an earlier one was being called.
        auto found = listeners.find (id);
        if (found == listeners.end() || ! found->second.started)
            continue;
        deliveringListener = id;
        deliveringThread = std::this_thread::get_id();
        lock.unlock();
        callback (message.bytes.data(), message.bytes.size());
        lock.lock();
        deliveringListener = 0;
        deliveringThread = {};
        changed.notify_all();
    }

    if (vanishSentCountdown > 0 && --vanishSentCountdown == 0)
        pullOutLocked();
    if (vanishWhenDrained && outbox.empty())
        pullOutLocked();
    return true;
}

int VirtualController::pump (int maxMessages)
{
    if (deliveryMode != Delivery::synchronous)
        return 0;
    Lock lock (mutex);
    int delivered = 0;
    while (delivered < maxMessages && deliverOne (lock))
        ++delivered;
    return delivered;
}

void VirtualController::advance (Millis ms)
{
    if (deliveryMode != Delivery::synchronous || ms < 0)
        return;
    Lock lock (mutex);
    const Millis target = manualNow + ms;
    for (;;)
    {
        while (deliverOne (lock))
        {
        }
        Millis next = target + 1;
        if (! timers.empty())
            next = std::min (next, timers.begin()->first);
        if (! outbox.empty())
            next = std::min (next, outbox.front().due);
        if (next > target)
            break;
        manualNow = std::max (manualNow, next);
    }
    manualNow = target;
    while (deliverOne (lock))
    {
    }
}

int VirtualController::pendingMessages() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) outbox.size();
}

bool VirtualController::waitUntilIdle (Millis timeoutMs) const
{
    Lock lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return outbox.empty() && deliveringListener == 0; });
}

void VirtualController::workerLoop()
{
    Lock lock (mutex);
    while (! stopping)
    {
        if (deliverOne (lock))
            continue;
        Millis next = -1;
        if (! timers.empty())
            next = timers.begin()->first;
        if (! outbox.empty())
            next = next < 0 ? outbox.front().due : std::min (next, outbox.front().due);
        if (next < 0)
            changed.wait (lock);
        else
            changed.wait_for (lock, std::chrono::milliseconds (std::max<Millis> (1, next - nowLocked())));
    }
}

// ---------------------------------------------------------------- settings and firmware images

ControllerSettings VirtualController::settings (Memory which) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return which == Memory::working ? working : stored;
}

void VirtualController::setSettings (Memory which, const ControllerSettings& s)
{
    const std::lock_guard<std::mutex> lock (mutex);
    (which == Memory::working ? working : stored) = s;
}

bool VirtualController::loadFile (const juce::File& file, juce::String& error)
{
    const auto loaded = loadSettingsFile (file, error);
    if (! loaded)
        return false;
    const std::lock_guard<std::mutex> lock (mutex);
    working = stored = *loaded;
    return true;
}

bool VirtualController::saveFile (const juce::File& file, Memory which, juce::String& error) const
{
    return saveSettingsFile (file, settings (which), error);
}

int VirtualController::editMode() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return editModeValue;
}

int VirtualController::monitorMode() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return monitorModeValue;
}

fw::Image VirtualController::firmwareImage() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return mainImage;
}

fw::Image VirtualController::bootLoaderImage() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return bootImage;
}

void VirtualController::setFirmwareImage (const fw::Image& image)
{
    const std::lock_guard<std::mutex> lock (mutex);
    mainImage = image;
    mainImage.resize ((size_t) fw::mainSize, 0xFF);
}

void VirtualController::setBootLoaderImage (const fw::Image& image)
{
    const std::lock_guard<std::mutex> lock (mutex);
    bootImage = image;
    bootImage.resize ((size_t) fw::bootLoaderSize, 0xFF);
}

VirtualController::Version VirtualController::reportedFirmwareVersion() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return runningFirmware;
}

VirtualController::Version VirtualController::reportedBootLoaderVersion() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return runningBootLoader;
}

// ---------------------------------------------------------------- knobs

void VirtualController::setReplyLatency (Millis ms)
{
    const std::lock_guard<std::mutex> lock (mutex);
    latency = std::max<Millis> (0, ms);
}

void VirtualController::setReenumerationDelay (Millis ms)
{
    const std::lock_guard<std::mutex> lock (mutex);
    reenumerationDelay = std::max<Millis> (0, ms);
}

void VirtualController::setSilent (bool s)
{
    const std::lock_guard<std::mutex> lock (mutex);
    silent = s;
}

void VirtualController::dropAcknowledgement (int n)
{
    const std::lock_guard<std::mutex> lock (mutex);
    ackDropCountdown = std::max (0, n);
}

void VirtualController::echoWrongOctave (int times)
{
    const std::lock_guard<std::mutex> lock (mutex);
    wrongOctaveEchoes = std::max (0, times);
}

void VirtualController::reportVerifyDifferenceAt (int block)
{
    const std::lock_guard<std::mutex> lock (mutex);
    verifyDifferenceBlock = block;
}

void VirtualController::vanishAfterReceived (int n)
{
    const std::lock_guard<std::mutex> lock (mutex);
    vanishReceivedCountdown = std::max (0, n);
    // 0: gone once its replies are out; below 0: stays, also when its last message was taken.
    if (n == 0)
        vanishWhenDrained = true;
    else if (n < 0)
        vanishWhenDrained = false;
    changed.notify_all();
}

void VirtualController::vanishAfterSent (int n)
{
    const std::lock_guard<std::mutex> lock (mutex);
    vanishSentCountdown = std::max (0, n);
}

// ---------------------------------------------------------------- logs

std::vector<VirtualController::Message> VirtualController::received() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return { receivedLog.begin(), receivedLog.end() };
}

std::vector<VirtualController::Message> VirtualController::unexpected() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return unexpectedLog;
}

int VirtualController::rejectedBlocks() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return rejectedBlockCount;
}

void VirtualController::clearLogs()
{
    const std::lock_guard<std::mutex> lock (mutex);
    receivedLog.clear();
    unexpectedLog.clear();
    rejectedBlockCount = 0;
}

void VirtualController::logUnexpected (const std::uint8_t* data, std::size_t size)
{
    if (unexpectedLog.size() < receivedLogLimit)
        unexpectedLog.emplace_back (data, data + size);
}

// ---------------------------------------------------------------- port plumbing

std::optional<VirtualController::Ports> VirtualController::portsLocked()
{
    runDueEvents();
    if (currentMode != Mode::normal && currentMode != Mode::bootLoader)
        return std::nullopt;
    const bool boot = currentMode == Mode::bootLoader;
    const juce::String name = boot ? bootPortName : portName;
    return Ports { { name, inputIdentifier (boot) }, { name, outputIdentifier (boot) } };
}

std::optional<VirtualController::Ports> VirtualController::ports() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Due events (the end of a re-enumeration) are state the caller must see.
    return const_cast<VirtualController*> (this)->portsLocked();
}

juce::String VirtualController::usbPaths() const
{
    return ports() ? juce::String (usbPath) : juce::String();
}

std::uint64_t VirtualController::outputHandle (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto p = portsLocked();
    return p && p->output.identifier == identifier ? epoch : 0;
}

int VirtualController::attachListener (const juce::String& identifier, MidiBytesCallback callback)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto p = portsLocked();
    if (! p || p->input.identifier != identifier)
        return 0;
    const int id = nextListenerId++;
    listeners[id] = { epoch, std::move (callback), false };
    return id;
}

void VirtualController::startListener (int id)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (auto found = listeners.find (id); found != listeners.end())
        found->second.started = true;
    changed.notify_all();
}

void VirtualController::stopListener (int id)
{
    Lock lock (mutex);
    if (auto found = listeners.find (id); found != listeners.end())
        found->second.started = false;
    if (deliveringThread != std::this_thread::get_id())
        changed.wait (lock, [this, id] { return deliveringListener != id; });
}

void VirtualController::detachListener (int id)
{
    Lock lock (mutex);
    if (deliveringThread != std::this_thread::get_id())
        changed.wait (lock, [this, id] { return deliveringListener != id; });
    listeners.erase (id);
}

void VirtualController::receive (std::uint64_t portHandle, const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    runDueEvents();
    if (portHandle != epoch || (currentMode != Mode::normal && currentMode != Mode::bootLoader) || vanishWhenDrained)
        return;
    receivedLog.emplace_back (data, data + size);
    if (receivedLog.size() > receivedLogLimit)
        receivedLog.pop_front();
    handle (data, size);
    if (vanishReceivedCountdown > 0 && --vanishReceivedCountdown == 0)
        vanishWhenDrained = true;
    changed.notify_all();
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
    if (ackDropCountdown > 0 && --ackDropCountdown == 0)
        return;
    send (std::move (ack));
}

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
    if (result.kind == ConfigKind::parameter && result.index == subcommand::octave && wrongOctaveEchoes > 0)
    {
        --wrongOctaveEchoes;
        ack[7] = (std::uint8_t) ((ack[7] + 12) & 0x7F);
    }
    acknowledge (std::move (ack));
}

void VirtualController::handleFirmware (const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t sub = data[5];
    const bool bare = size == 7;
    const bool boot = currentMode == Mode::bootLoader;

    if (sub == 0x03 && bare)
    {
        if (! boot)
        {
            // Restart into the boot loader: the normal ports vanish, boot-loader ports appear.
            reenumerateInto (Mode::bootLoader, false, false);
            return;
        }
        std::fill (mainImage.begin(), mainImage.end(), 0xFF);
        firmwareState = FirmwareState::mainProgramming;
        send (firmwareReply (0x03));
        return;
    }
    if (sub == 0x30 && bare && ! boot)
    {
        std::fill (bootImage.begin(), bootImage.end(), 0xFF);
        firmwareState = FirmwareState::bootLoaderProgramming;
        send (firmwareReply (0x30));
        return;
    }
    if (sub == 0x06 && bare && boot && firmwareState == FirmwareState::mainProgramming)
    {
        firmwareState = FirmwareState::mainVerifying;
        send (firmwareReply (0x06));
        return;
    }
    if (sub == 0x32 && bare && ! boot && firmwareState == FirmwareState::bootLoaderProgramming)
    {
        firmwareState = FirmwareState::bootLoaderVerifying;
        send (firmwareReply (0x32));
        return;
    }
    if ((sub == 0x05 && firmwareState == FirmwareState::mainProgramming) || (sub == 0x31 && firmwareState == FirmwareState::bootLoaderProgramming))
    {
        programBlock (data, size, sub);
        return;
    }
    if ((sub == 0x34 && firmwareState == FirmwareState::mainVerifying) || (sub == 0x35 && firmwareState == FirmwareState::bootLoaderVerifying))
    {
        verifyBlock (data, size, sub);
        return;
    }
    logUnexpected (data, size);
}

void VirtualController::programBlock (const std::uint8_t* data, std::size_t size, std::uint8_t sub)
{
    const bool main = sub == 0x05;
    auto& memory = main ? mainImage : bootImage;
    const auto block = fw::decodeBlock (data, size, sub, main ? mainBlockCount : bootLoaderBlockCount);
    if (block.valid)
        std::copy (block.data.begin(), block.data.end(), memory.begin() + block.index * fw::blockBytes);
    else
        ++rejectedBlockCount;
    // A damaged block is not stored but still answered: the verify pass reports it.
    send (firmwareReply (sub));
}

void VirtualController::verifyBlock (const std::uint8_t* data, std::size_t size, std::uint8_t sub)
{
    const bool main = sub == 0x34;
    const auto& memory = main ? mainImage : bootImage;
    const auto block = fw::decodeBlock (data, size, sub, main ? mainBlockCount : bootLoaderBlockCount);
    bool equal = block.valid && std::equal (block.data.begin(), block.data.end(), memory.begin() + block.index * fw::blockBytes);
    if (block.index >= 0 && block.index == verifyDifferenceBlock)
    {
        equal = false;
        verifyDifferenceBlock = -1;
    }
    send (cw::frame ({ cw::firmwareCommand, sub, (std::uint8_t) (equal ? 0 : 1) }));
}

// ---------------------------------------------------------------- playing

int VirtualController::globalChannel() const
{
    return std::clamp ((int) working.params[subcommand::channel], 1, 16) - 1;
}

int VirtualController::channelOf (int recordChannel) const
{
    return recordChannel >= 1 && recordChannel <= 16 ? recordChannel - 1 : globalChannel();
}

int VirtualController::shiftedNote (int note) const
{
    const int octave = working.params[subcommand::octave] - 36;
    const int transpose = working.params[subcommand::transpose] - 12;
    return std::clamp (note + octave + transpose, 0, 127);
}

int VirtualController::velocityFor (int raw) const
{
    const int mode = working.params[subcommand::velocityMode];
    if (mode >= 4 && mode <= 6)
        return std::clamp ((int) working.params[(size_t) (subcommand::fixedVelocity1 + mode - 4)], 1, 127);
    return curveVelocity (working, mode <= 3 ? mode : 0, raw);
}

void VirtualController::playRecord (const PadWireRecord& r, bool down, int velocity, HeldPad& held)
{
    const auto& d = r.data;
    if (down)
    {
        held = {};
        held.down = true;
        held.type = r.type;
        held.channel = (std::uint8_t) channelOf (d[1]); // the second wire byte is the channel in every type
    }
    else if (! held.down)
        return;
    const auto ch = held.channel;
    switch (held.type)
    {
        case 0:
            if (down)
            {
                held.note = (std::uint8_t) shiftedNote (d[0]);
                held.reportNote = held.note;
                send ({ (std::uint8_t) (0x90 | ch), held.note, (std::uint8_t) velocity });
            }
            else
                send ({ (std::uint8_t) (0x80 | ch), held.note, 0 });
            break;
        case 1:
            if (down)
            {
                held.note = d[0];
                held.relative = d[5] != 0;
            }
            if (! held.relative)
                send ({ (std::uint8_t) (0xB0 | ch), held.note, (std::uint8_t) (down ? 127 : 0) });
            else if (down)
                send ({ (std::uint8_t) (0xB0 | ch), held.note, 1 });
            break;
        case 2:
            if (! down)
                break;
            switch (d[4])
            {
                case 1:
                    send ({ (std::uint8_t) (0xB0 | ch), 0x00, d[3] });
                    send ({ (std::uint8_t) (0xB0 | ch), 0x20, d[2] });
                    programCounter = d[0];
                    break;
                case 2: programCounter = (programCounter + 1) & 0x7F; break;
                case 3: programCounter = (programCounter + 127) & 0x7F; break;
                default: programCounter = d[0]; break;
            }
            send ({ (std::uint8_t) (0xC0 | ch), (std::uint8_t) programCounter });
            break;
        case 3:
            if (down)
                send ({ 0xF0, 0x7F, 0x7F, 0x06, d[0], 0xF7 });
            break;
        default: break;
    }
    if (! down)
        held.down = false;
}

void VirtualController::padDown (int pad, int position)
{
    const std::lock_guard<std::mutex> lock (mutex);
    padDownLocked (pad, position);
}

void VirtualController::padDownLocked (int pad, int position, bool reportControl)
{
    if (pad < 0 || pad >= 16 || currentMode != Mode::normal)
        return;
    const int raw = 255 - std::clamp (position, 0, 255);
    const int bank = std::clamp ((int) working.params[subcommand::padBank], 0, 2);
    const auto& scene = working.scenes[(size_t) working.currentScene()];
    const auto& record = scene.pads[(size_t) (16 * bank + pad)];
    auto& held = heldPads[(size_t) pad];
    const bool toggles = record.type == 0 && scene.noteToggle != 0;
    if (held.latched)
    {
        // The second press of a toggling pad ends the note the first one left sounding.
        send ({ (std::uint8_t) (0x80 | held.channel), held.note, 0 });
        held.down = held.latched = false;
    }
    else
    {
        playRecord (record, true, velocityFor (raw), held);
        held.latched = toggles;
        if (held.type != 0)
            held.reportNote = (std::uint8_t) pad;
    }
    held.pressed = true;
    if (monitorModeValue == 0)
    {
        // Raw measurement r as (r / 127, r mod 127 + 2); a value of 0 would mean a release.
        const int a = std::min (raw / 127, 2);
        const int b = std::min (raw - 127 * a, 125);
        send (cw::frame ({ cw::monitorCommand, 0x02, held.reportNote, (std::uint8_t) a, (std::uint8_t) (b + 2) }));
    }
    if (editModeValue != 0 && reportControl)
        send (cw::frame ({ cw::firmwareCommand, (std::uint8_t) (controlReportBase + pad) }));
}

void VirtualController::padPressure (int pad, int pressure)
{
    if (pad < 0 || pad >= 16)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    const auto& held = heldPads[(size_t) pad];
    if (currentMode != Mode::normal || ! held.down || held.type != 0)
        return;
    const auto value = (std::uint8_t) std::clamp (pressure, 0, 127);
    const int mode = working.scenes[(size_t) working.currentScene()].aftertouchMode;
    if (mode == 1)
        send ({ (std::uint8_t) (0xD0 | held.channel), value });
    else if (mode == 2)
        send ({ (std::uint8_t) (0xA0 | held.channel), held.note, value });
}

void VirtualController::padUp (int pad)
{
    const std::lock_guard<std::mutex> lock (mutex);
    padUpLocked (pad);
}

void VirtualController::padUpLocked (int pad)
{
    if (pad < 0 || pad >= 16)
        return;
    auto& held = heldPads[(size_t) pad];
    if (currentMode != Mode::normal || ! held.pressed)
        return;
    held.pressed = false;
    const auto note = held.reportNote;
    if (! held.latched)
        playRecord ({}, false, 0, held);
    if (monitorModeValue == 0)
        send (cw::frame ({ cw::monitorCommand, 0x02, note, 0, 0 }));
}

void VirtualController::hitPad (int pad, int position)
{
    const std::lock_guard<std::mutex> lock (mutex);
    padDownLocked (pad, position);
    padUpLocked (pad);
}

void VirtualController::turnEncoder (int encoder, int delta)
{
    if (encoder < 0 || encoder >= 6 || delta == 0)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    if (currentMode != Mode::normal)
        return;
    const int bank = std::clamp ((int) working.params[subcommand::encoderBank], 0, 2);
    const int index = 6 * bank + encoder;
    const auto& r = working.scenes[(size_t) working.currentScene()].encoders[(size_t) index];
    auto& value = encoderValues[(size_t) index];
    switch (r.wireType)
    {
        case 4:
        {
            const auto ch = (std::uint8_t) channelOf (r.data[1] & 0x1F);
            const int ccMode = (r.data[1] >> 5) & 3;
            const int step = std::clamp (delta, -63, 63);
            std::uint8_t out = 0;
            if (ccMode == 0)
                out = (std::uint8_t) (value = std::clamp (value + delta, 0, 127));
            else if (ccMode == 1)
                out = (std::uint8_t) (step & 0x7F);
            else if (ccMode == 2)
                out = (std::uint8_t) (64 + step);
            else
                out = (std::uint8_t) (step < 0 ? 0x40 | -step : step);
            send ({ (std::uint8_t) (0xB0 | ch), r.data[0], out });
            break;
        }
        case 5:
        {
            value = std::clamp (value + delta * 128, -8192, 8191);
            const int bend = value + 8192;
            send ({ (std::uint8_t) (0xE0 | channelOf (r.data[1])), (std::uint8_t) (bend & 0x7F), (std::uint8_t) (bend >> 7) });
            break;
        }
        case 6:
            value = std::clamp (value + delta, 0, 127);
            send ({ (std::uint8_t) (0xC0 | channelOf (r.data[1])), (std::uint8_t) value });
            break;
        case 7:
            value = std::clamp (value + delta, 0, 127);
            send ({ (std::uint8_t) (0xD0 | channelOf (r.data[1])), (std::uint8_t) value });
            break;
        default: break;
    }
    if (editModeValue != 0)
        send (cw::frame ({ cw::firmwareCommand, (std::uint8_t) (controlReportBase + 16 + encoder) }));
}

void VirtualController::pedal (bool down)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (currentMode != Mode::normal)
        return;
    playRecord (working.pedal, down, 127, heldPedal);
    if (down && editModeValue != 0)
        send (cw::frame ({ cw::firmwareCommand, (std::uint8_t) (controlReportBase + 22) }));
}

void VirtualController::touchControl (int number)
{
    if (number < 0 || number > 28)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    if (currentMode == Mode::normal)
        send (cw::frame ({ cw::firmwareCommand, (std::uint8_t) (controlReportBase + number) }));
}

void VirtualController::selectScene (int scene)
{
    if (scene < 0 || scene >= ControllerSettings::sceneCount)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    if (currentMode != Mode::normal)
        return;
    working.params[subcommand::currentScene] = (std::uint8_t) (scene + 1);
    send (cw::frame ({ cw::configCommand, cw::kindParameter, (std::uint8_t) subcommand::sceneReport, (std::uint8_t) (scene + 1) }));
}

void VirtualController::setDemo (bool on, Millis intervalMs)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const bool wasOn = demoOn;
    demoOn = on;
    demoInterval = std::max<Millis> (20, intervalMs);
    if (on && ! wasOn)
        scheduleAt (nowLocked() + demoInterval, [this] { demoStep(); });
}

void VirtualController::demoStep()
{
    if (! demoOn || currentMode != Mode::normal)
        return;
    demoSeed = demoSeed * 1103515245u + 12345u;
    const int pad = (int) ((demoSeed >> 16) % 16);
    const int position = 96 + (int) ((demoSeed >> 8) % 160);
    if (! heldPads[(size_t) pad].pressed)
    {
        // Someone playing, not someone choosing a pad in the editor: no control report.
        padDownLocked (pad, position, false);
        scheduleAt (nowLocked() + demoInterval / 2, [this, pad] { padUpLocked (pad); });
    }
    scheduleAt (nowLocked() + demoInterval, [this] { demoStep(); });
}
} // namespace vemo

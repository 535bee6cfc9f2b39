// The virtual controller played: pads, encoders, the pedal, control reports, scene selection on the
// controller, and the demo that plays by itself.
#include "virtual/VirtualController.h"

#include "virtual/ControllerWire.h"

#include <algorithm>

namespace vemo
{
namespace cw = controllerwire;

namespace
{
// Control reports count up from here: pads add 0 to 15, encoders 16 to 21 and the pedal 22. Pad 3,
// for example, is reported as 0x0B.
constexpr std::uint8_t controlReportBase = 0x08;
} // namespace

int VirtualController::globalChannel() const
{
    // Settings count channels from 1 and MIDI status bytes from 0. A stored 0 is clamped to 1 and
    // so gives wire channel 0. Reads the working memory without locking, so the caller must hold
    // the mutex.
    return std::clamp ((int) working.params[subcommand::channel], 1, 16) - 1;
}

int VirtualController::channelOf (int recordChannel) const
{
    // A record channel outside 1 to 16, such as 0, follows the global channel.
    return recordChannel >= 1 && recordChannel <= 16 ? recordChannel - 1 : globalChannel();
}

int VirtualController::shiftedNote (int note) const
{
    // Both parameters are stored with an offset: 36 means no octave shift and 12 no transposition.
    // With octave 48 and transpose 10, note 60 becomes 60 + 12 - 2 = 70. Results beyond the MIDI
    // range stick at 0 or 127 instead of wrapping.
    const int octave = working.params[subcommand::octave] - 36;
    const int transpose = working.params[subcommand::transpose] - 12;
    return std::clamp (note + octave + transpose, 0, 127);
}

int VirtualController::velocityFor (int raw) const
{
    const int mode = working.params[subcommand::velocityMode];
    // Modes 4 to 6 ignore how the pad was hit and pick one of three fixed velocities; mode 5 reads
    // the slot after fixedVelocity1. The lower limit is 1 because a note-on with velocity 0 counts
    // as a note-off in MIDI.
    if (mode >= 4 && mode <= 6)
        return std::clamp ((int) working.params[(size_t) (subcommand::fixedVelocity1 + mode - 4)], 1, 127);
    // Modes above 6 fall back to curve 0.
    return curveVelocity (working, mode <= 3 ? mode : 0, raw);
}

// A press copies into held what the release will need: type, channel, note and the relative flag.
// The release then ends the same note on the same channel even if the scene, octave or record
// changed in between. The caller holds the mutex.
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
    // Switches on the held type, not on r.type, because padUpLocked() passes an empty record.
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
            // An absolute control sends 127 on press and 0 on release. A relative one sends a
            // single step of 1 on press and nothing on release.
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
                // Bank select, controllers 0 and 32, has to go out before the program change
                // below, since a receiver applies the bank with the next program change.
                case 1:
                    send ({ (std::uint8_t) (0xB0 | ch), 0x00, d[3] });
                    send ({ (std::uint8_t) (0xB0 | ch), 0x20, d[2] });
                    programCounter = d[0];
                    break;
                case 2: programCounter = (programCounter + 1) & 0x7F; break;
                // Adding 127 and masking to 7 bits steps back by one: 5 gives 132 & 127 = 4, and 0
                // wraps to 127. The counter is shared by the pads and the pedal.
                case 3: programCounter = (programCounter + 127) & 0x7F; break;
                default: programCounter = d[0]; break;
            }
            send ({ (std::uint8_t) (0xC0 | ch), (std::uint8_t) programCounter });
            break;
        case 3:
            // A MIDI Machine Control message addressed to all devices, with the command byte taken
            // from the record.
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
    // The position is turned round: 255 gives raw 0, and 0 gives raw 255.
    const int raw = 255 - std::clamp (position, 0, 255);
    const int bank = std::clamp ((int) working.params[subcommand::padBank], 0, 2);
    const auto& scene = working.scenes[(size_t) working.currentScene()];
    // Each bank covers 16 records, so pad 3 in bank 1 uses record 19.
    const auto& record = scene.pads[(size_t) (16 * bank + pad)];
    auto& held = heldPads[(size_t) pad];
    const bool toggles = record.type == 0 && scene.noteToggle != 0;
    if (held.latched)
    {
        // The second press of a toggling pad ends the note the first one left sounding.
        send ({ (std::uint8_t) (0x80 | held.channel), held.note, 0 });
        // With down cleared, the release that follows this press finds nothing to end and sends no
        // second note-off.
        held.down = held.latched = false;
    }
    else
    {
        playRecord (record, true, velocityFor (raw), held);
        // Must come after playRecord(), which resets the whole of held on a press. The same goes
        // for reportNote and pressed below.
        held.latched = toggles;
        if (held.type != 0)
            held.reportNote = (std::uint8_t) pad;
    }
    held.pressed = true;
    if (monitorModeValue == 0)
    {
        // Raw measurement r as (r / 127, r mod 127 + 2); a value of 0 would mean a release.
        const int a = std::min (raw / 127, 2);
        // Raw 255 gives a = 2 and b = 1, sent as 2 and 3. Raw 126 would give 128, which is no
        // valid data byte, so b is capped at 125 and 127 is sent.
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
    // A latched note still counts as down after the pad is let go, so pressure goes on being sent
    // for it.
    if (currentMode != Mode::normal || ! held.down || held.type != 0)
        return;
    const auto value = (std::uint8_t) std::clamp (pressure, 0, 127);
    // Mode 1 sends channel pressure, which names no note; mode 2 sends polyphonic pressure for the
    // held note. Other modes send nothing.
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
    // Letting go of a latched pad leaves its note sounding; the next press ends it in
    // padDownLocked().
    if (! held.latched)
        playRecord ({}, false, 0, held);
    if (monitorModeValue == 0)
        send (cw::frame ({ cw::monitorCommand, 0x02, note, 0, 0 }));
}

void VirtualController::hitPad (int pad, int position)
{
    // One lock covers press and release, so no other thread can act in between. padDown() and
    // padUp() cannot be used here because they would lock the mutex again.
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
    // Encoder 2 in bank 1 has index 8. The value is kept per index and not per scene, so switching
    // scenes carries it over.
    const int index = 6 * bank + encoder;
    const auto& r = working.scenes[(size_t) working.currentScene()].encoders[(size_t) index];
    auto& value = encoderValues[(size_t) index];
    switch (r.wireType)
    {
        case 4:
        {
            const auto ch = (std::uint8_t) channelOf (r.data[1] & 0x1F);
            // For this type the second byte packs two things: the channel in the low five bits and
            // the value mode in bits 5 and 6. 0x43 means channel 3, mode 2.
            const int ccMode = (r.data[1] >> 5) & 3;
            // Limited to 63 either way so that every relative encoding fits its 7 bits. One step
            // back is sent as 127 in mode 1 (two's complement), 63 in mode 2 (offset 64) and 0x41
            // in mode 3 (sign bit). Only mode 0 uses the kept value.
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
            // A click moves the bend by 128, which is one step of the high data byte. From the
            // centre, one click up gives 8320, sent low byte first as 0 and 65.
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
    // Reported even when the record's type sends no MIDI message of its own.
    if (editModeValue != 0)
        send (cw::frame ({ cw::firmwareCommand, (std::uint8_t) (controlReportBase + 16 + encoder) }));
}

void VirtualController::pedal (bool down)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (currentMode != Mode::normal)
        return;
    // The pedal has no velocity curve and plays at 127. A release without an earlier press ends in
    // playRecord() without sending.
    playRecord (working.pedal, down, 127, heldPedal);
    if (down && editModeValue != 0)
        send (cw::frame ({ cw::firmwareCommand, (std::uint8_t) (controlReportBase + 22) }));
}

void VirtualController::touchControl (int number)
{
    if (number < 0 || number > 28)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    // Plays nothing and, unlike the reports from pads and encoders, does not depend on the edit
    // mode.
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
    // The argument counts from 0, the stored parameter and the report from 1. Only the working
    // memory changes.
    working.params[subcommand::currentScene] = (std::uint8_t) (scene + 1);
    send (cw::frame ({ cw::configCommand, cw::kindParameter, (std::uint8_t) subcommand::sceneReport, (std::uint8_t) (scene + 1) }));
}

void VirtualController::setDemo (bool on, Millis intervalMs)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const bool wasOn = demoOn;
    demoOn = on;
    demoInterval = std::max<Millis> (20, intervalMs);
    // Only a switch from off to on starts a chain of steps. A call while the demo is running just
    // changes the interval, which the next step reads.
    if (on && ! wasOn)
        scheduleAt (nowLocked() + demoInterval, [this] { demoStep(); });
}

void VirtualController::demoStep()
{
    // Runs from runDueEvents() with the mutex held, hence the Locked variants below. Returning
    // without scheduling another step ends the chain.
    if (! demoOn || currentMode != Mode::normal)
        return;
    // A linear congruential generator: the same starting seed plays the same sequence. Positions
    // come out between 96 and 255.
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

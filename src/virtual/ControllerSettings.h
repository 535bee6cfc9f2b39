#pragma once

#include <array>
#include <cstdint>

namespace vemo
{
// The virtual controller's own memory, kept as the wire carries it (not as the editor's image
// lays it out), so that a round trip through the controller checks both sides of the protocol.

// A pad or pedal assignment: the type byte and the six data bytes of its record message
// (bytes 8 and 9..14). Only the block of the type in force travels, so only it is kept.
struct PadWireRecord
{
    std::uint8_t type = 0;
    std::array<std::uint8_t, 6> data {};

    bool operator== (const PadWireRecord& o) const { return type == o.type && data == o.data; }
    bool operator!= (const PadWireRecord& o) const { return ! operator== (o); }
};

// An encoder assignment: the wire type byte (4..7 for types 0..3) and its two data bytes.
struct EncoderWireRecord
{
    std::uint8_t wireType = 4;
    std::array<std::uint8_t, 2> data {};

    bool operator== (const EncoderWireRecord& o) const { return wireType == o.wireType && data == o.data; }
    bool operator!= (const EncoderWireRecord& o) const { return ! operator== (o); }
};

struct SceneSettings
{
    static constexpr int padCount = 48;
    static constexpr int encoderCount = 18;

    std::array<PadWireRecord, padCount> pads {};
    std::array<EncoderWireRecord, encoderCount> encoders {};
    std::uint8_t aftertouchMode = 0; // control 66
    std::uint8_t noteToggle = 0;     // control 67

    bool operator== (const SceneSettings& o) const
    {
        return pads == o.pads && encoders == o.encoders && aftertouchMode == o.aftertouchMode && noteToggle == o.noteToggle;
    }
    bool operator!= (const SceneSettings& o) const { return ! operator== (o); }
};

struct ControllerSettings
{
    static constexpr int sceneCount = 48;
    static constexpr int curveCount = 4;
    static constexpr int padEntryCount = 64; // sub-commands 22..85

    // Wire values of the single-byte parameters, indexed by sub-command 1..21 (index 0 unused):
    // channel 1..16, octave in semitones, current scene 1..48, swing 50..99 and so on.
    std::array<std::uint8_t, 22> params {};
    // The four bytes of sub-commands 22..85: entry (sub - 22).
    std::array<std::array<std::uint8_t, 4>, padEntryCount> padEntries {};
    std::uint8_t retriggerTime = 20; // sub-command 86
    std::uint8_t repeatMode = 0;     // sub-command 87
    std::uint8_t bankMode = 0;       // sub-command 114
    std::uint8_t sceneBank = 0;      // sub-command 115
    PadWireRecord pedal {};
    std::array<SceneSettings, sceneCount> scenes {};
    // Indexed by the raw pad measurement r (0 is the hardest hit), which is the wire order: part p
    // carries r = 32p .. 32p + 31. The editor's table entry (input position) e is r = 255 - e.
    std::array<std::array<std::uint8_t, 256>, curveCount> curves {};

    // 0..47 from the wire value of sub-command 8 (anything invalid counts as scene 0).
    int currentScene() const;

    bool operator== (const ControllerSettings& o) const;
    bool operator!= (const ControllerSettings& o) const { return ! operator== (o); }
};

// Sub-command numbers the controller knows.
namespace subcommand
{
constexpr int channel = 1, octave = 2, transpose = 3, velocityMode = 7, currentScene = 8, padBank = 9,
              encoderBank = 10, repeatTempoHigh = 13, repeatTempoLow = 14, swing = 16, fixedVelocity1 = 19,
              firstPadEntry = 22, lastPadEntry = 85, retrigger = 86, repeatMode = 87, pedal = 112,
              sceneReport = 113, bankMode = 114, sceneBank = 115;
}

// Factory settings: every field inside its range, pad-response bases inside their factory
// ranges, four distinct curves, and assignments a player would expect.
ControllerSettings factorySettings();
std::array<std::array<std::uint8_t, 256>, 4> factoryCurves();

// The velocity of curve k (0..3) for a raw measurement r (clamped to 0..255), at least 1.
int curveVelocity (const ControllerSettings& settings, int curve, int raw);
} // namespace vemo

#pragma once

#include "virtual/ControllerSettings.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vemo
{
// The controller's side of the System Exclusive protocol: the messages it sends from its
// settings and how it applies the configuration messages it receives. Written from the wire
// tables on its own, without the editor's builders or parsers.
namespace controllerwire
{
using Message = std::vector<std::uint8_t>;

constexpr std::uint8_t configCommand = 0x30;
constexpr std::uint8_t firmwareCommand = 0x29;
constexpr std::uint8_t monitorCommand = 0x02;

constexpr std::uint8_t kindParameter = 0x00;
constexpr std::uint8_t kindStore = 0x31;
constexpr std::uint8_t kindFirstSceneStore = 0x32;
constexpr std::uint8_t kindCurrentScene = 0x62;
constexpr std::uint8_t kindFirstCurve = 0x64;
constexpr std::uint8_t kindFirstCurveStore = 0x68;
constexpr std::uint8_t kindResetCurves = 0x6F;
constexpr std::uint8_t kindResetAll = 0x70;
constexpr std::uint8_t kindEditMode = 0x7B;
constexpr std::uint8_t kindAck = 0x7C;
constexpr std::uint8_t kindDump = 0x7F;

// F0 00 20 54, the body, F7.
Message frame (std::initializer_list<std::uint8_t> body);
Message frame (const std::vector<std::uint8_t>& body);

// A complete SysEx of ours: F0 00 20 54 ... F7 with 7-bit bytes in between.
bool isOurSysEx (const std::uint8_t* data, std::size_t size);

struct Version
{
    std::uint8_t major = 0, minor = 0;
    bool operator== (const Version& o) const { return major == o.major && minor == o.minor; }
};

Message versionReport (std::uint8_t sub, Version version); // 29 01 / 29 02

// Sub-commands 1..21, 22..85, 86, 87 and the pedal (112).
Message parameterMessage (const ControllerSettings& settings, int sub);
// kind: scene + 1 for a scene record, kindCurrentScene for the current scene; control 0..67.
Message sceneControlMessage (std::uint8_t kind, const SceneSettings& scene, int control);
Message curveMessage (const ControllerSettings& settings, int curve, int part);

// Version reports, the parameters, every scene of stored, the current scene of working,
// the curves and the end message, in the order the editor reads them.
std::vector<Message> dumpStream (const ControllerSettings& working, const ControllerSettings& stored,
                                 Version firmware, Version bootLoader);

enum class ConfigKind
{
    malformed, // wrong length, framing or marker: not applied
    unknown,   // well framed, but nothing the controller knows
    dumpRequest,
    parameter,
    sceneRecord,
    store,
    sceneStore,
    curveData,
    curveStore,
    resetAll,
    resetCurves,
    editMode,
};

struct ConfigResult
{
    ConfigKind kind = ConfigKind::malformed;
    int index = -1;   // sub-command, scene of a record or store, curve of data or store, edit mode value
    int control = -1; // control of a scene record
};

// Applies one command-30 message to working. Stores, resets and dump requests change
// nothing here: the caller acts on the kind.
ConfigResult applyConfigMessage (ControllerSettings& working, const std::uint8_t* data, std::size_t size);

// The acknowledgement of a configuration message: parameter messages repeat their sub-command
// and value bytes, everything else is F0 00 20 54 30 7C F7.
Message acknowledgement (const std::uint8_t* data, std::size_t size, ConfigKind kind);
} // namespace controllerwire
} // namespace vemo

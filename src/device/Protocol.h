#pragma once

#include "model/ConfigImage.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The controller's System Exclusive messages: building them from the image and applying received
// ones to it. Plain C++ with no JUCE, so the parser can be fuzzed on its own.
namespace vemo
{
namespace proto
{
constexpr std::uint8_t sysexStart = 0xF0;
constexpr std::uint8_t sysexEnd = 0xF7;
constexpr std::array<std::uint8_t, 3> manufacturer { 0x00, 0x20, 0x54 };

constexpr std::uint8_t configCommand = 0x30;
constexpr std::uint8_t firmwareCommand = 0x29;
constexpr std::uint8_t monitorCommand = 0x02;

// Byte 5 of a configuration message.
constexpr int parameterKind = 0x00;
constexpr int storeCommand = 0x31;
constexpr int sceneStoreBase = 0x32; // + scene
constexpr int currentSceneKind = 0x62;
constexpr int curveDataBase = 0x64;  // + curve
constexpr int curveStoreBase = 0x68; // + curve
constexpr int resetUserCurves = 0x6F;
constexpr int resetAllSettings = 0x70;
constexpr int quietKind = 0x7A;
constexpr int editModeKind = 0x7B;
constexpr int acknowledgementKind = 0x7C;
constexpr int dumpKind = 0x7F; // dump request (editor) and end of dump (controller)

constexpr int sceneSelectSubCommand = 8;
constexpr int padBankSubCommand = 9;
constexpr int encoderBankSubCommand = 10;
constexpr int pedalSubCommand = 112; // 70 hex
constexpr int currentSceneSubCommand = 113;
constexpr int bankModeSubCommand = 114;
constexpr int sceneBankSubCommand = 115;

constexpr int padControlCount = 48;     // controls 0..47, 13-byte records
constexpr int encoderControlCount = 18; // controls 48..65, 9-byte records
constexpr int sceneByte66Control = 66;
constexpr int sceneByte67Control = 67;
constexpr int pedalControl = 68;
constexpr int padRecordSize = 13;
constexpr int encoderRecordSize = 9;
constexpr int encoderRecordsOffset = 624; // inside a scene
constexpr int curveParts = 8;
constexpr int curvePartSize = 32;
constexpr int curveCount = 4;
} // namespace proto

// One outgoing message in a fixed buffer: building never allocates. size 0 means "nothing to send"
// (an argument outside what the controller understands).
struct SysexMessage
{
    static constexpr std::size_t capacity = 48;
    std::array<std::uint8_t, capacity> bytes {};
    int size = 0;

    const std::uint8_t* data() const { return bytes.data(); }
    bool empty() const { return size == 0; }
};

// Every payload byte is masked to 7 bits, so a stray image byte above 127 cannot break the framing.

// Sub-commands 1..87 from their image fields (22..85 carry four bytes), 112 the pedal record.
// Anything else gives an empty message.
SysexMessage buildParameterMessage (const ImageBytes& image, int subCommand);
// A 9-byte parameter message with a value given by the caller (scene select 8, banks 9/10, 114, 115).
SysexMessage buildParameterValueMessage (int subCommand, int value);
// Sub-command 114 (bank mode) or 115 (scene bank) with v.
SysexMessage buildBankMessage (int subCommand, int value);
// Control 0..65 a scene record, 66/67 a scene byte message, 68 the pedal record; scene 0..47.
SysexMessage buildSceneRecordMessage (const ImageBytes& image, int scene, int control);
// Part 0..7 of curve 0..3: entries 255 - 32 * part down to 224 - 32 * part.
SysexMessage buildCurveDataMessage (const ImageBytes& image, int curve, int part);
// F0 00 20 54 30 x F7: 7F dump request, 31 store, 32 + s scene store, 68 + k curve store, 70, 6F.
SysexMessage buildCommand (int x);
// F0 00 20 54 30 7B v F7.
SysexMessage buildEditModeMessage (int v);
// F0 00 20 54 02 v F7.
SysexMessage buildMonitorModeMessage (int v);
// F0 00 20 54 29 x F7 (enter-boot 03, boot-loader-start 30, programmed 06 / 32).
SysexMessage buildFirmwareCommand (int x);

// What the controller reported about its current scene while dumping: one scene area plus the
// two per-scene bytes (controls 66 and 67).
struct CurrentSceneBuffer
{
    std::array<std::uint8_t, sceneSize> scene {};
    std::uint8_t control66 = 0;
    std::uint8_t control67 = 0;
};

// Copies the buffer into scene `scene` of the image (scene area and its two per-scene bytes).
// A scene outside 0..47 changes nothing and returns false.
bool copyCurrentSceneInto (const CurrentSceneBuffer& buffer, ImageBytes& image, int scene);

enum class ReceivedKind
{
    ignored,            // not ours, unknown, malformed or too short
    parameter,          // byte 5 = 00: clears the command time-out whatever the sub-command
    acknowledgement,    // 30 7C
    sceneRecord,        // 30 01..30, also scene byte messages
    currentSceneRecord, // 30 62
    endOfDump,          // 30 7F
    curveData,          // 30 64..67
    padReport,          // 02 02 a b v
    controlReport,      // 29 08..24
    firmwareReply       // 29 01, 02, 03, 05, 06, 30, 31, 32, 34, 35
};

// What arrived, for the device link to act on. Fields not used by a kind stay at their defaults.
struct Received
{
    ReceivedKind kind = ReceivedKind::ignored;
    bool applied = false; // the image or the current-scene buffer was changed

    int subCommand = -1; // parameter: byte 6
    int value = -1;      // parameter: byte 7 (the first value byte)

    int ackByte6 = -1; // acknowledgement: byte 6 / byte 7, -1 when the message is shorter
    int ackByte7 = -1;
    std::size_t rawLength = 0; // the whole message as handed in

    int scene = -1;   // scene record: 0..47
    int control = -1; // scene record / current-scene record: byte 6 - 1

    int curve = -1; // curve data: 0..3
    int part = -1;  // curve data: byte 6

    int padA = -1, padB = -1, padV = -1; // pad report: bytes 6, 7, 8

    int reportNumber = -1; // control report: byte 5 - 8 (0..28)

    int firmwareCode = -1;                  // firmware reply: byte 5
    std::array<std::uint8_t, 8> payload {}; // firmware reply: bytes 6.. before F7 (first 8)
    int payloadSize = 0;
};

// Applies one received message (F0 00 20 54 ...) to the images or the buffer and says what it was.
// Accepts any bytes: a status byte (>= 80 hex) ends the message as MIDI does, a missing F7 is
// tolerated, and a message too short for its kind or addressing outside the image changes nothing.
Received parseAndApply (const std::uint8_t* data, std::size_t size,
                        ImageBytes& config, ImageBytes& synced, CurrentSceneBuffer& buffer);
} // namespace vemo

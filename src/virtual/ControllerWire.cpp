/*
 * Encodes controller settings as SysEx messages and applies incoming ones to a settings object.
 * Outgoing bodies are wrapped by frame; incoming bytes are checked in applyConfigMessage, which
 * picks a handler by the kind in byte 5. Handlers test the length before they write, so a
 * malformed message changes nothing and yields a default ConfigResult. Store, reset, dump and
 * edit-mode messages are reported to the caller without being carried out here. Senders and
 * handlers keep separate copies of each message layout and length, so they have to change
 * together.
 */
#include "virtual/ControllerWire.h"

#include <algorithm>

namespace vemo::controllerwire
{
namespace
{
constexpr std::uint8_t maker[3] = { 0x00, 0x20, 0x54 };
constexpr int pedalMarker = 0x70;
constexpr int pedalSub = subcommand::pedal;
constexpr int control66 = 66, control67 = 67;

bool isSingleByteParameter (int sub)
{
    // Both applyParameter and parameterMessage rely on this list. A number added here also needs a
    // case in applySingleByte and singleByteValue, because their default branches index params,
    // which ends at 21.
    return (sub >= 1 && sub <= 21) || sub == subcommand::retrigger || sub == subcommand::repeatMode || sub == subcommand::bankMode || sub == subcommand::sceneBank;
}

bool isPadEntry (int sub) { return sub >= subcommand::firstPadEntry && sub <= subcommand::lastPadEntry; }

Message padRecordBody (std::uint8_t kind, std::uint8_t controlByte, const PadWireRecord& r)
{
    // The 0x07 equals the number of bytes after it, the type and six data bytes. These 11 bytes
    // become 16 once framed, the length the handlers demand for a pad or pedal record.
    return { configCommand, kind, controlByte, 0x07, r.type, r.data[0], r.data[1], r.data[2], r.data[3], r.data[4], r.data[5] };
}

// Offsets count from the F0 byte, and the caller must already have checked for 16 bytes. The type
// is stored without a range check.
void readPadRecord (PadWireRecord& r, const std::uint8_t* data)
{
    r.type = data[8];
    std::copy (data + 9, data + 15, r.data.begin());
}

// Applies a single-byte parameter. Values that index the controller's memory must be valid;
// the others are kept as they arrive.
void applySingleByte (ControllerSettings& s, int sub, std::uint8_t v)
{
    // A refused value leaves the old one in place, yet applyParameter still reports the message as
    // a parameter.
    switch (sub)
    {
        case subcommand::currentScene:
            if (v >= 1 && v <= ControllerSettings::sceneCount)
                s.params[(size_t) sub] = v;
            break;
        case subcommand::padBank:
        case subcommand::encoderBank:
            if (v <= 2)
                s.params[(size_t) sub] = v;
            break;
        case subcommand::retrigger: s.retriggerTime = v; break;
        case subcommand::repeatMode: s.repeatMode = v; break;
        case subcommand::bankMode: s.bankMode = v; break;
        case subcommand::sceneBank:
            if (v <= 2)
                s.sceneBank = v;
            break;
        // With the special cases gone, isSingleByteParameter leaves numbers within 1..21 here, all
        // valid params indexes.
        default: s.params[(size_t) sub] = v; break;
    }
}

std::uint8_t singleByteValue (const ControllerSettings& s, int sub)
{
    switch (sub)
    {
        case subcommand::retrigger: return s.retriggerTime;
        case subcommand::repeatMode: return s.repeatMode;
        case subcommand::bankMode: return s.bankMode;
        case subcommand::sceneBank: return s.sceneBank;
        default: return s.params[(size_t) sub];
    }
}

ConfigResult applyParameter (ControllerSettings& s, const std::uint8_t* data, std::size_t size)
{
    // Ensures that bytes 6 and 7 can be read before the exact length for the sub-command is known.
    if (size < 8)
        return {};
    const int sub = data[6];
    if (isSingleByteParameter (sub))
    {
        // Nine bytes are the five framing bytes plus command, kind, sub-command and value.
        if (size != 9)
            return {};
        applySingleByte (s, sub, data[7]);
        return { ConfigKind::parameter, sub };
    }
    if (isPadEntry (sub))
    {
        if (size != 12)
            return {};
        // Sub-command 22 fills entry 0 and 85 fills entry 63.
        std::copy (data + 7, data + 11, s.padEntries[(size_t) (sub - subcommand::firstPadEntry)].begin());
        return { ConfigKind::parameter, sub };
    }
    if (sub == pedalSub)
    {
        if (size != 16 || data[7] != 0x07)
            return {};
        readPadRecord (s.pedal, data);
        return { ConfigKind::parameter, sub };
    }
    return { ConfigKind::unknown, sub };
}

ConfigResult applySceneRecord (ControllerSettings& s, const std::uint8_t* data, std::size_t size)
{
    // The caller has limited byte 5 to 1..48, so this is a valid index into scenes.
    const int scene = data[5] - 1;
    if (size < 8)
        return {};
    // Controls are 1-based on the wire: byte 1 is pad 0, byte 49 is encoder 0, and bytes 67 and 68
    // are controls 66 and 67, which follow directly after 48 pads and 18 encoders.
    const int control = data[6] - 1;
    auto& target = s.scenes[(size_t) scene];
    if (control >= 0 && control < SceneSettings::padCount)
    {
        if (size != 16 || data[7] != 0x07)
            return {};
        readPadRecord (target.pads[(size_t) control], data);
    }
    else if (control >= SceneSettings::padCount && control < SceneSettings::padCount + SceneSettings::encoderCount)
    {
        // Wire types outside 4..7 are refused, so a stored encoder record accepted here maps to
        // one of the image's types 0..3.
        if (size != 12 || data[7] != 0x03 || data[8] < 4 || data[8] > 7)
            return {};
        auto& e = target.encoders[(size_t) (control - SceneSettings::padCount)];
        e.wireType = data[8];
        e.data = { data[9], data[10] };
    }
    else if (control == control66 || control == control67)
    {
        if (size != 10 || data[7] != 0x01)
            return {};
        (control == control66 ? target.aftertouchMode : target.noteToggle) = data[8];
    }
    else
        return { ConfigKind::unknown, scene };
    return { ConfigKind::sceneRecord, scene, control };
}

ConfigResult applyCurveData (ControllerSettings& s, const std::uint8_t* data, std::size_t size)
{
    const int curve = data[5] - kindFirstCurve;
    if (size < 9)
        return {};
    const int part = data[6];
    const int count = data[7];
    // The count must match the actual length, and the part must end inside the 256-entry table.
    // With 32 values, part 7 fills entries 224..255, while part 8 would end at 288 and is refused.
    // A count of zero is accepted and writes nothing.
    if (size != (std::size_t) (9 + count) || (part + 1) * count > 256)
        return {};
    for (int i = 0; i < count; ++i)
        s.curves[(size_t) curve][(size_t) (part * count + i)] = data[8 + i];
    return { ConfigKind::curveData, curve };
}
// Matches kinds that carry no values. Scene and curve stores return a zero-based index; an
// unmatched kind comes back as unknown with its number. The length is left to applyConfigMessage.
ConfigResult commandWithoutValues (int kind)
{
    if (kind == kindStore)
        return { ConfigKind::store };
    if (kind == kindDump)
        return { ConfigKind::dumpRequest };
    if (kind == kindResetAll)
        return { ConfigKind::resetAll };
    if (kind == kindResetCurves)
        return { ConfigKind::resetCurves };
    if (kind >= kindFirstSceneStore && kind < kindFirstSceneStore + ControllerSettings::sceneCount)
        return { ConfigKind::sceneStore, kind - kindFirstSceneStore };
    if (kind >= kindFirstCurveStore && kind < kindFirstCurveStore + ControllerSettings::curveCount)
        return { ConfigKind::curveStore, kind - kindFirstCurveStore };
    return { ConfigKind::unknown, kind };
}
} // namespace

// Adds F0 and the three maker bytes in front and F7 behind. The body is copied as it is, so
// callers must supply bytes below 0x80 or isOurSysEx will refuse the result.
Message frame (const std::vector<std::uint8_t>& body)
{
    Message m (body.size() + 5);
    m[0] = 0xF0;
    std::copy (maker, maker + 3, m.begin() + 1);
    std::copy (body.begin(), body.end(), m.begin() + 4);
    m.back() = 0xF7;
    return m;
}

Message frame (std::initializer_list<std::uint8_t> body) { return frame (std::vector<std::uint8_t> (body)); }

bool isOurSysEx (const std::uint8_t* data, std::size_t size)
{
    // Six bytes are F0, the maker bytes, one body byte and F7. The null and size tests must
    // precede the indexing.
    if (data == nullptr || size < 6 || data[0] != 0xF0 || data[size - 1] != 0xF7)
        return false;
    if (! std::equal (maker, maker + 3, data + 1))
        return false;
    // The first and last bytes are left out because the framing bytes themselves have the high bit
    // set.
    return std::all_of (data + 1, data + size - 1, [] (std::uint8_t b) { return b < 0x80; });
}

Message versionReport (std::uint8_t sub, Version version)
{
    // A version byte above 7F cannot travel; the low seven bits are all the wire can carry.
    return frame ({ firmwareCommand, sub, (std::uint8_t) (version.major & 0x7F), (std::uint8_t) (version.minor & 0x7F) });
}

// Returns an empty, unframed message for a sub-command that has no parameter, so callers with
// arbitrary numbers must check for that.
Message parameterMessage (const ControllerSettings& s, int sub)
{
    if (isPadEntry (sub))
    {
        const auto& e = s.padEntries[(size_t) (sub - subcommand::firstPadEntry)];
        return frame ({ configCommand, kindParameter, (std::uint8_t) sub, e[0], e[1], e[2], e[3] });
    }
    if (sub == pedalSub)
        return frame (padRecordBody (kindParameter, pedalMarker, s.pedal));
    if (isSingleByteParameter (sub))
        return frame ({ configCommand, kindParameter, (std::uint8_t) sub, singleByteValue (s, sub) });
    return {};
}

// Mirrors the control ranges of applySceneRecord. The kind is passed in so that the same layout
// serves a numbered scene and the current one; a control outside 0..67 gives an empty message.
Message sceneControlMessage (std::uint8_t kind, const SceneSettings& scene, int control)
{
    const auto controlByte = (std::uint8_t) (control + 1);
    if (control >= 0 && control < SceneSettings::padCount)
        return frame (padRecordBody (kind, controlByte, scene.pads[(size_t) control]));
    if (control >= SceneSettings::padCount && control < SceneSettings::padCount + SceneSettings::encoderCount)
    {
        const auto& e = scene.encoders[(size_t) (control - SceneSettings::padCount)];
        return frame ({ configCommand, kind, controlByte, 0x03, e.wireType, e.data[0], e.data[1] });
    }
    if (control == control66 || control == control67)
        return frame ({ configCommand, kind, controlByte, 0x01, control == control66 ? scene.aftertouchMode : scene.noteToggle });
    return {};
}

// Each part carries 32 entries, announced by the 0x20: part 3 sends 96..127. Neither curve nor
// part is checked, so they must stay within 0..3 and 0..7.
Message curveMessage (const ControllerSettings& s, int curve, int part)
{
    std::vector<std::uint8_t> body { configCommand, (std::uint8_t) (kindFirstCurve + curve), (std::uint8_t) part, 0x20 };
    const auto& table = s.curves[(size_t) curve];
    body.insert (body.end(), table.begin() + part * 32, table.begin() + part * 32 + 32);
    return frame (body);
}

std::vector<Message> dumpStream (const ControllerSettings& working, const ControllerSettings& stored, Version firmware,
                                 Version bootLoader)
{
    std::vector<Message> out;
    // Enough for the 3455 messages built below: 2 versions, 21 + 64 + 3 parameters, 48 * 68 stored
    // scene controls, 68 for the current scene, 32 curve parts and the end message.
    out.reserve (3460);
    out.push_back (versionReport (0x01, firmware));
    out.push_back (versionReport (0x02, bootLoader));
    for (int sub = 1; sub <= 21; ++sub)
        out.push_back (parameterMessage (working, sub));
    for (int sub = subcommand::firstPadEntry; sub <= subcommand::lastPadEntry; ++sub)
        out.push_back (parameterMessage (working, sub));
    // bankMode and sceneBank are not part of the stream, although parameterMessage can build them.
    out.push_back (parameterMessage (working, subcommand::retrigger));
    out.push_back (parameterMessage (working, subcommand::repeatMode));
    out.push_back (parameterMessage (working, pedalSub));

    // Scene memory as stored; the working state of the current scene follows separately so the
    // editor can show its unsaved edits.
    for (int scene = 0; scene < ControllerSettings::sceneCount; ++scene)
        for (int control = 0; control <= control67; ++control)
            out.push_back (sceneControlMessage ((std::uint8_t) (scene + 1), stored.scenes[(size_t) scene], control));
    // The scene number comes from working as well, so an invalid number falls back to scene 0
    // instead of indexing outside the array.
    const auto& current = working.scenes[(size_t) working.currentScene()];
    for (int control = 0; control <= control67; ++control)
        out.push_back (sceneControlMessage (kindCurrentScene, current, control));

    for (int curve = 0; curve < ControllerSettings::curveCount; ++curve)
        for (int part = 0; part < 8; ++part)
            out.push_back (curveMessage (working, curve, part));
    // The stream ends with the same kind that, when received, is reported as a dump request.
    out.push_back (frame ({ configCommand, kindDump }));
    return out;
}

ConfigResult applyConfigMessage (ControllerSettings& working, const std::uint8_t* data, std::size_t size)
{
    // Seven bytes are the shortest complete command, so bytes 4 and 5 hold command and kind rather
    // than the closing F7.
    if (! isOurSysEx (data, size) || size < 7 || data[4] != configCommand)
        return {};
    const int kind = data[5];

    if (kind == kindParameter)
        return applyParameter (working, data, size);
    if (kind >= 1 && kind <= ControllerSettings::sceneCount)
        return applySceneRecord (working, data, size);
    if (kind >= kindFirstCurve && kind < kindFirstCurve + ControllerSettings::curveCount)
        return applyCurveData (working, data, size);
    // Edit mode carries one value, which makes it one byte longer than the commands handled below.
    if (kind == kindEditMode)
        return size == 8 ? ConfigResult { ConfigKind::editMode, data[6] } : ConfigResult {};
    ConfigResult command = commandWithoutValues (kind);
    // A known command with extra bytes is rejected, while an unknown kind is reported as such
    // whatever its length.
    if (command.kind != ConfigKind::unknown && size != 7)
        return {};
    return command;
}

// A parameter is answered with its own bytes from the sub-command up to F7: sub-command 19 with
// value 100 returns 19 and 100 behind the acknowledgement kind. Other kinds get a bare
// acknowledgement that does not say what it answers.
Message acknowledgement (const std::uint8_t* data, std::size_t size, ConfigKind kind)
{
    std::vector<std::uint8_t> body { configCommand, kindAck };
    if (kind == ConfigKind::parameter && size > 7)
        body.insert (body.end(), data + 6, data + size - 1);
    return frame (body);
}
} // namespace vemo::controllerwire

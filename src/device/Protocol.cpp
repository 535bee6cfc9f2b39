/*
 * Translates between the controller's SysEx messages and a byte image of its configuration, in
 * both directions. Builders read values from the image and write a start byte, the manufacturer
 * bytes, a command and seven-bit data; parseAndApply() checks the same frame and stores the data
 * back. Both directions share the offset helpers and the pad layout table, so a change there
 * affects sending and receiving alike. Nothing is kept between calls: the caller owns the images
 * and the current-scene buffer, which copyCurrentSceneInto() later moves into an image. A builder
 * given a number it does not know returns an empty message.
 */
#include "device/Protocol.h"

#include <algorithm>

namespace vemo
{
using namespace proto;

namespace
{
// Appends bytes into the fixed message buffer; the builders below never exceed its capacity.
struct Writer
{
    SysexMessage message;

    Writer& put (int byte)
    {
        message.bytes[(std::size_t) message.size++] = (std::uint8_t) byte;
        return *this;
    }

    // Keeps the low seven bits, since a larger byte would read as a status byte and end the
    // message early: 200 goes out as 72.
    Writer& data (int byte) { return put (byte & 0x7F); }

    Writer& header (std::uint8_t command)
    {
        // After these bytes the command sits at index 4 and the first data byte at index 5, the
        // numbering that names such as byte5 and the parser use.
        put (sysexStart);
        for (auto b : manufacturer)
            put (b);
        return put (command);
    }

    SysexMessage end()
    {
        put (sysexEnd);
        return message;
    }
};

constexpr int tempoHighOffset = 278;
constexpr int tempoLowOffset = 279;
constexpr int swingOffset = 282;

// Parameter sub-commands that carry one image byte unchanged: sub-command -> offset.
int plainParameterOffset (int sub)
{
    // Sub-commands 1, 2, 8 and 16 are missing because their values are converted, and 22 to 85
    // because they carry four bytes each. Callers handle those first and take -1 as unknown.
    switch (sub)
    {
        case 3: return 10;
        case 4: return 12;
        case 5: return 13;
        case 6: return 14;
        case 7: return 11;
        case 9: return padBankOffset;
        case 10: return encoderBankOffset;
        case 11: return 276;
        case 12: return 277;
        case 13: return tempoHighOffset;
        case 14: return tempoLowOffset;
        case 15: return 280;
        case 17: return 281;
        case 18: return 15;
        case 19: return 16;
        case 20: return 17;
        case 21: return 18;
        case 86: return 19;
        case 87: return 283;
        default: return -1;
    }
}

// These 64 sub-commands carry four bytes each: 22 covers offsets 20 to 23 and 85 covers 272 to
// 275, just before the single byte at 276.
bool isPadTableSub (int sub) { return sub >= 22 && sub <= 85; }

// Sub-commands 22..85 walk the four 16-pad tables, which lie back to back from offset 20.
int padTableOffset (int sub) { return padTablesOffset + 4 * (sub - 22); }

std::size_t padRecordOffset (int scene, int control) { return (std::size_t) (scenesOffset + sceneSize * scene + padRecordSize * control); }

std::size_t encoderRecordOffset (int scene, int control)
{
    // Controls are numbered through the whole scene, pads first, so the pad count is subtracted to
    // make the first encoder record 0.
    return (std::size_t) (scenesOffset + sceneSize * scene + encoderRecordsOffset + encoderRecordSize * (control - padControlCount));
}

// Record positions carried in bytes 9..14 of a 13-byte record message, by type; -1 sends 0.
constexpr int padWireLayout[4][6] = {
    { 1, 0, -1, -1, -1, -1 },
    { 3, 2, -1, -1, -1, 4 },
    { 6, 5, 8, 9, 7, -1 },
    { 11, 10, -1, -1, -1, -1 },
};

void writePadRecord (Writer& w, const std::uint8_t* record)
{
    // The type is the record's last byte but travels first, because it decides which positions
    // follow. Type 1 sends positions 3 and 2, three zeros, then position 4; a type outside 0 to 3
    // sends six zeros.
    const int type = record[12];
    w.data (type);
    for (int i = 0; i < 6; ++i)
    {
        const int position = type >= 0 && type < 4 ? padWireLayout[type][i] : -1;
        w.data (position < 0 ? 0 : record[position]);
    }
}

// bytes points at byte 8 of the message (the type), with bytes 9..14 after it.
void readPadRecord (const std::uint8_t* bytes, std::uint8_t* record)
{
    // Only the positions this type uses are overwritten, so the values of the other types survive.
    // Type 0 puts byte 9 into position 1 and byte 10 into position 0 and leaves 2 to 11 alone. An
    // unknown type is stored without values. The caller must have checked that byte 14 exists.
    const int type = bytes[0];
    record[12] = (std::uint8_t) type;
    if (type < 0 || type >= 4)
        return;
    for (int i = 0; i < 6; ++i)
        if (padWireLayout[type][i] >= 0)
            record[padWireLayout[type][i]] = bytes[1 + i];
}

SysexMessage padRecordMessage (int byte5, int byte6, const std::uint8_t* record)
{
    Writer w;
    // The 7 counts what follows, the type and six values, and puts the type at byte 8, where the
    // receiving side reads it.
    w.header (configCommand).data (byte5).data (byte6).data (7);
    writePadRecord (w, record);
    return w.end();
}

// None of these lies in 0x08 to 0x24, the range parseAndApply() takes as control reports before it
// looks here.
constexpr int firmwareReplies[] = { 0x01, 0x02, 0x03, 0x05, 0x06, 0x30, 0x31, 0x32, 0x34, 0x35 };
} // namespace

SysexMessage buildParameterValueMessage (int subCommand, int value)
{
    // Refused instead of masked, because masking would address another parameter: 130 would become
    // 2. The value, in contrast, is cut to seven bits.
    if (subCommand < 0 || subCommand > 127)
        return {};
    Writer w;
    return w.header (configCommand).data (parameterKind).data (subCommand).data (value).end();
}

SysexMessage buildBankMessage (int subCommand, int value)
{
    if (subCommand != bankModeSubCommand && subCommand != sceneBankSubCommand)
        return {};
    return buildParameterValueMessage (subCommand, value);
}

SysexMessage buildParameterMessage (const ImageBytes& image, int subCommand)
{
    const int sub = subCommand;
    if (sub == pedalSubCommand)
        return padRecordMessage (parameterKind, pedalSubCommand, image.data() + pedalOffset);

    if (isPadTableSub (sub))
    {
        Writer w;
        w.header (configCommand).data (parameterKind).data (sub);
        const auto offset = (std::size_t) padTableOffset (sub);
        for (std::size_t i = 0; i < 4; ++i)
            w.data (image[offset + i]);
        return w.end();
    }

    int value;
    // These four are stored in another form than they are sent; applyParameter() undoes each
    // conversion at the same offset.
    switch (sub)
    {
        case 1: value = wire::channelToWire (image[8]); break;
        case 2: value = wire::octaveToWire (image[9]); break;
        case 8: value = wire::sceneToWire (image[currentSceneOffset]); break;
        case 16: value = wire::swingToWire (image[swingOffset]); break;
        default:
        {
            const int offset = plainParameterOffset (sub);
            if (offset < 0)
                return {};
            value = image[(std::size_t) offset];
        }
    }
    return buildParameterValueMessage (sub, value);
}

SysexMessage buildSceneRecordMessage (const ImageBytes& image, int scene, int control)
{
    // Tested before the scene range, because the pedal has one record for all scenes and the scene
    // number is ignored.
    if (control == pedalControl)
        return buildParameterMessage (image, pedalSubCommand);
    if (scene < 0 || scene >= sceneCount || control < 0 || control > pedalControl)
        return {};

    // Scenes and controls count from 0 here and from 1 in the message; the parser subtracts the 1
    // again.
    const int byte5 = scene + 1;
    if (control < padControlCount)
        return padRecordMessage (byte5, control + 1, image.data() + padRecordOffset (scene, control));

    Writer w;
    w.header (configCommand).data (byte5);
    if (control < padControlCount + encoderControlCount)
    {
        const std::uint8_t* r = image.data() + encoderRecordOffset (scene, control);
        // Types 0 to 3 travel as 4 to 7, and each has its own pair of bytes in the record. Type 2
        // sends 6, then positions 5 and 4; a type out of range sends two zeros for the pair.
        const int type = r[8];
        w.data (control + 1).data (3).data (type + 4);
        if (type >= 0 && type < 4)
            w.data (r[2 * type + 1]).data (r[2 * type]);
        else
            w.data (0).data (0);
        return w.end();
    }

    // These controls have one byte per scene, stored outside the scene area. 0x43 and 0x44 are 67
    // and 68, which the parser turns back into 66 and 67.
    const int offset = control == sceneByte66Control ? sceneControl66Offset : sceneControl67Offset;
    w.data (control == sceneByte66Control ? 0x43 : 0x44).data (1).data (image[(std::size_t) (offset + scene)]);
    return w.end();
}

SysexMessage buildCurveDataMessage (const ImageBytes& image, int curve, int part)
{
    if (curve < 0 || curve >= curveCount || part < 0 || part >= curveParts)
        return {};
    Writer w;
    w.header (configCommand).data (curveDataBase + curve).data (part).data (curvePartSize);
    const auto table = (std::size_t) (curvesOffset + curveSize * curve);
    // The table is sent from its last entry downwards: part 0 starts at entry 255 and each later
    // part curvePartSize entries lower. applyCurve() fills it in the same order.
    for (int i = 0; i < curvePartSize; ++i)
        w.data (image[table + (std::size_t) (255 - curvePartSize * part - i)]);
    return w.end();
}

SysexMessage buildCommand (int x)
{
    // There is no range check here or in the three builders below: the argument is cut to its low
    // seven bits.
    Writer w;
    return w.header (configCommand).data (x).end();
}

SysexMessage buildEditModeMessage (int v)
{
    Writer w;
    return w.header (configCommand).data (editModeKind).data (v).end();
}

SysexMessage buildMonitorModeMessage (int v)
{
    Writer w;
    return w.header (monitorCommand).data (v).end();
}

SysexMessage buildFirmwareCommand (int x)
{
    Writer w;
    return w.header (firmwareCommand).data (x).end();
}

bool copyCurrentSceneInto (const CurrentSceneBuffer& buffer, ImageBytes& image, int scene)
{
    if (scene < 0 || scene >= sceneCount)
        return false;
    std::copy (buffer.scene.begin(), buffer.scene.end(), image.begin() + scenesOffset + sceneSize * scene);
    // The scene area does not include these two bytes, so the copy above misses them.
    image[(std::size_t) (sceneControl66Offset + scene)] = buffer.control66;
    image[(std::size_t) (sceneControl67Offset + scene)] = buffer.control67;
    return true;
}

namespace
{
// The received message up to its first status byte after F0 (normally the F7).
struct Incoming
{
    const std::uint8_t* bytes;
    std::size_t length;

    // The length leaves out the closing status byte, so a true result means a real data byte. at()
    // does not check, so has() must come first.
    bool has (std::size_t index) const { return index < length; }
    int at (std::size_t index) const { return bytes[index]; }
};

void applyParameter (const Incoming& in, ImageBytes& config, ImageBytes& synced, Received& r)
{
    if (! in.has (6))
        return;
    const int sub = in.at (6);
    // Recorded even if the rest turns out too short or unknown; only r.applied tells that the
    // image was changed.
    r.subCommand = sub;

    if (sub == pedalSubCommand)
    {
        if (in.has (14))
        {
            readPadRecord (in.bytes + 8, config.data() + pedalOffset);
            r.applied = true;
        }
        return;
    }

    if (isPadTableSub (sub))
    {
        if (! in.has (10))
            return;
        // Reports just the first of the four bytes, though all four are stored.
        r.value = in.at (7);
        std::copy (in.bytes + 7, in.bytes + 11, config.begin() + padTableOffset (sub));
        r.applied = true;
        return;
    }

    if (! in.has (7))
        return;
    const int v = in.at (7);
    r.value = v;

    int stored;
    int offset;
    switch (sub)
    {
        case 1:
            offset = 8;
            stored = wire::channelFromWire (v);
            break;
        case 2:
            offset = 9;
            stored = wire::octaveFromWire (v);
            break;
        case 8:
            offset = currentSceneOffset;
            stored = wire::sceneFromWire (v);
            break;
        case 16:
            offset = swingOffset;
            stored = wire::swingFromWire (v);
            break;
        case currentSceneSubCommand:
            offset = currentSceneOffset;
            stored = wire::sceneFromWire (v);
            // The only write to synced: this sub-command sets the scene number in both images,
            // whereas sub-command 8 changes config alone.
            synced[(std::size_t) offset] = (std::uint8_t) stored;
            break;
        default:
            offset = plainParameterOffset (sub);
            stored = v;
    }
    // An unknown sub-command still reports its value but changes nothing.
    if (offset < 0)
        return;
    config[(std::size_t) offset] = (std::uint8_t) stored;
    r.applied = true;
}

// A scene record message into one scene area (the image's or the current-scene buffer's).
// Returns false when the control or the length does not fit.
bool applySceneRecord (const Incoming& in, int control, std::uint8_t* sceneArea,
                       std::uint8_t& byte66, std::uint8_t& byte67)
{
    // The two single bytes come as separate references because the image keeps them apart from its
    // scene areas. A control of -1, from a zero in byte 6, matches no branch and gives false.
    if (control >= 0 && control < padControlCount)
    {
        if (! in.has (14))
            return false;
        readPadRecord (in.bytes + 8, sceneArea + padRecordSize * control);
        return true;
    }
    if (control >= padControlCount && control < padControlCount + encoderControlCount)
    {
        if (! in.has (10))
            return false;
        std::uint8_t* record = sceneArea + encoderRecordsOffset + encoderRecordSize * (control - padControlCount);
        // Undoes the + 4 of the sending side: a 6 becomes type 2, with byte 9 going to position 5
        // and byte 10 to position 4. For a type outside 0 to 3 only the type is stored and the
        // pairs keep their values.
        const int type = in.at (8) - 4;
        record[8] = (std::uint8_t) type;
        if (type >= 0 && type < 4)
        {
            record[2 * type + 1] = (std::uint8_t) in.at (9);
            record[2 * type] = (std::uint8_t) in.at (10);
        }
        return true;
    }
    if (control == sceneByte66Control || control == sceneByte67Control)
    {
        if (! in.has (8))
            return false;
        (control == sceneByte66Control ? byte66 : byte67) = (std::uint8_t) in.at (8);
        return true;
    }
    return false;
}

void applyCurve (const Incoming& in, ImageBytes& config, Received& r)
{
    // The caller has already checked that this lies below curveCount.
    r.curve = in.at (5) - curveDataBase;
    if (! in.has (7))
        return;
    const int part = in.at (6);
    const int count = in.at (7);
    r.part = part;
    // Every entry 255 - part * count - i must exist, and so must every data byte.
    if ((part + 1) * count > curveSize || ! in.has ((std::size_t) (7 + count)) || count == 0)
        return;
    // Part 1 with a count of 16 needs data up to byte 23 and fills entries 239 down to 224 from
    // bytes 8 to 23.
    const auto table = (std::size_t) (curvesOffset + curveSize * r.curve);
    for (int i = 0; i < count; ++i)
        config[table + (std::size_t) (255 - part * count - i)] = (std::uint8_t) in.at ((std::size_t) (8 + i));
    r.applied = true;
}
} // namespace

Received parseAndApply (const std::uint8_t* data, std::size_t size,
                        ImageBytes& config, ImageBytes& synced, CurrentSceneBuffer& buffer)
{
    Received r;
    r.rawLength = size;
    if (data == nullptr || size < 6 || data[0] != sysexStart)
        return r;

    // Ends before the first byte with the top bit set: a start byte, ten data bytes and the end
    // byte give a length of 11. Anything after that is ignored.
    std::size_t length = 1;
    while (length < size && data[length] < 0x80)
        ++length;
    const Incoming in { data, length };
    // The size test above is not enough, since a status byte may cut the message short. From here
    // on bytes 4 and 5 can be read unchecked.
    if (! in.has (5) || in.at (1) != manufacturer[0] || in.at (2) != manufacturer[1] || in.at (3) != manufacturer[2])
        return r;

    const int command = in.at (4);
    const int kind = in.at (5);

    if (command == configCommand)
    {
        if (kind == parameterKind)
        {
            // The kind is set before the contents are checked, so a recognised but incomplete
            // message comes back with its kind and r.applied not set.
            r.kind = ReceivedKind::parameter;
            applyParameter (in, config, synced, r);
        }
        else if (kind == acknowledgementKind)
        {
            r.kind = ReceivedKind::acknowledgement;
            // -1 marks a byte that was not sent, which no data byte can equal.
            r.ackByte6 = in.has (6) ? in.at (6) : -1;
            r.ackByte7 = in.has (7) ? in.at (7) : -1;
        }
        else if (kind >= 1 && kind <= sceneCount)
        {
            r.kind = ReceivedKind::sceneRecord;
            r.scene = kind - 1;
            if (in.has (6))
            {
                r.control = in.at (6) - 1;
                r.applied = applySceneRecord (in, r.control, config.data() + scenesOffset + sceneSize * r.scene,
                                              config[(std::size_t) (sceneControl66Offset + r.scene)],
                                              config[(std::size_t) (sceneControl67Offset + r.scene)]);
            }
        }
        else if (kind == currentSceneKind)
        {
            r.kind = ReceivedKind::currentSceneRecord;
            if (in.has (6))
            {
                r.control = in.at (6) - 1;
                // Goes into the buffer, not the image, because the message does not say which
                // scene it belongs to; copyCurrentSceneInto() is given that number.
                r.applied = applySceneRecord (in, r.control, buffer.scene.data(), buffer.control66, buffer.control67);
            }
        }
        else if (kind == dumpKind)
        {
            r.kind = ReceivedKind::endOfDump;
        }
        else if (kind >= curveDataBase && kind < curveDataBase + curveCount)
        {
            r.kind = ReceivedKind::curveData;
            applyCurve (in, config, r);
        }
    }
    else if (command == monitorCommand)
    {
        if (kind == 0x02 && in.has (8))
        {
            r.kind = ReceivedKind::padReport;
            r.padA = in.at (6);
            r.padB = in.at (7);
            r.padV = in.at (8);
        }
    }
    else if (command == firmwareCommand)
    {
        if (kind >= 0x08 && kind <= 0x24)
        {
            r.kind = ReceivedKind::controlReport;
            // Numbers the reports from 0: 0x08 gives 0 and 0x24 gives 28.
            r.reportNumber = kind - 8;
        }
        else if (std::find (std::begin (firmwareReplies), std::end (firmwareReplies), kind) != std::end (firmwareReplies))
        {
            r.kind = ReceivedKind::firmwareReply;
            r.firmwareCode = kind;
            // Copies the bytes after the code without the end byte; what does not fit into the
            // payload is dropped.
            for (std::size_t i = 6; i < in.length && r.payloadSize < (int) r.payload.size(); ++i)
                r.payload[(std::size_t) r.payloadSize++] = data[i];
        }
    }
    return r;
}
} // namespace vemo

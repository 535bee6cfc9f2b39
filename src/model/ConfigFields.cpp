/*
 * Gives the parts of a configuration image names and readable values, and builds on that to say
 * how two images differ. describe() walks an image from signature to page state and collects the
 * fields in a FieldList. compareImages() runs it once per image, each time with the other image as
 * a filter, and pairs the results by position, so both walks must yield the same fields in the
 * same order. Whether a field changed is decided on its bytes and mask, not on its text; the
 * carried bits then tell whether the controller uses the change.
 */
#include "model/ConfigFields.h"

#include "model/CarriedBytes.h"
#include "model/GlobalFieldText.h"
#include "model/InfoTexts.h"
#include "model/MidiNames.h"
#include "model/PadResponse.h"
#include "model/SceneRecords.h"

#include <cstdlib>

namespace vemo
{
namespace
{
// A stored code shown as its list entry; a code no list offers stays a number.
juce::String choiceText (const juce::StringArray& choices, int value)
{
    // Trailing blanks of an entry are cut off. With the Off/On list, 1 gives "On" and 5 gives "5".
    return juce::isPositiveAndBelow (value, choices.size()) ? choices[value].trimEnd() : juce::String (value);
}

juce::String switchText (int value)
{
    return choiceText ({ "Off", "On" }, value);
}

juce::String channelValue (int channel)
{
    return channel >= 0 && channel <= 16 ? channelText (channel) : juce::String (channel);
}

juce::String bankText (int bank)
{
    // Stored from 0, shown from 1: 2 reads "Bank 3", while 3 is no bank and stays "3".
    return bank >= 0 && bank < 3 ? "Bank " + juce::String (bank + 1) : juce::String (bank);
}

juce::String sceneText (int scene)
{
    return juce::isPositiveAndBelow (scene, sceneCount) ? sceneName (scene) : juce::String (scene);
}

juce::String assignmentSelectionText (int selection)
{
    // 0..15 are pads, 17 is the pedal and 20..25 are encoders, so 20 reads "Encoder 1". The codes
    // between them, 16, 18 and 19, stay numbers.
    if (selection >= 0 && selection < 16)
        return "Pad " + juce::String (selection + 1) + " of the shown bank";
    if (selection == 17)
        return "Pedal";
    if (selection >= 20 && selection <= 25)
        return "Encoder " + juce::String (selection - 19) + " of the shown bank";
    return juce::String (selection);
}

constexpr int tempoIndex = 20;

// Collects fields in the order of the calls. The caller sets group before adding, and add() stamps
// it on each field. The images are referred to, not copied, so they must outlive the list.
class FieldList
{
public:
    FieldList (const ImageBytes& imageIn, const ImageBytes* otherIn) : image (imageIn),
                                                                       other (otherIn) { fields.reserve (40000); }

    // Without another image every field is wanted; with one, only the records that differ
    // from it (a comparison need not name 40000 fields to find three changes).
    bool wanted (int offset, int length) const
    {
        // The test gives the same answer with the two images swapped, so both lists of a
        // comparison leave out the same records. The range must lie within the image.
        return other == nullptr || ! std::equal (image.begin() + offset, image.begin() + offset + length, other->begin() + offset);
    }

    // mask names the bits that belong to the field, for fields that share a byte; it applies to
    // every byte of a longer field.
    void add (const juce::String& where, const juce::String& field, const juce::String& value, int offset, int length = 1,
              int mask = 0xFF)
    {
        fields.push_back ({ group, where, field, value, offset, length, mask, false });
    }

    void addNumber (const juce::String& where, const juce::String& field, int offset)
    {
        add (where, field, juce::String (image[(size_t) offset]), offset);
    }

    // The 13-byte layout shared by pads and the pedal; every block is listed, since switching
    // the type brings a block's values back.
    void addPadLayout (const juce::String& where, int start)
    {
        auto byte = [&] (int k) { return (int) image[(size_t) (start + k)]; };
        // Listed first though it is byte 12, since it decides which of the blocks is in force.
        add (where, "Message Type", choiceText (padMessageTypeChoices(), byte (12)), start + 12);
        add (where, "Note Channel", channelValue (byte (0)), start + 0);
        addNumber (where, "Note", start + 1);
        add (where, "MIDI CC Channel", channelValue (byte (2)), start + 2);
        addNumber (where, "MIDI CC", start + 3);
        add (where, "MIDI CC Type", choiceText (padCcModeChoices(), byte (4)), start + 4);
        add (where, "Program Change Channel", channelValue (byte (5)), start + 5);
        addNumber (where, "Program", start + 6);
        add (where, "Program Type", choiceText (programChangeModeChoices(), byte (7)), start + 7);
        addNumber (where, "BankLSB", start + 8);
        addNumber (where, "BankMSB", start + 9);
        add (where, "MMC Channel", channelValue (byte (10)), start + 10);
        add (where, "Command", juce::String (byte (11)) + " (" + machineControlName (byte (11)) + ")", start + 11);
    }

    void addEncoder (const juce::String& where, int start)
    {
        auto byte = [&] (int k) { return (int) image[(size_t) (start + k)]; };
        // One byte holds three fields: 0xC5 splits into 0x05 for the channel, 0x40 for the mode
        // and 0x80 for bit 7. Their masks let a comparison report one of them without the other
        // two.
        const int packed = byte (0);
        add (where, "Message Type", choiceText (encoderMessageTypeChoices(), byte (8)), start + 8);
        add (where, "MIDI CC Channel", channelValue (encoderChannel (packed)), start, 1, 0x1F);
        add (where, "Mode", choiceText (encoderCcModeChoices(), encoderMode (packed)), start, 1, 0x60);
        // Bit 7 is never edited, only carried; a difference there is still a difference.
        add (where, "MIDI CC Bit 7", switchText ((packed >> 7) & 1), start, 1, 0x80);
        addNumber (where, "MIDI CC", start + 1);
        add (where, "Pitch Channel", channelValue (byte (2)), start + 2);
        addNumber (where, "Pitch Data", start + 3);
        add (where, "Program Channel", channelValue (byte (4)), start + 4);
        addNumber (where, "Program Data", start + 5);
        add (where, "Aftertouch Channel", channelValue (byte (6)), start + 6);
        addNumber (where, "Aftertouch Data", start + 7);
    }

    void addGlobal (int index, const juce::String& label)
    {
        // The tempo is one value over two bytes, high byte first; it has no single offset.
        const int offset = index == tempoIndex ? repeatFieldsOffset + 2 : globalFieldOffset (index);
        const int stored = getGlobalField (image, index);
        // 0 for a field without a list, whose stored value is then not checked against a range.
        const int choices = globalFieldChoices (index).size();
        // A stored value past the end of its list would read like a valid entry's number.
        const auto value = choices > 0 && ! juce::isPositiveAndBelow (stored, choices)
            ? "stored " + juce::String (stored) + " (not in the list)"
            : globalFieldText (image, index);
        add ({}, label, value, offset, index == tempoIndex ? 2 : 1);
    }

    const ImageBytes& image;
    const ImageBytes* other;
    FieldGroup group = FieldGroup::signature;
    std::vector<ConfigField> fields;
};

// Whole-number division: entries 0, 1 and 2 give 0 and are raised to 1, entry 128 gives 63 and
// entry 255 gives 127. curveSummary() calls a table straight only when it matches these values
// exactly.
int straightLineEntry (int entry)
{
    return juce::jmax (1, 127 * entry / 255);
}

const std::uint8_t* curveTable (const ImageBytes& image, int curve)
{
    return image.data() + curvesOffset + curveSize * curve;
}

bool differs (const ImageBytes& a, const ImageBytes& b, const ConfigField& field, const ByteMask* carried = nullptr)
{
    for (int i = field.offset; i < field.offset + field.length; ++i)
    {
        // Without carried bits the field's own mask decides. With them, a field whose differing
        // bits do not travel counts as equal.
        const int bits = field.mask & (carried != nullptr ? (*carried)[(size_t) i] : 0xFF);
        if (((a[(size_t) i] ^ b[(size_t) i]) & bits) != 0)
            return true;
    }
    return false;
}

// The control whose message type lies at offset, on one line as its info text reads.
juce::String controlSettings (const ImageBytes& image, int typeOffset)
{
    juce::String text;
    bool endsWithNumber = true;
    // The pedal lies outside the scenes, so it must be handled before the scene arithmetic.
    if (typeOffset == pedalTypeOffset)
    {
        text = pedalInfoText (image);
        endsWithNumber = false;
    }
    else
    {
        // Dividing by the record size drops the position inside the record. With 13-byte pads,
        // offset 25 in the scene is the type byte of the second pad: 25 / 13 = 1.
        const int inScene = (typeOffset - scenesOffset) % sceneSize;
        const int scene = (typeOffset - scenesOffset) / sceneSize;
        text = inScene < encodersInScene ? padInfoText (image, scene, inScene / padRecordSize)
                                         : encoderInfoText (image, scene, (inScene - encodersInScene) / encoderRecordSize);
    }
    const auto line = infoTextOnOneLine (text, endsWithNumber);
    return line.isNotEmpty() ? line : "message type " + juce::String (image[(size_t) typeOffset]) + " (not in the list)";
}

bool isControlType (const ConfigField& field)
{
    // Compares with the label that addPadLayout() and addEncoder() use; if the label changes
    // there, the settings no longer follow the change line.
    return (field.group == FieldGroup::scene || field.group == FieldGroup::pedal) && field.field == "Message Type";
}

juce::String signedNumber (int value)
{
    return (value > 0 ? "+" : "") + juce::String (value);
}
} // namespace

juce::String curveName (int curve) { return "Dynamic Curve " + juce::String (curve + 1); }

juce::String padResponsePadName (int pad) { return "Pad" + juce::String (pad + 1); }

juce::String curveSummary (const ImageBytes& image, int curve)
{
    const auto* table = curveTable (image, curve);
    // Each starts true and is cleared by the first entry that contradicts it. Equal neighbours
    // clear neither of the first two, so a table that keeps both is flat.
    bool rising = true, falling = true, straight = true;
    for (int e = 0; e < curveSize; ++e)
    {
        if (e > 0 && table[e] < table[e - 1])
            rising = false;
        if (e > 0 && table[e] > table[e - 1])
            falling = false;
        if (table[e] != straightLineEntry (e))
            straight = false;
    }

    juce::String text;
    if (rising && falling)
        text << "flat at " << (int) table[0];
    else
        text << (rising ? "rising" : falling ? "falling"
                                             : "varying")
             << ", " << (int) table[0] << " to " << (int) table[255];
    if (straight)
        text << ", straight line";

    text << "; at 0 32 64 96 128 160 192 224 255:";
    // The steps give 0 to 224; the last entry, 255, is not a multiple of 32 and is added after the
    // loop.
    for (int e = 0; e < curveSize; e += 32)
        text << " " << (int) table[e];
    text << " " << (int) table[255];
    return text;
}

juce::String curveChangeSummary (const ImageBytes& a, const ImageBytes& b, int curve, const ByteMask* bits)
{
    const auto* from = curveTable (a, curve);
    const auto* to = curveTable (b, curve);
    const int offset = curvesOffset + curveSize * curve;
    // Only the bits the controller receives, when asked: an entry differing in bit 7 alone is the same curve to it.
    const auto value = [&] (const std::uint8_t* table, int e) {
        return bits != nullptr ? (int) (table[e] & (*bits)[(size_t) (offset + e)]) : (int) table[e];
    };
    int count = 0, first = -1, last = -1, largestAt = -1, largest = 0;
    for (int e = 0; e < curveSize; ++e)
    {
        const int change = value (to, e) - value (from, e);
        if (change == 0)
            continue;
        ++count;
        if (first < 0)
            first = e;
        last = e;
        // Strictly greater, so the first of equally large changes is named. The sign is kept for
        // the text.
        if (std::abs (change) > std::abs (largest))
        {
            largest = change;
            largestAt = e;
        }
    }

    // Possible although the bytes differ, when bits leaves out the bits that do.
    if (count == 0)
        return "unchanged";
    if (count == 1)
        return "1 entry differs (at " + juce::String (first) + "): " + juce::String (value (from, first)) + " -> " + juce::String (value (to, first));
    // With 10 -> 14 at 3 and 20 -> 11 at 7 this reads "2 entries differ (3..7), largest change -9
    // at 7". The range may include entries that did not change.
    return juce::String (count) + " entries differ (" + juce::String (first) + ".." + juce::String (last) + "), largest change " + signedNumber (largest) + " at " + juce::String (largestAt);
}

namespace
{
// A null other lists the whole image. A condition added here must hold alike when the two images
// are swapped, as wanted() does; a test on one image's values would shift one list of a comparison
// against the other.
std::vector<ConfigField> describe (const ImageBytes& image, const ImageBytes* other)
{
    FieldList list (image, other);

    juce::String signature;
    for (int i = 0; i < (int) imageHeader.size(); ++i)
        signature << (i > 0 ? " " : "") << juce::String::toHexString ((int) image[(size_t) i]).paddedLeft ('0', 2).toUpperCase();
    list.add ({}, "File Signature", signature, headerOffset, (int) imageHeader.size());

    list.group = FieldGroup::global;
    for (int index : { 2, 3, 4, 5, 9, 10, 11, 12, 17 })
        list.addGlobal (index, globalFieldLabel (index));
    // Kept as the controller reported them and sent back unchanged; no page shows them.
    list.addGlobal (6, "Program Number");
    list.addGlobal (7, "Device Value 5");
    list.addGlobal (8, "Device Value 6");
    list.addGlobal (0, "Reserved Byte 6");
    list.addGlobal (1, "Reserved Byte 7");
    list.group = FieldGroup::noteRepeat;
    for (int index = 18; index <= 24; ++index)
        list.addGlobal (index, globalFieldLabel (index));

    list.group = FieldGroup::padResponse;
    for (int k = 0; k < responseKindCount; ++k)
    {
        const auto kind = (PadResponseKind) k;
        for (int pad = 0; pad < responsePadCount; ++pad)
        {
            const auto where = juce::String (padResponseKindInfo (kind).label) + ", " + padResponsePadName (pad);
            // An entry is two values of two bytes each: the current one, then the base at + 2.
            const int offset = padResponseEntryOffset (kind, pad);
            const int position = padPosition (image, kind, pad, false);
            list.add (where, "Value",
                      juce::String (padCurrentValue (image, kind, pad)) + " (position " + signedNumber (position) + ")",
                      offset, 2);
            list.add (where, "Base", juce::String (padBaseValue (image, kind, pad)), offset + 2, 2);
        }
    }

    for (int curve = 0; curve < 4; ++curve)
    {
        const int offset = curvesOffset + curveSize * curve;
        // Pushed directly, since add() marks a field as no curve. The flag makes compareImages()
        // word the change by entries and not as one summary against another.
        if (list.wanted (offset, curveSize))
            list.fields.push_back ({ FieldGroup::curve, curveName (curve), "Table", curveSummary (image, curve), offset, curveSize,
                                     0xFF, true });
    }

    list.group = FieldGroup::scene;
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        const auto where = sceneName (scene);
        // These two lie in tables of their own, outside the scene's records, so they are added
        // before the test that skips an unchanged scene.
        const int aftertouch = sceneControl66Offset + scene;
        const int noteToggle = sceneControl67Offset + scene;
        list.add (where, "Aftertouch", choiceText (sceneAftertouchModeChoices(), image[(size_t) aftertouch]), aftertouch);
        list.add (where, "Note Toggle", switchText (image[(size_t) noteToggle]), noteToggle);
        if (! list.wanted (padRecordOffset (scene, 0), sceneSize))
            continue;
        for (int pad = 0; pad < padsPerScene; ++pad)
            if (list.wanted (padRecordOffset (scene, pad), padRecordSize))
                list.addPadLayout (where + ", Pad " + juce::String (pad + 1), padRecordOffset (scene, pad));
        for (int encoder = 0; encoder < encodersPerScene; ++encoder)
            if (list.wanted (encoderRecordOffset (scene, encoder), encoderRecordSize))
                list.addEncoder (where + ", Encoder " + juce::String (encoder + 1), encoderRecordOffset (scene, encoder));
    }

    list.group = FieldGroup::pedal;
    list.addPadLayout ("Pedal", pedalOffset);

    list.group = FieldGroup::controllerState;
    list.add ({}, "Current Scene", sceneText (image[currentSceneOffset]), currentSceneOffset);
    list.add ({}, "Pad Bank", bankText (image[padBankOffset]), padBankOffset);
    list.add ({}, "Encoder Bank", bankText (image[encoderBankOffset]), encoderBankOffset);

    list.group = FieldGroup::pageState;
    // Read from an unsigned byte, so only the upper bound needs a test.
    const int selectedPad = image[selectedPadOffset];
    list.add ("Global page", "Selected Pad",
              selectedPad < responsePadCount ? padResponsePadName (selectedPad) : juce::String (selectedPad), selectedPadOffset);
    list.add ("Global page", "All Pads", switchText (image[allPadsOffset]), allPadsOffset);
    list.add ("Assignment page", "Selected Control", assignmentSelectionText (image[assignSelectedControlOffset]),
              assignSelectedControlOffset);
    list.add ("Assignment page", "Sync", switchText (image[assignSyncOffset]), assignSyncOffset);
    list.add ("Assignment page", "Shown Scene", sceneText (image[assignShownSceneOffset]), assignShownSceneOffset);
    list.add ("Assignment page", "Shown Scene Bank", bankText (image[assignShownSceneBankOffset]), assignShownSceneBankOffset);
    // A member of a local object is not moved on return by itself; without this the whole list
    // would be copied.
    return std::move (list.fields);
}
} // namespace

std::vector<ConfigField> describeFields (const ImageBytes& image) { return describe (image, nullptr); }

// Differences the controller does not use are returned as well, with used false, and the caller
// chooses what to show. usedBits, when given, replaces the mask made from the two images.
std::vector<FieldChange> compareImages (const ImageBytes& a, const ImageBytes& b, const ByteMask* usedBits)
{
    std::vector<FieldChange> changes;
    if (a == b)
        return changes;

    // What the controller holds is decided once, in the model, for the diff and the write's check alike.
    const auto carried = usedBits != nullptr ? *usedBits : carriedBits (a, b);

    // Both lists hold the same fields in the same order: the records that differ, and the rest.
    const auto fieldsA = describe (a, &b);
    const auto fieldsB = describe (b, &a);
    // One index serves both lists: a shorter fieldsB would be read past its end.
    for (size_t i = 0; i < fieldsA.size(); ++i)
    {
        const auto& fa = fieldsA[i];
        const auto& fb = fieldsB[i];
        if (! differs (a, b, fa))
            continue;
        const bool used = differs (a, b, fa, &carried);
        if (fa.isCurve)
        {
            // If no carried bit differs, the mask is withheld, so the text tells of the entries
            // that differ and not "unchanged".
            changes.push_back ({ fa.where, fa.field, fa.value, fb.value,
                                 fa.where + ": " + curveChangeSummary (a, b, (fa.offset - curvesOffset) / curveSize, used ? &carried : nullptr), used, fa.group,
                                 fa.offset });
            continue;
        }
        // Gives "Pad Bank: Bank 1 -> Bank 2" without a place and "Pedal: Note 48 -> 50" with one.
        // The change list cuts off the group's name by this ": ", so the form must stay.
        auto text = (fa.where.isEmpty() ? fa.field + ": " : fa.where + ": " + fa.field + " ") + fa.value + " -> " + fb.value;
        // Another type puts another block in force, so the settings of both sides are added in
        // full.
        if (isControlType (fa))
            text << " (" << controlSettings (a, fa.offset) << " -> " << controlSettings (b, fa.offset) << ")";
        changes.push_back ({ fa.where, fa.field, fa.value, fb.value, text, used, fa.group, fa.offset });
    }
    return changes;
}

juce::String infoTextOnOneLine (const juce::String& infoText, bool endsWithNumber)
{
    juce::StringArray lines;
    lines.addLines (infoText);
    lines.removeEmptyStrings();
    // Blank lines went first, so the line dropped is the last one with text. A text of one line
    // becomes empty here, which controlSettings() reads as a type not in the list.
    if (endsWithNumber && ! lines.isEmpty())
        lines.remove (lines.size() - 1);
    return lines.joinIntoString ("  ");
}
} // namespace vemo

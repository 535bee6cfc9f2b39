/*
 * Checks how two configuration images are compared and how one image is shown, as text and as
 * JSON. The tests build a base image, change a copy through the field setters or at raw offsets,
 * and look at the output. compareImages returns the changes with a used flag; diffText, diffJson
 * and shownCount then leave out the unused ones unless told to show all. Scenes, pads and encoders
 * count from 0 in the calls and from 1 in the texts.
 */
#include "ConfigReport.h"
#include "model/CarriedBytes.h"
#include "model/GlobalFieldText.h"
#include "model/PadResponse.h"
#include "model/SceneRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace vemo;
using namespace vemo::cli;

namespace
{
// The old values in the expected texts, such as Octave -3 or Sync On, come from resetImage, so
// changing what it writes breaks those tests.
ImageBytes freshImage()
{
    ImageBytes image;
    resetImage (image);
    return image;
}

// Takes in unused changes as well and puts one on each line. Comparing the result with a single
// line therefore also proves that the edit caused no second change.
std::string changeTexts (const ImageBytes& a, const ImageBytes& b)
{
    juce::StringArray texts;
    for (auto& change : compareImages (a, b))
        texts.add (change.text);
    return texts.joinIntoString ("\n").toStdString();
}
} // namespace

TEST (ConfigDiff, NamesEachChangeTheWayTheEditorDoes)
{
    struct Case
    {
        std::function<void (ImageBytes&)> edit;
        const char* text;
    };
    // Several cases show that stored and shown values differ: octave 2 reads as 2 - 3 = -1, swing
    // 4 as 40%, and pad velocity 1 as the second curve. The calls with indexes 47 and 47 reach
    // Scene 48, Pad 48.
    const Case cases[] = {
        { [] (ImageBytes& i) { setPadField (i, 2, 4, padNote, 1, 50); }, "Scene 3, Pad 5: Note 48 -> 50" },
        // A changed type shows both sides' settings as their info texts read them.
        { [] (ImageBytes& i) { setPadField (i, 2, 4, typeBlock, 0, padMidiCc); },
          "Scene 3, Pad 5: Message Type Note -> MIDI CC (Note:48 [ C2 ]  CH:Global -> MIDI CC:0  CH:Global  Absolutely)" },
        { [] (ImageBytes& i) { setPadField (i, 47, 47, padProgramChange, 2, pcWithBank); },
          "Scene 48, Pad 48: Program Type PC without Bank -> PC with Bank" },
        { [] (ImageBytes& i) { setPadField (i, 0, 0, padMidiCc, 2, 1); }, "Scene 1, Pad 1: MIDI CC Type Absolutely -> Relatively" },
        { [] (ImageBytes& i) { setPadField (i, 0, 0, padMmc, 1, 2); }, "Scene 1, Pad 1: Command 0 (Undefined) -> 2 (Play)" },
        { [] (ImageBytes& i) { setPedalField (i, padNote, 0, 16); }, "Pedal: Note Channel Global -> 16" },
        { [] (ImageBytes& i) { setGlobalField (i, 3, 2); }, "Octave: -3 -> -1" },
        { [] (ImageBytes& i) { setGlobalField (i, 5, 1); }, "Pad Velocity: Dynamic Curve 1 -> Dynamic Curve 2" },
        { [] (ImageBytes& i) { setGlobalField (i, 20, 300); }, "Tempo (Bpm): 0 -> 300" },
        { [] (ImageBytes& i) { setGlobalField (i, 23, 4); }, "Swing: 0% -> 40%" },
        // A stored value past the end of a list must not read like one of its entries.
        { [] (ImageBytes& i) { setGlobalField (i, 2, 16); }, "Global Channel: 1 -> stored 16 (not in the list)" },
        { [] (ImageBytes& i) { i[sceneControl66Offset + 7] = 2; }, "Scene 8: Aftertouch Off -> Poly" },
        { [] (ImageBytes& i) { i[sceneControl67Offset] = 1; }, "Scene 1: Note Toggle Off -> On" },
        { [] (ImageBytes& i) { i[currentSceneOffset] = 5; }, "Current Scene: Scene 1 -> Scene 6" },
        { [] (ImageBytes& i) { i[assignSyncOffset] = 0; }, "Assignment page: Sync On -> Off" },
        // Base 0 lies below the headroom scale (200..660), which is then built from 200: up is 46.
        { [] (ImageBytes& i) { setPadCurrentValue (i, PadResponseKind::headroom, 2, 380); },
          "Pad Headroom, Pad3: Value 0 (position 0) -> 380 (position +3)" },
        { [] (ImageBytes& i) { setPadBaseValue (i, PadResponseKind::threshold, 15, 60); }, "Pad Threshold, Pad16: Base 0 -> 60" },
    };

    for (auto& c : cases)
    {
        auto before = freshImage();
        // Fresh pads hold note 0, but the first two cases expect 48 as the old note. It is set
        // before the copy is taken, so both sides have it and it adds no change of its own.
        setPadField (before, 2, 4, padNote, 1, 48);
        auto after = before;
        c.edit (after);
        EXPECT_EQ (changeTexts (before, after), c.text);
    }
}

// One byte holds three fields here, and each must be reported alone when only its bits change.
// 0x43 is 64 + 3, with the channel in the low bits and the mode above them.
TEST (ConfigDiff, EncoderByteZeroIsSplitIntoChannelModeAndBitSeven)
{
    auto before = freshImage();
    setEncoderField (before, 0, 1, encoderMidiCc, 0, 0x43); // mode 2, channel 3
    auto after = before;
    setEncoderField (after, 0, 1, encoderMidiCc, 0, withEncoderMode (0x43, 1));
    EXPECT_EQ (changeTexts (before, after), "Scene 1, Encoder 2: Mode Relative Bin Offset -> Relative 2s Compliment");

    after = before;
    // Gives 0xC3: mode and channel keep their bits, so only Bit 7 may appear.
    setEncoderField (after, 0, 1, encoderMidiCc, 0, 0x43 | 0x80);
    EXPECT_EQ (changeTexts (before, after), "Scene 1, Encoder 2: MIDI CC Bit 7 Off -> On");
}

TEST (ConfigDiff, CurvesAreSummarisedNotListedEntryByEntry)
{
    auto before = freshImage();
    auto after = before;
    // The curve tables lie one after another, curveSize bytes each, so one curveSize past the
    // start is the second curve.
    auto* curve2 = after.data() + curvesOffset + curveSize;
    // Both ends are included, which makes 46 - 10 + 1 = 37 entries. A fresh curve is flat at 0, so
    // writing 12 at entry 30 is a change of +12 and beats the 3 written elsewhere.
    for (int e = 10; e <= 46; ++e)
        curve2[e] = (std::uint8_t) (e == 30 ? 12 : 3);
    EXPECT_EQ (changeTexts (before, after), "Dynamic Curve 2: 37 entries differ (10..46), largest change +12 at 30");

    after = before;
    // The last entry of the fourth curve. With a single entry the summary switches to the singular
    // and gives the old and new value in place of a range.
    after[curvesOffset + 3 * curveSize + 255] = 100;
    EXPECT_EQ (changeTexts (before, after), "Dynamic Curve 4: 1 entry differs (at 255): 0 -> 100");
}

TEST (ConfigDiff, EveryBitOfEveryByteBelongsToAField)
{
    // Collects, for each byte, the bits that some field claims. Several fields may share a byte
    // through their masks, and together they must reach 0xFF; a bit left out would be a change
    // that the comparison could miss.
    std::vector<int> bits (imageSize, 0);
    for (auto& field : describeFields (freshImage()))
    {
        // Must come before the loop below, which writes to the vector at these offsets without a
        // range check.
        ASSERT_TRUE (field.offset >= 0 && field.length > 0 && field.offset + field.length <= imageSize) << field.field;
        for (int i = field.offset; i < field.offset + field.length; ++i)
            bits[(size_t) i] |= field.mask;
    }
    for (int i = 0; i < imageSize; ++i)
        ASSERT_EQ (bits[(size_t) i], 0xFF) << "offset " << i;
}

TEST (ConfigDiff, ASingleChangedByteIsAlwaysReported)
{
    const auto base = freshImage();
    // Hand-picked offsets are joined by a sweep in steps of 97, which spreads over the image
    // without trying each byte. The set drops doubles such as 6, which is in both.
    std::set<int> offsets { 6, 19, 20, 275, 276, 283, 284, 1307, 1308, 1403, 1404, 39131, 39132, 39143, 39144, 39153 };
    for (int i = 6; i < imageSize; i += 97)
        offsets.insert (i);
    for (int offset : offsets)
    {
        auto changed = base;
        // Flips bits 0 and 6, so the byte differs from the base whatever it held.
        changed[(size_t) offset] ^= 0x41;
        EXPECT_FALSE (compareImages (base, changed).empty()) << "offset " << offset;
    }
    EXPECT_TRUE (compareImages (base, base).empty());
}

TEST (ConfigShow, ShowsShownValuesGridsInfoTextsAndCurves)
{
    auto image = freshImage();
    setGlobalField (image, 3, 2);
    setGlobalField (image, 5, 1);
    // For a note, field 0 is the channel and field 1 the note number, which gives "Note:48 [ C2 ]
    // CH:5" in the text.
    setPadField (image, 0, 4, padNote, 0, 5);
    setPadField (image, 0, 4, padNote, 1, 48);
    setPadField (image, 0, 6, typeBlock, 0, padProgramChange);
    // Field order and text order differ: channel 7, program 10, with bank, then LSB 3 and MSB 2,
    // while the text puts the program first and the MSB before the LSB.
    setPadField (image, 0, 6, padProgramChange, 0, 7);
    setPadField (image, 0, 6, padProgramChange, 1, 10);
    setPadField (image, 0, 6, padProgramChange, 2, 1);
    setPadField (image, 0, 6, padProgramChange, 3, 3);
    setPadField (image, 0, 6, padProgramChange, 4, 2);
    setPedalField (image, typeBlock, 0, padMmc);
    // For the pedal's MMC block, field 0 is the channel and field 1 the command, so 8 and 2 read
    // as "2:Play  CH:8".
    setPedalField (image, padMmc, 0, 8);
    setPedalField (image, padMmc, 1, 2);
    setEncoderField (image, 0, 12, encoderMidiCc, 0, 0x43);
    setEncoderField (image, 0, 12, encoderMidiCc, 1, 7);
    // Index 12 is Pad 13. Its base 60 and value 120 come out as position 3, which the grid prints
    // as PAD13:003.
    setPadBaseValue (image, PadResponseKind::threshold, 12, 60);
    setPadCurrentValue (image, PadResponseKind::threshold, 12, 120);
    // Integer division rounds down, so entry 32 is 127 * 32 / 255 = 15 and entry 255 is 127. Entry
    // 0 would be 0 and is raised to 1, hence "rising, 1 to 127".
    for (int e = 0; e < curveSize; ++e)
        image[(size_t) (curvesOffset + e)] = (std::uint8_t) juce::jmax (1, 127 * e / 255);

    const auto text = showText (image, "known.vemo");
    // Fragments that run across a line end also check what stands next to what, for example that
    // the pedal's line directly follows its heading. The grid rows show that pads 13 to 16 are on
    // top and 1 to 4 at the bottom.
    for (auto line : { "Vemo configuration: known.vemo", "  Octave: -1", "  Pad Velocity: Dynamic Curve 2", "  Repeat: OFF",
                       "    PAD13:003  PAD14:000  PAD15:000  PAD16:000", "    PAD01:000  PAD02:000  PAD03:000  PAD04:000",
                       "  Dynamic Curve 1: rising, 1 to 127, straight line; at 0 32 64 96 128 160 192 224 255: 1 15 31 47 63 79 95 111 127",
                       "  Dynamic Curve 2: flat at 0;", "Pedal (common for all scenes)\n  2:Play  CH:8\n",
                       "Scene 1\n  Aftertouch: Off, Note Toggle: Off\n  Pad 1: Note:0 [ C-2 ]  CH:Global\n",
                       "  Pad 5: Note:48 [ C2 ]  CH:5\n", "  Pad 7: PROGRAM:10  CH:7  PC with bank  BANKMSB:2  BANKLSB:3\n",
                       "  Encoder 13: MIDI CC:7  CH:3\n", "  Current Scene: Scene 1\n", "Scene 48\n" })
        EXPECT_TRUE (text.contains (line)) << line;
}

TEST (ConfigShow, JsonCarriesTheSameValues)
{
    auto image = freshImage();
    setGlobalField (image, 3, 2);
    setPadField (image, 2, 4, padNote, 1, 48);
    setPadBaseValue (image, PadResponseKind::threshold, 12, 60);
    setPadCurrentValue (image, PadResponseKind::threshold, 12, 120);

    // Goes through text and back, so the checks see what a reader of the printed JSON would get
    // and not the object in memory.
    const auto json = juce::JSON::parse (juce::JSON::toString (showJson (image, "x.vemo")));
    // Fields carry the shown value as text, here -1 for the stored 2, while the pad response
    // further down holds plain numbers.
    EXPECT_EQ (json["global"]["Octave"].toString(), "-1");
    EXPECT_EQ (json["noteRepeat"]["Swing"].toString(), "0%");
    const auto pad = json["scenes"][2]["pads"][4];
    EXPECT_EQ (pad["name"].toString(), "Pad 5");
    EXPECT_EQ (pad["fields"]["Note"].toString(), "48");
    // The JSON keeps the line breaks of the info text, which the text output puts on one line.
    EXPECT_TRUE (pad["info"].toString().startsWith ("Note:48 [ C2 ]\nCH:Global"));
    EXPECT_EQ (json["scenes"][2]["Aftertouch"].toString(), "Off");
    EXPECT_EQ (json["scenes"].size(), 48);
    EXPECT_EQ (json["scenes"][47]["encoders"].size(), 18);
    EXPECT_EQ (json["curves"][3]["table"].size(), 256);
    EXPECT_EQ ((int) json["padResponse"][0]["grid"][0][0], 3); // pad 13 in the top row
    EXPECT_EQ ((int) json["padResponse"][0]["grid"][3][0], 0);
    EXPECT_EQ ((int) json["padResponse"][0]["pads"][12]["value"], 120);
    EXPECT_EQ ((int) json["padResponse"][0]["pads"][12]["base"], 60);
    EXPECT_EQ (json["pedal"]["fields"]["Message Type"].toString(), "Note");
}

namespace
{
// A base where pads, encoders and the pedal use several message types, with distinct values
// in every block.
ImageBytes multiTypeImage()
{
    auto image = freshImage();
    // Starts at 6, so the first six bytes stay as resetImage left them. The values run from 0 to
    // 119, which keeps bit 7 clear for the test that sets it, and since 13 and 120 share no
    // factor, any 120 bytes in a row are all different.
    for (int i = 6; i < imageSize; ++i)
        image[(size_t) i] = (std::uint8_t) ((i * 13 + 5) % 120);
    // Has to follow the fill, which also wrote over the type bytes. The sum modulo 4 spreads the
    // four types: in scene 1, pads 1 to 4 get types 0, 1, 2 and 3.
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        for (int pad = 0; pad < padsPerScene; ++pad)
            setPadField (image, scene, pad, typeBlock, 0, (scene + pad) % 4);
        for (int encoder = 0; encoder < encodersPerScene; ++encoder)
            setEncoderField (image, scene, encoder, typeBlock, 0, (scene + encoder) % 4);
    }
    setPedalField (image, typeBlock, 0, padProgramChange);
    image[currentSceneOffset] = 3;
    return image;
}

struct DiffCase
{
    const char* what;
    std::function<void (ImageBytes&)> edit;
    // Whether the change counts for the controller; the expected output, the count and the result
    // of carriedBytesEqual all follow from it.
    bool used;
    // Only the start of the text, because the old value comes from the fill pattern and is not
    // worked out here.
    const char* text;
};
} // namespace

TEST (ConfigDiff, ShowsWhatTheControllerUsesAndCountsTheRest)
{
    // Scene 1, Pad 1 is a Note pad (type (0 + 0) % 4), Pad 3 a Program Change pad; Encoder 2 is Pitch.
    const DiffCase cases[] = {
        { "a block not in force", [] (ImageBytes& i) { setPadField (i, 0, 0, padProgramChange, 1, 99); }, false,
          "Scene 1, Pad 1: Program " },
        { "the block in force", [] (ImageBytes& i) { setPadField (i, 0, 0, padNote, 1, 99); }, true, "Scene 1, Pad 1: Note " },
        { "a program change block in force", [] (ImageBytes& i) { setPadField (i, 0, 2, padProgramChange, 4, 9); }, true,
          "Scene 1, Pad 3: BankMSB " },
        { "an encoder block not in force", [] (ImageBytes& i) { setEncoderField (i, 0, 1, encoderMidiCc, 1, 1); }, false,
          "Scene 1, Encoder 2: MIDI CC " },
        { "an encoder block in force", [] (ImageBytes& i) { setEncoderField (i, 0, 1, encoderPitch, 0, 1); }, true,
          "Scene 1, Encoder 2: Pitch Channel " },
        { "the pedal", [] (ImageBytes& i) { setPedalField (i, padProgramChange, 1, 1); }, true, "Pedal: Program " },
        { "global field", [] (ImageBytes& i) { setGlobalField (i, 4, 3); }, true, "Transpose: " },
        { "reserved global byte", [] (ImageBytes& i) { i[6] = 1; }, false, "Reserved Byte 6: " },
        { "pad response", [] (ImageBytes& i) { i[padTablesOffset + 3] = 0; }, true, "Pad Threshold, Pad1: Base " },
        { "note repeat", [] (ImageBytes& i) { setGlobalField (i, 22, 50); }, true, "Gate (%): " },
        { "curve", [] (ImageBytes& i) { i[curvesOffset + 5] = 1; }, true, "Dynamic Curve 1: 1 entry differs (at 5): " },
        { "per-scene byte", [] (ImageBytes& i) { i[sceneControl67Offset + 40] = 1; }, true, "Scene 41: Note Toggle " },
        { "current scene", [] (ImageBytes& i) { i[currentSceneOffset] = 9; }, true, "Current Scene: Scene 4 -> Scene 10" },
        { "encoder bank", [] (ImageBytes& i) { i[encoderBankOffset] = 2; }, true, "Encoder Bank: " },
        { "page state", [] (ImageBytes& i) { i[assignShownSceneOffset] = 7; }, false, "Assignment page: Shown Scene " },
        { "bit 7 of a carried byte", [] (ImageBytes& i) { i[padRecordOffset (0, 0) + 1] |= 0x80; }, false,
          "Scene 1, Pad 1: Note " },
    };
    const auto base = multiTypeImage();
    for (const auto& c : cases)
    {
        auto changed = base;
        c.edit (changed);
        const auto changes = compareImages (base, changed);
        // The message prints the list with hidden changes included; otherwise an unexpected unused
        // one would be counted but not shown.
        ASSERT_EQ (changes.size(), 1u) << c.what << ": " << diffText (changes, true);
        EXPECT_EQ (changes[0].used, c.used) << c.what;
        EXPECT_TRUE (changes[0].text.startsWith (c.text)) << c.what << ": " << changes[0].text;

        // By default only what the controller uses is shown, and the exit code follows it.
        const auto shown = diffText (changes);
        EXPECT_EQ (shown.contains (changes[0].text), c.used) << c.what;
        // The count follows the same rule as the text: 0 by default for an unused change, and 1
        // for either kind once all are asked for.
        EXPECT_EQ (shownCount (changes, false), c.used ? 1 : 0) << c.what;
        EXPECT_TRUE (shown.endsWith (c.used ? "1 difference in what the Vemo uses\n"
                                            : "0 differences in what the Vemo uses; 1 difference in what only the editor keeps, left out (--all shows them)\n"))
            << c.what << ": " << shown;

        const auto all = diffText (changes, true);
        EXPECT_TRUE (all.startsWith (changes[0].text + (c.used ? "\n" : "  (not used by the Vemo)\n"))) << c.what << ": " << all;
        EXPECT_EQ (shownCount (changes, true), 1);
        // carriedBytesEqual and the used flag must agree: two images are equal for it exactly when
        // their one change is unused. That holds for bit 7 of a carried byte too, where the byte
        // differs but the images still count as equal.
        EXPECT_EQ (carriedBytesEqual (base, changed), ! c.used) << c.what;
    }
}

TEST (ConfigDiff, ATypeChangeShowsBothBlocksAndCountsWhatIsLeftOut)
{
    const auto base = multiTypeImage();
    auto changed = base;
    // Pad 1 of scene 1 goes from Note to Program Change; its MIDI CC and MMC blocks change too,
    // and so do two bytes only the editor keeps.
    setPadField (changed, 0, 0, typeBlock, 0, padProgramChange);
    // A block counts as used if it is in force on either side. Note is in force before the change
    // and Program Change after it, so both edits are shown, while MIDI CC and MMC are in force on
    // neither side.
    setPadField (changed, 0, 0, padNote, 1, 77);
    setPadField (changed, 0, 0, padProgramChange, 1, 5);
    setPadField (changed, 0, 0, padMidiCc, 1, 5);
    setPadField (changed, 0, 0, padMmc, 1, 5);
    changed[assignSyncOffset] ^= 1;
    changed[7] ^= 1;

    const auto changes = compareImages (base, changed);
    juce::StringArray used, unused;
    // where is empty for global fields, which is why the reserved byte appears as ": Reserved Byte
    // 7".
    for (auto& c : changes)
        (c.used ? used : unused).add (c.where + ": " + c.field);
    EXPECT_EQ (used, juce::StringArray ("Scene 1, Pad 1: Message Type", "Scene 1, Pad 1: Note", "Scene 1, Pad 1: Program"));
    EXPECT_EQ (unused, juce::StringArray (": Reserved Byte 7", "Scene 1, Pad 1: MIDI CC", "Scene 1, Pad 1: Command", "Assignment page: Sync"))
        << unused.joinIntoString (", ");
    // The reserved byte is first in the full list, so the type change has index 1. Stopping here
    // keeps the text checks below from looking at another change.
    ASSERT_EQ (changes[1].field, "Message Type");
    EXPECT_TRUE (changes[1].text.startsWith ("Scene 1, Pad 1: Message Type Note -> Program Change (Note:")) << changes[1].text;
    EXPECT_TRUE (changes[1].text.contains (" -> PROGRAM:5  CH:")) << changes[1].text;

    const auto text = diffText (changes);
    juce::StringArray lines;
    // Trimmed first, because the final line end would otherwise add an empty line to the count.
    // Three used changes and the summary make 4 lines; with all seven changes it is 8.
    lines.addLines (text.trimEnd());
    EXPECT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[3], "3 differences in what the Vemo uses; 4 differences in what only the editor keeps, left out (--all shows them)");
    juce::StringArray allLines;
    allLines.addLines (diffText (changes, true).trimEnd());
    EXPECT_EQ (allLines.size(), 8);
    EXPECT_EQ (allLines[7], "3 differences in what the Vemo uses; 4 differences in what only the editor keeps, marked");

    const auto json = juce::JSON::parse (juce::JSON::toString (diffJson (changes)));
    EXPECT_FALSE ((bool) json["equal"]);
    EXPECT_EQ (json["differences"].size(), 3);
    // The four unused changes are counted here even though they are missing from the list; asking
    // for all moves them into the list and brings this to 0.
    EXPECT_EQ ((int) json["leftOut"], 4);
    EXPECT_TRUE ((bool) json["differences"][0]["used"]);
    const auto jsonAll = juce::JSON::parse (juce::JSON::toString (diffJson (changes, true)));
    EXPECT_EQ (jsonAll["differences"].size(), 7);
    EXPECT_EQ ((int) jsonAll["leftOut"], 0);
    // Index 0 is now the reserved byte. In the default list it was left out, so index 0 there was
    // the type change.
    EXPECT_FALSE ((bool) jsonAll["differences"][0]["used"]);
    EXPECT_TRUE ((bool) jsonAll["differences"][1]["used"]);
}

TEST (ConfigDiff, OnlyHiddenDifferencesCountAsEqualUnlessAllIsAsked)
{
    const auto base = multiTypeImage();
    auto changed = base;
    // Changes only page state, which the controller does not use. The default result is therefore
    // equal with one left out, and asking for all makes the same pair unequal.
    changed[assignShownSceneOffset] ^= 1;
    const auto changes = compareImages (base, changed);
    const auto json = juce::JSON::parse (juce::JSON::toString (diffJson (changes)));
    EXPECT_TRUE ((bool) json["equal"]);
    EXPECT_EQ (json["differences"].size(), 0);
    EXPECT_EQ ((int) json["leftOut"], 1);
    EXPECT_FALSE ((bool) juce::JSON::parse (juce::JSON::toString (diffJson (changes, true)))["equal"]);
    // Without any change the text is empty, with no summary line, unlike the case where the
    // changes are merely left out.
    EXPECT_EQ (diffText (compareImages (base, base)), "");
}

TEST (ConfigDiff, JsonListsTheChanges)
{
    auto before = freshImage();
    auto after = before;
    setGlobalField (after, 3, 2);
    const auto json = juce::JSON::parse (juce::JSON::toString (diffJson (compareImages (before, after))));
    EXPECT_FALSE ((bool) json["equal"]);
    ASSERT_EQ (json["differences"].size(), 1);
    EXPECT_EQ (json["differences"][0]["field"].toString(), "Octave");
    EXPECT_EQ (json["differences"][0]["from"].toString(), "-3");
    EXPECT_EQ (json["differences"][0]["to"].toString(), "-1");

    const auto same = juce::JSON::parse (juce::JSON::toString (diffJson (compareImages (before, before))));
    EXPECT_TRUE ((bool) same["equal"]);
    // Equal images still give an empty list and not a missing one, so a reader can loop over it
    // without a check.
    EXPECT_TRUE (same["differences"].isArray());
    EXPECT_EQ (same["differences"].size(), 0);
}

TEST (ConfigShow, InfoTextOnOneLine)
{
    // With true the last line is dropped, here the lone 5 after the blank lines. Empty lines
    // vanish and the rest is joined by two spaces.
    EXPECT_EQ (infoTextOnOneLine ("Note:48 [ C2 ]\nCH:5\n\n\n\n5", true), "Note:48 [ C2 ]  CH:5");
    // With false the last line stays, so CH:8 is kept.
    EXPECT_EQ (infoTextOnOneLine ("2:Play\nCH:8", false), "2:Play  CH:8");
    // Only blank lines stand before the dropped 13, so nothing is left, not even spaces.
    EXPECT_EQ (infoTextOnOneLine ("\n\n13", true), "");
}

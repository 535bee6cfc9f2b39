/*
 * Checks the texts shown for a pad, the pedal and an encoder against records written into a
 * configuration image in memory. A case starts from a fresh image, writes a message type and then
 * single values through the record setters, and compares the complete text the model builds from
 * that image. Because each case owns its image, no value leaks from one to the next. Expected
 * strings are exact, line breaks included, since the position of a line carries meaning.
 */
#include "model/InfoTexts.h"
#include "model/SceneRecords.h"

#include "ModelTestImages.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
// A case's braces read as block, index, value. Blocks are numbered like the message types, so { 0,
// 1, 48 } stores 48 as value 1 of the note block.
struct Field
{
    int block, index, value;
};

// A fresh image with one record set up through its field setter.
template <typename Setter>
ImageBytes withRecord (int type, std::initializer_list<Field> fields, Setter set)
{
    auto image = freshImage();
    // The type is a record field too, addressed through typeBlock. Without this step the record
    // would keep the fresh image's type 0 and read as a note.
    set (image, typeBlock, 0, type);
    for (const auto& f : fields)
        set (image, f.block, f.index, f.value);
    return image;
}

ImageBytes withPad (int scene, int pad, int type, std::initializer_list<Field> fields)
{
    // Binding scene and pad here leaves a setter of block, index and value, the one shape that
    // also fits the pedal, which has neither scene nor number.
    return withRecord (type, fields, [=] (ImageBytes& image, int block, int index, int value) { setPadField (image, scene, pad, block, index, value); });
}

ImageBytes withPedal (int type, std::initializer_list<Field> fields)
{
    return withRecord (type, fields, [] (ImageBytes& image, int block, int index, int value) { setPedalField (image, block, index, value); });
}

ImageBytes withEncoder (int scene, int encoder, int type, std::initializer_list<Field> fields)
{
    return withRecord (type, fields, [=] (ImageBytes& image, int block, int index, int value) { setEncoderField (image, scene, encoder, block, index, value); });
}
} // namespace

TEST (InfoTexts, PadTexts)
{
    struct Case
    {
        ImageBytes image;
        int scene, pad;
        const char* text;
    };
    // Channel 0 prints as Global. For a program change, index 3 holds the LSB and index 4 the MSB,
    // but the text prints the MSB first: 3 and 2 at those indexes become BANKMSB:2 and BANKLSB:3.
    const Case cases[] = {
        { withPad (0, 4, padNote, { { 0, 0, 5 }, { 0, 1, 48 } }), 0, 4, "Note:48 [ C2 ]\nCH:5\n\n\n\n5" },
        { withPad (0, 4, padNote, { { 0, 0, 0 }, { 0, 1, 48 } }), 0, 4, "Note:48 [ C2 ]\nCH:Global\n\n\n\n5" },
        { withPad (3, 20, padMidiCc, { { 1, 0, 16 }, { 1, 1, 74 }, { 1, 2, 1 } }), 3, 20, "MIDI CC:74\nCH:16\nRelatively\n\n\n21" },
        { withPad (3, 20, padMidiCc, { { 1, 0, 0 }, { 1, 1, 7 }, { 1, 2, 0 } }), 3, 20, "MIDI CC:7\nCH:Global\nAbsolutely\n\n\n21" },
        { withPad (47, 38, padProgramChange, { { 2, 0, 7 }, { 2, 1, 10 }, { 2, 2, 1 }, { 2, 3, 3 }, { 2, 4, 2 } }), 47, 38,
          "PROGRAM:10\nCH:7\nPC with bank\nBANKMSB:2\nBANKLSB:3\n39" },
        { withPad (1, 47, padProgramChange, { { 2, 0, 0 }, { 2, 1, 0 }, { 2, 2, 3 }, { 2, 3, 127 }, { 2, 4, 0 } }), 1, 47,
          "PROGRAM:0\nCH:Global\nDec\nBANKMSB:0\nBANKLSB:127\n48" },
        { withPad (2, 0, padMmc, { { 3, 0, 1 }, { 3, 1, 68 } }), 2, 0, "68:Locate/Go to\nCH:1\n\n\n\n1" },
        { withPad (2, 0, padMmc, { { 3, 0, 0 }, { 3, 1, 12 } }), 2, 0, "12:Undefined\nCH:Global\n\n\n\n1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (padInfoText (c.image, c.scene, c.pad), juce::String (c.text)) << c.text;
}

TEST (InfoTexts, EveryPadTextPutsThePadNumberOnTheSixthLine)
{
    // 9 lies outside the four message types 0 to 3 and must still give six lines.
    for (int type : { 0, 1, 2, 3, 9 })
    {
        const auto image = withPad (6, 30, type, {});
        juce::StringArray lines;
        // Empty tokens are kept, so five line breaks give six lines even where the middle ones are
        // blank.
        lines.addTokens (padInfoText (image, 6, 30), "\n", {});
        ASSERT_EQ (lines.size(), 6) << "type " << type;
        EXPECT_EQ (lines[5], "31") << "type " << type;
    }
}

TEST (InfoTexts, PadTextsReadOnlyTheirOwnScene)
{
    // Scene 4 is written and scene 5 is read, so the text must show the zeros of a fresh record:
    // note 0, channel Global.
    const auto image = withPad (4, 2, padNote, { { 0, 0, 9 }, { 0, 1, 61 } });
    EXPECT_EQ (padInfoText (image, 5, 2), juce::String ("Note:0 [ C-2 ]\nCH:Global\n\n\n\n3"));
}

TEST (InfoTexts, PedalTextsEndBeforeThePadNumber)
{
    struct Case
    {
        ImageBytes image;
        const char* text;
    };
    // Pedal records use the pad type codes and blocks, but the text stops at its last used line,
    // with no blank lines and no number.
    const Case cases[] = {
        { withPedal (padMmc, { { 3, 0, 8 }, { 3, 1, 2 } }), "2:Play\nCH:8" },
        { withPedal (padNote, { { 0, 0, 0 }, { 0, 1, 60 } }), "Note:60 [ C3 ]\nCH:Global" },
        { withPedal (padMidiCc, { { 1, 0, 3 }, { 1, 1, 64 }, { 1, 2, 0 } }), "MIDI CC:64\nCH:3\nAbsolutely" },
        { withPedal (padProgramChange, { { 2, 0, 2 }, { 2, 1, 5 }, { 2, 2, 2 }, { 2, 3, 4 }, { 2, 4, 6 } }),
          "PROGRAM:5\nCH:2\nInc\nBANKMSB:6\nBANKLSB:4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pedalInfoText (c.image), juce::String (c.text)) << c.text;
}

TEST (InfoTexts, EncoderTextsShowTypeChannelAndNumberButNotTheMode)
{
    struct Case
    {
        ImageBytes image;
        int scene, encoder;
        const char* text;
    };
    // Channel and mode share one byte for a CC encoder: 0x43 has 3 in its low five bits and prints
    // CH:3, while 0xE0 has 0 there and prints Global although its upper bits are set.
    const Case cases[] = {
        { withEncoder (0, 0, encoderMidiCc, { { 0, 0, 0x43 }, { 0, 1, 7 } }), 0, 0, "MIDI CC:7\nCH:3\n1" },
        { withEncoder (0, 0, encoderMidiCc, { { 0, 0, 0xE0 }, { 0, 1, 1 } }), 0, 0, "MIDI CC:1\nCH:Global\n1" },
        { withEncoder (9, 12, encoderPitch, { { 1, 0, 0 } }), 9, 12, "Pitch\nCH:Global\n13" },
        { withEncoder (9, 12, encoderProgram, { { 2, 0, 2 } }), 9, 12, "Program\nCH:2\n13" },
        { withEncoder (47, 17, encoderAftertouch, { { 3, 0, 16 } }), 47, 17, "After touch\nCH:16\n18" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (encoderInfoText (c.image, c.scene, c.encoder), juce::String (c.text)) << c.text;
}

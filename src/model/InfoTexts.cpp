/*
 * Builds the short texts shown on pads, encoders and the pedal from the bytes of an image. Pads
 * and the pedal share padLines, which takes a reader function and so needs no knowledge of where
 * the record lies. The pad text adds padding and a number to that result, while the pedal uses the
 * body alone. Encoders have a layout of their own, with the number on the third line.
 */
#include "model/InfoTexts.h"

#include "model/MidiNames.h"
#include "model/SceneRecords.h"

namespace vemo
{
namespace
{
juce::String channelPart (int channel)
{
    return channel == 0 ? juce::String ("CH:Global") : "CH:" + juce::String (channel);
}

juce::String ccModeWord (int mode)
{
    static const char* const words[] = { "Absolutely", "Relatively" };
    // An unknown mode gives an empty word instead of reading past the table, and the line count
    // stays the same.
    return mode >= 0 && mode < 2 ? words[mode] : "";
}

juce::String programModeWord (int mode)
{
    static const char* const words[] = { "Normal", "PC with bank", "Inc", "Dec" };
    return mode >= 0 && mode < 4 ? words[mode] : "";
}

// The lines shared by pads and the pedal, up to where the pad adds its number;
// padding gets the line breaks that put the pad number on the sixth line.
struct PadLines
{
    juce::String body;
    juce::String padding;
};

// The reader is called with a block and an index inside it, and returns the stored value.
template <typename FieldReader>
PadLines padLines (FieldReader field)
{
    const int type = field (typeBlock, 0);
    // The type value also serves as the number of the block holding its settings, with the channel
    // at index 0.
    const auto channel = channelPart (field (type, 0));
    switch (type)
    {
        case padNote:
        {
            const int note = field (padNote, 1);
            // One break in the body plus four here make five, which puts the pad number on line
            // six.
            return { "Note:" + juce::String (note) + " [" + noteName (note) + "]\n" + channel, "\n\n\n\n" };
        }
        case padMidiCc:
            // This body already has two breaks, so three more reach line six; a change to the
            // body's lines needs a matching change here.
            return { "MIDI CC:" + juce::String (field (padMidiCc, 1)) + "\n" + channel + "\n" + ccModeWord (field (padMidiCc, 2)),
                     "\n\n\n" };
        case padProgramChange:
            // Index 4 is shown before index 3, so the MSB line comes first although it is stored
            // last.
            return { "PROGRAM:" + juce::String (field (padProgramChange, 1)) + "\n" + channel + "\n" + programModeWord (field (padProgramChange, 2)) + "\n" + "BANKMSB:" + juce::String (field (padProgramChange, 4)) + "\n" + "BANKLSB:" + juce::String (field (padProgramChange, 3)),
                     "\n" };
        case padMmc:
        {
            const int command = field (padMmc, 1);
            return { juce::String (command) + ":" + machineControlName (command) + "\n" + channel, "\n\n\n\n" };
        }
        default:
            // A type byte no list offers (a damaged file): keep the number where it belongs.
            return { {}, "\n\n\n\n\n" };
    }
}
} // namespace

juce::String padInfoText (const ImageBytes& image, int scene, int pad)
{
    const auto lines = padLines ([&] (int block, int index) { return getPadField (image, scene, pad, block, index); });
    // Pads are counted from zero in the image and from one on the page.
    return lines.body + lines.padding + juce::String (pad + 1);
}

juce::String pedalInfoText (const ImageBytes& image)
{
    return padLines ([&] (int block, int index) { return getPedalField (image, block, index); }).body;
}

juce::String encoderInfoText (const ImageBytes& image, int scene, int encoder)
{
    const int type = getEncoderField (image, scene, encoder, typeBlock, 0);
    const auto number = juce::String (encoder + 1);
    // Two breaks keep the number on the third line, where it also stands for a known type.
    if (type < 0 || type > 3)
        return "\n\n" + number;

    // Only the MIDI CC block packs its mode beside the channel.
    const int channelByte = getEncoderField (image, scene, encoder, type, 0);
    const auto channel = channelPart (type == encoderMidiCc ? encoderChannel (channelByte) : channelByte);
    static const char* const heads[] = { nullptr, "Pitch", "Program", "After touch" };
    // MIDI CC puts its controller number in the heading, such as "MIDI CC:7"; other types use a
    // fixed word picked by type.
    const auto head = type == encoderMidiCc ? "MIDI CC:" + juce::String (getEncoderField (image, scene, encoder, encoderMidiCc, 1))
                                            : juce::String (heads[type]);
    return head + "\n" + channel + "\n" + number;
}

juce::String padInfoText (int scene, int pad) { return padInfoText (ConfigImage(), scene, pad); }
juce::String pedalInfoText() { return pedalInfoText (ConfigImage()); }
juce::String encoderInfoText (int scene, int encoder) { return encoderInfoText (ConfigImage(), scene, encoder); }
} // namespace vemo

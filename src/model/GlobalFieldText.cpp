/*
 * Turns global fields into the labels, choice lists and value texts a page shows, and limits the
 * repeat page's save, undo and redo to its own bytes. A stored value is a position in its field's
 * choice list, so the order of those lists is part of the data format. The repeat functions share
 * one byte range, which keeps saving and restoring in agreement.
 */
#include "model/GlobalFieldText.h"

namespace vemo
{
namespace
{
juce::StringArray numberRange (int first, int last)
{
    // Both ends are included: -3 to 4 gives eight entries, and a stored octave of 3 therefore
    // shows as "0".
    juce::StringArray list;
    for (int value = first; value <= last; ++value)
        list.add (juce::String (value));
    return list;
}

// Covers bytes 276 to 283, both tempo bytes included.
constexpr ByteRange repeatFields { repeatFieldsOffset, 8 };
} // namespace

juce::String globalFieldLabel (int index)
{
    switch (index & 0xFF)
    {
        case 2: return "Global Channel";
        case 3: return "Octave";
        case 4: return "Transpose";
        case 5: return "Pad Velocity";
        case 9: return "Aftertouch Delay Time (10ms)";
        case 10: return "Fixed Value 1";
        case 11: return "Fixed Value 2";
        case 12: return "Fixed Value 3";
        case 17: return "Pads Retrigger Time (1ms)";
        case 18: return "Repeat";
        case 19: return "Clock";
        case 20: return "Tempo (Bpm)";
        case 21: return "Time Division";
        case 22: return "Gate (%)";
        case 23: return "Swing";
        case 24: return "Repeat Mode";
        default: return {};
    }
}

juce::StringArray globalFieldChoices (int index)
{
    // Masked the same way as in getGlobalField, so text and value refer to the same field; 258
    // selects field 2.
    switch (index & 0xFF)
    {
        case 2: return numberRange (1, 16);
        case 3: return numberRange (-3, 4);
        case 4: return numberRange (-12, 12);
        case 5: return { "Dynamic Curve 1", "Dynamic Curve 2", "Dynamic Curve 3", "Dynamic Curve 4",
                         "Fixed Value 1", "Fixed Value 2", "Fixed Value 3" };
        case 18: return { "OFF", "ON" };
        case 19: return { "Internal", "External" };
        case 21: return { "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T" };
        case 23: return { "0%", "10%", "20%", "30%", "40%", "49%" };
        case 24: return { "Temporary", "Static" };
        default: return {};
    }
}

juce::String globalFieldText (const ImageBytes& image, int index)
{
    const int value = getGlobalField (image, index);
    const auto choices = globalFieldChoices (index);
    // Fields without a list have zero choices, so the test fails and the number is shown, as for a
    // tempo of 120.
    return juce::isPositiveAndBelow (value, choices.size()) ? choices[value] : juce::String (value);
}

juce::String globalFieldText (int index) { return globalFieldText (ConfigImage(), index); }

// Edits outside the repeat bytes stay unsaved, because the rest of the synced image is left alone.
void commitRepeatToSynced (const ImageBytes& edited, ImageBytes& synced) { copyRanges (edited, synced, { repeatFields }); }
void commitRepeatToSynced() { commitRepeatToSynced (ConfigImage(), SyncedImage()); }

const std::vector<ByteRange>& repeatPageRanges()
{
    static const std::vector<ByteRange> ranges { repeatFields };
    return ranges;
}

bool restoreRepeatFromHistory (EditHistory& history, int step, ImageBytes& image)
{
    // Snapshots hold the whole image, but other pages' current edits survive because just the
    // repeat range is copied back.
    return restoreFromHistory (history, step, image, repeatPageRanges());
}

bool restoreRepeatFromHistory (EditHistory& history, int step)
{
    return restoreRepeatFromHistory (history, step, ConfigImage());
}
} // namespace vemo

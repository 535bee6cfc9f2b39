/*
 * Converts slider positions to stored pad values and back, on a scale built around each pad's own
 * base. Writing goes from a position through valueFromPosition to a two-byte store in the image;
 * display reads value and base and runs positionFromValue. In factory mode both conversions are
 * skipped and a position is the stored number itself. Edits land in the image passed in, or in the
 * shared ConfigImage() and SyncedImage() for the shorter overloads.
 */
#include "model/PadResponse.h"

#include <cstdio>

namespace vemo
{
namespace
{
// Indexed by the numeric value of PadResponseKind, so the rows must stay in the order of its
// enumerators.
constexpr PadResponseKindInfo kindInfos[] = {
    { "Pad Threshold", 40, 260, 50, 250, 60 },
    { "Pad Headroom", 200, 660, 210, 650, 400 },
    { "Aftertouch Threshold", 160, 360, 170, 350, 200 },
    { "Aftertouch Headroom", 400, 700, 410, 690, 560 },
};

constexpr PadResponseKind allKinds[] = { PadResponseKind::threshold, PadResponseKind::headroom,
                                         PadResponseKind::aftertouchThreshold, PadResponseKind::aftertouchHeadroom };

bool isPad (int pad) { return pad >= 0 && pad < responsePadCount; }

const PadResponseKindInfo& infoOf (PadResponseKind kind) { return kindInfos[(int) kind]; }

// Bases come from the controller and may lie anywhere in 0..16383; the scale is built
// around the nearest point inside MIN..MAX so that every position stays on the scale.
int scaleBase (PadResponseKind kind, int base)
{
    return juce::jlimit (infoOf (kind).minimum, infoOf (kind).maximum, base);
}

int read14 (const ImageBytes& image, int offset) { return wire::join14 (image[(size_t) offset], image[(size_t) offset + 1]); }

void write14 (ImageBytes& image, int offset, int value)
{
    image[(size_t) offset] = wire::high7 (value);
    image[(size_t) offset + 1] = wire::low7 (value);
}
} // namespace

const PadResponseKindInfo& padResponseKindInfo (PadResponseKind kind) { return infoOf (kind); }

// Clamping the base first keeps the difference from going negative. A threshold base of 100 gives
// (260 - 100) / 10 = 16 up and (100 - 40) / 10 = 6 down.
int stepUp (PadResponseKind kind, int base) { return (infoOf (kind).maximum - scaleBase (kind, base)) / 10; }
int stepDown (PadResponseKind kind, int base) { return (scaleBase (kind, base) - infoOf (kind).minimum) / 10; }

int valueFromPosition (int position, PadResponseKind kind, int base, bool factoryMode)
{
    if (factoryMode)
        return position;
    const auto& info = infoOf (kind);
    const int b = scaleBase (kind, base);
    position = juce::jlimit (-10, 10, position);
    if (position == 0)
        return b;
    if (position > 0)
    {
        // With less than 10 left above the base, each position adds 1 until MAX.
        const int up = stepUp (kind, b);
        // Counted from the base, so a remainder stays unused at the top: threshold base 105 has
        // step 15, and position 10 gives 255, not 260.
        return up > 0 ? b + position * up : juce::jmin (b + position, info.maximum);
    }
    const int down = stepDown (kind, b);
    // Counted from the minimum, so -10 lands exactly on it and the remainder falls next to the
    // base: for threshold base 105, position -1 gives 40 + 9 * 6 = 94.
    return down > 0 ? info.minimum + (position + 10) * down : juce::jmax (b + position, info.minimum);
}

int positionFromValue (int value, PadResponseKind kind, int base, bool factoryMode)
{
    if (factoryMode)
        return value;
    const int b = scaleBase (kind, base);
    // The raw base counts as 0 too, because a normal reset stores it unclamped. With a threshold
    // base of 20 the scale is built around 40, and the value 20 would otherwise read as -20.
    if (value == base || value == b)
        return 0;
    if (value > b)
    {
        const int up = stepUp (kind, b);
        // Values between two positions round towards the base: for threshold base 100, both 180
        // and 195 give 5.
        return up > 0 ? (value - b) / up : value - b;
    }
    const int down = stepDown (kind, b);
    return down > 0 ? (value - infoOf (kind).minimum) / down - 10 : value - b;
}

int padResponseEntryOffset (PadResponseKind kind, int pad)
{
    // A kind takes 64 bytes, 4 for each of 16 pads: the current value, then the base. Kind 2, pad
    // 3 starts 128 + 12 = 140 bytes into the tables.
    return isPad (pad) ? padTablesOffset + 64 * (int) kind + 4 * pad : -1;
}

int padCurrentValue (const ImageBytes& image, PadResponseKind kind, int pad)
{
    return isPad (pad) ? read14 (image, padResponseEntryOffset (kind, pad)) : 0;
}

int padBaseValue (const ImageBytes& image, PadResponseKind kind, int pad)
{
    return isPad (pad) ? read14 (image, padResponseEntryOffset (kind, pad) + 2) : 0;
}

void setPadCurrentValue (ImageBytes& image, PadResponseKind kind, int pad, int value)
{
    if (isPad (pad))
        write14 (image, padResponseEntryOffset (kind, pad), value);
}

void setPadBaseValue (ImageBytes& image, PadResponseKind kind, int pad, int value)
{
    if (isPad (pad))
        write14 (image, padResponseEntryOffset (kind, pad) + 2, value);
}

void writePadPosition (ImageBytes& image, PadResponseKind kind, int pad, int position, bool factoryMode)
{
    if (factoryMode)
        setPadBaseValue (image, kind, pad, position);
    // The base read here has no effect in factory mode, where value and base end up equal.
    setPadCurrentValue (image, kind, pad, valueFromPosition (position, kind, padBaseValue (image, kind, pad), factoryMode));
}

void writeAllPadsPosition (ImageBytes& image, PadResponseKind kind, int position, bool factoryMode)
{
    for (int pad = 0; pad < responsePadCount; ++pad)
        writePadPosition (image, kind, pad, position, factoryMode);
}

void copyPadToAllPads (ImageBytes& image, int pad)
{
    if (! isPad (pad))
        return;
    for (auto kind : allKinds)
    {
        // The same value can show as another position on a pad with another base: threshold 180 is
        // position 5 for base 100, but 6 for base 60.
        const int value = padCurrentValue (image, kind, pad);
        for (int other = 0; other < responsePadCount; ++other)
            setPadCurrentValue (image, kind, other, value);
    }
}

void resetPadKind (ImageBytes& image, PadResponseKind kind, int selectedPad, bool allPads, bool factoryMode)
{
    if (! isPad (selectedPad))
        return;
    // Read once from the selected pad. With allPads in normal mode the others get this base, not
    // their own, so they need not end at position 0.
    const int value = factoryMode ? padResponseKindInfo (kind).factoryReset : padBaseValue (image, kind, selectedPad);
    for (int pad = 0; pad < responsePadCount; ++pad)
    {
        if (! allPads && pad != selectedPad)
            continue;
        setPadCurrentValue (image, kind, pad, value);
        if (factoryMode)
            setPadBaseValue (image, kind, pad, value);
    }
}

int padPosition (const ImageBytes& image, PadResponseKind kind, int pad, bool factoryMode)
{
    return positionFromValue (padCurrentValue (image, kind, pad), kind, padBaseValue (image, kind, pad), factoryMode);
}

juce::String infoGridText (const ImageBytes& image, PadResponseKind kind, bool factoryMode)
{
    const auto position = [&] (int padNumber) { return padPosition (image, kind, padNumber - 1, factoryMode); };
    // Holds four rows even with five-digit factory values, which take 204 characters. The sign
    // counts towards the three places, so -5 prints as -05.
    char text[256];
    std::snprintf (text, sizeof (text),
                   "PAD13:%03d  PAD14:%03d  PAD15:%03d  PAD16:%03d\n"
                   "PAD09:%03d  PAD10:%03d  PAD11:%03d  PAD12:%03d\n"
                   "PAD05:%03d  PAD06:%03d  PAD07:%03d  PAD08:%03d\n"
                   "PAD01:%03d  PAD02:%03d  PAD03:%03d  PAD04:%03d\n",
                   position (13), position (14), position (15), position (16),
                   position (9), position (10), position (11), position (12),
                   position (5), position (6), position (7), position (8),
                   position (1), position (2), position (3), position (4));
    return juce::String (text);
}

int areaIndicator (const ImageBytes& image, PadResponseKind kind, int pad)
{
    const int value = padCurrentValue (image, kind, pad);
    // Threshold bars grow from 0, headroom bars shrink from 100. Multiplying first keeps the
    // integer division from dropping to 0 too early: threshold 130 gives 3900 / 260 = 15.
    switch (kind)
    {
        case PadResponseKind::threshold: return 30 * value / 260;
        case PadResponseKind::headroom: return 100 - 30 * value / 720;
        case PadResponseKind::aftertouchThreshold: return 30 * value / 360;
        case PadResponseKind::aftertouchHeadroom: return 100 - 30 * value / 1200;
    }
    return 0;
}

int globalFieldResetValue (int index)
{
    switch (index)
    {
        case 9: return 40;
        case 10: return 127;
        case 11: return 100;
        case 12: return 64;
        case 17: return 20;
        default: return -1;
    }
}

void commitResponseToSynced (const ImageBytes& edited, ImageBytes& synced)
{
    // The second number is a length, so the range ends at 8 + 268 - 1 = 275. The pad selector is
    // not copied, although undo restores it.
    copyRanges (edited, synced, { { 8, 268 } }); // global settings 8..19 and the pad tables 20..275
}

void commitResponseToSynced() { commitResponseToSynced (ConfigImage(), SyncedImage()); }

const std::vector<ByteRange>& responsePageRanges()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<ByteRange> ranges { { 8, 268 }, { selectedPadOffset, 2 } };
    return ranges;
}

bool restoreResponseFromHistory (EditHistory& history, int step, ImageBytes& image)
{
    return restoreFromHistory (history, step, image, responsePageRanges());
}

bool restoreResponseFromHistory (EditHistory& history, int step)
{
    return restoreResponseFromHistory (history, step, ConfigImage());
}
} // namespace vemo

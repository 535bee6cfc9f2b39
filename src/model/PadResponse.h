#pragma once

#include "model/ConfigImage.h"
#include "model/EditHistory.h"

#include <juce_core/juce_core.h>

namespace vemo
{
constexpr int responsePadCount = 16;
constexpr int responseKindCount = 4;

enum class PadResponseKind
{
    threshold = 0,
    headroom = 1,
    aftertouchThreshold = 2,
    aftertouchHeadroom = 3
};

struct PadResponseKindInfo
{
    const char* label;
    int minimum;       // bottom of the relative scale
    int maximum;       // top of the relative scale
    int factoryLowest; // range of the raw slider in factory mode
    int factoryHighest;
    int factoryReset; // what Reset stores in factory mode
};

const PadResponseKindInfo& padResponseKindInfo (PadResponseKind kind);

// Position -10..10 around the pad's base (any integer in factory mode, where both are the identity).
// Every value lies inside MIN..MAX and a lower position never gives a higher value. A base
// outside MIN..MAX is taken at the nearest end. Where fewer than 10 values are left between
// the base and an end, positions step by 1 from the base and stop at that end, so several
// positions can give the same value; positionFromValue then returns the one nearest the base.
int valueFromPosition (int position, PadResponseKind kind, int base, bool factoryMode = false);
int positionFromValue (int value, PadResponseKind kind, int base, bool factoryMode = false);

// The step of one position above and below the base; 0 within 10 of an end of the scale.
int stepUp (PadResponseKind kind, int base);
int stepDown (PadResponseKind kind, int base);

// Entry of pad 0..15 in the kind's table; the current value is the setting, the base the
// calibration point. Pads outside 0..15 read 0 and write nothing.
int padResponseEntryOffset (PadResponseKind kind, int pad);
int padCurrentValue (const ImageBytes& image, PadResponseKind kind, int pad);
int padBaseValue (const ImageBytes& image, PadResponseKind kind, int pad);
void setPadCurrentValue (ImageBytes& image, PadResponseKind kind, int pad, int value);
void setPadBaseValue (ImageBytes& image, PadResponseKind kind, int pad, int value);

// Normal mode sets the current value from the pad's own base; factory mode sets value and base.
void writePadPosition (ImageBytes& image, PadResponseKind kind, int pad, int position, bool factoryMode);
void writeAllPadsPosition (ImageBytes& image, PadResponseKind kind, int position, bool factoryMode);
// Copies the current values of all four kinds from one pad to every pad; bases stay.
void copyPadToAllPads (ImageBytes& image, int pad);
// Normal mode: current := the selected pad's base (for it, or with allPads for every pad).
// Factory mode: current and base := the kind's factory reset value.
void resetPadKind (ImageBytes& image, PadResponseKind kind, int selectedPad, bool allPads, bool factoryMode);

// The position of a pad as the page shows it (the raw value in factory mode).
int padPosition (const ImageBytes& image, PadResponseKind kind, int pad, bool factoryMode);
// The four-row grid of all 16 positions, pads 13..16 on top.
juce::String infoGridText (const ImageBytes& image, PadResponseKind kind, bool factoryMode);
// 0..100 bar of the selected pad's current value, shown in factory mode.
int areaIndicator (const ImageBytes& image, PadResponseKind kind, int pad);

// Reset values of the global sliders (aftertouch delay, fixed values, retrigger time) by field
// index; -1 for a field without a Reset button.
int globalFieldResetValue (int index);

// What the page's "Save To Vemo" marks as saved, and what its undo and redo restore.
void commitResponseToSynced (const ImageBytes& edited, ImageBytes& synced);
void commitResponseToSynced();
// What the pad response page owns: global settings 8..19, the pad tables 20..275, its pad selector
// and "All Pads" (39148, 39149).
const std::vector<ByteRange>& responsePageRanges();
bool restoreResponseFromHistory (EditHistory& history, int step, ImageBytes& image);
bool restoreResponseFromHistory (EditHistory& history, int step);
} // namespace vemo

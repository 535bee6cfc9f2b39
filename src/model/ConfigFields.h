#pragma once

#include "model/CarriedBytes.h"
#include "model/ConfigImage.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vemo
{
// One value of a configuration, named the way the editor names it: where it lives ("Scene 3,
// Pad 5", "Pedal", "Pad Threshold, Pad3", or empty for a global setting), the field ("Note",
// "Octave") and the value as the editor shows it. The bytes it is read from let a comparison
// name every byte of an image.
enum class FieldGroup
{
    signature,
    global,
    noteRepeat,
    padResponse,
    curve,
    scene,
    pedal,
    controllerState, // what the controller reports besides its settings: scene and banks
    pageState,       // what the editor's pages keep in the image
};

struct ConfigField
{
    FieldGroup group;
    juce::String where;
    juce::String field;
    juce::String value;
    int offset = 0;
    int length = 1;
    int mask = 0xFF;      // the bits of each byte that belong to the field
    bool isCurve = false; // a whole curve table: summarised entry by entry
};

// Every field of an image, in a fixed order (the same for every image): global settings, note
// repeat, pad response, curves, the 48 scenes, the pedal, then the controller and page state.
std::vector<ConfigField> describeFields (const ImageBytes& image);

// One difference between two images.
struct FieldChange
{
    juce::String where;
    juce::String field;
    juce::String from;
    juce::String to;
    juce::String text; // "Scene 3, Pad 5: Note 48 -> 50"
    // The controller holds the difference (its bits travel on the wire for the message types in
    // force in either image); otherwise only the editor keeps it.
    bool used = true;
    FieldGroup group = FieldGroup::global;
    int offset = 0; // the field's first byte
};

// Every difference, in the order of describeFields. A changed message type of a pad, an encoder
// or the pedal also shows the control's settings on both sides as its info text reads them.
// usedBits, when given, replaces the carried bits as what decides `used` (the write's check
// counts only what a read back can confirm).
std::vector<FieldChange> compareImages (const ImageBytes& a, const ImageBytes& b, const ByteMask* usedBits = nullptr);

// "Dynamic Curve 1" .. "Dynamic Curve 4".
juce::String curveName (int curve);
// Shape, range and a few samples of a curve table.
juce::String curveSummary (const ImageBytes& image, int curve);
// How two tables of a curve differ: how many entries, where, and the largest change; with bits,
// only in those bits of each entry.
juce::String curveChangeSummary (const ImageBytes& a, const ImageBytes& b, int curve, const ByteMask* bits = nullptr);

// The names of the four pad-response tables and of their 16 pads ("Pad1").
juce::String padResponsePadName (int pad);

// An info text on one line: its non-empty lines joined by two blanks, without the control's own
// number that a pad's or an encoder's text ends with.
juce::String infoTextOnOneLine (const juce::String& infoText, bool endsWithNumber);
} // namespace vemo

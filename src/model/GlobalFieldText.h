#pragma once

#include "model/ConfigImage.h"
#include "model/EditHistory.h"

#include <juce_core/juce_core.h>

namespace vemo
{
// The label a page shows beside a global field ("Octave", "Tempo (Bpm)"); empty for the
// fields no control edits.
juce::String globalFieldLabel (int index);

// The choices of a field shown as a list, in stored order ("-3" .. "4" for the octave);
// empty for fields shown as a number.
juce::StringArray globalFieldChoices (int index);

// What the page shows for the field's stored value: the chosen entry's text, or the number.
// A stored value outside its list is shown as the number.
juce::String globalFieldText (const ImageBytes& image, int index);
juce::String globalFieldText (int index);

// What the note repeat page's "Save To Vemo" marks as saved, and what its undo and redo restore.
void commitRepeatToSynced (const ImageBytes& edited, ImageBytes& synced);
void commitRepeatToSynced();
// What the note repeat page owns: the eight repeat bytes.
const std::vector<ByteRange>& repeatPageRanges();
bool restoreRepeatFromHistory (EditHistory& history, int step, ImageBytes& image);
bool restoreRepeatFromHistory (EditHistory& history, int step);
} // namespace vemo

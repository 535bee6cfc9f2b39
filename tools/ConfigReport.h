#pragma once

#include "model/ConfigFields.h"

#include <juce_core/juce_core.h>

namespace vemo::cli
{
// The configuration as readable text: global settings with their shown values, note repeat,
// the pad-response positions as the page's grids, the curves as summaries, the pedal and each
// scene's controls as their info texts, and the controller's state.
juce::String showText (const ImageBytes& image, const juce::String& title);
juce::var showJson (const ImageBytes& image, const juce::String& title);

// What a diff shows: by default only the differences the controller uses; with all, every one.
bool isShown (const FieldChange& change, bool all);
int shownCount (const std::vector<FieldChange>& changes, bool all);

// The differences shown, one a line (with all, those the controller does not use marked), then a
// summary line that counts them and those left out; empty when the images are equal byte for byte.
juce::String diffText (const std::vector<FieldChange>& changes, bool all = false);
juce::String diffSummary (const std::vector<FieldChange>& changes, bool all);
// Only the differences the controller uses, one a line, then how many: what a restore shows
// before it asks (what only the editor keeps is not the controller's to restore).
juce::String usedChangesText (const std::vector<FieldChange>& changes);
// {"equal": nothing shown differs, "differences": [{..., "used": ...}], "leftOut": N}
juce::var diffJson (const std::vector<FieldChange>& changes, bool all = false);

} // namespace vemo::cli

#pragma once

#include "model/ConfigFields.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vemo
{
// What a write would change on the controller, for the user to read before it happens: every
// difference the controller uses, one line each, grouped by scene and by page.
struct ChangeGroup
{
    juce::String title;      // "Scene 3", "Global page", "Pedal"
    juce::StringArray lines; // "Pad 5: Note 48 -> 50", without the group's own name
};

struct ChangeList
{
    std::vector<ChangeGroup> groups;
    int settings = 0; // lines in all groups
    int scenes = 0;   // scenes with at least one line

    bool isEmpty() const noexcept { return settings == 0; }
    // "37 settings in 4 scenes will change", or that nothing will.
    juce::String countText() const;
};

// What writing `to` changes on a controller that holds `from`. Only what the controller uses is
// listed: bytes no message carries and the pages' own state stay out.
ChangeList listChanges (const ImageBytes& from, const ImageBytes& to);

// The scene a change belongs to, or -1 for a setting outside the scenes.
int sceneOfChange (const FieldChange& change);
} // namespace vemo

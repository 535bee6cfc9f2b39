/*
 * Turns the field-by-field comparison of two images into lines grouped under titles, with totals.
 * listChanges() drops what the controller does not use, finds or adds the group for each remaining
 * change, shortens its text and sorts the groups at the end. A title is more than display text: it
 * also decides the sort order and which lines countText() counts as scene lines, so its wording
 * matters to the code.
 */
#include "model/ChangeList.h"

#include "model/MidiNames.h"

#include <algorithm>
#include <utility>

namespace vemo
{
namespace
{
juce::String counted (int count, const char* one, const char* many)
{
    return juce::String (count) + " " + (count == 1 ? one : many);
}

juce::String groupTitle (const FieldChange& change)
{
    if (const int scene = sceneOfChange (change); scene >= 0)
        return sceneName (scene);
    switch (change.group)
    {
        case FieldGroup::signature: return "File";
        case FieldGroup::global:
        case FieldGroup::padResponse: return "Global page";
        case FieldGroup::noteRepeat: return "Repeat page";
        case FieldGroup::curve: return "Velocity Curves page";
        case FieldGroup::pedal: return "Pedal";
        case FieldGroup::controllerState: return "Current scene and banks";
        case FieldGroup::scene:
        case FieldGroup::pageState: break;
    }
    return "Pages";
}

// The line without the group's name it starts with: under "Scene 3", "Pad 5: Note 48 -> 50".
juce::String lineUnder (const juce::String& title, const juce::String& text)
{
    // Both separators are two characters long, which is the 2 cut off after the title. Text that
    // does not start with the title stays whole.
    for (const char* separator : { ", ", ": " })
        if (text.startsWith (title + separator))
            return text.substring (title.length() + 2);
    return text;
}
// Groups in the order of the pages, then the scenes, then what belongs to no page.
int rankOf (const juce::String& title)
{
    // Scene 48 gets 58, which stays below the 100 of the pedal.
    if (title.startsWith ("Scene "))
        return 10 + title.getTrailingIntValue();
    for (auto [name, rank] : { std::pair { "File", 0 }, { "Global page", 1 }, { "Repeat page", 2 }, { "Velocity Curves page", 3 }, { "Pedal", 100 }, { "Current scene and banks", 101 } })
        if (title == name)
            return rank;
    return 200;
}
} // namespace

int sceneOfChange (const FieldChange& change)
{
    if (change.group != FieldGroup::scene)
        return -1;
    // Tested from the highest offset down, because the scene records lie after the two per-scene
    // tables; in the other order a record's offset would be taken for a table entry.
    if (change.offset >= scenesOffset)
        return (change.offset - scenesOffset) / sceneSize;
    if (change.offset >= sceneControl67Offset)
        return change.offset - sceneControl67Offset;
    return change.offset - sceneControl66Offset;
}

ChangeList listChanges (const ImageBytes& from, const ImageBytes& to)
{
    ChangeList list;
    // The comparison lists a scene's changes one after another, so remembering the last scene is
    // enough to count each scene once.
    int lastScene = -1;
    for (const auto& change : compareImages (from, to))
    {
        if (! change.used)
            continue;
        const auto title = groupTitle (change);
        // The pad-response tables follow the repeat settings in the image but belong to the Global page.
        auto group = std::find_if (list.groups.rbegin(), list.groups.rend(), [&] (const ChangeGroup& g) { return g.title == title; });
        if (group == list.groups.rend())
        {
            list.groups.push_back ({ title, {} });
            // push_back may move the groups in memory, so the iterator is taken anew.
            group = list.groups.rbegin();
        }
        group->lines.add (lineUnder (title, change.text));
        ++list.settings;
        if (const int scene = sceneOfChange (change); scene >= 0 && scene != lastScene)
        {
            ++list.scenes;
            lastScene = scene;
        }
    }
    // A stable sort leaves groups of equal rank in the order in which they were found.
    std::stable_sort (list.groups.begin(), list.groups.end(),
                      [] (const ChangeGroup& x, const ChangeGroup& y) { return rankOf (x.title) < rankOf (y.title); });
    return list;
}

juce::String ChangeList::countText() const
{
    if (settings == 0)
        return "Nothing the Vemo uses will change.";
    // With 37 settings, 5 of them in 2 scenes, the text is "37 settings will change, 5 of them in
    // 2 scenes".
    int inScenes = 0;
    for (const auto& group : groups)
        if (group.title.startsWith ("Scene "))
            inScenes += group.lines.size();
    if (inScenes == 0)
        return counted (settings, "setting", "settings") + " will change";
    if (inScenes == settings)
        return counted (settings, "setting", "settings") + " in " + counted (scenes, "scene", "scenes") + " will change";
    return counted (settings, "setting", "settings") + " will change, " + juce::String (inScenes) + " of them in " + counted (scenes, "scene", "scenes");
}
} // namespace vemo

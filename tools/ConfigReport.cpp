/*
 * Renders a configuration image, or a list of changes between two, as text or as a JSON tree.
 * showText and showJson both start from the flat list that describeFields returns and sort its
 * entries by group and by the name of the place they belong to, adding info texts, grids and
 * curves read from the image. The diff functions take a finished list of changes and share isShown
 * and shownCount, so that lines, counts and JSON agree on what is left out. Everything is returned
 * to the caller and nothing is printed.
 */
#include "ConfigReport.h"

#include "model/InfoTexts.h"
#include "model/MidiNames.h"
#include "model/PadResponse.h"
#include "model/SceneRecords.h"

#include <algorithm>
#include <map>

namespace vemo::cli
{
namespace
{
// Copies of the returned var share one object, so a property set through any copy is seen through
// all of them. showJson relies on this.
juce::var newObject() { return juce::var (new juce::DynamicObject()); }

// The var must come from newObject: for anything else getDynamicObject gives null. Setting a name
// that is already there replaces its value.
void setProperty (juce::var& object, const juce::String& name, const juce::var& value)
{
    object.getDynamicObject()->setProperty (juce::Identifier (name), value);
}

// A control whose type byte no list offers has an empty info text.
juce::String controlLine (const juce::String& infoText, bool endsWithNumber, int typeByte)
{
    const auto line = infoTextOnOneLine (infoText, endsWithNumber);
    return line.isNotEmpty() ? line : "message type " + juce::String (typeByte) + " (not in the list)";
}

// Builds an array of four rows with four positions each. Pads count from 0 here, so the first row,
// top 12, holds pads 12 to 15, which are shown to the user as 13 to 16.
juce::var positionGrid (const ImageBytes& image, PadResponseKind kind)
{
    juce::var rows;
    for (int top : { 12, 8, 4, 0 })
    {
        juce::var row;
        for (int pad = top; pad < top + 4; ++pad)
            row.append (padPosition (image, kind, pad, false));
        rows.append (row);
    }
    return rows;
}

// Trimming the end first avoids a last line of bare indent; the result then gets exactly one line
// break at its end.
juce::String indentLines (const juce::String& text, const juce::String& indent)
{
    juce::StringArray lines;
    lines.addLines (text.trimEnd());
    for (auto& line : lines)
        line = indent + line;
    return lines.joinIntoString ("\n") + "\n";
}
} // namespace

juce::String showText (const ImageBytes& image, const juce::String& title)
{
    // Described once and filtered for each section, so the order within a section is the order of
    // this list.
    const auto fields = describeFields (image);
    // A stream grows its buffer geometrically; appending to a String would copy it every time.
    juce::MemoryOutputStream out;
    out << "Vemo configuration: " << title << "\n";

    // Prints a heading and the fields of one group, as "where, field: value" or just "field:
    // value" when where is empty. The heading appears even if the group has no fields.
    auto section = [&] (const char* heading, FieldGroup group) {
        out << "\n"
            << heading << "\n";
        for (auto& f : fields)
            if (f.group == group)
                out << "  " << (f.where.isEmpty() ? "" : f.where + ", ") << f.field << ": " << f.value << "\n";
    };

    section ("Global", FieldGroup::global);
    section ("Note Repeat", FieldGroup::noteRepeat);

    out << "\nPad Response (positions around each pad's base)\n";
    for (int k = 0; k < responseKindCount; ++k)
    {
        const auto kind = (PadResponseKind) k;
        out << "  " << padResponseKindInfo (kind).label << "\n"
            << indentLines (infoGridText (image, kind, false), "    ");
    }

    out << "\nVelocity Curves\n";
    for (int curve = 0; curve < 4; ++curve)
        out << "  " << curveName (curve) << ": " << curveSummary (image, curve) << "\n";

    out << "\nPedal (common for all scenes)\n  "
        << controlLine (pedalInfoText (image), false, getPedalField (image, typeBlock, 0)) << "\n";

    // The scene's own switches (aftertouch, note toggle) are the fields named just by the scene.
    std::map<juce::String, juce::StringArray> sceneSwitches;
    // A place such as "Scene 3, Pad 5" has a comma and is skipped, since pads and encoders get
    // their info texts below; "Scene 3" is kept.
    for (auto& f : fields)
        if (f.group == FieldGroup::scene && ! f.where.containsChar (','))
            sceneSwitches[f.where].add (f.field + ": " + f.value);

    // The switches are found only if sceneName gives exactly the text that the field list uses in
    // where; otherwise operator[] adds an empty entry and the line stays blank.
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        out << "\n"
            << sceneName (scene) << "\n  " << sceneSwitches[sceneName (scene)].joinIntoString (", ") << "\n";
        for (int pad = 0; pad < padsPerScene; ++pad)
            out << "  Pad " << (pad + 1) << ": "
                << controlLine (padInfoText (image, scene, pad), true, getPadField (image, scene, pad, typeBlock, 0)) << "\n";
        for (int encoder = 0; encoder < encodersPerScene; ++encoder)
            out << "  Encoder " << (encoder + 1) << ": "
                << controlLine (encoderInfoText (image, scene, encoder), true, getEncoderField (image, scene, encoder, typeBlock, 0))
                << "\n";
    }

    section ("Controller State", FieldGroup::controllerState);
    section ("Editor Page State", FieldGroup::pageState);
    return out.toString();
}

// Builds the tree in two passes: first the skeleton of scenes and controls, then one run over the
// fields that puts each in its place.
juce::var showJson (const ImageBytes& image, const juce::String& title)
{
    const auto fields = describeFields (image);
    auto root = newObject();
    setProperty (root, "title", title);

    // Uses the same "where, field" wording as showText for its keys. Two fields with the same key
    // would leave only the later one.
    auto groupObject = [&] (FieldGroup group) {
        auto object = newObject();
        for (auto& f : fields)
            if (f.group == group)
                setProperty (object, f.where.isEmpty() ? f.field : f.where + ", " + f.field, f.value);
        return object;
    };
    setProperty (root, "global", groupObject (FieldGroup::global));
    setProperty (root, "noteRepeat", groupObject (FieldGroup::noteRepeat));

    juce::var response;
    for (int k = 0; k < responseKindCount; ++k)
    {
        const auto kind = (PadResponseKind) k;
        auto entry = newObject();
        setProperty (entry, "name", padResponseKindInfo (kind).label);
        setProperty (entry, "grid", positionGrid (image, kind));
        juce::var pads;
        for (int pad = 0; pad < responsePadCount; ++pad)
        {
            auto p = newObject();
            setProperty (p, "pad", padResponsePadName (pad));
            setProperty (p, "value", padCurrentValue (image, kind, pad));
            setProperty (p, "base", padBaseValue (image, kind, pad));
            setProperty (p, "position", padPosition (image, kind, pad, false));
            pads.append (p);
        }
        setProperty (entry, "pads", pads);
        response.append (entry);
    }
    setProperty (root, "padResponse", response);

    juce::var curves;
    for (int curve = 0; curve < 4; ++curve)
    {
        auto entry = newObject();
        setProperty (entry, "name", curveName (curve));
        setProperty (entry, "summary", curveSummary (image, curve));
        juce::var table;
        // The curves lie one after another, so curve 2 starts at curvesOffset + 2 * curveSize. The
        // cast makes each entry a JSON number.
        for (int e = 0; e < curveSize; ++e)
            table.append ((int) image[(size_t) (curvesOffset + curveSize * curve + e)]);
        setProperty (entry, "table", table);
        curves.append (entry);
    }
    setProperty (root, "curves", curves);

    // Each control's fields, found by the name the field list gives it.
    std::map<juce::String, juce::var> controls;
    // Makes a control's object and files it in controls under its full name, while the caller puts
    // the same shared object into the tree. "Scene 3, Pad 5" is shortened to "Pad 5"; "Pedal" has
    // no comma and stays whole.
    auto control = [&] (const juce::String& where, const juce::String& infoText) {
        auto object = newObject();
        setProperty (object, "name", where.fromLastOccurrenceOf (", ", false, false));
        setProperty (object, "info", infoText);
        setProperty (object, "fields", newObject());
        controls[where] = object;
        return object;
    };

    auto pedal = control ("Pedal", pedalInfoText (image));
    juce::var scenes;
    std::map<juce::String, juce::var> sceneObjects;
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        const auto name = sceneName (scene);
        auto entry = newObject();
        setProperty (entry, "name", name);
        juce::var pads, encoders;
        for (int pad = 0; pad < padsPerScene; ++pad)
            pads.append (control (name + ", Pad " + juce::String (pad + 1), padInfoText (image, scene, pad)));
        for (int encoder = 0; encoder < encodersPerScene; ++encoder)
            encoders.append (control (name + ", Encoder " + juce::String (encoder + 1), encoderInfoText (image, scene, encoder)));
        // Both the map and the array hold the shared object, so pads, encoders and switches set
        // afterwards still reach the tree.
        sceneObjects[name] = entry;
        scenes.append (entry);
        setProperty (entry, "pads", pads);
        setProperty (entry, "encoders", encoders);
    }

    // A scene's own switches go beside its name and pads, and a control's fields into its "fields"
    // object. Entries that match neither, such as the global ones, are passed over here, as
    // groupObject places them.
    for (auto& f : fields)
    {
        if (f.group == FieldGroup::scene && sceneObjects.count (f.where) != 0)
        {
            auto entry = sceneObjects[f.where];
            setProperty (entry, f.field, f.value);
        }
        else if (auto it = controls.find (f.where); it != controls.end())
        {
            // This is a copy of the var but not of the object behind it, so setting a property
            // here changes the control in the tree.
            auto values = it->second.getProperty ("fields", {});
            setProperty (values, f.field, f.value);
        }
    }
    setProperty (root, "pedal", pedal);
    setProperty (root, "scenes", scenes);
    setProperty (root, "controllerState", groupObject (FieldGroup::controllerState));
    setProperty (root, "editorPageState", groupObject (FieldGroup::pageState));
    return root;
}

// The one rule for what a diff shows; the text, the counts and the JSON go through it.
bool isShown (const FieldChange& change, bool all) { return all || change.used; }

// With all false this is the number of changes the Vemo uses, which diffSummary and
// usedChangesText ask for whatever the user chose.
int shownCount (const std::vector<FieldChange>& changes, bool all)
{
    return (int) std::count_if (changes.begin(), changes.end(), [all] (const FieldChange& c) { return isShown (c, all); });
}

namespace
{
juce::String differencesText (int count)
{
    return juce::String (count) + (count == 1 ? " difference" : " differences");
}

const char* const unusedMark = "  (not used by the Vemo)";
} // namespace

// Three changes of which one is unused give, without all, "2 differences in what the Vemo uses; 1
// difference in what only the editor keeps, left out (--all shows them)". The second part is
// dropped when nothing is unused.
juce::String diffSummary (const std::vector<FieldChange>& changes, bool all)
{
    const int used = shownCount (changes, false);
    const int unused = (int) changes.size() - used;
    auto text = differencesText (used) + " in what the Vemo uses";
    if (unused > 0)
        text << "; " << differencesText (unused) << " in what only the editor keeps"
             << (all ? ", marked" : ", left out (--all shows them)");
    return text;
}

// No changes give an empty text, without a summary. If there are only unused ones and all is
// false, the summary stands alone and tells that they were left out.
juce::String diffText (const std::vector<FieldChange>& changes, bool all)
{
    if (changes.empty())
        return {};
    juce::MemoryOutputStream out;
    for (auto& change : changes)
        if (isShown (change, all))
            out << change.text << (change.used ? "" : unusedMark) << "\n";
    out << diffSummary (changes, all) << "\n";
    return out.toString();
}

// Says nothing of unused changes, not even their number. Unlike diffText it ends with a count line
// for an empty list too: "0 differences in what the Vemo uses".
juce::String usedChangesText (const std::vector<FieldChange>& changes)
{
    juce::MemoryOutputStream out;
    for (auto& change : changes)
        if (change.used)
            out << change.text << "\n";
    out << differencesText (shownCount (changes, false)) << " in what the Vemo uses\n";
    return out.toString();
}

// equal refers to what is shown. Two unused changes give equal true and leftOut 2 without all, but
// equal false and leftOut 0 with it.
juce::var diffJson (const std::vector<FieldChange>& changes, bool all)
{
    auto root = newObject();
    setProperty (root, "equal", shownCount (changes, all) == 0);
    // Starts as an array, because a plain var becomes one only at the first append and would not
    // give an empty list when nothing is shown.
    juce::var list = juce::Array<juce::var>();
    for (auto& change : changes)
    {
        if (! isShown (change, all))
            continue;
        auto entry = newObject();
        setProperty (entry, "where", change.where);
        setProperty (entry, "field", change.field);
        setProperty (entry, "from", change.from);
        setProperty (entry, "to", change.to);
        setProperty (entry, "text", change.text);
        setProperty (entry, "used", change.used);
        list.append (entry);
    }
    setProperty (root, "differences", list);
    setProperty (root, "leftOut", (int) changes.size() - shownCount (changes, all));
    return root;
}
} // namespace vemo::cli

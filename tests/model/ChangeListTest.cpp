/*
 * Checks that the differences between two configuration images come out as the right titled
 * groups, lines and summary sentence. The tests build a start image and a changed one, hand both
 * to listChanges and compare the result with texts written by hand and with a separate tally taken
 * from compareImages. The tally goes through the raw changes itself, so a list that drops, doubles
 * or misplaces a line disagrees with it. The pairs range from one edited field to images that
 * differ throughout, and one changed image comes from reading a cut file over the start image. One
 * further test looks at single changes and the scene number each maps to.
 */
#include "model/ChangeList.h"

#include "ModelTestImages.h"
#include "model/CarriedBytes.h"
#include "model/ConfigFile.h"
#include "model/MidiNames.h"
#include "model/PadResponse.h"
#include "model/SceneRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace vemo;
using namespace vemo::test;

namespace
{
// What the list should hold, counted from the comparison without the list: the differences the
// controller uses, those it does not, and the scenes the used ones lie in.
struct Counted
{
    // Counts used differences inside and outside the scenes alike, so it equals inScenes plus
    // those of the pages, the pedal and the current scene and banks.
    int settings = 0;
    int leftOut = 0;
    int inScenes = 0;
    // A set, so a scene with twenty differences still counts once; its size is the number of
    // scenes touched.
    std::set<juce::String> scenes;
    std::map<juce::String, int> perScene; // "Scene 3" -> its used differences
};

// "Scene 3" for "Scene 3" and "Scene 3, Pad 5"; empty outside the scenes.
juce::String sceneOfWhere (const juce::String& where)
{
    // JUCE returns the whole text when there is no comma, so a bare "Scene 3" passes through
    // unchanged, while a place such as "Pedal" fails the prefix test below and gives the empty
    // string.
    const auto scene = where.upToFirstOccurrenceOf (",", false, false);
    return scene.startsWith ("Scene ") ? scene : juce::String();
}

// Goes once through what compareImages reports and relies on two things in each change: the used
// flag and the place text, from which the scene is taken.
Counted countDifferences (const ImageBytes& from, const ImageBytes& to)
{
    Counted counted;
    for (const auto& change : compareImages (from, to))
    {
        // Skipped before the scene is looked at: a scene whose differences are all unused must not
        // appear in scenes, since the list has no group for it.
        if (! change.used)
        {
            ++counted.leftOut;
            continue;
        }
        ++counted.settings;
        if (const auto scene = sceneOfWhere (change.where); scene.isNotEmpty())
        {
            ++counted.inScenes;
            counted.scenes.insert (scene);
            ++counted.perScene[scene];
        }
    }
    return counted;
}

// The group titles in their order, on one line.
juce::String titlesOf (const ChangeList& list)
{
    juce::StringArray titles;
    for (const auto& group : list.groups)
        titles.add (group.title);
    return titles.joinIntoString (", ");
}

// "Global page, Repeat page, Velocity Curves page", then "Scene 1" .. the last scene given.
juce::String pageAndSceneTitles (int scenes)
{
    // These three titles come first whatever the argument, so passing 0 gives the pages alone, as
    // for a file that ends before the scenes.
    juce::StringArray titles { "Global page", "Repeat page", "Velocity Curves page" };
    for (int scene = 0; scene < scenes; ++scene)
        titles.add ("Scene " + juce::String (scene + 1));
    return titles.joinIntoString (", ");
}

// The pointer leads into the list passed in, so that list must outlive it and keep its groups
// unchanged. Null means that no group has this title, and titles are compared whole: "Scene 1"
// does not find "Scene 10".
const ChangeGroup* findGroup (const ChangeList& list, const juce::String& title)
{
    for (const auto& group : list.groups)
        if (group.title == title)
            return &group;
    return nullptr;
}

// An expected line ending in '*' stands for any line that starts with what precedes it.
bool lineMatches (const juce::String& line, const juce::String& expected)
{
    // Dropping one character removes just the star, so "Pad 3: Note *" accepts any values after
    // "Pad 3: Note ". Without a star the whole line must be equal.
    return expected.endsWithChar ('*') ? line.startsWith (expected.dropLastCharacters (1)) : line == expected;
}

// One group as it should appear: the title must match exactly, the lines in this order under the
// rule of lineMatches.
struct ExpectedGroup
{
    juce::String title;
    std::vector<juce::String> lines;
};

// One row of the table below. The start image is built by from, edit then changes a copy of it,
// and groups and count describe the list for that pair.
struct Case
{
    const char* what;
    std::function<ImageBytes()> from;
    std::function<void (ImageBytes&)> edit;
    std::vector<ExpectedGroup> groups;
    const char* count;
    int leftOut; // differences only the editor keeps: present in the images, absent from the list
};

// Scene and pad count from 0 here but from 1 in the texts: freshWithNote (2, 4, 48) gives Scene 3,
// Pad 5 the note 48. Index 1 of the note block is the note, index 0 its channel.
ImageBytes freshWithNote (int scene, int pad, int note)
{
    auto image = freshImage();
    setPadField (image, scene, pad, padNote, 1, note);
    return image;
}

// Checks that hold for any pair of images: the list agrees with an own count of the comparison.
void expectCountsAgree (const ChangeList& list, const ImageBytes& from, const ImageBytes& to, const char* what)
{
    // Counted afresh from the two images, not from the list, so both sides would have to be wrong
    // in the same way to agree by mistake.
    const auto counted = countDifferences (from, to);
    EXPECT_EQ (list.settings, counted.settings) << what;
    EXPECT_EQ (list.scenes, (int) counted.scenes.size()) << what;
    EXPECT_EQ (list.isEmpty(), counted.settings == 0) << what;
    int lines = 0;
    for (const auto& group : list.groups)
    {
        // A group exists for its lines, so a page or scene without a used difference must not
        // leave an empty title behind.
        EXPECT_FALSE (group.lines.isEmpty()) << what << ": " << group.title;
        lines += group.lines.size();
        // The title already names the place, so a line under "Scene 3" starts with "Pad 5: " and
        // not with "Scene 3, Pad 5: ".
        for (const auto& line : group.lines)
            EXPECT_FALSE (line.startsWith (group.title + ",") || line.startsWith (group.title + ":"))
                << what << ": " << group.title << " / " << line;
    }
    // One line per setting: a curve table with many changed entries is one line and also one
    // setting.
    EXPECT_EQ (lines, list.settings) << what;
    // insert reports false in its second member when the title is already there, which would mean
    // that the differences of one place were split over two groups.
    std::set<juce::String> titles;
    for (const auto& group : list.groups)
        EXPECT_TRUE (titles.insert (group.title).second) << what << ": " << group.title << " twice";
}
} // namespace

TEST (ChangeList, ListsWhatAWriteChangesGroupedAndCounted)
{
    const Case cases[] = {
        { "equal images", [] { return variedImage (3); }, [] (ImageBytes&) {}, {}, "Nothing the Vemo uses will change.", 0 },
        { "one global setting", freshImage, [] (ImageBytes& i) { setGlobalField (i, 3, 2); }, { { "Global page", { "Octave: -3 -> -1" } } }, "1 setting will change", 0 },
        { "one pad note", [] { return freshWithNote (2, 4, 48); }, [] (ImageBytes& i) { setPadField (i, 2, 4, padNote, 1, 50); }, { { "Scene 3", { "Pad 5: Note 48 -> 50" } } }, "1 setting in 1 scene will change", 0 },
        { "a pad's message type, both sides' settings shown", [] { return freshWithNote (2, 4, 48); }, [] (ImageBytes& i) { setPadField (i, 2, 4, typeBlock, 0, padMidiCc); }, { { "Scene 3", { "Pad 5: Message Type Note -> MIDI CC (Note:48 [ C2 ]  CH:Global -> MIDI CC:0  CH:Global  Absolutely)" } } }, "1 setting in 1 scene will change", 0 },
        // Scene 2, Pad 3 is an MMC pad in variedImage (0): (1 + 2) % 4.
        { "a type change lists the blocks of both types, not a third",
          [] { return variedImage (0); },
          [] (ImageBytes& i) {
              // Turning MMC into Note puts both blocks in play, so the edits of the note and of
              // the MMC command are listed beside the type itself: 3 settings. The program change
              // block belongs to neither type, so its edit is the 1 left out.
              setPadField (i, 1, 2, typeBlock, 0, padNote);
              setPadField (i, 1, 2, padNote, 1, 100);
              setPadField (i, 1, 2, padMmc, 1, 9);
              setPadField (i, 1, 2, padProgramChange, 1, 9);
          },
          { { "Scene 2", { "Pad 3: Message Type MMC -> Note (*", "Pad 3: Note *", "Pad 3: Command *" } } },
          "3 settings in 1 scene will change",
          1 },
        { "bytes the controller does not use",
          [] { return variedImage (0); },
          [] (ImageBytes& i) {
              // Scene 1, Pad 1 is a Note pad; Scene 6, Encoder 4 a MIDI CC one; the pedal sends program changes.
              setPadField (i, 0, 0, padProgramChange, 1, 99);
              // Flipping bits makes the byte differ whatever variedImage put there; a fixed value
              // could happen to equal the old one. The mask 0x80 touches bit 7 alone.
              i[(size_t) padRecordOffset (0, 0) + 1] ^= 0x80;
              i[(size_t) encoderRecordOffset (5, 3)] ^= 0x80;
              setEncoderField (i, 5, 3, encoderPitch, 1, 99);
              setPedalField (i, padMmc, 1, 99);
              // Both ends belong to the range, hence the <=.
              for (int offset = selectedPadOffset; offset <= assignShownSceneBankOffset; ++offset)
                  i[(size_t) offset] ^= 1;
              i[6] ^= 1;
              i[7] ^= 1;
              i[5] = 0;
          },
          {},
          "Nothing the Vemo uses will change.",
          14 },
        { "a curve table is one setting",
          freshImage,
          [] (ImageBytes& i) {
              // The tables follow each other, curveSize bytes apart, so one curveSize past the
              // start is the second table.
              auto* curve2 = i.data() + curvesOffset + curveSize;
              // Entries 10 to 46 are 46 - 10 + 1 = 37. They rise from 0 to 3, except entry 30,
              // which rises to 12 and so must be named as the largest change.
              for (int e = 10; e <= 46; ++e)
                  curve2[e] = (std::uint8_t) (e == 30 ? 12 : 3);
          },
          { { "Velocity Curves page", { "Dynamic Curve 2: 37 entries differ (10..46), largest change +12 at 30" } } },
          "1 setting will change",
          0 },
        { "several scenes only",
          freshImage,
          [] (ImageBytes& i) {
              // Two of the four edits fall in Scene 2, which gives 4 settings in 3 scenes. Nothing
              // outside the scenes changes, so the sentence takes its short form without "of
              // them".
              setPadField (i, 0, 0, padNote, 1, 60);
              setPadField (i, 1, 0, padNote, 1, 61);
              // Pad index 47 is Pad 48. Index 0 of the block is the channel, where a stored 0
              // reads "Global".
              setPadField (i, 1, 47, padNote, 0, 16);
              setPadField (i, 46, 3, padNote, 1, 62);
          },
          { { "Scene 1", { "Pad 1: Note 0 -> 60" } },
            { "Scene 2", { "Pad 1: Note 0 -> 61", "Pad 48: Note Channel Global -> 16" } },
            { "Scene 47", { "Pad 4: Note 0 -> 62" } } },
          "4 settings in 3 scenes will change",
          0 },
        { "scenes and every page, in image order",
          [] { return freshWithNote (7, 4, 48); },
          [] (ImageBytes& i) {
              // Expected total: 2 global, 2 repeat, 1 curve, 1 + 2 + 1 in Scenes 1, 8 and 48, 1
              // pedal and 1 current scene make 11. Of these 4 lie in 3 scenes, and with settings
              // on both sides the sentence takes its long form.
              setGlobalField (i, 3, 2);
              setGlobalField (i, 20, 300);
              // The stored number and the shown one can differ: 4 appears as 40%, just as the 2 in
              // the octave field appears as -1.
              setGlobalField (i, 23, 4);
              setPadBaseValue (i, PadResponseKind::threshold, 15, 60);
              // The last entry of the fourth table: three whole tables are skipped, and 255 is the
              // highest index of 256.
              i[curvesOffset + 3 * curveSize + 255] = 100;
              i[sceneControl67Offset] = 1;
              // Entry 7 belongs to Scene 8. This byte lies apart from the scene's pad records, yet
              // its line must join the Pad 5 line in a single "Scene 8" group.
              i[sceneControl66Offset + 7] = 2;
              setPadField (i, 7, 4, padNote, 1, 50);
              setPadField (i, 47, 47, padNote, 1, 127);
              setPedalField (i, padNote, 0, 16);
              i[currentSceneOffset] = 5;
          },
          { { "Global page", { "Octave: -3 -> -1", "Pad Threshold, Pad16: Base 0 -> 60" } },
            { "Repeat page", { "Tempo (Bpm): 0 -> 300", "Swing: 0% -> 40%" } },
            { "Velocity Curves page", { "Dynamic Curve 4: 1 entry differs (at 255): 0 -> 100" } },
            { "Scene 1", { "Note Toggle Off -> On" } },
            { "Scene 8", { "Aftertouch Off -> Poly", "Pad 5: Note 48 -> 50" } },
            { "Scene 48", { "Pad 48: Note 0 -> 127" } },
            { "Pedal", { "Note Channel Global -> 16" } },
            { "Current scene and banks", { "Current Scene: Scene 1 -> Scene 6" } } },
          "11 settings will change, 4 of them in 3 scenes",
          0 },
        { "one setting in and one outside the scenes",
          freshImage,
          [] (ImageBytes& i) {
              // The smallest mixed case: one setting on a page and one in a scene, so the sentence
              // needs the plural for the settings and the singular for the scene.
              setGlobalField (i, 5, 1);
              setEncoderField (i, 20, 17, encoderMidiCc, 1, 7);
          },
          { { "Global page", { "Pad Velocity: Dynamic Curve 1 -> Dynamic Curve 2" } }, { "Scene 21", { "Encoder 18: MIDI CC 0 -> 7" } } },
          "2 settings will change, 1 of them in 1 scene",
          0 },
        { "pedal and banks",
          freshImage,
          [] (ImageBytes& i) {
              // The pedal, the current scene and the banks count as settings but belong to no
              // scene, so the sentence mentions none.
              setPedalField (i, typeBlock, 0, padMmc);
              i[padBankOffset] = 1;
              i[encoderBankOffset] = 2;
          },
          { { "Pedal", { "Message Type Note -> MMC (*" } },
            { "Current scene and banks", { "Pad Bank: Bank 1 -> Bank 2", "Encoder Bank: Bank 1 -> Bank 3" } } },
          "3 settings will change",
          0 },
    };

    for (const auto& c : cases)
    {
        const auto from = c.from();
        // Starting from a copy leaves the edit as the sole source of differences.
        auto to = from;
        c.edit (to);
        const auto list = listChanges (from, to);

        // An ASSERT, because the loop below indexes list.groups by the expected count and would
        // run past the end of a shorter list. It ends the whole test, so the rows after a failing
        // one do not run.
        ASSERT_EQ (list.groups.size(), c.groups.size()) << c.what << ": " << titlesOf (list);
        for (size_t g = 0; g < c.groups.size(); ++g)
        {
            const auto& group = list.groups[g];
            const auto& expected = c.groups[g];
            EXPECT_EQ (group.title, expected.title) << c.what;
            ASSERT_EQ (group.lines.size(), (int) expected.lines.size()) << c.what << ": " << group.lines.joinIntoString (" | ");
            for (size_t l = 0; l < expected.lines.size(); ++l)
                EXPECT_TRUE (lineMatches (group.lines[(int) l], expected.lines[l]))
                    << c.what << ": " << group.lines[(int) l] << " is not " << expected.lines[l];
        }
        EXPECT_EQ (list.countText(), c.count) << c.what;
        // Shows that the edit really made the differences the list keeps quiet about. Without it,
        // a row that expects an empty list would also pass if its edit did nothing.
        EXPECT_EQ (countDifferences (from, to).leftOut, c.leftOut) << c.what;
        expectCountsAgree (list, from, to, c.what);

        // What the controller holds differs in the same settings either way round.
        const auto back = listChanges (to, from);
        // Lines are not compared, since their values swap sides: "48 -> 50" becomes "50 -> 48".
        // Counts and titles must stay the same.
        EXPECT_EQ (back.settings, list.settings) << c.what;
        EXPECT_EQ (back.scenes, list.scenes) << c.what;
        EXPECT_EQ (titlesOf (back), titlesOf (list)) << c.what;
    }
}

TEST (ChangeList, EverythingChangedListsEveryGroupAndEveryUsedDifference)
{
    const auto from = variedImage (0);
    const auto to = variedImage (1);
    // The images differ in every bit the controller holds.
    const auto carried = carriedBits (from, to);
    // carriedBits gives one mask per byte, and a byte counts once if any bit of its mask is set.
    // The ASSERT below needs a difference in each of those bytes; otherwise a group could be
    // missing merely because the images agree there.
    const auto carriedBytes = (size_t) std::count_if (carried.begin(), carried.end(), [] (std::uint8_t bits) { return bits != 0; });
    ASSERT_EQ (carriedDifferences (from, to).size(), carriedBytes);

    const auto list = listChanges (from, to);
    EXPECT_EQ (titlesOf (list), pageAndSceneTitles (sceneCount) + ", Pedal, Current scene and banks");

    const auto counted = countDifferences (from, to);
    EXPECT_EQ (list.scenes, 48);
    EXPECT_EQ (counted.scenes.size(), 48u);
    expectCountsAgree (list, from, to, "everything");
    EXPECT_EQ (list.countText(), juce::String (counted.settings) + " settings will change, " + juce::String (counted.inScenes) + " of them in 48 scenes");

    // The totals alone would still fit if a line had slipped into a neighbouring scene, so the
    // lines are also compared scene by scene.
    for (const auto& [scene, used] : counted.perScene)
    {
        const auto* group = findGroup (list, scene);
        ASSERT_NE (group, nullptr) << scene;
        EXPECT_EQ (group->lines.size(), used) << scene;
    }
    // Four whole tables, one line each; the controller's scene and both banks.
    EXPECT_EQ (findGroup (list, "Velocity Curves page")->lines.size(), 4);
    EXPECT_EQ (findGroup (list, "Current scene and banks")->lines.size(), 3);
    // 16 pads x 4 tables x value and base, besides the global fields.
    EXPECT_GT (findGroup (list, "Global page")->lines.size(), 128);
}

TEST (ChangeList, SceneOfChangeFollowsTheSceneNamedInTheChange)
{
    // Every record, every per-scene byte and the settings outside the scenes, used or not.
    const auto changes = compareImages (variedImage (0), variedImage (1));
    std::set<int> scenes;
    for (const auto& change : changes)
    {
        const auto named = sceneOfWhere (change.where);
        // "Scene 3" leaves "3" after the space, which becomes index 2. A place outside the scenes
        // has no name here and expects -1.
        const int expected = named.isEmpty() ? -1 : named.fromFirstOccurrenceOf (" ", false, false).getIntValue() - 1;
        ASSERT_EQ (sceneOfChange (change), expected) << change.text;
        scenes.insert (expected);
    }
    // Also proves that the loop saw changes from everywhere; with no changes at all it would have
    // passed without checking anything.
    EXPECT_EQ (scenes.size(), 49u); // 48 scenes and -1
}

TEST (ChangeList, AShortFileReadOverAnImageChangesOnlyItsOwnBytes)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vemo-change-list", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    // Deletes the folder when the test ends, also when an ASSERT returns early from the middle of
    // it.
    struct Remove
    {
        juce::File folder;
        ~Remove() { folder.deleteRecursively(); }
    } remove { folder };

    const auto controller = variedImage (0);
    const auto written = variedImage (1);
    // What the complete file would change, as the yardstick for the groups that the cut file holds
    // in full.
    const auto whole = listChanges (controller, written);

    // Inside Dynamic Curve 2: the first table whole, 100 entries of the second.
    // Inside Scene 3's Pad 11, after its note channel and note: the per-scene bytes of all 48
    // scenes lie before the records, the pedal and the banks after the end.
    for (const int cut : { curvesOffset + curveSize + 100, padRecordOffset (2, 10) + 5 })
    {
        const auto file = folder.getChildFile ("short-" + juce::String (cut) + ".vemo");
        // Writes just the first cut bytes. Offsets in the file equal offsets in the image, so the
        // cut is both the file's length and the first byte that stays the controller's.
        ASSERT_TRUE (file.replaceWithData (written.data(), (size_t) cut));
        // The read goes over a copy of the controller's image, so the bytes the file lacks keep
        // the controller's values and must not be listed.
        auto loaded = controller;
        FileReport report;
        ASSERT_EQ (readConfigFile (file, loaded, &report), FileOutcome::loaded) << cut;
        ASSERT_EQ (report.bytesRead, cut);
        ASSERT_TRUE (std::equal (loaded.begin(), loaded.begin() + cut, written.begin())) << cut;
        ASSERT_TRUE (std::equal (loaded.begin() + cut, loaded.end(), controller.begin() + cut)) << cut;

        const auto list = listChanges (controller, loaded);
        const auto counted = countDifferences (controller, loaded);
        expectCountsAgree (list, controller, loaded, "short file");
        // The pages the file holds whole change as the whole file changes them.
        for (const char* title : { "Global page", "Repeat page" })
        {
            ASSERT_NE (findGroup (list, title), nullptr) << title;
            EXPECT_EQ (findGroup (list, title)->lines.joinIntoString (" | "), findGroup (whole, title)->lines.joinIntoString (" | "));
        }

        // The first cut ends before the scenes begin: no scene group may appear, the sentence
        // names no scenes, and the scene checks further down are skipped.
        if (cut < scenesOffset)
        {
            EXPECT_EQ (titlesOf (list), pageAndSceneTitles (0)) << cut;
            EXPECT_EQ (list.countText(), juce::String (counted.settings) + " settings will change");
            const auto& curves = findGroup (list, "Velocity Curves page")->lines;
            ASSERT_EQ (curves.size(), 2);
            EXPECT_TRUE (curves[0].startsWith ("Dynamic Curve 1: 256 entries differ (0..255)")) << curves[0];
            EXPECT_TRUE (curves[1].startsWith ("Dynamic Curve 2: 100 entries differ (0..99)")) << curves[1];
            continue;
        }

        EXPECT_EQ (titlesOf (list), pageAndSceneTitles (sceneCount)) << cut;
        EXPECT_EQ (list.scenes, 48);
        EXPECT_EQ (list.countText(), juce::String (counted.settings) + " settings will change, " + juce::String (counted.inScenes) + " of them in 48 scenes");
        for (const char* title : { "Velocity Curves page", "Scene 1", "Scene 2" })
            EXPECT_EQ (findGroup (list, title)->lines.joinIntoString (" | "), findGroup (whole, title)->lines.joinIntoString (" | "))
                << title;
        // The cut lies 5 bytes into Pad 11's record, so its lines are the last in the scene, and
        // the pads and encoders behind it are unchanged.
        const auto& scene3 = findGroup (list, "Scene 3")->lines;
        EXPECT_TRUE (scene3[scene3.size() - 1].startsWith ("Pad 11: ")) << scene3[scene3.size() - 1];
        for (const auto& line : scene3)
            EXPECT_FALSE (line.startsWith ("Pad 12:") || line.startsWith ("Encoder ")) << line;
        EXPECT_LT (scene3.size(), findGroup (whole, "Scene 3")->lines.size());
        // From Scene 4 on no record was read, just the two per-scene bytes that lie ahead of the
        // records, hence exactly two lines each.
        for (int scene = 3; scene < sceneCount; ++scene)
        {
            const auto& lines = findGroup (list, sceneName (scene))->lines;
            ASSERT_EQ (lines.size(), 2) << sceneName (scene);
            EXPECT_TRUE (lines[0].startsWith ("Aftertouch ") && lines[1].startsWith ("Note Toggle ")) << lines.joinIntoString (" | ");
        }
    }
}

// A curve entry travels as 7 bits: an entry that differs only in bit 7 stays as it is on the
// controller, so the line must not count it nor report it as the largest change.
TEST (ChangeList, ACurveLineCountsOnlyTheEntriesTheVemoReceives)
{
    auto from = freshImage();
    from[curvesOffset + 5] = 0x01;
    from[curvesOffset + 10] = 3;
    auto to = from;
    // 0x01 to 0x81 changes bit 7 alone. Taken as a plain number it would be a step of 128 and
    // would push aside the real change at entry 10, from 3 to 4.
    to[curvesOffset + 5] = 0x81;
    to[curvesOffset + 10] = 4;
    ASSERT_EQ (carriedDifferences (from, to), std::vector<int> { curvesOffset + 10 });

    const auto list = listChanges (from, to);
    ASSERT_EQ (list.groups.size(), 1u);
    EXPECT_EQ (list.groups[0].title, "Velocity Curves page");
    EXPECT_EQ (list.groups[0].lines.joinIntoString (" | "), "Dynamic Curve 1: 1 entry differs (at 10): 3 -> 4");
}

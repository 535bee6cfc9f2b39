/*
 * Pins the display names and choice lists for controllers, machine control codes, notes, channels
 * and scenes. The lists are indexed by the stored value, so an entry that moves would label a
 * different value. The names are compared character by character, leading and trailing blanks
 * included, and numbers outside the known range are checked along with the valid ones.
 */
#include "model/MidiNames.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vemo;

TEST (MidiNames, ControllerNamesKeepTheirBlanks)
{
    struct Case
    {
        int number;
        const char* name;
    };
    // Some names end in a blank and some do not, and 126 starts with one, so trimming would fail
    // here. The names from 32 on count from 0: 44 is the LSB for control 44 - 32 = 12. Numbers
    // outside 0 to 127 give "Undefined", not an empty string.
    const Case cases[] = {
        { 0, "Bank Select" },
        { 7, "Channel Volume " },
        { 32, "LSB for Control 0 " },
        { 35, "LSB for Control 3 " },
        { 41, "LSB for Control 9" },
        { 44, "LSB for Control 12" },
        { 64, "Damper Pedal on/off" },
        { 79, "Sound Controller 10" },
        { 91, "Effects 1 Depth " },
        { 93, "Effects 3 Depth " },
        { 94, "Effects 4 Depth " },
        { 95, "Effects 5 Depth" },
        { 100, "RPN (LSB*)" },
        { 101, "RPN (MSB*)" },
        { 126, " Mono Mode On" },
        { 127, "Poly Mode On" },
        { 45, "Undefined" },
        { -1, "Undefined" },
        { 128, "Undefined" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (controllerName (c.number), juce::String (c.name)) << c.number;
}

TEST (MidiNames, ExactlyTheUnassignedControllersAreUndefined)
{
    // Single gaps are listed here and the longer runs are added below: 20-31, 45-63, 84-90 and
    // 102-119, both ends included.
    std::vector<int> undefined { 3, 9, 14, 15 };
    for (int first : { 20, 45, 84, 102 })
    {
        const int last = first == 20 ? 31 : first == 45 ? 63
            : first == 84                               ? 90
                                                        : 119;
        for (int n = first; n <= last; ++n)
            undefined.push_back (n);
    }
    for (int n = 0; n < 128; ++n)
    {
        // Comparing in both directions catches a named controller that loses its name as well as a
        // gap that gains one.
        const bool expectUndefined = std::find (undefined.begin(), undefined.end(), n) != undefined.end();
        EXPECT_EQ (controllerName (n) == "Undefined", expectUndefined) << n;
    }
}

TEST (MidiNames, MachineControlNames)
{
    struct Case
    {
        int code;
        const char* name;
    };
    // The codes have holes: 12 to 14 are undefined between Chase and MMC Reset, and so are 72 and
    // 127 above Shuttle.
    const Case cases[] = { { 0, "Undefined" }, { 1, "Stop" }, { 2, "Play" }, { 11, "Chase" }, { 12, "Undefined" }, { 13, "Undefined" }, { 14, "Undefined" }, { 15, "MMC Reset" }, { 64, "Write" }, { 68, "Locate/Go to" }, { 71, "Shuttle" }, { 72, "Undefined" }, { 127, "Undefined" } };
    for (const auto& c : cases)
        EXPECT_EQ (machineControlName (c.code), juce::String (c.name)) << c.code;
}

TEST (MidiNames, NoteNamesAreTwoWideWithOctaveAndTrailingBlank)
{
    struct Case
    {
        int number;
        const char* name;
    };
    // The octave is number / 12 - 2, so 60 gives 3 and 127 gives 8 with remainder 7, a G. Naturals
    // get a leading blank to match the width of the sharps. Out of range gives an empty string,
    // unlike the controller names.
    const Case cases[] = { { 0, " C-2 " }, { 11, " B-2 " }, { 12, " C-1 " }, { 25, "C#0 " }, { 48, " C2 " }, { 60, " C3 " }, { 61, "C#3 " }, { 70, "A#3 " }, { 119, " B7 " }, { 120, " C8 " }, { 127, " G8 " }, { 128, "" }, { -1, "" } };
    for (const auto& c : cases)
        EXPECT_EQ (noteName (c.number), juce::String (c.name)) << c.number;
}

TEST (MidiNames, ValueListsHave128EntriesInValueOrder)
{
    struct Case
    {
        juce::StringArray list;
        int value;
        const char* text;
    };
    // The list entries keep the blanks of the names, which is why CC126 shows two blanks after its
    // colon.
    const Case cases[] = {
        { noteList(), 0, "Note 0 [ C-2 ]" },
        { noteList(), 60, "Note 60 [ C3 ]" },
        { noteList(), 127, "Note 127 [ G8 ]" },
        { controllerList(), 7, "CC7: Channel Volume " },
        { controllerList(), 3, "CC3: Undefined" },
        { controllerList(), 126, "CC126:  Mono Mode On" },
        { programList(), 0, "Program 0 " },
        { programList(), 127, "Program 127 " },
        { bankList(), 0, "0" },
        { bankList(), 127, "127" },
        { machineControlList(), 2, "2: Play" },
        { machineControlList(), 68, "68: Locate/Go to" },
        { machineControlList(), 127, "127: Undefined" },
    };
    for (const auto& c : cases)
    {
        // The size must hold first, because juce::StringArray returns an empty string for an index
        // past its end and would hide a short list as a text mismatch.
        ASSERT_EQ (c.list.size(), 128);
        EXPECT_EQ (c.list[c.value], juce::String (c.text)) << c.text;
    }
}

TEST (MidiNames, ChannelAndSceneLists)
{
    const auto channels = channelList();
    // Sixteen channels plus Global at index 0, so the index equals the stored channel value.
    ASSERT_EQ (channels.size(), 17);
    EXPECT_EQ (channels[0], "Global");
    EXPECT_EQ (channels[1], "1");
    EXPECT_EQ (channels[16], "16");

    struct Case
    {
        int bank;
        int entry;
        const char* name;
    };
    // A bank holds 16 scenes and names count from 1: bank 2, entry 4 is 2 x 16 + 4 + 1 = 37.
    const Case cases[] = { { 0, 0, "Scene 1" }, { 0, 15, "Scene 16" }, { 1, 0, "Scene 17" }, { 1, 15, "Scene 32" }, { 2, 4, "Scene 37" }, { 2, 15, "Scene 48" } };
    for (const auto& c : cases)
    {
        const auto scenes = sceneList (c.bank);
        ASSERT_EQ (scenes.size(), 16);
        EXPECT_EQ (scenes[c.entry], juce::String (c.name));
    }
}

TEST (MidiNames, ChoiceTextsFollowTheStoredCodes)
{
    // The index of a choice is the code kept in the record, so reordering these lists would change
    // what a stored configuration appears to say. The trailing blank in "Absolutely " belongs to
    // the choice; the info text has none.
    EXPECT_EQ (padMessageTypeChoices(), juce::StringArray ({ "Note", "MIDI CC", "Program Change", "MMC" }));
    EXPECT_EQ (encoderMessageTypeChoices()[3], "Aftertouch");
    EXPECT_EQ (programChangeModeChoices()[1], "PC with Bank");
    EXPECT_EQ (padCcModeChoices()[0], "Absolutely ");
    EXPECT_EQ (encoderCcModeChoices()[1], "Relative 2s Compliment");
    EXPECT_EQ (sceneAftertouchModeChoices()[2], "Poly");
}

/*
 * Checks how global fields of the config image are put into words, and that the repeat settings
 * can be saved and undone as a group. Stored numbers go in through setGlobalField and come back as
 * display text, usually by way of a choice list for that index. The last test joins this to
 * EditHistory and shows that both repeat operations touch the same eight bytes.
 */
#include "model/GlobalFieldText.h"

#include "ModelTestImages.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

TEST (GlobalFieldText, StoredIndexesShowTheirChoice)
{
    struct Case
    {
        int index, stored;
        const char* label;
        const char* text;
    };
    // Stored values are mostly positions in a list, not the numbers shown: octave 2 reads as -1
    // because the list starts at -3, and transpose 12 reads as 0 because it starts at -12.
    const Case cases[] = {
        { 2, 0, "Global Channel", "1" },
        { 2, 15, "Global Channel", "16" },
        { 3, 0, "Octave", "-3" },
        { 3, 2, "Octave", "-1" },
        { 3, 7, "Octave", "4" },
        { 4, 0, "Transpose", "-12" },
        { 4, 12, "Transpose", "0" },
        { 4, 24, "Transpose", "12" },
        { 5, 1, "Pad Velocity", "Dynamic Curve 2" },
        { 5, 5, "Pad Velocity", "Fixed Value 2" },
        { 9, 40, "Aftertouch Delay Time (10ms)", "40" },
        { 12, 64, "Fixed Value 3", "64" },
        { 17, 20, "Pads Retrigger Time (1ms)", "20" },
        { 18, 1, "Repeat", "ON" },
        { 19, 0, "Clock", "Internal" },
        { 20, 200, "Tempo (Bpm)", "200" },
        { 21, 3, "Time Division", "1/8T" },
        { 21, 7, "Time Division", "1/32T" },
        { 22, 50, "Gate (%)", "50" },
        { 23, 4, "Swing", "40%" },
        { 23, 5, "Swing", "49%" },
        { 24, 1, "Repeat Mode", "Static" },
        // Values no list offers (a swing the controller sent unchanged, a damaged file) show as numbers.
        { 23, 55, "Swing", "55" },
        { 3, 9, "Octave", "9" },
        { 6, 33, "", "33" },
    };
    for (const auto& c : cases)
    {
        auto image = freshImage();
        setGlobalField (image, c.index, c.stored);
        EXPECT_EQ (globalFieldLabel (c.index), juce::String (c.label)) << "index " << c.index;
        EXPECT_EQ (globalFieldText (image, c.index), juce::String (c.text)) << "index " << c.index << " stored " << c.stored;
    }
}

TEST (GlobalFieldText, ChoiceListsHaveThePagesLengths)
{
    // Size 0 marks fields that hold a free number, such as the tempo. Octave has 8 choices, 0 to
    // 7, which is why a stored 9 is shown as a plain number above.
    const std::pair<int, int> cases[] = { { 2, 16 }, { 3, 8 }, { 4, 25 }, { 5, 7 }, { 18, 2 }, { 19, 2 }, { 21, 8 }, { 23, 6 }, { 24, 2 }, { 20, 0 }, { 9, 0 } };
    for (const auto& [index, size] : cases)
        EXPECT_EQ (globalFieldChoices (index).size(), size) << "index " << index;
}

TEST (GlobalFieldText, RepeatSaveAndUndoCoverTheEightRepeatBytes)
{
    const auto edited = patternedImage (3);
    auto synced = freshImage();
    commitRepeatToSynced (edited, synced);
    // These are the bytes of indexes 18 to 24, seven fields in eight bytes because the tempo takes
    // two.
    const std::vector<int> repeatBytes { 276, 277, 278, 279, 280, 281, 282, 283 };
    EXPECT_EQ (differingOffsets (synced, freshImage()), repeatBytes);

    EditHistory history;
    history.reset (edited);
    // Moves the cursor to slot 1, so one step back restores from the patterned state in slot 0.
    history.push (false, freshImage());
    auto image = freshImage();
    ASSERT_TRUE (restoreRepeatFromHistory (history, -1, image));
    EXPECT_EQ (differingOffsets (image, freshImage()), repeatBytes);
    // The first restore left the cursor at the oldest state, so a second step back must fail.
    EXPECT_FALSE (restoreRepeatFromHistory (history, -1, image));
}

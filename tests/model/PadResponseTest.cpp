/*
 * Tests the pad response settings: four kinds of value, each with a current and a base value for
 * 16 pads. A slider position from -10 to 10 is turned into a value by steps that depend on the
 * pad's base, and a value is turned back into a position for display; in factory mode the raw
 * value is used instead. The first tests cover that arithmetic alone, the later ones the writes,
 * copies, resets, texts, save and undo that apply it to an image. Several of them compare byte
 * offsets, so they also fix the layout of the tables.
 */
#include "model/PadResponse.h"

#include "ModelTestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vemo;
using namespace vemo::test;

namespace
{
constexpr auto threshold = PadResponseKind::threshold;
constexpr auto headroom = PadResponseKind::headroom;
constexpr auto atThreshold = PadResponseKind::aftertouchThreshold;
constexpr auto atHeadroom = PadResponseKind::aftertouchHeadroom;
// Loops over this list cover every kind used in these tests; a kind missing here would skip the
// scale and copy checks.
constexpr PadResponseKind kinds[] = { threshold, headroom, atThreshold, atHeadroom };

// Every pad of every kind with its own base and current value.
ImageBytes padsWithBases (int (*base) (PadResponseKind, int), int (*current) (PadResponseKind, int))
{
    // Base and current are plain function pointers, so callers may pass lambdas only if they
    // capture nothing. The pad index runs from 0 to 15.
    auto image = freshImage();
    for (auto kind : kinds)
        for (int pad = 0; pad < 16; ++pad)
        {
            setPadBaseValue (image, kind, pad, base (kind, pad));
            setPadCurrentValue (image, kind, pad, current (kind, pad));
        }
    return image;
}

// Neighbouring pads get bases 10 apart, so a result computed from the wrong pad's base shows up.
int spreadBase (PadResponseKind kind, int pad) { return padResponseKindInfo (kind).factoryLowest + 10 * pad; }
} // namespace

TEST (PadResponse, PositionToValueWorkedExamples)
{
    struct Case
    {
        PadResponseKind kind;
        int base, position, value;
    };
    // Going up, the step is (MAX - base) / 10 in whole numbers, added to the base: threshold 60
    // has (260 - 60) / 10 = 20, so 3 gives 120. Going down, the step is (base - MIN) / 10, counted
    // up from MIN: (60 - 40) / 10 = 2, so -4 gives 40 + 6 x 2 = 52.
    const Case cases[] = {
        { threshold, 60, 3, 120 }, { threshold, 60, 10, 260 }, { threshold, 60, -4, 52 }, { threshold, 60, -10, 40 }, { threshold, 60, 0, 60 }, { threshold, 150, 10, 260 }, { threshold, 150, 1, 161 }, { threshold, 150, -1, 139 }, { headroom, 400, 1, 426 }, { headroom, 400, -1, 380 }, { headroom, 400, 10, 660 }, { headroom, 650, 1, 651 }, { headroom, 650, 10, 660 }, { atThreshold, 200, 5, 280 }, { atHeadroom, 560, -10, 400 }, { threshold, 75, 10, 255 }, // +10 stops short of MAX when MAX - base is no multiple of 10
    };
    for (const auto& c : cases)
        EXPECT_EQ (valueFromPosition (c.position, c.kind, c.base), c.value) << "base " << c.base << " position " << c.position;
}

TEST (PadResponse, ValueToPositionWorkedExamples)
{
    struct Case
    {
        PadResponseKind kind;
        int base, value, position;
    };
    // A part step is dropped: 130 lies 3.5 steps of 20 above base 60 and reads as 3, and 160 is
    // less than one step of 11 above 150 and reads as 0. Below the base the count runs from MIN,
    // so 41 reads as -10 rather than -9.
    const Case cases[] = {
        { threshold, 60, 130, 3 }, { threshold, 60, 52, -4 }, { threshold, 60, 41, -10 }, { threshold, 60, 60, 0 }, { threshold, 150, 160, 0 }, { threshold, 150, 171, 1 }, { headroom, 400, 426, 1 }, { headroom, 400, 380, -1 }, { threshold, 60, 400, 17 }, { threshold, 60, 20, -20 }, // outside MIN..MAX: outside -10..10
    };
    for (const auto& c : cases)
        EXPECT_EQ (positionFromValue (c.value, c.kind, c.base), c.position) << "base " << c.base << " value " << c.value;
}

TEST (PadResponse, EveryPositionStaysOnTheScaleAtBasesNearBothEnds)
{
    for (auto kind : kinds)
    {
        const auto& info = padResponseKindInfo (kind);
        std::vector<int> bases;
        // The bases run from 3 outside each end to 21 inside it, which covers steps of 0, 1 and 2
        // as well as bases off the scale.
        for (int base = info.minimum - 3; base <= info.minimum + 21; ++base)
            bases.push_back (base);
        for (int base = info.maximum - 21; base <= info.maximum + 3; ++base)
            bases.push_back (base);
        for (int base : bases)
        {
            // The plain step formula applies only when the step is at least 1 and the base is not
            // beyond the far end of the other side. A base below MIN is taken as MIN, so computing
            // with the raw base would give a different value.
            const bool upExact = (info.maximum - base) / 10 > 0 && base >= info.minimum;
            const bool downExact = (base - info.minimum) / 10 > 0 && base <= info.maximum;
            // Starting from MIN makes the first comparison valid, and the restart for each base
            // keeps the order check within one scale.
            int previous = info.minimum;
            for (int position = -10; position <= 10; ++position)
            {
                const int value = valueFromPosition (position, kind, base);
                const auto where = ::testing::Message() << info.label << " base " << base << " position " << position;
                EXPECT_GE (value, info.minimum) << where;
                EXPECT_LE (value, info.maximum) << where;
                EXPECT_GE (value, previous) << where << ": a higher position gave a lower value";
                previous = value;

                // Reading the value back gives a position on the same side of the base that stores
                // the same value, so a slider never jumps to a setting it did not make.
                const int shown = positionFromValue (value, kind, base);
                EXPECT_EQ (valueFromPosition (shown, kind, base), value) << where << " shown as " << shown;
                // Where values stop at an end, several positions share one value and the reading
                // must pick the one nearest 0. With threshold base 255, positions 5 and 10 both
                // give 260, which therefore has to read as 5.
                EXPECT_LE (std::abs (shown), std::abs (position)) << where;
                EXPECT_GE (shown * position, 0) << where << " shown as " << shown;

                if ((position > 0 && upExact) || (position < 0 && downExact))
                {
                    // Downward the leftover of the division falls between the base and position
                    // -1, because counting starts at MIN. Threshold base 61 has step 2, so -1
                    // gives 40 + 9 x 2 = 58, not 59.
                    const int expected = position > 0 ? base + position * ((info.maximum - base) / 10)
                                                      : info.minimum + (position + 10) * ((base - info.minimum) / 10);
                    EXPECT_EQ (value, expected) << where;
                    EXPECT_EQ (shown, position) << where;
                }
            }
            // -10 reaches MIN for every base tried, even those off the scale; +10 has no such
            // guarantee, since the leftover is lost at the top.
            EXPECT_EQ (valueFromPosition (-10, kind, base), info.minimum) << info.label << " base " << base;
        }
    }
}

TEST (PadResponse, BaseNearAnEndStepsByOneFromTheBase)
{
    struct Case
    {
        int base, position, value;
    };
    // Fewer than 10 units remain between these bases and the end, so the whole-number step is 0.
    // The value then moves by 1 per position and stops at the end: 255 + 3 = 258, but 255 + 10 is
    // held at 260.
    const Case cases[] = {
        { 255, 3, 258 },
        { 255, 5, 260 },
        { 255, 10, 260 },
        { 260, 2, 260 },
        { 45, -1, 44 },
        { 45, -5, 40 },
        { 45, -8, 40 },
        { 48, -5, 43 },
        { 40, -3, 40 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (valueFromPosition (c.position, threshold, c.base), c.value) << "base " << c.base << " position " << c.position;
    EXPECT_EQ (positionFromValue (258, threshold, 255), 3);
    EXPECT_EQ (positionFromValue (44, threshold, 45), -1);
    EXPECT_EQ (positionFromValue (265, threshold, 265), 0) << "a pad at its own base shows 0 even off the scale";
    // The step functions report 0 for these bases; the move by 1 is made by the conversions, not
    // by the step functions.
    EXPECT_EQ (stepUp (threshold, 255), 0);
    EXPECT_EQ (stepDown (threshold, 45), 0);
    EXPECT_EQ (stepUp (threshold, 240), 2);
}

TEST (PadResponse, FactoryModeUsesRawValues)
{
    // 50 and 690 lie outside the headroom scale of 200 to 660 and still pass through unchanged, so
    // factory mode neither limits the value nor looks at the base.
    for (int raw : { 50, 75, 250, 690 })
    {
        EXPECT_EQ (valueFromPosition (raw, headroom, 400, true), raw);
        EXPECT_EQ (positionFromValue (raw, headroom, 400, true), raw);
    }
}

TEST (PadResponse, WritingOnePadChangesOnlyItsCurrentValue)
{
    auto image = freshImage();
    setPadBaseValue (image, threshold, 5, 60);
    // The copy is taken after the base is set, so the comparison sees only what the position write
    // does.
    const auto before = image;
    writePadPosition (image, threshold, 5, 3, false);
    // An entry is 4 bytes, current value then base, each as a high and a low part of 7 bits. The
    // threshold table starts at 20, so pad 5 is at 40, and its value 120 fits in the low part at
    // 41.
    const int entry = 20 + 4 * 5;
    EXPECT_EQ (differingOffsets (image, before), std::vector<int> { entry + 1 });
    EXPECT_EQ (image[(size_t) entry], 0);
    EXPECT_EQ (image[(size_t) entry + 1], 120);
    EXPECT_EQ (image[(size_t) entry + 3], 60);

    writePadPosition (image, headroom, 15, 10, false); // base 0 is taken as MIN 200: 200 + 10 x 46
    EXPECT_EQ (padCurrentValue (image, headroom, 15), 660);
    // Headroom starts at 84, which is 20 + 16 x 4, and pad 15 sits 60 bytes further on. 660 splits
    // into 5 x 128 + 20.
    EXPECT_EQ (image[84 + 60], 660 / 128);
    EXPECT_EQ (image[84 + 61], 660 % 128);
}

TEST (PadResponse, FactoryWriteSetsValueAndBase)
{
    auto image = freshImage();
    writePadPosition (image, threshold, 0, 75, true);
    // 75 is below 128, so only the low parts of value and base change. Position writes outside
    // factory mode leave the base alone.
    EXPECT_EQ (differingOffsets (image, freshImage()), (std::vector<int> { 21, 23 }));
    EXPECT_EQ (image[20], 0);
    EXPECT_EQ (image[21], 75);
    EXPECT_EQ (image[22], 0);
    EXPECT_EQ (image[23], 75);

    writeAllPadsPosition (image, atHeadroom, 600, true);
    for (int pad = 0; pad < 16; ++pad)
    {
        EXPECT_EQ (padCurrentValue (image, atHeadroom, pad), 600);
        EXPECT_EQ (padBaseValue (image, atHeadroom, pad), 600);
    }
}

TEST (PadResponse, AllPadsTakeTheSamePositionFromTheirOwnBases)
{
    auto image = padsWithBases (spreadBase, spreadBase);
    writeAllPadsPosition (image, threshold, 2, false);
    for (int pad = 0; pad < 16; ++pad)
    {
        const int base = spreadBase (threshold, pad);
        // The step comes from each pad's own base: a base of 100 has step 16 and would end at 132,
        // while a base of 200 has step 6 and would end at 212.
        EXPECT_EQ (padCurrentValue (image, threshold, pad), base + 2 * ((260 - base) / 10)) << "pad " << pad;
        EXPECT_EQ (padBaseValue (image, threshold, pad), base);
        EXPECT_EQ (padCurrentValue (image, headroom, pad), spreadBase (headroom, pad)) << "other kinds stay";
    }
}

TEST (PadResponse, CopyingAPadGivesEveryPadItsCurrentValues)
{
    // Current values are one above the base, so a copy that took bases instead of current values
    // would fail.
    auto image = padsWithBases (spreadBase, [] (PadResponseKind kind, int pad) { return spreadBase (kind, pad) + 1; });
    copyPadToAllPads (image, 3);
    for (auto kind : kinds)
        for (int pad = 0; pad < 16; ++pad)
        {
            EXPECT_EQ (padCurrentValue (image, kind, pad), spreadBase (kind, 3) + 1);
            EXPECT_EQ (padBaseValue (image, kind, pad), spreadBase (kind, pad));
        }
    // Same value, different bases: the grid shows different positions.
    EXPECT_NE (padPosition (image, threshold, 0, false), padPosition (image, threshold, 15, false));
}

TEST (PadResponse, ResetPerModeAndScope)
{
    struct Case
    {
        bool allPads, factoryMode;
        int selectedValue, otherValue, selectedBase, otherBase;
    };
    // Pad 2 is selected (base 70, value 99); pad 9 has base 140, value 99.
    const Case cases[] = {
        { false, false, 70, 99, 70, 140 },
        { true, false, 70, 70, 70, 140 }, // every pad takes the selected pad's base
        { false, true, 60, 99, 60, 140 },
        { true, true, 60, 60, 60, 60 },
    };
    for (const auto& c : cases)
    {
        // The bases 50 + 10 x pad never equal 99, so each reset pad visibly changes.
        auto image = padsWithBases ([] (PadResponseKind, int pad) { return 50 + 10 * pad; }, [] (PadResponseKind, int) { return 99; });
        const auto before = image;
        resetPadKind (image, threshold, 2, c.allPads, c.factoryMode);
        EXPECT_EQ (padCurrentValue (image, threshold, 2), c.selectedValue);
        EXPECT_EQ (padCurrentValue (image, threshold, 9), c.otherValue);
        EXPECT_EQ (padBaseValue (image, threshold, 2), c.selectedBase);
        EXPECT_EQ (padBaseValue (image, threshold, 9), c.otherBase);
        // 20 to 83 is the threshold table, 16 entries of 4 bytes; the other kinds must not be
        // touched.
        for (int offset : differingOffsets (image, before))
            EXPECT_TRUE (offset >= 20 && offset < 84) << "reset touched offset " << offset;
    }
}

TEST (PadResponse, InfoGridListsPadsTopRowFirst)
{
    // With the last argument true the grid prints the stored values. Pad indexes count from 0 and
    // labels from 1, so index 12 comes first as PAD13. Every row ends in a line break, the last
    // one too.
    const auto raw = padsWithBases (spreadBase, [] (PadResponseKind, int pad) { return 101 + pad; });
    EXPECT_EQ (infoGridText (raw, threshold, true),
               juce::String ("PAD13:113  PAD14:114  PAD15:115  PAD16:116\n"
                             "PAD09:109  PAD10:110  PAD11:111  PAD12:112\n"
                             "PAD05:105  PAD06:106  PAD07:107  PAD08:108\n"
                             "PAD01:101  PAD02:102  PAD03:103  PAD04:104\n"));

    // Base 60 everywhere: pad 1 at its base, pad 2 at -4, pad 16 at +3.
    auto image = padsWithBases ([] (PadResponseKind, int) { return 60; }, [] (PadResponseKind, int) { return 60; });
    // With step 2 below the base, 52 is position -4 and prints as -04, the sign taking one of the
    // three places. 130 is 3.5 steps of 20 up and prints as 003.
    setPadCurrentValue (image, threshold, 1, 52);
    setPadCurrentValue (image, threshold, 15, 130);
    EXPECT_EQ (infoGridText (image, threshold, false),
               juce::String ("PAD13:000  PAD14:000  PAD15:000  PAD16:003\n"
                             "PAD09:000  PAD10:000  PAD11:000  PAD12:000\n"
                             "PAD05:000  PAD06:000  PAD07:000  PAD08:000\n"
                             "PAD01:000  PAD02:-04  PAD03:000  PAD04:000\n"));
}

TEST (PadResponse, AreaIndicators)
{
    struct Case
    {
        PadResponseKind kind;
        int value, indicator;
    };
    // The threshold indicator grows from 0 at value 0 to 30 at 260, while the headroom one shrinks
    // from 100 at 0 to 73 at 660.
    const Case cases[] = { { threshold, 260, 30 }, { headroom, 660, 73 }, { atThreshold, 360, 30 }, { atHeadroom, 1200, 70 }, { threshold, 0, 0 }, { headroom, 0, 100 }, { atHeadroom, 690, 83 } };
    for (const auto& c : cases)
    {
        auto image = freshImage();
        setPadCurrentValue (image, c.kind, 7, c.value);
        EXPECT_EQ (areaIndicator (image, c.kind, 7), c.indicator) << "value " << c.value;
    }
}

TEST (PadResponse, PadsOutsideTheTableAreIgnored)
{
    const auto original = patternedImage (4);
    auto image = original;
    // 16 is the first index past the table and would land in a neighbouring entry if it were used.
    // Copy and reset must also stop when the source or selected pad is unknown, even though they
    // would write to valid pads.
    for (int pad : { -1, 16, 255 })
    {
        setPadCurrentValue (image, atHeadroom, pad, 500);
        setPadBaseValue (image, atHeadroom, pad, 500);
        writePadPosition (image, atHeadroom, pad, 3, false);
        copyPadToAllPads (image, pad);
        resetPadKind (image, atHeadroom, pad, true, true);
        EXPECT_EQ (padCurrentValue (image, atHeadroom, pad), 0);
    }
    EXPECT_EQ (image, original);
}

TEST (PadResponse, GlobalResetValues)
{
    // -1 stands for an index without a reset value, so callers have to test for it before storing
    // the result as a byte.
    const std::pair<int, int> cases[] = { { 9, 40 }, { 10, 127 }, { 11, 100 }, { 12, 64 }, { 17, 20 }, { 2, -1 }, { 20, -1 } };
    for (const auto& [index, value] : cases)
        EXPECT_EQ (globalFieldResetValue (index), value) << index;
}

TEST (PadResponse, SaveAndUndoCoverTheSettingsAndTheirPageState)
{
    const auto edited = patternedImage (2);
    auto synced = freshImage();
    commitResponseToSynced (edited, synced);
    std::vector<int> settings;
    // A save copies offsets 8 to 275, which takes in the settings before the tables as well as the
    // tables from 20 on.
    for (int i = 8; i <= 275; ++i)
        settings.push_back (i);
    EXPECT_EQ (differingOffsets (synced, freshImage()), settings);

    EditHistory history;
    history.reset (edited);
    // After the push the fresh image is the newest entry, so one step back lands on the edited
    // one.
    history.push (false, freshImage());
    auto image = freshImage();
    ASSERT_TRUE (restoreResponseFromHistory (history, -1, image));
    // Undo also brings back these two page state bytes, which a save leaves out. They are appended
    // in rising order because differingOffsets lists offsets that way.
    settings.push_back (39148);
    settings.push_back (39149);
    EXPECT_EQ (differingOffsets (image, freshImage()), settings);
}

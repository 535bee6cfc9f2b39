/*
 * Drives the undo history through edits, cursor moves and restores, and checks which image each
 * slot then holds. Slot 0 is the oldest state, top the newest and cursor the one in use; a push
 * either adds a state after the cursor or overwrites the current one. Nothing is recorded until
 * reset has supplied a first state. States made by the helpers differ in a single marked byte, so
 * a slot can be identified by one number, while the restore tests use patterned images to see
 * exactly which bytes were copied.
 */
#include "model/EditHistory.h"

#include "ModelTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vemo;
using namespace vemo::test;

namespace
{
constexpr int markOffset = 1000;

// The mark is stored in one byte, so test states must stay within 0 to 255 to remain distinct.
ImageBytes state (int mark)
{
    auto image = freshImage();
    image[markOffset] = (std::uint8_t) mark;
    return image;
}

int markAt (const EditHistory& history, int slot) { return history.slot (slot)[markOffset]; }

// A history reset to state 0 followed by edits 1..count.
void edit (EditHistory& history, int first, int last)
{
    for (int mark = first; mark <= last; ++mark)
        history.push (false, state (mark));
}
} // namespace

// Both kinds of push are tried before any reset. All slots can be read even then, and they hold
// fresh images.
TEST (EditHistory, StartsDisabledWithInitialSlotsAndIgnoresPushes)
{
    EditHistory history;
    EXPECT_FALSE (history.isEnabled());
    history.push (false, state (9));
    history.push (true, state (9));
    EXPECT_EQ (history.cursor(), 0);
    EXPECT_EQ (history.top(), 0);
    for (int slot = 0; slot < EditHistory::slotCount; ++slot)
        EXPECT_EQ (history.slot (slot), freshImage()) << "slot " << slot;
}

TEST (EditHistory, ResetMakesTheGivenImageTheOnlyState)
{
    EditHistory history;
    history.reset (state (1));
    // Fills slots 1 and 2 so that the second reset has older states to discard.
    edit (history, 2, 4);
    history.reset (state (7));
    EXPECT_TRUE (history.isEnabled());
    EXPECT_EQ (history.cursor(), 0);
    EXPECT_EQ (history.top(), 0);
    EXPECT_EQ (markAt (history, 0), 7);
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
}

TEST (EditHistory, AnEditAfterUndoDropsTheRedoStates)
{
    EditHistory history;
    history.reset (state (0));
    edit (history, 1, 3);
    EXPECT_EQ (history.cursor(), 3);
    EXPECT_EQ (history.top(), 3);

    EXPECT_TRUE (history.moveCursor (-1));
    EXPECT_TRUE (history.moveCursor (-1));
    EXPECT_EQ (history.cursor(), 1);
    EXPECT_TRUE (history.canRedo());

    // With the cursor at 1, the new state goes into slot 2 and top falls from 3 to 2, so the old
    // states 2 and 3 can no longer be reached.
    edit (history, 4, 4);
    EXPECT_EQ (history.cursor(), 2);
    EXPECT_EQ (history.top(), 2);
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (markAt (history, 0), 0);
    EXPECT_EQ (markAt (history, 1), 1);
    EXPECT_EQ (markAt (history, 2), 4);
}

TEST (EditHistory, FullHistoryDropsTheOldestStateOnEachEdit)
{
    // Reset plus 17 edits: slot 0 holds the state after the second edit. Longer runs wrap the
    // ring several times and must still present the last 16 states oldest first.
    for (int edits : { 15, 16, 17, 40 })
    {
        EditHistory history;
        history.reset (state (0));
        edit (history, 1, edits);
        const int newest = edits;
        // There are 16 slots. With 15 edits the history is exactly full and state 0 survives; 16
        // edits drop it; after 40 edits slot 0 holds state 25 and slot 15 holds state 40.
        const int oldest = std::max (0, newest - 15);
        EXPECT_EQ (history.cursor(), newest - oldest) << edits << " edits";
        EXPECT_EQ (history.top(), newest - oldest) << edits << " edits";
        for (int slot = 0; slot <= newest - oldest; ++slot)
            EXPECT_EQ (markAt (history, slot), oldest + slot) << edits << " edits, slot " << slot;
    }
}

TEST (EditHistory, UndoAndRedoAfterTheRingWrappedReachTheRightStates)
{
    EditHistory history;
    history.reset (state (0));
    edit (history, 1, 20);
    // Relies on moveCursor returning false at slot 0; that is what ends the loop.
    while (history.moveCursor (-1))
    {}
    EXPECT_EQ (history.cursor(), 0);
    // Twenty edits after state 0 leave states 5 to 20.
    EXPECT_EQ (markAt (history, history.cursor()), 5);
    EXPECT_TRUE (history.moveCursor (+1));
    EXPECT_EQ (history.current()[markOffset], 6);

    edit (history, 50, 50);
    // The cursor was at slot 1, so the edit lands in slot 2 and states 7 to 20 are dropped, even
    // though the ring had wrapped.
    EXPECT_EQ (history.top(), 2);
    EXPECT_EQ (markAt (history, 2), 50);
}

TEST (EditHistory, OverwriteReplacesTheCurrentSlotOnly)
{
    EditHistory history;
    history.reset (state (0));
    edit (history, 1, 6);
    for (int i = 0; i < 2; ++i)
        history.moveCursor (-1);
    ASSERT_EQ (history.cursor(), 4);

    // An overwrite moves neither cursor nor top, so states 5 and 6 can still be redone, unlike
    // after a normal push.
    history.push (true, state (99));
    EXPECT_EQ (history.cursor(), 4);
    EXPECT_EQ (history.top(), 6);
    EXPECT_EQ (markAt (history, 4), 99);
    EXPECT_EQ (markAt (history, 3), 3);
    EXPECT_EQ (markAt (history, 5), 5);
    EXPECT_EQ (markAt (history, 6), 6);
}

TEST (EditHistory, CursorNeverLeavesZeroToTop)
{
    EditHistory history;
    history.reset (state (0));
    edit (history, 1, 2);
    struct Case
    {
        int step;
        bool moves;
        int cursorAfter;
    };
    // The cases run in order on one history, each starting from the cursor the last one left. A
    // step that would overshoot is refused whole: -3 from slot 2 stays at 2 and does not stop at
    // 0.
    const Case cases[] = { { +1, false, 2 }, { -3, false, 2 }, { -2, true, 0 }, { -1, false, 0 }, { +3, false, 0 }, { +2, true, 2 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (history.moveCursor (c.step), c.moves) << "step " << c.step;
        EXPECT_EQ (history.cursor(), c.cursorAfter) << "step " << c.step;
    }
}

TEST (EditHistory, DisablingStopsRecordingUntilEnabledAgain)
{
    EditHistory history;
    history.reset (state (0));
    history.setEnabled (false);
    // These edits are lost for good: enabling again does not bring them back, and the next edit
    // takes slot 1.
    edit (history, 1, 3);
    EXPECT_EQ (history.top(), 0);
    history.setEnabled (true);
    edit (history, 4, 4);
    EXPECT_EQ (history.top(), 1);
    EXPECT_EQ (markAt (history, 1), 4);
}

TEST (EditHistory, RestoreCopiesOnlyTheGivenRangesAndStopsAtTheEnds)
{
    EditHistory history;
    history.reset (patternedImage (1));
    history.push (false, patternedImage (2));

    auto image = freshImage();
    // Each range is an offset and a length, so these cover 10 to 12 and 39150 to 39153. The cursor
    // moves first, and the bytes come from the state it arrives at, slot 0.
    EXPECT_TRUE (restoreFromHistory (history, -1, image, { { 10, 3 }, { 39150, 4 } }));
    EXPECT_EQ (history.cursor(), 0);
    const std::vector<int> expected { 10, 11, 12, 39150, 39151, 39152, 39153 };
    EXPECT_EQ (differingOffsets (image, freshImage()), expected);
    for (int offset : expected)
        EXPECT_EQ (image[(size_t) offset], patternedImage (1)[(size_t) offset]);

    const auto before = image;
    // The cursor is already at the oldest state, so nothing is copied although the range spans the
    // whole image.
    EXPECT_FALSE (restoreFromHistory (history, -1, image, { { 0, imageSize } }));
    EXPECT_EQ (image, before);
    EXPECT_EQ (history.cursor(), 0);
}

TEST (EditHistory, RangesReachingPastTheImageAreSkipped)
{
    const auto from = patternedImage (3);
    auto to = freshImage();
    // A range that does not fit is skipped whole, not clipped: 39150 with length 5 would end one
    // byte past the image, and none of its bytes are copied. The last range covers just the final
    // byte and is valid.
    copyRanges (from, to, { { 39150, 5 }, { -1, 4 }, { imageSize, 1 }, { 100, 0 }, { 39153, 1 } });
    EXPECT_EQ (differingOffsets (to, freshImage()), std::vector<int> { 39153 });
}

TEST (EditHistory, PushWithoutSourceRecordsTheEditedImage)
{
    ProcessImagesGuard guard;
    EditHistory history;
    ConfigImage() = state (1);
    // Without an argument, reset and push take their state from ConfigImage(). Changing that image
    // afterwards must not alter slot 0, which the check for mark 1 confirms.
    history.reset();
    ConfigImage()[markOffset] = 2;
    history.push (false);
    EXPECT_EQ (markAt (history, 0), 1);
    EXPECT_EQ (markAt (history, 1), 2);
}

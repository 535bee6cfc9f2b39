/*
 * Checks when quitting needs a question and what its answer leads to. Edits are made directly in
 * the two global images, and decideQuit gets a callback that returns a scripted answer instead of
 * opening a dialog. The flag that marks a question as showing is global too, so images and flag
 * are reset before and after each test.
 */
#include <gtest/gtest.h>

#include "app/QuitProcedure.h"
#include "model/ConfigImage.h"
#include "ui/alertDialog_Update.h"

namespace
{
class QuitDecision : public ::testing::Test
{
protected:
    void SetUp() override { resetBoth(); }
    void TearDown() override { resetBoth(); }

    static void resetBoth()
    {
        vemo::resetImage (vemo::ConfigImage());
        vemo::resetImage (vemo::SyncedImage());
        vemo::quitQuestionShowing = 0;
    }

    // Runs the decision with a question that answers `answer` and counts how often it was asked.
    bool quitWith (int answer)
    {
        return vemo::decideQuit ([this, answer] {
            ++asked;
            // Read inside the callback, because the flag is cleared again by the time decideQuit
            // returns.
            flagWhileAsked = vemo::quitQuestionShowing;
            return answer;
        });
    }

    int asked = 0;
    std::uint8_t flagWhileAsked = 0;
};

TEST_F (QuitDecision, QuitsAtOnceWithoutEdits)
{
    EXPECT_FALSE (vemo::quitNeedsQuestion());
    EXPECT_TRUE (quitWith (alertDialog_Update::positiveResult));
    EXPECT_EQ (asked, 0);
}

TEST_F (QuitDecision, EveryComparedByteRaisesTheQuestion)
{
    // Header, global fields, pad tables, repeat fields, curves, scene bytes, scenes, pedal record.
    for (int offset : { 0, 5, 6, 19, 20, 275, 276, 283, 284, 1307, 1308, 1403, 1404, 20000, 39131, 39132, 39143, 39144 })
    {
        // Start from equal images, so that this one byte is the only difference and an earlier
        // offset cannot hide a missed one.
        resetBoth();
        // Flipping a bit changes the byte whatever its reset value is; writing a fixed value might
        // not.
        vemo::ConfigImage()[static_cast<size_t> (offset)] ^= 0x01;
        EXPECT_TRUE (vemo::quitNeedsQuestion()) << "offset " << offset;
    }
}

TEST_F (QuitDecision, SceneAndPageStateNeverRaiseIt)
{
    // Bytes from currentSceneOffset to the end of the image are left out of the comparison, so
    // changing them all still quits without asking.
    for (int offset = vemo::currentSceneOffset; offset < vemo::imageSize; ++offset)
        vemo::ConfigImage()[static_cast<size_t> (offset)] = 0x55;

    EXPECT_FALSE (vemo::quitNeedsQuestion());
    EXPECT_TRUE (quitWith (alertDialog_Update::positiveResult));
    EXPECT_EQ (asked, 0);
}

TEST_F (QuitDecision, AChangeOnTheSyncedSideCountsToo)
{
    // Here the edited image keeps its reset value and the other one changes: any difference
    // counts, whichever side it is on.
    vemo::SyncedImage()[300] = 7;
    EXPECT_TRUE (vemo::quitNeedsQuestion());
}

TEST_F (QuitDecision, OnlyTheAnswer100KeepsTheEditorRunning)
{
    struct Case
    {
        int answer;
        bool quits;
    };
    // The neighbours 101 and -1 show that the answer is compared for equality with 100, not
    // against a threshold.
    for (auto c : { Case { 100, false }, Case { 0, true }, Case { 1, true }, Case { -1, true }, Case { 101, true } })
    {
        resetBoth();
        asked = 0;
        // Without an edit the question would not be asked, and the answer would have no effect.
        vemo::ConfigImage()[10] = 3;
        EXPECT_EQ (quitWith (c.answer), c.quits) << "answer " << c.answer;
        EXPECT_EQ (asked, 1);
        EXPECT_EQ (flagWhileAsked, 1) << "the pages must see the question while it is up";
        EXPECT_EQ (vemo::quitQuestionShowing, 0) << "the flag is cleared afterwards";
    }
}

TEST_F (QuitDecision, ASecondRequestWhileTheQuestionIsUpIsRefused)
{
    vemo::ConfigImage()[10] = 3;
    // Starts as true, so the check passes only if the inner call really returned false.
    bool innerQuit = true;
    int innerAsked = 0;

    const bool quits = vemo::decideQuit ([&] {
        // Runs while the outer question is up. The inner call sees the flag, refuses without
        // asking, and must leave the outer call free to finish with its own answer.
        innerQuit = vemo::decideQuit ([&] { ++innerAsked; return 0; });
        return alertDialog_Update::negativeResult;
    });

    EXPECT_TRUE (quits);
    EXPECT_FALSE (innerQuit);
    EXPECT_EQ (innerAsked, 0);
    EXPECT_EQ (vemo::quitQuestionShowing, 0);
}
} // namespace

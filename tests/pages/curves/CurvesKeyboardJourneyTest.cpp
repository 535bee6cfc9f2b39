// A point of a curve moved with the keys alone and stored with "Save To Vemo" pressed from the
// keyboard, through the whole editor against the virtual controller: what the controller works
// with, what it stores, and what a new read after a power cycle shows.
#include "CurvesTestSupport.h"

#include "app/QuitProcedure.h"
#include "CurvesRig.h"
#include "frame/RigTestSupport.h"

namespace vemo::curvestest
{
namespace
{
using juce::KeyPress;

class CurvesKeyboardJourney : public CurvesRig
{
protected:
    void powerCycle()
    {
        rig.controller().pullOut();
        step (30);
        rig.controller().plugIn();
    }

    tab1& page() { return frame->getCurvesPage(); }

    void showCurvesPage()
    {
        frame->getTabs().setCurrentTabIndex (MainComponent::curvesTab);
        snapshot (page());
        step (2);
    }

    // As JUCE hands a key to the component with the keyboard focus.
    void key (juce::Component& c, int keyCode, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            EXPECT_TRUE (c.keyPressed (KeyPress (keyCode)));
        drain();
    }
};

TEST_F (CurvesKeyboardJourney, APointMovedWithKeysIsStoredByTheSaveKeyAndReadBackAfterAPowerCycle)
{
    // Right after the first read, and again after the power cycle that ends the first round and
    // read its edit back.
    for (const bool afterPowerCycle : { false, true })
    {
        SCOPED_TRACE (afterPowerCycle ? "after a power cycle" : "after the first read");
        connect();
        showCurvesPage();
        const auto original = controllerCurve (VirtualController::Memory::working, 0);
        ASSERT_EQ (readCurveTable (ConfigImage(), 0), original);
        ASSERT_EQ (controllerCurve (VirtualController::Memory::stored, 0), original);

        // Point 13 (x 96): Page Up twelve times from the first point, then two steps right and
        // five up (down the second time, from the raised point read back).
        auto& editor = page().getEditor();
        key (editor, KeyPress::pageUpKey, 12);
        ASSERT_EQ (page().getEditedList().selected, 12);
        const int y = page().getEditedList().points[12].y;
        const int to = afterPowerCycle ? y - 5 : y + 5;
        key (editor, KeyPress::rightKey, 2);
        key (editor, afterPowerCycle ? KeyPress::downKey : KeyPress::upKey, 5);
        ASSERT_EQ (page().getEditedList().points[12], (CurvePoint { 98, to }));
        EXPECT_EQ (editor.getCursor(), 7) << "each key one step";

        const auto edited = readCurveTable (ConfigImage(), 0);
        EXPECT_EQ (edited[98], to);
        for (int e = 0; e < curveSize; ++e)
        {
            if (e <= 88 || e >= 104) // the neighbours lie at 88 and 104
            {
                EXPECT_EQ (edited[(size_t) e], original[(size_t) e]) << e;
            }
        }
        step (20);
        EXPECT_EQ (controllerCurve (VirtualController::Memory::working, 0), original) << "nothing travels while the page shows";

        // "Save To Vemo" as the keyboard presses it: Return on the focused button.
        key (page().getSaveButton(), KeyPress::returnKey);
        ASSERT_GE (stepsUntil ([&] { return controllerCurve (VirtualController::Memory::stored, 0) == edited; }, 300), 0)
            << "the controller never stored the curve";
        EXPECT_EQ (controllerCurve (VirtualController::Memory::working, 0), edited);
        ASSERT_GE (stepsUntil ([&] { return ! quitNeedsQuestion(); }, 300), 0) << "still unsaved after the controller acknowledged the store";
        EXPECT_EQ (readCurveTable (SyncedImage(), 0), edited);
        for (int i = 0; i < tab1::saveCountdownTicks; ++i) // the save button comes back
            page().timerCallback();

        // Off and on again: the controller starts from what it stored, and a new read shows it.
        powerCycle();
        connect();
        showCurvesPage();
        EXPECT_EQ (controllerCurve (VirtualController::Memory::working, 0), edited);
        EXPECT_EQ (readCurveTable (ConfigImage(), 0), edited);
        EXPECT_EQ (page().getEditor().tableWithEdits(), edited) << "the page shows the stored curve";
        EXPECT_EQ (page().getEditedList().points[12].y, edited[96]);
    }
}
} // namespace
} // namespace vemo::curvestest

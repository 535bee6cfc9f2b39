/*
 * Runs the editor and a virtual controller together and follows settings from the controls of two
 * pages into the controller's working memory, through a save into its stored memory and, after a
 * reconnect, back into the image and the controls. Working memory shows that a change was sent,
 * stored memory that a save was carried out. The tests call the page timers by hand to commit
 * slider changes and step time to let the link carry them.
 */
#include "frame/RigTestSupport.h"

#include "model/PadResponse.h"
#include "pages/repeat/tab4.h"
#include "pages/response/tab3.h"
#include "pages/shared/PageTestSupport.h"
#include "virtual/VirtualRig.h"

using namespace vemo;
using namespace vemo::frametest;

namespace
{
// The whole editor in process against the virtual controller; the test moves time one link
// tick (and 20 ms of the controller's clock) at a time.
class ResponseJourney : public RigTest
{
protected:
    // An established link is not enough: the status label has to be gone too, which the tests take
    // as the sign that the controller's dump was committed.
    bool connected() { return frame->getDeviceLink().isConnectionEstablished() && ! frame->getStatusLabel().isVisible(); }

    tab3& responsePage() { return *dynamic_cast<tab3*> (frame->getTabs().getTabContentComponent (MainComponent::responseTab)); }
    tab4& repeatPage() { return *dynamic_cast<tab4*> (frame->getTabs().getTabContentComponent (MainComponent::repeatTab)); }

    // Returned by value, so a result does not follow the controller. A wait has to call this again
    // on each check, as the lambdas below do.
    ControllerSettings working() { return rig.controller().settings (VirtualController::Memory::working); }
    ControllerSettings stored() { return rig.controller().settings (VirtualController::Memory::stored); }
};

// Threshold entry of pad 4 as the controller keeps it: current value, then base, 7 bits each.
constexpr int pad = 3;
constexpr int thresholdEntry = pad; // sub-command 22 + pad

// Elements 0 and 1 hold the current value, 2 and 3 the base, high part first: 1 and 72 make 200.
int entryValue (const ControllerSettings& s) { return s.padEntries[thresholdEntry][0] * 128 + s.padEntries[thresholdEntry][1]; }
int tempoOf (const ControllerSettings& s) { return s.params[subcommand::repeatTempoHigh] * 128 + s.params[subcommand::repeatTempoLow]; }
} // namespace

TEST_F (ResponseJourney, OctaveThresholdAndTempoReachTheControllerAndSurviveAPowerCycle)
{
    ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 300)) << "the dump was never committed";
    auto& response = responsePage();
    auto& repeat = repeatPage();
    using pagetest::child;

    // Octave "3" is item 6; the controller keeps 6 x 12 semitones.
    child<juce::ComboBox> (response, "octave").setSelectedItemIndex (6, juce::sendNotificationSync);
    ASSERT_TRUE (reachedWithin ([&] { return working().params[subcommand::octave] == 72; }, 300));

    child<juce::ComboBox> (response, "pad").setSelectedItemIndex (pad, juce::sendNotificationSync);
    const int base = padBaseValue (ConfigImage(), PadResponseKind::threshold, pad);
    const int wanted = valueFromPosition (4, PadResponseKind::threshold, base);
    // If the controller already held the wanted value, the wait below would end at once and prove
    // nothing.
    ASSERT_NE (wanted, entryValue (working()));
    child<juce::Slider> (response, "padKind0").setValue (4, juce::sendNotificationSync);
    // The slider has only written the image so far; this tick commits and sends it. The octave box
    // needed none.
    response.timerCallback();
    ASSERT_TRUE (reachedWithin ([&] { return entryValue (working()) == wanted; }, 300));
    EXPECT_EQ (working().padEntries[thresholdEntry][2] * 128 + working().padEntries[thresholdEntry][3], base) << "base kept";

    child<juce::Slider> (repeat, "tempo").setValue (200, juce::sendNotificationSync);
    repeat.timerCallback();
    ASSERT_TRUE (reachedWithin ([&] { return working().params[subcommand::repeatTempoHigh] == 1 && working().params[subcommand::repeatTempoLow] == 72; }, 300));

    EXPECT_NE (stored().params[subcommand::octave], 72) << "nothing stored before \"Save To Vemo\"";
    EXPECT_NE (tempoOf (stored()), 200);

    child<juce::Button> (response, "save").triggerClick();
    step (5);
    ASSERT_TRUE (reachedWithin ([&] { return stored().params[subcommand::octave] == 72 && entryValue (stored()) == wanted; }, 300));
    child<juce::Button> (repeat, "save").triggerClick();
    ASSERT_TRUE (reachedWithin ([&] { return tempoOf (stored()) == 200; }, 300));

    // Power cycle: the editor loses the controller, then reads it again from scratch.
    rig.controller().pullOut();
    // The link has to notice the loss first, or connected() could still be true for the old
    // connection.
    ASSERT_TRUE (reachedWithin ([&] { return ! frame->getDeviceLink().isConnectionEstablished(); }, 100));
    // Wiped so that the values checked after the reconnect cannot be left over from before it.
    resetImage (ConfigImage());
    rig.controller().plugIn();
    ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 400));
    step (3);

    EXPECT_EQ (getGlobalField (3), 6);
    EXPECT_EQ (padCurrentValue (ConfigImage(), PadResponseKind::threshold, pad), wanted);
    EXPECT_EQ (getGlobalField (20), 200);
    EXPECT_EQ (child<juce::ComboBox> (response, "octave").getText(), "3");
    EXPECT_EQ (child<juce::Slider> (repeat, "tempo").getValue(), 200.0);
    // The threshold slider shows the selected pad, so pad 4 is chosen before its position is read
    // back.
    child<juce::ComboBox> (response, "pad").setSelectedItemIndex (pad, juce::sendNotificationSync);
    EXPECT_EQ (child<juce::Slider> (response, "padKind0").getValue(), 4.0);
}

// A value typed into a slider's box, then "Save To Vemo" clicked straight away (the box commits
// as it loses the keyboard focus): the controller must store the new value, not the old one.
TEST_F (ResponseJourney, SaveRightAfterATypedValueStoresThatValue)
{
    ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 300)) << "the dump was never committed";
    auto& response = responsePage();
    auto& repeat = repeatPage();
    using pagetest::child;

    // The new values must differ from the stored ones, or a save that kept the old value would
    // pass: a stored 90 is replaced by 91.
    const int fixed = stored().params[subcommand::fixedVelocity1] == 90 ? 91 : 90;
    const int tempo = tempoOf (stored()) == 180 ? 181 : 180;
    child<juce::Slider> (response, "field10").setValue (fixed, juce::sendNotificationSync);
    child<juce::Button> (response, "save").triggerClick();
    drain();
    child<juce::Slider> (repeat, "tempo").setValue (tempo, juce::sendNotificationSync);
    child<juce::Button> (repeat, "save").triggerClick();
    drain();
    // The pages have not been ticked since the values were set, so both changes and both stores
    // have to get through in this loop. Each round ticks the pages first, then gives the link time
    // to carry what they posted.
    for (int tick = 0; tick < 8; ++tick)
    {
        response.timerCallback();
        repeat.timerCallback();
        step (10);
    }

    EXPECT_EQ (stored().params[subcommand::fixedVelocity1], fixed);
    EXPECT_EQ (tempoOf (stored()), tempo);
    EXPECT_EQ (working().params[subcommand::fixedVelocity1], fixed);
    EXPECT_EQ (tempoOf (working()), tempo);
}

/*
 * Follows an edit made on the page through the device link into a simulated controller, on into
 * its stored memory and back again. The steps depend on each other: the link must be up before the
 * page is used, and the edit must reach working memory before it is saved. Both editor images are
 * cleared before the second read, so the values found afterwards have to come from the controller.
 * Waits are bounded, so a transfer that does not complete ends as a failure and not as a hang.
 */
#include "RigTestSupport.h"

#include "model/InfoTexts.h"
#include "model/SceneRecords.h"
#include "virtual/ControllerFile.h"
#include "virtual/VirtualRig.h"

namespace vemo::frametest
{
namespace
{
// The whole editor (frame, device link, assignment page) against the virtual controller, in
// process. The test moves time: one link tick and 20 ms of the controller's clock per step.
class AssignmentJourney : public RigTest
{
protected:
    // With the page's own timer stopped, its periodic work runs when pageTick asks for it, which
    // keeps the order of events fixed.
    AssignmentJourney() { page().stopTimer(); }

    tab2& page() { return frame->getAssignmentPage(); }

    // An established link is not enough, since the cover over the page must be gone as well.
    bool connected()
    {
        return frame->getDeviceLink().isConnectionEstablished() && ! frame->getCover (0).isVisible();
    }

    // The page's 200 ms timer, by hand.
    void pageTick()
    {
        page().timerCallback();
        drain();
    }

    void click (juce::Button& b)
    {
        b.triggerClick();
        drain();
    }
    void choose (juce::ComboBox& list, int entry)
    {
        list.setSelectedItemIndex (entry, juce::sendNotificationSync);
        drain();
    }

    // Converting to the editor's image layout lets holdsTheEdit examine the controller's memories
    // and the editor's image in the same way.
    ImageBytes controllerImage (VirtualController::Memory which)
    {
        return settingsToImage (rig.controller().settings (which));
    }

    static bool holdsTheEdit (const ImageBytes& image)
    {
        return getPadField (image, 36, 38, typeBlock, 0) == padMidiCc && getPadField (image, 36, 38, padMidiCc, 1) == 20 && getPadField (image, 36, 38, padMidiCc, 0) == 3;
    }

    // Scene 37 (scene 36), pad bank 3, pad 7: pad record 38.
    void showPadSevenOfBankTwoInScene36()
    {
        // A click on the shown indicator moves one bank on, from 0 to 1 to 2 and back to 0, so the
        // loop ends from whichever bank was left showing.
        while (page().getPadBank() != 2)
            click (page().padBankIndicator (page().getPadBank()));
        while (page().sceneList().getItemText (0) != "Scene 33")
            click (page().sceneBankIndicator (ConfigImage()[39153]));
        // Entry 4 of the list that starts at Scene 33 is Scene 37, index 32 + 4 = 36. Picture 6 in
        // bank 2 is record 2 * 16 + 6 = 38, titled Pad 39.
        choose (page().sceneList(), 4);
        click (page().padPicture (6));
    }
};

TEST_F (AssignmentJourney, APadEditReachesTheControllerIsStoredAndReadBackAfterAPowerCycle)
{
    ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 300)) << "the dump was never committed";
    frame->getTabs().setCurrentTabIndex (MainComponent::assignmentTab);
    step();

    showPadSevenOfBankTwoInScene36();
    ASSERT_EQ (page().title().getText(), "Pad 39");
    choose (page().padTypeList(), padMidiCc);
    choose (page().padControllerList(), 20);
    choose (page().channelList(), 3);
    pageTick();
    EXPECT_TRUE (holdsTheEdit (ConfigImage()));
    EXPECT_EQ (page().padInfo (6).getText(), padInfoText (36, 38));
    EXPECT_TRUE (page().padInfo (6).getText().startsWith ("MIDI CC:20\nCH:3"));

    ASSERT_TRUE (reachedWithin ([&] { return holdsTheEdit (controllerImage (VirtualController::Memory::working)); }, 500))
        << "the scene transfer never brought the edit into the controller's working memory";
    EXPECT_FALSE (holdsTheEdit (controllerImage (VirtualController::Memory::stored))) << "not stored before the save";

    click (page().saveButton());
    EXPECT_EQ (page().saveButton().getButtonText(), "Saving...");
    ASSERT_TRUE (reachedWithin ([&] { return holdsTheEdit (controllerImage (VirtualController::Memory::stored)); }, 500))
        << "\"Save To Vemo\" did not store the scene";
    step (20);
    EXPECT_FALSE (hasUnsavedChanges()) << "nothing left to ask about at quit";

    // Power cycle: out, the editor forgets, in again, a new read.
    rig.controller().pullOut();
    // The link must notice the loss before the controller is plugged in again, otherwise the later
    // wait for a connection could be satisfied by the old one.
    ASSERT_TRUE (reachedWithin ([&] { return ! frame->getDeviceLink().isConnectionEstablished(); }, 200));
    resetImage (ConfigImage());
    resetImage (SyncedImage());
    ASSERT_FALSE (holdsTheEdit (ConfigImage()));
    rig.controller().plugIn();
    ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 300));
    frame->getTabs().setCurrentTabIndex (MainComponent::assignmentTab);
    step (5);

    showPadSevenOfBankTwoInScene36();
    EXPECT_EQ (page().title().getText(), "Pad 39");
    EXPECT_EQ (page().padTypeList().getText(), "MIDI CC");
    EXPECT_EQ (page().padControllerList().getSelectedItemIndex(), 20);
    EXPECT_EQ (page().channelList().getText(), "3");
    EXPECT_TRUE (page().padInfo (6).getText().startsWith ("MIDI CC:20\nCH:3")) << page().padInfo (6).getText();
    EXPECT_TRUE (page().padInfo (6).getText().endsWith ("39"));
}

TEST_F (AssignmentJourney, ATouchedControlOnTheControllerIsSelectedWhileThePageShows)
{
    ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 300));
    frame->getTabs().setCurrentTabIndex (MainComponent::assignmentTab);
    step();
    rig.controller().touchControl (22);
    ASSERT_TRUE (reachedWithin ([&] { return page().getSelection() == tab2::pedalSelection; }, 50));
    EXPECT_EQ (page().title().getText(), "Pedal");
}
} // namespace
} // namespace vemo::frametest

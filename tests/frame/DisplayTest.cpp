/*
 * Drives one frame by hand and reads back what the user would see. State goes in through route(),
 * with the event and request codes the device link and the pages would send, through tab changes,
 * and through direct calls of the button and timer handlers. What comes out is read from the
 * visibility and texts of the frame's parts, or from the wrapper's records: delivered for requests
 * sent on, guidesOpened for help files. No controller is attached, so a test that needs a
 * connected display routes the connection itself. A request to the device link is recorded during
 * the click but acted on when drain() runs, so where a test drains decides what it sees.
 */
#include "FrameTestSupport.h"

#include <typeinfo>

namespace vemo::frametest
{
namespace
{
namespace event = vemo::linkevent;
namespace request = vemo::pagerequest;
namespace link = vemo::linkrequest;

const juce::String connectText ("Please connect your Vemo.");

class Display : public LoneFrameTest
{
protected:
    juce::Label& status() { return frame->getStatusLabel(); }
    // isVisible() reads the component's own flag and ignores its parents, so these checks need no
    // window on screen.
    bool shown (juce::Component& c) { return c.isVisible(); }
    bool coverShown (int i) { return frame->getCover (i).isVisible(); }
    int currentTab() { return frame->getTabs().getCurrentTabIndex(); }

    // Runs the frame's handler before returning. triggerClick() would post a message instead and
    // need a drain() before the result could be checked.
    void click (juce::Button& b) { frame->buttonClicked (&b); }

    // True when all four are hidden. A false result would not tell which one shows, so tests that
    // expect a control to be up check it by itself.
    bool firmwareControlsHidden()
    {
        return ! shown (frame->getYesButton()) && ! shown (frame->getNoButton()) && ! shown (frame->getProgressSlider()) && ! shown (frame->getPercentLabel());
    }
};

TEST_F (Display, StartsDisconnectedOnTheConfigurationTab)
{
    EXPECT_EQ (frame->getWidth(), 1200);
    EXPECT_EQ (frame->getHeight(), 700);
    EXPECT_EQ (currentTab(), MainComponent::deviceTab);
    EXPECT_EQ (frame->getTabs().getNumTabs(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (frame->getTabs().getTabNames()[i], " ") << "tab texts are blank; the frame draws the names";

    EXPECT_TRUE (shown (status()));
    EXPECT_EQ (status().getText(), connectText);
    EXPECT_TRUE (shown (frame->getTabs()));
    // At 1200 x 700 cover 0 lies over the pages, cover 1 over the monitor strip on the right,
    // cover 2 over the tab bar and cover 3 over the lower part of the pages. The last two belong
    // to the boot loader state, so they are down at the start.
    EXPECT_TRUE (coverShown (0));
    EXPECT_TRUE (coverShown (1));
    EXPECT_FALSE (coverShown (2));
    EXPECT_FALSE (coverShown (3));
    EXPECT_FALSE (shown (frame->getLookButton()));
    EXPECT_TRUE (firmwareControlsHidden());
    EXPECT_EQ (frame->getMonitor().heading().getText(), "No MIDI Message");
}

TEST_F (Display, ThePagesSitInTheTabsInTheirOrder)
{
    auto& tabs = frame->getTabs();
    // The class numbers do not follow the tab order: index 1 holds tab2 and index 3 holds tab1.
    // The spelling of type names depends on the compiler, for example "4tab0" or "class tab0", so
    // only the ending is compared.
    const char* classes[] = { "tab0", "tab2", "tab3", "tab1", "tab4", "tab5" };
    for (int i = 0; i < 6; ++i)
    {
        auto* page = tabs.getTabContentComponent (i);
        // Has to stop the test, since typeid on a dereferenced null pointer throws.
        ASSERT_NE (page, nullptr);
        const juce::String name = typeid (*page).name();
        EXPECT_TRUE (name.endsWith (classes[i])) << "tab " << i << " holds " << name;
    }
    // A component without a look of its own takes its parent's, so equal addresses show that the
    // page inherits it.
    EXPECT_EQ (&tabs.getLookAndFeel(), &tabs.getTabContentComponent (0)->getLookAndFeel())
        << "the pages take the tab set's look";
    EXPECT_NE (dynamic_cast<MyStyle*> (&tabs.getLookAndFeel()), nullptr);
    EXPECT_EQ (tabs.findColour (juce::TabbedComponent::backgroundColourId), juce::Colour (0xffff7f50));
}

TEST_F (Display, ConnectingAndLosingTheController)
{
    // The frame starts on the device tab, so it has to leave it first for the switch back checked
    // below to mean anything.
    frame->getTabs().setCurrentTabIndex (MainComponent::curvesTab);
    // The first value runs opposite to that of the connection event: for usb 0 is plugged in and 1
    // is pulled out, while for connection 1 is connected and 0 is lost.
    frame->route (event::usb, 0, 0, 0); // plugged in
    EXPECT_EQ (status().getText(), "Loading...");

    frame->route (event::loading, 1, 1, 0); // dump requested
    EXPECT_TRUE (shown (status()));
    EXPECT_EQ (status().getText(), "Loading...");

    frame->route (event::loading, 100, 0, 0);
    frame->route (event::connection, 1, 0, 0);
    EXPECT_FALSE (shown (status()));
    EXPECT_FALSE (coverShown (0));
    EXPECT_EQ (currentTab(), MainComponent::deviceTab);

    frame->route (event::usb, 1, 0, 0); // pulled out
    EXPECT_EQ (status().getText(), connectText);
    frame->route (event::connection, 0, 0, 0);
    EXPECT_TRUE (shown (status()));
    EXPECT_EQ (status().getText(), connectText);
    EXPECT_TRUE (coverShown (0));
}

TEST_F (Display, TheLinksResetAndThePagesShowingMoveTheCovers)
{
    frame->route (event::bootLoaderFound, 1, 0, 0); // a boot loader found: only the upper half of the device page works
    EXPECT_TRUE (coverShown (2));
    EXPECT_TRUE (coverShown (3));
    // The device page stays usable in its upper half, so the cover over the whole page has to be
    // down although no controller is connected.
    EXPECT_FALSE (coverShown (0));

    // The last value decides: 1 leaves covers 2 and 3 as they are, 0 lifts them and dims the whole
    // page again.
    frame->route (event::linkReset, 0, 1, 1); // reset entering the update keeps the firmware covers
    EXPECT_TRUE (coverShown (2));
    frame->route (event::linkReset, 0, 1, 0); // reset after losing the controller lifts them
    EXPECT_FALSE (coverShown (2));
    EXPECT_FALSE (coverShown (3));
    EXPECT_TRUE (coverShown (0)) << "not connected";

    frame->getTabs().setCurrentTabIndex (MainComponent::helpTab);
    // The same message gives opposite results on the help tab and the repeat tab, because the
    // frame looks at the current tab. The tab therefore has to be chosen before the message is
    // routed.
    frame->route (request::pageShown, 1, 0, 0);
    EXPECT_FALSE (coverShown (0)) << "the help page is usable without a controller";
    frame->getTabs().setCurrentTabIndex (MainComponent::repeatTab);
    frame->route (request::pageShown, 1, 0, 0);
    EXPECT_TRUE (coverShown (0));
    // The assignment page does not report itself when it paints: the choice of tab dims it.
    frame->getTabs().setCurrentTabIndex (MainComponent::helpTab);
    // Lifts the cover again, so that the one expected next comes from the choice of tab and is not
    // left over from the repeat page.
    frame->route (request::pageShown, 1, 0, 0);
    frame->getTabs().setCurrentTabIndex (MainComponent::assignmentTab);
    EXPECT_TRUE (coverShown (0)) << "a page chosen from the help page while no controller is read";

    // This request sets the cover directly in both directions: 0 lifts it here even though no
    // controller is connected.
    frame->route (request::coverPages, 0, 0, 0);
    EXPECT_FALSE (coverShown (0));
    frame->route (request::coverPages, 1, 0, 0);
    EXPECT_TRUE (coverShown (0));
}

TEST_F (Display, APageDimmedForAFileWriteSaysWhyOnEveryTab)
{
    // With a controller connected and the cover down, the dimming that follows can come only from
    // the coverPages request.
    frame->route (event::connection, 1, 0, 0);
    ASSERT_FALSE (coverShown (0));
    frame->route (request::coverPages, 1, 0, 0);
    for (int tab : { MainComponent::assignmentTab, MainComponent::repeatTab, MainComponent::deviceTab })
    {
        frame->getTabs().setCurrentTabIndex (tab);
        EXPECT_TRUE (coverShown (0));
        // The wording is left open; what counts is that a text is there and visible after each
        // change of tab.
        EXPECT_TRUE (shown (status()) && status().getText().isNotEmpty()) << "tab " << tab << " dimmed and no word why";
    }
    frame->route (request::coverPages, 0, 0, 0);
    EXPECT_FALSE (coverShown (0));
    EXPECT_FALSE (shown (status())) << "the write has ended";
}

TEST_F (Display, BootLoaderFoundShowsTheDevicePage)
{
    frame->getTabs().setCurrentTabIndex (MainComponent::repeatTab);
    frame->route (event::bootLoaderFound, 1, 0, 0);
    EXPECT_EQ (currentTab(), MainComponent::deviceTab);
    EXPECT_TRUE (shown (frame->getTabs()));
    // The connect text from the start is emptied, since a controller in its boot loader is plugged
    // in.
    EXPECT_EQ (status().getText(), "");
    frame->route (event::bootLoaderFound, 0, 0, 0);
    EXPECT_FALSE (coverShown (2));
    EXPECT_FALSE (coverShown (3));
}

TEST_F (Display, FirmwareConfirmedWithYesProgramsTheStagedImage)
{
    // The kind is what the page stages and the other two are what the link must get: kind 2 has to
    // arrive as mainFirmwareUpdate with argument 2, kind 1 as bootLoaderUpdate with argument 1.
    struct Case
    {
        int kind;
        int request;
        int argument;
    };
    for (const Case c : { Case { 2, link::mainFirmwareUpdate, 2 }, Case { 1, link::bootLoaderUpdate, 1 } })
    {
        SCOPED_TRACE (c.kind);
        frame->route (request::firmwareQuestion, 0, 0, 0);
        // Stages the image that "Yes" will program. The second value carries the kind, and 0 there
        // means nothing is staged.
        frame->route (request::firmwareKind, 0, c.kind, 0);
        EXPECT_FALSE (shown (frame->getTabs()));
        EXPECT_TRUE (shown (status()));
        EXPECT_EQ (status().getText(), "The Vemo will be reprogrammed, are you sure?");
        EXPECT_TRUE (shown (frame->getYesButton()));
        EXPECT_TRUE (shown (frame->getNoButton()));

        // A leftover value, so that the 0 expected after the click proves the slider was reset.
        // The list is cleared for the same reason: it is compared as a whole, and in the second
        // round it would still hold the first round's request.
        frame->getProgressSlider().setValue (77, juce::dontSendNotification);
        frame.delivered.clear();
        click (frame->getYesButton());
        EXPECT_EQ (status().getText(), "Program and verify...Please don't turn off power.");
        EXPECT_FALSE (shown (frame->getYesButton()));
        EXPECT_FALSE (shown (frame->getNoButton()));
        EXPECT_FALSE (shown (frame->getTabs()));
        EXPECT_TRUE (shown (frame->getProgressSlider()));
        EXPECT_TRUE (shown (frame->getPercentLabel()));
        EXPECT_EQ (frame->getProgressSlider().getValue(), 0.0);
        // Checked before any drain(). Once the link acted on the request it would find no
        // controller and end the update.
        EXPECT_EQ (frame.delivered, (std::vector<Delivery> { { Destination::deviceLink, c.request, c.argument, 0, 0 } }));

        frame->route (event::firmwareProgress, 40, 0, 0);
        EXPECT_EQ (frame->getProgressSlider().getValue(), 40.0);

        frame->route (event::firmwareFinished, 0, 0, 0);
        EXPECT_EQ (status().getText(), "Programming is finished.Please turn on your Vemo again.");
        EXPECT_TRUE (shown (status()));
        EXPECT_TRUE (firmwareControlsHidden());
        // The pages are back but dimmed, as the controller still has to be turned on and read
        // again.
        EXPECT_TRUE (coverShown (0));
        EXPECT_TRUE (shown (frame->getTabs()));
    }

    // A first value of 1 reports failure. The text changes even though no progress display is up
    // at this point.
    frame->route (event::firmwareFinished, 1, 0, 0);
    EXPECT_EQ (status().getText(), "Programming fails.Please turn on your Vemo and try again.");
}

TEST_F (Display, FirmwareRefusedWithNoGoesBack)
{
    frame->route (request::firmwareQuestion, 0, 0, 0);
    frame->route (request::firmwareKind, 1, 2, 0);
    frame.delivered.clear();
    click (frame->getNoButton());

    EXPECT_TRUE (shown (frame->getTabs()));
    EXPECT_FALSE (shown (status()));
    // The text is put back while the label is hidden, ready for the next page that gets dimmed.
    EXPECT_EQ (status().getText(), connectText);
    EXPECT_TRUE (firmwareControlsHidden());
    EXPECT_TRUE (frame.delivered.empty());

    // No controller is read: the next page chosen is dimmed, and says why.
    frame->getTabs().setCurrentTabIndex (MainComponent::repeatTab);
    EXPECT_TRUE (coverShown (0));
    EXPECT_TRUE (shown (status()));
    EXPECT_EQ (status().getText(), connectText);
}

TEST_F (Display, YesWithNothingStagedProgramsNothing)
{
    frame->route (request::firmwareQuestion, 0, 0, 0);
    frame->route (request::firmwareKind, 0, 0, 0); // e.g. overwritten by the help page's paint
    frame.delivered.clear();
    click (frame->getYesButton());

    EXPECT_TRUE (frame.delivered.empty());
    EXPECT_TRUE (shown (frame->getTabs())) << "no progress display that would never end";
    EXPECT_TRUE (firmwareControlsHidden());
}

TEST_F (Display, TimeOutTellsTheUserToReconnect)
{
    frame->route (request::firmwareQuestion, 0, 0, 0);
    frame->route (request::firmwareKind, 0, 2, 0);
    // No drain() follows, so the update is still waiting when the time-out arrives. Draining would
    // end it with the failure text first.
    click (frame->getYesButton());

    frame->route (event::timeOut, 0, 0, 0);
    EXPECT_EQ (status().getText(), "Time out! Please reconnect your Vemo!");
    EXPECT_TRUE (coverShown (0));
    EXPECT_TRUE (shown (frame->getTabs()));
    EXPECT_FALSE (shown (frame->getProgressSlider()));
    EXPECT_FALSE (shown (frame->getPercentLabel()));
}

TEST_F (Display, AnUpdateWhoseStartCannotBeSentEndsAtOnce)
{
    // No controller output: the enter-boot message goes nowhere and nothing will ever answer.
    frame->route (request::firmwareQuestion, 0, 0, 0);
    frame->route (request::firmwareKind, 0, 2, 0);
    click (frame->getYesButton());
    // Lets the link take the request. It fails to send and reports back within the same drain, so
    // no time-out has to pass.
    drain();

    EXPECT_FALSE (frame->isFirmwareUpdateRunning());
    EXPECT_TRUE (shown (frame->getTabs()));
    EXPECT_TRUE (firmwareControlsHidden());
    EXPECT_TRUE (shown (status()));
    EXPECT_EQ (status().getText(), "Programming fails.Please turn on your Vemo and try again.");
    EXPECT_TRUE (coverShown (0));

    // The controller's loss that follows keeps the failure in view until it has been read again.
    frame->route (event::connection, 0, 0, 0);
    EXPECT_EQ (status().getText(), "Programming fails.Please turn on your Vemo and try again.");
    frame->route (event::connection, 1, 0, 0);
    EXPECT_FALSE (shown (status()));
    frame->route (event::connection, 0, 0, 0);
    EXPECT_EQ (status().getText(), connectText);
}

TEST_F (Display, TheConnectionChangingEndsTheFirmwareQuestion)
{
    for (int state : { 0, 1 })
    {
        SCOPED_TRACE (state);
        frame->route (request::firmwareQuestion, 0, 0, 0);
        frame->route (request::firmwareKind, 0, 2, 0);
        frame->route (event::connection, state, 0, 0);
        EXPECT_TRUE (shown (frame->getTabs()));
        EXPECT_TRUE (firmwareControlsHidden()) << "a question left without its pages";
        // A lost controller (0) leaves the connect text up; a connected one (1) leaves no text.
        // The second round also starts from the disconnected display of the first.
        EXPECT_EQ (shown (status()), state == 0);
    }
}

TEST_F (Display, TheLookButtonLiftsTheDisconnectedDisplay)
{
    // The button is hidden at the start, so without this the check that the click hides it would
    // pass by itself.
    frame->getLookButton().setVisible (true);
    click (frame->getLookButton());
    EXPECT_FALSE (shown (frame->getLookButton()));
    EXPECT_FALSE (shown (status()));
    EXPECT_FALSE (coverShown (0));
}

TEST_F (Display, AClickOnACoverDoesNothing)
{
    drain(); // what the pages post as they start up
    frame.delivered.clear();
    click (frame->getCover (0));
    // Takes the second way in, through the posted click, which is why another drain() is needed
    // before looking.
    frame->getCover (0).triggerClick();
    drain();
    EXPECT_TRUE (frame.delivered.empty());
    EXPECT_TRUE (coverShown (0));
    EXPECT_TRUE (shown (status()));
}

TEST_F (Display, TheNeverShownDialogDoesNotWakeTheEditor)
{
    EXPECT_FALSE (frame->getDialog().isTimerRunning());
    // Dereferencing the wrapper gives the frame itself, whose address the dialog has to remember.
    EXPECT_EQ (alertDialog_Update::getRememberedTarget(), &*frame) << "it still makes the frame the dialogs' target";
}

TEST_F (Display, TheGuideOpensOncePerVisitOfTheHelpTab)
{
    auto& tabs = frame->getTabs();
    tabs.setCurrentTabIndex (MainComponent::helpTab);
    EXPECT_TRUE (frame->isTimerRunning());
    frame->timerCallback();
    frame->timerCallback(); // still the same visit
    // The count runs 1 after two callbacks on the help tab, still 1 after leaving it, and 2 after
    // coming back. Stopping here on a wrong count also protects the index below.
    ASSERT_EQ (frame.guidesOpened.size(), 1u);
    EXPECT_EQ (frame.guidesOpened[0], juce::File::getCurrentWorkingDirectory().getChildFile ("help.pdf"));

    tabs.setCurrentTabIndex (MainComponent::repeatTab);
    frame->timerCallback();
    EXPECT_EQ (frame.guidesOpened.size(), 1u);
    EXPECT_FALSE (frame->isTimerRunning()) << "idle while no tab changes";

    tabs.setCurrentTabIndex (MainComponent::helpTab);
    frame->timerCallback();
    EXPECT_EQ (frame.guidesOpened.size(), 2u);
}

TEST_F (Display, TheGuideAlsoOpensThroughTheRealTimer)
{
    frame->getTabs().setCurrentTabIndex (MainComponent::helpTab);
    // Timer callbacks arrive through the message loop, so the loop has to run. The wait ends with
    // the first guide, or after 500 rounds of 2 ms, about a second.
    for (int i = 0; i < 500 && frame.guidesOpened.empty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    EXPECT_EQ (frame.guidesOpened.size(), 1u);
}
} // namespace
} // namespace vemo::frametest

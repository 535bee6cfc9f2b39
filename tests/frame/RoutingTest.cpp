#include "FrameTestSupport.h"

namespace vemo::frametest
{
namespace
{
namespace event = vemo::linkevent;
namespace request = vemo::pagerequest;
namespace link = vemo::linkrequest;
namespace page = vemo::pageevent;
using D = Destination;
constexpr int anyTab = -1;

struct RouteCase
{
    int code, p1, p2, p3;
    int tab; // the current tab while the message arrives, or anyTab
    std::vector<Delivery> expected;
};

// What every code reaches, with which values. Arguments are chosen to differ from each other so
// that a swapped or dropped value shows.
const std::vector<RouteCase> routeCases = {
    // The dump has been read: four pages reload. A disconnection reloads nothing.
    { event::connection, 1, 0, 0, anyTab, { { D::curvesPage, page::curvesReloaded, 0, 0, 0 }, { D::assignmentPage, page::assignmentReloaded, 0, 0, 0 }, { D::responsePage, page::responseReloaded, 0, 0, 0 }, { D::repeatPage, page::repeatReloaded, 0, 0, 0 } } },
    { event::connection, 0, 0, 0, anyTab, {} },
    // A file was loaded on the device page: the pages reload, the last one then writes everything.
    { request::reloadCurves, 7, 8, 9, anyTab, { { D::curvesPage, page::curvesReloaded, 0, 0, 0 } } },
    { request::reloadAssignment, 7, 8, 9, anyTab, { { D::assignmentPage, page::assignmentReloaded, 0, 0, 0 } } },
    { request::reloadResponse, 7, 8, 9, anyTab, { { D::responsePage, page::responseReloaded, 0, 0, 0 } } },
    { request::reloadRepeatAndWriteAll, 7, 8, 9, anyTab, { { D::repeatPage, page::repeatReloaded, 0, 0, 0 }, { D::deviceLink, link::allScenes, 0, 0, 0 } } },
    // Page requests go on to the device link as its request of the same name, with the values the
    // table names.
    { request::curve, 3, 1, 9, anyTab, { { D::deviceLink, link::curve, 3, 1, 0 } } },
    { request::scene, 47, 1, 1, anyTab, { { D::deviceLink, link::scene, 47, 1, 1 } } },
    { request::globalParameters, 1, 8, 9, anyTab, { { D::deviceLink, link::globalParameters, 1, 0, 0 } } },
    { request::repeatParameters, 1, 8, 9, anyTab, { { D::deviceLink, link::repeatParameters, 1, 0, 0 } } },
    { request::padBank, 2, 8, 9, anyTab, { { D::deviceLink, link::padBank, 2, 0, 0 } } },
    { request::encoderBank, 1, 8, 9, anyTab, { { D::deviceLink, link::encoderBank, 1, 0, 0 } } },
    { request::selectScene, 12, 8, 9, anyTab, { { D::deviceLink, link::selectScene, 12, 0, 0 } } },
    { request::openThru, 3, 8, 9, anyTab, { { D::deviceLink, link::openThru, 3, 0, 0 } } },
    { request::setThru, 1, 8, 9, anyTab, { { D::deviceLink, link::setThru, 1, 0, 0 } } },
    { request::thruNote, 60, 1, 9, anyTab, { { D::deviceLink, link::thruNote, 60, 1, 0 } } },
    { request::factoryReset, 1, 8, 9, anyTab, { { D::deviceLink, link::factoryReset, 1, 0, 0 } } },
    { request::bankMode, 1, 8, 9, anyTab, { { D::deviceLink, link::bankMode, 1, 0, 0 } } },
    { request::sceneBank, 2, 8, 9, anyTab, { { D::deviceLink, link::sceneBank, 2, 0, 0 } } },
    // Monitor mode from a page; the same code from the device link only changes the display.
    { request::pageShown, 1, 0, 0, anyTab, { { D::deviceLink, link::monitorMode, 1, 0, 0 } } },
    { request::pageShown, 0, 0, 0, anyTab, { { D::deviceLink, link::monitorMode, 0, 0, 0 } } },
    { event::linkReset, 0, 1, 0, anyTab, {} },
    { event::linkReset, 0, 1, 1, anyTab, {} },
    // Full saves: from a page with 0, from the quit question with 1. Without a controller the
    // save cannot run, so the question hears at once that it has ended.
    { request::fullSave, 7, 8, 9, anyTab, { { D::deviceLink, link::fullSave, 0, 0, 0 } } },
    { request::quitSave, 1, 0, 0, anyTab, { { D::deviceLink, link::fullSave, 1, 0, 0 }, { D::dialog, page::saveEnded, 0, 0, 0 } } },
    // Device link events for the pages.
    { event::firmwareVersion, 1, 0x53, 9, anyTab, { { D::devicePage, page::firmwareVersion, 1, 0x53, 0 } } },
    { event::bootLoaderVersion, 1, 0x02, 9, anyTab, { { D::devicePage, page::bootLoaderVersion, 1, 0x02, 0 } } },
    { event::padReport, 3, 100, 7, anyTab, { { D::curvesPage, page::padHit, 3, 100, 7 } } },
    { event::monitorOn, 7, 8, 9, anyTab, { { D::curvesPage, page::sendCurve, 0, 0, 0 } } },
    { request::curveChosen, 5, 8, 9, anyTab, { { D::responsePage, page::curveChosen, 5, 0, 0 } } },
    { event::bootLoaderFound, 1, 8, 9, anyTab, { { D::devicePage, page::bootLoaderFound, 1, 0, 0 } } },
    { event::bootLoaderFound, 0, 8, 9, anyTab, {} },
    { event::thruProblem, 1, 8, 9, anyTab, { { D::devicePage, page::thruProblem, 1, 0, 0 } } },
    // A transfer has finished; the end of the full save asked for at quit (p1 = 1, p3 = 0) also
    // ends the question. The closing phase of an all-scenes write (p3 = 1) does not, whatever
    // save argument it carries.
    { event::transferFinished, 0, 0, 1, anyTab, { { D::devicePage, page::transferFinished, 0, 0, 1 } } },
    { event::transferFinished, 0, 0, 0, anyTab, { { D::devicePage, page::transferFinished, 0, 0, 0 } } },
    { event::transferFinished, 1, 0, 0, anyTab, { { D::devicePage, page::transferFinished, 0, 0, 0 }, { D::dialog, page::saveEnded, 0, 0, 0 } } },
    { event::transferFinished, 1, 5, 1, anyTab, { { D::devicePage, page::transferFinished, 0, 0, 1 } } },
    // A control touched on the controller reaches the page that can show it, if it is showing.
    { event::controlReport, 4, 8, 9, MainComponent::assignmentTab, { { D::assignmentPage, page::controlTouched, 4, 0, 0 } } },
    { event::controlReport, 4, 8, 9, MainComponent::responseTab, { { D::responsePage, page::padTouched, 4, 0, 0 } } },
    { event::controlReport, 4, 8, 9, MainComponent::deviceTab, {} },
    { event::controlReport, 4, 8, 9, MainComponent::curvesTab, {} },
    { event::controlReport, 4, 8, 9, MainComponent::repeatTab, {} },
    { event::controlReport, 4, 8, 9, MainComponent::helpTab, {} },
    // The frame's own display: nothing is passed on.
    { request::firmwareQuestion, 0, 0, 0, anyTab, {} },
    { event::firmwareFinished, 0, 0, 0, anyTab, {} },
    { event::firmwareProgress, 40, 0, 0, anyTab, {} },
    { event::loading, 1, 1, 0, anyTab, {} },
    { event::channelMessage, 0x90, 60, 100, anyTab, {} },
    { event::realTimeMessage, 6, 2, 0, anyTab, {} },
    { request::firmwareKind, 0, 2, 0, anyTab, {} },
    { event::timeOut, 0, 0, 0, anyTab, {} },
    { event::usb, 1, 0, 0, anyTab, {} },
    { request::coverPages, 1, 0, 0, anyTab, {} },
};

TEST_F (LoneFrameTest, EveryCodeReachesWhatTheRoutingTableSays)
{
    for (const auto& c : routeCases)
    {
        SCOPED_TRACE ("code " + juce::String (c.code) + " (" + juce::String (c.p1) + ", " + juce::String (c.p2) + ", " + juce::String (c.p3) + ") on tab " + juce::String (c.tab));
        frame->getTabs().setCurrentTabIndex (c.tab == anyTab ? MainComponent::deviceTab : c.tab);
        frame.delivered.clear();

        frame->route (c.code, c.p1, c.p2, c.p3);

        EXPECT_EQ (frame.delivered, c.expected);
    }
}

TEST_F (LoneFrameTest, CodesNotInTheTableAreIgnored)
{
    // Every code the table does not list, including the codes the frame itself sends onwards.
    std::vector<int> listed;
    for (const auto& c : routeCases)
        listed.push_back (c.code);

    for (int code = -5; code <= 300; ++code)
    {
        if (std::find (listed.begin(), listed.end(), code) != listed.end())
            continue;
        frame.delivered.clear();
        frame->route (code, 1, 1, 1);
        EXPECT_TRUE (frame.delivered.empty()) << "code " << code;
    }
    EXPECT_TRUE (frame->getStatusLabel().isVisible());
    EXPECT_EQ (frame->getStatusLabel().getText(), "Please connect your Vemo.");
    EXPECT_TRUE (frame->getTabs().isVisible());
}

TEST_F (LoneFrameTest, RequestsArriveAtTheDeviceLinkItself)
{
    // MIDI Thru switched on from the device page: the link keeps the choice, port or not.
    ASSERT_FALSE (frame->getDeviceLink().ports().thruEnabled);
    frame->postMessage (new CCustomMessage (request::setThru, 1, 0, 0));
    drain();

    EXPECT_TRUE (frame->getDeviceLink().ports().thruEnabled);
}
} // namespace
} // namespace vemo::frametest

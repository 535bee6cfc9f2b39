#include "FrameTestSupport.h"

namespace vemo::frametest
{
namespace
{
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
    { 0, 1, 0, 0, anyTab, { { D::curvesPage, 30, 0, 0, 0 }, { D::assignmentPage, 31, 0, 0, 0 }, { D::responsePage, 32, 0, 0, 0 }, { D::repeatPage, 33, 0, 0, 0 } } },
    { 0, 0, 0, 0, anyTab, {} },
    // A file was loaded on the device page: the pages reload, the last one then writes everything.
    { 34, 7, 8, 9, anyTab, { { D::curvesPage, 30, 0, 0, 0 } } },
    { 35, 7, 8, 9, anyTab, { { D::assignmentPage, 31, 0, 0, 0 } } },
    { 36, 7, 8, 9, anyTab, { { D::responsePage, 32, 0, 0, 0 } } },
    { 37, 7, 8, 9, anyTab, { { D::repeatPage, 33, 0, 0, 0 }, { D::deviceLink, 97, 0, 0, 0 } } },
    // Page requests go to the device link one code below, with the values the table names.
    { 40, 3, 1, 9, anyTab, { { D::deviceLink, 39, 3, 1, 0 } } },
    { 42, 47, 1, 1, anyTab, { { D::deviceLink, 41, 47, 1, 1 } } },
    { 44, 1, 8, 9, anyTab, { { D::deviceLink, 43, 1, 0, 0 } } },
    { 46, 1, 8, 9, anyTab, { { D::deviceLink, 45, 1, 0, 0 } } },
    { 70, 2, 8, 9, anyTab, { { D::deviceLink, 69, 2, 0, 0 } } },
    { 72, 1, 8, 9, anyTab, { { D::deviceLink, 71, 1, 0, 0 } } },
    { 75, 12, 8, 9, anyTab, { { D::deviceLink, 74, 12, 0, 0 } } },
    { 80, 3, 8, 9, anyTab, { { D::deviceLink, 79, 3, 0, 0 } } },
    { 82, 1, 8, 9, anyTab, { { D::deviceLink, 81, 1, 0, 0 } } },
    { 84, 60, 1, 9, anyTab, { { D::deviceLink, 83, 60, 1, 0 } } },
    // ... or one above.
    { 59, 1, 8, 9, anyTab, { { D::deviceLink, 60, 1, 0, 0 } } },
    { 100, 1, 8, 9, anyTab, { { D::deviceLink, 101, 1, 0, 0 } } },
    { 102, 2, 8, 9, anyTab, { { D::deviceLink, 103, 2, 0, 0 } } },
    // Monitor mode from a page; the same code from the device link only changes the display.
    { 61, 1, 0, 0, anyTab, { { D::deviceLink, 62, 1, 0, 0 } } },
    { 61, 0, 0, 0, anyTab, { { D::deviceLink, 62, 0, 0, 0 } } },
    { 61, 0, 1, 0, anyTab, {} },
    { 61, 0, 1, 1, anyTab, {} },
    // Full saves: from a page with 0, from the quit question with 1. Without a controller the
    // save cannot run, so the question hears at once that it has ended.
    { 65, 7, 8, 9, anyTab, { { D::deviceLink, 66, 0, 0, 0 } } },
    { 90, 1, 0, 0, anyTab, { { D::deviceLink, 66, 1, 0, 0 }, { D::dialog, 91, 0, 0, 0 } } },
    // Device link events for the pages.
    { 48, 1, 0x53, 9, anyTab, { { D::devicePage, 47, 1, 0x53, 0 } } },
    { 50, 1, 0x02, 9, anyTab, { { D::devicePage, 49, 1, 0x02, 0 } } },
    { 57, 3, 100, 7, anyTab, { { D::curvesPage, 56, 3, 100, 7 } } },
    { 63, 7, 8, 9, anyTab, { { D::curvesPage, 64, 0, 0, 0 } } },
    { 87, 5, 8, 9, anyTab, { { D::responsePage, 88, 5, 0, 0 } } },
    { 95, 1, 8, 9, anyTab, { { D::devicePage, 96, 1, 0, 0 } } },
    { 95, 0, 8, 9, anyTab, {} },
    { 98, 1, 8, 9, anyTab, { { D::devicePage, 99, 1, 0, 0 } } },
    // A transfer has finished; the end of the full save asked for at quit (p1 = 1, p3 = 0) also
    // ends the question. The closing phase of an all-scenes write (p3 = 1) does not, whatever
    // save argument it carries.
    { 77, 0, 0, 1, anyTab, { { D::devicePage, 76, 0, 0, 1 } } },
    { 77, 0, 0, 0, anyTab, { { D::devicePage, 76, 0, 0, 0 } } },
    { 77, 1, 0, 0, anyTab, { { D::devicePage, 76, 0, 0, 0 }, { D::dialog, 91, 0, 0, 0 } } },
    { 77, 1, 5, 1, anyTab, { { D::devicePage, 76, 0, 0, 1 } } },
    // A control touched on the controller reaches the page that can show it, if it is showing.
    { 92, 4, 8, 9, MainComponent::assignmentTab, { { D::assignmentPage, 93, 4, 0, 0 } } },
    { 92, 4, 8, 9, MainComponent::responseTab, { { D::responsePage, 94, 4, 0, 0 } } },
    { 92, 4, 8, 9, MainComponent::deviceTab, {} },
    { 92, 4, 8, 9, MainComponent::curvesTab, {} },
    { 92, 4, 8, 9, MainComponent::repeatTab, {} },
    { 92, 4, 8, 9, MainComponent::helpTab, {} },
    // The frame's own display: nothing is passed on.
    { 51, 0, 0, 0, anyTab, {} },
    { 54, 0, 0, 0, anyTab, {} },
    { 55, 40, 0, 0, anyTab, {} },
    { 58, 1, 1, 0, anyTab, {} },
    { 67, 0x90, 60, 100, anyTab, {} },
    { 68, 6, 2, 0, anyTab, {} },
    { 78, 0, 2, 0, anyTab, {} },
    { 89, 0, 0, 0, anyTab, {} },
    { 104, 1, 0, 0, anyTab, {} },
    { 105, 1, 0, 0, anyTab, {} },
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
    frame->postMessage (new CCustomMessage (82, 1, 0, 0));
    drain();

    EXPECT_TRUE (frame->getDeviceLink().ports().thruEnabled);
}
} // namespace
} // namespace vemo::frametest

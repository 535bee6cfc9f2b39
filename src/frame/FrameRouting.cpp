// The frame's routing: one table of what happens to each message, and the frame's own handling
// of the messages that change what it shows.
#include "frame/FrameTexts.h"
#include "frame/MainComponent.h"

#include <array>

namespace text = vemo::frametext;

namespace
{
constexpr int highestCode = 105;
} // namespace

// One row: a code received, where it goes on and under which code, which of its three values go
// with it, and what the frame itself does then. Several rows of one code run in their order.
struct MainComponent::Route
{
    enum class Pass
    {
        nothing, // (0, 0, 0)
        first,   // (p1, 0, 0)
        two,     // (p1, p2, 0)
        all,     // (p1, p2, p3)
        third,   // (0, 0, p3)
    };
    using Own = void (MainComponent::*) (int p1, int p2, int p3);

    int code;
    Destination to;
    int as; // notForwarded: the frame alone handles it
    Pass pass;
    Own own;
};

namespace
{
constexpr int notForwarded = -1;
} // namespace

void MainComponent::route (int code, int p1, int p2, int p3)
{
    namespace event = vemo::linkevent;
    namespace request = vemo::pagerequest;
    namespace link = vemo::linkrequest;
    namespace page = vemo::pageevent;
    using D = Destination;
    using P = Route::Pass;
    using M = MainComponent;
    constexpr auto none = D::deviceLink; // with notForwarded: nothing goes on

    // Ordered by code. Requests from the pages go on to the device link; the link's events go on
    // to the page concerned. pagerequest::reloadAssignment is also linkevent::currentSceneChanged:
    // either way the assignment page reloads. pagerequest::pageShown (p2 = 0) is also
    // linkevent::linkReset (p2 = 1).
    static constexpr Route routes[] = {
        { event::connection, none, notForwarded, P::nothing, &M::connectionChanged },
        { request::reloadCurves, D::curvesPage, page::curvesReloaded, P::nothing, nullptr },
        { request::reloadAssignment, D::assignmentPage, page::assignmentReloaded, P::nothing, nullptr },
        { request::reloadResponse, D::responsePage, page::responseReloaded, P::nothing, nullptr },
        { request::reloadRepeatAndWriteAll, D::repeatPage, page::repeatReloaded, P::nothing, nullptr },
        { request::reloadRepeatAndWriteAll, D::deviceLink, link::allScenes, P::nothing, nullptr },
        { request::curve, D::deviceLink, link::curve, P::two, nullptr },
        { request::scene, D::deviceLink, link::scene, P::all, nullptr },
        { request::globalParameters, D::deviceLink, link::globalParameters, P::first, nullptr },
        { request::repeatParameters, D::deviceLink, link::repeatParameters, P::first, nullptr },
        { event::firmwareVersion, D::devicePage, page::firmwareVersion, P::two, nullptr },
        { event::bootLoaderVersion, D::devicePage, page::bootLoaderVersion, P::two, nullptr },
        { request::firmwareQuestion, none, notForwarded, P::nothing, &M::askFirmwareQuestion },
        { event::firmwareFinished, none, notForwarded, P::nothing, &M::firmwareFinished },
        { event::firmwareProgress, none, notForwarded, P::nothing, &M::showFirmwareProgress },
        { event::padReport, D::curvesPage, page::padHit, P::all, nullptr },
        { event::loading, none, notForwarded, P::nothing, &M::showLoading },
        { request::factoryReset, D::deviceLink, link::factoryReset, P::first, &M::rememberReset },
        { request::pageShown, none, notForwarded, P::nothing, &M::pageShownOrLinkReset },
        { event::monitorOn, D::curvesPage, page::sendCurve, P::nothing, nullptr },
        { request::fullSave, D::deviceLink, link::fullSave, P::nothing, nullptr }, // with 0: a page's save
        { event::channelMessage, none, notForwarded, P::nothing, &M::showChannelMessage },
        { event::realTimeMessage, none, notForwarded, P::nothing, &M::showRealTimeMessage },
        { request::padBank, D::deviceLink, link::padBank, P::first, nullptr },
        { request::encoderBank, D::deviceLink, link::encoderBank, P::first, nullptr },
        { request::selectScene, D::deviceLink, link::selectScene, P::first, nullptr },
        { event::transferFinished, D::devicePage, page::transferFinished, P::third, &M::transferFinished },
        { request::firmwareKind, none, notForwarded, P::nothing, &M::firmwareKindChosen },
        { request::openThru, D::deviceLink, link::openThru, P::first, nullptr },
        { request::setThru, D::deviceLink, link::setThru, P::first, nullptr },
        { request::thruNote, D::deviceLink, link::thruNote, P::two, nullptr },
        { request::curveChosen, D::responsePage, page::curveChosen, P::first, nullptr },
        { event::timeOut, none, notForwarded, P::nothing, &M::timedOut },
        { request::quitSave, none, notForwarded, P::nothing, &M::quitSaveAsked },
        { event::controlReport, none, notForwarded, P::nothing, &M::controlTouched },
        { event::bootLoaderFound, none, notForwarded, P::nothing, &M::bootLoaderFound },
        { event::thruProblem, D::devicePage, page::thruProblem, P::first, nullptr },
        { request::bankMode, D::deviceLink, link::bankMode, P::first, nullptr },
        { request::sceneBank, D::deviceLink, link::sceneBank, P::first, nullptr },
        { event::usb, none, notForwarded, P::nothing, &M::usbChanged },
        { request::coverPages, none, notForwarded, P::nothing, &M::coverPages },
    };
    constexpr int rowCount = (int) std::size (routes);

    // The first row of each code, so a message finds its rows at once; -1: ignored.
    static constexpr auto firstRow = [] {
        std::array<int, highestCode + 1> first {};
        for (auto& f : first)
            f = -1;
        for (int i = rowCount - 1; i >= 0; --i)
            first[(size_t) routes[i].code] = i;
        return first;
    }();
    static_assert (
        [] {
            for (int i = 1; i < rowCount; ++i)
                if (routes[i - 1].code > routes[i].code)
                    return false;
            return routes[rowCount - 1].code <= highestCode;
        }(),
        "the rows are ordered by code");

    if (code < 0 || code > highestCode)
        return;
    for (int i = firstRow[(size_t) code]; i >= 0 && i < rowCount && routes[i].code == code; ++i)
    {
        const Route& r = routes[i];
        if (r.as != notForwarded)
        {
            switch (r.pass)
            {
                case P::nothing: deliver (r.to, r.as); break;
                case P::first: deliver (r.to, r.as, p1); break;
                case P::two: deliver (r.to, r.as, p1, p2); break;
                case P::all: deliver (r.to, r.as, p1, p2, p3); break;
                case P::third: deliver (r.to, r.as, 0, 0, p3); break;
            }
        }
        if (r.own != nullptr)
            (this->*r.own) (p1, p2, p3);
    }
}

//==============================================================================
void MainComponent::connectionChanged (int state, int, int)
{
    using D = Destination;
    namespace page = vemo::pageevent;
    if (state != 0)
    {
        deliver (D::curvesPage, page::curvesReloaded);
        deliver (D::assignmentPage, page::assignmentReloaded);
        deliver (D::responsePage, page::responseReloaded);
        deliver (D::repeatPage, page::repeatReloaded);
        devicePage.configurationRead();
        offerReplacedEdits();
        if (onConfigurationRead)
            onConfigurationRead();
    }
    // The connection changing ends a firmware question or update on the screen; losing the
    // controller in the middle of programming leaves the update unfinished.
    const bool updateCut = (firmwareUpdateRunning || updateUnfinished) && state == 0;
    // The device page first: the connection decides its cover, not the tab change.
    tabs.setCurrentTabIndex (deviceTab);
    endFirmwareDisplay();
    showConnectionState (state);
    if (updateCut)
    {
        showStatus (text::programFailed);
        updateUnfinished = true;
    }
    // A controller gone in the middle of the save asked for at quit ends that save.
    if (state == 0 && quitSaveRunning)
        endQuitSave (0, 0);
}

void MainComponent::askFirmwareQuestion (int, int, int)
{
    showPages (false);
    showStatus (text::reprogramQuestion);
    yesButton.setVisible (true);
    noButton.setVisible (true);
}

void MainComponent::firmwareFinished (int failed, int, int)
{
    endFirmwareDisplay();
    showStatus (failed == 0 ? text::programmed : text::programFailed);
    setCoverVisible (0, true);
}

void MainComponent::showFirmwareProgress (int percent, int, int)
{
    progressSlider.setValue (percent, juce::dontSendNotification);
}

void MainComponent::showLoading (int progress, int started, int)
{
    if (started != 0)
        showStatus (text::loading);
    if (progress == 100)
        statusLabel.setVisible (false);
}

void MainComponent::rememberReset (int which, int, int) { resetAsked = which; }

void MainComponent::pageShownOrLinkReset (int mode, int fromLink, int updateMode)
{
    if (fromLink == 0)
    {
        request (vemo::linkrequest::monitorMode, mode);
    }
    else if (fromLink == 1 && updateMode == 0)
    {
        setCoverVisible (2, false);
        setCoverVisible (3, false);
    }
    monitorShown = static_cast<std::uint8_t> (mode);
    resized();
    coverForCurrentTab();
}

void MainComponent::showChannelMessage (int status, int data1, int data2)
{
    showMidiMessage (vemo::channelMessageBytes (status, data1, data2));
}

void MainComponent::showRealTimeMessage (int byte3, int byte4, int)
{
    showMidiMessage (vemo::realTimeMessageBytes (byte3, byte4));
}

void MainComponent::transferFinished (int saveArgument, int p2, int p3)
{
    // Only the end of a full save (p3 = 0) asked for with 1 is the question's save: the closing
    // phase of an all-scenes write reports whatever save argument is current.
    if (saveArgument != 0 && p3 == 0)
        endQuitSave (p2, p3);
}

void MainComponent::firmwareKindChosen (int shown, int kind, int)
{
    monitorShown = static_cast<std::uint8_t> (shown);
    firmwareKind = static_cast<std::uint8_t> (kind);
    resized();
}

void MainComponent::timedOut (int, int, int)
{
    // Shown also while connected: the cover alone would leave the pages dimmed unexplained.
    endFirmwareDisplay();
    showStatus (text::timeOut);
    setCoverVisible (0, true);
    devicePage.linkTimedOut();
    // The save asked for at quit stalled and was given up: the question must not wait for it.
    if (quitSaveRunning)
        endQuitSave (0, 0);
}

void MainComponent::quitSaveAsked (int, int, int)
{
    quitSaveRunning = true;
    request (vemo::linkrequest::fullSave, 1);
    // Without a controller the save cannot run, so it has ended already.
    if (! deviceLink.isConnectionEstablished())
        endQuitSave (0, 0);
}

void MainComponent::controlTouched (int control, int, int)
{
    if (tabs.getCurrentTabIndex() == assignmentTab)
        deliver (Destination::assignmentPage, vemo::pageevent::controlTouched, control);
    else if (tabs.getCurrentTabIndex() == responseTab)
        deliver (Destination::responsePage, vemo::pageevent::padTouched, control);
}

void MainComponent::bootLoaderFound (int outsideUpdate, int, int)
{
    if (outsideUpdate != 0)
    {
        endFirmwareDisplay();
        setCoverVisible (2, true);
        setCoverVisible (3, true);
        setCoverVisible (0, false);
        tabs.setCurrentTabIndex (deviceTab);
        deliver (Destination::devicePage, vemo::pageevent::bootLoaderFound, outsideUpdate);
        statusLabel.setText ({}, juce::dontSendNotification);
    }
    else
    {
        setCoverVisible (2, false);
        setCoverVisible (3, false);
    }
}

void MainComponent::usbChanged (int unplugged, int, int)
{
    statusLabel.setText (unplugged != 0 ? text::connect : text::loading, juce::dontSendNotification);
}

void MainComponent::coverPages (int covered, int, int)
{
    setCoverVisible (0, covered != 0);
    // The pages are dimmed while a loaded file is written, on whatever tab the user opens: the
    // status says why, not only the device page's own text.
    if (covered != 0)
        showStatus (text::loading);
    else if (statusLabel.getText() == text::loading)
        statusLabel.setVisible (false);
}

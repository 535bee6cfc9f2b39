#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "device/MsgProcessingCenter.h"
#include "frame/DevicePorts.h"
#include "frame/EventMonitor.h"
#include "frame/FrameLayout.h"
#include "pages/assignment/tab2.h"
#include "pages/curves/tab1.h"
#include "pages/device/tab0.h"
#include "pages/help/tab5.h"
#include "pages/repeat/tab4.h"
#include "pages/response/tab3.h"
#include "ui/MyStyle.h"
#include "ui/alertDialog_Update.h"

#include <array>
#include <cstdint>
#include <functional>

// The page frame: hosts the six pages in a tab set, shows the connection state and the MIDI
// monitor, and routes every message: pages post requests here, which go on to the device link
// under a neighbouring code; the device link's events come here and go on to the page concerned.
class MainComponent : public juce::Component
    , public juce::MessageListener
    , public juce::Timer
    , public juce::MidiInputCallback
    , public juce::Button::Listener
    , public juce::Slider::Listener
{
public:
    // Where the frame sends what it routes.
    enum class Destination
    {
        devicePage,
        curvesPage,
        assignmentPage,
        responsePage,
        repeatPage,
        helpPage,
        deviceLink,
        dialog, // the question dialog that is showing, if any
    };

    // Tab indexes of the pages.
    static constexpr int pageCount = 6;
    enum Tab
    {
        deviceTab = 0,
        assignmentTab = 1,
        responseTab = 2,
        curvesTab = 3,
        repeatTab = 4,
        helpTab = 5,
    };

    // With the editor's ports (vemo::editorPorts), or with ports of its own.
    MainComponent();
    explicit MainComponent (vemo::DevicePorts ports);
    ~MainComponent() override;

    void handleMessage (const juce::Message& message) override;
    // What happens to each message: the table in FrameRouting.cpp.
    void route (int code, int p1, int p2, int p3);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}

    void parentHierarchyChanged() override;
    // Keys the pages leave: Ctrl+1..6, Ctrl+Tab and Ctrl+Shift+Tab choose pages; Space presses
    // the focused button.
    bool keyPressed (const juce::KeyPress& key) override;
    // Tab and Shift+Tab skip what a cover hides.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // Whether the control can be used now: shown, enabled and under no cover.
    bool isReachable (const juce::Component& c) const;
    // The keyboard focus to the first control of the page shown, or to the frame itself.
    void focusCurrentPage();

    // Opens the help page's guide once per visit of the help tab.
    void timerCallback() override;

    void showMidiMessage (const vemo::MonitorBytes& bytes) { monitor.showMidiMessage (bytes); }

    // Watches everything the frame routes (tests); called as each message is posted.
    std::function<void (Destination, int code, int p1, int p2, int p3)> onDeliver;
    // What only a desktop can show; replaceable so tests put nothing on the screen.
    std::function<void()> showBusyWarning;
    std::function<void()> showThruLostDialog;
    // Called each time the controller's whole configuration has been read (the application keeps
    // a backup of it then); unset in tests unless they set it.
    std::function<void()> onConfigurationRead;
    // Asks whether unsaved edits that a read replaced go back onto the controller, and answers
    // through the callback (true: put them back); by default the change list, shown after the
    // read's own messages have been handled.
    std::function<void (ChangeQuestion, std::function<void (bool)>)> askToPutBack;

    // Parts, for the application and for tests.
    MsgProcessingCenter& getDeviceLink() noexcept { return deviceLink; }
    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    tab0& getDevicePage() noexcept { return devicePage; }
    tab1& getCurvesPage() noexcept { return curvesPage; }
    tab5& getHelpPage() noexcept { return helpPage; }
    tab2& getAssignmentPage() noexcept { return assignmentPage; }
    vemo::EventMonitor& getMonitor() noexcept { return monitor; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::Label& getPercentLabel() noexcept { return percentLabel; }
    juce::Slider& getProgressSlider() noexcept { return progressSlider; }
    juce::Button& getLookButton() noexcept { return lookButton; }
    juce::Button& getYesButton() noexcept { return yesButton; }
    juce::Button& getNoButton() noexcept { return noButton; }
    juce::Button& getCover (int index) noexcept { return covers[(size_t) index]; }
    const alertDialog_Update& getDialog() const noexcept { return dialog; }
    int getMonitorShown() const noexcept { return monitorShown; }
    int getFirmwareKind() const noexcept { return firmwareKind; }
    bool isFirmwareUpdateRunning() const noexcept { return firmwareUpdateRunning; }
    bool isQuitSaveRunning() const noexcept { return quitSaveRunning; }
    // Called by the device link when a message for the controller could not be sent.
    void controllerMessageNotSent();
    // After a read: unsaved edits it replaced are kept as a backup and offered back.
    void offerReplacedEdits();

private:
    // The tab set, telling the frame when another tab is chosen.
    class FrameTabs : public juce::TabbedComponent
    {
    public:
        explicit FrameTabs (MainComponent& ownerIn)
            : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
              owner (ownerIn) {}
        void currentTabChanged (int, const juce::String&) override { owner.tabChanged(); }

    private:
        MainComponent& owner;
    };

    void tabChanged();
    // The help page can be read without a controller; the other pages are dimmed until one is read.
    void coverForCurrentTab();

    // The page names over the blank tabs, scaled with the tab bar; below the covers.
    class TabNames : public juce::Component
    {
    public:
        explicit TabNames (MainComponent& ownerIn) : owner (ownerIn) { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override;

    private:
        MainComponent& owner;
    };

    // The routing table's rows (FrameRouting.cpp).
    struct Route;
    // The frame's own handling of what it routes, with the message's three values.
    void connectionChanged (int state, int, int);
    void askFirmwareQuestion (int, int, int);
    void firmwareFinished (int failed, int, int);
    void showFirmwareProgress (int percent, int, int);
    void showLoading (int progress, int started, int);
    void rememberReset (int which, int, int);
    void pageShownOrLinkReset (int mode, int fromLink, int updateMode);
    void showChannelMessage (int status, int data1, int data2);
    void showRealTimeMessage (int byte3, int byte4, int);
    void transferFinished (int saveArgument, int p2, int p3);
    void firmwareKindChosen (int shown, int kind, int);
    void timedOut (int, int, int);
    void quitSaveAsked (int, int, int);
    void controlTouched (int control, int, int);
    void bootLoaderFound (int outsideUpdate, int, int);
    void usbChanged (int unplugged, int, int);
    void coverPages (int covered, int, int);

    void deliver (Destination to, int code, int p1 = 0, int p2 = 0, int p3 = 0);
    juce::MessageListener* listenerFor (Destination to);
    void request (int code, int p1 = 0, int p2 = 0, int p3 = 0) { deliver (Destination::deviceLink, code, p1, p2, p3); }

    void showConnectionState (int state);
    void showStatus (const juce::String& text);
    void setCoverVisible (int index, bool visible);
    bool choosePageByKey (int index);
    // A cover that comes over the focused control takes the focus to the frame.
    void keepFocusUncovered();
    // Shows or hides the tab set; the status text moves to where it hides nothing.
    void showPages (bool shown);
    void placeStatus();
    void startFirmwareUpdate();
    void cancelFirmwareUpdate();
    // Back from the firmware question or progress to the pages, whatever ended them.
    void endFirmwareDisplay();
    void endQuitSave (int p2, int p3);

    void showBusyWarningBox();
    void showThruLostBox();

    tab0 devicePage { this };
    tab1 curvesPage { this };
    tab2 assignmentPage { this };
    tab3 responsePage { this };
    tab4 repeatPage { this };
    tab5 helpPage { this };
    MsgProcessingCenter deviceLink;
    // Never shown: building it with this listener makes the frame the target of every later dialog.
    alertDialog_Update dialog { this };
    MyStyle style;

    FrameTabs tabs { *this };
    TabNames tabNames { *this };
    vemo::EventMonitor monitor;
    std::array<juce::ImageButton, vemo::FrameLayout::coverCount> covers;
    juce::Label statusLabel;
    juce::TextButton lookButton { "Just have look" };
    juce::TextButton yesButton { "Yes" };
    juce::TextButton noButton { "No" };
    juce::Slider progressSlider;
    juce::Label percentLabel;
    juce::Image background;

    std::uint8_t monitorShown = 0;
    std::uint8_t firmwareKind = 0;
    // From "Yes" to whatever ends the update: the progress display is up and the pages hidden.
    bool firmwareUpdateRunning = false;
    // The last update ended unfinished: the disconnection that follows keeps saying so, until the
    // controller has been read again.
    bool updateUnfinished = false;
    // The factory reset asked for last (0: all settings, 1: the user curves), until the read
    // that follows it; -1 when none.
    int resetAsked = -1;
    bool guideOpenedThisVisit = false;
    // The full save asked for by the quit question; the question closes when it ends.
    bool quitSaveRunning = false;
    juce::Component::SafePointer<juce::DialogWindow> thruLostWindow;
    // Any click hides the focus outline until the keyboard moves the focus again.
    struct MouseHidesOutline : public juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override;
    };
    MouseHidesOutline mouseHidesOutline;
    // The window's key listener, for keys that come while nothing in the frame has the focus.
    juce::Component::SafePointer<juce::Component> keyWindow;
    std::unique_ptr<juce::KeyListener> windowKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

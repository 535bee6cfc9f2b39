// The editor as the keyboard and a screen reader meet it: every control of every page named and
// giving its value, Tab in reading order past what a cover hides, pages chosen with Ctrl keys,
// and the monitor announcing politely. The frame is put on a (virtual) screen: the library
// builds the accessibility tree only for components in a window.
#include "RigTestSupport.h"

#include "Screen.h"
#include "pages/shared/PageTimer.h"
#include "ui/KeyboardAccess.h"

#include <map>
#include <set>

namespace vemo::frametest
{
namespace
{
juce::AccessibilityHandler* handlerOf (juce::Component* c) { return c != nullptr ? c->getAccessibilityHandler() : nullptr; }

juce::String titleOf (juce::Component* c)
{
    auto* h = handlerOf (c);
    return h != nullptr ? h->getTitle() : juce::String ("<no handler>");
}

// What a user operates: it takes the keyboard or can be pressed. (For a screen reader every
// label and group is "focusable" too.)
bool isControl (juce::AccessibilityHandler& h)
{
    return ! h.isIgnored() && (h.getComponent().getWantsKeyboardFocus() || h.getActions().contains (juce::AccessibilityActionType::press));
}

bool hasValue (juce::AccessibilityRole role)
{
    using R = juce::AccessibilityRole;
    return role == R::slider || role == R::comboBox || role == R::toggleButton || role == R::editableText;
}

void collectControls (juce::AccessibilityHandler& h, std::vector<juce::AccessibilityHandler*>& out)
{
    for (auto* child : h.getChildren())
    {
        if (isControl (*child))
            out.push_back (child);
        collectControls (*child, out);
    }
}

class KeyboardAccess : public RigTest
{
protected:
    void SetUp() override
    {
        if (! vemo::test::screenAvailable())
            GTEST_SKIP() << "needs a display";
        // In a window's content as in the editor: the window's component takes the focus the
        // system gives it late (a focus-in event handled after the test moved on) only when
        // nothing inside has it, so it cannot pull the focus off a control.
        window.setSize (frame->getWidth(), frame->getHeight());
        window.addAndMakeVisible (*frame);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_GE (stepsUntil ([&] { return frame->getDeviceLink().isConnectionEstablished() && ! frame->getCover (0).isVisible(); }, 300), 0)
            << "the dump was never committed";
    }

    void TearDown() override
    {
        window.removeChildComponent (&*frame);
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    juce::Component window;

    void showPage (int tab)
    {
        frame->getTabs().setCurrentTabIndex (tab);
        drain();
    }

    // A key as the window receives it from the system.
    bool press (const juce::KeyPress& key)
    {
        auto* peer = frame->getPeer();
        const bool used = peer != nullptr && peer->handleKeyPress (key);
        drain();
        return used;
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    // Tab from the page's first control round the whole circle: the titles in the order met.
    std::vector<juce::String> tabCircle()
    {
        frame->focusCurrentPage();
        std::vector<juce::String> titles;
        auto* first = focused();
        for (int i = 0; i < 200 && focused() != nullptr; ++i)
        {
            titles.push_back (titleOf (focused()));
            press (juce::KeyPress (juce::KeyPress::tabKey));
            if (focused() == first)
                break;
        }
        return titles;
    }
};

const juce::KeyPress ctrl (int key, bool shift = false)
{
    return juce::KeyPress (key, juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0), 0);
}

//==============================================================================
TEST_F (KeyboardAccess, EveryControlOfEveryPageHasAUniqueTitleAndGivesItsValue)
{
    for (int tab = 0; tab < MainComponent::pageCount; ++tab)
    {
        showPage (tab);
        auto* page = frame->getTabs().getCurrentContentComponent();
        auto* pageHandler = handlerOf (page);
        ASSERT_NE (pageHandler, nullptr) << "tab " << tab;
        EXPECT_TRUE (pageHandler->getTitle().endsWith (" page")) << pageHandler->getTitle();

        std::vector<juce::AccessibilityHandler*> controls;
        collectControls (*pageHandler, controls);
        EXPECT_FALSE (controls.empty()) << "tab " << tab;
        std::map<juce::String, int> seen;
        for (auto* c : controls)
        {
            const auto title = c->getTitle().trim();
            EXPECT_TRUE (title.isNotEmpty()) << "tab " << tab << ": an unnamed control " << c->getComponent().getComponentID()
                                             << " (" << typeid (c->getComponent()).name() << ")";
            if (title.isNotEmpty())
            {
                EXPECT_EQ (++seen[title], 1) << "tab " << tab << ": \"" << title << "\" names two controls";
            }
            if (hasValue (c->getRole()) && c->getRole() != juce::AccessibilityRole::toggleButton)
            {
                EXPECT_NE (c->getValueInterface(), nullptr) << "tab " << tab << ": " << title << " gives no value";
            }
        }
    }
}

TEST_F (KeyboardAccess, TheTabBarReadsThePageNames)
{
    auto& bar = frame->getTabs().getTabbedButtonBar();
    const char* names[] = { "Configuration", "Vemo", "Global", "Velocity Curves", "Repeat", "Help" };
    for (int i = 0; i < MainComponent::pageCount; ++i)
        EXPECT_EQ (titleOf (bar.getTabButton (i)), names[i]);
}

// The order Tab takes on a page, read off the screen left to right and top to bottom. Disabled
// controls (Undo and Redo with nothing to undo) are skipped.
struct FocusOrderCase
{
    int tab;
    std::vector<const char*> titles;
};

TEST_F (KeyboardAccess, TabFollowsTheReadingOrderOfEachPage)
{
    const FocusOrderCase cases[] = {
        { MainComponent::deviceTab,
          // The firmware box (upper right), then the configuration box and the MIDI Thru box; the
          // Thru port's buttons and list wait until MIDI Thru is on. "Update ROM" waits for a file.
          { "Select ROM", "Update Firmware V1.54", "Load Vemo Config", "Save Vemo Config", "Reset To Factory",
            "Reset Factory User Curves", "Save To Vemo", "Backups...", "MIDI Thru" } },
        { MainComponent::responseTab,
          { "Save To Vemo", "Global Channel", "Transpose", "Pad Velocity", "Octave", "Pad", "All Pads", "Pad Threshold of pad 1",
            "Reset Pad Threshold", "Pad Headroom of pad 1", "Reset Pad Headroom", "Aftertouch Threshold of pad 1",
            "Reset Aftertouch Threshold", "Aftertouch Headroom of pad 1", "Reset Aftertouch Headroom" } },
        { MainComponent::repeatTab,
          // "Repeat Mode" waits until repeat is on.
          { "Save To Vemo", "Repeat", "Clock", "Time Division", "Swing", "Gate (%)", "Reset Gate", "Tempo (Bpm)", "Reset Tempo" } },
        { MainComponent::helpTab, { "Open User Guide" } },
        // Undo, Redo and Cancel wait for something to undo, redo or cancel.
        { MainComponent::curvesTab,
          { "Dynamic Curve", "Save To Vemo", "Reset", "Current Curve", "Original Curve", "Dynamic Curve 1 points", "Point",
            "Value", "Draw A Curve By Yourself" } },
        // Row by row across the page: the pad grid as on the Vemo (13..16 on top) beside the
        // editor's lists, then the scene list, the buttons, the encoders and the banks.
        { MainComponent::assignmentTab,
          { "Pad 13", "Pad 14", "Pad 15", "Pad 16", "Message Type", "Pad 9", "Pad 10", "Pad 11", "Pad 12", "MIDI Channel", "Note",
            "Pad 5", "Pad 6", "Pad 7", "Pad 8", "Pad 1", "Pad 2", "Pad 3", "Pad 4", "Scene", "Save To Vemo", "Sync",
            "Note Toggle", "Aftertouch", "Encoder 1", "Encoder 2", "Encoder 3", "Encoder 4", "Encoder 5", "Encoder 6",
            "Pad Bank 1", "Encoder Bank 1", "Scene Bank 1", "Pedal", "Bank Mode" } },
    };
    for (const auto& c : cases)
    {
        showPage (c.tab);
        const auto circle = tabCircle();
        std::vector<juce::String> expected (c.titles.begin(), c.titles.end());
        // The pad-response page goes on with its global sliders; the table names the start.
        std::vector<juce::String> start (circle.begin(), circle.begin() + (long) std::min (circle.size(), expected.size()));
        EXPECT_EQ (start, expected) << "tab " << c.tab;
        EXPECT_EQ (std::set<juce::String> (circle.begin(), circle.end()).size(), circle.size()) << "each control once, tab " << c.tab;
    }
}

TEST_F (KeyboardAccess, ShiftTabWalksTheSameCircleBackwards)
{
    showPage (MainComponent::repeatTab);
    const auto forwards = tabCircle();
    ASSERT_GT (forwards.size(), 2u);
    frame->focusCurrentPage();
    std::vector<juce::String> backwards { titleOf (focused()) };
    for (size_t i = 1; i < forwards.size(); ++i)
    {
        press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
        backwards.push_back (titleOf (focused()));
    }
    std::reverse (backwards.begin() + 1, backwards.end());
    EXPECT_EQ (backwards, forwards);
}

TEST_F (KeyboardAccess, CtrlDigitsAndCtrlTabChooseThePages)
{
    for (int tab : { 4, 1, 5, 0, 2, 3 })
    {
        EXPECT_TRUE (press (ctrl ('1' + tab)));
        EXPECT_EQ (frame->getTabs().getCurrentTabIndex(), tab);
        // The keys go on from the page chosen.
        auto* f = focused();
        ASSERT_NE (f, nullptr);
        if (tab != MainComponent::helpTab || f != &*frame)
        {
            EXPECT_TRUE (frame->getTabs().getCurrentContentComponent()->isParentOf (f)) << "tab " << tab << ": " << titleOf (f);
        }
    }
    showPage (MainComponent::helpTab);
    press (ctrl (juce::KeyPress::tabKey));
    EXPECT_EQ (frame->getTabs().getCurrentTabIndex(), 0) << "round from the last page to the first";
    press (ctrl (juce::KeyPress::tabKey, true));
    EXPECT_EQ (frame->getTabs().getCurrentTabIndex(), MainComponent::helpTab);
}

// The outline marks where the keyboard is, as desktop programs do: it shows once keys move the
// focus, and a click hides it.
TEST_F (KeyboardAccess, TheFocusOutlineShowsWhenKeysMoveTheFocus)
{
    setFocusOutlineShown (false);
    showPage (MainComponent::repeatTab);
    frame->focusCurrentPage();
    EXPECT_FALSE (isFocusOutlineShown());
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (isFocusOutlineShown());
    setFocusOutlineShown (false);
    press (ctrl ('3'));
    EXPECT_TRUE (isFocusOutlineShown()) << "choosing a page by key shows where the keys are";
}

TEST_F (KeyboardAccess, SpacePressesTheFocusedButtonAndReturnToo)
{
    showPage (MainComponent::responseTab);
    auto* page = frame->getTabs().getCurrentContentComponent();
    auto* allPads = dynamic_cast<juce::Button*> (page->findChildWithID ("allPads"));
    ASSERT_NE (allPads, nullptr);
    allPads->grabKeyboardFocus();
    ASSERT_EQ (focused(), allPads);
    const bool before = allPads->getToggleState();
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_NE (allPads->getToggleState(), before);
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (allPads->getToggleState(), before);
}

TEST_F (KeyboardAccess, ArrowsChangeASliderAndTheChangeIsSent)
{
    showPage (MainComponent::repeatTab);
    auto* page = frame->getTabs().getCurrentContentComponent();
    auto* gate = dynamic_cast<juce::Slider*> (page->findChildWithID ("gate"));
    ASSERT_NE (gate, nullptr);
    gate->grabKeyboardFocus();
    ASSERT_EQ (focused(), gate) << "a slider takes the keyboard";
    const double before = gate->getValue();
    frame.delivered.clear();
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (gate->getValue(), before + 1);
    // The page's timer commits a change once no mouse holds the slider.
    auto* pageTimer = dynamic_cast<vemo::PageTimer*> (page);
    ASSERT_NE (pageTimer, nullptr);
    for (int i = 0; i < 3; ++i)
        pageTimer->timerCallback();
    drain();
    EXPECT_NE (std::find_if (frame.delivered.begin(), frame.delivered.end(),
                             [] (const Delivery& d) { return d.to == Destination::deviceLink && d.code == vemo::linkrequest::repeatParameters; }),
               frame.delivered.end())
        << "the keyboard's change goes to the controller";
}

TEST_F (KeyboardAccess, ACoverKeepsTheKeyboardOffWhatItDims)
{
    showPage (MainComponent::repeatTab);
    frame->focusCurrentPage();
    auto* onPage = focused();
    ASSERT_NE (onPage, nullptr);
    ASSERT_TRUE (frame->getTabs().getCurrentContentComponent()->isParentOf (onPage));

    rig.controller().pullOut();
    ASSERT_GE (stepsUntil ([&] { return frame->getCover (0).isVisible() && ! frame->getDeviceLink().isConnectionEstablished(); }, 100), 0);
    showPage (MainComponent::repeatTab);
    auto* page = frame->getTabs().getCurrentContentComponent();
    EXPECT_FALSE (focused() != nullptr && page->isParentOf (focused())) << "the focus left the dimmed page: " << titleOf (focused());
    for (int i = 0; i < 30; ++i)
    {
        press (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_FALSE (focused() != nullptr && page->isParentOf (focused())) << "Tab reached " << titleOf (focused());
    }
    // The pages can still be chosen, and the help page is never dimmed.
    EXPECT_TRUE (press (ctrl ('6')));
    EXPECT_EQ (frame->getTabs().getCurrentTabIndex(), MainComponent::helpTab);
    EXPECT_EQ (titleOf (focused()), "Open User Guide");
}

//==============================================================================
// The monitor: the newest message is announced at once, then at most one a second, and the
// one announced after a burst is the newest of it.
TEST (MonitorAnnouncements, TheNewestMessageIsAnnouncedPolitelyNotEveryLine)
{
    EventMonitor monitor;
    juce::uint32 clock = 5000;
    std::vector<juce::String> heard;
    monitor.now = [&clock] { return clock; };
    monitor.announce = [&heard] (const juce::String& text) { heard.push_back (text); };

    monitor.showMidiMessage (channelMessageBytes (0x90, 60, 100));
    ASSERT_EQ (heard.size(), 1u) << "the first one at once";
    EXPECT_EQ (heard[0], describeMonitorMessage (channelMessageBytes (0x90, 60, 100)).text);

    for (int note = 61; note < 90; ++note)
    {
        clock += 10;
        monitor.showMidiMessage (channelMessageBytes (0x90, note, 100));
    }
    EXPECT_EQ (heard.size(), 1u) << "a burst is not read line by line";
    EXPECT_TRUE (monitor.isAnnouncementWaiting());

    clock += EventMonitor::announcementGapMilliseconds;
    monitor.timerCallback(); // the spacing's timer
    ASSERT_EQ (heard.size(), 2u);
    EXPECT_EQ (heard[1], describeMonitorMessage (channelMessageBytes (0x90, 89, 100)).text) << "the newest of the burst";
    EXPECT_FALSE (monitor.isAnnouncementWaiting());

    clock += EventMonitor::announcementGapMilliseconds + 1;
    monitor.showMidiMessage (channelMessageBytes (0x80, 89, 0));
    EXPECT_EQ (heard.size(), 3u) << "after a quiet second, at once again";
}
} // namespace
} // namespace vemo::frametest

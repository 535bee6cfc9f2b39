// What the frame's own texts and covers look like over the pages and the monitor.
#include "FrameShot.h"
#include "FrameTestSupport.h"

#include "frame/FrameLayout.h"

#include <cmath>

namespace vemo::frametest
{
namespace
{
namespace event = vemo::linkevent;
namespace request = vemo::pagerequest;

using R = juce::Rectangle<int>;

class FrameLook : public LoneFrameTest
{
protected:
    juce::Label& status() { return frame->getStatusLabel(); }

    // Every visible control of the device page, in the frame's coordinates.
    std::vector<std::pair<juce::String, R>> devicePageControls()
    {
        auto& page = frame->getDevicePage();
        std::vector<std::pair<juce::String, R>> controls;
        for (auto* c : page.getChildren())
        {
            if (! c->isVisible())
                continue;
            juce::String name = c->getName();
            if (auto* b = dynamic_cast<juce::Button*> (c))
                name = b->getButtonText();
            else if (auto* g = dynamic_cast<juce::GroupComponent*> (c))
                name = "group \"" + g->getText() + "\"";
            else if (auto* l = dynamic_cast<juce::Label*> (c))
                name = "label \"" + l->getText() + "\"";
            controls.push_back ({ name, frame->getLocalArea (&page, c->getBounds()) });
        }
        return controls;
    }

    // The lines the status text takes at its font and width, and whether they fit its height.
    void expectStatusTextFits()
    {
        const auto font = status().getFont();
        const auto area = status().getBorderSize().subtractedFrom (status().getLocalBounds());
        juce::AttributedString text;
        text.setText (status().getText());
        text.setFont (font);
        text.setJustification (status().getJustificationType());
        juce::TextLayout layout;
        layout.createLayout (text, (float) area.getWidth());
        const int linesThatFit = (int) std::floor ((float) area.getHeight() / font.getHeight());
        EXPECT_LE (layout.getNumLines(), linesThatFit) << "\"" << status().getText() << "\" in " << area.toString();
        EXPECT_LE (layout.getWidth(), (float) area.getWidth()) << status().getText();
    }

    // The brightest green of the monitor's lines as the screen shows them.
    int brightestLineGreen()
    {
        const auto& monitor = frame->getMonitor();
        R lines;
        for (int i = 10; i < EventMonitor::lineCount; ++i)
            lines = lines.getUnion (frame->getLocalArea (&monitor, monitor.line (i).getBounds()));
        const auto shot = frame->createComponentSnapshot (lines, true, 1.0f);
        int brightest = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                brightest = std::max (brightest, (int) shot.getPixelAt (x, y).getGreen());
        return brightest;
    }
};

// The smallest frame the window allows, the width where the status font is largest for the
// frame, the reference size, the first size with the largest font, and a large screen.
const juce::Point<int> frameSizes[] = { { 1050, 613 }, { 1101, 642 }, { 1200, 700 }, { 1601, 934 }, { 3840, 2240 } };

TEST_F (FrameLook, TheStatusTextOverTheDevicePageHidesNoControl)
{
    struct Shown
    {
        int code, p1, p2;
        const char* text;
    };
    // Every text the frame shows while the pages show.
    const Shown shown[] = {
        { event::firmwareFinished, 0, 0, "Programming is finished.Please turn on your Vemo again." },
        { event::firmwareFinished, 1, 0, "Programming fails.Please turn on your Vemo and try again." },
        { event::timeOut, 0, 0, "Time out! Please reconnect your Vemo!" },
        { event::connection, 0, 0, "Please connect your Vemo." },
        { event::loading, 1, 1, "Loading..." },
    };
    for (auto size : frameSizes)
    {
        frame->setSize (size.x, size.y);
        for (const auto& s : shown)
        {
            SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y) + ": " + s.text);
            frame->getTabs().setCurrentTabIndex (MainComponent::deviceTab);
            frame->route (s.code, s.p1, s.p2, 0);
            ASSERT_TRUE (frame->getTabs().isVisible());
            ASSERT_TRUE (status().isVisible());
            ASSERT_EQ (status().getText(), s.text);

            const auto bounds = status().getBounds();
            EXPECT_TRUE (layoutFrame (size.x, size.y).tabs.contains (bounds)) << "over the pages, not the monitor";
            for (const auto& [name, control] : devicePageControls())
                EXPECT_FALSE (bounds.intersects (control)) << "the status " << bounds.toString() << " lies over " << name << " "
                                                           << control.toString();
            expectStatusTextFits();
        }
        // The longest of them.
        frame->route (event::firmwareFinished, 1, 0, 0);
        saveFrameShot (*frame, "frame-status-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");
    }
}

TEST_F (FrameLook, WithThePagesHiddenTheStatusTextStaysAboveTheQuestionAndTheProgress)
{
    for (auto size : frameSizes)
    {
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
        frame->setSize (size.x, size.y);
        frame->route (request::firmwareQuestion, 0, 0, 0);
        frame->route (request::firmwareKind, 0, 2, 0);
        ASSERT_FALSE (frame->getTabs().isVisible());
        for (juce::Component* c : { (juce::Component*) &frame->getYesButton(), (juce::Component*) &frame->getNoButton() })
            EXPECT_FALSE (status().getBounds().intersects (c->getBounds()));
        expectStatusTextFits();

        // Looked at before the device link takes the request: without a controller it ends at once.
        frame->buttonClicked (&frame->getYesButton());
        ASSERT_TRUE (frame->getProgressSlider().isVisible());
        for (juce::Component* c : { (juce::Component*) &frame->getProgressSlider(), (juce::Component*) &frame->getPercentLabel() })
            EXPECT_FALSE (status().getBounds().intersects (c->getBounds()));
        expectStatusTextFits();
        frame->route (event::timeOut, 0, 0, 0);
    }
}

TEST_F (FrameLook, TheMonitorIsVisiblyDimmedWhileItsHeadingSaysNoMessages)
{
    for (int note = 60; note < 66; ++note)
        frame->route (event::channelMessage, 0x90, note, 100);

    frame->route (request::pageShown, 1, 0, 0); // a page that shows the monitor
    ASSERT_EQ (frame->getMonitor().heading().getText(), "MIDI Message");
    ASSERT_FALSE (frame->getCover (1).isVisible());
    const int shownGreen = brightestLineGreen();
    EXPECT_GE (shownGreen, 240) << "the note-on lines' own green";

    frame->route (request::pageShown, 0, 0, 0); // the curves page, which turns the monitor off
    ASSERT_EQ (frame->getMonitor().heading().getText(), "No MIDI Message");
    ASSERT_TRUE (frame->getCover (1).isVisible());
    const int dimmedGreen = brightestLineGreen();
    EXPECT_LT (dimmedGreen, shownGreen * 6 / 10) << "the lines still look as they do while the monitor is on";
    saveFrameShot (*frame, "frame-monitor-off.png");
}
} // namespace
} // namespace vemo::frametest

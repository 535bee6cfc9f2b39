#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/NewComponent.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "MessageLoop.h"
#include "ui/alertDialog_Update.h"

#include "Screen.h"

namespace
{
// These put real windows on the screen; ./test provides a virtual one.
class OnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! vemo::test::screenAvailable())
            GTEST_SKIP() << "needs a display";
    }
};

double aspect (juce::Rectangle<int> r) { return r.getWidth() / static_cast<double> (r.getHeight()); }

TEST_F (OnScreen, MainWindowOpensAtTheFrameSizeWithItsLimits)
{
    KDOT_APPApplication::MainWindow window ("Vemo Editor (Version 1.11)");

    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    ASSERT_NE (dynamic_cast<NewComponent*> (window.getContentComponent()), nullptr);
    EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), 1200);
    EXPECT_EQ (window.getContentComponent()->getBounds().getHeight(), 700);

    auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 1050);
    EXPECT_EQ (limits->getMinimumHeight(), 650);
    EXPECT_EQ (limits->getMaximumWidth(), 65000);
    EXPECT_EQ (limits->getMaximumHeight(), 65000);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1200.0 / 700.0);

    // Resizing goes through the same constrainer as the window's resize corner.
    for (auto wanted : { juce::Rectangle<int> (50, 50, 800, 400), juce::Rectangle<int> (50, 50, 1500, 700) })
    {
        window.setBoundsConstrained (wanted);
        const auto got = window.getBounds();
        // The limits hold for the window with its native frame (title bar and borders on
        // Windows; none on a bare virtual X display).
        auto outer = got;
        if (auto* peer = window.getPeer())
            if (auto frame = peer->getFrameSizeIfPresent())
                outer = frame->addedTo (outer);
        EXPECT_GE (outer.getWidth(), 1050);
        EXPECT_GE (outer.getHeight(), 650);
        EXPECT_NEAR (aspect (outer), 12.0 / 7.0, 0.01) << outer.toString();
        EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), got.getWidth());
    }
}

TEST_F (OnScreen, TheWindowsFullScreenStateReachesItsContent)
{
    KDOT_APPApplication::MainWindow window ("Vemo Editor (Version 1.11)");
    auto* content = dynamic_cast<NewComponent*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);

    window.setFullScreen (true);
    dispatchUntil ([&] { return content->isFullScreen(); });
    ASSERT_TRUE (content->isFullScreen());

    // Without a window manager the window keeps its size; the letterbox maths is checked headless.
    const auto frame = content->getMainComponent().getBounds();
    EXPECT_EQ (frame, vemo::letterbox (content->getWidth(), content->getHeight()).toNearestInt());
    EXPECT_NEAR (aspect (frame), 12.0 / 7.0, 0.01);

    window.setFullScreen (false);
    dispatchUntil ([&] { return ! content->isFullScreen(); });
    EXPECT_EQ (content->getMainComponent().getBounds(), content->getLocalBounds());
}

// Runs the dialog in its real modal window; `act` runs inside the modal loop. A backstop closes
// the window if `act` did not, so a fault ends the test instead of hanging it.
// Timers that end with the call, unlike callAfterDelay's, whose backstop would outlive the test.
struct OneShot : juce::Timer
{
    std::function<void()> call;
    void timerCallback() override
    {
        stopTimer();
        call();
    }
};

int runModally (alertDialog_Update& dialog, std::function<void (juce::DocumentWindow&)> act, juce::String& title)
{
    juce::Component::SafePointer<alertDialog_Update> safe (&dialog);
    OneShot acting, backstop;
    acting.call = [safe, act, &title] {
        if (safe != nullptr)
            if (auto* window = safe->findParentComponentOfClass<juce::DocumentWindow>())
            {
                title = window->getName();
                act (*window);
            }
    };
    backstop.call = [safe] {
        if (safe != nullptr)
            safe->closeWithResult (-1);
    };
    acting.startTimer (50);
    backstop.startTimer (5000);
    return vemo::runDialogModally (dialog, nullptr);
}

TEST_F (OnScreen, TheConfirmationWindowReturnsWhatTheDialogClosesWith)
{
    juce::String title;

    alertDialog_Update confirmation;
    confirmation.setMode (DialogMode::confirmation);
    EXPECT_EQ (runModally (
                   confirmation, [&] (auto&) { confirmation.buttonClicked (&confirmation.getYesButton()); }, title),
               100);
    EXPECT_EQ (title, "Confirmation");

    alertDialog_Update question;
    EXPECT_EQ (runModally (
                   question, [] (juce::DocumentWindow& w) { w.closeButtonPressed(); }, title),
               100)
        << "closing the question's window keeps the editor open";

    alertDialog_Update reset;
    reset.setMode (DialogMode::confirmation);
    EXPECT_EQ (runModally (
                   reset, [] (juce::DocumentWindow& w) { w.closeButtonPressed(); }, title),
               0);
}

TEST_F (OnScreen, SavingAtQuitEndsTheModalLoopWithZero)
{
    vemo::resetImage (vemo::SyncedImage());
    juce::String title;
    struct Frame : juce::MessageListener
    {
        void handleMessage (const juce::Message&) override {}
    } frame;
    alertDialog_Update question (&frame);
    bool closedBeforeTheEnd = true;

    const int result = runModally (
        question, [&] (juce::DocumentWindow& w) {
            question.buttonClicked (&question.getYesButton());
            w.closeButtonPressed(); // ignored while saving
            for (int tick = 0; tick < 20; ++tick)
                question.timerCallback();
            closedBeforeTheEnd = question.getCloseResult().has_value();
            vemo::post (&question, vemo::pageevent::saveEnded);
        },
        title);

    EXPECT_FALSE (closedBeforeTheEnd) << "the display stays until the save has ended";
    EXPECT_EQ (result, 0);
}

#if JUCE_LINUX
// The Linux window's paint timer rests once nothing is left to paint (about 3 s after the last
// paint, when the back buffer is let go) and must wake again for the next repaint. (Under Wine
// the editor's repaint pump does this; windows_tests checks it.)
TEST_F (OnScreen, AWindowThatRestedPaintsTheNextRepaint)
{
    struct Counting : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.fillAll (juce::Colours::white);
        }
    } window;
    window.setBounds (40, 40, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto runFor = [] (int milliseconds) {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };
    dispatchUntil ([&] { return window.paints > 0; });
    ASSERT_GT (window.paints, 0) << "the first frame was never painted";

    for (const int restMs : { 0, 4000 })
    {
        runFor (restMs);
        const int before = window.paints;
        window.repaint();
        dispatchUntil ([&] { return window.paints > before; });
        EXPECT_GT (window.paints, before) << "a repaint after " << restMs << " ms of rest was never painted";
    }
}
#endif
} // namespace

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct CountingComponent : juce::Component
{
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::white);
    }
};

// Runs the message loop until the condition holds or the time is up.
bool runUntil (const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}
} // namespace

// A window on the desktop paints again after each repaint request. Under Wine only the repaint
// pump makes that happen; on Windows the system's vertical blank does.
TEST (WineRepaintPump, AWindowOnTheDesktopPaintsEveryRepaint)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    CountingComponent window;
    window.setBounds (50, 50, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (runUntil ([&] { return window.paints >= 1; }, 5000)) << "the first frame was never painted";

    for (int i = 0; i < 3; ++i)
    {
        const int before = window.paints;
        window.repaint();
        EXPECT_TRUE (runUntil ([&] { return window.paints > before; }, 2000)) << "repaint " << i << " was never painted";
    }
}

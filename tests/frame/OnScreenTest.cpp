#include "FrameTestSupport.h"

#include "Screen.h"

namespace vemo::frametest
{
namespace
{
// These put real windows on the screen; ./test provides a virtual one.
class OnScreen : public FrameTest
{
protected:
    void SetUp() override
    {
        if (! vemo::test::screenAvailable())
            GTEST_SKIP() << "needs a display";
    }

    template <typename Condition>
    bool dispatchUntil (Condition done)
    {
        for (int i = 0; i < 300 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }

    static int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    static alertDialog_Update* shownQuestion()
    {
        if (modalCount() != 1)
            return nullptr;
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        if (window == nullptr || window->getName() != "Confirmation")
            return nullptr;
        return dynamic_cast<alertDialog_Update*> (window->getContentComponent());
    }

    MemoryMidiPorts noPorts;
    FakeUsbPresence noUsb;
};

TEST_F (OnScreen, TheThruWarningShowsOnceAndReturnsAtOnce)
{
    MainComponent frame (DevicePorts { noPorts, noUsb });
    frame.getDeviceLink().stopTicking();

    frame.showThruLostDialog(); // as the device link's tick asks for it: no modal loop runs here
    auto* box = shownQuestion();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getMode(), DialogMode::midiThruLost);
    EXPECT_EQ (box->getMessageLabel().getText(), "Vemo MIDI thru lose! Please check it.");

    frame.showThruLostDialog(); // the scan notices the loss again
    EXPECT_EQ (modalCount(), 1) << "one warning at a time";

    juce::Component::SafePointer<juce::Component> answered (box->getTopLevelComponent());
    box->buttonClicked (&box->getCancelButton());
    ASSERT_TRUE (dispatchUntil ([] { return modalCount() == 0; }));
    // The answered window goes on the next modal update; left for the library's shut-down, its
    // window would stop a timer after the timer thread has ended.
    ASSERT_TRUE (dispatchUntil ([&answered] { return answered == nullptr; }));

    frame.showThruLostDialog(); // a later loss warns again
    EXPECT_NE (shownQuestion(), nullptr);
    // Closing the editor with the warning up takes the warning along.
}
} // namespace
} // namespace vemo::frametest

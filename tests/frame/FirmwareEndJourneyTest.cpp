// The whole editor against the virtual controller: every way a firmware update can end leaves a
// window the user can work with, a text saying what happened, and a controller that is read
// again once it is plugged back in.
#include "FrameShot.h"
#include "FrameTestSupport.h"

#include "virtual/VirtualRig.h"

#include "device/FirmwareBuffers.h"
#include "virtual/ControllerFirmware.h"

#include <functional>

namespace vemo::frametest
{
namespace
{
namespace request = vemo::pagerequest;

const juce::String finishedText ("Programming is finished.Please turn on your Vemo again.");
const juce::String failedText ("Programming fails.Please turn on your Vemo and try again.");
const juce::String timeOutText ("Time out! Please reconnect your Vemo!");

// What the controller receives of a main update before its blocks: the enter-boot message on its
// normal port, then again on its boot loader's port.
constexpr int beforeMainBlocks = 2;
// The main image's signature lies in this block; with it written the controller starts its
// firmware again, without it its boot loader.
constexpr int signatureBlock = controllerfirmware::mainSignatureOffset / 16;

using Mode = VirtualController::Mode;

struct Ending
{
    const char* name;
    int kind; // 2 main firmware, 1 boot loader
    std::function<void (VirtualController&)> arrange;
    int vanishAfterReceived; // -1: stays plugged in
    juce::String text;       // what the status says when the update has ended
    // What the user does afterwards: turn the controller off and on, and when it is gone, after
    // how many ticks it is plugged in again (counted from the start of the update).
    bool powerCycleAfterEnd;
    int plugInAtTick;
    Mode comesBackIn;
};

const Ending endings[] = {
    { "finished", 2, {}, -1, finishedText, true, 0, Mode::normal },
    { "a verify block differs", 2, [] (VirtualController& c) { c.reportVerifyDifferenceAt (100); }, -1, failedText, true, 0, Mode::normal },
    // Its boot loader comes up but never answers: the main image is already erased.
    { "the boot loader stays silent", 2, [] (VirtualController& c) { c.setSilent (true); }, -1, timeOutText, true, 0, Mode::bootLoader },
    // Gone as it restarts; it comes back running its intact firmware.
    { "gone before the boot loader answers, back before the time-out", 2, {}, 1, timeOutText, true, 100, Mode::normal },
    { "gone before the boot loader answers, back after the time-out", 2, {}, 1, timeOutText, false, 600, Mode::normal },
    { "pulled out in the program pass before the signature", 2, {}, beforeMainBlocks + 1000, failedText, false, 0, Mode::bootLoader },
    { "pulled out in the program pass after the signature", 2, {}, beforeMainBlocks + signatureBlock + 10, failedText, false, 0, Mode::normal },
    { "pulled out in the verify pass", 2, {}, beforeMainBlocks + mainFirmwareBlocks + 1 + 500, failedText, false, 0, Mode::normal },
    { "boot loader finished", 1, {}, -1, finishedText, true, 0, Mode::normal },
    { "a boot loader verify block differs", 1, [] (VirtualController& c) { c.reportVerifyDifferenceAt (100); }, -1, failedText, true, 0, Mode::normal },
};

// Each row runs a fresh editor against a fresh controller, so no row inherits another's state.
class FirmwareEndJourney : public FrameTest
{
protected:
    FirmwareEndJourney()
    {
        const auto main = controllerfirmware::makeMainImage ({ 1, 0x54 }, 77);
        std::copy (main.begin(), main.end(), MainFirmwareBuffer().begin());
        const auto boot = controllerfirmware::makeBootLoaderImage ({ 1, 0x03 }, 78);
        std::copy (boot.begin(), boot.end(), BootLoaderBuffer().begin());
    }

    ~FirmwareEndJourney() override
    {
        editor.reset();
        std::fill (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end(), std::uint8_t (0));
        std::fill (BootLoaderBuffer().begin(), BootLoaderBuffer().end(), std::uint8_t (0));
    }

    struct Editor
    {
        VirtualRig rig { VirtualController::Delivery::synchronous, true };
        FrameUnderTest frame { DevicePorts { rig.ports(), rig.usb() } };
    };

    void startEditor()
    {
        editor.reset();
        resetLinkState();
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        editor = std::make_unique<Editor>();
    }

    MainComponent& frame() { return *editor->frame; }
    VirtualController& controller() { return editor->rig.controller(); }

    // One link tick and 20 ms of the controller's clock, every posted message handled.
    void step (int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            frame().getDeviceLink().tick();
            controller().advance (MsgProcessingCenter::tickMilliseconds);
            drain();
        }
    }

    template <typename Condition>
    bool reachedWithin (Condition done, int maxSteps)
    {
        for (int i = 0; i < maxSteps && ! done(); ++i)
            step();
        return done();
    }

    const juce::Label& status() { return frame().getStatusLabel(); }

    bool connected()
    {
        return frame().getDeviceLink().isConnectionEstablished() && ! frame().getCover (0).isVisible() && ! status().isVisible();
    }

    bool showsBootMode()
    {
        return frame().getDevicePage().getModeLabel().getText() == "Boot mode" && frame().getCover (2).isVisible() && ! frame().getCover (0).isVisible();
    }

    bool updateDisplayUp() { return frame().getProgressSlider().isVisible() || ! frame().getTabs().isVisible(); }

    // The window can be worked with: the pages show, nothing of the update is left, and a cover
    // over the pages always comes with a text that says why.
    void expectUsableWindow()
    {
        EXPECT_TRUE (frame().getTabs().isVisible()) << "the pages are hidden";
        EXPECT_FALSE (frame().getProgressSlider().isVisible());
        EXPECT_FALSE (frame().getPercentLabel().isVisible());
        EXPECT_FALSE (frame().getYesButton().isVisible());
        EXPECT_FALSE (frame().getNoButton().isVisible());
        if (frame().getCover (0).isVisible())
        {
            EXPECT_TRUE (status().isVisible() && status().getText().isNotEmpty()) << "a dimmed page and no word why";
        }
    }

    // "Yes" to the question the device page asks for.
    void startUpdate (int kind)
    {
        frame().route (request::firmwareQuestion, 0, 0, 0);
        frame().route (request::firmwareKind, 0, kind, 0);
        frame().getYesButton().triggerClick();
        drain();
        ASSERT_TRUE (frame().getProgressSlider().isVisible());
    }

    std::unique_ptr<Editor> editor;
};

TEST_F (FirmwareEndJourney, EveryEndingLeavesAUsableWindowAndTheControllerIsReadAgain)
{
    for (const auto& e : endings)
    {
        SCOPED_TRACE (e.name);
        startEditor();
        ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 300)) << "not read before the update";
        step (5);

        if (e.arrange)
            e.arrange (controller());
        if (e.vanishAfterReceived >= 0)
            controller().vanishAfterReceived (e.vanishAfterReceived);
        startUpdate (e.kind);

        int ticks = 0;
        bool ended = false;
        for (; ticks < 4000 && ! ended; ++ticks)
        {
            if (ticks == e.plugInAtTick && e.plugInAtTick > 0)
                controller().plugIn();
            step();
            ended = ! updateDisplayUp();
        }
        EXPECT_TRUE (ended) << "the update display is still up, status \"" << status().getText() << "\"";
        EXPECT_EQ (status().getText(), e.text);
        EXPECT_TRUE (status().isVisible());
        expectUsableWindow();
        saveFrameShot (frame(), juce::String ("frame-update-end-") + juce::String ((int) (&e - endings)) + ".png");

        // The user turns the controller off and on, or plugs it in again.
        controller().setSilent (false);
        if (e.powerCycleAfterEnd)
        {
            controller().pullOut();
            step (10);
            expectUsableWindow();
            controller().plugIn();
        }
        else
        {
            for (; ticks < e.plugInAtTick; ++ticks)
                step();
            controller().plugIn();
        }
        EXPECT_EQ (controller().mode(), e.comesBackIn);

        const bool readAgain = reachedWithin ([&] { return e.comesBackIn == Mode::normal ? connected() : showsBootMode(); }, 1000);
        EXPECT_TRUE (readAgain) << "not read again; status \"" << status().getText() << "\", controller in mode "
                                << (int) controller().mode();
        expectUsableWindow();
        EXPECT_EQ (expectBootPort.load(), 0);

        if (e.comesBackIn == Mode::bootLoader && readAgain)
        {
            // Programmed again from its boot loader, it runs its firmware once more.
            startUpdate (2);
            EXPECT_TRUE (reachedWithin ([&] { return status().getText() == finishedText; }, 4000)) << status().getText();
            expectUsableWindow();
        }
    }
}
} // namespace
} // namespace vemo::frametest

// The whole editor (frame, device link, pages) against the virtual controller, in process: the
// device page's jobs from the click to what the controller holds.
#include "frame/RigTestSupport.h"

#include "device/FirmwareBuffers.h"
#include "pages/device/EmbeddedFirmware.h"
#include "virtual/ControllerFirmware.h"
#include "model/Backups.h"
#include "model/ChangeList.h"
#include "model/SceneRecords.h"
#include "model/ConfigFile.h"
#include "virtual/VirtualRig.h"
#include "support/ScratchFolder.h"

namespace vemo::frametest
{
namespace
{
// Everything from the global channel to the pedal's type travels on the wire.
constexpr int wireFrom = 8;
// One past the pedal type's byte, so that loops running from wireFrom while below wireTo include
// it.
constexpr int wireTo = pedalTypeOffset + 1;

class DeviceJourney : public RigTest
{
protected:
    DeviceJourney() : RigTest (false)
    {
        folder.createDirectory();
        // Answers the confirmation in place of the dialog, which would wait for a person. The load
        // and reset tests rely on this answer letting the job go on.
        page().askConfirmation = [] { return 100; };
    }

    ~DeviceJourney() override
    {
        folder.deleteRecursively();
        // The firmware buffer outlives the test, so an image staged by one test is wiped before
        // the next one starts.
        std::fill (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end(), std::uint8_t (0));
    }

    tab0& page() { return frame->getDevicePage(); }

    // The link alone is not enough: the cover still lies over the pages while the configuration is
    // being read or written.
    bool connected() { return frame->getDeviceLink().isConnectionEstablished() && ! frame->getCover (0).isVisible(); }

    void connect()
    {
        // Plugs in only when needed, so that connect() serves both for the first connection and
        // for a return after pullOut().
        if (rig.controller().mode() == VirtualController::Mode::unplugged)
            rig.controller().plugIn();
        ASSERT_GE (stepsUntil ([&] { return connected(); }, 300), 0) << "the configuration was never read";
        step (5);
    }

    void click (juce::Button& b)
    {
        // triggerClick() merely posts the click; drain() lets the button's handler run before the
        // caller looks at the result.
        b.triggerClick();
        drain();
    }

    void choose (juce::Button& button, const juce::File& file)
    {
        // Replaces the file dialog with an immediate answer. The file is captured by value because
        // the page keeps this function after choose() has returned.
        page().chooseFiles = [file] (const tab0::FileRequest&, tab0::FilesChosen done) { done ({ file.getFullPathName() }); };
        click (button);
    }

    // What the controller holds, as an editor image.
    ImageBytes controllerImage (VirtualController::Memory which)
    {
        ImageBytes image {};
        // The controller's memory goes out to a file and comes back through the editor's own
        // reader, so both sides can be compared as images. A new file name for each call keeps
        // earlier exports apart.
        const auto file = folder.getNonexistentChildFile ("controller", ".vemo", false);
        juce::String error;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE (rig.controller().saveFile (file, which, error)) << error;
        EXPECT_EQ (readConfigFile (file, image), FileOutcome::loaded);
        return image;
    }

    static int firstDifference (const ImageBytes& a, const ImageBytes& b)
    {
        // Bytes outside the wire range do not reach the controller, so differences there are
        // ignored. The result is the offset of the first difference, or -1 if the images agree.
        for (int i = wireFrom; i < wireTo; ++i)
            if (a[(std::size_t) i] != b[(std::size_t) i])
                return i;
        return -1;
    }

    // A hidden label may still hold an old text, so it counts as no status at all.
    juce::String status() { return frame->getStatusLabel().isVisible() ? frame->getStatusLabel().getText() : juce::String(); }

    // "Have A New Update" through the question to the end of the programming.
    void updateFromTheStoredImage()
    {
        ASSERT_TRUE (page().getNewUpdateButton().isVisible());
        click (page().getNewUpdateButton());
        ASSERT_EQ (status(), "The Vemo will be reprogrammed, are you sure?");
        ASSERT_TRUE (frame->getYesButton().isVisible());
        // Returns once the click has been handled. The programming goes on from there, and each
        // test waits for the closing status it expects.
        click (frame->getYesButton());
    }
    vemo::test::ScratchFolder scratch { "vemo-device-journey-" };
    // Declared after scratch, which it is initialised from; members are set up in the order of
    // their declaration.
    juce::File folder = scratch.get();
};
} // namespace

TEST_F (DeviceJourney, ALoadedFileIsWhatTheControllerHoldsAfterLoadingFinished)
{
    connect();
    // A configuration as read, with changes the controller does not have.
    auto wanted = ConfigImage();
    // Adding 5 modulo 16 gives a different channel that is still within 0 to 15, for example 14
    // becomes 3.
    wanted[(std::size_t) wireFrom] = (std::uint8_t) ((wanted[(std::size_t) wireFrom] + 5) % 16);
    for (int i = 0; i < 256; ++i)
        wanted[(std::size_t) (curvesOffset + curveSize + i)] = (std::uint8_t) (i / 2);
    const auto file = folder.getChildFile ("wanted.vemo");
    ASSERT_EQ (saveConfigFile (file, wanted), FileOutcome::saved);
    // Makes sure there is something to write. With equal settings the comparison after the load
    // would pass without any transfer.
    ASSERT_NE (firstDifference (controllerImage (VirtualController::Memory::working), wanted), -1);

    choose (page().getLoadConfigButton(), file);
    EXPECT_EQ (page().getStatusLabel().getText(), "Please Wait While File Is Loading...");
    EXPECT_TRUE (frame->getCover (0).isVisible()) << "the pages are covered while the file is written";

    ASSERT_GE (stepsUntil ([&] { return page().getStatusLabel().getText() == "Loading Finished."; }, 1000), 0);
    // The closing text can come before the cover is lifted, so the frame gets two more steps.
    step (2);
    EXPECT_FALSE (frame->getCover (0).isVisible());
    EXPECT_TRUE (page().getSaveToVemoButton().isEnabled());
    // Loading reaches the working memory. The stored memory is compared only after the save
    // further down.
    EXPECT_EQ (firstDifference (controllerImage (VirtualController::Memory::working), wanted), -1);
    EXPECT_TRUE (hasUnsavedChanges()) << "written, but the controller keeps it only once it is saved";

    page().getSaveToVemoButton().triggerClick();
    ASSERT_GE (stepsUntil ([&] { return ! hasUnsavedChanges(); }, 4000), 0) << "\"Save To Vemo\" never marked it as saved";
    EXPECT_EQ (firstDifference (controllerImage (VirtualController::Memory::stored), wanted), -1);
}

TEST_F (DeviceJourney, SaveToVemoStoresEditsMadeOnAnotherPage)
{
    connect();
    ASSERT_TRUE (page().getSaveToVemoButton().isEnabled()) << "usable once the configuration has been read";

    // An edit as another page makes it: in the image, not yet on the controller.
    const auto entry = (std::size_t) (curvesOffset + 2 * curveSize + 40);
    // Picks 90, or 91 if the entry is 90 already, so that the edit is a change whatever the
    // controller delivered.
    ConfigImage()[entry] = (std::uint8_t) (ConfigImage()[entry] == 90 ? 91 : 90);
    // Kept as the expected result, because the image is reset and read again later in this test.
    const auto edited = ConfigImage();

    click (page().getSaveToVemoButton());
    EXPECT_EQ (page().getStatusLabel().getText(), "Saving...Please wait.");
    EXPECT_FALSE (page().getSaveToVemoButton().isEnabled());
    ASSERT_GE (stepsUntil ([&] { return page().getStatusLabel().getText() == "Save Finished."; }, 1000), 0);
    EXPECT_TRUE (page().getSaveToVemoButton().isEnabled());
    EXPECT_EQ (firstDifference (controllerImage (VirtualController::Memory::stored), edited), -1);

    // It survives a power cycle and a new read.
    rig.controller().pullOut();
    step (5);
    // With the image blanked, the edited entry can only come back by being read from the
    // controller.
    resetImage (ConfigImage());
    connect();
    EXPECT_EQ (ConfigImage()[entry], edited[entry]);
}

TEST_F (DeviceJourney, TheStoredUpdateTakesTheControllerTo154)
{
    connect();
    // The label's text ends with a space, and the comparison is exact.
    ASSERT_EQ (page().getFirmwareVersionLabel().getText(), "1.53 ");
    EXPECT_EQ (page().getNewUpdateButton().getButtonText(), "Update Firmware V1.54");

    updateFromTheStoredImage();
    ASSERT_GE (stepsUntil ([&] { return status() == "Programming is finished.Please turn on your Vemo again."; }, 3000), 0)
        << status();
    // The tabs come back with the closing status, although the controller has not been restarted
    // yet.
    EXPECT_TRUE (frame->getTabs().isVisible());

    // The user turns it off and on again.
    rig.controller().pullOut();
    step (10);
    rig.controller().plugIn();
    ASSERT_GE (stepsUntil ([&] { return page().getFirmwareVersionLabel().getText() == "1.54 "; }, 500), 0)
        << page().getFirmwareVersionLabel().getText() << ", controller in mode " << (int) rig.controller().mode();
    EXPECT_EQ (rig.controller().reportedFirmwareVersion().major, 1);
    // The minor version carries its two decimal digits as hex digits: 0x54 is shown as 54.
    EXPECT_EQ (rig.controller().reportedFirmwareVersion().minor, 0x54);
    EXPECT_FALSE (page().getNewUpdateButton().isVisible()) << "nothing newer to offer";
}

TEST_F (DeviceJourney, AVerifyDifferenceEndsInTheFailureText)
{
    connect();
    // Set before the update starts, so that the report is ready when the verify pass gets there.
    rig.controller().reportVerifyDifferenceAt (100);
    updateFromTheStoredImage();
    ASSERT_GE (stepsUntil ([&] { return status() == "Programming fails.Please turn on your Vemo and try again."; }, 3000), 0)
        << status();
    EXPECT_TRUE (frame->getTabs().isVisible());
    EXPECT_FALSE (frame->getProgressSlider().isVisible());
}

TEST_F (DeviceJourney, PullingTheControllerOutMidUpdateEndsInAStatedState)
{
    connect();
    rig.controller().vanishAfterReceived (1000); // well inside the program pass
    updateFromTheStoredImage();

    // Which text appears depends on what the frame notices first, so each of the three is
    // accepted. A progress bar left standing is not.
    const juce::StringArray stated { "Please connect your Vemo.", "Time out! Please reconnect your Vemo!",
                                     "Programming fails.Please turn on your Vemo and try again." };
    // The number of steps is kept and checked with EXPECT, so that the controller's mode is still
    // examined when the wait runs out.
    const int steps = stepsUntil ([&] { return stated.contains (status()) && ! frame->getProgressSlider().isVisible(); }, 1500);
    EXPECT_GE (steps, 0) << "still showing \"" << status() << "\" with the progress at "
                         << frame->getProgressSlider().getValue();
    EXPECT_EQ (rig.controller().mode(), VirtualController::Mode::unplugged);
}

// A main firmware file chosen, then the stored image offered and declined: "Update ROM" must
// program the file its label names, not the stored image staged over it.
TEST_F (DeviceJourney, UpdateRomProgramsTheChosenFileAfterTheStoredOfferWasDeclined)
{
    connect();
    const auto wanted = controllerfirmware::makeMainImage ({ 1, 0x60 }, 77);
    ASSERT_EQ (wanted.size(), (std::size_t) firmwarefile::mainImageSize);
    const auto file = folder.getChildFile ("v160.bin");
    ASSERT_TRUE (file.replaceWithData (wanted.data(), wanted.size()));
    choose (page().getSelectRomButton(), file);
    ASSERT_EQ (page().getRomInfoLabel().getText(), "ROM version is V1.60");
    ASSERT_TRUE (page().getUpdateRomButton().isEnabled());

    // Asking the question stages the stored image in the firmware buffer, over the chosen file.
    // Declining has to leave the file as what "Update ROM" programs.
    click (page().getNewUpdateButton());
    ASSERT_EQ (status(), "The Vemo will be reprogrammed, are you sure?");
    click (frame->getNoButton());

    click (page().getUpdateRomButton());
    ASSERT_EQ (status(), "The Vemo will be reprogrammed, are you sure?");
    click (frame->getYesButton());
    ASSERT_GE (stepsUntil ([&] { return status() == "Programming is finished.Please turn on your Vemo again."; }, 3000), 0)
        << status();

    const auto programmed = rig.controller().firmwareImage();
    const auto stored = EmbeddedFirmware();
    // Checked apart from the comparison with the file, so that a failure tells whether the stored
    // image took its place or something else went wrong.
    EXPECT_FALSE (std::equal (stored.data, stored.data + stored.size, programmed.begin())) << "the stored image was programmed";
    EXPECT_TRUE (programmed == wanted) << "the controller holds the chosen file";
    EXPECT_EQ (controllerfirmware::mainVersion (programmed), (controllerfirmware::Version { 1, 0x60 }));
}

// "Reset To Factory" and "Yes" after a file load: the page says the reset runs, and when the
// controller has been read again, now holding its factory settings.
TEST_F (DeviceJourney, AResetShowsItRunsAndEndsWhenTheControllerWasReadAgain)
{
    struct Case
    {
        const char* button;
        bool curvesOnly;
    };
    for (const auto& c : { Case { "Reset To Factory", false }, Case { "Reset Factory User Curves", true } })
    {
        SCOPED_TRACE (c.button);
        // Settings far from the factory ones, in both memories.
        auto changed = factorySettings();
        // Adding 7 in a byte, or flipping bits of one, cannot give the old value back, so both
        // settings differ from the factory ones whatever those are.
        changed.retriggerTime = (std::uint8_t) (changed.retriggerTime + 7);
        changed.curves[3][40] = (std::uint8_t) (changed.curves[3][40] ^ 0x21);
        rig.controller().setSettings (VirtualController::Memory::stored, changed);
        rig.controller().setSettings (VirtualController::Memory::working, changed);
        // In the second round the controller is still connected from the first. It is pulled out
        // so that connect() reads the settings just placed in it.
        if (rig.controller().mode() != VirtualController::Mode::unplugged)
        {
            rig.controller().pullOut();
            step (5);
        }
        connect();

        // A file loaded and written first, as a user may have done.
        const auto file = folder.getChildFile ("loaded.vemo");
        ASSERT_EQ (saveConfigFile (file, ConfigImage()), FileOutcome::saved);
        choose (page().getLoadConfigButton(), file);
        ASSERT_GE (stepsUntil ([&] { return page().getStatusLabel().getText() == "Loading Finished."; }, 1000), 0);
        step (2);

        int reads = 0;
        // The function refers to the local counter, so it has to be removed again before the round
        // ends and the counter is gone.
        frame->onConfigurationRead = [&] { ++reads; };
        auto& button = juce::String (c.button) == "Reset To Factory" ? page().getResetFactoryButton() : page().getResetCurvesButton();
        click (button);
        EXPECT_EQ (page().getStatusLabel().getText(), "Resetting...Please wait.");
        step (2);
        EXPECT_EQ (page().getStatusLabel().getText(), "Resetting...Please wait.") << "not over before the new read";

        // connected() alone could still be true from before the reset; the counter proves that a
        // new read has taken place.
        ASSERT_GE (stepsUntil ([&] { return reads > 0 && connected(); }, 1000), 0) << "never read again";
        EXPECT_EQ (page().getStatusLabel().getText(), "Reset Finished.");
        const auto now = rig.controller().settings (VirtualController::Memory::working);
        EXPECT_TRUE (now.curves == factoryCurves());
        // This setting tells the two resets apart: the curves-only reset keeps the changed time,
        // the full one brings back the factory value.
        EXPECT_EQ (now.retriggerTime, c.curvesOnly ? changed.retriggerTime : factorySettings().retriggerTime);
        EXPECT_EQ (firstDifference (controllerImage (VirtualController::Memory::working), ConfigImage()), -1)
            << "the page shows what the controller holds after the reset";
        frame->onConfigurationRead = nullptr;
    }
}

// A loaded file's write cut short by a controller pulled out, or one that stops answering and is
// plugged in again: the status says the loading stopped instead of asking the user to wait.
TEST_F (DeviceJourney, ALoadWhoseWriteIsCutShortSaysWhatHappened)
{
    enum class Cut
    {
        pulledOut,
        silent,
    };
    for (const auto cut : { Cut::pulledOut, Cut::silent })
    {
        SCOPED_TRACE (cut == Cut::pulledOut ? "pulled out" : "silent");
        connect();
        auto wanted = ConfigImage();
        wanted[(std::size_t) wireFrom] = (std::uint8_t) ((wanted[(std::size_t) wireFrom] + 3) % 16);
        const auto file = folder.getChildFile ("cut.vemo");
        ASSERT_EQ (saveConfigFile (file, wanted), FileOutcome::saved);

        // Set before the file is chosen, because the click already sends the first messages.
        if (cut == Cut::pulledOut)
            rig.controller().vanishAfterReceived (40); // well inside the 48 scenes
        choose (page().getLoadConfigButton(), file);
        ASSERT_EQ (page().getStatusLabel().getText(), "Please Wait While File Is Loading...");
        if (cut == Cut::silent)
        {
            // Answering stops part-way: the click has sent the first messages already.
            rig.controller().setSilent (true);
            ASSERT_GE (stepsUntil ([&] { return status() == "Time out! Please reconnect your Vemo!"; }, 1000), 0) << status();
            // Given up by the link: the page says so at once.
            EXPECT_EQ (page().getStatusLabel().getText(), "Loading stopped. Please load the file again.");
            // The user reconnects it, as the frame asks.
            rig.controller().pullOut();
            // The controller must answer again before connect() plugs it in, or the configuration
            // could not be read.
            rig.controller().setSilent (false);
        }
        // In the silent case it has been pulled out by now and the wait ends at once. In the other
        // case it is still counting down to its disappearance.
        ASSERT_GE (stepsUntil ([&] { return rig.controller().mode() == VirtualController::Mode::unplugged; }, 1000), 0);
        step (5);
        // The page looks at the connection in its timer; the call by hand saves waiting for the
        // next tick.
        page().timerCallback();
        EXPECT_EQ (page().getStatusLabel().getText(),
                   cut == Cut::pulledOut ? "Loading stopped: Vemo is not connected." : "Loading stopped. Please load the file again.");
        EXPECT_NE (page().getStatusLabel().getText(), "Loading Finished.");

        connect();
        // Once connected again, both cases show the same text, since "not connected" would no
        // longer be true.
        EXPECT_EQ (page().getStatusLabel().getText(), "Loading stopped. Please load the file again.");
        // The new read has replaced the image, so the channel from the file, 3 higher modulo 16,
        // must not be left in the editor.
        EXPECT_NE (firstDifference (ConfigImage(), wanted), -1) << "the editor shows the controller's settings again";
    }
}

TEST_F (DeviceJourney, MidiThruSendsThePlayedNotesToTheChosenPort)
{
    // Added before connecting, so that the port exists when the page lists its outputs.
    auto synth = rig.virtualPorts().addOutput ("Synth");
    connect();

    click (page().getThruToggle());
    // Combo box items cannot have the id 0, so the lookup gives -1 and the search by name runs. It
    // yields -1 itself if the port is not listed, which the ASSERT below catches.
    const int synthIndex = page().getOutputList().indexOfItemId (0) < 0 ? [&] {
        for (int i = 0; i < page().getOutputList().getNumItems(); ++i)
            if (page().getOutputList().getItemText (i) == "Synth")
                return i;
        return -1;
    }()
                                                                        : -1;
    ASSERT_GE (synthIndex, 0);
    page().getOutputList().setSelectedItemIndex (synthIndex, juce::sendNotificationSync);
    click (page().getConnectButton());
    EXPECT_EQ (page().getThruStatusLabel().getText(), "The connection is successful!");
    step (2);

    rig.controller().hitPad (0, 200);
    step (5);
    const auto sent = synth->messages();
    const bool noteOn = std::any_of (sent.begin(), sent.end(), [] (const std::vector<std::uint8_t>& m) {
        // A note-on has 0x9 in the upper half of its first byte and the channel in the lower, so
        // 0x99 passes the mask. Velocity 0 means note-off by MIDI convention and does not count.
        return m.size() == 3 && (m[0] & 0xF0) == 0x90 && m[2] != 0;
    });
    EXPECT_TRUE (noteOn) << sent.size() << " messages reached the port";

    // Off again: nothing more goes there.
    click (page().getThruToggle());
    step (2);
    // Messages still on their way had two steps to arrive. After clearing, whatever is found must
    // come from the second hit.
    synth->clear();
    rig.controller().hitPad (1, 200);
    step (5);
    EXPECT_TRUE (synth->messages().empty());
}

TEST_F (DeviceJourney, EachReadKeepsOneBackup)
{
    ConfigBackups backups (folder.getChildFile ("backups"));
    int reads = 0;
    // Runs at the end of each read, when the image holds the controller's settings; the backup is
    // taken from it there.
    frame->onConfigurationRead = [&] {
        ++reads;
        backups.keep (ConfigImage());
    };
    connect();
    ASSERT_EQ (reads, 1);
    ASSERT_EQ (backups.list().size(), 1);
    auto copy = ConfigImage();
    ASSERT_EQ (readConfigFile (backups.list()[0], copy), FileOutcome::loaded);
    // The backup is read back through the normal file reader, which shows that it can be loaded
    // and not merely that a file exists.
    EXPECT_EQ (copy, ConfigImage());

    // Read again unchanged: no second copy.
    rig.controller().pullOut();
    step (5);
    connect();
    // The second read did happen, so the single backup is due to the unchanged content and not to
    // a missing call.
    EXPECT_EQ (reads, 2);
    EXPECT_EQ (backups.list().size(), 1);
}

TEST_F (DeviceJourney, AnUnwritableBackupFolderDisturbsNothing)
{
    const auto blocked = folder.getChildFile ("blocked");
    // A plain file where a parent folder is needed makes creating the folder fail on any platform,
    // with no need for special permissions.
    ASSERT_TRUE (blocked.replaceWithText ("a file where the folder should be"));
    ConfigBackups backups (blocked.getChildFile ("backups"));
    // Starts as written, so that failed can only have been set by the callback.
    ConfigBackups::Result result = ConfigBackups::Result::written;
    frame->onConfigurationRead = [&] { result = backups.keep (ConfigImage()); };

    connect();
    EXPECT_EQ (result, ConfigBackups::Result::failed);
    EXPECT_TRUE (connected());
    EXPECT_FALSE (hasUnsavedChanges());
    EXPECT_TRUE (page().getSaveToVemoButton().isEnabled());
}
} // namespace vemo::frametest

namespace vemo::frametest
{
namespace
{
// The pictures a person looks at, in the build folder.
juce::File screenshotFolder()
{
    return juce::File (VEMO_SCREENSHOT_DIR);
}

void saveShot (juce::Component& c, const juce::String& name, const juce::Image& overlay = {})
{
    auto shot = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    if (overlay.isValid())
    {
        juce::Graphics g (shot);
        // The overlay is centred on the picture, over a darkened rectangle 3 pixels wider on each
        // side that sets it off from the page. Opacity goes back to full before it is drawn.
        const auto at = shot.getBounds().withSizeKeepingCentre (overlay.getWidth(), overlay.getHeight());
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (at.expanded (3));
        g.setOpacity (1.0f);
        g.drawImageAt (overlay, at.getX(), at.getY());
    }
    auto file = screenshotFolder().getChildFile (name);
    screenshotFolder().createDirectory();
    // A juce::FileOutputStream continues at the end of an existing file, so an old picture has to
    // go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (shot, out));
}
} // namespace

TEST_F (DeviceJourney, Screenshots)
{
    connect();
    frame->setSize (1200, 700);
    saveShot (*frame, "device-connected-offer.png");

    // What a file would change, and the backups, as their windows show them.
    auto wanted = ConfigImage();
    for (int pad = 0; pad < 6; ++pad)
        setPadField (wanted, 2, pad, padNote, 1, 60 + pad);
    setGlobalField (wanted, 2, (getGlobalField (wanted, 2) + 3) % 16);
    wanted[(std::size_t) (curvesOffset + curveSize + 64)] = 100;
    ChangeListDialog changes ({ "Load \"live-set.vemo\"?", listChanges (ConfigImage(), wanted), "Load", "Cancel" });
    saveShot (changes, "device-load-changes.png");
    ConfigBackups backups (folder.getChildFile ("backups"));
    // juce::Time counts months from 0, so 10 is November and 11 is December.
    backups.keep (wanted, juce::Time (2026, 10, 1, 9, 30, 5));
    // The second backup equals the present configuration while the first differs from it, so the
    // list has both kinds to describe.
    backups.keep (ConfigImage(), juce::Time (2026, 11, 2, 18, 4, 0));
    BackupListDialog list (describeBackups (backups.list(), ConfigImage()), backups.getFolder().getFullPathName());
    list.selectRow (1);
    saveShot (list, "device-backup-list.png");

    // A firmware file with nothing where its signature belongs.
    const auto bad = folder.getChildFile ("broken.bin");
    std::vector<std::uint8_t> bytes (51200, 0x42);
    bad.replaceWithData (bytes.data(), bytes.size());
    choose (page().getSelectRomButton(), bad);
    saveShot (*frame, "device-firmware-check-error.png");

    // The reset question, as the dialog shows it over the page.
    const auto asked = makeResetQuestion();
    // The dialog is no child of the frame, so it is painted into an image of its own, on a filled
    // background, and then laid over the frame's picture.
    auto& question = *asked;
    EXPECT_EQ (question.getMessageLabel().getText(),
               "Do you really want to continue?\n\nUnsaved changes on every page will be replaced.");
    question.setVisible (true);
    juce::Image dialog (juce::Image::RGB, question.getWidth(), question.getHeight(), true);
    {
        juce::Graphics g (dialog);
        g.fillAll (juce::Colour (0xFFF0FFFF));
        question.paintEntireComponent (g, true);
    }
    saveShot (*frame, "device-reset-confirmation.png", dialog);

    // The firmware question of the frame.
    click (page().getNewUpdateButton());
    saveShot (*frame, "device-update-question.png");
    // Declined, so that no programming runs when the controller is pulled out next.
    click (frame->getNoButton());

    // The controller found running its boot loader.
    rig.controller().pullOut();
    step (10);
    auto image = rig.controller().firmwareImage();
    // Flipping all bits of a signature byte is sure to change it. The image is altered while the
    // controller is unplugged, and at the next start it stays in its boot loader.
    image[(std::size_t) firmwarefile::mainSignatureOffset] ^= 0xFF;
    rig.controller().setFirmwareImage (image);
    rig.controller().plugIn();
    ASSERT_GE (stepsUntil ([&] { return page().getModeLabel().getText() == "Boot mode"; }, 500), 0);
    step (5);
    saveShot (*frame, "device-boot-mode.png");
}
} // namespace vemo::frametest

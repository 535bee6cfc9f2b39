/*
 * Drives the device page through its buttons and link messages and compares its labels, enabled
 * states and outgoing posts with fixed expectations. Every test but the last works on a fixture
 * page: user actions and events are queued and drained, dialogs are answered from fixture values,
 * and the page's requests collect in a recording target that `take()` empties. Configuration
 * images, link state and firmware buffers are shared outside the page. The fixture resets the
 * first two around a test, while tests that fill the buffers mostly zero them by hand. Because
 * `take()` also removes what it returns, the order of the checks matters.
 */
#include "pages/device/tab0.h"

#include "device/FirmwareBuffers.h"
#include "device/LinkState.h"
#include "model/ConfigFile.h"
#include "pages/shared/PageTestSupport.h"
#include "support/ScratchFolder.h"
#include "ui/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace vemo;
using namespace vemo::pagetest;

namespace
{
// What the page must post, in this order, once a configuration file has been accepted, even one
// shorter than an image. The last value of `reloadRepeatAndWriteAll` is 1 here, and `coverPages`
// carries 1 to cover the pages; the matching `coverPages` 0 is expected later, when
// `transferFinished` arrives with a last value of 1.
const std::vector<Post> reloadPosts { { pagerequest::reloadCurves, 0, 0, 0 },
                                      { pagerequest::reloadAssignment, 0, 0, 0 },
                                      { pagerequest::reloadResponse, 0, 0, 0 },
                                      { pagerequest::reloadRepeatAndWriteAll, 0, 0, 1 },
                                      { pagerequest::coverPages, 1, 0, 0 } };

// The device page on a recording target, with chooser, confirmation and output list answered by
// the test, and a scratch folder of its own.
class DevicePage : public ::testing::Test
{
protected:
    DevicePage()
    {
        // Both images and the link state live outside the page, so whatever an earlier test left
        // there would leak into this one. They are put back before the page gets its first
        // message.
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        resetLinkState();
        // Answers within the call itself: the request is recorded, then `done` runs with
        // `nextChoice` before the page's own call returns. A single drained click therefore covers
        // opening the chooser and handling its result.
        page.chooseFiles = [this] (const tab0::FileRequest& request, tab0::FilesChosen done) {
            requests.push_back (request);
            done (nextChoice);
        };
        // Counts the question as well as answering it, so that a test can tell "asked and
        // declined" from "never asked".
        page.askConfirmation = [this] {
            ++questions;
            return answer;
        };
        page.outputNames = [this] { return outputs; };
        folder.createDirectory();
    }

    // The body runs while `page` and `target` still exist, so messages left in the queue are
    // drained while their receivers are alive. The link state is reset here too, because some
    // tests write its globals directly.
    ~DevicePage() override
    {
        folder.deleteRecursively();
        resetLinkState();
        drain();
    }

    // Delivers an event the way the link does, through the page's message queue. `postMessage`
    // takes ownership of the new message, so it is not deleted here, and without the drain the
    // checks that follow would run before the page has handled it.
    void message (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        page.postMessage (new CCustomMessage (code, p1, p2, p3));
        drain();
    }

    // `triggerClick` only queues the click, hence the drain. A disabled button ignores the queued
    // click, which several tests rely on when they click one and expect no post.
    void click (juce::Button& b)
    {
        b.triggerClick();
        drain();
    }

    // Chooses `paths` (none: cancel) in the next file chooser opened by `button`.
    void chooseWith (juce::Button& button, juce::StringArray paths)
    {
        // Has to be set before the click, since the chooser callback reads it while the click is
        // handled. It keeps its value afterwards, so a later chooser would get the same paths
        // unless they are replaced.
        nextChoice = std::move (paths);
        click (button);
    }

    // Puts exactly `bytes` on disk and returns the file. The stream is closed on return, so the
    // content is complete by the time the page opens it.
    juce::File writeFile (const juce::String& name, const std::vector<std::uint8_t>& bytes)
    {
        auto file = folder.getChildFile (name);
        // A `FileOutputStream` on an existing file starts at its end. Without the delete, a second
        // "rom.bin" would be appended to the first and have the wrong length.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! bytes.empty()) // an empty vector has no data to hand over
            out.write (bytes.data(), bytes.size());
        return file;
    }

    // Builds a file that passes the signature check: `fill` throughout, with the image header laid
    // over the start. Size 10 with fill 0x44 gives six header bytes and then four of 0x44.
    juce::File configFile (const juce::String& name, std::size_t size, std::uint8_t fill)
    {
        std::vector<std::uint8_t> bytes (size, fill);
        // The smaller of the two lengths is copied, so a file shorter than the header gets just
        // the part that fits and the copy stays inside `bytes`.
        std::copy_n (imageHeader.begin(), std::min (size, imageHeader.size()), bytes.begin());
        return writeFile (name, bytes);
    }

    // Builds a firmware file: `fill` throughout, the four signature bytes at `offset`, then one
    // byte each for major and minor version. The minor byte is shown by its hex digits, so the
    // defaults 1 and 0x54 read as V1.54.
    juce::File romFile (const juce::String& name, std::size_t size, std::size_t offset, std::array<std::uint8_t, 4> signature,
                        int major = 1, int minor = 0x54, std::uint8_t fill = 0x3C)
    {
        std::vector<std::uint8_t> bytes (size, fill);
        // Signature and version need six bytes from `offset` on. Where they do not fit, the file
        // stays plain fill instead of being written past its end.
        if (offset + 6 <= size)
        {
            std::copy (signature.begin(), signature.end(), bytes.begin() + (std::ptrdiff_t) offset);
            bytes[offset + 4] = (std::uint8_t) major;
            bytes[offset + 5] = (std::uint8_t) minor;
        }
        return writeFile (name, bytes);
    }

    // Declaration order matters here: `page` is given the address of `target`, so `target` must be
    // built first and destroyed last. In the same way `folder` is taken from `scratch`.
    RecordingTarget target;
    tab0 page { &target };
    vemo::test::ScratchFolder scratch { "vemo-device-page-" };
    juce::File folder = scratch.get();
    std::vector<tab0::FileRequest> requests;
    // An empty list is what the page receives when the user cancels, so a chooser opened without
    // any preparation counts as cancelled.
    juce::StringArray nextChoice;
    juce::StringArray outputs;
    // The reply to the reset question. 100 means yes; the default 0 declines, so a test must opt
    // in before a reset goes out.
    int answer = 0;
    int questions = 0;
};
} // namespace

// Pins the state other tests start from. "NONE" and 255 mark that no configuration file and no
// firmware has been chosen; a chosen image later sets the kind to 1 or 2.
TEST_F (DevicePage, StartsAsAPageWithNothingReportedYet)
{
    EXPECT_EQ (page.getWidth(), 1000);
    EXPECT_EQ (page.getHeight(), 700);
    EXPECT_EQ (page.getConfigFilePath(), "NONE");
    EXPECT_EQ (page.getFirmwareKind(), 255);
    EXPECT_EQ (page.getConnectionLabel().getText(), "USB");
    EXPECT_EQ (page.getModeLabel().getText(), "");
    EXPECT_EQ (page.getFileNameLabel().getText(), "No Configuration File Loaded");
    EXPECT_EQ (page.getNewUpdateButton().getButtonText(), "Have A New Update");
    EXPECT_TRUE (page.getNewUpdateButton().isVisible());
    // These wait for something to happen first: a firmware file that passes its check, a
    // controller that has been read, or MIDI thru switched on. The list type is spelled out
    // because the pointers are of different component classes.
    for (juce::Component* off : std::initializer_list<juce::Component*> { &page.getUpdateRomButton(), &page.getSaveToVemoButton(),
                                                                          &page.getOutputList(), &page.getRefreshButton(),
                                                                          &page.getConnectButton() })
        EXPECT_FALSE (off->isEnabled()) << off->getName();
    for (juce::Component* on : std::initializer_list<juce::Component*> { &page.getLoadConfigButton(), &page.getSaveConfigButton(),
                                                                         &page.getResetFactoryButton(), &page.getResetCurvesButton(),
                                                                         &page.getSelectRomButton(), &page.getThruToggle() })
        EXPECT_TRUE (on->isEnabled());
    const char* groups[] { "Vemo Information", "Configuration", "Vemo Update", "MIDI Thru" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (page.getGroup (i).getText(), groups[i]);
        EXPECT_EQ (page.getGroup (i).findColour (juce::GroupComponent::outlineColourId), juce::Colour (0xFFFF7F50));
    }
    // Building the page must not ask the link for anything by itself.
    EXPECT_TRUE (target.take().empty());
}

// The offer depends on comparing the reported version with the stored one: 0x53 is below 0x54 and
// gets the button with its version text, while the equal 0x54 and the newer 0x60 hide it.
TEST_F (DevicePage, VersionReportsAndTheUpdateOffer)
{
    // The stored image is 1.54: a controller at 1.53 is offered it.
    message (pageevent::firmwareVersion, 1, 0x53);
    EXPECT_EQ (page.getFirmwareVersionLabel().getText(), "1.53 ");
    EXPECT_EQ (page.getDeviceFirmwareVersion(), (FirmwareVersion { 1, 0x53 }));
    EXPECT_TRUE (page.getNewUpdateButton().isVisible());
    EXPECT_EQ (page.getNewUpdateButton().getButtonText(), "Update Firmware V1.54");

    for (int minor : { 0x54, 0x60 })
    {
        message (pageevent::firmwareVersion, 1, minor);
        EXPECT_FALSE (page.getNewUpdateButton().isVisible()) << minor;
    }

    // The minor byte is padded to two hex digits, so 0x02 is shown as "02" and not "2". The
    // expected text ends in a space, as the firmware version label does.
    message (pageevent::bootLoaderVersion, 1, 0x02);
    EXPECT_EQ (page.getBootLoaderVersionLabel().getText(), "1.02 ");
    EXPECT_EQ (page.getModeLabel().getText(), "Normal");
    EXPECT_TRUE (target.take().empty()) << "reports are only shown";
}

// With its signature damaged the stored image has no version to compare, so a report updates the
// version label but leaves the button as it was at the start: visible, with its general text.
TEST_F (DevicePage, AStoredImageWithoutItsSignatureChangesNoOffer)
{
    std::vector<std::uint8_t> broken (vemo::EmbeddedFirmware().data, vemo::EmbeddedFirmware().data + vemo::EmbeddedFirmware().size);
    broken[firmwarefile::mainSignatureOffset] = 0x99;
    // The page is handed a pointer and a size, so `broken` has to stay alive while the messages
    // below make the page look at the image.
    page.storedFirmware = { broken.data(), broken.size() };

    message (pageevent::firmwareVersion, 1, 0x53);
    EXPECT_TRUE (page.getNewUpdateButton().isVisible());
    EXPECT_EQ (page.getNewUpdateButton().getButtonText(), "Have A New Update");
    EXPECT_EQ (page.getFirmwareVersionLabel().getText(), "1.53 ");
}

TEST_F (DevicePage, TheStoredImageIsStagedAndOffered)
{
    auto& buffer = MainFirmwareBuffer();
    // A marker value the staging does not write past the image, so untouched bytes can be
    // recognised afterwards. The buffer is 51200 bytes and the image 51032, which leaves the 168
    // bytes checked below.
    std::fill (buffer.begin(), buffer.end(), std::uint8_t (0xA5));
    message (pageevent::firmwareVersion, 1, 0x53);
    click (page.getNewUpdateButton());

    const auto stored = vemo::EmbeddedFirmware();
    // An assertion rather than an expectation: the comparisons below use this length and the fixed
    // offset 51032, and would be meaningless with another size.
    ASSERT_EQ (stored.size, 51032u);
    EXPECT_TRUE (std::equal (stored.data, stored.data + stored.size, buffer.begin()));
    EXPECT_TRUE (std::all_of (buffer.begin() + 51032, buffer.end(), [] (std::uint8_t b) { return b == 0xA5; }))
        << "the buffer's last 168 bytes keep what they held";
    EXPECT_EQ (page.getFirmwareKind(), 2);
    // The question goes out before the kind, and 2 stands for a main image. The same pair is
    // expected from "Update ROM", with the kind of the chosen file.
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::firmwareQuestion, 0, 0, 0 }, { pagerequest::firmwareKind, 0, 2, 0 } }));
    // The buffer outlives the test and the fixture does not clear it, so it is zeroed here.
    std::fill (buffer.begin(), buffer.end(), std::uint8_t (0));
}

// Ties down the version that other tests take for granted. If the stored image is replaced, the
// 1.53 reports, the "V1.54" texts and the fixed size in this suite have to be revisited.
TEST_F (DevicePage, TheStoredImageCarriesItsSignatureAndVersion)
{
    const auto stored = vemo::EmbeddedFirmware();
    ASSERT_EQ (stored.size, 51032u);
    const auto version = imageVersion (stored.data, stored.size, firmwarefile::mainSignatureOffset, firmwarefile::mainSignature);
    // Asserted first because the next line dereferences the optional, which holds nothing when no
    // version was read.
    ASSERT_TRUE (version.has_value());
    EXPECT_EQ (*version, (FirmwareVersion { 1, 0x54 }));
}

TEST_F (DevicePage, BootModeAndTransferEnds)
{
    message (pageevent::firmwareVersion, 1, 0x53);
    // Finding the boot loader withdraws the 1.53 reported just before: neither version is known in
    // this mode, while the connection label stays "USB".
    message (pageevent::bootLoaderFound);
    EXPECT_EQ (page.getFirmwareVersionLabel().getText(), "N/A");
    EXPECT_EQ (page.getBootLoaderVersionLabel().getText(), "N/A");
    EXPECT_EQ (page.getConnectionLabel().getText(), "USB");
    EXPECT_EQ (page.getModeLabel().getText(), "Boot mode");

    click (page.getSaveToVemoButton()); // disabled: nothing happens
    EXPECT_TRUE (target.take().empty());

    // The last value tells which transfer ended. With 1 it was a load: saving becomes possible and
    // the pages are uncovered by `coverPages` 0. With 0, further down, it was a save: the button
    // comes back and nothing is posted.
    message (pageevent::transferFinished, 0, 0, 1);
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading Finished.");
    EXPECT_TRUE (page.getSaveToVemoButton().isEnabled());
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::coverPages, 0, 0, 0 } }));

    click (page.getSaveToVemoButton());
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::fullSave, 0, 0, 0 } }));
    EXPECT_EQ (page.getStatusLabel().getText(), "Saving...Please wait.");
    // Disabled while the save runs, so a second click cannot queue another full save. The matching
    // end, or one of the ways a save is cut short, enables it again.
    EXPECT_FALSE (page.getSaveToVemoButton().isEnabled());

    message (pageevent::transferFinished, 0, 0, 0);
    EXPECT_EQ (page.getStatusLabel().getText(), "Save Finished.");
    EXPECT_TRUE (page.getSaveToVemoButton().isEnabled());
    EXPECT_TRUE (target.take().empty());
}

// "Save To Vemo", then the controller pulled out (or silent) before the write ends: no 76 ever
// comes. Once the controller has been read again the whole configuration can be written again.
TEST_F (DevicePage, AWriteCutShortDoesNotDisableSaveToVemoForGood)
{
    // A completed read is what makes saving possible on a fresh page, whose save button starts
    // disabled. It is called directly here and does not go through the message queue.
    page.configurationRead();
    ASSERT_TRUE (page.getSaveToVemoButton().isEnabled());
    click (page.getSaveToVemoButton());
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::fullSave, 0, 0, 0 } }));
    EXPECT_FALSE (page.getSaveToVemoButton().isEnabled());

    // No `transferFinished` came in between, so this read is itself the sign that the save is
    // over. It must both enable the button and remove the waiting text.
    page.configurationRead(); // plugged in again and read
    EXPECT_TRUE (page.getSaveToVemoButton().isEnabled());
    EXPECT_EQ (page.getStatusLabel().getText(), "") << "no write is running any more";
    click (page.getSaveToVemoButton());
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::fullSave, 0, 0, 0 } }));
    EXPECT_EQ (page.getStatusLabel().getText(), "Saving...Please wait.");

    // The order is the point: once the end has been reported no save is pending, so the read that
    // follows has nothing to cut short and leaves the result on show.
    message (pageevent::transferFinished, 0, 0, 0);
    page.configurationRead(); // a read after a finished write keeps its result
    EXPECT_EQ (page.getStatusLabel().getText(), "Save Finished.");
    EXPECT_TRUE (page.getSaveToVemoButton().isEnabled());
}

// With no controller read there is nothing to save to: the page says so and asks for nothing.
TEST_F (DevicePage, SaveToVemoWithoutAControllerSaysItDidNotSave)
{
    page.configurationRead();
    bool connected = false; // and then lost
    // The page asks this hook at the click. As `connected` is captured by reference, changing the
    // local further down changes the next answer without replacing the hook.
    page.controllerConnected = [&connected] { return connected; };
    click (page.getSaveToVemoButton());
    EXPECT_TRUE (target.take().empty());
    EXPECT_EQ (page.getStatusLabel().getText(), "Not saved: Vemo is not connected.");
    // Stays enabled because no save was started. The user can click again after reconnecting,
    // which the second half does.
    EXPECT_TRUE (page.getSaveToVemoButton().isEnabled());

    connected = true;
    click (page.getSaveToVemoButton());
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::fullSave, 0, 0, 0 } }));
    EXPECT_EQ (page.getStatusLabel().getText(), "Saving...Please wait.");
}

// The controller stopped answering: a save or a loaded file's write on the way will not finish,
// and the page does not go on saying it runs.
TEST_F (DevicePage, ATimeOutEndsASaveOrAFileWriteThatWasRunning)
{
    page.configurationRead();
    click (page.getSaveToVemoButton());
    ASSERT_EQ (page.getStatusLabel().getText(), "Saving...Please wait.");
    // The time-out ends the save on the page only: the text changes and the button returns, but
    // the `take()` below still finds just the one `fullSave` request.
    page.linkTimedOut();
    EXPECT_EQ (page.getStatusLabel().getText(), "Not saved: Vemo stopped answering.");
    EXPECT_TRUE (page.getSaveToVemoButton().isEnabled());
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::fullSave, 0, 0, 0 } }));

    // Non-zero, so the link counts as connected while the file is loading; 0 is what a lost
    // controller looks like to the page.
    connectionCounter = 300;
    chooseWith (page.getLoadConfigButton(), { configFile ("good.vemo", imageSize, 0x22).getFullPathName() });
    ASSERT_EQ (page.getStatusLabel().getText(), "Please Wait While File Is Loading...");
    page.linkTimedOut();
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading stopped. Please load the file again.");
    // An interrupted save loses its text at the next read, but an interrupted load keeps it: the
    // controller's settings are now in the editor and the user still has to load the file again.
    page.configurationRead(); // read again after reconnecting: still not loaded
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading stopped. Please load the file again.");

    page.linkTimedOut(); // with nothing running, a time-out changes nothing here
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading stopped. Please load the file again.");
}

TEST_F (DevicePage, ResetsOnlyAfterYes)
{
    struct Case
    {
        juce::Button* button;
        int answer;
        std::vector<Post> posts;
    };
    // Both resets use the same request, and the first value separates them: 0 for the factory
    // button, 1 for the curves button. Only 100 is a yes. The -1 row matters because a check for
    // "not zero" would take a closed window for consent.
    const Case cases[] = {
        { &page.getResetFactoryButton(), 100, { { pagerequest::factoryReset, 0, 0, 0 } } },
        { &page.getResetCurvesButton(), 100, { { pagerequest::factoryReset, 1, 0, 0 } } },
        { &page.getResetFactoryButton(), 0, {} },
        { &page.getResetCurvesButton(), 0, {} },
        { &page.getResetFactoryButton(), -1, {} }, // the window closed some other way
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button->getButtonText() + " answered " + juce::String (c.answer));
        answer = c.answer;
        // `questions` keeps counting across the rows, so each row compares with its own starting
        // value. Asking exactly once is expected whatever the answer.
        const int asked = questions;
        click (*c.button);
        EXPECT_EQ (questions, asked + 1);
        EXPECT_EQ (target.take(), c.posts);
    }
}

TEST_F (DevicePage, MidiThruOutputsAndConnect)
{
    outputs = { "Vemo MIDI 1", "Synth", "Drum Machine" };
    // Switching thru on fills the list from `outputNames`, selects the first entry and enables the
    // three controls. All that is posted is `setThru` with 1; no output is opened until "Connect"
    // is clicked.
    click (page.getThruToggle());
    EXPECT_TRUE (page.getThruToggle().getToggleState());
    EXPECT_TRUE (page.getOutputList().isEnabled());
    EXPECT_TRUE (page.getRefreshButton().isEnabled());
    EXPECT_TRUE (page.getConnectButton().isEnabled());
    ASSERT_EQ (page.getOutputList().getNumItems(), 3);
    EXPECT_EQ (page.getOutputList().getSelectedItemIndex(), 0);
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::setThru, 1, 0, 0 } }));

    // The controller's own port: refused, nothing sent.
    click (page.getConnectButton());
    EXPECT_EQ (page.getThruStatusLabel().getText(), "ERR:Vemo was already connected!");
    EXPECT_TRUE (target.take().empty());

    // The synchronous notification lets the page react to the new selection before the click is
    // handled. Index 2 is "Drum Machine", and that index is what `openThru` carries.
    page.getOutputList().setSelectedItemIndex (2, juce::sendNotificationSync);
    click (page.getConnectButton());
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::openThru, 2, 0, 0 } }));
    // Shown as soon as the request has been posted, without waiting for the link. A failure
    // arrives later as `thruProblem` 1 and replaces this text.
    EXPECT_EQ (page.getThruStatusLabel().getText(), "The connection is successful!");

    // The device link could not open it.
    message (pageevent::thruProblem, 1);
    EXPECT_EQ (page.getThruStatusLabel().getText(), "Usb is busy,Please check it");

    // A port came: the list follows, and the chosen output stays chosen.
    outputs = { "Vemo MIDI 1", "Keys Out", "Synth", "Drum Machine" };
    // "Drum Machine" moves from index 2 to index 3 because "Keys Out" was inserted. The selection
    // must follow the name; kept by index it would now be "Synth".
    message (pageevent::thruProblem, 0);
    EXPECT_EQ (page.getThruStatusLabel().getText(), "");
    EXPECT_EQ (page.getOutputList().getNumItems(), 4);
    EXPECT_EQ (page.getOutputList().getText(), "Drum Machine");

    click (page.getThruToggle());
    EXPECT_FALSE (page.getOutputList().isEnabled());
    EXPECT_FALSE (page.getRefreshButton().isEnabled());
    EXPECT_FALSE (page.getConnectButton().isEnabled());
    // Covers everything since the connect, so it also shows that following the changed list posted
    // nothing and did not open the output again.
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::setThru, 0, 0, 0 } }));
}

// With the last output gone the selection has to go as well. An index left at 0 would let
// "Connect" ask for an output that no longer exists.
TEST_F (DevicePage, RefreshWithNoOutputsSelectsNothing)
{
    outputs = { "Synth" };
    click (page.getThruToggle());
    outputs.clear();
    click (page.getRefreshButton());
    EXPECT_EQ (page.getOutputList().getNumItems(), 0);
    EXPECT_EQ (page.getOutputList().getSelectedItemIndex(), -1);
    EXPECT_EQ (page.getOutputList().getText(), "");
    EXPECT_EQ (page.getOutputList().getTextWhenNoChoicesAvailable(), "(no choices)");

    click (page.getConnectButton());
    // The one post is from switching thru on at the start; neither the refresh nor the connect
    // adds to it.
    EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::setThru, 1, 0, 0 } })) << "nothing to connect";
}

// The font step comes from a value v, the height times a factor f that grows with the width. At
// 1000 x 700, f is 1.4 and v is 980, which gives step 3 and a height of 20.
TEST_F (DevicePage, LabelFontsFollowThePageSize)
{
    page.setSize (1000, 700);
    EXPECT_EQ (page.getFontSizeIndex(), 3);
    for (auto* label : page.getSizedLabels())
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 20.0f);

    struct Case
    {
        // `previous` is the step in use before the resize. It matters because a size exactly on a
        // limit keeps it.
        int width, height, previous, index;
    };
    // Where a new step is due, `previous` differs from `index`, so simply returning the old step
    // would fail. In the two rows exactly on a limit they are equal on purpose. The last row shows
    // that a low height outweighs a wide page: 1.4 x 400 is 560, step 0.
    const Case cases[] = {
        { 1000, 700, 0, 3 }, // f 1.4, v 980
        { 600, 650, 5, 0 },  // f 1.0, v 650
        { 750, 700, 0, 1 },  // f 1.1, v 770
        { 850, 700, 0, 2 },  // f 1.25, v 875
        { 1300, 900, 0, 4 }, // f 1.5, v 1350
        { 1500, 900, 0, 5 }, // f 1.6, v 1440
        { 700, 900, 4, 4 },  // width exactly 700: unchanged
        { 600, 700, 2, 2 },  // v exactly 700: unchanged
        { 1000, 400, 3, 0 }, // f 1.4, v 560
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (deviceLabelFontIndex (c.width, c.height, c.previous), c.index) << c.width << " x " << c.height;
    }
    const float sizes[] { 14, 16, 18, 20, 22, 25 };
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (deviceLabelFontSize (i), sizes[i]);

    // The same rule seen through the page: 1.6 x 900 is 1440, step 5, so the labels must have been
    // given 25 by the resize itself.
    page.setSize (1500, 900);
    EXPECT_FLOAT_EQ (page.getStatusLabel().getFont().getHeight(), 25.0f);
}

// Guards the layout against controls drifting out of their frames. `contains` needs the whole
// rectangle inside, so a control that sticks out by one pixel fails. A control added to the page
// needs a row of its own here.
TEST_F (DevicePage, EveryControlLiesInsideItsGroup)
{
    page.setSize (1000, 660); // as the page frame shows it
    struct Member
    {
        juce::Component* control;
        int group;
    };
    const Member members[] = {
        { &page.getFirmwareVersionLabel(), 0 },
        { &page.getBootLoaderVersionLabel(), 0 },
        { &page.getConnectionLabel(), 0 },
        { &page.getModeLabel(), 0 },
        { &page.getSaveConfigButton(), 1 },
        { &page.getLoadConfigButton(), 1 },
        { &page.getResetFactoryButton(), 1 },
        { &page.getResetCurvesButton(), 1 },
        { &page.getFileNameLabel(), 1 },
        { &page.getSaveToVemoButton(), 1 },
        { &page.getStatusLabel(), 1 },
        { &page.getSelectRomButton(), 2 },
        { &page.getRomInfoLabel(), 2 },
        { &page.getUpdateRomButton(), 2 },
        { &page.getNewUpdateButton(), 2 },
        { &page.getThruToggle(), 3 },
        { &page.getOutputList(), 3 },
        { &page.getRefreshButton(), 3 },
        { &page.getConnectButton(), 3 },
        { &page.getThruStatusLabel(), 3 },
    };
    for (const auto& m : members)
        EXPECT_TRUE (page.getGroup (m.group).getBounds().contains (m.control->getBounds()))
            << m.control->getBounds().toString() << " in group " << m.group;

    // The emblem's box: 74.5 % / 77 % of the page, 34.3 % x 24.57 % of it.
    const auto box = page.getEmblemBox();
    // At 1000 x 660: 0.745 x 1000 is 745, 0.77 x 660 is 508.2, 0.343 x 1000 is 343 and 0.2457 x
    // 660 is 162.162. The box therefore ends at 1088 and about 670, past the right and bottom
    // edges of the page.
    EXPECT_NEAR (box.getX(), 745.0f, 0.01f);
    EXPECT_NEAR (box.getY(), 508.2f, 0.01f);
    EXPECT_NEAR (box.getWidth(), 343.0f, 0.01f);
    EXPECT_NEAR (box.getHeight(), 162.162f, 0.01f);
    EXPECT_FALSE (page.getEmblemBox().intersects (page.getGroup (3).getBounds().toFloat()));
}

//==============================================================================
// Configuration files.

TEST_F (DevicePage, LoadingAGoodFileReplacesTheImageAndWritesItToTheController)
{
    const auto file = configFile ("good.vemo", imageSize, 0x22);
    ConfigImage()[500] = 0x7F; // an edit that the file replaces

    // "other.vemo" is never written. Had the page taken the first path instead of the last, the
    // load would fail instead of showing "good.vemo".
    chooseWith (page.getLoadConfigButton(), { folder.getChildFile ("other.vemo").getFullPathName(), file.getFullPathName() });
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Choose a file to open...");
    EXPECT_EQ (requests[0].filter, "*.vemo");
    EXPECT_FALSE (requests[0].saving);
    EXPECT_EQ (requests[0].startAt, juce::File::getCurrentWorkingDirectory());

    // The last of the chosen files.
    EXPECT_EQ (page.getConfigFilePath(), file.getFullPathName());
    EXPECT_EQ (page.getFileNameLabel().getText(), "good.vemo");
    EXPECT_EQ (page.getStatusLabel().getText(), "Please Wait While File Is Loading...");
    EXPECT_EQ (ConfigImage()[500], 0x22);
    // Loading replaces the edited image and not the synced one. That difference is what marks the
    // settings as unsaved until the controller has them.
    EXPECT_NE (ConfigImage(), SyncedImage());
    EXPECT_TRUE (hasUnsavedChanges()) << "unsaved until the controller keeps it";
    EXPECT_EQ (target.take(), reloadPosts);

    // The next chooser opens at that file.
    chooseWith (page.getLoadConfigButton(), {});
    // A page without a file starts its chooser in the working directory; from then on the
    // remembered path is used. The cancelled chooser still records its request, which is all this
    // check needs.
    EXPECT_EQ (requests.back().startAt, file);
}

TEST_F (DevicePage, AFileWithoutTheSignatureIsRefused)
{
    std::vector<std::uint8_t> bytes (imageSize, 0x22);
    std::copy_n (imageHeader.begin(), 6, bytes.begin());
    // Only the sixth byte is wrong, so a check that stopped after five would let the file through.
    bytes[5] = 0x00; // F0 00 20 54 30 00
    const auto file = writeFile ("wrong.vemo", bytes);
    ConfigImage()[500] = 0x11;
    // Copied after the edit at 500, so the comparison below shows that a refused file leaves even
    // unsaved edits alone.
    const auto before = ConfigImage();

    chooseWith (page.getLoadConfigButton(), { file.getFullPathName() });
    EXPECT_EQ (page.getStatusLabel().getText(), "File is not correct.");
    EXPECT_EQ (ConfigImage(), before);
    EXPECT_TRUE (target.take().empty());
    // The path is remembered although the file was refused, so the next chooser opens there.
    EXPECT_EQ (page.getConfigFilePath(), file.getFullPathName());
}

// A short file counts as loaded once its signature is right. It replaces offsets 6 to 9 with 0x44,
// and the rest, such as the 0x12 at 300, keeps its value.
TEST_F (DevicePage, ATenByteFileChangesOnlyItsOwnBytes)
{
    const auto file = configFile ("short.vemo", 10, 0x44);
    auto before = ConfigImage();
    before[300] = 0x12;
    ConfigImage() = before;

    chooseWith (page.getLoadConfigButton(), { file.getFullPathName() });
    for (std::size_t i = 0; i < imageSize; ++i)
        ASSERT_EQ (ConfigImage()[i], i >= 6 && i < 10 ? 0x44 : before[i]) << "offset " << i;
    EXPECT_TRUE (hasUnsavedChanges());
    EXPECT_EQ (target.take(), reloadPosts) << "the reloads and the write follow as for a whole file";
}

// Cancel must leave no trace for any of the three choosers: labels, remembered path, firmware kind
// and image all stay at their starting values. The edit at 400 makes an accidental reset of the
// image visible.
TEST_F (DevicePage, CancellingChangesNothing)
{
    ConfigImage()[400] = 9;
    const auto before = ConfigImage();
    for (auto* button : { &page.getLoadConfigButton(), &page.getSaveConfigButton(), &page.getSelectRomButton() })
        chooseWith (*button, {});
    EXPECT_EQ (requests.size(), 3u);
    EXPECT_EQ (page.getConfigFilePath(), "NONE");
    EXPECT_EQ (page.getFileNameLabel().getText(), "No Configuration File Loaded");
    EXPECT_EQ (page.getStatusLabel().getText(), "");
    EXPECT_EQ (page.getRomInfoLabel().getText(), "");
    EXPECT_EQ (page.getFirmwareKind(), 255);
    EXPECT_EQ (ConfigImage(), before);
    EXPECT_TRUE (target.take().empty());
}

TEST_F (DevicePage, AnUnreadableFileSaysSoInTheNameLabel)
{
    ConfigImage()[400] = 9;
    const auto before = ConfigImage();
    // Two ways to fail: a path that does not exist, and one that exists but is a folder. Both
    // report through the name label rather than the status label, and neither touches the image.
    for (const auto& path : { folder.getChildFile ("missing.vemo").getFullPathName(), folder.getFullPathName() })
    {
        chooseWith (page.getLoadConfigButton(), { path });
        EXPECT_EQ (page.getFileNameLabel().getText(), "File is loaded fail,Please try again.");
        EXPECT_EQ (page.getConfigFilePath(), path) << "the choice is remembered all the same";
        EXPECT_EQ (ConfigImage(), before);
        EXPECT_TRUE (target.take().empty());
    }
}

TEST_F (DevicePage, TheNameLabelShowsTheFileNameAsThisSystemSplitsPaths)
{
    // A backslash is an ordinary character in a file name here; only the platform's separator splits.
    const auto name = juce::File::getSeparatorChar() == '/' ? juce::String ("old\\backup.vemo") : juce::String ("backup.vemo");
    // If the name were split at the backslash on a system that uses "/", the label would read
    // "backup.vemo" and lose the start of the real name.
    const auto file = configFile (name, imageSize, 0x22);
    chooseWith (page.getLoadConfigButton(), { file.getFullPathName() });
    EXPECT_EQ (page.getFileNameLabel().getText(), name);
}

TEST_F (DevicePage, SavingWritesTheImageAndWarnsBeforeReplacingAFile)
{
    // The two images differ at 321, so the file read back shows which one was saved, and the 0x01
    // checked later shows that saving did not mark the controller as up to date.
    ConfigImage()[321] = 0x66;
    SyncedImage()[321] = 0x01;
    const auto file = folder.getChildFile ("saved.vemo");

    // Saving takes the first path of the result, whereas loading takes the last.
    chooseWith (page.getSaveConfigButton(), { file.getFullPathName(), folder.getChildFile ("second.vemo").getFullPathName() });
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Choose a file to save...");
    EXPECT_EQ (requests[0].filter, "*.vemo");
    EXPECT_TRUE (requests[0].saving);
    EXPECT_TRUE (requests[0].warnAboutOverwriting);

    EXPECT_EQ (page.getStatusLabel().getText(), "File is saved now.");
    EXPECT_EQ (page.getFileNameLabel().getText(), "saved.vemo");
    EXPECT_EQ (page.getConfigFilePath(), file.getFullPathName());
    auto read = ConfigImage();
    // `read` starts as a copy just to get the right type. Resetting it first means that a later
    // match can only come from the file.
    resetImage (read);
    ASSERT_EQ (readConfigFile (file, read), FileOutcome::loaded);
    EXPECT_EQ (read, ConfigImage());
    EXPECT_EQ (SyncedImage()[321], 0x01) << "a file is no write to the controller";
    EXPECT_FALSE (folder.getChildFile ("second.vemo").exists()) << "the first of the results";
    EXPECT_TRUE (target.take().empty());

    // Where nothing can be written.
    chooseWith (page.getSaveConfigButton(), { folder.getChildFile ("no/such/folder/x.vemo").getFullPathName() });
    EXPECT_EQ (page.getStatusLabel().getText(), "File is saved fail,Please try again.");
    // A failed save clears the name label, so it does not go on naming a file as if it had just
    // been written.
    EXPECT_EQ (page.getFileNameLabel().getText(), "");
    // The start folder was recorded when the chooser opened, before the failing path was chosen,
    // so it is still the file saved earlier.
    EXPECT_EQ (requests.back().startAt, file) << "the save chooser opens at the last file";

    // An empty result path is no choice.
    const auto path = page.getConfigFilePath();
    // A list holding one empty string differs from the empty list used for cancel, and must
    // likewise leave the remembered path alone.
    chooseWith (page.getSaveConfigButton(), { "" });
    EXPECT_EQ (page.getConfigFilePath(), path);
}

// A name typed without an extension is saved with ".vemo", which the open dialog's filter shows,
// and the name label shows what was saved.
TEST_F (DevicePage, ASaveTypedWithoutExtensionGetsVemoAndShowsTheSavedName)
{
    struct Case
    {
        const char* typed;
        const char* saved;
    };
    // A trailing dot counts as no extension, and the result gets a single dot: "mysetup." becomes
    // "mysetup.vemo". Upper-case ".VEMO" is accepted as it is and gets nothing appended.
    const Case cases[] = {
        { "mysetup", "mysetup.vemo" },
        { "mysetup.", "mysetup.vemo" },
        { "live.vemo", "live.vemo" },
        { "my.setup", "my.setup" }, // an extension of the user's own is kept
        { "UPPER.VEMO", "UPPER.VEMO" },
    };
    // Makes the image differ from a freshly reset one, so the comparison after reading back cannot
    // succeed on defaults alone.
    ConfigImage()[777] = 0x5A;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto typed = folder.getChildFile (c.typed);
        const auto saved = folder.getChildFile (c.saved);
        // The first two rows end up at the same "mysetup.vemo". Removing it keeps the question
        // about replacing a file out of this test.
        saved.deleteFile();
        // Puts the label back to its first text, so a name left by the previous row cannot satisfy
        // the check below.
        page.getFileNameLabel().setText ("No Configuration File Loaded", juce::dontSendNotification);

        chooseWith (page.getSaveConfigButton(), { typed.getFullPathName() });
        EXPECT_EQ (page.getStatusLabel().getText(), "File is saved now.");
        EXPECT_EQ (page.getFileNameLabel().getText(), c.saved);
        EXPECT_EQ (page.getConfigFilePath(), saved.getFullPathName());
        auto read = ConfigImage();
        resetImage (read);
        ASSERT_EQ (readConfigFile (saved, read), FileOutcome::loaded);
        EXPECT_EQ (read, ConfigImage());
        // Only for rows where the name was changed; otherwise the typed file is the saved one and
        // has to exist.
        if (typed != saved)
        {
            EXPECT_FALSE (typed.exists()) << "nothing is written under the name as typed";
        }
        // Found again by the open dialog's filter.
        EXPECT_TRUE (saved.getFileName().endsWithIgnoreCase (".vemo") || juce::String (c.saved) == "my.setup");
        saved.deleteFile();
    }
}

// The chooser warned about "mysetup", which does not exist; "mysetup.vemo" does.
TEST_F (DevicePage, AddingTheExtensionAsksBeforeReplacingAnExistingFile)
{
    // Filled with 0x11, while the image gets 0x5A at 777. That one byte tells later whether the
    // file was kept or replaced.
    const auto existing = configFile ("mysetup.vemo", imageSize, 0x11);
    std::vector<juce::File> asked;
    bool replace = false;
    page.askToReplace = [&] (const juce::File& f) {
        asked.push_back (f);
        return replace;
    };
    ConfigImage()[777] = 0x5A;

    // A no has to stop the save before anything changes: no file written, no status text, and the
    // remembered path still "NONE".
    chooseWith (page.getSaveConfigButton(), { folder.getChildFile ("mysetup").getFullPathName() });
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0], existing);
    auto read = ConfigImage();
    ASSERT_EQ (readConfigFile (existing, read), FileOutcome::loaded);
    EXPECT_EQ (read[777], 0x11) << "kept when the answer is no";
    EXPECT_EQ (page.getStatusLabel().getText(), "");
    EXPECT_EQ (page.getConfigFilePath(), "NONE");

    replace = true;
    chooseWith (page.getSaveConfigButton(), { folder.getChildFile ("mysetup").getFullPathName() });
    ASSERT_EQ (asked.size(), 2u);
    ASSERT_EQ (readConfigFile (existing, read), FileOutcome::loaded);
    EXPECT_EQ (read[777], 0x5A);
    EXPECT_EQ (page.getStatusLabel().getText(), "File is saved now.");
    EXPECT_EQ (page.getFileNameLabel().getText(), "mysetup.vemo");

    // A name chosen as it stands was the chooser's to warn about.
    chooseWith (page.getSaveConfigButton(), { existing.getFullPathName() });
    // Still two: no extension was added this time, so the page does not ask a second time about a
    // file the chooser has already covered.
    EXPECT_EQ (asked.size(), 2u);
}

//==============================================================================
// Jobs on the controller and how they end.

TEST_F (DevicePage, AConfirmedResetShowsItRunsAndWhenTheControllerWasReadAgain)
{
    for (auto* button : { &page.getResetFactoryButton(), &page.getResetCurvesButton() })
    {
        SCOPED_TRACE (button->getButtonText());
        // Gives the status label a known text first, so that a declined reset can be seen to leave
        // it alone.
        message (pageevent::transferFinished, 0, 0, 1);
        ASSERT_EQ (page.getStatusLabel().getText(), "Loading Finished.");
        // Drops the post made by the finished load, so the count after the confirmed reset covers
        // the reset alone.
        target.take();

        answer = 0;
        click (*button);
        EXPECT_EQ (page.getStatusLabel().getText(), "Loading Finished.") << "no reset, nothing to show";

        answer = 100;
        click (*button);
        EXPECT_EQ (target.take().size(), 1u);
        EXPECT_EQ (page.getStatusLabel().getText(), "Resetting...Please wait.");
        // A running reset ignores the link check in the timer, unlike a file load, which the same
        // callback ends when the controller is gone.
        page.timerCallback(); // the controller goes away on purpose meanwhile
        EXPECT_EQ (page.getStatusLabel().getText(), "Resetting...Please wait.");

        // A reset has no end message of its own in this sequence; the next completed read is what
        // finishes it. After that nothing is pending, so a further read leaves the text as it is.
        page.configurationRead();
        EXPECT_EQ (page.getStatusLabel().getText(), "Reset Finished.");
        page.configurationRead(); // a later read leaves it be
        EXPECT_EQ (page.getStatusLabel().getText(), "Reset Finished.");
    }
}

// A loaded file being written when the controller goes away or stops answering: its end is never
// reported, and the text must not go on asking the user to wait.
TEST_F (DevicePage, ALoadWhoseWriteIsCutShortSaysSo)
{
    const auto file = configFile ("good.vemo", imageSize, 0x22);
    connectionCounter = 300;

    // Lost while writing: said as soon as the link has lost the controller.
    chooseWith (page.getLoadConfigButton(), { file.getFullPathName() });
    ASSERT_EQ (page.getStatusLabel().getText(), "Please Wait While File Is Loading...");
    page.timerCallback();
    EXPECT_EQ (page.getStatusLabel().getText(), "Please Wait While File Is Loading...") << "still connected";
    // The counter at 0 is how the page sees a lost link. It notices in its timer callback, so the
    // text changes there and not at the assignment.
    connectionCounter = 0;
    page.timerCallback();
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading stopped: Vemo is not connected.");
    connectionCounter = 300;
    // The text changes once more after reconnecting: the reason "not connected" no longer holds,
    // but the file still has to be loaded again.
    page.configurationRead(); // plugged in again: the editor now shows the controller's settings
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading stopped. Please load the file again.");

    // Silent while writing, then read again.
    chooseWith (page.getLoadConfigButton(), { file.getFullPathName() });
    page.timerCallback();
    // The timer saw no loss this time, so the load is still pending when the read arrives, and the
    // read alone has to end it.
    page.configurationRead();
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading stopped. Please load the file again.");

    // A write that finished keeps its result through a later loss and read.
    chooseWith (page.getLoadConfigButton(), { file.getFullPathName() });
    // The load is over from here on, so neither the loss nor the read below finds a job to cut
    // short.
    message (pageevent::transferFinished, 0, 0, 1);
    connectionCounter = 0;
    page.timerCallback();
    page.configurationRead();
    EXPECT_EQ (page.getStatusLabel().getText(), "Loading Finished.");
}

//==============================================================================
// Firmware files.

TEST_F (DevicePage, FirmwareFileOutcomes)
{
    const auto main = firmwarefile::mainSignature;
    const auto boot = firmwarefile::bootLoaderSignature;
    const auto mainAt = firmwarefile::mainSignatureOffset;
    const auto bootAt = firmwarefile::bootLoaderSignatureOffset;
    const juce::Colour black (0xFF000000), red (0xFFFF0000);

    // One chosen file and what the page must show for it. `kind` is expected even for refused
    // files, because it follows from the size before the signature is judged.
    struct Case
    {
        const char* what;
        std::size_t size, offset;
        std::array<std::uint8_t, 4> signature;
        bool bootMode;
        juce::String text;
        juce::Colour colour;
        bool enabled;
        int kind;
    };
    const juce::String error ("Rom is error.Please check it again");
    // Size picks the kind: 14336 bytes is a boot loader (1), one byte more a main image (2). The
    // signature is then looked for at that kind's offset, so a boot loader signature in 14337
    // bytes fails. Main images may have up to 51200 bytes, and a boot loader is refused while the
    // controller is in boot mode.
    const Case cases[] = {
        { "boot loader, 14336 bytes", 14336, bootAt, boot, false,
          "BootRom version is V1.54\nWarning: If Vemo upgrade fails,it can't be turned on!! ", red, true, 1 },
        { "14337 bytes is a main image", 14337, bootAt, boot, false, error, black, false, 2 },
        { "main image", 51200, mainAt, main, false, "ROM version is V1.54", black, true, 2 },
        { "main signature in a boot loader size", 14336, bootAt, main, false, error, black, false, 1 },
        { "boot loader signature in a main size", 51200, mainAt, boot, false, error, black, false, 2 },
        { "boot loader image in boot mode", 14336, bootAt, boot, true, error, black, false, 1 },
        { "main image in boot mode", 51200, mainAt, main, true, "ROM version is V1.54", black, true, 2 },
        { "too long", 51201, mainAt, main, false, error, black, false, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set before the file is chosen, since the check takes the mode into account when the file
        // is read.
        deviceInBootMode = c.bootMode ? 1 : 0;
        chooseWith (page.getSelectRomButton(), { romFile ("rom.bin", c.size, c.offset, c.signature).getFullPathName() });
        EXPECT_EQ (requests.back().title, "Choose a file to open...");
        EXPECT_EQ (requests.back().filter, "*.bin");
        EXPECT_EQ (page.getRomInfoLabel().getText(), c.text);
        EXPECT_EQ (page.getRomInfoLabel().findColour (juce::Label::textColourId), c.colour);
        EXPECT_EQ (page.getUpdateRomButton().isEnabled(), c.enabled);
        EXPECT_EQ (page.getFirmwareKind(), c.kind);

        // Clicked for refused files as well: the button is disabled then, so no question and no
        // kind may be posted.
        click (page.getUpdateRomButton());
        const auto expected = c.enabled ? std::vector<Post> { { pagerequest::firmwareQuestion, 0, 0, 0 }, { pagerequest::firmwareKind, 0, c.kind, 0 } } : std::vector<Post> {};
        EXPECT_EQ (target.take(), expected);
    }
    deviceInBootMode = 0;
    // A controller being sent into its boot loader counts as in boot mode too.
    expectBootPort = 1;
    chooseWith (page.getSelectRomButton(), { romFile ("rom.bin", 14336, bootAt, boot).getFullPathName() });
    EXPECT_EQ (page.getRomInfoLabel().getText(), error);
    expectBootPort = 0;
}

// Choosing the version already installed changes only the text; the update stays available, so the
// same image can be written again.
TEST_F (DevicePage, TheSameVersionIsANotice)
{
    const auto file = romFile ("same.bin", 51200, firmwarefile::mainSignatureOffset, firmwarefile::mainSignature, 1, 0x54);
    message (pageevent::firmwareVersion, 1, 0x54);
    chooseWith (page.getSelectRomButton(), { file.getFullPathName() });
    EXPECT_EQ (page.getRomInfoLabel().getText(), "ROM version is as same as current firmware.");
    EXPECT_TRUE (page.getUpdateRomButton().isEnabled());

    // The text is worked out when a file is chosen, so the file is chosen again after the new
    // report. The same image against 1.53 is then described by its version.
    message (pageevent::firmwareVersion, 1, 0x53);
    chooseWith (page.getSelectRomButton(), { file.getFullPathName() });
    EXPECT_EQ (page.getRomInfoLabel().getText(), "ROM version is V1.54");
}

TEST_F (DevicePage, FilesAreStagedIntoTheirBuffer)
{
    auto& mainBuffer = MainFirmwareBuffer();
    auto& bootBuffer = BootLoaderBuffer();
    // A value neither file uses as fill, so a byte that was not staged shows up as 0xEE in either
    // buffer.
    std::fill (mainBuffer.begin(), mainBuffer.end(), std::uint8_t (0xEE));
    std::fill (bootBuffer.begin(), bootBuffer.end(), std::uint8_t (0xEE));

    chooseWith (page.getSelectRomButton(),
                { romFile ("m.bin", 51032, firmwarefile::mainSignatureOffset, firmwarefile::mainSignature, 1, 0x54, 0x11).getFullPathName() });
    EXPECT_EQ (mainBuffer[0], 0x11);
    // Index 51031 is the last byte of a 51032-byte file and 51032 the first one beyond it, so the
    // pair pins the exact end of the copy.
    EXPECT_EQ (mainBuffer[51031], 0x11);
    EXPECT_EQ (mainBuffer[51032], 0xEE) << "bytes past the file keep what they held";
    EXPECT_EQ (bootBuffer[0], 0xEE);

    chooseWith (page.getSelectRomButton(),
                { romFile ("b.bin", 14336, firmwarefile::bootLoaderSignatureOffset, firmwarefile::bootLoaderSignature, 1, 2, 0x22).getFullPathName() });
    EXPECT_EQ (bootBuffer[0], 0x22);
    EXPECT_EQ (bootBuffer[14335], 0x22);

    // Too long: refused, and not a byte of it staged.
    const auto mainBefore = mainBuffer;
    // 60000 bytes exceed the 51200 of a main image. Comparing the whole buffer shows that the
    // length is judged before anything is copied, so the file staged earlier stays complete.
    chooseWith (page.getSelectRomButton(),
                { romFile ("long.bin", 60000, firmwarefile::mainSignatureOffset, firmwarefile::mainSignature, 1, 0x54, 0x33).getFullPathName() });
    EXPECT_EQ (page.getRomInfoLabel().getText(), "Rom is error.Please check it again");
    EXPECT_TRUE (mainBuffer == mainBefore);

    std::fill (mainBuffer.begin(), mainBuffer.end(), std::uint8_t (0));
    std::fill (bootBuffer.begin(), bootBuffer.end(), std::uint8_t (0));
}

TEST_F (DevicePage, AShortFileNeverPassesOnAnEarlierFilesSignature)
{
    // Leaves a valid boot loader signature and version in the shared buffer, the condition the
    // short file has to be tested against.
    chooseWith (page.getSelectRomButton(),
                { romFile ("b.bin", 14336, firmwarefile::bootLoaderSignatureOffset, firmwarefile::bootLoaderSignature).getFullPathName() });
    ASSERT_TRUE (page.getUpdateRomButton().isEnabled());

    // Ten bytes: the buffer still holds the earlier image's signature beyond them.
    chooseWith (page.getSelectRomButton(), { romFile ("ten.bin", 10, 0, {}).getFullPathName() });
    // The ten bytes are four zeros, 1, 0x54 and four times 0x3C. They do not reach the boot
    // loader's signature offset, so the check has to respect the file's own length and not read on
    // into the buffer.
    EXPECT_EQ (page.getRomInfoLabel().getText(), "Rom is error.Please check it again");
    EXPECT_FALSE (page.getUpdateRomButton().isEnabled());
    std::fill (BootLoaderBuffer().begin(), BootLoaderBuffer().end(), std::uint8_t (0));
}

// "Update ROM" sends the file its label names, also after the stored image was staged over it
// by "Have A New Update" and its question was answered "No".
TEST_F (DevicePage, UpdateRomSendsTheCheckedFileWhateverWasStagedSince)
{
    struct Case
    {
        const char* name;
        std::size_t size;
        std::size_t offset;
        std::array<std::uint8_t, 4> signature;
        int kind;
        const char* label;
    };
    // The stored image is 51032 bytes, so it overwrites most of either main file. The short one
    // also has 100 buffer bytes beyond its end. The boot loader has a buffer of its own, but there
    // the kind has to go from 2 back to 1.
    const Case cases[] = {
        { "main.bin", 51200, firmwarefile::mainSignatureOffset, firmwarefile::mainSignature, 2, "ROM version is V1.60" },
        { "short-main.bin", 51100, firmwarefile::mainSignatureOffset, firmwarefile::mainSignature, 2, "ROM version is V1.60" },
        { "boot.bin", 14336, firmwarefile::bootLoaderSignatureOffset, firmwarefile::bootLoaderSignature, 1,
          "BootRom version is V1.60\nWarning: If Vemo upgrade fails,it can't be turned on!! " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both buffers start from zero in each row, so bytes beyond a short file have a known
        // value in the snapshot taken below.
        std::fill (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end(), std::uint8_t (0));
        std::fill (BootLoaderBuffer().begin(), BootLoaderBuffer().end(), std::uint8_t (0));
        const auto file = romFile (c.name, c.size, c.offset, c.signature, 1, 0x60, 0x6B);
        chooseWith (page.getSelectRomButton(), { file.getFullPathName() });
        ASSERT_EQ (page.getRomInfoLabel().getText(), c.label);
        ASSERT_TRUE (page.getUpdateRomButton().isEnabled());
        // What the check staged, bytes beyond a short file included.
        const std::vector<std::uint8_t> staged = c.kind == 2
            ? std::vector<std::uint8_t> (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end())
            : std::vector<std::uint8_t> (BootLoaderBuffer().begin(), BootLoaderBuffer().end());

        // Reporting 1.53 brings up the offer of the stored 1.54, which the next click stages as a
        // main image and announces as kind 2.
        message (pageevent::firmwareVersion, 1, 0x53);
        ASSERT_TRUE (page.getNewUpdateButton().isVisible());
        click (page.getNewUpdateButton());
        EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::firmwareQuestion, 0, 0, 0 }, { pagerequest::firmwareKind, 0, 2, 0 } }));
        // ... "No" on the frame's question; then "Update ROM".

        click (page.getUpdateRomButton());
        EXPECT_EQ (target.take(), (std::vector<Post> { { pagerequest::firmwareQuestion, 0, 0, 0 }, { pagerequest::firmwareKind, 0, c.kind, 0 } }));
        EXPECT_EQ (page.getFirmwareKind(), c.kind);
        const auto* buffer = c.kind == 2 ? MainFirmwareBuffer().data() : BootLoaderBuffer().data();
        // Compares the full buffer with the snapshot, so remains of the stored image would be
        // found anywhere, also behind the end of a short file.
        EXPECT_TRUE (std::equal (staged.begin(), staged.end(), buffer)) << "the buffer holds the file as staged";
    }
    std::fill (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end(), std::uint8_t (0));
    std::fill (BootLoaderBuffer().begin(), BootLoaderBuffer().end(), std::uint8_t (0));
}

TEST_F (DevicePage, AnUnopenableRomDisablesTheUpdate)
{
    chooseWith (page.getSelectRomButton(),
                { romFile ("m.bin", 51200, firmwarefile::mainSignatureOffset, firmwarefile::mainSignature).getFullPathName() });
    ASSERT_TRUE (page.getUpdateRomButton().isEnabled());
    // The file chosen before had passed its check and enabled the button. A failed open has to
    // withdraw that, or "Update ROM" would stay available next to an error text.
    chooseWith (page.getSelectRomButton(), { folder.getChildFile ("gone.bin").getFullPathName() });
    EXPECT_EQ (page.getRomInfoLabel().getText(), "ROM can not open,Please try again.");
    EXPECT_EQ (page.getRomInfoLabel().findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_FALSE (page.getUpdateRomButton().isEnabled());
    std::fill (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end(), std::uint8_t (0));
}

TEST_F (DevicePage, PaintingTellsTheFrameThePageIsShowing)
{
    // A listener of its own instead of the fixture's target: it keeps the posts of a second page
    // apart. Messages of other types are ignored.
    struct Shown : juce::MessageListener
    {
        void handleMessage (const juce::Message& m) override
        {
            if (auto* c = dynamic_cast<const CCustomMessage*> (&m))
                posts.push_back ({ c->code, c->p1, c->p2, c->p3 });
        }
        std::vector<Post> posts;
    } frame;
    // Declared after `frame`, so the page is destroyed before the listener it posts to.
    tab0 shown (&frame);

    // The same 1000 x 700 as the page's starting size, so page coordinates can be used as pixel
    // positions below.
    juce::Image canvas (juce::Image::ARGB, 1000, 700, true);
    {
        // The inner scope ends the graphics context, which completes the drawing before pixels are
        // read from the canvas.
        juce::Graphics g (canvas);
        shown.paintEntireComponent (g, false);
    }
    // The page posts from its painting, and the message reaches `frame` only when the queue is
    // run.
    drain();
    EXPECT_EQ (frame.posts, (std::vector<Post> { { pagerequest::pageShown, 1, 0, 0 } }));
    // The emblem is drawn in its box: the disc's coral at the box's centre.
    const auto centre = shown.getEmblemBox().getCentre().toInt();
    // At this size the box starts at y 539 and is about 172 high, so its centre is near 625. Sixty
    // pixels up is about 565, still inside the box.
    EXPECT_EQ (canvas.getPixelAt (centre.x, centre.y - 60).getRed(), 0xFF);
    const auto emblem = vemo::emblemPicture();
    EXPECT_EQ (emblem.getWidth(), 1181);
    EXPECT_EQ (emblem.getHeight(), 1181);
}

/*
 * Runs the device page: version display, firmware updates, configuration files, backups, resets
 * and MIDI Thru. User actions become requests posted to the page frame, and the frame's answers
 * come back through handleMessage, configurationRead and linkTimedOut. Between the two, job
 * records which long operation is running and restoring marks a file write that must be followed
 * by a save. A configuration is read into a candidate first and replaces the shared image once the
 * user has agreed. Firmware is staged in shared buffers before the frame is asked to go on.
 * Dialogs and file choosers are reached through replaceable callbacks.
 */
#include "pages/device/tab0.h"

#include "device/CustomMessage.h"
#include "device/FirmwareBuffers.h"
#include "device/LinkState.h"
#include "model/ChangeList.h"
#include "model/ConfigFile.h"
#include "pages/PageBackground.h"
#include "pages/device/EmbeddedFirmware.h"
#include "ui/KeyboardAccess.h"
#include "ui/Pictures.h"
#include "ui/alertDialog_Update.h"

#include <algorithm>
#include <memory>

namespace
{
const juce::Colour coral (0xFFFF7F50);
const juce::Colour grey (0xFFBCBCBC);

// The image sizes used for checking files and those used for the device have to agree, or the
// build stops here.
static_assert (vemo::firmwarefile::mainImageSize == (std::size_t) vemo::mainFirmwareSize);
static_assert (vemo::firmwarefile::bootLoaderImageSize == (std::size_t) vemo::bootLoaderSize);

const juce::String openTitle ("Choose a file to open...");
const juce::String saveTitle ("Choose a file to save...");
const juce::String loadedFailText ("File is loaded fail,Please try again.");
const juce::String notCorrectText ("File is not correct.");
// Also compared with the label in configurationRead to tell whether a save's message is still
// showing, so both places must use this same constant.
const juce::String savingText ("Saving...Please wait.");
const juce::String loadingFinishedText ("Loading Finished.");
const juce::String saveFinishedText ("Save Finished.");
const juce::String saveNotConnectedText ("Not saved: Vemo is not connected.");
const juce::String saveStoppedText ("Not saved: Vemo stopped answering.");
const juce::String thruBusyText ("Usb is busy,Please check it");
const juce::String thruSelfText ("ERR:Vemo was already connected!");
const juce::String thruConnectedText ("The connection is successful!");
const juce::String loadingText ("Please Wait While File Is Loading...");
const juce::String loadingLostText ("Loading stopped: Vemo is not connected.");
const juce::String loadingCutShortText ("Loading stopped. Please load the file again.");
const juce::String resettingText ("Resetting...Please wait.");
const juce::String resetFinishedText ("Reset Finished.");
const juce::String loadCancelledText ("Not loaded: nothing was sent to the Vemo.");
const juce::String restoreCancelledText ("Not restored: nothing was sent to the Vemo.");
const juce::String restoreNotConnectedText ("Not restored: Vemo is not connected.");
const juce::String restoreUnreadableText ("Not restored: the backup cannot be read.");
const juce::String restoreFinishedText ("Restore Finished.");
const juce::String backupsOffText ("Automatic backups are off (start the editor with --backup-folder DIR to keep them).");
// A prefix: the folder's path is appended when it is shown, and writeWholeConfiguration recognises
// the message by this beginning.
const juce::String backupFailedText ("No backup could be kept of what the Vemo held: ");
const juce::String resetDetailText ("Unsaved changes on every page will be replaced.");

constexpr int jobWatchMilliseconds = 200;

// The name a path gives its file, split as this platform splits paths.
juce::String fileNameOf (const juce::String& path)
{
    // A path that yields no file is shown whole, so the label still tells the user what was
    // chosen.
    const auto file = vemo::configFileFromPath (path);
    return file == juce::File() ? path : file.getFileName();
}
} // namespace

namespace vemo
{
// Picks one of six font steps from the page size: the width selects a factor, and height times
// factor selects the step. At 1000 by 700 the factor is 1.4, the product 980, and the step 3,
// which deviceLabelFontSize turns into 20. A width or a product of exactly 700 belongs to no step
// and keeps the previous one.
int deviceLabelFontIndex (int width, int height, int previousIndex)
{
    if (width == 700)
        return previousIndex;

    double f = 1.6;
    if (width < 700)
        f = 1.0;
    else if (width <= 800)
        f = 1.1;
    else if (width <= 900)
        f = 1.25;
    else if (width <= 1200)
        f = 1.4;
    else if (width <= 1400)
        f = 1.5;

    // Upper bounds are inclusive: a product of 800 still gives step 1, and anything above it up to
    // 900 gives step 2.
    const double v = height * f;
    if (v == 700.0)
        return previousIndex;
    if (v < 700.0)
        return 0;
    if (v <= 800.0)
        return 1;
    if (v <= 900.0)
        return 2;
    if (v <= 1200.0)
        return 3;
    if (v <= 1400.0)
        return 4;
    return 5;
}

std::unique_ptr<alertDialog_Update> makeResetQuestion()
{
    auto dialog = std::make_unique<alertDialog_Update>();
    dialog->setMode (DialogMode::confirmation);
    dialog->setDetail (resetDetailText);
    return dialog;
}

float deviceLabelFontSize (int index)
{
    static constexpr float sizes[] { 14.0f, 16.0f, 18.0f, 20.0f, 22.0f, 25.0f };
    // The clamp keeps an index outside 0 to 5 within the table, so -1 gives 14 and 9 gives 25.
    return sizes[(size_t) juce::jlimit (0, 5, index)];
}
} // namespace vemo

//==============================================================================
tab0::tab0 (juce::MessageListener* frame) : storedFirmware (vemo::EmbeddedFirmware()),
                                            target (frame)
{
    // These callbacks are defaults that open real dialogs. They are plain members, so a caller can
    // put another answer in their place, and the code that uses them checks several for being
    // unset.
    chooseFiles = [this] (const FileRequest& request, FilesChosen done) { chooseWithDialog (request, std::move (done)); };
    askConfirmation = [this] {
        auto dialog = vemo::makeResetQuestion();
        return vemo::runDialogModally (*dialog, this);
    };
    askToWrite = [this] (const ChangeQuestion& question) { return vemo::askChangeQuestion (question, this); };
    chooseBackup = [this] (std::vector<vemo::BackupEntry> entries) {
        // backups can be null, in which case the dialog gets an empty folder; showBackups returns
        // before that happens.
        return vemo::chooseBackup (std::move (entries), backups != nullptr ? backups->getFolder() : juce::File(), this);
    };
    askToReplace = [this] (const juce::File& file) {
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Warning:",
                                                   file.getFileName() + " already exists.\nDo you want to replace it?",
                                                   "Yes", "No", this, nullptr);
    };

    for (auto* group : groups)
    {
        group->setColour (juce::GroupComponent::outlineColourId, coral);
        group->setColour (juce::GroupComponent::textColourId, juce::Colours::black);
        addAndMakeVisible (*group);
    }

    for (auto* label : getSizedLabels())
    {
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        label->setEditable (false, false, false);
        addAndMakeVisible (*label);
    }
    fileNameLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    romInfoLabel.setJustificationType (juce::Justification::centredLeft);
    // The boot loader warning is long; squeeze it rather than cut it.
    romInfoLabel.setMinimumHorizontalScale (0.5f);
    thruStatusLabel.setMinimumHorizontalScale (0.5f);

    for (auto* button : { &saveConfigButton, &loadConfigButton, &resetFactoryButton, &resetCurvesButton, &saveToVemoButton,
                          &backupsButton, &selectRomButton, &updateRomButton, &newUpdateButton, &refreshButton, &connectButton })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    thruToggle.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    thruToggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    thruToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
    thruToggle.addListener (this);
    addAndMakeVisible (thruToggle);

    outputList.setEditableText (false);
    outputList.setJustificationType (juce::Justification::centredLeft);
    outputList.setTextWhenNothingSelected ({});
    outputList.setTextWhenNoChoicesAvailable ("(no choices)");
    outputList.addListener (this);
    addAndMakeVisible (outputList);

    // These wait for something to act on: updateRomButton for a file that passes romChosen's
    // check, saveToVemoButton for a configuration read or a finished transfer, and the other three
    // for MIDI Thru to be switched on.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &updateRomButton, &saveToVemoButton, &outputList,
                                                                        &refreshButton, &connectButton })
        c->setEnabled (false);

    vemo::nameControl (outputList, "MIDI Thru Output");
    vemo::nameControl (statusLabel, "Status");
    vemo::makeReachableByKeyboard (*this);

    emblem = vemo::emblemPicture();
    // Comes last because setting the size calls resized, which places the controls and sets their
    // fonts; they have to be set up and added by then.
    setSize (1000, 700);
}

// The timer and the chooser can both call back into the page, so they are ended while its members
// still exist.
tab0::~tab0()
{
    stopTimer();
    chooser.reset();
}

std::array<juce::Label*, 12> tab0::getSizedLabels() noexcept
{
    return { &firmwareVersionLabel, &bootLoaderVersionLabel, &connectionLabel, &modeLabel,
             &firmwareCaption, &bootLoaderCaption, &connectionCaption, &modeCaption,
             &romInfoLabel, &fileNameLabel, &statusLabel, &thruStatusLabel };
}

void tab0::postToMainComponent (int code, int a, int b, int c)
{
    vemo::post (target, code, a, b, c);
}

//==============================================================================
juce::Rectangle<float> tab0::getEmblemBox() const noexcept
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The box is given in fractions of the page, at 1000 by 700 about 343 by 172 with its corner
    // at 745, 539. paint centres the picture in it and keeps its proportions.
    return { 0.745f * w, 0.77f * h, 0.343f * w, 0.2457f * h };
}

void tab0::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);

    // The toggle gets a grey background from the page, so its bounds have to be settled by resized
    // first.
    g.setColour (grey);
    g.fillRect (thruToggle.getBounds());

    if (emblem.isValid())
        g.drawImage (emblem, getEmblemBox(), juce::RectanglePlacement::centred);

    // Being shown: the frame shows its own MIDI monitor.
    postToMainComponent (vemo::pagerequest::pageShown, 1, 0, 0);
}

void tab0::resized()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Positions and sizes are fractions of the page, rounded to whole pixels, so the layout scales
    // with the window. An x of 0.045 at a width of 1000 becomes 45.
    auto place = [w, h] (juce::Component& c, float x, float y, float width, float height) {
        c.setBounds (juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (width * w),
                     juce::roundToInt (height * h));
    };

    constexpr float rowH = 0.065f;

    // Upper left: what the controller reports.
    place (infoGroup, 0.02f, 0.02f, 0.46f, 0.39f);
    const std::array<juce::Label*, 4> captions { &firmwareCaption, &bootLoaderCaption, &connectionCaption, &modeCaption };
    const std::array<juce::Label*, 4> values { &firmwareVersionLabel, &bootLoaderVersionLabel, &connectionLabel, &modeLabel };
    for (size_t i = 0; i < 4; ++i)
    {
        // Captions and values share one y per row: 0.085, 0.16, 0.235 and 0.31. The last row ends
        // at 0.375, inside the group, whose lower edge is at 0.41.
        const float y = 0.085f + 0.075f * (float) i;
        place (*captions[i], 0.045f, y, 0.24f, rowH);
        place (*values[i], 0.29f, y, 0.17f, rowH);
    }

    // Upper right: the firmware update.
    place (updateGroup, 0.52f, 0.02f, 0.46f, 0.39f);
    place (selectRomButton, 0.55f, 0.085f, 0.19f, rowH);
    place (updateRomButton, 0.76f, 0.085f, 0.19f, rowH);
    place (romInfoLabel, 0.545f, 0.165f, 0.42f, 0.13f);
    place (newUpdateButton, 0.61f, 0.315f, 0.28f, rowH);

    // Lower left: files, resets and the full write.
    place (configGroup, 0.02f, 0.44f, 0.46f, 0.54f);
    place (loadConfigButton, 0.045f, 0.505f, 0.2f, rowH);
    place (saveConfigButton, 0.26f, 0.505f, 0.2f, rowH);
    place (resetFactoryButton, 0.045f, 0.59f, 0.2f, rowH);
    place (resetCurvesButton, 0.26f, 0.59f, 0.2f, rowH);
    place (fileNameLabel, 0.035f, 0.675f, 0.43f, rowH);
    place (saveToVemoButton, 0.045f, 0.76f, 0.2f, rowH);
    place (backupsButton, 0.26f, 0.76f, 0.2f, rowH);
    place (statusLabel, 0.035f, 0.85f, 0.43f, 0.08f);

    // Lower right: MIDI Thru, with the emblem below it.
    place (thruGroup, 0.52f, 0.44f, 0.46f, 0.31f);
    place (thruToggle, 0.545f, 0.5f, 0.15f, 0.06f);
    place (refreshButton, 0.71f, 0.5f, 0.12f, 0.06f);
    place (connectButton, 0.84f, 0.5f, 0.12f, 0.06f);
    place (outputList, 0.545f, 0.58f, 0.415f, 0.06f);
    place (thruStatusLabel, 0.54f, 0.655f, 0.42f, 0.07f);

    // The current index goes in as the previous one, which is what deviceLabelFontIndex returns at
    // its undecided sizes.
    fontSizeIndex = vemo::deviceLabelFontIndex (getWidth(), getHeight(), fontSizeIndex);
    const auto font = juce::Font (vemo::deviceLabelFontSize (fontSizeIndex)).withTypefaceStyle ("Regular");
    for (auto* label : getSizedLabels())
        label->setFont (font);
    vemo::orderFocusByReading (*this);
}

//==============================================================================
void tab0::handleMessage (const juce::Message& message)
{
    const auto* m = dynamic_cast<const CCustomMessage*> (&message);
    if (m == nullptr)
        return;

    switch (m->code)
    {
        case vemo::pageevent::firmwareVersion:
            versionReported (m->p1, m->p2);
            break;

        case vemo::pageevent::bootLoaderVersion:
            bootLoaderVersionLabel.setText (vemo::versionLabelText (m->p1, m->p2), juce::dontSendNotification);
            modeLabel.setText ("Normal", juce::dontSendNotification);
            break;

        case vemo::pageevent::transferFinished:
            // A restore takes two transfers. The first, with p3 not 0, ends the file write and
            // starts a full save here; restoring stays true so that the second, with p3 equal to
            // 0, can be reported as "Restore Finished." The break skips the clean-up below, which
            // would end the job too early.
            if (m->p3 != 0 && restoring)
            {
                // A restore is kept: it goes on with the save, and is finished when that is.
                postToMainComponent (vemo::pagerequest::coverPages, 0, 0, 0);
                postToMainComponent (vemo::pagerequest::fullSave, 0, 0, 0);
                statusLabel.setText (savingText, juce::dontSendNotification);
                startJob (Job::save);
                break;
            }
            // A nonzero p3 is the end of a whole configuration write, which had covered the pages,
            // so they are uncovered again. A save did not cover them.
            if (m->p3 != 0)
            {
                statusLabel.setText (writeFinishedText.isEmpty() ? loadingFinishedText : writeFinishedText,
                                     juce::dontSendNotification);
                postToMainComponent (vemo::pagerequest::coverPages, 0, 0, 0);
            }
            else
            {
                // Both conditions are needed: restoring says that a restore was begun, and
                // Job::save that its file write is already behind it.
                statusLabel.setText (restoring && job == Job::save ? restoreFinishedText : saveFinishedText,
                                     juce::dontSendNotification);
            }
            restoring = false;
            startJob (Job::none);
            saveToVemoButton.setEnabled (true);
            break;

        case vemo::pageevent::bootLoaderFound:
            // A boot loader reports no versions, so the labels say so. deviceFirmwareVersion is
            // left alone and still holds the last version reported, if there was one.
            firmwareVersionLabel.setText ("N/A", juce::dontSendNotification);
            bootLoaderVersionLabel.setText ("N/A", juce::dontSendNotification);
            connectionLabel.setText ("USB", juce::dontSendNotification);
            modeLabel.setText ("Boot mode", juce::dontSendNotification);
            break;

        case vemo::pageevent::thruProblem:
            // The outputs may have changed, so the list is read again. A p1 of 1 shows the busy
            // text, any other value clears the message, including an earlier report of success.
            refillOutputs();
            thruStatusLabel.setText (m->p1 == 1 ? thruBusyText : juce::String(), juce::dontSendNotification);
            break;

        default:
            break;
    }
}

void tab0::configurationRead()
{
    // A fresh read means no write of ours is running: one cut short by a lost or silent
    // controller never reported its end, and would otherwise leave the button disabled for good.
    switch (job)
    {
        case Job::save:
            // Clears the text just when it is still the save's own, so a message that another
            // action has put there since stays readable.
            if (statusLabel.getText() == savingText)
                statusLabel.setText ({}, juce::dontSendNotification);
            break;
        case Job::fileWrite:
        case Job::fileLost:
            // The read replaced the loaded file's settings with the controller's own.
            statusLabel.setText (loadingCutShortText, juce::dontSendNotification);
            break;
        case Job::reset:
            // The controller restarts after a reset; this read shows its new settings.
            statusLabel.setText (resetFinishedText, juce::dontSendNotification);
            break;
        case Job::none:
            break;
    }
    // Dropped with the job: if it stayed set, the next file write would be taken for a restore and
    // followed by a save.
    restoring = false;
    startJob (Job::none);
    saveToVemoButton.setEnabled (true);
}

// Ends a save or file write that got no answer. A reset is left running, since configurationRead
// finishes it when the controller is back, and Job::fileLost has been reported already.
void tab0::linkTimedOut()
{
    if (job != Job::save && job != Job::fileWrite)
        return;
    statusLabel.setText (job == Job::save ? saveStoppedText : loadingCutShortText, juce::dontSendNotification);
    restoring = false;
    // A file's write cut short is reported again once the controller has been read again.
    startJob (job == Job::save ? Job::none : Job::fileLost);
    saveToVemoButton.setEnabled (true);
}

// Job changes go through here so that the timer matches the job: it runs during Job::fileWrite and
// is stopped by a change to another job.
void tab0::startJob (Job next)
{
    job = next;
    // Only a file write has nothing else to end it when the controller goes away: the reset
    // makes the controller go away on purpose, and a save is ended by the next read.
    if (job == Job::fileWrite)
        startTimer (jobWatchMilliseconds);
    else
        stopTimer();
}

void tab0::timerCallback()
{
    // Stops a timer that no longer has a file write to watch.
    if (job != Job::fileWrite)
    {
        stopTimer();
        return;
    }
    // The link counts from 0 again whenever it has lost the controller (or never found it).
    if (vemo::connectionCounter.load() != 0)
        return;
    statusLabel.setText (loadingLostText, juce::dontSendNotification);
    restoring = false;
    // Moving to Job::fileLost also stops the timer, so the loss is reported once and not every 200
    // milliseconds.
    startJob (Job::fileLost);
}

void tab0::versionReported (int major, int minor)
{
    firmwareVersionLabel.setText (vemo::versionLabelText (major, minor), juce::dontSendNotification);
    // Stored before the offer is worked out, because offerStoredFirmware compares against this
    // value.
    deviceFirmwareVersion = vemo::FirmwareVersion { major, minor };
    offerStoredFirmware();
}

void tab0::offerStoredFirmware()
{
    const auto stored = storedFirmware;
    const auto version = vemo::imageVersion (stored.data, stored.size, vemo::firmwarefile::mainSignatureOffset,
                                             vemo::firmwarefile::mainSignature);
    // Both versions are needed for a comparison. If the stored image yields none, or the
    // controller has not reported its own yet, the button stays as it is.
    if (! version.has_value() || ! deviceFirmwareVersion.has_value())
        return;

    // updateOfferText decides whether there is an offer and how it is worded; no text means no
    // offer, and the button is hidden.
    if (const auto text = vemo::updateOfferText (*deviceFirmwareVersion, *version))
    {
        newUpdateButton.setButtonText (*text);
        newUpdateButton.setVisible (true);
    }
    else
    {
        newUpdateButton.setVisible (false);
    }
}

//==============================================================================
void tab0::buttonClicked (juce::Button* button)
{
    if (button == &updateRomButton)
    {
        updateFromCheckedFile();
    }
    else if (button == &newUpdateButton)
    {
        startStoredUpdate();
    }
    else if (button == &resetFactoryButton)
    {
        confirmThenReset (0);
    }
    else if (button == &resetCurvesButton)
    {
        confirmThenReset (1);
    }
    else if (button == &saveToVemoButton)
    {
        // An unset controllerConnected lets the save go ahead, unlike in restoreBackup, where it
        // counts as not connected.
        if (controllerConnected && ! controllerConnected())
        {
            statusLabel.setText (saveNotConnectedText, juce::dontSendNotification);
            return;
        }
        postToMainComponent (vemo::pagerequest::fullSave, 0, 0, 0);
        statusLabel.setText (savingText, juce::dontSendNotification);
        startJob (Job::save);
        // Disabled so that a second save cannot be started over the running one. transferFinished,
        // configurationRead and linkTimedOut enable it again.
        saveToVemoButton.setEnabled (false);
    }
    else if (button == &backupsButton)
    {
        showBackups();
    }
    else if (button == &thruToggle)
    {
        // A toggle button has already changed its state when it reports the click, so this passes
        // on the new state.
        switchThru (thruToggle.getToggleState());
    }
    else if (button == &refreshButton)
    {
        refillOutputs();
    }
    else if (button == &connectButton)
    {
        connectThru();
    }
    else if (button == &loadConfigButton)
    {
        loadConfig();
    }
    else if (button == &saveConfigButton)
    {
        saveConfig();
    }
    else if (button == &selectRomButton)
    {
        selectRom();
    }
}

// Sends the file that romChosen checked. Its bytes are copied back into the shared buffer of their
// kind before the requests are posted, and a backup of the settings is kept in between.
void tab0::updateFromCheckedFile()
{
    if (! checkedFirmware.has_value())
        return;
    // The stored image may have been staged over the file since it was checked.
    const auto& checked = *checkedFirmware;
    // The image was taken from the whole buffer of the same kind, so it has that buffer's size and
    // fits exactly.
    if (checked.kind == vemo::firmwarefile::kindMain)
        std::copy (checked.image.begin(), checked.image.end(), vemo::MainFirmwareBuffer().begin());
    else
        std::copy (checked.image.begin(), checked.image.end(), vemo::BootLoaderBuffer().begin());
    firmwareKind = checked.kind;
    keepBackupBeforeOverwriting();
    postToMainComponent (vemo::pagerequest::firmwareQuestion, 0, 0, 0);
    postToMainComponent (vemo::pagerequest::firmwareKind, 0, firmwareKind, 0);
}

void tab0::startStoredUpdate()
{
    const auto stored = storedFirmware;
    auto& buffer = vemo::MainFirmwareBuffer();
    // The buffer's last bytes beyond the stored image keep what they held.
    std::copy_n (stored.data, std::min (stored.size, buffer.size()), buffer.begin());
    firmwareKind = vemo::firmwarefile::kindMain;
    keepBackupBeforeOverwriting();
    postToMainComponent (vemo::pagerequest::firmwareQuestion, 0, 0, 0);
    postToMainComponent (vemo::pagerequest::firmwareKind, 0, firmwareKind, 0);
}

// A which of 0 comes from the factory reset button and 1 from the curves button; the value goes to
// the frame unchanged. Without a way to ask, or with any answer but the positive one, nothing
// happens.
void tab0::confirmThenReset (int which)
{
    if (! askConfirmation || askConfirmation() != alertDialog_Update::positiveResult)
        return;
    keepBackupBeforeOverwriting();
    postToMainComponent (vemo::pagerequest::factoryReset, which, 0, 0);
    statusLabel.setText (resettingText, juce::dontSendNotification);
    // The job lasts until configurationRead, which shows "Reset Finished." after the controller
    // has restarted and been read again.
    startJob (Job::reset);
}

void tab0::switchThru (bool on)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &outputList, &refreshButton, &connectButton })
        c->setEnabled (on);

    if (on)
    {
        // The list is filled before Thru is requested, so an output is already selected when the
        // user presses connect.
        refillOutputs();
        postToMainComponent (vemo::pagerequest::setThru, 1, 0, 0);
    }
    else
    {
        postToMainComponent (vemo::pagerequest::setThru, 0, 0, 0);
        thruStatusLabel.setText ({}, juce::dontSendNotification);
    }
}

void tab0::refillOutputs()
{
    // The chosen output stays chosen when the list changes around it.
    const auto chosen = outputList.getText();
    const auto names = outputNames ? outputNames() : juce::StringArray();

    outputList.clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        outputList.addItem (names[i], i + 1);

    if (names.isEmpty())
        return;
    const int keep = chosen.isNotEmpty() ? names.indexOf (chosen) : -1;
    // An output that has gone gives -1, which max turns into 0, the first entry. The same happens
    // when nothing was chosen before. Two outputs of the same name resolve to the first.
    outputList.setSelectedItemIndex (std::max (0, keep), juce::dontSendNotification);
}

void tab0::connectThru()
{
    const int index = outputList.getSelectedItemIndex();
    // The index is -1 while the list is empty or nothing is selected.
    if (index < 0)
        return;

    // The controller's own port is refused as a Thru output. The test is a case-sensitive match on
    // the start of the name.
    if (outputList.getItemText (index).startsWith ("Vemo"))
    {
        thruStatusLabel.setText (thruSelfText, juce::dontSendNotification);
        return;
    }
    // The frame gets the item's position in the list as last filled. The success text is set
    // without waiting for a reply; a later thruProblem event replaces or clears it.
    postToMainComponent (vemo::pagerequest::openThru, index, 0, 0);
    thruStatusLabel.setText (thruConnectedText, juce::dontSendNotification);
}

//==============================================================================
void tab0::choose (const FileRequest& request, void (tab0::*then) (const juce::StringArray&))
{
    if (! chooseFiles)
        return;
    juce::Component::SafePointer<tab0> page (this);
    chooseFiles (request, [page, then] (const juce::StringArray& paths) {
        if (page != nullptr)
            (page.getComponent()->*then) (paths);
    });
}

void tab0::chooseWithDialog (const FileRequest& request, FilesChosen done)
{
    // One chooser at a time.
    if (chooser != nullptr)
        return;

    chooser = std::make_unique<juce::FileChooser> (request.title, request.startAt, request.filter);
    // Opening allows several files, but configChosen and romChosen use the last one. Saving takes
    // a single name.
    int flags = request.saving ? juce::FileBrowserComponent::saveMode
                               : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectMultipleItems;
    flags |= juce::FileBrowserComponent::canSelectFiles;
    if (request.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;

    juce::Component::SafePointer<tab0> page (this);
    // A cancelled dialog gives no results, so done gets an empty list and the handlers return
    // without changing anything.
    chooser->launchAsync (flags, [page, done] (const juce::FileChooser& fc) {
        juce::StringArray paths;
        for (const auto& file : fc.getResults())
            paths.add (file.getFullPathName());
        if (page == nullptr)
            return;
        // Released after this call returns: the chooser is still running it.
        juce::MessageManager::callAsync ([page] {
            if (page != nullptr)
                page->chooser.reset();
        });
        // chooser is still set while done runs, since its release is queued. A handler that asked
        // for another file at this point would be refused by the check for a running chooser.
        done (paths);
    });
}

juce::File tab0::configStartLocation() const
{
    // "NONE" means that no configuration file has been chosen yet. Then, or when the path yields
    // no file, the dialog starts in the working directory.
    if (configFilePath != "NONE")
    {
        const auto file = vemo::configFileFromPath (configFilePath);
        if (file != juce::File())
            return file;
    }
    return juce::File::getCurrentWorkingDirectory();
}

void tab0::loadConfig()
{
    choose ({ FileRequest::Purpose::loadConfig, openTitle, "*.vemo", configStartLocation(), false, false }, &tab0::configChosen);
}

void tab0::saveConfig()
{
    // A silently replaced file may be the only copy of a configuration.
    choose ({ FileRequest::Purpose::saveConfig, saveTitle, "*.vemo", configStartLocation(), true, true }, &tab0::saveChosen);
}

void tab0::selectRom()
{
    choose ({ FileRequest::Purpose::selectRom, openTitle, "*.bin", juce::File::getCurrentWorkingDirectory(), false, false },
            &tab0::romChosen);
}

void tab0::configChosen (const juce::StringArray& paths)
{
    if (paths.isEmpty())
        return;

    const auto path = paths[paths.size() - 1];
    // Remembered before the file is read, so the next dialog starts from this path even when
    // loading fails.
    configFilePath = path;
    const auto file = vemo::configFileFromPath (path);
    // The file goes into a separate image, so an unreadable file or a "Cancel" leaves the editor's
    // configuration untouched.
    auto candidate = std::make_unique<vemo::ImageBytes>();
    const auto outcome = readCandidate (file, *candidate);
    if (outcome == vemo::FileOutcome::loadFailed)
    {
        fileNameLabel.setText (loadedFailText, juce::dontSendNotification);
        return;
    }
    fileNameLabel.setText (fileNameOf (path), juce::dontSendNotification);
    // The file could be opened but was not accepted: its name is shown along with the reason,
    // whereas a failed load shows the error in place of the name.
    if (outcome != vemo::FileOutcome::loaded)
    {
        statusLabel.setText (notCorrectText, juce::dontSendNotification);
        return;
    }

    // With a controller read, the user sees what the file changes on it before anything is sent.
    const bool connected = controllerConnected && controllerConnected();
    // Without a connected controller the question is skipped and the write starts at once. If
    // connectionCounter is 0, the first timer tick then reports that loading stopped.
    if (connected && askToWrite && ! askToWrite ({ "Load \"" + file.getFileName() + "\"?", vemo::listChanges (vemo::ConfigImage(), *candidate), "Load", "Cancel" }))
    {
        statusLabel.setText (loadCancelledText, juce::dontSendNotification);
        return;
    }
    keepBackupBeforeOverwriting();
    writeWholeConfiguration (*candidate);
}

vemo::FileOutcome tab0::readCandidate (const juce::File& file, vemo::ImageBytes& candidate) const
{
    // A short file replaces only its own bytes, as it would in the editor's image.
    candidate = vemo::ConfigImage();
    return vemo::readConfigFile (file, candidate);
}

// Makes image the editor's configuration and has the frame reload its pages and write everything.
// The shared image is replaced first, so the requests that follow refer to the new settings.
void tab0::writeWholeConfiguration (const vemo::ImageBytes& image, const juce::String& finishedText)
{
    writeFinishedText = finishedText;
    vemo::ConfigImage() = image;
    // A warning that no backup could be kept matters more than the progress text, so it is left
    // standing.
    const bool shown = statusLabel.getText().startsWith (backupFailedText);
    if (! shown)
        statusLabel.setText (loadingText, juce::dontSendNotification);
    postToMainComponent (vemo::pagerequest::reloadCurves, 0, 0, 0);
    postToMainComponent (vemo::pagerequest::reloadAssignment, 0, 0, 0);
    postToMainComponent (vemo::pagerequest::reloadResponse, 0, 0, 0);
    // The last of the four reloads carries the 1 that asks for the whole write, after the other
    // pages have been told to reload.
    postToMainComponent (vemo::pagerequest::reloadRepeatAndWriteAll, 0, 0, 1);
    postToMainComponent (vemo::pagerequest::coverPages, 1, 0, 0);
    // Starts the watch for a lost controller; the end of the write arrives as transferFinished
    // with p3 not 0.
    startJob (Job::fileWrite);
}

// False means that a backup was wanted and could not be kept. With backups switched off there is
// nothing to fail, so that counts as true.
bool tab0::keepBackupOf (const vemo::ImageBytes& image)
{
    if (backups == nullptr)
        return true;
    if (backups->keep (image) != vemo::ConfigBackups::Result::failed)
        return true;
    statusLabel.setText (backupFailedText + backups->getFolder().getFullPathName(), juce::dontSendNotification);
    return false;
}

void tab0::keepBackupBeforeOverwriting()
{
    // A backup records what the controller held, so none is made without one. The result is not
    // used: a failed backup shows its warning but does not hold up the action.
    if (controllerConnected && controllerConnected())
        keepBackupOf (vemo::ConfigImage());
}

void tab0::showBackups()
{
    if (backups == nullptr)
    {
        statusLabel.setText (backupsOffText, juce::dontSendNotification);
        return;
    }
    if (! chooseBackup)
        return;
    // Empty when the user closed the list without restoring. The comparison uses the editor's
    // current image as the controller's content.
    if (const auto chosen = chooseBackup (vemo::describeBackups (backups->list(), vemo::ConfigImage())))
        restoreBackup (*chosen);
}

void tab0::restoreBackup (const juce::File& backup)
{
    // Stricter than loading a file: a restore is refused without a controller, and also while
    // controllerConnected is unset.
    if (! (controllerConnected && controllerConnected()))
    {
        statusLabel.setText (restoreNotConnectedText, juce::dontSendNotification);
        return;
    }
    auto candidate = std::make_unique<vemo::ImageBytes>();
    if (readCandidate (backup, *candidate) != vemo::FileOutcome::loaded)
    {
        statusLabel.setText (restoreUnreadableText, juce::dontSendNotification);
        return;
    }
    if (askToWrite && ! askToWrite ({ "Restore the backup of " + vemo::backupTimeText (backup) + "?", vemo::listChanges (vemo::ConfigImage(), *candidate), "Restore", "Cancel" }))
    {
        statusLabel.setText (restoreCancelledText, juce::dontSendNotification);
        return;
    }
    // What the restore replaces becomes a backup itself, so the restore can be undone.
    keepBackupBeforeOverwriting();
    fileNameLabel.setText (backup.getFileName(), juce::dontSendNotification);
    writeWholeConfiguration (*candidate);
    // Tells transferFinished to follow this write with a full save. Without it the write would end
    // as an ordinary load, with "Loading Finished." and no save.
    restoring = true;
}

void tab0::saveChosen (const juce::StringArray& paths)
{
    if (paths.isEmpty() || paths[0].isEmpty())
        return;

    const auto typed = vemo::configFileFromPath (paths[0]);
    // configSaveFile can settle on another name than the one typed. If that file exists, the user
    // is asked about it here, and without askToReplace the save is abandoned.
    const auto file = vemo::configSaveFile (typed);
    // The chooser's overwrite warning was about the name as typed, not about this one.
    if (file != typed && file.exists() && ! (askToReplace && askToReplace (file)))
        return;

    // The name really used is remembered for the next dialog; the typed path stands in when it
    // yields no file.
    configFilePath = file == juce::File() ? paths[0] : file.getFullPathName();
    const auto outcome = vemo::saveConfigFile (file);
    // Any outcome other than saved is shown as a failed save, and the file name is cleared so that
    // it does not suggest a file was written.
    const bool saved = outcome == vemo::FileOutcome::saved;
    fileNameLabel.setText (saved ? file.getFileName() : juce::String(), juce::dontSendNotification);
    statusLabel.setText (vemo::fileOutcomeText (saved ? vemo::FileOutcome::saved : vemo::FileOutcome::saveFailed),
                         juce::dontSendNotification);
}

void tab0::romChosen (const juce::StringArray& paths)
{
    if (paths.isEmpty())
        return;

    const auto contents = vemo::readFirmwareFile (vemo::configFileFromPath (paths[paths.size() - 1]));
    // Either flag is enough: the controller is in boot mode now, or its boot port is expected to
    // appear. checkFirmwareFile takes this into account together with the last reported version.
    const bool controllerInBootMode = vemo::deviceInBootMode.load() != 0 || vemo::expectBootPort.load() != 0;
    const auto check = vemo::checkFirmwareFile (contents, deviceFirmwareVersion, controllerInBootMode);

    if (contents.opened)
    {
        // The kind found by the check selects the buffer, so it has to be known before anything is
        // staged.
        firmwareKind = check.kind;
        // Staged as read: buffer bytes beyond a short file's end keep what they held. A file too
        // long for its buffer is not staged at all.
        if (! contents.tooLong)
        {
            if (firmwareKind == vemo::firmwarefile::kindMain)
                std::copy (contents.bytes.begin(), contents.bytes.end(), vemo::MainFirmwareBuffer().begin());
            else
                std::copy (contents.bytes.begin(), contents.bytes.end(), vemo::BootLoaderBuffer().begin());
        }
    }

    // The previous file's approval is dropped first. If the new file fails its check,
    // updateFromCheckedFile finds nothing to send.
    checkedFirmware.reset();
    if (check.canUpdate())
    {
        // The whole buffer is copied after staging, including bytes a short file left unchanged.
        // This copy survives startStoredUpdate, which writes over the main buffer.
        if (firmwareKind == vemo::firmwarefile::kindMain)
            checkedFirmware = CheckedFirmware { firmwareKind, { vemo::MainFirmwareBuffer().begin(), vemo::MainFirmwareBuffer().end() } };
        else
            checkedFirmware = CheckedFirmware { firmwareKind, { vemo::BootLoaderBuffer().begin(), vemo::BootLoaderBuffer().end() } };
    }

    romInfoLabel.setText (check.labelText(), juce::dontSendNotification);
    romInfoLabel.setColour (juce::Label::textColourId, juce::Colour (check.labelColour()));
    // Follows the same check as checkedFirmware, so the button is enabled exactly when there is an
    // image to send.
    updateRomButton.setEnabled (check.canUpdate());
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/Backups.h"
#include "model/ConfigFile.h"
#include "model/FirmwareFile.h"
#include "pages/device/BackupList.h"
#include "pages/device/EmbeddedFirmware.h"
#include "ui/ChangeListDialog.h"
#include "ui/NamedComboBox.h"
#include "ui/alertDialog_Update.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vemo
{
// The label font size index for a page of width x height, or the previous index where the steps
// leave it unchanged (a width of exactly 700, a scaled height of exactly 700).
int deviceLabelFontIndex (int width, int height, int previousIndex);
// Points by index 0..5.
float deviceLabelFontSize (int index);
// The question both factory resets ask, saying that unsaved changes go too.
std::unique_ptr<alertDialog_Update> makeResetQuestion();
} // namespace vemo

// The device page: versions, configuration files, factory resets, the full write, the firmware
// update and MIDI Thru. It never talks to the controller itself: every action is posted to the page
// frame, and the device link's results come back as the frame's notifications.
class tab0 : public juce::Component
    , public juce::MessageListener
    , public juce::Button::Listener
    , public juce::ComboBox::Listener
    , private juce::Timer
{
public:
    explicit tab0 (juce::MessageListener* frame);
    ~tab0() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const juce::Message& message) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    // The controller's whole configuration has been read: from now on it can be written back.
    // A reset or a file write still waiting for its end is over by now, and says how it ended.
    void configurationRead();
    // The device link gave up waiting for the controller: a save or a file's write on the way
    // will not finish.
    void linkTimedOut();

    // Keeps the configuration as a backup before something overwrites the controller; false when
    // backups are on and it could not be kept.
    bool keepBackupOf (const vemo::ImageBytes& image);
    // Writes a whole configuration to the controller as a loaded file is written: the pages show
    // it at once, and it counts as unsaved until it is saved on the controller. The status says
    // finishedText at the end ("Loading Finished." when empty).
    void writeWholeConfiguration (const vemo::ImageBytes& image, const juce::String& finishedText = {});
    // The backup list, and a restore of the backup chosen there.
    void showBackups();
    void restoreBackup (const juce::File& backup);

    // While a loaded file is being written: notices a controller that is gone (200 ms period).
    void timerCallback() override;

    //==========================================================================
    // Seams. The page works the same whoever answers them; tests answer without dialogs.

    // What a file chooser is asked for.
    struct FileRequest
    {
        enum class Purpose
        {
            loadConfig,
            saveConfig,
            selectRom,
        };

        Purpose purpose;
        juce::String title;
        juce::String filter;
        juce::File startAt;
        bool saving = false;
        bool warnAboutOverwriting = false;
    };
    // The full paths chosen (empty when cancelled), handed back once, on the message thread.
    using FilesChosen = std::function<void (const juce::StringArray& paths)>;
    // Shows a juce::FileChooser asynchronously by default.
    std::function<void (const FileRequest&, FilesChosen)> chooseFiles;
    // Asks "Do you really want to continue?" and returns the dialog's result (100 = yes); by
    // default the modal question dialog in a window titled "Confirmation".
    std::function<int()> askConfirmation;
    // Asks whether an existing file may be replaced by a save whose typed name got ".vemo" added
    // (the chooser only warned about the name as typed); by default a modal warning box.
    std::function<bool (const juce::File&)> askToReplace;
    // Shows what a write will change and returns true when the user goes ahead; by default the
    // modal change list.
    std::function<bool (const ChangeQuestion&)> askToWrite;
    // Shows the automatic backups and returns the one chosen for "Restore"; by default the modal
    // backup list.
    std::function<std::optional<juce::File> (std::vector<vemo::BackupEntry>)> chooseBackup;
    // Where the automatic backups are kept; none when they are off. Set by the application.
    vemo::ConfigBackups* backups = nullptr;
    // Whether a controller has been read and can take a save; set by the page frame.
    std::function<bool()> controllerConnected;
    // The computer's MIDI output names in the device link's order; set by the page frame.
    std::function<juce::StringArray()> outputNames;
    // The image "Have A New Update" offers: the one stored in the editor.
    vemo::StoredFirmware storedFirmware;

    //==========================================================================
    // State and parts, for the page frame and for tests.
    const juce::String& getConfigFilePath() const noexcept { return configFilePath; }
    int getFirmwareKind() const noexcept { return firmwareKind; }
    int getFontSizeIndex() const noexcept { return fontSizeIndex; }
    std::optional<vemo::FirmwareVersion> getDeviceFirmwareVersion() const noexcept { return deviceFirmwareVersion; }
    bool isChoosingFile() const noexcept { return chooser != nullptr; }

    juce::Label& getFirmwareVersionLabel() noexcept { return firmwareVersionLabel; }
    juce::Label& getBootLoaderVersionLabel() noexcept { return bootLoaderVersionLabel; }
    juce::Label& getConnectionLabel() noexcept { return connectionLabel; }
    juce::Label& getModeLabel() noexcept { return modeLabel; }
    juce::Label& getFileNameLabel() noexcept { return fileNameLabel; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::Label& getRomInfoLabel() noexcept { return romInfoLabel; }
    juce::Label& getThruStatusLabel() noexcept { return thruStatusLabel; }
    juce::TextButton& getSaveConfigButton() noexcept { return saveConfigButton; }
    juce::TextButton& getLoadConfigButton() noexcept { return loadConfigButton; }
    juce::TextButton& getResetFactoryButton() noexcept { return resetFactoryButton; }
    juce::TextButton& getResetCurvesButton() noexcept { return resetCurvesButton; }
    juce::TextButton& getSaveToVemoButton() noexcept { return saveToVemoButton; }
    juce::TextButton& getBackupsButton() noexcept { return backupsButton; }
    juce::TextButton& getSelectRomButton() noexcept { return selectRomButton; }
    juce::TextButton& getUpdateRomButton() noexcept { return updateRomButton; }
    juce::TextButton& getNewUpdateButton() noexcept { return newUpdateButton; }
    juce::ToggleButton& getThruToggle() noexcept { return thruToggle; }
    juce::ComboBox& getOutputList() noexcept { return outputList; }
    juce::TextButton& getRefreshButton() noexcept { return refreshButton; }
    juce::TextButton& getConnectButton() noexcept { return connectButton; }
    juce::GroupComponent& getGroup (int index) noexcept { return *groups[(size_t) index]; }
    // Every label whose font follows the page size.
    std::array<juce::Label*, 12> getSizedLabels() noexcept;
    // Where paint draws the emblem (before it is fitted into the box, aspect kept).
    juce::Rectangle<float> getEmblemBox() const noexcept;

private:
    void postToMainComponent (int code, int a = 0, int b = 0, int c = 0);

    void loadConfig();
    void saveConfig();
    void selectRom();
    void configChosen (const juce::StringArray& paths);
    void saveChosen (const juce::StringArray& paths);
    void romChosen (const juce::StringArray& paths);
    void choose (const FileRequest& request, void (tab0::*then) (const juce::StringArray&));
    void chooseWithDialog (const FileRequest& request, FilesChosen done);
    juce::File configStartLocation() const;

    void confirmThenReset (int which);
    // The file's configuration over the editor's, as a load would make it; the outcome says
    // whether it could be read.
    vemo::FileOutcome readCandidate (const juce::File& file, vemo::ImageBytes& candidate) const;
    // Keeps a backup of what the controller holds before a step overwrites it (only when a
    // controller has been read: without one nothing is overwritten).
    void keepBackupBeforeOverwriting();
    void offerStoredFirmware();
    void startStoredUpdate();
    void switchThru (bool on);
    void refillOutputs();
    void connectThru();

    void versionReported (int major, int minor);
    void updateFromCheckedFile();

    // What runs on the controller on the page's behalf, so that its end can be shown.
    enum class Job
    {
        none,
        save,      // "Save To Vemo"
        fileWrite, // a loaded file being written
        fileLost,  // a loaded file whose write the lost controller cut short
        reset,     // a factory reset, until the controller has been read again
    };
    void startJob (Job next);

    // The image a passed firmware check staged, as staged: "Update ROM" sends exactly this,
    // whatever was staged into the buffers since.
    struct CheckedFirmware
    {
        int kind;
        std::vector<std::uint8_t> image;
    };

    juce::MessageListener* target;
    juce::String configFilePath { "NONE" };
    std::optional<vemo::FirmwareVersion> deviceFirmwareVersion;
    int firmwareKind = vemo::firmwarefile::kindNone;
    int fontSizeIndex = 3;
    Job job = Job::none;
    // A restore: the file write is followed by a save on the controller.
    bool restoring = false;
    juce::String writeFinishedText;
    std::optional<CheckedFirmware> checkedFirmware;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Image emblem;

    juce::GroupComponent infoGroup { {}, "Vemo Information" };
    juce::GroupComponent configGroup { {}, "Configuration" };
    juce::GroupComponent updateGroup { {}, "Vemo Update" };
    juce::GroupComponent thruGroup { {}, "MIDI Thru" };
    std::array<juce::GroupComponent*, 4> groups { &infoGroup, &configGroup, &updateGroup, &thruGroup };

    juce::Label firmwareCaption { {}, "Firmware Version:" };
    juce::Label bootLoaderCaption { {}, "Boot Loader Version:" };
    juce::Label connectionCaption { {}, "Connection Mode:" };
    juce::Label modeCaption { {}, "Running Mode:" };
    juce::Label firmwareVersionLabel, bootLoaderVersionLabel;
    juce::Label connectionLabel { {}, "USB" };
    juce::Label modeLabel;

    juce::TextButton saveConfigButton { "Save Vemo Config" };
    juce::TextButton loadConfigButton { "Load Vemo Config" };
    juce::TextButton resetFactoryButton { "Reset To Factory" };
    juce::TextButton resetCurvesButton { "Reset Factory User Curves" };
    juce::Label fileNameLabel { {}, "No Configuration File Loaded" };
    juce::TextButton saveToVemoButton { "Save To Vemo" };
    juce::TextButton backupsButton { "Backups..." };
    juce::Label statusLabel;

    juce::TextButton selectRomButton { "Select ROM" };
    juce::Label romInfoLabel;
    juce::TextButton updateRomButton { "Update ROM" };
    juce::TextButton newUpdateButton { "Have A New Update" };

    juce::ToggleButton thruToggle { "MIDI Thru" };
    vemo::NamedComboBox outputList;
    juce::TextButton refreshButton { "Refresh" };
    juce::TextButton connectButton { "Connect" };
    juce::Label thruStatusLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab0)
};

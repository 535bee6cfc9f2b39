#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/ConfigImage.h"
#include "ui/MyStyle.h"

#include <functional>
#include <optional>
#include <vector>

namespace vemo
{
// One automatic backup as the device page lists it.
struct BackupEntry
{
    juce::File file;
    juce::String when;    // "2026-12-13 21:55:03"
    juce::String compare; // "equal to the Vemo", "12 settings differ", "cannot be read"
    bool readable = true;
};

// "2026-12-13 21:55:03" (" (2)" for a second copy in the same second) from a backup's name.
juce::String backupTimeText (const juce::File& backup);

// The backups in the order given (newest first), each compared with what the controller holds.
std::vector<BackupEntry> describeBackups (const juce::Array<juce::File>& files, const ImageBytes& controller);
} // namespace vemo

// The list of automatic backups: newest first, each with its date and time and how it compares
// with the controller now; "Restore" hands the chosen one back, "Show Folder" opens the folder.
class BackupListDialog : public juce::Component
    , private juce::ListBoxModel
{
public:
    BackupListDialog (std::vector<vemo::BackupEntry> entries, juce::String folderText);
    ~BackupListDialog() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Opens the folder in the desktop's file manager; set by the page.
    std::function<void()> showFolder;

    void selectRow (int row);
    void restoreSelected();
    void close();
    // The backup "Restore" chose, once it has.
    std::optional<juce::File> getChosen() const noexcept { return chosen; }

    int getNumRows() override;
    juce::String rowText (int row) const;

    juce::ListBox& getList() noexcept { return list; }
    juce::TextButton& getRestoreButton() noexcept { return restoreButton; }
    juce::TextButton& getShowFolderButton() noexcept { return showFolderButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::Label& getHeadingLabel() noexcept { return heading; }

private:
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;

    std::vector<vemo::BackupEntry> entries;
    std::optional<juce::File> chosen;
    MyStyle style;
    juce::Label heading, folder;
    juce::ListBox list { "Backups", this };
    juce::TextButton restoreButton { "Restore" }, showFolderButton { "Show Folder" }, closeButton { "Close" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackupListDialog)
};

namespace vemo
{
// Shows the list modally in a window centred on the component; the backup chosen for "Restore".
std::optional<juce::File> chooseBackup (std::vector<BackupEntry> entries, const juce::File& folder, juce::Component* centreAround);
} // namespace vemo

/*
 * Turns backup files into rows a user can compare and lets one of them be picked for a restore.
 * describeBackups reads each file over a copy of the controller's image and puts the count of
 * differing settings into words. The dialog owns those rows, enables "Restore" for a readable one
 * and leaves the picked file in chosen before it closes its window. chooseBackup runs the dialog
 * modally and returns chosen, which stays empty when the user just closes the window. Nothing here
 * writes to the controller; the caller does that with the returned file.
 */
#include "pages/device/BackupList.h"

#include "model/Backups.h"
#include "model/ChangeList.h"
#include "model/ConfigFile.h"
#include "ui/ModalWindow.h"

#include <memory>

namespace
{
const juce::Colour coral (MyStyle::accentArgb);
const juce::Colour surface (MyStyle::surfaceArgb);
const juce::Colour windowColour (0xFFF0FFFF);

} // namespace

namespace vemo
{
// Works by fixed positions, so the name has to pass isBackupFileName first; another name is
// returned as it is, without its extension.
juce::String backupTimeText (const juce::File& backup)
{
    const auto name = backup.getFileNameWithoutExtension();
    if (! isBackupFileName (backup.getFileName()))
        return name;
    // vemo-backup-YYYY-MM-DD_HH-MM-SS[_NN]
    const auto stamp = name.fromFirstOccurrenceOf ("vemo-backup-", false, false);
    // For "2026-12-13_21-55-03" characters 0 to 9 are the date, 10 is the underscore and 11 to 18
    // are the time, whose dashes become colons: "2026-12-13 21:55:03".
    auto text = stamp.substring (0, 10) + " " + stamp.substring (11, 19).replaceCharacter ('-', ':');
    // A stamp without a copy number is exactly 19 characters long. With "_02" behind it, character
    // 19 is the underscore and the rest reads as 2, giving " (2)".
    if (stamp.length() > 19)
        text << " (" << stamp.substring (20).getIntValue() << ")";
    return text;
}

std::vector<BackupEntry> describeBackups (const juce::Array<juce::File>& files, const ImageBytes& controller)
{
    std::vector<BackupEntry> entries;
    // One heap buffer serves every file, which keeps a whole image off the stack.
    auto image = std::make_unique<ImageBytes>();
    for (const auto& file : files)
    {
        BackupEntry entry { file, backupTimeText (file), {}, true };
        // Read as "Load Vemo Config" would: over what the editor holds now.
        *image = controller;
        // An unreadable file still gets a row, so the user sees that it exists, but readable =
        // false keeps it from being restored.
        if (readConfigFile (file, *image) != FileOutcome::loaded)
        {
            entry.compare = "cannot be read";
            entry.readable = false;
        }
        else
        {
            const int differ = listChanges (controller, *image).settings;
            entry.compare = differ == 0 ? juce::String ("equal to the Vemo")
                                        : juce::String (differ) + (differ == 1 ? " setting differs" : " settings differ");
        }
        entries.push_back (std::move (entry));
    }
    return entries;
}
} // namespace vemo

BackupListDialog::BackupListDialog (std::vector<vemo::BackupEntry> entriesIn, juce::String folderText)
    : entries (std::move (entriesIn))
{
    heading.setFont (juce::Font (18.0f, juce::Font::bold));
    heading.setText (entries.empty() ? juce::String ("No automatic backups yet.")
                                     : juce::String ("Automatic backups, newest first:"),
                     juce::dontSendNotification);
    folder.setFont (juce::Font (14.0f));
    folder.setText (folderText, juce::dontSendNotification);
    folder.setMinimumHorizontalScale (0.5f);
    for (auto* label : { &heading, &folder })
        label->setColour (juce::Label::textColourId, juce::Colours::black);

    // The list was given this dialog as its model while the members were being built;
    // updateContent makes it ask getNumRows for the rows now held in entries.
    list.setRowHeight (24);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    list.setColour (juce::ListBox::outlineColourId, coral);
    list.setOutlineThickness (1);
    list.updateContent();

    // No row is selected yet; selectedRowsChanged enables the button later.
    restoreButton.setEnabled (false);
    restoreButton.onClick = [this] { restoreSelected(); };
    showFolderButton.onClick = [this] {
        if (showFolder)
            showFolder();
    };
    closeButton.onClick = [this] { close(); };

    setLookAndFeel (&style);
    for (auto* part : std::initializer_list<juce::Component*> { &heading, &folder, &list, &restoreButton, &showFolderButton,
                                                                &closeButton })
        addAndMakeVisible (part);
    setSize (560, 440);
}

// The look and feel is a member of this dialog, so the component has to let go of it before the
// members are destroyed.
BackupListDialog::~BackupListDialog() { setLookAndFeel (nullptr); }

int BackupListDialog::getNumRows() { return (int) entries.size(); }

juce::String BackupListDialog::rowText (int row) const
{
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return {};
    const auto& entry = entries[(size_t) row];
    return entry.when + "   " + entry.compare;
}

void BackupListDialog::selectRow (int row) { list.selectRow (row); }

void BackupListDialog::selectedRowsChanged (int lastRowSelected)
{
    // The list passes -1 once nothing is selected; the range check turns that into a disabled
    // button and keeps it from being used as an index.
    restoreButton.setEnabled (juce::isPositiveAndBelow (lastRowSelected, (int) entries.size()) && entries[(size_t) lastRowSelected].readable);
}

void BackupListDialog::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    selectRow (row);
    restoreSelected();
}

void BackupListDialog::restoreSelected()
{
    const int row = list.getSelectedRow();
    // Checked again here because a double click arrives without going through the button, so its
    // disabled state does not stop an unreadable row.
    if (! juce::isPositiveAndBelow (row, (int) entries.size()) || ! entries[(size_t) row].readable)
        return;
    chosen = entries[(size_t) row].file;
    close();
}

void BackupListDialog::close()
{
    // The modal result is 1 with a backup chosen and 0 without. Outside a dialog window this does
    // nothing, though chosen keeps its value.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (chosen.has_value() ? 1 : 0);
}

void BackupListDialog::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, (int) entries.size()))
        return;
    if (selected)
        g.fillAll (coral.withAlpha (0.45f));
    else if (row % 2 == 1)
        g.fillAll (surface.withAlpha (0.35f));
    const auto& entry = entries[(size_t) row];
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (15.0f));
    g.drawText (entry.when, 8, 0, 190, height, juce::Justification::centredLeft, true);
    g.setColour (entry.readable ? juce::Colours::black : juce::Colours::darkred);
    // The second column starts at 200, so width - 206 leaves 6 pixels free at the right edge.
    g.drawText (entry.compare, 200, 0, width - 206, height, juce::Justification::centredLeft, true);
}

void BackupListDialog::paint (juce::Graphics& g) { g.fillAll (windowColour); }

void BackupListDialog::resized()
{
    // The fixed strips are cut off first and the list gets what remains. At 560 by 440 the margins
    // leave 532 by 412, and the list ends up 318 high, room for 13 full rows of 24.
    auto area = getLocalBounds().reduced (14);
    heading.setBounds (area.removeFromTop (28));
    folder.setBounds (area.removeFromTop (22));
    auto buttons = area.removeFromBottom (34);
    area.removeFromBottom (10);
    list.setBounds (area);
    closeButton.setBounds (buttons.removeFromRight (110));
    buttons.removeFromRight (10);
    showFolderButton.setBounds (buttons.removeFromRight (130));
    buttons.removeFromRight (10);
    restoreButton.setBounds (buttons.removeFromRight (110));
}

namespace vemo
{
std::optional<juce::File> chooseBackup (std::vector<BackupEntry> entries, const juce::File& folder, juce::Component* centreAround)
{
    BackupListDialog dialog (std::move (entries), folder.getFullPathName());
    // The folder is captured by value, so the callback does not depend on the caller's reference.
    dialog.showFolder = [folder] {
        // Our own folder, made if it is missing so that the file manager has something to open.
        folder.createDirectory();
        folder.startAsProcess();
    };
    runInModalWindow (dialog, "Automatic Backups", centreAround, [&dialog] { dialog.close(); });
    return dialog.getChosen();
}
} // namespace vemo

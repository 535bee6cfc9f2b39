// The two windows that stand between the user and an overwrite: the list of changes and the
// list of backups, as the user reads and answers them.
#include <gtest/gtest.h>

#include "model/Backups.h"
#include "model/ChangeList.h"
#include "model/ConfigFile.h"
#include "model/SceneRecords.h"
#include "pages/device/BackupList.h"
#include "support/ScratchFolder.h"
#include "ui/ChangeListDialog.h"

#include <memory>

namespace vemo
{
namespace
{
std::unique_ptr<ImageBytes> factoryLike()
{
    // The image lives on the heap and the tests pass it by reference. Reset values come first,
    // then the notes, so the same pad has the same note in each scene: pad 0 has 36, pad 1 has 37.
    auto image = std::make_unique<ImageBytes>();
    resetImage (*image);
    for (int scene = 0; scene < sceneCount; ++scene)
        for (int pad = 0; pad < padsPerScene; ++pad)
            setPadField (*image, scene, pad, padNote, 1, 36 + pad);
    return image;
}

// Follows one dialog from its list of differences to its answer. Only the fields set on the copy
// differ from the starting image, so the wording, the row count and the row order can all be fixed
// in advance.
TEST (ChangeDialog, ListsGroupTitlesThenTheirLinesAndAnswersOnce)
{
    const auto from = factoryLike();
    auto to = std::make_unique<ImageBytes> (*from);
    // Scene and pad indices count from 0 while the dialog counts from 1: scene 4, pads 0 and 1
    // show as "Scene 5" with "Pad 1" and "Pad 2". The global field is set last but is listed
    // first.
    setPadField (*to, 4, 0, padNote, 1, 60);
    setPadField (*to, 4, 1, padNote, 1, 61);
    setGlobalField (*to, 2, 7);

    ChangeListDialog dialog ({ "Load \"a.vemo\"?", listChanges (*from, *to), "Load", "Cancel" });
    EXPECT_EQ (dialog.getHeadingLabel().getText(), "Load \"a.vemo\"?");
    EXPECT_EQ (dialog.getCountLabel().getText(), "3 settings will change, 2 of them in 1 scene");
    EXPECT_EQ (dialog.getYesButton().getButtonText(), "Load");
    EXPECT_EQ (dialog.getNoButton().getButtonText(), "Cancel");

    // Two titles, three lines, in the order of the image.
    ASSERT_EQ (dialog.getNumRows(), 5);
    const bool titles[] { true, false, true, false, false };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ (dialog.isTitleRow (row), titles[row]) << row;
    EXPECT_EQ (dialog.rowText (0), "Global page");
    EXPECT_EQ (dialog.rowText (2), "Scene 5");
    EXPECT_TRUE (dialog.rowText (3).startsWith ("Pad 1: Note ")) << dialog.rowText (3);
    EXPECT_TRUE (dialog.rowText (4).startsWith ("Pad 2: Note ")) << dialog.rowText (4);
    EXPECT_TRUE (dialog.getList().isVisible());

    // An unanswered dialog holds no value, which is different from a refusal, where the value is
    // false.
    EXPECT_FALSE (dialog.getAnswer().has_value());
    dialog.getNoButton().triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the answer can be
    // read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (dialog.getAnswer().has_value());
    EXPECT_FALSE (*dialog.getAnswer());
}

// Comparing an image with itself gives an empty list, and the dialog must then hide its list and
// replace the count with a sentence.
TEST (ChangeDialog, NothingToChangeHidesTheListAndSaysSo)
{
    const auto image = factoryLike();
    ChangeListDialog dialog ({ "Load \"same.vemo\"?", listChanges (*image, *image), "Load", "Cancel" });
    EXPECT_EQ (dialog.getNumRows(), 0);
    EXPECT_FALSE (dialog.getList().isVisible());
    EXPECT_EQ (dialog.getCountLabel().getText(), "Nothing the Vemo uses will change.");
}

// Goes from files in a folder to entries, then to the dialog's choice. The three files cover a
// backup that differs, one that is equal and one that cannot be read.
TEST (BackupDialog, RestoreNeedsAReadableRowAndHandsItBack)
{
    vemo::test::ScratchFolder scratch { "vemo-backup-dialog-" };
    ConfigBackups backups (scratch.get());
    const auto now = factoryLike();
    auto older = std::make_unique<ImageBytes> (*now);
    setGlobalField (*older, 2, 9);
    // Months in juce::Time count from 0, so 10 is November and this backup shows as 2026-11-01;
    // the 11 in the next one is December.
    ASSERT_EQ (backups.keep (*older, juce::Time (2026, 10, 1, 9, 30, 5)), ConfigBackups::Result::written);
    ASSERT_EQ (backups.keep (*now, juce::Time (2026, 11, 2, 18, 4, 0)), ConfigBackups::Result::written);
    // Named as a backup but not a configuration.
    scratch.get().getChildFile ("vemo-backup-2026-12-03_07-00-00.vemo").replaceWithText ("not a configuration");

    // Each backup is compared with the current image. Entries come newest first, so the unreadable
    // file, dated 3 December, is row 0 and the first one kept is row 2.
    const auto entries = describeBackups (backups.list(), *now);
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].when, "2026-12-03 07:00:00");
    EXPECT_EQ (entries[0].compare, "cannot be read");
    EXPECT_EQ (entries[1].when, "2026-12-02 18:04:00");
    EXPECT_EQ (entries[1].compare, "equal to the Vemo");
    EXPECT_EQ (entries[2].when, "2026-11-01 09:30:05");
    EXPECT_EQ (entries[2].compare, "1 setting differs");

    BackupListDialog dialog (entries, scratch.get().getFullPathName());
    EXPECT_EQ (dialog.getNumRows(), 3);
    EXPECT_FALSE (dialog.getRestoreButton().isEnabled()) << "nothing chosen yet";
    dialog.selectRow (0);
    EXPECT_FALSE (dialog.getRestoreButton().isEnabled()) << "an unreadable backup cannot be restored";
    // Called directly, past the disabled button: the method itself must refuse an unreadable row.
    dialog.restoreSelected();
    EXPECT_FALSE (dialog.getChosen().has_value());
    dialog.selectRow (2);
    EXPECT_TRUE (dialog.getRestoreButton().isEnabled());
    int folderShown = 0;
    dialog.showFolder = [&] { ++folderShown; };
    // Showing the folder runs the callback and leaves row 2 selected, so the restore below still
    // hands back that row's file.
    dialog.getShowFolderButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (folderShown, 1);
    dialog.getRestoreButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (dialog.getChosen().has_value());
    EXPECT_EQ (*dialog.getChosen(), entries[2].file);
}

// The text is taken from the file name alone, so the test creates no files. A numeric suffix
// becomes a count, "_02" giving "(2)", and a name of another form is shown without its extension.
TEST (BackupDialog, TimesComeFromTheNames)
{
    const struct
    {
        const char* name;
        const char* shown;
    } cases[] {
        { "vemo-backup-2026-12-13_03-09-33.vemo", "2026-12-13 03:09:33" },
        { "vemo-backup-2026-12-13_03-09-33_02.vemo", "2026-12-13 03:09:33 (2)" },
        { "my-own.vemo", "my-own" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (backupTimeText (juce::File::getCurrentWorkingDirectory().getChildFile (c.name)), c.shown) << c.name;
}
} // namespace
} // namespace vemo

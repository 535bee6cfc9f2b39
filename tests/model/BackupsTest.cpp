/*
 * Checks backup copies against real files in a scratch folder: keep() is given an image and a
 * time, and its effect is judged by the returned result, by list(), which puts the newest copy
 * first, and by reading copies back. The times are fixed by the tests instead of taken from the
 * clock, so file names and order can be predicted. Separate tests cover which names count as
 * backups and, on Linux, how the default folder follows the environment.
 */
#include "model/Backups.h"
#include "model/ConfigFile.h"

#include "ModelTestImages.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
class BackupsTest : public ::testing::Test
{
protected:
    // Must stay above folder, whose initialiser calls child() on it: members are built in order of
    // declaration.
    vemo::test::ScratchFolder scratch { "vemo-backups-test-" };
    juce::File folder = scratch.child ("VemoEditor")
                            .getChildFile ("backups");

    void TearDown() override { folder.getParentDirectory().deleteRecursively(); }

    static juce::Time at (int secondsAfterStart)
    {
        // juce::Time counts months from 0, so 11 is December: at (0) is 03:00:00 on 2026-12-13,
        // the date in the file names expected below.
        return juce::Time (2026, 11, 13, 3, 0, 0) + juce::RelativeTime::seconds (secondsAfterStart);
    }

    // Spreads n over two bytes of seven bits each, so different numbers up to 16383 give different
    // images without using a high bit: 50 is stored as 50 and 0, 200 as 72 and 1.
    static ImageBytes imageNumber (int n)
    {
        auto image = patternedImage (3);
        image[100] = (std::uint8_t) (n & 0x7F);
        image[101] = (std::uint8_t) (n >> 7);
        return image;
    }

    static ImageBytes contentOf (const juce::File& file)
    {
        auto image = freshImage();
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // After a failed load the caller still gets an image and goes on to its own comparison.
        EXPECT_EQ (readConfigFile (file, image), FileOutcome::loaded) << file.getFullPathName();
        return image;
    }
};
} // namespace

TEST_F (BackupsTest, AReadIsKeptAsAConfigurationFileNamedByItsTime)
{
    ConfigBackups backups (folder);
    const auto image = imageNumber (1);
    ASSERT_EQ (backups.keep (image, at (0)), ConfigBackups::Result::written);

    const auto copies = backups.list();
    ASSERT_EQ (copies.size(), 1);
    EXPECT_EQ (copies[0], backups.lastWritten());
    EXPECT_EQ (copies[0].getFileName(), "vemo-backup-2026-12-13_03-00-00.vemo");
    EXPECT_EQ (copies[0].getSize(), imageSize);
    // It is an ordinary configuration file: "Load Vemo Config" reads it back.
    EXPECT_EQ (contentOf (copies[0]), image);
}

TEST_F (BackupsTest, ACopyEqualToTheNewestIsSkipped)
{
    ConfigBackups backups (folder);
    EXPECT_EQ (backups.keep (imageNumber (1), at (0)), ConfigBackups::Result::written);
    EXPECT_EQ (backups.keep (imageNumber (1), at (60)), ConfigBackups::Result::unchanged);
    EXPECT_EQ (backups.list().size(), 1);

    EXPECT_EQ (backups.keep (imageNumber (2), at (120)), ConfigBackups::Result::written);
    // Equal to an older copy but not to the newest: kept, it is the state to go back to.
    EXPECT_EQ (backups.keep (imageNumber (1), at (180)), ConfigBackups::Result::written);

    const auto copies = backups.list();
    // The copy offered at 60 s left no file, so the three are images 1, 2 and 1 again, from 0, 120
    // and 180 s; index 0 is the one from 180 s.
    ASSERT_EQ (copies.size(), 3);
    EXPECT_EQ (contentOf (copies[0]), imageNumber (1));
    EXPECT_EQ (contentOf (copies[1]), imageNumber (2));
}

TEST_F (BackupsTest, TheFiftyFirstDropsTheOldest)
{
    ConfigBackups backups (folder);
    // Different content and ten seconds between copies, so none is skipped as unchanged and no two
    // share a name. The times run from at (0) to at (490), which fills the limit without passing
    // it.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (backups.keep (imageNumber (i), at (i * 10)), ConfigBackups::Result::written);
    EXPECT_EQ (backups.list().size(), 50);
    // Fetched before the next keep(). A juce::File is just a path, so exists() further down asks
    // the disk again.
    const auto oldest = backups.list().getLast();
    EXPECT_EQ (oldest.getFileName(), backupFileName (at (0)));

    // Somebody else's file in the folder is no backup and is left alone.
    const auto foreign = folder.getChildFile ("mine.vemo");
    ASSERT_TRUE (foreign.replaceWithText ("not ours"));

    ASSERT_EQ (backups.keep (imageNumber (50), at (500)), ConfigBackups::Result::written);
    const auto copies = backups.list();
    // The copy from 500 s pushes out at (0) and leaves at (10) as the oldest. The foreign file has
    // the same extension, yet it is not counted among the fifty.
    EXPECT_EQ (copies.size(), 50);
    EXPECT_FALSE (oldest.exists());
    EXPECT_EQ (copies.getLast().getFileName(), backupFileName (at (10)));
    EXPECT_EQ (contentOf (copies.getFirst()), imageNumber (50));
    EXPECT_TRUE (foreign.exists());
}

TEST_F (BackupsTest, CopiesInTheSameSecondKeepTheirOrder)
{
    ConfigBackups backups (folder);
    ASSERT_EQ (backups.keep (imageNumber (1), at (0)), ConfigBackups::Result::written);
    ASSERT_EQ (backups.keep (imageNumber (2), at (0)), ConfigBackups::Result::written);
    ASSERT_EQ (backups.keep (imageNumber (3), at (0)), ConfigBackups::Result::written);

    const auto copies = backups.list();
    ASSERT_EQ (copies.size(), 3);
    // The first copy of a second has no suffix and the third gets _03. The time is equal for all
    // three, so the order has to come from something more than the time.
    EXPECT_EQ (copies[0].getFileName(), "vemo-backup-2026-12-13_03-00-00_03.vemo");
    EXPECT_EQ (contentOf (copies[0]), imageNumber (3));
    EXPECT_EQ (contentOf (copies[2]), imageNumber (1));
}

TEST_F (BackupsTest, AnUnwritableFolderChangesNothingElse)
{
    // Where the folder should be there is a file: nothing can be created in it.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    ConfigBackups backups (folder);
    const auto image = imageNumber (7);
    const auto before = image;
    EXPECT_EQ (backups.keep (image, at (0)), ConfigBackups::Result::failed);
    EXPECT_EQ (image, before);
    EXPECT_TRUE (backups.list().isEmpty());
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
    // The blocking file is the one entry left, so the failed attempt leaves no partial or
    // temporary file beside it.
    EXPECT_EQ (folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (BackupNames, OnlyOurNamesCount)
{
    EXPECT_TRUE (isBackupFileName ("vemo-backup-2026-12-13_03-00-00.vemo"));
    EXPECT_TRUE (isBackupFileName ("vemo-backup-2026-12-13_03-00-00_02.vemo"));
    // The names fail in different ways: no time of day, no prefix, another extension, a letter
    // among the digits, a suffix of one digit instead of two.
    for (const char* other : { "vemo-backup-2026-12-13.vemo", "backup.vemo", "vemo-backup-2026-12-13_03-00-00.bin",
                               "vemo-backup-2026-12-13_03-00-0x.vemo", "vemo-backup-2026-12-13_03-00-00_2.vemo" })
        EXPECT_FALSE (isBackupFileName (other)) << other;
}

#if JUCE_LINUX
TEST (BackupFolder, FollowsTheDataHome)
{
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // Asked separately because the saved string is empty both for an unset variable and for one
    // set to empty, and the two are restored differently.
    const bool wasSet = ::getenv ("XDG_DATA_HOME") != nullptr;

    ::setenv ("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ (defaultBackupFolder().getFullPathName(), "/somewhere/data/VemoEditor/backups");
    ::unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (defaultBackupFolder(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/VemoEditor/backups"));

    // The variable is unset at this point, which is already right if it was unset at the start.
    // The checks above are EXPECT, so even after a failure this line runs and later tests see the
    // old environment.
    if (wasSet)
        ::setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
}
#endif

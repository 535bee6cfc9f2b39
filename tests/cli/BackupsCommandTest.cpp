/*
 * Tests the backups command at two levels. The first test fills a scratch folder through
 * ConfigBackups, calls runBackups directly with string streams in place of the terminal's, and
 * compares the whole listing. The second only parses command lines and searches the help texts, so
 * it needs no folder.
 */
#include "BackupsCommand.h"
#include "CliOptions.h"
#include "model/Backups.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vemo;
using namespace vemo::cli;

TEST (BackupsCommand, ListsNewestFirstWithTheirTimes)
{
    const vemo::test::ScratchFolder scratch { "vemo-cli-backups-" };
    const auto folder = scratch.child ("backups");
    ConfigBackups backups (folder);
    ImageBytes image {};
    resetImage (image);
    // juce::Time counts months from 0, so month 11 is December and the file name and listing say
    // 2026-12-13.
    ASSERT_EQ (backups.keep (image, juce::Time (2026, 11, 13, 3, 0, 0)), ConfigBackups::Result::written);
    image[50] = 1;
    ASSERT_EQ (backups.keep (image, juce::Time (2026, 11, 13, 4, 5, 6)), ConfigBackups::Result::written);

    std::ostringstream out, err;
    EXPECT_EQ (runBackups (folder, out, err), exitOk);
    const auto expected = "2026-12-13 04:05:06  " + folder.getChildFile ("vemo-backup-2026-12-13_04-05-06.vemo").getFullPathName() + "\n2026-12-13 03:00:00  " + folder.getChildFile ("vemo-backup-2026-12-13_03-00-00.vemo").getFullPathName() + "\n";
    EXPECT_EQ (out.str(), expected.toStdString());
    EXPECT_EQ (err.str(), "");

    // With the folder gone the command still succeeds: the listing stays empty and the explanation
    // goes to the error stream.
    folder.deleteRecursively();
    std::ostringstream none, why;
    EXPECT_EQ (runBackups (folder, none, why), exitOk);
    EXPECT_EQ (none.str(), "");
    EXPECT_NE (why.str().find ("no backups in"), std::string::npos);
}

TEST (BackupsCommand, IsACommandWithoutFiles)
{
    EXPECT_EQ (parseArguments ({ "backups" }).options.command, Command::backups);
    EXPECT_FALSE (parseArguments ({ "backups", "x.vemo" }).error.isEmpty());
    EXPECT_TRUE (commandHelp (Command::backups).contains ("newest first"));
    EXPECT_TRUE (programHelp().contains ("backups"));
}

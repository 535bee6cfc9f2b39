// Saving and loading at the edges of the file system: links, permissions, folders that take no
// new files, named pipes, write errors. POSIX only: these are the system's own rules.
#include "model/ConfigFile.h"

#include "ModelTestImages.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
// A user without special rights: root writes read-only files and creates files in read-only
// folders, so the cases that need a normal user run in a child process as "nobody".
constexpr uid_t nobodyId = 65534;

// ran says that the child was started and ended by itself rather than by a signal. It does not say
// that the body succeeded: a failed set-up also ends normally and shows in text alone.
struct ChildResult
{
    bool ran = false;
    std::string text;
};

// Runs `body` in a child process, as nobody when this process is root, with the given limit on
// file sizes (0: none); returns what the body returned.
ChildResult inChild (const std::function<std::string()>& body, rlim_t fileSizeLimit = 0)
{
    // The child writes its text to end 1 and the parent reads it from end 0. After the fork both
    // processes hold both ends, and the parent has to close its write end, or its read would never
    // reach the end of the data.
    int pipeEnds[2];
    if (::pipe (pipeEnds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close (pipeEnds[0]);
        bool ready = true;
        // The user id goes last: once root is given up, the process may no longer change its
        // groups. Started as a normal user, the child simply stays that user.
        if (::geteuid() == 0)
            ready = ::setgroups (0, nullptr) == 0 && ::setgid (nobodyId) == 0 && ::setuid (nobodyId) == 0;
        if (ready && fileSizeLimit > 0)
        {
            // The limit shows as a failing write (EFBIG) instead of a signal.
            ::signal (SIGXFSZ, SIG_IGN);
            // Sets the soft and the hard limit alike. The limit belongs to the child process, so
            // the tests after this one are not affected.
            const rlimit limit { fileSizeLimit, fileSizeLimit };
            ready = ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
        }
        // A failed set-up is sent back as text, so the caller's comparison fails with the cause in
        // its message.
        const std::string text = ready ? body() : std::string ("child set-up failed");
        // After this _exit ends the child at once, without running exit handlers or flushing stdio
        // buffers that were copied from the test process.
        [[maybe_unused]] auto written = ::write (pipeEnds[1], text.data(), text.size());
        ::_exit (0);
    }
    ::close (pipeEnds[1]);
    ChildResult result;
    char buffer[512];
    for (;;)
    {
        // Returns 0 once the child has ended and its write end is closed; an error ends the loop
        // as well. Text longer than the buffer is gathered over several rounds.
        const auto n = ::read (pipeEnds[0], buffer, sizeof (buffer));
        if (n <= 0)
            break;
        result.text.append (buffer, (size_t) n);
    }
    ::close (pipeEnds[0]);
    int status = 0;
    // The pipe is emptied before this wait, since a child blocked on a full pipe would never exit.
    // Testing pid first matters after a failed fork: waitpid with -1 would wait for any child.
    result.ran = pid > 0 && ::waitpid (pid, &status, 0) == pid && WIFEXITED (status);
    return result;
}

// Without a reason the text still ends in the separator, as in "File is saved now. | ", and the
// expected strings below rely on that.
std::string describe (FileOutcome outcome, const FileReport& report)
{
    return fileOutcomeText (outcome).toStdString() + " | " + report.reason.toStdString();
}

// Follows links and gives the mode of the target. The mask keeps the permission bits together with
// set-user-id, set-group-id and sticky, and drops the file type; -1 means that there is no such
// file.
int modeOf (const juce::File& file)
{
    struct stat st
    {};
    return ::stat (file.getFullPathName().toRawUTF8(), &st) == 0 ? (int) (st.st_mode & 07777) : -1;
}

// lstat looks at the link itself. stat would follow it and report the target, so a link could not
// be told from a plain file.
bool isLink (const juce::File& file)
{
    struct stat st
    {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &st) == 0 && S_ISLNK (st.st_mode);
}

// GoogleTest makes a new fixture object for each test, so each one works in a folder of its own
// and can check its complete contents.
class ConfigFileEdges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Its own folder, open to the child that runs as another user.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vemo-file-edges-XXXXXX").getFullPathName().toStdString();
        // mkdtemp replaces the X's in the string it is given, so the pattern must be modifiable
        // and holds the real name afterwards. The folder starts with access for its owner alone,
        // hence the chmod that follows.
        ASSERT_NE (::mkdtemp (pattern.data()), nullptr);
        folder = juce::File (pattern);
        ASSERT_EQ (::chmod (pattern.c_str(), 0777), 0);
    }

    void TearDown() override
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
        // Some tests leave a subfolder at 0555. A normal user cannot delete files from such a
        // folder until it is writable again.
        for (auto& f : folder.findChildFiles (juce::File::findDirectories, true))
            ::chmod (f.getFullPathName().toRawUTF8(), 0777);
        folder.deleteRecursively();
    }

    juce::File child (const char* name) const { return folder.getChildFile (name); }

    // The mode is set after the content: chmod is not filtered by the umask, and a mode like 0444
    // would stop a normal user from writing the bytes. A failing ASSERT leaves this helper but not
    // the test that called it.
    static void writeBytes (const juce::File& file, const ImageBytes& image, int mode)
    {
        ASSERT_TRUE (file.replaceWithData (image.data(), image.size()));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
    }

    // Copies at most one image, so extra bytes at the end of a file go unnoticed; tests that care
    // about the length check getSize as well. A shorter file leaves the rest as in freshImage.
    static ImageBytes contentOf (const juce::File& file)
    {
        auto image = freshImage();
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        std::copy_n (static_cast<const std::uint8_t*> (block.getData()), std::min (block.getSize(), image.size()), image.begin());
        return image;
    }

    // The names in the folder, hidden ones too: a save leaves no temporary file behind.
    juce::StringArray namesInFolder() const
    {
        // Two searches, one for the visible names and one for those starting with a dot. A name
        // found by both is added once, and sorting makes the result independent of the order in
        // which the file system lists them.
        juce::StringArray names;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
            names.addIfNotAlreadyThere (f.getFileName());
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
            names.addIfNotAlreadyThere (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder;
};
} // namespace

TEST_F (ConfigFileEdges, SavingThroughLinksWritesTheirTarget)
{
    const auto real = child ("real.vemo");
    writeBytes (real, patternedImage (1), 0644);
    ASSERT_TRUE (real.createSymbolicLink (child ("direct.vemo"), false));
    // A relative link, and a link to a link.
    ASSERT_EQ (::symlink ("real.vemo", child ("relative.vemo").getFullPathName().toRawUTF8()), 0);
    // A link's text is taken relative to the folder it lies in, so chain.vemo leads to
    // relative.vemo and from there to real.vemo.
    ASSERT_EQ (::symlink ("relative.vemo", child ("chain.vemo").getFullPathName().toRawUTF8()), 0);

    // Each save gets its own pattern, so the content check cannot pass on what an earlier round
    // wrote.
    int seed = 2;
    for (auto name : { "direct.vemo", "relative.vemo", "chain.vemo" })
    {
        FileReport report;
        EXPECT_EQ (saveConfigFile (child (name), patternedImage (seed), &report), FileOutcome::saved) << name << report.reason;
        // Renaming a finished temporary file onto the link's own path would put a plain file in
        // its place, and real.vemo would keep its old content.
        EXPECT_TRUE (isLink (child (name))) << name << " was replaced by a plain file";
        EXPECT_EQ (contentOf (real), patternedImage (seed)) << name;
        ++seed;
    }

    // A link whose target does not exist yet: the target is created, the link stays.
    ASSERT_EQ (::symlink ("later.vemo", child ("dangling.vemo").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (saveConfigFile (child ("dangling.vemo"), patternedImage (9)), FileOutcome::saved);
    EXPECT_TRUE (isLink (child ("dangling.vemo")));
    EXPECT_EQ (contentOf (child ("later.vemo")), patternedImage (9));
    // Just later.vemo is new, so no save left a temporary file, whether the target existed or not.
    EXPECT_EQ (namesInFolder(), juce::StringArray ("chain.vemo", "dangling.vemo", "direct.vemo", "later.vemo", "real.vemo", "relative.vemo"));
}

TEST_F (ConfigFileEdges, ALoopOfLinksIsNamedAsOne)
{
    ASSERT_EQ (::symlink ("b.vemo", child ("a.vemo").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("a.vemo", child ("b.vemo").getFullPathName().toRawUTF8()), 0);

    FileReport saveReport, loadReport;
    EXPECT_EQ (saveConfigFile (child ("a.vemo"), patternedImage (1), &saveReport), FileOutcome::saveFailed);
    // Filled with a known pattern, so the check after the read shows that a failed load leaves the
    // caller's image as it was.
    auto image = patternedImage (4);
    EXPECT_EQ (readConfigFile (child ("a.vemo"), image, &loadReport), FileOutcome::loadFailed);
    EXPECT_EQ (image, patternedImage (4));
    // Saving and loading must give the same reason. It is built from strerror at run time because
    // the wording differs between systems.
    for (const auto& reason : { saveReport.reason, loadReport.reason })
        EXPECT_EQ (reason, juce::String (std::strerror (ELOOP)).toLowerCase()) << reason;
    EXPECT_TRUE (isLink (child ("a.vemo")));
}

TEST_F (ConfigFileEdges, TheTargetKeepsItsPermissionsAndANewFileFollowsTheUmask)
{
    // None of these is 0644, which a new file gets under the common umask 022, so a save that
    // swaps in a new file without copying the mode is noticed.
    for (int mode : { 0600, 0640, 0664, 0604 })
    {
        const auto file = child ("kept.vemo");
        writeBytes (file, patternedImage (1), mode);
        ASSERT_EQ (saveConfigFile (file, patternedImage (2)), FileOutcome::saved);
        EXPECT_EQ (modeOf (file), mode);
        EXPECT_EQ (contentOf (file), patternedImage (2));
    }

    // Another user's file that this one may write keeps its owner too: it is written in place.
    const auto shared = child ("shared.vemo");
    // Mode 0666 lets the child write although, when the tests run as root, it is not the owner.
    // Otherwise the child is the same user and the owner check below holds anyway.
    writeBytes (shared, patternedImage (1), 0666);
    struct stat ownerBefore
    {};
    ASSERT_EQ (::stat (shared.getFullPathName().toRawUTF8(), &ownerBefore), 0);
    const auto result = inChild ([shared] { return fileOutcomeText (saveConfigFile (shared, patternedImage (4))).toStdString(); });
    EXPECT_EQ (result.text, "File is saved now.");
    struct stat ownerAfter
    {};
    ASSERT_EQ (::stat (shared.getFullPathName().toRawUTF8(), &ownerAfter), 0);
    // A file made by the child and renamed over this one would belong to the child's user; writing
    // into the existing file keeps the owner.
    EXPECT_EQ (ownerAfter.st_uid, ownerBefore.st_uid);
    EXPECT_EQ (modeOf (shared), 0666);
    EXPECT_EQ (contentOf (shared), patternedImage (4));
    ASSERT_EQ (::unlink (shared.getFullPathName().toRawUTF8()), 0);

    // The umask belongs to the whole process, so the old value is kept and put back after the
    // save. With 022 a file asked for with 0666 ends up as 0644.
    const mode_t umask = ::umask (022);
    const auto fresh = child ("fresh.vemo");
    EXPECT_EQ (saveConfigFile (fresh, patternedImage (3)), FileOutcome::saved);
    ::umask (umask);
    EXPECT_EQ (modeOf (fresh), 0644);
    EXPECT_EQ (namesInFolder(), juce::StringArray ("fresh.vemo", "kept.vemo"));
}

TEST_F (ConfigFileEdges, AReadOnlyTargetIsRefusedAndLeftAsItWas)
{
    const auto file = child ("read-only.vemo");
    // The folder itself is writable, so replacing the file by renaming another over it would work
    // despite its mode. The save has to respect the file's own permissions.
    writeBytes (file, patternedImage (1), 0444);
    const auto result = inChild ([file] {
        FileReport report;
        const auto outcome = saveConfigFile (file, patternedImage (2), &report);
        juce::String reason;
        // Asked in the same child, because root would be allowed to write. The answer given
        // beforehand must name the same reason as the save that failed.
        const bool allowed = canSaveConfigFile (file, reason);
        return describe (outcome, report) + " | " + (allowed ? "allowed" : "refused: " + reason.toStdString());
    });
    ASSERT_TRUE (result.ran);
    const auto denied = juce::String (std::strerror (EACCES)).toLowerCase().toStdString();
    EXPECT_EQ (result.text, "File is saved fail,Please try again. | " + denied + " | refused: " + denied);
    EXPECT_EQ (contentOf (file), patternedImage (1));
    EXPECT_EQ (modeOf (file), 0444);
    EXPECT_EQ (namesInFolder(), juce::StringArray ("read-only.vemo"));
}

TEST_F (ConfigFileEdges, AFolderThatTakesNoNewFileIsWrittenInPlace)
{
    const auto locked = child ("locked");
    ASSERT_TRUE (locked.createDirectory());
    const auto file = locked.getChildFile ("config.vemo");
    writeBytes (file, patternedImage (1), 0666);
    // Comes after the file is written, since a normal user could no longer create it in a 0555
    // folder. The file itself stays writable with 0666.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);

    const auto result = inChild ([file, locked] {
        FileReport report;
        const auto saved = saveConfigFile (file, patternedImage (2), &report);
        FileReport newReport;
        // The counterpart: with no existing file to write into, the same folder must make the save
        // fail.
        const auto created = saveConfigFile (locked.getChildFile ("new.vemo"), patternedImage (3), &newReport);
        return describe (saved, report) + " / " + describe (created, newReport);
    });
    ASSERT_TRUE (result.ran);
    const auto denied = juce::String (std::strerror (EACCES)).toLowerCase().toStdString();
    // Two spaces follow the first bar because the successful save has an empty reason.
    EXPECT_EQ (result.text, "File is saved now. |  / File is saved fail,Please try again. | " + denied);
    EXPECT_EQ (contentOf (file), patternedImage (2));
    EXPECT_EQ (file.getSize(), imageSize);
    EXPECT_EQ (modeOf (file), 0666);
    // Just config.vemo: neither new.vemo nor a temporary file was left in the folder.
    EXPECT_EQ (locked.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

TEST_F (ConfigFileEdges, InPlaceWritingTruncatesALongerFile)
{
    const auto locked = child ("locked");
    ASSERT_TRUE (locked.createDirectory());
    const auto file = locked.getChildFile ("long.vemo");
    // Longer than an image, so a save that writes over the start without shortening the file would
    // leave a tail of x's.
    ASSERT_TRUE (file.replaceWithData (std::vector<char> (50000, 'x').data(), 50000));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0666), 0);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);

    const auto result = inChild ([file] { return fileOutcomeText (saveConfigFile (file, patternedImage (5))).toStdString(); });
    EXPECT_EQ (result.text, "File is saved now.");
    // This is the check that finds a leftover tail; contentOf reads no further than one image and
    // would not see it.
    EXPECT_EQ (file.getSize(), imageSize);
    EXPECT_EQ (contentOf (file), patternedImage (5));
}

TEST_F (ConfigFileEdges, AWriteErrorNamesTheSystemsReasonAndKeepsTheOldFile)
{
    const auto file = child ("old.vemo");
    writeBytes (file, patternedImage (1), 0666);
    // The child's own file, so that the save goes through a temporary file.
    if (::geteuid() == 0)
    {
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), nobodyId, nobodyId), 0);
    }
    // A file size limit below one image makes every write of it fail, as a full disk would.
    const auto result = inChild (
        [file] {
            FileReport report;
            return describe (saveConfigFile (file, patternedImage (2), &report), report);
        },
        1000);
    ASSERT_TRUE (result.ran);
    EXPECT_EQ (result.text, "File is saved fail,Please try again. | " + juce::String (std::strerror (EFBIG)).toLowerCase().toStdString());
    // The failure must hit the temporary file and not this one: opening the old file for writing
    // and truncating it would already have lost its content.
    EXPECT_EQ (contentOf (file), patternedImage (1));
    EXPECT_EQ (namesInFolder(), juce::StringArray ("old.vemo"));
}

TEST_F (ConfigFileEdges, OnlyRegularFilesAreOpened)
{
    // Opening a named pipe for reading normally waits until someone opens it for writing. No one
    // does here, so the reader must recognise the pipe without such a wait.
    const auto pipe = child ("pipe.vemo");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0666), 0);
    ASSERT_EQ (::symlink ("pipe.vemo", child ("link.vemo").getFullPathName().toRawUTF8()), 0);

    // Were the reader to block in open(), this opens the other end after a while and lets it go,
    // so the test fails instead of hanging.
    std::atomic<bool> done { false };
    // Until the join below the test uses EXPECT and not ASSERT: an early return would destroy a
    // thread that is still joinable, which ends the program.
    std::thread rescuer ([&] {
        const auto start = std::chrono::steady_clock::now();
        while (! done && std::chrono::steady_clock::now() - start < std::chrono::seconds (20))
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            // The first 3 seconds pass without help. That is longer than the 2 seconds allowed
            // below, so a read that had to be rescued also fails the time check.
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds (3))
                continue;
            // With O_NONBLOCK this open fails at once while no reader waits. When one does,
            // opening and closing the end lets the reader go on and see the end of the data.
            const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }
    });

    for (auto name : { "pipe.vemo", "link.vemo" })
    {
        const auto started = std::chrono::steady_clock::now();
        auto image = patternedImage (1);
        FileReport report;
        EXPECT_EQ (readConfigFile (child (name), image, &report), FileOutcome::loadFailed) << name;
        EXPECT_EQ (report.reason, "not a regular file (a named pipe)") << name;
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (2)) << name << " waited for a writer";
        EXPECT_EQ (image, patternedImage (1));

        FileReport saveReport;
        EXPECT_EQ (saveConfigFile (child (name), patternedImage (2), &saveReport), FileOutcome::saveFailed) << name;
        EXPECT_EQ (saveReport.reason, "not a regular file (a named pipe)") << name;
    }
    // Set before the join, which would otherwise last until the thread's own 20 seconds are over.
    done = true;
    rescuer.join();

    struct stat st
    {};
    // lstat again, to look at the name itself: a save that renamed a file over the pipe would show
    // a regular file here.
    ASSERT_EQ (::lstat (pipe.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_TRUE (S_ISFIFO (st.st_mode)) << "the pipe was replaced";

    auto image = patternedImage (1);
    FileReport device;
    EXPECT_EQ (readConfigFile (juce::File ("/dev/null"), image, &device), FileOutcome::loadFailed);
    EXPECT_EQ (device.reason, "not a regular file (a character device)");
}

TEST_F (ConfigFileEdges, ReadsReportTheirBytesAndWhyTheyFailed)
{
    auto bytes = patternedImage (7);
    child ("short.vemo").replaceWithData (bytes.data(), 100);
    child ("whole.vemo").replaceWithData (bytes.data(), bytes.size());
    std::vector<std::uint8_t> longer (bytes.begin(), bytes.end());
    // Continues the image with bytes of 0x11 up to 100000, so the file starts with a complete
    // image and goes on after it.
    longer.resize (100000, 0x11);
    child ("long.vemo").replaceWithData (longer.data(), longer.size());

    struct Case
    {
        const char* name;
        FileOutcome outcome;
        int bytesRead;
        const char* reason;
    };
    // A short file counts as loaded and reports its own length. A long one is tooLong but still
    // reports a whole image read, with no reason given. The empty name stands for the folder
    // itself.
    const Case cases[] = {
        { "short.vemo", FileOutcome::loaded, 100, "" },
        { "whole.vemo", FileOutcome::loaded, imageSize, "" },
        { "long.vemo", FileOutcome::tooLong, imageSize, "" },
        { "missing.vemo", FileOutcome::loadFailed, 0, "no such file" },
        { "", FileOutcome::loadFailed, 0, "it is a folder" },
    };
    for (const auto& c : cases)
    {
        auto image = freshImage();
        FileReport report;
        EXPECT_EQ (readConfigFile (c.name[0] != 0 ? child (c.name) : folder, image, &report), c.outcome) << c.name;
        EXPECT_EQ (report.bytesRead, c.bytesRead) << c.name;
        EXPECT_EQ (report.reason, juce::String (c.reason)) << c.name;
    }

    // Mode 0200 lets the owner write but lets no one read, so the open is refused to a normal
    // owner and to the child running as nobody alike.
    writeBytes (child ("secret.vemo"), bytes, 0200);
    const auto result = inChild ([file = child ("secret.vemo")] {
        auto image = freshImage();
        FileReport report;
        return describe (readConfigFile (file, image, &report), report);
    });
    EXPECT_EQ (result.text, "File is loaded fail,Please try again. | " + juce::String (std::strerror (EACCES)).toLowerCase().toStdString());
}

TEST_F (ConfigFileEdges, SaveChecksBeforeWriting)
{
    writeBytes (child ("plain.vemo"), patternedImage (1), 0644);
    struct Case
    {
        juce::File file;
        bool allowed;
        const char* reason;
    };
    // "nowhere" does not exist and plain.vemo is a file, so neither can be the folder of x.vemo
    // and both give the same reason. A default juce::File has an empty path.
    const Case cases[] = {
        { child ("plain.vemo"), true, "" },
        { child ("new.vemo"), true, "" },
        { folder, false, "it is a folder" },
        { child ("nowhere").getChildFile ("x.vemo"), false, "no such folder" },
        { child ("plain.vemo").getChildFile ("x.vemo"), false, "no such folder" },
        { juce::File(), false, "no file name" },
    };
    for (const auto& c : cases)
    {
        juce::String reason;
        EXPECT_EQ (canSaveConfigFile (c.file, reason), c.allowed) << c.file.getFullPathName();
        // An allowed save must leave the reason empty, so a caller never shows a text without a
        // refusal.
        EXPECT_EQ (reason, juce::String (c.reason)) << c.file.getFullPathName();
    }
    // Asking must not touch the disk: new.vemo was allowed but not created, and no trial file is
    // left.
    EXPECT_EQ (namesInFolder(), juce::StringArray ("plain.vemo"));
}
#endif

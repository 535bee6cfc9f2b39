// Runs the vemo-cli program itself against the virtual controller (--simulate).
#include "CliOptions.h"
#include "ConfigReport.h"
#include "DeviceCommands.h"
#include "model/Backups.h"
#include "model/ConfigFile.h"
#include "model/PadResponse.h"
#include "model/SceneRecords.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

using namespace vemo;
using namespace vemo::cli;

namespace
{
// What one finished run left behind. The texts are copies of the log files, so a result stays
// valid after later runs overwrite those files.
struct CliRun
{
    // No finished run on a POSIX system gives -1, since exit codes there are 0 to 255, so an
    // unfilled result cannot pass for a success.
    int exitCode = -1;
    juce::String out;
    juce::String err;
};

// The program as the shell that runs it names it.
juce::String cliPath()
{
#if JUCE_WINDOWS
    // Built on Linux and run under Wine, which shows the Linux root as drive Z:.
    juce::String path (VEMO_CLI_PATH);
    // A Linux path such as /build/vemo-cli becomes Z:/build/vemo-cli here, and the replacement
    // below turns it into Z:\build\vemo-cli.
    if (path.startsWithChar ('/'))
        path = "Z:" + path;
    return path.replaceCharacter ('/', '\\');
#else
    return VEMO_CLI_PATH;
#endif
}

// Makes one word of the text for the shell that std::system starts, so that spaces and shell
// characters in paths and arguments reach the program unchanged.
juce::String shellQuoted (const juce::String& text)
{
#if JUCE_WINDOWS
    return "\"" + text + "\"";
#else
    // Nothing is special between single quotes except the quote itself, so each one closes the
    // string, adds an escaped quote and opens the string again: it's becomes 'it'\''s'.
    return "'" + text.replace ("'", "'\\''") + "'";
#endif
}

// Runs a program in `folder` with its standard output and error kept apart. `shellPrefix` goes
// before the program on the shell's line (limits, another user, a time limit).
CliRun runProgram (const juce::String& program, const juce::File& folder, const juce::StringArray& arguments, const juce::File& logs,
                   const juce::String& shellPrefix = {})
{
    // The names are fixed, so each run overwrites the output of the one before. The logs folder
    // must exist already: the shell creates the files of a redirection but not their folder.
    const auto out = logs.getChildFile ("stdout.txt");
    const auto err = logs.getChildFile ("stderr.txt");
#if JUCE_WINDOWS
    // cmd.exe changes the drive only with /d.
    juce::String command = "cd /d " + shellQuoted (folder.getFullPathName()) + " && " + shellPrefix + shellQuoted (program);
#else
    // The prefix goes in unquoted, so it can be a variable assignment, a wrapper such as timeout
    // 20, or whole commands ending in a semicolon. It has to bring its own trailing space.
    juce::String command = "cd " + shellQuoted (folder.getFullPathName()) + " && " + shellPrefix + shellQuoted (program);
#endif
    // Each argument is quoted by itself, so a name with spaces stays one argument.
    for (auto& a : arguments)
        command << " " << shellQuoted (a);
    // Full paths are needed here, because the shell has changed to the work folder by the time it
    // opens these files.
    command << " >" << shellQuoted (out.getFullPathName()) << " 2>" << shellQuoted (err.getFullPathName());
#if JUCE_WINDOWS
    command << " <NUL";
#else
    // With an empty stdin the program never finds a terminal there, even when the tests are
    // started from one. The restore case without --yes depends on this, and no run can hang
    // waiting for an answer.
    command << " </dev/null";
#endif
    // std::system returns only when the shell has ended, so both log files are complete when they
    // are loaded below.
    const int status = std::system (command.toRawUTF8());
    CliRun run;
#if JUCE_WINDOWS
    run.exitCode = status;
#else
    // The wait status packs the exit code together with the way the process ended. A shell killed
    // by signal 9 has status 9 and gives 1009, which cannot be mistaken for an exit code.
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 1000 + status;
#endif
    run.out = out.loadFileAsString();
    run.err = err.loadFileAsString();
#if JUCE_WINDOWS
    // Text written to a file on Windows ends its lines with CR LF. Folded in one pass: String::replace
    // copies the whole text for each line of a long output.
    auto unixLines = [] (const juce::String& text) {
        // Works on UTF-8 bytes, which is sound because CR and LF never occur inside a multi-byte
        // character.
        std::string folded;
        for (auto c : text.toStdString())
        {
            // The LF replaces a CR that was just copied, so "a\r\nb" becomes "a\nb", while a CR on
            // its own stays. The empty check protects back() when the output begins with a
            // newline.
            if (c == '\n' && ! folded.empty() && folded.back() == '\r')
                folded.back() = '\n';
            else
                folded += c;
        }
        // The length is passed in bytes, as fromUTF8 expects, and not in characters.
        return juce::String::fromUTF8 (folded.data(), (int) folded.size());
    };
    run.out = unixLines (run.out);
    run.err = unixLines (run.err);
#endif
    return run;
}

// Runs vemo-cli with `folder` as its working directory, so the bare file names in the arguments
// mean files in that folder.
CliRun runCli (const juce::File& folder, const juce::StringArray& arguments, const juce::File& logs, const juce::String& shellPrefix = {})
{
    return runProgram (cliPath(), folder, arguments, logs, shellPrefix);
}

// Loads a whole file for byte comparisons. The result of the load is not checked: a missing file
// gives an empty block, which differs from any configuration file it is compared with.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Loads a file that the test expects to be a valid configuration. A failure is recorded with
// EXPECT, because GoogleTest's ASSERT macros can only be used in functions that return nothing.
ImageBytes imageOf (const juce::File& file)
{
    ImageBytes image;
    // The image has defined contents before the load, so a load that fails does not leave the
    // caller comparing uninitialised bytes.
    resetImage (image);
    EXPECT_EQ (readConfigFile (file, image), FileOutcome::loaded) << file.getFullPathName();
    return image;
}

// Splits output into lines for counting and indexing. The end is trimmed first, because the
// closing newline would otherwise add an empty last line; empty output gives no lines at all.
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text.trimEnd());
    return lines;
}

// The fixture behind every test here. The factory and edited configurations are made once per
// process by running the program; each test then works on its own copies in a new folder, so it
// cannot disturb another. Tests must only read the shared images, since a change to one would
// reach the tests that follow in the same process.
class CliEndToEnd : public ::testing::Test
{
protected:
    // The factory configuration as the virtual controller reports it, and an edited copy of it
    // that changes only values a write carries (no message types, so no hidden blocks).
    static void SetUpTestSuite()
    {
        setupError = prepareSharedFiles();
    }

    // A failure here is reported by every test's SetUp: GoogleTest would otherwise list the
    // whole suite as skipped, and a broken set-up would pass for skipped tests.
    static juce::String prepareSharedFiles()
    {
        // CTest runs test processes side by side: each needs folders of its own.
        sharedScratch = std::make_unique<vemo::test::ScratchFolder> ("vemo-cli-shared-");
        // Checked before the folder is used, so that a failed creation is reported as such and not
        // as a failing read.
        if (! sharedScratch->ok())
            return "no scratch folder could be made";
        shared = sharedScratch->get();
        const auto logs = shared.getChildFile ("logs");
        // Has to come before the first run, whose output is redirected into this folder.
        logs.createDirectory();
        // The factory image comes from the program's own read command, so when read is broken
        // every test of the suite fails with this message.
        const auto run = runCli (shared, { "--simulate", "read", "factory.vemo" }, logs);
        if (run.exitCode != exitOk)
            return "reading the factory configuration failed with " + juce::String (run.exitCode) + ": " + run.err;

        // Reset before loading, so the image has defined contents whatever the load does.
        resetImage (factory);
        if (readConfigFile (shared.getChildFile ("factory.vemo"), factory) != FileOutcome::loaded)
            return "the factory configuration that was read does not load";
        edited = factory;
        // Indices count from 0 while reports count from 1: scene 2, pad 4 is what the tests look
        // for as "Scene 3, Pad 5", with channel 5 and note 50.
        setPadField (edited, 2, 4, padNote, 0, 5);
        setPadField (edited, 2, 4, padNote, 1, 50);
        // Some of these values are indices and some are the numbers shown. The four settings
        // appear in the reports as Octave -1 (index 2), Pad Velocity Dynamic Curve 2 (index 1),
        // Tempo 200 and Swing 40% (index 4).
        setGlobalField (edited, 3, 2);
        setGlobalField (edited, 5, 1);
        setGlobalField (edited, 20, 200);
        setGlobalField (edited, 23, 4);
        for (int e = 10; e <= 46; ++e)
            edited[(size_t) (curvesOffset + curveSize + e)] = 90;
        // The block to edit is looked up from the encoder's current type, so the new value lands
        // in the block in force. A value in another block would not be carried by a write, and the
        // round trip comparisons would fail.
        setEncoderField (edited, 0, 1, getEncoderField (edited, 0, 1, typeBlock, 0), 0, 3);
        // The pedal's block is looked up in the same way; the show test finds the value as "MIDI
        // CC:11".
        setPedalField (edited, getPedalField (edited, typeBlock, 0), 1, 11);
        // A threshold is set by its position relative to the pad's base value. Pad index 12 at
        // position 2 is what show prints as "PAD13:002".
        const int base = padBaseValue (edited, PadResponseKind::threshold, 12);
        setPadCurrentValue (edited, PadResponseKind::threshold, 12, valueFromPosition (2, PadResponseKind::threshold, base));
        // Adding 1 modulo 3 keeps a value of 0 to 2 in that range and always changes it: 0 becomes
        // 1, and 2 wraps to 0. The edit therefore differs from the factory value whichever of the
        // three that is.
        edited[(size_t) (sceneControl66Offset + 2)] = (std::uint8_t) ((factory[(size_t) (sceneControl66Offset + 2)] + 1) % 3);
        edited[(size_t) (sceneControl67Offset + 2)] = 1;
        // These three count from 0 as well: show prints them as Scene 3, pad Bank 2 and encoder
        // Bank 3.
        edited[currentSceneOffset] = 2;
        edited[padBankOffset] = 1;
        edited[encoderBankOffset] = 2;
        // Saved after the last edit, so that the file and the image in memory agree; tests compare
        // against either one.
        if (saveConfigFile (shared.getChildFile ("edited.vemo"), edited) != FileOutcome::saved)
            return "the edited configuration could not be saved";
        // An empty string means success, which is what SetUp checks for.
        return {};
    }

    static void TearDownTestSuite()
    {
        // Released while the test program is still running normally, rather than during the
        // destruction of static objects at its exit.
        sharedScratch.reset();
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test goes on with
        // missing files.
        ASSERT_TRUE (setupError.isEmpty()) << setupError.toStdString();
        ASSERT_TRUE (scratch.ok());
        root = scratch.get();
        // The work folder and the logs lie side by side, so the captured output never appears in
        // filesInFolder, and a test can list exactly what the program created.
        folder = root.getChildFile ("work");
        logs = root.getChildFile ("logs");
        folder.createDirectory();
        logs.createDirectory();
        // Both copies belong to this test alone, so it may overwrite them or use them as a
        // destination.
        shared.getChildFile ("factory.vemo").copyFileTo (file ("factory.vemo"));
        shared.getChildFile ("edited.vemo").copyFileTo (file ("edited.vemo"));
    }

    // Gives the full path of what a command line names by its bare file name, since run uses the
    // same folder as working directory.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    // Runs vemo-cli in this test's work folder and waits for it. Several results can be held at
    // once, because each one owns its texts.
    CliRun run (const juce::StringArray& arguments, const juce::String& shellPrefix = {}) const
    {
        return runCli (folder, arguments, logs, shellPrefix);
    }

    // Lists all entries, folders included, so that a test can show that nothing unexpected was
    // left behind.
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
            names.add (f.getFileName());
        // The first pass leaves hidden files out; this one adds names that begin with a dot, so a
        // hidden temporary file would show up too.
        for (auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
            names.add (f.getFileName());
        // The order in which a folder is searched is not fixed. Sorting with case taken into
        // account lets tests compare against a list written in that order.
        names.sort (false);
        return names;
    }

    // Held by pointer because the folder is made in the suite's set-up and not when the static
    // objects are constructed.
    static inline std::unique_ptr<vemo::test::ScratchFolder> sharedScratch;
    static inline juce::File shared;
    static inline juce::String setupError;
    // Filled once by prepareSharedFiles; the tests only compare with these images or copy them.
    static inline ImageBytes factory {};
    static inline ImageBytes edited {};
    // GoogleTest constructs a new fixture object for each test, so this member gives each test its
    // own scratch folder.
    vemo::test::ScratchFolder scratch { "vemo-cli-test-" };
    juce::File root, folder, logs;
};
} // namespace

// A full circle: the edited state is read into a file, that file is written to another virtual
// controller, and what this one then holds is read again. Each run is a new process, so the state
// passes between them only through --sim-save and --sim-state.
TEST_F (CliEndToEnd, ReadThenWriteThenReadGivesIdenticalFiles)
{
    auto first = run ({ "--simulate", "--sim-state", "edited.vemo", "read", "first.vemo" });
    ASSERT_EQ (first.exitCode, exitOk) << first.err;
    EXPECT_TRUE (first.out.startsWith ("Read the Vemo's configuration into '" + file ("first.vemo").getFullPathName() + "' (")) << first.out;
    EXPECT_EQ (linesOf (first.out).size(), 1);
    EXPECT_EQ (first.err, ""); // no progress when stderr is not a terminal
    EXPECT_EQ (bytesOf (file ("first.vemo")), bytesOf (file ("edited.vemo")));

    // No --sim-state here, so the controller does not begin with the edited values; they can only
    // reach held.vemo through the write.
    auto written = run ({ "--simulate", "--sim-save", "held.vemo", "write", "first.vemo" });
    ASSERT_EQ (written.exitCode, exitOk) << written.err;
    EXPECT_TRUE (written.out.startsWith ("Wrote '" + file ("first.vemo").getFullPathName() + "' to the Vemo (3500 messages, ")) << written.out;
    EXPECT_EQ (written.err, "");

    auto second = run ({ "--simulate", "--sim-state", "held.vemo", "read", "second.vemo" });
    ASSERT_EQ (second.exitCode, exitOk) << second.err;
    EXPECT_EQ (bytesOf (file ("second.vemo")), bytesOf (file ("first.vemo")));
    // The complete list shows that no run left a temporary file next to its result.
    EXPECT_EQ (filesInFolder(), juce::StringArray ("edited.vemo", "factory.vemo", "first.vemo", "held.vemo", "second.vemo"));
}

TEST_F (CliEndToEnd, WriteLeavesTheVirtualControllerHoldingTheFile)
{
    // It starts from the edited configuration and must end up with the factory one.
    auto written = run ({ "--simulate", "--sim-state", "edited.vemo", "--sim-save", "held.vemo", "write", "factory.vemo" });
    ASSERT_EQ (written.exitCode, exitOk) << written.err;
    EXPECT_EQ (compareImages (factory, imageOf (file ("held.vemo"))).size(), 0u);
    EXPECT_EQ (bytesOf (file ("held.vemo")), bytesOf (file ("factory.vemo")));
}

// write keeps the file in what the controller plays with; --store also saves it there, all
// scenes included, so that it survives a power cycle.
TEST_F (CliEndToEnd, WriteStoreKeepsTheFileThroughAPowerCycle)
{
    // Collects only the differences in what the controller uses, because bytes that only the
    // editor keeps are not expected to survive. It returns texts, so a failing check can name the
    // settings.
    auto usedDifferences = [] (const ImageBytes& a, const ImageBytes& b) {
        juce::StringArray used;
        for (const auto& change : compareImages (a, b))
            if (change.used)
                used.add (change.text);
        return used;
    };

    // --sim-save-stored saves what the controller would start from after a power cycle, whereas
    // --sim-save saves what it is playing with.
    auto plain = run ({ "--simulate", "--sim-save-stored", "stored.vemo", "write", "edited.vemo" });
    ASSERT_EQ (plain.exitCode, exitOk) << plain.err;
    EXPECT_FALSE (plain.out.contains ("saved it there"));
    // This check gives the one after --store its meaning: if the stored state matched already,
    // that later check would prove nothing.
    EXPECT_FALSE (usedDifferences (edited, imageOf (file ("stored.vemo"))).isEmpty()) << "write alone stores nothing";

    auto stored = run ({ "--simulate", "--sim-save-stored", "stored.vemo", "--store", "write", "edited.vemo" });
    ASSERT_EQ (stored.exitCode, exitOk) << stored.err;
    EXPECT_TRUE (stored.out.contains ("and saved it there (" + juce::String (fullSaveMessages) + " messages")) << stored.out;
    EXPECT_TRUE (stored.out.contains ("all 48 scenes match")) << stored.out;
    // Comparing joined text with an empty string, instead of a count with 0, makes a failure print
    // the settings that differ.
    EXPECT_EQ (usedDifferences (edited, imageOf (file ("stored.vemo"))).joinIntoString ("\n"), "");

    EXPECT_TRUE (run ({ "--store", "read", "x.vemo" }).err.contains ("--store applies to write only"));
}

// restore --yes: what the controller holds is compared with the file, then the file is written and
// stored as write --store does; the controller keeps it through a power cycle.
TEST_F (CliEndToEnd, RestoreKeepsTheFileThroughAPowerCycle)
{
    // One way of naming what to restore. Both ways must end in the same configuration, so the loop
    // below can share its checks; only the command line and the wording of the source differ.
    struct Case
    {
        const char* name;
        juce::String shellPrefix;
        juce::StringArray arguments;
        juce::File restored;
        juce::String source; // as the comparison names it
    };
    std::vector<Case> cases;
    cases.push_back ({ "named file", {}, { "restore", "factory.vemo" }, file ("factory.vemo"), "'" + file ("factory.vemo").getFullPathName() + "'" });
#if ! JUCE_WINDOWS
    // The folder the backups command lists, found the same way; its newest backup is the factory
    // configuration, an older one the edited configuration the controller starts with.
    const auto dataHome = root.getChildFile ("data");
    // An assignment in front of a command applies to that one command, so the test process and the
    // other runs keep their own data folder. The space at the end separates it from the program's
    // name.
    const auto inDataHome = "XDG_DATA_HOME=" + shellQuoted (dataHome.getFullPathName()) + " ";
    ConfigBackups kept (dataHome.getChildFile ("VemoEditor").getChildFile ("backups"));
    // Month 11 is December, as juce::Time counts months from 0, hence the 2026-12-13 in the
    // listing below.
    ASSERT_EQ (kept.keep (edited, juce::Time (2026, 11, 13, 3, 0, 0)), ConfigBackups::Result::written);
    ASSERT_EQ (kept.keep (factory, juce::Time (2026, 11, 13, 4, 0, 0)), ConfigBackups::Result::written);
    // Taken after the second keep, so it names the factory backup, the one a restore without a
    // file must choose.
    const auto newest = kept.lastWritten();
    // Listing first proves that the program looks in this very folder and ranks the factory backup
    // as the newest, before the restore relies on both.
    const auto listed = run ({ "backups" }, inDataHome);
    ASSERT_TRUE (listed.out.startsWith ("2026-12-13 04:00:00  " + newest.getFullPathName() + "\n")) << listed.out << listed.err;
    cases.push_back ({ "newest backup", inDataHome, { "restore" }, newest, "the newest backup, '" + newest.getFullPathName() + "'," });
#endif

    const auto oldNote = juce::String (getPadField (factory, 2, 4, padNote, 1));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A file left by the previous case could satisfy the last check even if this run stored
        // nothing.
        file ("stored.vemo").deleteFile();
        // The controller begins with the edited configuration, so there is something to restore;
        // --yes is needed because stdin is no terminal.
        auto arguments = juce::StringArray ({ "--simulate", "--sim-state", "edited.vemo", "--sim-save-stored", "stored.vemo", "--yes" });
        arguments.addArray (c.arguments);
        const auto restored = run (arguments, c.shellPrefix);
        ASSERT_EQ (restored.exitCode, exitOk) << restored.err;
        EXPECT_EQ (restored.err, "");

        // The changes from what the controller holds to the file, named as diff names them.
        const auto lines = linesOf (restored.out);
        // The comparison runs from what the controller holds to the file, so edited comes first
        // and the notes read "50 -> old".
        const auto changes = diffText (compareImages (edited, factory));
        // The two extra lines are the heading and the closing "Restored" line. The summary is
        // already part of diffText, so n changes make n + 3 lines in all.
        ASSERT_EQ (lines.size(), linesOf (changes).size() + 2) << restored.out;
        EXPECT_EQ (lines[0], "What restoring " + c.source + " changes on the Vemo (now -> restored):");
        for (auto expected : { "Scene 3, Pad 5: Note 50 -> " + oldNote, juce::String ("Octave: -1 -> 0"),
                               juce::String ("Pad Velocity: Dynamic Curve 2 -> Dynamic Curve 1"), juce::String ("Scene 3: Note Toggle On -> Off"),
                               juce::String ("Current Scene: Scene 3 -> Scene 1") })
            EXPECT_TRUE (lines.contains (expected)) << expected;
        // Cutting off the first line and everything from the last "Restored " leaves the
        // comparison alone, which must match the diff text character for character.
        EXPECT_EQ (restored.out.fromFirstOccurrenceOf ("\n", false, false).upToLastOccurrenceOf ("Restored ", false, false), changes);
        EXPECT_EQ (lines[lines.size() - 2], juce::String (compareImages (edited, factory).size()) + " differences in what the Vemo uses");
        EXPECT_TRUE (lines[lines.size() - 1].startsWith ("Restored '" + c.restored.getFullPathName() + "' on the Vemo: wrote it (3500 messages, ")) << lines[lines.size() - 1];
        EXPECT_TRUE (lines[lines.size() - 1].contains ("saved it there (" + juce::String (fullSaveMessages) + " messages, "));

        // After a power cycle the controller starts from what it stored.
        juce::StringArray stillDifferent;
        for (const auto& change : compareImages (factory, imageOf (file ("stored.vemo"))))
            if (change.used)
                stillDifferent.add (change.text);
        // An empty list means that a controller started from its stored state uses the restored
        // values and nothing of the edited ones.
        EXPECT_EQ (stillDifferent.joinIntoString ("\n"), "");
    }
}

// A restore that fails ends as write --store would, and never says it restored anything.
TEST_F (CliEndToEnd, RestoreFailuresEndWithoutClaimingARestore)
{
    // The trace numbers the messages sent: the read that is compared (5), then the write's own
    // read (3), its 3500 messages and the save's store command; the save's first scene record
    // follows. The controller sends about 10400 messages before the save begins.
    const int firstSavedRecord = 5 + 3 + 3500 + 1 + 1;
    // One failure and how far the restore got before it. The place of the failure decides whether
    // the comparison has already been printed.
    struct Case
    {
        const char* name;
        juce::String shellPrefix;
        juce::StringArray arguments;
        int exitCode;
        juce::String message;
        bool compared; // the comparison was shown
    };
    // About 10400 messages come in before the save, so vanishing after 11000 hits the save itself.
    // Vanishing after 1000 hits the first read, which takes about 3455 messages, so no comparison
    // has been printed yet. The garbled record arrives unnoticed and is found only by the check
    // afterwards.
    std::vector<Case> cases = {
        { "vanishes while saving", {}, { "--sim-fault", "vanish-after=11000", "restore", "factory.vemo" }, exitControllerLost, "vemo-cli: the Vemo was unplugged while saving on the Vemo, at message ", true },
        { "a saved record garbled", {}, { "--sim-fault", "garble-sent=" + juce::String (firstSavedRecord), "restore", "factory.vemo" }, exitNotVerified, "vemo-cli: verification failed: read back after the write, the Vemo differs from '" + file ("factory.vemo").getFullPathName() + "' in 1 value it uses (written -> read back):\n  Scene 1, Pad 1: Note ", true },
        { "vanishes during the first read", {}, { "--sim-fault", "vanish-after=1000", "restore", "factory.vemo" }, exitControllerLost, "vemo-cli: the Vemo was unplugged during the read, after ", false },
    };
#if ! JUCE_WINDOWS
    // This folder is only named and never created, so the search for backups finds nothing under
    // it.
    const auto empty = root.getChildFile ("empty");
    cases.push_back ({ "no backup in the folder", "XDG_DATA_HOME=" + shellQuoted (empty.getFullPathName()) + " ", { "--trace", "restore" }, exitNoBackup, "vemo-cli: no backup to restore: no backups in '" + empty.getChildFile ("VemoEditor/backups").getFullPathName() + "' (vemo-cli restore FILE.vemo restores a file)\n", false });
#endif
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto arguments = juce::StringArray ({ "--simulate", "--sim-state", "edited.vemo", "--yes" });
        arguments.addArray (c.arguments);
        const auto result = run (arguments, c.shellPrefix);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        // The error must come first on stderr. For the case with --trace this also shows that no
        // message was sent or received before it.
        EXPECT_TRUE (result.err.startsWith (c.message)) << result.err;
        EXPECT_FALSE (result.out.contains ("Restored")) << result.out;
        // When the comparison was shown, its summary must be the last thing on stdout; nothing
        // about the restore may follow it.
        if (c.compared)
            EXPECT_TRUE (result.out.endsWith (juce::String (compareImages (edited, factory).size()) + " differences in what the Vemo uses\n")) << result.out;
        else
            EXPECT_EQ (result.out, "");
    }
}

TEST_F (CliEndToEnd, AShortFileChangesOnlyItsOwnBytes)
{
    // As in the editor: the file's bytes go over the configuration read from the controller.
    file ("short.vemo").replaceWithData (edited.data(), 10);
    // The virtual controller starts from the factory configuration, so every byte the short file
    // does not hold must come back with its factory value.
    auto written = run ({ "--simulate", "--sim-save", "held.vemo", "write", "short.vemo" });
    ASSERT_EQ (written.exitCode, exitOk) << written.err;
    EXPECT_EQ (written.err, "vemo-cli: warning: '" + file ("short.vemo").getFullPathName() + "' holds only 10 of 39154 bytes; the rest keeps the Vemo's current settings\n");
    auto expected = factory;
    // Of the 10 bytes the first 6 are the fixed header, which leaves the 4 bytes at offsets 6 to 9
    // to replace the factory ones.
    std::copy (edited.begin() + 6, edited.begin() + 10, expected.begin() + 6);
    EXPECT_EQ (diffText (compareImages (expected, imageOf (file ("held.vemo")))), "");
    // Makes sure those 4 bytes really contain an edit; if they equalled the factory bytes, the
    // check above would pass without a write.
    EXPECT_NE (diffText (compareImages (factory, expected)), "");

    // show has no controller to take the remaining bytes from, so it fills them from a fresh
    // configuration and words its warning differently.
    auto shown = run ({ "show", "short.vemo" });
    EXPECT_EQ (shown.exitCode, exitOk);
    EXPECT_TRUE (shown.err.contains ("holds only 10 of 39154 bytes; the rest reads as a fresh configuration")) << shown.err;
}

TEST_F (CliEndToEnd, DiffOfAFileWithItselfIsEmpty)
{
    auto text = run ({ "diff", "edited.vemo", "edited.vemo" });
    EXPECT_EQ (text.exitCode, exitOk);
    EXPECT_EQ (text.out, "");
    EXPECT_EQ (text.err, "");

    // The text form prints nothing for equal files, but the JSON form still prints an object, so a
    // script always has something to parse.
    auto json = run ({ "--json", "diff", "edited.vemo", "edited.vemo" });
    EXPECT_EQ (json.exitCode, exitOk);
    const auto parsed = juce::JSON::parse (json.out);
    // Output that is not valid JSON parses to a void var, whose members read as false, so this
    // line fails on it. The size check alone would not, since a void var has size 0.
    EXPECT_TRUE ((bool) parsed["equal"]);
    EXPECT_EQ (parsed["differences"].size(), 0);
}

TEST_F (CliEndToEnd, DiffListsOnlyWhatDiffers)
{
    // The order of the files sets the direction: the first one is the old side of each arrow, the
    // second the new side.
    auto text = run ({ "diff", "factory.vemo", "edited.vemo" });
    EXPECT_EQ (text.exitCode, exitDifferent) << text.err;
    EXPECT_EQ (text.err, "");
    const auto lines = linesOf (text.out);
    // The old note is looked up in the factory image, so the test does not depend on which note
    // that pad has.
    const auto oldNote = juce::String (getPadField (factory, 2, 4, padNote, 1));
    for (auto expected : { "Scene 3, Pad 5: Note " + oldNote + " -> 50", juce::String ("Octave: 0 -> -1"),
                           juce::String ("Pad Velocity: Dynamic Curve 1 -> Dynamic Curve 2"), juce::String ("Swing: 0% -> 40%"),
                           juce::String ("Scene 3: Note Toggle Off -> On"), juce::String ("Current Scene: Scene 1 -> Scene 3") })
        EXPECT_TRUE (lines.contains (expected)) << expected << "\n"
                                                << text.out;
    // The library's own text is the reference for the whole output; the hand-written lines above
    // check that this text is itself right.
    EXPECT_EQ (text.out, diffText (compareImages (factory, edited)));
    // One line a change, then the summary; the edit changes only what the Vemo uses.
    const auto count = (int) compareImages (factory, edited).size();
    EXPECT_EQ (lines.size(), count + 1);
    EXPECT_EQ (lines[lines.size() - 1], juce::String (count) + " differences in what the Vemo uses");

    // Here --json follows the command, while the test above puts it in front; both places must
    // work.
    auto json = run ({ "diff", "--json", "factory.vemo", "edited.vemo" });
    EXPECT_EQ (json.exitCode, exitDifferent);
    const auto parsed = juce::JSON::parse (json.out);
    EXPECT_FALSE ((bool) parsed["equal"]);
    EXPECT_EQ (parsed["differences"].size(), count);
    // leftOut counts the differences that are not listed. It is 0 because the edited copy changes
    // only values a write carries.
    EXPECT_EQ ((int) parsed["leftOut"], 0);
    EXPECT_EQ (parsed["differences"][0]["text"].toString(), lines[0]);
}

TEST_F (CliEndToEnd, ShowOfAKnownFile)
{
    auto shown = run ({ "show", "edited.vemo" });
    ASSERT_EQ (shown.exitCode, exitOk) << shown.err;
    EXPECT_EQ (shown.err, "");
    // The title holds the name as given on the command line, not the full path, so showText gets
    // the bare name as well.
    EXPECT_EQ (shown.out, showText (edited, "edited.vemo"));
    // The newlines and indents in these strings tie each one to a whole line, so that "Octave: -1"
    // cannot match in the middle of other text.
    for (auto expected : { "Vemo configuration: edited.vemo\n", "\n  Octave: -1\n", "\n  Pad Velocity: Dynamic Curve 2\n",
                           "\n  Tempo (Bpm): 200\n", "\n  Swing: 40%\n", "\n    PAD13:002  PAD14:000  PAD15:000  PAD16:000\n",
                           "\nScene 3\n  Aftertouch: ", "\n  Pad 5: Note:50 [ D2 ]  CH:5\n",
                           "\n  Current Scene: Scene 3\n  Pad Bank: Bank 2\n  Encoder Bank: Bank 3\n" })
        EXPECT_TRUE (shown.out.contains (expected)) << expected;
    EXPECT_TRUE (shown.out.contains ("\nPedal (common for all scenes)\n  MIDI CC:11  CH:"));

    auto json = run ({ "--json", "show", "edited.vemo" });
    ASSERT_EQ (json.exitCode, exitOk);
    const auto parsed = juce::JSON::parse (json.out);
    // In the JSON the settings are texts as shown to the user, such as "-1", and not the stored
    // index. The arrays count from 0, so scenes[2] and pads[4] are Scene 3, Pad 5.
    EXPECT_EQ (parsed["global"]["Octave"].toString(), "-1");
    EXPECT_EQ (parsed["scenes"][2]["pads"][4]["fields"]["Note"].toString(), "50");
    EXPECT_EQ ((int) parsed["curves"][1]["table"][10], 90);
}

TEST_F (CliEndToEnd, ErrorsAreOneLineWithTheirOwnExitCode)
{
    // Too short for the header and different from its first byte, so this is refused as not being
    // a configuration, unlike a short file that starts correctly.
    file ("bad.vemo").replaceWithText ("hello");
    juce::MemoryBlock tooLong (bytesOf (file ("factory.vemo")));
    // A single extra byte is enough to cross the limit: 39155 bytes against the 39154 of a full
    // configuration.
    tooLong.append ("x", 1);
    file ("long.vemo").replaceWithData (tooLong.getData(), tooLong.getSize());
    file ("sub").createDirectory();

    // A failing command line with its exit code and a piece of its message. Many of the pieces
    // begin in the middle of a quoted path, because the part before it changes with the scratch
    // folder.
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    // The time-out cases also pin down the progress given in the message. Percentages are cut off
    // and not rounded: message 199 of 3500 is 5.69 percent and is shown as 5%.
    const Case cases[] = {
        { { "--simulate", "--sim-fault", "unplugged", "--timeout", "1", "read", "out.vemo" }, exitNoController, "vemo-cli: no controller found: no Vemo on USB" },
        { { "--simulate", "--sim-fault", "silent", "--timeout", "2", "read", "out.vemo" }, exitTimeOut, "vemo-cli: time-out after 2 s during the read, after 0 of about 3455 messages (0%)" },
        { { "--simulate", "--sim-fault", "drop-ack=200", "--timeout", "4", "write", "factory.vemo" }, exitTimeOut, "vemo-cli: time-out after 4 s during the write, at message 199 of 3500 (5%)" },
        { { "--simulate", "--sim-fault", "vanish-after=1000", "read", "out.vemo" }, exitControllerLost, "vemo-cli: the Vemo was" },
        { { "--simulate", "write", "bad.vemo" }, exitBadFile, "not a Vemo configuration (it does not start with F0 00 20 54 30 F7)" },
        { { "--simulate", "write", "long.vemo" }, exitBadFile, "longer than a Vemo configuration (39154 bytes)" },
        { { "show", "missing.vemo" }, exitBadFile, "missing.vemo': no such file" },
        { { "diff", "factory.vemo", "bad.vemo" }, exitBadFile, "bad.vemo': not a Vemo configuration" },
        { { "show", "sub" }, exitBadFile, "sub': it is a folder" },
        { { "--simulate", "--sim-state", "bad.vemo", "read", "out.vemo" }, exitBadFile, "for --sim-state" },
        { { "--simulate", "read", "nowhere/out.vemo" }, exitCannotWrite, "out.vemo': no such folder" },
        { { "--simulate", "read", "sub" }, exitCannotWrite, "sub': it is a folder" },
        { { "--simulate", "read", "bad.vemo/out.vemo" }, exitCannotWrite, "no such folder" },
        { { "frob" }, exitUsage, "vemo-cli: unknown command 'frob' (see vemo-cli --help)" },
        { { "--timeout", "soon", "read", "x.vemo" }, exitUsage, "--timeout needs a number of seconds" },
        { { "--simulate", "--yes", "restore", "long.vemo" }, exitBadFile, "longer than a Vemo configuration (39154 bytes)" },
        // Without --yes and without a terminal to ask on, nothing is sent or received (no trace).
        { { "--simulate", "--trace", "restore", "factory.vemo" }, exitUsage, "vemo-cli: restore asks before it changes the Vemo, and stdin is not a terminal to ask on; give --yes" },
    };
    for (auto& c : cases)
    {
        const auto result = run (c.arguments);
        SCOPED_TRACE (c.arguments.joinIntoString (" ").toStdString());
        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        EXPECT_TRUE (result.err.endsWith ("\n"));
        // Together with the check for a closing newline this means exactly one line: once the end
        // is trimmed, no newline may remain.
        EXPECT_EQ (result.err.trimEnd().indexOfChar ('\n'), -1) << "more than one line: " << result.err;
        EXPECT_EQ (result.out, "");
        // Nothing is left behind: no destination, no temporary file.
        EXPECT_EQ (filesInFolder(), juce::StringArray ("bad.vemo", "edited.vemo", "factory.vemo", "long.vemo", "sub"));
    }
}

TEST_F (CliEndToEnd, AFailedReadLeavesTheDestinationAsItWas)
{
    // The old content is plain text and not a configuration, so even a partial overwrite would be
    // noticed.
    file ("keep.vemo").replaceWithText ("what was here before");
    // The three faults stop the read at different points: with no controller to open, with one
    // that never answers, and after 500 of the roughly 3455 messages.
    for (auto fault : { "unplugged", "silent", "vanish-after=500" })
    {
        const auto result = run ({ "--simulate", "--sim-fault", fault, "--timeout", "1", "read", "keep.vemo" });
        EXPECT_NE (result.exitCode, exitOk) << fault;
        EXPECT_EQ (file ("keep.vemo").loadFileAsString(), "what was here before") << fault;
        // Also catches a partly written temporary file beside the destination, hidden or not.
        EXPECT_EQ (filesInFolder(), juce::StringArray ("edited.vemo", "factory.vemo", "keep.vemo")) << fault;
    }

    // A completed read replaces it.
    const auto result = run ({ "--simulate", "read", "keep.vemo" });
    EXPECT_EQ (result.exitCode, exitOk) << result.err;
    EXPECT_EQ (bytesOf (file ("keep.vemo")), bytesOf (file ("factory.vemo")));
}

TEST_F (CliEndToEnd, SimSaveThatCannotBeWrittenFailsAfterTheRead)
{
    // The folder for the saved state does not exist, but this is found only after the read has
    // finished. The run therefore reports a failure although out.vemo is complete.
    const auto result = run ({ "--simulate", "--sim-save", "nowhere/held.vemo", "read", "out.vemo" });
    EXPECT_EQ (result.exitCode, exitCannotWrite);
    EXPECT_TRUE (result.err.contains ("held.vemo' for --sim-save")) << result.err;
    EXPECT_EQ (bytesOf (file ("out.vemo")), bytesOf (file ("factory.vemo")));
}

TEST_F (CliEndToEnd, TraceOfAWriteShowsEveryMessage)
{
    // --no-verify leaves out the read back after the write, whose messages would otherwise add to
    // the counts below.
    const auto result = run ({ "--simulate", "--trace", "--no-verify", "write", "edited.vemo" });
    // A trace runs to thousands of lines, so a failure prints only its first 2000 characters.
    ASSERT_EQ (result.exitCode, exitOk) << result.err.substring (0, 2000);
    const auto lines = linesOf (result.err);
    // Each line is a direction followed by at least one byte as two upper-case hex digits.
    // regex_match requires the whole line to fit, so any other text on stderr fails the test.
    const std::regex format ("(out|in)( [0-9A-F]{2})+");
    juce::StringArray sent;
    int ins = 0, acknowledgements = 0;
    for (auto& line : lines)
    {
        ASSERT_TRUE (std::regex_match (line.toStdString(), format)) << line;
        if (line.startsWith ("out "))
            sent.add (line);
        else
            ++ins;
        // An acknowledgement has already been counted in ins, because its line starts with "in"
        // too. This is why the lower limit for ins below is the sum of the dump and the
        // acknowledgements.
        if (line.startsWith ("in F0 00 20 54 30 7C"))
            ++acknowledgements;
    }
    // Dump request, edit mode and monitor mode after the read; the all-scenes chain with its
    // closing phase; edit mode off and monitor mode 1 when the link closes.
    EXPECT_EQ (sent.size(), 3 + allScenesChainMessages + closingPhaseMessages + 2);
    // Ties the two constants to the 3500 that the other tests expect in the program's messages, so
    // a change to the chain shows up here first.
    EXPECT_EQ (allScenesChainMessages + closingPhaseMessages, 3500);
    // Only a lower limit, since messages outside the chain, such as the farewell, can be
    // acknowledged as well.
    EXPECT_GE (acknowledgements, allScenesChainMessages + closingPhaseMessages);
    EXPECT_GE (ins, typicalDumpMessages + acknowledgements);
    EXPECT_EQ (lines[0], "out F0 00 20 54 30 7F F7");
    EXPECT_TRUE (sent.contains ("out F0 00 20 54 30 00 02 18 F7")); // octave index 2 ("-1") travels as 24
    // The farewell; the acknowledgement of its first message may come in between.
    EXPECT_EQ (sent[sent.size() - 2], "out F0 00 20 54 30 7B 00 F7");
    EXPECT_EQ (sent[sent.size() - 1], "out F0 00 20 54 02 01 F7");
}

TEST_F (CliEndToEnd, TraceOfARead)
{
    const auto result = run ({ "--simulate", "--trace", "read", "out.vemo" });
    ASSERT_EQ (result.exitCode, exitOk);
    const auto lines = linesOf (result.err);
    // The leading newline anchors the match to the start of a line. The controller ends the dump
    // with the same bytes that requested it, so only the direction tells the two apart.
    EXPECT_EQ (lines.joinIntoString ("\n").contains ("\nin F0 00 20 54 30 7F F7"), true); // end of the dump
    EXPECT_EQ (lines[0], "out F0 00 20 54 30 7F F7");
    int outs = 0;
    for (auto& line : lines)
        outs += line.startsWith ("out ") ? 1 : 0;
    EXPECT_EQ (outs, 5); // dump request, edit mode on, monitor mode; edit mode off, monitor mode 1
}

TEST_F (CliEndToEnd, ProgressOnlyWhenStderrIsATerminal)
{
#if JUCE_WINDOWS
    // GTEST_SKIP returns from the test, so nothing below it runs on Windows.
    GTEST_SKIP() << "no 'script' to give the program a terminal";
#endif
    if (! juce::File ("/usr/bin/script").existsAsFile())
        GTEST_SKIP() << "no 'script' to give the program a terminal";
    // script gives the program a pseudo-terminal and copies what it shows to its own stdout.
    const auto shown = runProgram ("/usr/bin/script", folder, { "-qec", shellQuoted (VEMO_CLI_PATH) + " --simulate read tty.vemo", "/dev/null" }, logs);
    // The e among script's options makes it end with the exit code of the command it ran, so this
    // is the result of vemo-cli and not of script.
    EXPECT_EQ (shown.exitCode, exitOk) << shown.out;
    // The carriage return moves back to the start of the line, so each progress text overwrites
    // the one before.
    EXPECT_TRUE (shown.out.contains ("\rreading ")) << shown.out;
    EXPECT_TRUE (shown.out.contains ("%")) << shown.out;
    EXPECT_EQ (bytesOf (file ("tty.vemo")), bytesOf (file ("factory.vemo")));

    // The same read with stderr going to a file shows nothing there (ReadThenWrite... checks writes).
    const auto quiet = run ({ "--simulate", "read", "file.vemo" });
    EXPECT_EQ (quiet.exitCode, exitOk);
    EXPECT_EQ (quiet.err, "");
}

TEST_F (CliEndToEnd, HelpForTheProgramAndEachCommand)
{
    const auto program = run ({ "--help" });
    EXPECT_EQ (program.exitCode, exitOk);
    EXPECT_EQ (program.out, programHelp());
    // Asks for each command's help in both ways, as an option after the command and as an argument
    // of help, and requires the same text as the library function gives.
    for (auto command : { Command::ports, Command::read, Command::write, Command::show, Command::diff, Command::restore })
    {
        const auto name = commandName (command);
        const auto own = run ({ name, "--help" });
        EXPECT_EQ (own.exitCode, exitOk) << name;
        EXPECT_EQ (own.out, commandHelp (command)) << name;
        EXPECT_EQ (run ({ "help", name }).out, own.out) << name;
    }
}

TEST_F (CliEndToEnd, PortsMarkTheController)
{
    const auto plugged = run ({ "--simulate", "ports" });
    EXPECT_EQ (plugged.exitCode, exitOk) << plugged.err;
    EXPECT_EQ (plugged.out, "MIDI inputs:\n  1. Vemo MIDI 1  [Vemo]\nMIDI outputs:\n  1. Vemo MIDI 1  [Vemo]\nUSB: a Vemo is present\n");

    // Finding no controller is an answer and not an error for ports: it exits with success,
    // whereas read fails with exitNoController under the same fault.
    const auto unplugged = run ({ "--simulate", "--sim-fault", "unplugged", "ports" });
    EXPECT_EQ (unplugged.exitCode, exitOk);
    EXPECT_EQ (unplugged.out, "MIDI inputs:\n  (none)\nMIDI outputs:\n  (none)\nUSB: no Vemo\n");
}

namespace
{
// A configuration whose pads, encoders and pedal use every message type, with random values in
// every block (in force or not) and in the bytes only the editor keeps; what the controller
// stores is kept to values it can hold.
ImageBytes randomMultiTypeImage (juce::Random& random)
{
    // The reset comes first and the loop below starts at byte 6, so the 6 header bytes stay valid
    // and the file can be loaded.
    ImageBytes image;
    resetImage (image);
    // Random values stay within 0 to 127 here, as MIDI data bytes hold 7 bits. The fields with a
    // smaller range are set again afterwards, so this loop has to run first.
    for (int i = 6; i < imageSize; ++i)
        image[(size_t) i] = (std::uint8_t) random.nextInt (128);
    for (int scene = 0; scene < sceneCount; ++scene)
    {
        // Four types are drawn at random, so across all scenes each block is in force for some
        // pads and unused for others.
        for (int pad = 0; pad < padsPerScene; ++pad)
            setPadField (image, scene, pad, typeBlock, 0, random.nextInt (4));
        for (int encoder = 0; encoder < encodersPerScene; ++encoder)
        {
            setEncoderField (image, scene, encoder, typeBlock, 0, random.nextInt (4));
            // Bit 7 of the packed byte never travels.
            const int offset = encoderRecordOffset (scene, encoder);
            // Only bit 7 is added and the type and other bits below it stay: 0x25 becomes 0xA5 or
            // remains as it is.
            image[(size_t) offset] = (std::uint8_t) (image[(size_t) offset] | (random.nextBool() ? 0x80 : 0));
        }
    }
    setPedalField (image, typeBlock, 0, random.nextInt (4));
    // These settings are choices from short lists, so their random values must stay below the
    // number of entries to be something the controller can hold.
    setGlobalField (image, 2, random.nextInt (16));
    setGlobalField (image, 3, random.nextInt (8));
    setGlobalField (image, 23, random.nextInt (6));
    image[currentSceneOffset] = (std::uint8_t) random.nextInt (sceneCount);
    image[padBankOffset] = (std::uint8_t) random.nextInt (3);
    image[encoderBankOffset] = (std::uint8_t) random.nextInt (3);
    // From this offset to the end of the image whole random bytes are used, with no limit of 7
    // bits.
    for (int i = selectedPadOffset; i < imageSize; ++i)
        image[(size_t) i] = (std::uint8_t) random.nextInt (256);
    image[6] = 200;
    return image;
}
} // namespace

TEST_F (CliEndToEnd, AMultiTypeFileWrittenAndReadBackDiffersOnlyInWhatTheVemoDoesNotUse)
{
    // The fixed seed gives the same image on every run, so a failure can be repeated.
    juce::Random random (20261213);
    const auto image = randomMultiTypeImage (random);
    ASSERT_EQ (saveConfigFile (file ("random.vemo"), image), FileOutcome::saved);

    const auto written = run ({ "--simulate", "--sim-save", "held.vemo", "write", "random.vemo" });
    ASSERT_EQ (written.exitCode, exitOk) << written.err;
    // The write also verified itself, and succeeded although the editor's own bytes differ: its
    // check compares only what the controller uses.
    EXPECT_TRUE (written.out.contains ("; read back in ")) << written.out;
    const auto read = run ({ "--simulate", "--sim-state", "held.vemo", "read", "back.vemo" });
    ASSERT_EQ (read.exitCode, exitOk) << read.err;

    const auto diff = run ({ "diff", "random.vemo", "back.vemo" });
    EXPECT_EQ (diff.exitCode, exitOk) << diff.out.substring (0, 2000);
    const auto lines = linesOf (diff.out);
    // A single line means that no difference is listed and only the summary is printed, which is
    // not left out while there are hidden differences to mention.
    ASSERT_EQ (lines.size(), 1) << diff.out.substring (0, 2000);
    const std::regex summary ("0 differences in what the Vemo uses; [0-9]+ differences in what only the editor keeps, left out \\(--all shows them\\)");
    EXPECT_TRUE (std::regex_match (lines[0].toStdString(), summary)) << lines[0];

    // --all shows what was left out, each marked, and then the files count as different.
    const auto all = run ({ "diff", "--all", "random.vemo", "back.vemo" });
    EXPECT_EQ (all.exitCode, exitDifferent);
    const auto allLines = linesOf (all.out);
    // getIntValue reads the digits at the start of the text after the semicolon, so "0 differences
    // ...; 1234 differences ..." gives 1234.
    const int leftOut = lines[0].fromFirstOccurrenceOf ("; ", false, false).getIntValue();
    // A large count shows that the random image really filled the unused blocks; with few hidden
    // differences this test would prove little.
    EXPECT_GT (leftOut, 1000);
    EXPECT_EQ (allLines.size(), leftOut + 1);
    // The bound i + 1 leaves out the last line, which is the summary and carries no mark.
    for (int i = 0; i + 1 < allLines.size(); ++i)
        ASSERT_TRUE (allLines[i].endsWith ("  (not used by the Vemo)")) << allLines[i];

    const auto json = juce::JSON::parse (run ({ "--json", "diff", "random.vemo", "back.vemo" }).out);
    // Equal refers to what the controller uses, in line with the exit code, so it is true although
    // leftOut is not 0.
    EXPECT_TRUE ((bool) json["equal"]);
    EXPECT_EQ ((int) json["leftOut"], leftOut);
}

TEST_F (CliEndToEnd, WriteChecksWhatItWroteByReadingItBack)
{
    // The trace numbers the messages sent: dump request, edit mode and monitor mode, then the
    // 48 x 69 scene records; the first curve part follows them.
    const int firstCurvePart = 3 + 48 * 69 + 1;
    // 48 x 69 is 3312 records, so with the 3 opening messages before them the first curve part is
    // message 3316.
    const auto garbled = run ({ "--simulate", "--sim-fault", "garble-sent=" + juce::String (firstCurvePart), "write", "factory.vemo" });
    EXPECT_EQ (garbled.exitCode, exitNotVerified) << garbled.err;
    // Without a verified result the program must not print its "Wrote" line.
    EXPECT_EQ (garbled.out, "");
    const auto lines = linesOf (garbled.err);
    ASSERT_EQ (lines.size(), 2) << garbled.err;
    EXPECT_EQ (lines[0], "vemo-cli: verification failed: read back after the write, the Vemo differs from '" + file ("factory.vemo").getFullPathName() + "' in 1 value it uses (written -> read back):");
    EXPECT_TRUE (lines[1].startsWith ("  Dynamic Curve 1: 1 entry differs (at 254): ")) << lines[1];

    // Without the check the same fault goes unnoticed.
    const auto unchecked = run ({ "--simulate", "--no-verify", "--sim-fault", "garble-sent=" + juce::String (firstCurvePart), "write",
                                  "factory.vemo" });
    EXPECT_EQ (unchecked.exitCode, exitOk) << unchecked.err;
    // The message ends right after the time of the write, so nothing suggests that a read back
    // took place.
    EXPECT_TRUE (unchecked.out.endsWith (" s).\n")) << unchecked.out;

    // A lost acknowledgement in the closing phase slows the write but the Vemo ends up holding it.
    for (int lost : { 3429, 3450, 3502 })
    {
        // Starting from the edited configuration matters here: held.vemo can only equal the
        // factory file if the write completed despite the lost acknowledgement.
        const auto late = run ({ "--simulate", "--sim-fault", "drop-ack=" + juce::String (lost), "--sim-state", "edited.vemo", "--sim-save",
                                 "held.vemo", "write", "factory.vemo" });
        EXPECT_EQ (late.exitCode, exitOk) << lost << ": " << late.err;
        EXPECT_TRUE (late.out.contains ("; read back in ")) << late.out;
        EXPECT_EQ (bytesOf (file ("held.vemo")), bytesOf (file ("factory.vemo"))) << lost;
    }
}

// File-system rules of POSIX systems: pipes, links, permissions, limits.
#if ! JUCE_WINDOWS
TEST_F (CliEndToEnd, OnlyRegularFilesAreOpenedAndErrorsGiveTheSystemsReason)
{
    ASSERT_EQ (std::system (("mkfifo " + shellQuoted (file ("pipe.vemo").getFullPathName())).toRawUTF8()), 0);
    // The two links point at each other, so opening either one never reaches a file and fails with
    // ELOOP. The first is created while its target does not exist yet, which symbolic links allow.
    ASSERT_TRUE (file ("a.vemo").createSymbolicLink (file ("b.vemo"), true));
    ASSERT_TRUE (file ("b.vemo").createSymbolicLink (file ("a.vemo"), true));
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        juce::String message;
    };
    const auto pipe = "'" + file ("pipe.vemo").getFullPathName() + "'";
    // The reason is taken from the C library at run time and put in lower case as the program
    // prints it, so the test does not depend on one system's wording.
    const auto loop = "'" + file ("a.vemo").getFullPathName() + "': " + juce::String (std::strerror (ELOOP)).toLowerCase();
    // The pipe is tried in each role a file can have: as the source of write, show and diff, as
    // the simulated state and as the destination of a read. As a destination it gives
    // exitCannotWrite instead of exitBadFile.
    const Case cases[] = {
        { { "--simulate", "--timeout", "5", "write", "pipe.vemo" }, exitBadFile, "bad file " + pipe + ": not a regular file (a named pipe)" },
        { { "show", "pipe.vemo" }, exitBadFile, "not a regular file (a named pipe)" },
        { { "diff", "factory.vemo", "pipe.vemo" }, exitBadFile, "not a regular file (a named pipe)" },
        { { "--simulate", "--sim-state", "pipe.vemo", "read", "out.vemo" }, exitBadFile, "for --sim-state: not a regular file (a named pipe)" },
        { { "--simulate", "read", "pipe.vemo" }, exitCannotWrite, "cannot write " + pipe + ": not a regular file (a named pipe)" },
        { { "show", "a.vemo" }, exitBadFile, "bad file " + loop },
        { { "--simulate", "read", "a.vemo" }, exitCannotWrite, "cannot write " + loop },
    };
    for (const auto& c : cases)
    {
        // A reader that waited for a writer would hang here; the time limit turns that into a failure.
        const auto result = run (c.arguments, "timeout 20 ");
        SCOPED_TRACE (c.arguments.joinIntoString (" ").toStdString());
        // If the limit is reached, timeout ends with its own code 124 in place of the program's.
        EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        EXPECT_EQ (result.err.trimEnd().indexOfChar ('\n'), -1) << result.err;
    }
}

TEST_F (CliEndToEnd, ReadSavesAsTheEditorDoes)
{
    // Through a link to its target, keeping the target's permissions.
    const auto target = root.getChildFile ("kept.vemo");
    target.replaceWithText ("old");
    // Mode 640 differs from the 644 that a common umask gives a new file, so a save that did not
    // carry the permissions over would be noticed.
    ASSERT_EQ (std::system (("chmod 640 " + shellQuoted (target.getFullPathName())).toRawUTF8()), 0);
    ASSERT_TRUE (target.createSymbolicLink (file ("link.vemo"), true));
    const auto linked = run ({ "--simulate", "read", "link.vemo" });
    ASSERT_EQ (linked.exitCode, exitOk) << linked.err;
    // Replacing the link itself with a new file would also leave the right bytes under this name,
    // so the link has to be checked separately from its target.
    EXPECT_TRUE (file ("link.vemo").isSymbolicLink());
    EXPECT_EQ (bytesOf (target), bytesOf (file ("factory.vemo")));
    // The struct keyword is required, because the function stat hides the type of the same name.
    struct stat st
    {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &st), 0);
    // st_mode also holds the file type; the mask keeps only the permission bits.
    EXPECT_EQ (st.st_mode & 0777, 0640u);

    // A full disk (here: a file size limit) fails with the system's reason and leaves nothing behind.
    const auto full = run ({ "--simulate", "read", "full.vemo" }, "trap '' XFSZ; ulimit -f 30; ");
    // Going over the limit normally kills a process with SIGXFSZ. The trap makes the shell ignore
    // that signal, the program inherits this, and its write fails with EFBIG instead. The limit of
    // 30 blocks is 15360 or 30720 bytes, depending on the shell's block size, and both are below
    // the 39154 bytes of a configuration.
    EXPECT_EQ (full.exitCode, exitCannotWrite);
    EXPECT_TRUE (full.err.contains ("full.vemo': " + juce::String (std::strerror (EFBIG)).toLowerCase())) << full.err;
    EXPECT_FALSE (file ("full.vemo").exists());

    // A read-only file, for a user who may not write it, is refused before the read begins.
    file ("read-only.vemo").replaceWithText ("keep me");
    // The folders are opened to other users as well, so that the user chosen below can enter them
    // and is stopped by the file's permissions alone.
    ASSERT_EQ (std::system (("chmod 444 " + shellQuoted (file ("read-only.vemo").getFullPathName()) + " && chmod 755 " + shellQuoted (root.getFullPathName()) + " " + shellQuoted (folder.getFullPathName()))
                                .toRawUTF8()),
               0);
    // Root may write a file whatever its permission bits say, so a test run as root switches to an
    // unprivileged user for this command. Any other user runs it directly.
    const auto asNobody = ::geteuid() == 0 ? juce::String ("setpriv --reuid=65534 --regid=65534 --clear-groups ") : juce::String();
    const auto refused = run ({ "--simulate", "--trace", "read", "read-only.vemo" }, asNobody);
    EXPECT_EQ (refused.exitCode, exitCannotWrite) << refused.err;
    // The whole of stderr is compared, so with --trace on this also proves that no message was
    // exchanged before the refusal.
    EXPECT_EQ (refused.err, "vemo-cli: cannot write '" + file ("read-only.vemo").getFullPathName() + "': " + juce::String (std::strerror (EACCES)).toLowerCase() + "\n");
    EXPECT_EQ (file ("read-only.vemo").loadFileAsString(), "keep me");
}

TEST_F (CliEndToEnd, SimStateReadsNoMoreThanAConfiguration)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit set here";
#endif
    // 4 GiB that take no room on disk; under a 1 GiB address-space limit a whole read cannot happen.
    ASSERT_EQ (std::system (("truncate -s 4G " + shellQuoted (file ("huge.vemo").getFullPathName())).toRawUTF8()), 0);
    // ulimit -v counts in KiB, so 1048576 is 1 GiB, a quarter of the file's size. It applies only
    // to the shell of this run and not to the test process.
    const auto result = run ({ "--simulate", "--sim-state", "huge.vemo", "read", "out.vemo" }, "ulimit -v 1048576; ");
    // The file must be rejected for its contents: running out of memory would end the program in
    // another way and without this message.
    EXPECT_EQ (result.exitCode, exitBadFile) << result.err;
    EXPECT_TRUE (result.err.contains ("huge.vemo' for --sim-state: not a Vemo configuration")) << result.err;
    // The state is checked before the read starts, so no destination file may have been created.
    EXPECT_FALSE (file ("out.vemo").exists());
}
#endif

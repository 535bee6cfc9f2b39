// restore run in this process against the virtual controller, with its question answered by the
// test instead of a terminal.
#include "CliOptions.h"
#include "DeviceCommands.h"
#include "Prompt.h"
#include "model/Backups.h"
#include "model/ConfigFields.h"
#include "model/ConfigFile.h"
#include "model/SceneRecords.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using namespace vemo;
using namespace vemo::cli;

namespace
{
// Answers as the person at the terminal would, and keeps what had been shown when it was asked.
class ScriptedPrompt : public Prompt
{
public:
    // Keeps a reference to the output stream, so that stream must outlive the prompt.
    ScriptedPrompt (bool terminalIn, std::optional<juce::String> answerIn, const std::ostringstream& shownIn)
        : terminal (terminalIn),
          answer (std::move (answerIn)),
          shown (shownIn)
    {
    }

    bool canAsk() override { return terminal; }

    // An empty optional stands for the end of input, while an empty string is Enter pressed alone;
    // the tests use both. A second question would be appended to the list but would overwrite the
    // snapshot of the output.
    std::optional<juce::String> ask (const juce::String& question) override
    {
        questions.add (question);
        shownWhenAsked = shown.str();
        return answer;
    }

    juce::StringArray questions;
    std::string shownWhenAsked;

private:
    const bool terminal;
    const std::optional<juce::String> answer;
    const std::ostringstream& shown;
};

// What one restore left behind, copied out of the streams and the prompt before they go out of
// scope.
struct Outcome
{
    int exitCode = -1;
    std::string out, err;
    juce::StringArray questions;
    std::string shownWhenAsked;
};

// Counts the trace lines for messages sent to the controller. The space in the prefix is part of
// the match: "out F0 F7" counts, "in F0 F7" and error text do not.
int sentCount (const std::string& trace)
{
    juce::StringArray lines;
    lines.addLines (juce::String (trace));
    int sent = 0;
    for (auto& line : lines)
        sent += line.startsWith ("out ") ? 1 : 0;
    return sent;
}

// An empty result means the images agree in what the controller uses, not that they are identical
// byte for byte: changes not marked as used are left out. Returning the texts lets a failed check
// name the settings that differ.
juce::StringArray usedDifferences (const ImageBytes& a, const ImageBytes& b)
{
    juce::StringArray used;
    for (const auto& change : compareImages (a, b))
        if (change.used)
            used.add (change.text);
    return used;
}

// Shares three images between the tests: factory is what the virtual controller holds at the
// start, named is the file given on the command line, and backup is what the newest backup holds.
// A restore is expected to show the way from factory to one of the other two.
class RestoreCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (scratch.ok());
        // What the virtual controller starts with, as a read brings it, and how many messages a
        // read sends.
        Options read;
        read.command = Command::read;
        read.simulate = true;
        read.trace = true;
        read.files = { scratch.child ("factory.vemo").getFullPathName() };
        std::ostringstream out, trace;
        ErrorStream errors (trace);
        ASSERT_EQ (runRead (read, out, errors), exitOk) << trace.str();
        readSends = sentCount (trace.str());
        ASSERT_GT (readSends, 0);
        factory = imageOf (scratch.child ("factory.vemo"));

        named = factory;
        // Indexes and most stored values count from zero while the shown text counts from one:
        // scene 2, pad 4 is reported as "Scene 3, Pad 5". The texts in namedChanges() must be kept
        // in step with these three edits.
        setGlobalField (named, 3, 2); // octave -1
        // The remainder keeps the note within 0 to 127: 60 would become 62, and 127 would wrap to
        // 1. Either way it differs from the factory note.
        setPadField (named, 2, 4, padNote, 1, (getPadField (factory, 2, 4, padNote, 1) + 2) % 128);
        named[currentSceneOffset] = 2;
        ASSERT_EQ (saveConfigFile (scratch.child ("restore.vemo"), named), FileOutcome::saved);
        backup = factory;
        setGlobalField (backup, 5, 1); // pad velocity curve
        // The offset is indexed by scene, so adding 2 sets the flag of Scene 3, which
        // backupChanges() reports as Note Toggle going from Off to On.
        backup[(size_t) (sceneControl67Offset + 2)] = 1;
        // If these images agreed, a restore that did nothing or took the wrong file could still
        // pass.
        ASSERT_FALSE (usedDifferences (factory, named).isEmpty());
        ASSERT_FALSE (usedDifferences (backup, named).isEmpty());
    }

    // Uses EXPECT because an ASSERT can't return from a function that has a result. A failed load
    // is recorded against the test, but the caller still gets an image and goes on.
    static ImageBytes imageOf (const juce::File& file)
    {
        ImageBytes image;
        resetImage (image);
        EXPECT_EQ (readConfigFile (file, image), FileOutcome::loaded) << file.getFullPathName();
        return image;
    }

    // Working and stored state go to separate files, so a test can tell a change that was merely
    // sent from one that was also saved. Tracing is on because the tests count messages from it.
    Options restoreOptions (const juce::StringArray& files, bool yes) const
    {
        Options o;
        o.command = Command::restore;
        o.files = files;
        o.yes = yes;
        o.simulate = true;
        o.trace = true;
        o.simSave = scratch.child ("working.vemo").getFullPathName();
        o.simSaveStored = scratch.child ("stored.vemo").getFullPathName();
        return o;
    }

    // The prompt watches the same stream that runRestore() writes to, which is how a test can tell
    // what was on screen at the moment of the question. The stream is declared before the prompt,
    // so it is destroyed after it.
    Outcome restore (const Options& options, const juce::File& backupFolder, bool terminal, std::optional<juce::String> answer) const
    {
        std::ostringstream out, err;
        ErrorStream errors (err);
        ScriptedPrompt prompt (terminal, std::move (answer), out);
        Outcome outcome;
        outcome.exitCode = runRestore (options, backupFolder, out, errors, prompt);
        outcome.out = out.str();
        outcome.err = err.str();
        outcome.questions = prompt.questions;
        outcome.shownWhenAsked = prompt.shownWhenAsked;
        return outcome;
    }

    // What a restore shows of its changes to the virtual controller's own configuration.
    std::string namedChanges() const
    {
        // The note is read from the factory image instead of being written out, so the text stays
        // right if the virtual controller starts with another note. With 60 the line reads "Note
        // 60 -> 62".
        const int note = getPadField (factory, 2, 4, padNote, 1);
        return ("Octave: 0 -> -1\nScene 3, Pad 5: Note " + juce::String (note) + " -> " + juce::String ((note + 2) % 128) + "\nCurrent Scene: Scene 1 -> Scene 3\n3 differences in what the Vemo uses\n")
            .toStdString();
    }
    // Has a fixed text because both factory values are known here: the curve value goes from 0 to
    // 1, shown as curves 1 and 2.
    static std::string backupChanges()
    {
        return "Pad Velocity: Dynamic Curve 1 -> Dynamic Curve 2\nScene 3: Note Toggle Off -> On\n2 differences in what the Vemo uses\n";
    }

    vemo::test::ScratchFolder scratch { "vemo-cli-restore-" };
    ImageBytes factory {}, named {}, backup {};
    // The number of messages one full read sends, measured in SetUp() and used as the baseline for
    // what a restore sends.
    int readSends = 0;
};
} // namespace

TEST (RestorePrompt, OnlyYOrYesGoesOn)
{
    // Surrounding white space is ignored, including the carriage return that a line ending in CR
    // LF leaves behind.
    for (auto answer : { "y", "Y", "yes", "YES", "Yes", " y ", "yes\r" })
        EXPECT_TRUE (isYes (answer)) << "'" << answer << "'";
    // The whole answer has to match: a longer word, a phrase that begins with yes, or a space
    // inside it counts as no.
    for (auto answer : { "", "n", "no", "N", "ye", "yess", "yes please", "sure", "1", "y y", "\x1b" })
        EXPECT_FALSE (isYes (answer)) << "'" << answer << "'";
}

// The file named, or else the newest backup, ends up stored on the controller, so that it survives
// a power cycle; what changes is shown before the question.
TEST_F (RestoreCommand, RestoresTheNamedFileOrTheNewestBackup)
{
    // The newest backup differs from the file named and from the older backup: each case can
    // only pass with the right one.
    const auto folder = scratch.child ("backups");
    ConfigBackups kept (folder);
    // The month counts from zero, so 11 is December. The two backups are an hour apart, and the
    // older one holds the named image, so picking it would show the wrong changes.
    ASSERT_EQ (kept.keep (named, juce::Time (2026, 11, 13, 3, 0, 0)), ConfigBackups::Result::written);
    ASSERT_EQ (kept.keep (backup, juce::Time (2026, 11, 13, 4, 0, 0)), ConfigBackups::Result::written);
    // Has to be asked after the second keep(), since it gives the file written last.
    const auto newest = kept.lastWritten();
    folder.getChildFile ("notes.vemo").replaceWithText ("not a backup, and newer");

    const auto file = scratch.child ("restore.vemo");
    struct Case
    {
        const char* name;
        juce::StringArray files;
        bool yes;
        bool terminal;
        std::optional<juce::String> answer;
        juce::String heading; // the comparison's first line
        std::string changes;
        juce::File restored;
        // Refers to the fixture's image instead of copying it; the fixture outlives the table.
        const ImageBytes& expected;
    };
    const auto namedHeading = "What restoring '" + file.getFullPathName() + "' changes on the Vemo (now -> restored):\n";
    const Case cases[] = {
        { "named file, --yes without a terminal", { file.getFullPathName() }, true, false, std::nullopt, namedHeading, namedChanges(), file, named },
        { "named file, answered y", { file.getFullPathName() }, false, true, juce::String ("y"), namedHeading, namedChanges(), file, named },
        { "newest backup, answered Yes", {}, false, true, juce::String ("Yes"), "What restoring the newest backup, '" + newest.getFullPathName() + "', changes on the Vemo (now -> restored):\n", backupChanges(), newest, backup },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Files left by the previous case would let a restore that saved nothing pass the checks
        // below.
        scratch.child ("stored.vemo").deleteFile();
        scratch.child ("working.vemo").deleteFile();
        const auto outcome = restore (restoreOptions (c.files, c.yes), folder, c.terminal, c.answer);
        ASSERT_EQ (outcome.exitCode, exitOk) << outcome.err;

        const auto comparison = c.heading.toStdString() + c.changes;
        if (c.yes)
            EXPECT_TRUE (outcome.questions.isEmpty());
        else
        {
            // Comparing the whole list also proves that the question was put exactly once.
            EXPECT_EQ (outcome.questions, juce::StringArray ("Restore? [y/N] "));
            EXPECT_EQ (outcome.shownWhenAsked, comparison);
        }
        // The comparison, then the one line that says it was restored.
        const auto restored = "Restored '" + c.restored.getFullPathName() + "' on the Vemo: wrote it (3500 messages, ";
        EXPECT_EQ (outcome.out.substr (0, comparison.size()), comparison);
        // The position must equal the length of the comparison, so nothing may stand between the
        // two. If the line is missing, find() gives npos and the check fails as well.
        EXPECT_EQ (outcome.out.find (restored.toStdString()), comparison.size()) << outcome.out;
        EXPECT_TRUE (juce::String (outcome.out).endsWith (" s: the settings, curves, pedal and all 48 scenes match.\n")) << outcome.out;
        // A restore has to send more than one read, the chain through all scenes and a full save
        // together; a run that left out the save would fall short.
        EXPECT_GT (sentCount (outcome.err), readSends + allScenesChainMessages + fullSaveMessages);

        // After a power cycle the controller starts from what it stored.
        EXPECT_EQ (usedDifferences (c.expected, imageOf (scratch.child ("stored.vemo"))).joinIntoString ("\n"), "");
        EXPECT_EQ (usedDifferences (c.expected, imageOf (scratch.child ("working.vemo"))).joinIntoString ("\n"), "");
    }
}

// Nothing but a read reaches the controller unless the answer is yes; without a terminal to ask
// on, not even that.
TEST_F (RestoreCommand, WithoutAYesNothingIsWritten)
{
    // A file equal to the factory state gives a comparison with no differences. The question is
    // still asked then, because restoring would save the settings again.
    ASSERT_EQ (saveConfigFile (scratch.child ("same.vemo"), factory), FileOutcome::saved);
    const auto file = scratch.child ("restore.vemo").getFullPathName();
    struct Case
    {
        const char* name;
        juce::String file;
        bool terminal;
        std::optional<juce::String> answer;
        int exitCode;
        const char* message;
        std::string shown; // on stdout, before the question (when there is one)
    };
    const auto notYes = "vemo-cli: not restored: the answer was not yes; nothing was written to the Vemo\n";
    const auto sameShown = "The Vemo already holds everything in '" + scratch.child ("same.vemo").getFullPathName() + "' that it uses (0 differences); restoring saves it there again.\n";
    const auto changes = "What restoring '" + file + "' changes on the Vemo (now -> restored):\n" + namedChanges();
    // The first case has a "y" ready, so its refusal can come only from the missing terminal and
    // not from the answer.
    const Case cases[] = {
        { "no terminal", file, false, juce::String ("y"), exitUsage,
          "vemo-cli: restore asks before it changes the Vemo, and stdin is not a terminal to ask on; give --yes to restore without asking\n", "" },
        { "answered n", file, true, juce::String ("n"), exitNotConfirmed, notYes, changes.toStdString() },
        { "answered with Enter alone", file, true, juce::String(), exitNotConfirmed, notYes, changes.toStdString() },
        { "end of input", file, true, std::nullopt, exitNotConfirmed, notYes, changes.toStdString() },
        { "answered yes please", file, true, juce::String ("yes please"), exitNotConfirmed, notYes, changes.toStdString() },
        { "nothing to change, answered no", scratch.child ("same.vemo").getFullPathName(), true, juce::String ("no"), exitNotConfirmed, notYes, sameShown.toStdString() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        scratch.child ("stored.vemo").deleteFile();
        scratch.child ("working.vemo").deleteFile();
        const auto outcome = restore (restoreOptions ({ c.file }, false), scratch.child ("backups"), c.terminal, c.answer);
        EXPECT_EQ (outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_EQ (outcome.out, c.shown);
        // The error is the last line; the trace comes before it.
        EXPECT_TRUE (juce::String (outcome.err).endsWith (c.message)) << outcome.err;
        if (! c.terminal)
        {
            // Refused before connecting: nothing sent or received, no question.
            EXPECT_EQ (outcome.err, c.message);
            EXPECT_TRUE (outcome.questions.isEmpty());
            EXPECT_FALSE (scratch.child ("stored.vemo").exists());
            continue;
        }
        EXPECT_EQ (outcome.questions, juce::StringArray ("Restore? [y/N] "));
        EXPECT_EQ (outcome.shownWhenAsked, c.shown);
        // Exactly one read's worth of messages: enough to build the comparison, with nothing sent
        // after the answer.
        EXPECT_EQ (sentCount (outcome.err), readSends);
        // The virtual controller saves its state even when the answer is no, so these files exist
        // and must still hold the factory settings.
        EXPECT_EQ (usedDifferences (factory, imageOf (scratch.child ("stored.vemo"))).joinIntoString ("\n"), "");
        EXPECT_EQ (usedDifferences (factory, imageOf (scratch.child ("working.vemo"))).joinIntoString ("\n"), "");
    }
}

TEST_F (RestoreCommand, NoBackupFailsClearlyAndConnectsToNothing)
{
    // Never created, so this covers a folder that does not exist, while the other exists but holds
    // no backups.
    const auto missing = scratch.child ("missing");
    const auto strangers = scratch.child ("strangers");
    strangers.createDirectory();
    // Files the editor did not write as backups are not backups, whatever they hold.
    ASSERT_EQ (saveConfigFile (strangers.getChildFile ("vemo-backup-latest.vemo"), named), FileOutcome::saved);
    ASSERT_EQ (saveConfigFile (strangers.getChildFile ("mine.vemo"), named), FileOutcome::saved);
    for (const auto& folder : { missing, strangers })
    {
        SCOPED_TRACE (folder.getFullPathName());
        for (bool yes : { false, true })
        {
            // Terminal and answer would both allow the restore, so the lack of a backup is the one
            // thing left to stop it, with or without --yes.
            const auto outcome = restore (restoreOptions ({}, yes), folder, true, juce::String ("y"));
            EXPECT_EQ (outcome.exitCode, exitNoBackup);
            EXPECT_EQ (outcome.err, "vemo-cli: no backup to restore: no backups in '" + folder.getFullPathName() + "' (vemo-cli restore FILE.vemo restores a file)\n");
            EXPECT_EQ (outcome.out, "");
            EXPECT_TRUE (outcome.questions.isEmpty());
            // Needs no deletion first: the read in SetUp() names no file for the stored state, so
            // one could come only from a restore that connected.
            EXPECT_FALSE (scratch.child ("stored.vemo").exists());
        }
    }
}

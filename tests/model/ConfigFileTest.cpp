/*
 * Writes real files into a per-test scratch folder, passes them through the config load and save
 * functions, and compares the resulting images byte for byte. Most tests build a file with
 * fileWith and withHeader, start from a patterned image, and then check both the returned
 * FileOutcome and what the images hold, because a refused file must change neither of them. Two
 * images take part: the edited one and the synced one that stands for what the controller keeps.
 * The overloads without image arguments work on the process-wide pair, so only the test that uses
 * them needs a guard.
 */
#include "model/ConfigFile.h"

#include "ModelTestImages.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

using namespace vemo;
using namespace vemo::test;

namespace
{
// A scratch folder of the test's own, removed with everything in it after the test.
class ConfigFileTest : public ::testing::Test
{
protected:
    // Must stay above folder: members are initialised in declaration order, and folder takes its
    // path from scratch.
    ScratchFolder scratch { "vemo-config-test-" };
    juce::File folder = scratch.get();

    void SetUp() override { ASSERT_TRUE (scratch.ok()); }

    // Tests that call this in a loop reuse one file name. A JUCE output stream opens an existing
    // file at its end, so the rewind and truncate are what stop the bytes of an earlier case from
    // staying in the file. The stream is flushed when it goes out of scope, before the caller
    // reads the file.
    juce::File fileWith (const std::vector<std::uint8_t>& bytes, const char* name = "config.vemo")
    {
        auto file = folder.getChildFile (name);
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        if (! bytes.empty()) // an empty vector has no data to hand over
            out.write (bytes.data(), bytes.size());
        return file;
    }

    // The copy is cut to the shorter of the two lengths, so size 3 gives three signature bytes and
    // nothing else, while size 10 gives the six signature bytes followed by four of 0x11.
    static std::vector<std::uint8_t> withHeader (size_t size)
    {
        std::vector<std::uint8_t> bytes (size, 0x11);
        std::copy_n (imageHeader.begin(), std::min (size, imageHeader.size()), bytes.begin());
        return bytes;
    }
};
} // namespace

TEST_F (ConfigFileTest, SavedFileLoadsBackAsTheSameImageAndCountsAsUnchanged)
{
    const auto saved = patternedImage (8);
    const auto file = folder.getChildFile ("round.vemo");
    ASSERT_EQ (saveConfigFile (file, saved), FileOutcome::saved);
    EXPECT_EQ (file.getSize(), imageSize);

    auto edited = freshImage();
    auto synced = freshImage();
    ASSERT_EQ (loadConfigFile (file, edited, synced), FileOutcome::loaded);
    EXPECT_EQ (edited, saved);
    EXPECT_EQ (synced, saved);
    EXPECT_FALSE (hasUnsavedChanges (edited, synced));
}

// The old file of 50000 bytes is longer than an image, so a save that only overwrote the front
// would leave a tail and the size check would fail.
TEST_F (ConfigFileTest, SavingOverALongerFileTruncatesIt)
{
    const auto file = fileWith (std::vector<std::uint8_t> (50000, 0x22));
    ASSERT_EQ (saveConfigFile (file, patternedImage (1)), FileOutcome::saved);
    EXPECT_EQ (file.getSize(), imageSize);
}

TEST_F (ConfigFileTest, RejectedFilesLeaveBothImagesUntouched)
{
    auto wrongSignature = withHeader (imageSize);
    // Only the sixth byte differs, which shows that the signature is compared to its end and not
    // just by its first bytes.
    wrongSignature[5] = 0x00;
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        FileOutcome outcome;
    };
    const Case cases[] = {
        { "last signature byte wrong", wrongSignature, FileOutcome::notCorrect },
        { "empty", {}, FileOutcome::notCorrect },
        { "part of the signature", withHeader (3), FileOutcome::notCorrect },
        { "one byte too long", withHeader (imageSize + 1), FileOutcome::tooLong },
        { "far too long", withHeader (3 * imageSize), FileOutcome::tooLong },
    };
    for (const auto& c : cases)
    {
        // The two images get different patterns, so a load that copied one over the other, or
        // wrote before it had checked the file, would show up.
        auto edited = patternedImage (1);
        auto synced = patternedImage (2);
        EXPECT_EQ (loadConfigFile (fileWith (c.bytes), edited, synced), c.outcome) << c.what;
        EXPECT_EQ (edited, patternedImage (1)) << c.what;
        EXPECT_EQ (synced, patternedImage (2)) << c.what;
    }
}

TEST_F (ConfigFileTest, ShortFileReplacesOnlyItsLeadingBytes)
{
    // Ten bytes are six of signature and four of 0x11. The patterned image already starts with the
    // signature, so only offsets 6 to 9 can differ afterwards.
    auto bytes = withHeader (10);
    auto image = patternedImage (4);
    auto synced = freshImage();
    ASSERT_EQ (loadConfigFile (fileWith (bytes), image, synced), FileOutcome::loaded);

    auto expected = patternedImage (4);
    std::copy (bytes.begin(), bytes.end(), expected.begin());
    EXPECT_EQ (image, expected);
    EXPECT_EQ (differingOffsets (image, patternedImage (4)), (std::vector<int> { 6, 7, 8, 9 }));
    // Synced started as a fresh image, so equality here means it received the whole merged image
    // and not just the ten bytes from the file.
    EXPECT_EQ (synced, image);

    // Exactly the signature: nothing beyond it changes, and the load still counts.
    auto image2 = patternedImage (4);
    EXPECT_EQ (readConfigFile (fileWith (withHeader (6)), image2), FileOutcome::loaded);
    EXPECT_EQ (image2, patternedImage (4));
}

TEST_F (ConfigFileTest, PathsThatNameNoReadableFileAreLoadFailures)
{
    // A folder, a missing file, an empty File and blank path texts all have to give the same
    // outcome, without the image being touched.
    const juce::File cases[] = { folder, folder.getChildFile ("missing.vemo"), juce::File(), configFileFromPath (""),
                                 configFileFromPath ("   ") };
    for (const auto& file : cases)
    {
        auto image = patternedImage (1);
        EXPECT_EQ (readConfigFile (file, image), FileOutcome::loadFailed) << file.getFullPathName();
        EXPECT_EQ (image, patternedImage (1));
    }
}

TEST_F (ConfigFileTest, UnreadableFileIsALoadFailure)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "read permissions are POSIX-only";
#else
    const auto file = fileWith (withHeader (imageSize));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    // The superuser can read a file whatever its mode says. The test probes for that first, since
    // the load would then succeed and prove nothing.
    if (juce::FileInputStream (file).openedOk())
        GTEST_SKIP() << "this user reads files without read permission";
    auto image = patternedImage (1);
    EXPECT_EQ (readConfigFile (file, image), FileOutcome::loadFailed);
    EXPECT_EQ (image, patternedImage (1));
#endif
}

TEST_F (ConfigFileTest, PathsThatCannotBeWrittenAreSaveFailures)
{
    // The second path shows that saving does not create missing parent folders.
    const juce::File cases[] = { folder, folder.getChildFile ("no-such-folder").getChildFile ("x.vemo"), juce::File(),
                                 configFileFromPath ("") };
    for (const auto& file : cases)
        EXPECT_EQ (saveConfigFile (file, patternedImage (1)), FileOutcome::saveFailed) << file.getFullPathName();
    // The folder itself was one of the targets, so this confirms that the failed save did not
    // replace it with a file.
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (ConfigFileTest, RelativePathsCountFromTheWorkingDirectory)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
    const auto file = configFileFromPath ("relative.vemo");
    // The working directory belongs to the whole process, so it is put back before the checks. The
    // path was resolved when configFileFromPath ran, which is why the file still points into the
    // scratch folder.
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (file, folder.getChildFile ("relative.vemo"));
    EXPECT_EQ (configFileFromPath (folder.getFullPathName()), folder);
}

TEST_F (ConfigFileTest, ALoadedFileIsUnsavedUntilTheControllerKeepsIt)
{
    // Both process-wide images are overwritten below, so the guard has to exist before the first
    // assignment.
    ProcessImagesGuard guard;
    const auto file = folder.getChildFile ("process.vemo");
    ASSERT_EQ (saveConfigFile (file, patternedImage (5)), FileOutcome::saved);
    ConfigImage() = freshImage();
    SyncedImage() = freshImage();
    // Unlike the overload that takes two images, this one changes only the edited image; the
    // synced one stays as it was.
    ASSERT_EQ (loadConfigFile (file), FileOutcome::loaded);
    EXPECT_EQ (ConfigImage(), patternedImage (5));
    EXPECT_EQ (SyncedImage(), freshImage()) << "the controller still keeps what it kept";
    EXPECT_TRUE (hasUnsavedChanges());
    SyncedImage() = ConfigImage(); // as an acknowledged save leaves it

    // The images were equal just before, so this single flipped bit is the only reason for the
    // unsaved state checked after the save.
    ConfigImage()[100] ^= 1;
    EXPECT_EQ (saveConfigFile (file), FileOutcome::saved);
    EXPECT_TRUE (hasUnsavedChanges()) << "a saved file is not a write to the controller";
}

TEST (ConfigFileTexts, OutcomesAndFileNames)
{
    // Two different outcomes, notCorrect and tooLong, share one text, so the text alone cannot
    // tell them apart.
    const std::pair<FileOutcome, const char*> texts[] = {
        { FileOutcome::loadFailed, "File is loaded fail,Please try again." },
        { FileOutcome::notCorrect, "File is not correct." },
        { FileOutcome::tooLong, "File is not correct." },
        { FileOutcome::saved, "File is saved now." },
        { FileOutcome::saveFailed, "File is saved fail,Please try again." },
        { FileOutcome::loaded, "Please Wait While File Is Loading..." },
    };
    for (const auto& [outcome, text] : texts)
        EXPECT_EQ (fileOutcomeText (outcome), juce::String (text));
}

TEST_F (ConfigFileTest, SavingLeavesOnlyTheTargetFileBehind)
{
    const auto file = fileWith (std::vector<std::uint8_t> (100, 0x22));
    ASSERT_EQ (saveConfigFile (file, patternedImage (3)), FileOutcome::saved);
    // The first count includes folders but skips hidden entries; the second looks at files only
    // and does include hidden ones. Together they catch a leftover temporary file even if its name
    // is hidden.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    auto loaded = freshImage();
    ASSERT_EQ (readConfigFile (file, loaded), FileOutcome::loaded);
    EXPECT_EQ (loaded, patternedImage (3));
}

// A typed name without an extension is saved where the open dialog's "*.vemo" filter finds it.
TEST (ConfigSaveFile, AddsVemoOnlyWhereTheNameHasNoExtension)
{
    // The dot in the folder name is deliberate: it must not be taken for an extension of the file
    // name. The folder is only a path here and is not created.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("some.folder");
    struct Case
    {
        const char* typed;
        const char* saved;
    };
    // A bare trailing dot counts as no extension and is absorbed, giving mysetup.vemo and not two
    // dots. Any real extension is kept, even a foreign one such as .setup, and so is the typed
    // letter case.
    const Case cases[] = {
        { "mysetup", "mysetup.vemo" },
        { "mysetup.", "mysetup.vemo" },
        { "mysetup.vemo", "mysetup.vemo" },
        { "mysetup.VEMO", "mysetup.VEMO" },
        { "my.setup", "my.setup" },
        { "backup.vemo.old", "backup.vemo.old" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (configSaveFile (folder.getChildFile (c.typed)), folder.getChildFile (c.saved)) << c.typed;
    EXPECT_EQ (configSaveFile ({}), juce::File()) << "no name, no file";
}

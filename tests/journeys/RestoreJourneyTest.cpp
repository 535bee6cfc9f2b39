// Nothing overwritten without a way back: a file load shows its changes first, every step that
// overwrites the controller keeps a backup of what it held, a restore is saved and can itself be
// undone, and unsaved edits a re-plug or a reset replaced are offered back. Whole editor against
// the virtual controller, driven as a user does.
#include "journeys/EditTable.h"

#include "model/Backups.h"
#include "model/ChangeList.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vemo::everyedit
{
namespace
{
// The device page is handed a backup store in a scratch folder, so each test starts with its own
// list. Questions the editor would ask are answered by settings on `frame`, which also records
// them; these lists grow through a test, so the expected sizes count the earlier questions too.
class Restore : public frametest::FrameTest
    , public EditDriver
{
public:
    Restore() { device().backups = &backups; }
    // Members are destroyed before the base classes, so the page must let go of the store here or
    // it would hold a dangling pointer while the bases are torn down.
    ~Restore() override { device().backups = nullptr; }

    // FAIL() returns from this function only. The calling test goes on and is marked as failed.
    void failed (const std::string& what) override { FAIL() << what; }

    // A reference has to be returned even for an unknown name, so the failure is recorded and the
    // first row stands in; rows() must therefore not be empty.
    const EditRow& row (const char* name)
    {
        for (const auto& r : rows())
            if (std::string (r.name) == name)
                return r;
        ADD_FAILURE() << "no row " << name;
        return rows().front();
    }

    // A row of the every-edit table, left unsaved.
    void edit (const char* name)
    {
        const auto& r = row (name);
        show (r.page);
        r.edit (*this);
        leave (r.page);
        settle();
    }

    juce::String deviceStatus() { return device().getStatusLabel().getText(); }

    // Relies on the store listing its newest backup first. With an empty list the test is failed
    // and the image returned is all zeros.
    ImageBytes newestBackup()
    {
        ImageBytes image {};
        const auto list = backups.list();
        if (list.isEmpty())
            ADD_FAILURE() << "no backup";
        else
            EXPECT_EQ (readConfigFile (list[0], image), FileOutcome::loaded);
        return image;
    }

    // EXPECT is needed here: ASSERT returns without a value, which does not compile in a function
    // that returns a file.
    juce::File writeFile (const char* name, const ImageBytes& image)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_EQ (saveConfigFile (file, image), FileOutcome::saved);
        return file;
    }

    // Replaces the file chooser with one that answers at once, so the whole load question runs
    // inside the click. The file is captured by value because the chooser stays installed after
    // this function returns.
    void load (const juce::File& file)
    {
        show (Page::device);
        device().chooseFiles = [file] (const tab0::FileRequest&, tab0::FilesChosen done) {
            done (juce::StringArray (file.getFullPathName()));
        };
        click (device().getLoadConfigButton());
    }

    // A configuration unlike the factory's in a scene, a global setting and a curve.
    static ImageBytes changedFrom (ImageBytes image, int n)
    {
        setPadField (image, 2, 4, padNote, 1, 30 + n);
        setGlobalField (image, 2, 3 + n);
        auto table = readCurveTable (image, 1);
        // Different n give different images from the same source. With n = 1 the pad value is 31,
        // the global field 4, and a curve value of 127 becomes 63 + 5 + 1 = 69; the limit keeps
        // results in 1..127.
        for (auto& v : table)
            v = (std::uint8_t) juce::jlimit (1, 127, v / 2 + 5 + n);
        writeCurveTable (image, 1, table);
        return image;
    }

    // Keeps the order of the groups, so comparing with a list of names checks the order as well as
    // the content.
    static std::vector<juce::String> titles (const ChangeList& list)
    {
        std::vector<juce::String> result;
        for (const auto& group : list.groups)
            result.push_back (group.title);
        return result;
    }

    bool finishedRestore()
    {
        return reachedWithin ([&] { return deviceStatus() == "Restore Finished."; }, 6000);
    }

    // These three depend on their order: the folder comes from the scratch object and the store
    // from the folder. Destruction runs the other way, so the store goes before its folder.
    vemo::test::ScratchFolder scratch { "vemo-restore-journey-" };
    juce::File folder = scratch.get();
    ConfigBackups backups { folder.getChildFile ("backups") };
};

using Names = std::vector<juce::String>;

//==============================================================================
TEST_F (Restore, LoadingAFileShowsWhatItChangesAndCancelSendsNothing)
{
    ASSERT_TRUE (waitForRead());
    const auto before = ConfigImage();
    auto wanted = before;
    // Adding 7 modulo 128 always gives another value within 0..127, for example 125 becomes 4. The
    // channel below does the same with 4 modulo 16, so 14 becomes 2. Both settings are thus sure
    // to differ, whatever was read.
    setPadField (wanted, 2, 4, padNote, 1, (before[(size_t) padRecordOffset (2, 4) + 1] + 7) % 128);
    setGlobalField (wanted, 2, (getGlobalField (before, 2) + 4) % 16);
    const auto file = writeFile ("wanted.vemo", wanted);

    frame.writeAnswer = false;
    load (file);
    ASSERT_EQ (frame.writeQuestions.size(), 1u);
    const auto& asked = frame.writeQuestions[0];
    EXPECT_EQ (asked.heading, "Load \"wanted.vemo\"?");
    EXPECT_EQ (asked.yesText, "Load");
    EXPECT_EQ (asked.noText, "Cancel");
    // Scene and pad indexes count from 0, the titles from 1: scene 2, pad 4 shows as "Scene 3" and
    // "Pad 5". The global page comes first although its field was set last.
    EXPECT_EQ (titles (asked.changes), (Names { "Global page", "Scene 3" }));
    EXPECT_EQ (asked.changes.countText(), "2 settings will change, 1 of them in 1 scene");
    ASSERT_EQ (asked.changes.groups[1].lines.size(), 1);
    EXPECT_TRUE (asked.changes.groups[1].lines[0].startsWith ("Pad 5: Note ")) << asked.changes.groups[1].lines[0];

    // Gives anything wrongly sent the time to arrive, otherwise the comparisons below could pass
    // too early.
    settle();
    // working() is the controller's side and ConfigImage() the editor's; both must be untouched.
    // Comparing the described differences with an empty string makes a failure name the settings
    // that differ.
    EXPECT_EQ (describe (settingDifferences (working(), before)), "") << "a cancelled load sent something";
    EXPECT_EQ (describe (settingDifferences (ConfigImage(), before)), "") << "a cancelled load changed the editor";
    EXPECT_EQ (deviceStatus(), "Not loaded: nothing was sent to the Vemo.");
    EXPECT_TRUE (backups.list().isEmpty()) << "nothing was overwritten, so nothing needed keeping";

    frame.writeAnswer = true;
    load (file);
    ASSERT_EQ (frame.writeQuestions.size(), 2u);
    ASSERT_TRUE (reachedWithin ([&] { return settingDifferences (working(), wanted).empty(); }, 3000))
        << describe (settingDifferences (working(), wanted));
    // Compared with `before`, not `wanted`: the copy must be taken before the first change reaches
    // the controller.
    EXPECT_EQ (describe (settingDifferences (newestBackup(), before)), "") << "the backup is not what the controller held";

    // A file equal to the controller in what it uses says so.
    step (400);
    settle();
    // The file is written from the editor's present image, which by now matches the controller.
    // The question still comes, but with an empty change list.
    load (writeFile ("same.vemo", ConfigImage()));
    ASSERT_EQ (frame.writeQuestions.size(), 3u);
    EXPECT_TRUE (frame.writeQuestions[2].changes.isEmpty());
    EXPECT_EQ (frame.writeQuestions[2].changes.countText(), "Nothing the Vemo uses will change.");
}

TEST_F (Restore, ARestoreIsSavedAndTheBackupItLeftBringsTheOldStateBack)
{
    ASSERT_TRUE (waitForRead());
    const auto original = ConfigImage();
    const auto wanted = changedFrom (original, 1);
    // juce::Time counts months from 0, so 10 is November and the list shows "2026-11-01 09:30:05".
    ASSERT_EQ (backups.keep (wanted, juce::Time (2026, 10, 1, 9, 30, 5)), ConfigBackups::Result::written);

    // Must be set before the click, because the backup list is answered and the write question
    // asked before the click returns.
    frame.backupToRestore = backups.list()[0];
    show (Page::device);
    click (device().getBackupsButton());
    ASSERT_EQ (frame.backupLists.size(), 1u);
    ASSERT_EQ (frame.backupLists[0].size(), 1u);
    // Counted with the same function that lists changes, so the expected texts follow the factory
    // content instead of a fixed number.
    const int differing = listChanges (original, wanted).settings;
    EXPECT_EQ (frame.backupLists[0][0].when, "2026-11-01 09:30:05");
    EXPECT_EQ (frame.backupLists[0][0].compare, juce::String (differing) + " settings differ");
    ASSERT_EQ (frame.writeQuestions.size(), 1u);
    EXPECT_EQ (frame.writeQuestions[0].heading, "Restore the backup of 2026-11-01 09:30:05?");
    EXPECT_EQ (frame.writeQuestions[0].changes.settings, differing);

    ASSERT_TRUE (finishedRestore()) << deviceStatus();
    // stored() is what the controller has saved, unlike working(), so this fails if the restore
    // only reached the working memory.
    EXPECT_EQ (describe (settingDifferences (stored(), wanted)), "") << "the restore was not saved on the controller";
    EXPECT_FALSE (quitAsks());
    // Forces a fresh read, so the next comparison is with data from the controller and not with
    // what the editor already had in memory.
    ASSERT_TRUE (replug());
    EXPECT_EQ (describe (settingDifferences (ConfigImage(), wanted)), "") << "after a power cycle and a read";

    // What the restore replaced is the newest backup; restoring it undoes the restore.
    const auto list = backups.list();
    // One backup was put there by the test and one was made by the restore.
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (describe (settingDifferences (newestBackup(), original)), "");
    frame.backupToRestore = list[0];
    click (device().getBackupsButton());
    ASSERT_EQ (frame.backupLists.size(), 2u);
    // In the second list, index 1 is the older backup, whose content the controller now holds.
    // Index 0 is the original state, about to be restored.
    EXPECT_EQ (frame.backupLists[1][1].compare, "equal to the Vemo") << "the backup just restored";
    ASSERT_TRUE (finishedRestore()) << deviceStatus();
    ASSERT_TRUE (replug());
    EXPECT_EQ (describe (settingDifferences (stored(), original)), "");
    EXPECT_EQ (describe (settingDifferences (ConfigImage(), original)), "");
}

TEST_F (Restore, RestoreCancelledOrWithoutAControllerSendsNothing)
{
    ASSERT_TRUE (waitForRead());
    const auto before = ConfigImage();
    ASSERT_EQ (backups.keep (changedFrom (before, 2)), ConfigBackups::Result::written);
    frame.backupToRestore = backups.list()[0];
    frame.writeAnswer = false;
    show (Page::device);
    click (device().getBackupsButton());
    settle();
    EXPECT_EQ (deviceStatus(), "Not restored: nothing was sent to the Vemo.");
    EXPECT_EQ (describe (settingDifferences (working(), before)), "");
    EXPECT_EQ (backups.list().size(), 1) << "a cancelled restore keeps no backup";

    rig.controller().pullOut();
    // The link must have noticed the missing controller before the click, or the restore would
    // still take it as connected.
    ASSERT_TRUE (reachedWithin ([&] { return ! frame->getDeviceLink().isConnectionEstablished(); }, 200));
    // The answer is now yes, so only the missing connection can stop the restore. The question
    // count stays at the 1 left by the cancelled attempt.
    frame.writeAnswer = true;
    click (device().getBackupsButton());
    EXPECT_EQ (deviceStatus(), "Not restored: Vemo is not connected.");
    EXPECT_EQ (frame.writeQuestions.size(), 1u) << "asked nothing without a controller";
}

//==============================================================================
// Every step that overwrites the controller first keeps what the controller holds.
struct Overwrite
{
    const char* name;
    // Takes the fixture as an argument because the table exists before any test object does. The
    // lambdas stand outside the class, which is why the helpers of Restore are public.
    std::function<void (Restore&)> run;
};

class EveryOverwrite : public Restore
    , public ::testing::WithParamInterface<Overwrite>
{
};

TEST_P (EveryOverwrite, KeepsABackupOfWhatTheControllerHeldFirst)
{
    ASSERT_TRUE (waitForRead());
    // An unsaved edit: the controller's working memory is what a backup must keep.
    edit ("GlobalChannel16");
    // Taken after the edit and before the overwrite, so a backup made from the last saved state
    // would not match.
    const auto held = working();
    const int before = backups.list().size();
    device().askConfirmation = [] { return alertDialog_Update::positiveResult; };
    show (Page::device);

    GetParam().run (*this);
    // At least one, not exactly one: the "Restore" row also adds the backup it restores from. For
    // that row the count alone proves little, and the comparison of the newest backup decides.
    ASSERT_GE (backups.list().size(), before + 1) << "no backup was kept";
    EXPECT_EQ (describe (settingDifferences (newestBackup(), held)), "") << "the backup is not what the controller held";
}

const Overwrite overwrites[] {
    { "ResetToFactory", [] (Restore& t) { t.click (t.device().getResetFactoryButton()); } },
    { "ResetFactoryUserCurves", [] (Restore& t) { t.click (t.device().getResetCurvesButton()); } },
    { "LoadVemoConfig", [] (Restore& t) { t.load (t.writeFile ("load.vemo", Restore::changedFrom (ConfigImage(), 3))); } },
    { "FirmwareUpdate",
      [] (Restore& t) {
          // ASSERT leaves only this lambda, but the test is marked as failed and the backup check
          // still follows.
          ASSERT_TRUE (t.device().getNewUpdateButton().isVisible());
          t.click (t.device().getNewUpdateButton());
          // The backup is expected although the question is answered with the No button.
          t.click (t.frame->getNoButton());
      } },
    { "Restore",
      [] (Restore& t) {
          ASSERT_EQ (t.backups.keep (Restore::changedFrom (ConfigImage(), 4), juce::Time (2026, 0, 2, 8, 0, 0)),
                     ConfigBackups::Result::written);
          t.frame.backupToRestore = t.backups.list()[0];
          t.click (t.device().getBackupsButton());
      } },
};

// The row names become part of the test names, so they must be unique and consist of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P (Table, EveryOverwrite, ::testing::ValuesIn (overwrites),
                          [] (const ::testing::TestParamInfo<Overwrite>& info) { return std::string (info.param.name); });

//==============================================================================
// Edits on two pages, not saved, and then the controller is read again.
TEST_F (Restore, UnsavedEditsArePutBackAfterARePlug)
{
    ASSERT_TRUE (waitForRead());
    edit ("GlobalChannel16");
    edit ("PadNote65");
    const auto edited = ConfigImage();
    // Confirms that the edits count as unsaved; otherwise the re-plug would have nothing to offer
    // back.
    ASSERT_TRUE (quitAsks());

    frame.putBackAnswer = true;
    ASSERT_TRUE (replug());
    ASSERT_EQ (frame.putBackQuestions.size(), 1u);
    const auto& asked = frame.putBackQuestions[0];
    EXPECT_EQ (asked.yesText, "Put Back");
    EXPECT_EQ (asked.noText, "Discard");
    EXPECT_EQ (asked.changes.settings, 2) << asked.changes.countText();
    ASSERT_EQ (asked.changes.groups.size(), 2u);
    EXPECT_EQ (asked.changes.groups[0].title, "Global page");
    EXPECT_TRUE (asked.changes.groups[1].title.startsWith ("Scene "));
    // The edits are kept as a backup as well as offered, so they survive either answer.
    EXPECT_EQ (describe (settingDifferences (newestBackup(), edited)), "") << "the replaced edits were not kept";

    // Putting back sends the edits to the working memory, which takes time. It does not save them,
    // so quitting still asks until save() has run.
    ASSERT_TRUE (reachedWithin ([&] { return settingDifferences (working(), edited).empty(); }, 3000))
        << describe (settingDifferences (working(), edited));
    step (400);
    settle();
    EXPECT_EQ (describe (settingDifferences (ConfigImage(), edited)), "");
    EXPECT_TRUE (quitAsks()) << "put back, but not saved";
    save (Page::device);
    EXPECT_EQ (describe (settingDifferences (stored(), edited)), "");
    EXPECT_FALSE (quitAsks());
}

TEST_F (Restore, DiscardedEditsStayInTheBackups)
{
    ASSERT_TRUE (waitForRead());
    const auto read = ConfigImage();
    edit ("GlobalChannel16");
    const auto edited = ConfigImage();

    frame.putBackAnswer = false;
    ASSERT_TRUE (replug());
    ASSERT_EQ (frame.putBackQuestions.size(), 1u);
    settle();
    // After discarding, the editor shows what the controller sent. The edit was never saved, so
    // this equals the first read.
    EXPECT_EQ (describe (settingDifferences (ConfigImage(), read)), "");
    EXPECT_FALSE (quitAsks());
    EXPECT_EQ (describe (settingDifferences (newestBackup(), edited)), "");
}

TEST_F (Restore, AfterACurvesResetOnlyTheOtherEditsAreOfferedBack)
{
    ASSERT_TRUE (waitForRead());
    edit ("GlobalChannel16");
    edit ("CurvePointDragged");
    const auto edited = ConfigImage();
    device().askConfirmation = [] { return alertDialog_Update::positiveResult; };
    // The curves as the read after the reset shows them, taken when the question comes.
    std::vector<ChangeQuestion> asked;
    ImageBytes afterReset {};
    // Takes the place of the fixture's recorded answer, because the image must be captured between
    // the read and the answer: once answer (true) runs, the edits start to come back.
    frame->askToPutBack = [&] (ChangeQuestion question, std::function<void (bool)> answer) {
        asked.push_back (std::move (question));
        afterReset = ConfigImage();
        answer (true);
    };
    show (Page::device);
    click (device().getResetCurvesButton());
    ASSERT_TRUE (reachedWithin ([&] { return ! asked.empty(); }, 3000)) << deviceStatus();

    ASSERT_EQ (asked.size(), 1u);
    // The dragged curve point is left out: offering it would undo the reset the user has just
    // asked for.
    EXPECT_EQ (titles (asked[0].changes), (Names { "Global page" }));
    // Cuts out the four curve tables, which lie one after another from curvesOffset, each
    // curveSize bytes long.
    const auto curves = [] (const ImageBytes& image) {
        return std::vector<std::uint8_t> (image.begin() + curvesOffset, image.begin() + curvesOffset + 4 * curveSize);
    };
    // Without a real difference here, the last check of this test could not tell reset curves from
    // edited ones.
    ASSERT_NE (curves (afterReset), curves (edited)) << "the reset changed no curve";
    ASSERT_TRUE (reachedWithin ([&] { return deviceStatus() == "Changes put back; not saved on the Vemo yet."; }, 3000))
        << deviceStatus();
    settle();
    EXPECT_EQ (working()[(size_t) globalFieldOffset (2)], edited[(size_t) globalFieldOffset (2)]) << "the channel was not put back";
    EXPECT_EQ (curves (working()), curves (afterReset)) << "the curves reset was undone";
}

TEST_F (Restore, AFactoryResetOffersNothingBackButKeepsTheEdits)
{
    ASSERT_TRUE (waitForRead());
    edit ("GlobalChannel16");
    const auto edited = ConfigImage();
    device().askConfirmation = [] { return alertDialog_Update::positiveResult; };
    show (Page::device);
    click (device().getResetFactoryButton());
    // Waits for the end of the reset, so that a question asked along the way would already be
    // recorded.
    ASSERT_TRUE (reachedWithin ([&] { return deviceStatus() == "Reset Finished."; }, 3000)) << deviceStatus();
    EXPECT_TRUE (frame.putBackQuestions.empty());
    EXPECT_EQ (describe (settingDifferences (newestBackup(), edited)), "");
}
} // namespace
} // namespace vemo::everyedit

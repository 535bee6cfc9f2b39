// Copy and paste on the assignment page, from the user's first read to the controller's working
// memory and back by Undo: each paste changes exactly its target's bytes, reaches the
// controller, counts as unsaved, and one Undo brings every byte back, on the controller too.
#include "journeys/EditTable.h"

#include "pages/shared/EditorClipboard.h"

#include <memory>
#include <string>
#include <vector>

namespace vemo::everyedit
{
namespace
{
// One row of the table. The test takes its "before" image between copy and paste, so whatever
// prepares the source or moves the selection belongs in copy; otherwise it would count as a change
// made by the paste.
struct PasteCase
{
    // Becomes part of the test's name through the generator at the end, so it must be unique and
    // made of letters and digits.
    const char* name;
    // Makes the source unlike its targets, copies it and goes to where the paste goes.
    std::function<void (EditDriver&)> copy;
    std::function<void (EditDriver&)> paste;
    // The bytes the paste may change.
    std::function<std::vector<Range>()> targets;
    // The copied bytes, each target must hold them afterwards (empty: nothing may change).
    Range source;
};

void PrintTo (const PasteCase& c, std::ostream* os) { *os << c.name; }

// Bases are constructed in the order listed, so FrameTest comes before EditDriver, which needs
// fresh process-wide state when it builds the editor. Destruction runs the other way round: the
// editor goes first.
class CopyPaste : public frametest::FrameTest
    , public EditDriver
    , public ::testing::WithParamInterface<PasteCase>
{
public:
    // The clipboard is one instance for the whole process, so it is emptied at both ends; a copy
    // left by one case could otherwise be pasted in the next.
    CopyPaste() { EditorClipboard::instance().clear(); }
    ~CopyPaste() override { EditorClipboard::instance().clear(); }

    // FAIL() returns from this function alone. The test goes on unless the caller checks the
    // result, as ASSERT_TRUE (waitForRead()) does.
    void failed (const std::string& what) override { FAIL() << what; }
};

// Pad 1 of the shown scene becomes a Note 70 pad, unlike every other pad.
void makePadOneUnlike (EditDriver& t)
{
    padOfType (t, padNote);
    t.choose (t.assignment().noteList(), 70);
    t.choose (t.assignment().channelList(), 9);
    t.settle();
}

void copyPadOne (EditDriver& t)
{
    makePadOneUnlike (t);
    t.assignment().menuItemChosen (tab2::copyControlItem);
}

void chooseScene (EditDriver& t, int entry)
{
    // Two timer rounds, 20 link steps, pass after the choice, before the case clicks a control of
    // the new scene.
    t.choose (t.assignment().sceneList(), entry);
    t.pageTicks (2);
}

const int firstScene = 0;

// One range per pad instead of one long range, because the test compares each range of the
// source's length with the copy. Pads count through the banks of a scene: pad 2 of bank 1, both
// from zero, is 16 + 2 = 18.
std::vector<Range> pads (int scene, int first, int count)
{
    std::vector<Range> r;
    for (int pad = first; pad < first + count; ++pad)
        r.push_back ({ padRecordOffset (scene, pad), padRecordSize });
    return r;
}

// A scene is its block of records plus one byte in each of two tables kept outside that block. The
// two single bytes differ in length from the copied block, so the test checks that nothing else
// changed but does not compare them with the source.
std::vector<Range> wholeScene (int scene)
{
    return { { scenesOffset + sceneSize * scene, sceneSize }, { sceneControl66Offset + scene, 1 }, { sceneControl67Offset + scene, 1 } };
}

const PasteCase cases[] {
    { "PadToPadInTheSameScene",
      [] (EditDriver& t) {
          copyPadOne (t);
          t.click (t.assignment().padPicture (5));
      },
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteControlItem); },
      [] { return pads (firstScene, 5, 1); },
      { padRecordOffset (firstScene, 0), padRecordSize } },
    { "PadToPadOfAnotherSceneAndBank",
      [] (EditDriver& t) {
          copyPadOne (t);
          chooseScene (t, 3);
          t.click (t.assignment().padBankIndicator (0)); // bank 2
          t.click (t.assignment().padPicture (2));
      },
      [] (EditDriver& t) {
          // Ctrl+V on the selected control; the keys work only on a page that shows.
          t.frame->setVisible (true);
          t.assignment().handleEditKey (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0));
          t.step();
      },
      [] { return pads (3, 16 + 2, 1); },
      { padRecordOffset (firstScene, 0), padRecordSize } },
    { "PadToAllPadsOfTheBank",
      copyPadOne,
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteBankItem); },
      [] { return pads (firstScene, 0, 16); },
      { padRecordOffset (firstScene, 0), padRecordSize } },
    { "PadToAllPadsOfTheScene",
      copyPadOne,
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteScenePadsItem); },
      [] { return pads (firstScene, 0, padsPerScene); },
      { padRecordOffset (firstScene, 0), padRecordSize } },
    { "PadToThePedal",
      [] (EditDriver& t) {
          // The target is one byte shorter than pedalRecord() in the edit table: a pasted pad
          // fills the pedal's pad record, and a change to the byte after it would fail as outside
          // the target.
          copyPadOne (t);
          t.click (t.assignment().pedalPicture());
      },
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteControlItem); },
      [] { return std::vector<Range> { { pedalOffset, padRecordSize } }; },
      { padRecordOffset (firstScene, 0), padRecordSize } },
    { "EncoderToEncoder",
      [] (EditDriver& t) {
          encoderOne (t);
          t.choose (t.assignment().encoderControllerList(), 99);
          t.settle();
          t.assignment().menuItemChosen (tab2::copyControlItem);
          t.click (t.assignment().encoderPicture (3));
      },
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteControlItem); },
      [] { return std::vector<Range> { { encoderRecordOffset (firstScene, 3), encoderRecordSize } }; },
      { encoderRecordOffset (firstScene, 0), encoderRecordSize } },
    { "EncoderOntoAPadIsRefused",
      [] (EditDriver& t) {
          // An encoder record has no place in a pad, so the empty target list sends this case down
          // the test's refusal branch.
          encoderOne (t);
          t.assignment().menuItemChosen (tab2::copyControlItem);
          t.click (t.assignment().padPicture (1));
      },
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteControlItem); },
      [] { return std::vector<Range> {}; },
      { 0, 0 } },
    { "SceneToAnotherScene",
      [] (EditDriver& t) {
          copyPadOne (t);
          // Flips a per-scene switch too, so the copied scene differs in a byte outside its record
          // block as well as in a pad.
          t.click (t.assignment().noteToggleSwitch());
          t.settle();
          t.assignment().menuItemChosen (tab2::copySceneItem);
      },
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteSceneItem + 6); },
      [] { return wholeScene (6); },
      { scenesOffset, sceneSize } },
    { "SceneToAllScenes",
      [] (EditDriver& t) {
          copyPadOne (t);
          t.assignment().menuItemChosen (tab2::copySceneItem);
      },
      [] (EditDriver& t) { t.assignment().menuItemChosen (tab2::pasteAllScenesItem); },
      [] {
          // The source scene is among the targets as well. It passes the comparison because
          // pasting a scene onto itself must leave it equal to its earlier bytes.
          std::vector<Range> all;
          for (int s = 0; s < sceneCount; ++s)
              for (auto r : wholeScene (s))
                  all.push_back (r);
          return all;
      },
      { scenesOffset, sceneSize } },
};

// Ranges include their first byte and exclude the one after the last: { 10, 4 } covers 10 to 13.
// Navigation offsets count as inside whatever the targets are, since a paste may move where the
// user stands.
bool inside (int offset, const std::vector<Range>& ranges)
{
    for (const auto& r : ranges)
        if (offset >= r.offset && offset < r.offset + r.length)
            return true;
    return isNavigation (offset);
}

TEST_P (CopyPaste, ChangesExactlyItsTargetsReachesTheControllerAndOneUndoBringsEveryByteBack)
{
    const auto& c = GetParam();
    ASSERT_TRUE (waitForRead());
    show (Page::assignment);
    c.copy (*this);
    settle();
    // A copy, since ConfigImage() is the live image that the paste is about to change. The settle
    // before it keeps late effects of the copy step out of the comparison.
    const auto before = std::make_unique<ImageBytes> (ConfigImage());
    const int cursor = assignment().getHistory().cursor();

    c.paste (*this);
    settle();
    const auto after = std::make_unique<ImageBytes> (ConfigImage());
    const auto targets = c.targets();

    // No targets means the paste must be refused: the user is told so, no byte differs and the
    // undo history stays where it was. There is nothing to undo, so the test ends here.
    if (targets.empty())
    {
        EXPECT_TRUE (assignment().clipboardText().getText().startsWith ("Not pasted: ")) << assignment().clipboardText().getText();
        EXPECT_EQ (describe (carriedDifferences (*before, *after)), "") << "a refused paste changed something";
        EXPECT_EQ (assignment().getHistory().cursor(), cursor) << "a refused paste made an undo step";
        return;
    }

    // Exactly the targets changed, each holds the copy, and so does the controller.
    std::vector<int> outside;
    int changed = 0;
    for (int o : carriedDifferences (*before, *after))
    {
        ++changed;
        if (! inside (o, targets))
            outside.push_back (o);
    }
    // Without this, a paste that did nothing could pass the check for outside changes, which is
    // content with an empty list.
    EXPECT_GT (changed, 0) << "the paste changed nothing: " << assignment().clipboardText().getText();
    EXPECT_EQ (describe (outside), "") << "the paste changed bytes outside its targets";
    for (const auto& r : targets)
    {
        if (r.length != c.source.length)
            continue;
        // Compared with the source bytes from before the paste, so the check also holds when the
        // source lies among the targets, as pad 0 does when its whole bank is pasted over.
        EXPECT_TRUE (std::equal (after->begin() + r.offset, after->begin() + r.offset + r.length, before->begin() + c.source.offset))
            << "the target at " << r.offset << " does not hold the copy";
    }
    EXPECT_EQ (describe (settingDifferences (working(), *after)), "") << "the controller's working memory differs after the paste";
    EXPECT_TRUE (quitAsks()) << "a paste is unsaved until it is saved";
    EXPECT_EQ (assignment().getHistory().cursor(), cursor + 1) << "a paste is one undo step";

    // One Undo: every byte comes back, on the controller too; Redo puts the paste back.
    pageTicks (1);
    // A click on a disabled button does nothing in JUCE, so stopping here gives a clearer failure
    // than a list of bytes that were not restored.
    ASSERT_TRUE (assignment().undoButton().isEnabled());
    click (assignment().undoButton());
    settle();
    EXPECT_EQ (describe (carriedDifferences (ConfigImage(), *before)), "") << "Undo left bytes of the paste";
    EXPECT_EQ (describe (settingDifferences (working(), *before)), "") << "after Undo the controller still holds the paste";
    pageTicks (1);
    click (assignment().redoButton());
    settle();
    EXPECT_EQ (describe (carriedDifferences (ConfigImage(), *after)), "");
    EXPECT_EQ (describe (settingDifferences (working(), *after)), "");
}

INSTANTIATE_TEST_SUITE_P (Table, CopyPaste, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<PasteCase>& info) { return std::string (info.param.name); });
} // namespace
} // namespace vemo::everyedit

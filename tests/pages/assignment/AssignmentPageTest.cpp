/*
 * Exercises the assignment page on its own, with a recorder receiving its requests and two shared
 * images as its data. A test typically writes bytes into an image, clicks or chooses, then
 * compares widgets, bytes and recorded requests. Taking the posts empties the recorder, so many
 * tests take once beforehand to drop what the preparation sent. Some effects wait for the page's
 * timer, which tests advance by tick: Undo and Redo become enabled there, and a newly chosen
 * scene's data is sent there. The images outlive a page, so start-up tests destroy the page before
 * writing the bytes a new one should read.
 */
#include "AssignmentTestSupport.h"

#include "model/InfoTexts.h"

#include <algorithm>
#include <functional>

namespace vemo::assignmenttest
{
namespace
{
using AssignmentDisplay = PageTest;

// Serves tests in which other requests may be among the posts. Where the exact sequence matters,
// the whole vector is compared instead.
bool posted (const std::vector<Post>& posts, const Post& p)
{
    return std::find (posts.begin(), posts.end(), p) != posts.end();
}

// The editor for each pad type, the pedal and each encoder type: what is shown and enabled.
TEST_F (AssignmentDisplay, ShowsTheEditorOfEachTypeWithItsCaptionsListsAndValues)
{
    // One row describes one editor. The vectors shown and entries run in parallel, so entries[i]
    // is expected in list i, and picture counts 0 to 15 for pads, 16 to 21 for encoders and 22 for
    // the pedal.
    struct Expect
    {
        const char* name;
        std::function<void()> prepare;
        int picture;
        juce::String title, first, second, bankLsb;
        std::vector<std::function<juce::ComboBox&(tab2&)>> shown;
        std::vector<int> entries; // the entry each shown list selects
        int channelEntry;
    };

    // Wraps a getter so that the table can name a list without holding a reference to it; the page
    // is passed in when the list is needed.
    auto list = [] (juce::ComboBox& (tab2::*getter)()) {
        return std::function<juce::ComboBox&(tab2&)> ([getter] (tab2& p) -> juce::ComboBox& { return (p.*getter)(); });
    };

    // Pads and the pedal share a layout, with the type in byte 12 and a separate channel byte for
    // each type: 0 for Note, 2 for MIDI CC, 5 for Program Change and 10 for MMC. An encoder keeps
    // its type in byte 8, and its MIDI CC byte 0 packs two values: 0x43 is mode 2 in bits 5 and 6
    // plus channel 3 in the low five bits.
    const std::vector<Expect> cases = {
        { "pad note", [] { at (padByte (0, 2, 12)) = 0; at (padByte (0, 2, 0)) = 5; at (padByte (0, 2, 1)) = 48; }, 2, "Pad 3", "Note", "", "", { list (&tab2::padTypeList), list (&tab2::noteList) }, { 0, 48 }, 5 },
        { "pad cc", [] { at (padByte (0, 3, 12)) = 1; at (padByte (0, 3, 2)) = 16; at (padByte (0, 3, 3)) = 74; at (padByte (0, 3, 4)) = 1; }, 3, "Pad 4", "MIDI CC", "MIDI CC Type", "", { list (&tab2::padTypeList), list (&tab2::padControllerList), list (&tab2::padCcModeList) }, { 1, 74, 1 }, 16 },
        { "pad program", [] { at (padByte (0, 4, 12)) = 2; at (padByte (0, 4, 5)) = 7; at (padByte (0, 4, 6)) = 10;
                              at (padByte (0, 4, 7)) = 1; at (padByte (0, 4, 8)) = 3; at (padByte (0, 4, 9)) = 2; }, 4, "Pad 5", "Program", "Program Type", "BankLSB", { list (&tab2::padTypeList), list (&tab2::programList), list (&tab2::programModeList), list (&tab2::bankLsbList), list (&tab2::bankMsbList) }, { 2, 10, 1, 3, 2 }, 7 },
        { "pad mmc", [] { at (padByte (0, 15, 12)) = 3; at (padByte (0, 15, 10)) = 0; at (padByte (0, 15, 11)) = 2; }, 15, "Pad 16", "Command", "", "", { list (&tab2::padTypeList), list (&tab2::mmcList) }, { 3, 2 }, 0 },
        { "pedal cc", [] { at (pedalByte (12)) = 1; at (pedalByte (2)) = 9; at (pedalByte (3)) = 64; at (pedalByte (4)) = 0; }, 22, "Pedal", "MIDI CC", "MIDI CC Type", "", { list (&tab2::padTypeList), list (&tab2::padControllerList), list (&tab2::padCcModeList) }, { 1, 64, 0 }, 9 },
        { "encoder cc", [] { at (encoderByte (0, 1, 8)) = 0; at (encoderByte (0, 1, 0)) = 0x43; at (encoderByte (0, 1, 1)) = 7; }, 17, "Encoder 2", "MIDI CC", "Mode", "", { list (&tab2::encoderTypeList), list (&tab2::encoderModeList), list (&tab2::encoderControllerList) }, { 0, 2, 7 }, 3 },
        { "encoder pitch", [] { at (encoderByte (0, 2, 8)) = 1; at (encoderByte (0, 2, 2)) = 12; }, 18, "Encoder 3", "", "", "", { list (&tab2::encoderTypeList) }, { 1 }, 12 },
        { "encoder program", [] { at (encoderByte (0, 3, 8)) = 2; at (encoderByte (0, 3, 4)) = 1; }, 19, "Encoder 4", "", "", "", { list (&tab2::encoderTypeList) }, { 2 }, 1 },
        { "encoder aftertouch", [] { at (encoderByte (0, 5, 8)) = 3; at (encoderByte (0, 5, 6)) = 16; }, 21, "Encoder 6", "", "", "", { list (&tab2::encoderTypeList) }, { 3 }, 16 },
    };

    // The channel list is not among these, so it does not enter the count of visible lists; its
    // entry is checked separately in each row.
    const std::vector<std::function<juce::ComboBox&(tab2&)>> everyParameterList = {
        list (&tab2::padTypeList),
        list (&tab2::encoderTypeList),
        list (&tab2::noteList),
        list (&tab2::padControllerList),
        list (&tab2::padCcModeList),
        list (&tab2::programList),
        list (&tab2::programModeList),
        list (&tab2::bankLsbList),
        list (&tab2::bankMsbList),
        list (&tab2::mmcList),
        list (&tab2::encoderControllerList),
        list (&tab2::encoderModeList),
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The bytes must be in place before the click, since selecting the control is what fills
        // its editor from the image.
        c.prepare();
        click (c.picture < 16 ? page->padPicture (c.picture) : c.picture < 22 ? page->encoderPicture (c.picture - 16)
                                                                              : page->pedalPicture());

        EXPECT_EQ (page->title().getText(), c.title);
        EXPECT_EQ (page->typeCaption().getText(), "Message Type");
        EXPECT_EQ (page->firstCaption().getText(), c.first);
        EXPECT_EQ (page->secondCaption().getText(), c.second);
        EXPECT_EQ (page->bankLsbCaption().getText(), c.bankLsb);
        EXPECT_EQ (page->channelList().getSelectedItemIndex(), c.channelEntry);

        // Counting the visible lists catches one left over from the previous row, which checking
        // the expected lists alone would miss.
        int shownCount = 0;
        for (auto& l : everyParameterList)
            shownCount += l (*page).isVisible() ? 1 : 0;
        EXPECT_EQ (shownCount, (int) c.shown.size()) << "only the lists of this type are shown";
        for (size_t i = 0; i < c.shown.size(); ++i)
        {
            EXPECT_TRUE (c.shown[i](*page).isVisible()) << i;
            EXPECT_EQ (c.shown[i](*page).getSelectedItemIndex(), c.entries[i]) << i;
        }
    }
}

TEST_F (AssignmentDisplay, ProgramModeDecidesWhichProgramListsAreEnabled)
{
    at (padByte (0, 0, 12)) = padProgramChange;
    at (padByte (0, 0, 7)) = pcInc;
    // Pad 1 is selected from the start, so another pad is chosen first; coming back makes the page
    // show the bytes written above.
    click (page->padPicture (1));
    click (page->padPicture (0));
    EXPECT_FALSE (page->programList().isEnabled());
    EXPECT_FALSE (page->bankLsbList().isEnabled());
    EXPECT_FALSE (page->bankMsbList().isEnabled());

    choose (page->programModeList(), pcWithBank);
    EXPECT_TRUE (page->programList().isEnabled());
    EXPECT_TRUE (page->bankLsbList().isEnabled());
    EXPECT_TRUE (page->bankMsbList().isEnabled());
    EXPECT_EQ (at (padByte (0, 0, 7)), pcWithBank);

    choose (page->programModeList(), pcWithoutBank);
    EXPECT_TRUE (page->programList().isEnabled());
    EXPECT_FALSE (page->bankLsbList().isEnabled());
}

TEST_F (AssignmentDisplay, ThePadGridIsTheControllersAndInfoTextsFollowTheBank)
{
    page->setSize (1000, 660);
    // Pads 13..16 on the top row, 1..4 at the bottom, numbers rising to the right.
    for (int i = 0; i < 16; ++i)
    {
        // A pad is compared with the one on its left and the one four numbers lower, so index 4
        // must sit above index 0. The left column and the bottom row lack such a neighbour and
        // skip that check. The 1 in both comparisons lets tiles touch without a gap.
        const auto b = page->padButton (i).getBounds();
        if (i % 4 != 0)
        {
            EXPECT_GT (b.getX(), page->padButton (i - 1).getBounds().getRight() - 1) << i;
        }
        if (i >= 4)
        {
            EXPECT_LT (b.getBottom(), page->padButton (i - 4).getBounds().getY() + 1) << i;
        }
        EXPECT_TRUE (b.contains (page->padPicture (i).getBounds())) << "the picture lies on its tile";
    }

    click (page->padBankIndicator (0));
    click (page->padBankIndicator (1));
    ASSERT_EQ (page->getPadBank(), 2);
    click (page->padPicture (6));
    EXPECT_EQ (page->title().getText(), "Pad 39");
    EXPECT_EQ (page->getSelectedPad(), 38);
    EXPECT_TRUE (page->padInfo (6).getText().endsWith ("39")) << page->padInfo (6).getText();

    // Picture 6 stands for record 6 in bank 0 and for 2 * 16 + 6 = 38 in bank 2. Remembering the
    // first one shows whether an edit forgets to add the bank.
    const int bankZeroNote = at (padByte (0, 6, 1));
    choose (page->noteList(), 61);
    EXPECT_EQ (at (padByte (0, 38, 1)), 61);
    EXPECT_EQ (at (padByte (0, 6, 1)), bankZeroNote) << "pad 7 of bank 0 untouched";
}

// Exactly one control is lit: the one whose editor shows. Clicks on tiles, on pictures, from the
// controller (controlTouched) and the page's own selection at start and after undo all count.
TEST_F (AssignmentDisplay, OnlyTheSelectedControlIsLit)
{
    // Gathers the lit controls by the page's selection numbers, with pads from 0 and encoders from
    // 20. The controller numbers them differently, with encoders from 16 and the pedal at 22, so
    // 22 below means Encoder 3 as a selection but the pedal as a touched control. A tile and its
    // picture count as one control.
    auto lit = [this] {
        std::vector<int> on;
        for (int i = 0; i < 16; ++i)
            if (page->padButton (i).getToggleState() || page->padPicture (i).getToggleState())
                on.push_back (i);
        for (int i = 0; i < 6; ++i)
            if (page->encoderButton (i).getToggleState() || page->encoderPicture (i).getToggleState())
                on.push_back (20 + i);
        if (page->pedalButton().getToggleState() || page->pedalPicture().getToggleState())
            on.push_back (tab2::pedalSelection);
        return on;
    };
    EXPECT_EQ (lit(), std::vector<int> { 0 }) << "pad 1 at start";
    const int snapshots = page->getHistory().top();
    click (page->padButton (12));
    EXPECT_EQ (lit(), std::vector<int> { 12 }) << "a tile click";
    EXPECT_EQ (page->getHistory().top(), snapshots) << "choosing a control is no step to undo";
    click (page->encoderPicture (2));
    EXPECT_EQ (lit(), std::vector<int> { 22 }) << "a picture click";
    event (pageevent::controlTouched, 22);
    EXPECT_EQ (lit(), std::vector<int> { tab2::pedalSelection }) << "touched on the controller";
    click (page->padButton (3));
    EXPECT_EQ (lit(), std::vector<int> { 3 }) << "a tile click after the pedal";
    // The button becomes enabled on a tick, so without one it would look disabled even if a step
    // had been recorded.
    tick();
    EXPECT_FALSE (page->undoButton().isEnabled()) << "choices alone leave nothing to undo";
    EXPECT_EQ (page->getHistory().top(), snapshots);
}

TEST_F (AssignmentDisplay, LayoutScalesWithThePage)
{
    page->setSize (1000, 660);
    const auto small = page->padButton (15).getBounds();
    const auto smallTitle = page->title().getFont().getHeight();
    page->setSize (1500, 990);
    const auto large = page->padButton (15).getBounds();
    // Both sides of the page grew by half, 1000 to 1500 and 660 to 990, so edges must move by the
    // same factor. Two pixels are allowed for rounding.
    EXPECT_NEAR (large.getRight(), small.getRight() * 1.5, 2);
    EXPECT_NEAR (large.getBottom(), small.getBottom() * 1.5, 2);
    EXPECT_GT (page->title().getFont().getHeight(), smallTitle);
    // Every visible control lies inside the page.
    for (auto* child : page->getChildren())
        if (child->isVisible())
        {
            EXPECT_TRUE (page->getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
        }
}

TEST_F (AssignmentDisplay, FixedTextsAndChoices)
{
    EXPECT_EQ (page->pedalCaption().getText(), "Pedal");
    EXPECT_EQ (page->pedalNote().getText(), "This pedal is common for all scenes");
    EXPECT_EQ (page->channelCaption().getText(), "MIDI Channel");
    EXPECT_EQ (page->sceneGroup().getText(), "Scenes Set");
    EXPECT_EQ (page->saveButton().getButtonText(), "Save To Vemo");
    EXPECT_EQ (page->undoButton().getButtonText(), "Undo");
    EXPECT_EQ (page->redoButton().getButtonText(), "Redo");
    EXPECT_EQ (page->syncSwitch().getButtonText(), "Sync");
    EXPECT_EQ (page->noteToggleSwitch().getButtonText(), "Note Toggle");
    EXPECT_EQ (page->aftertouchSwitch().getButtonText(), "Aftertouch");
    EXPECT_EQ (page->aftertouchCaption().getText(), "Aftertouch ");
    EXPECT_EQ (page->bankModeSwitch().getButtonText(), "");
    EXPECT_TRUE (page->syncSwitch().getToggleState()) << "Sync starts on";
    EXPECT_FALSE (page->bankModeSwitch().getToggleState());
    EXPECT_TRUE (page->padButton (0).getToggleState());
    EXPECT_EQ (page->title().getText(), "Pad 1");

    // Item ids have to be the index plus 1, because a JUCE combo box uses id 0 to mean that
    // nothing is selected.
    auto items = [] (juce::ComboBox& l) {
        juce::StringArray s;
        for (int i = 0; i < l.getNumItems(); ++i)
        {
            s.add (l.getItemText (i));
            EXPECT_EQ (l.getItemId (i), i + 1);
        }
        return s.joinIntoString ("|");
    };
    EXPECT_EQ (items (page->padTypeList()), "Note|MIDI CC|Program Change|MMC");
    EXPECT_EQ (items (page->encoderTypeList()), "MIDI CC|Pitch|Program|Aftertouch");
    // Texts are compared to the character, so the trailing space in the first entry is part of
    // what is expected.
    EXPECT_EQ (items (page->padCcModeList()), "Absolutely |Relatively");
    EXPECT_EQ (items (page->programModeList()), "PC without Bank|PC with Bank|PC Inc|PC Dec");
    EXPECT_EQ (items (page->encoderModeList()),
               "Absolute|Relative 2s Compliment|Relative Bin Offset|Relative Signed Bit");
    EXPECT_EQ (items (page->aftertouchModeList()), "Off|Channel|Poly");
    // Entry 0 is Global, so the index of an entry equals the channel number it stands for, up to
    // 16.
    EXPECT_EQ (page->channelList().getNumItems(), 17);
    EXPECT_EQ (page->channelList().getItemText (0), "Global");
    EXPECT_EQ (page->channelList().getItemText (16), "16");
    for (auto* l : { &page->noteList(), &page->padControllerList(), &page->programList(), &page->bankLsbList(),
                     &page->bankMsbList(), &page->mmcList(), &page->encoderControllerList() })
        EXPECT_EQ (l->getNumItems(), 128);
    EXPECT_EQ (page->programList().getItemText (0), "Program 0 ");
    EXPECT_EQ (page->bankMsbList().getItemText (127), "127");
    EXPECT_EQ (page->sceneList().getItemText (0), "Scene 1");
    EXPECT_EQ (page->sceneList().getItemText (15), "Scene 16");
    EXPECT_EQ (page->sceneList().getTextWhenNoChoicesAvailable(), "(no choices)");
    EXPECT_FALSE (page->sceneList().isTextEditable());
}

// The edit table: each list writes one byte of the selected control and sends the scene.
using AssignmentEdits = PageTest;

TEST_F (AssignmentEdits, EachListWritesItsByteAndSendsTheShownScene)
{
    // The field offset is a position in the whole image, and expected is the byte there once entry
    // has been chosen in list. Where needed, prepare sets the control's type first, because the
    // type decides which byte a list such as the channel list writes.
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        int picture;
        juce::ComboBox& (tab2::*list)();
        int entry;
        int offset;
        int expected;
    };
    const int s = 5; // edits go to the shown scene
    // Two rows check that a packed encoder byte keeps its other bits. Mode 2 written into 0x83
    // puts 0x40 into bits 5 and 6 and leaves 0x80 and channel 3, which gives 0xC3. Channel 10
    // written into 0x43 leaves the mode's 0x40 and gives 0x4A. The pedal's offsets take no scene,
    // since it has one record for all scenes.
    const std::vector<Case> cases = {
        { "pad type", [] {}, 0, &tab2::padTypeList, 2, padByte (s, 0, 12), 2 },
        { "pad channel note", [] { at (padByte (s, 1, 12)) = 0; }, 1, &tab2::channelList, 4, padByte (s, 1, 0), 4 },
        { "pad note", [] { at (padByte (s, 1, 12)) = 0; }, 1, &tab2::noteList, 100, padByte (s, 1, 1), 100 },
        { "pad cc channel", [] { at (padByte (s, 2, 12)) = 1; }, 2, &tab2::channelList, 16, padByte (s, 2, 2), 16 },
        { "pad controller", [] { at (padByte (s, 2, 12)) = 1; }, 2, &tab2::padControllerList, 20, padByte (s, 2, 3), 20 },
        { "pad cc mode", [] { at (padByte (s, 2, 12)) = 1; }, 2, &tab2::padCcModeList, 1, padByte (s, 2, 4), 1 },
        { "program", [] { at (padByte (s, 3, 12)) = 2; }, 3, &tab2::programList, 9, padByte (s, 3, 6), 9 },
        { "program mode", [] { at (padByte (s, 3, 12)) = 2; }, 3, &tab2::programModeList, 3, padByte (s, 3, 7), 3 },
        { "bank lsb", [] { at (padByte (s, 3, 12)) = 2; at (padByte (s, 3, 7)) = 1; }, 3, &tab2::bankLsbList, 33, padByte (s, 3, 8), 33 },
        { "bank msb", [] { at (padByte (s, 3, 12)) = 2; at (padByte (s, 3, 7)) = 1; }, 3, &tab2::bankMsbList, 44, padByte (s, 3, 9), 44 },
        { "mmc", [] { at (padByte (s, 4, 12)) = 3; }, 4, &tab2::mmcList, 5, padByte (s, 4, 11), 5 },
        { "mmc channel", [] { at (padByte (s, 4, 12)) = 3; }, 4, &tab2::channelList, 2, padByte (s, 4, 10), 2 },
        { "pedal type", [] {}, 22, &tab2::padTypeList, 3, pedalByte (12), 3 },
        { "pedal note", [] { at (pedalByte (12)) = 0; }, 22, &tab2::noteList, 36, pedalByte (1), 36 },
        { "encoder type", [] {}, 16, &tab2::encoderTypeList, 1, encoderByte (s, 0, 8), 1 },
        { "encoder controller", [] { at (encoderByte (s, 1, 8)) = 0; }, 17, &tab2::encoderControllerList, 71, encoderByte (s, 1, 1), 71 },
        { "encoder mode keeps channel and bit 7", [] { at (encoderByte (s, 1, 8)) = 0; at (encoderByte (s, 1, 0)) = 0x83; },
          17, &tab2::encoderModeList, 2, encoderByte (s, 1, 0), 0xC3 },
        { "encoder channel keeps mode", [] { at (encoderByte (s, 2, 8)) = 0; at (encoderByte (s, 2, 0)) = 0x43; },
          18, &tab2::channelList, 10, encoderByte (s, 2, 0), 0x4A },
        { "encoder pitch channel", [] { at (encoderByte (s, 3, 8)) = 1; }, 19, &tab2::channelList, 7, encoderByte (s, 3, 2), 7 },
        { "aftertouch mode", [] {}, 0, &tab2::aftertouchModeList, 2, sceneControl66Offset + s, 2 },
    };

    // Scene 6 is shown.
    choose (page->sceneList(), s);
    recorder.take();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.prepare();
        click (c.picture < 16 ? page->padPicture (c.picture) : c.picture < 22 ? page->encoderPicture (c.picture - 16)
                                                                              : page->pedalPicture());
        // Whatever the selection of the control posted is dropped here, so the comparison at the
        // end sees the edit's own request.
        recorder.take();
        const auto before = ConfigImage();

        choose ((page.get()->*c.list)(), c.entry);
        EXPECT_EQ (at (c.offset), c.expected);
        int changed = 0;
        for (size_t i = 0; i < (size_t) imageSize; ++i)
            changed += before[i] != ConfigImage()[i] ? 1 : 0;
        // The count is exactly 1, so a row needs an entry that differs from what the byte held.
        // Choosing the value already there would count 0 and fail.
        EXPECT_EQ (changed, 1) << "one byte changes";
        // The numbers after the code are the scene, 1 while Sync is on, and 0 for an edit where
        // the Save button sends 1.
        EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::scene, s, 1, 0 } }));
    }
}

TEST_F (AssignmentEdits, ThePedalsEditorWritesOnlyThePedal)
{
    click (page->pedalPicture());
    choose (page->padTypeList(), padMidiCc);
    // Taken after the type change, so the comparison below concerns the mode byte alone.
    const auto before = ConfigImage();
    choose (page->padCcModeList(), 1);
    EXPECT_EQ (at (pedalByte (4)), 1);
    for (int pad = 0; pad < 48; ++pad)
        EXPECT_EQ (at (padByte (0, pad, 4)), before[(size_t) padByte (0, pad, 4)]);
    EXPECT_TRUE (page->pedalInfo().getText().contains ("Relatively"));
}

TEST_F (AssignmentEdits, NoteToggleAftertouchAndSyncSwitches)
{
    click (page->noteToggleSwitch());
    EXPECT_EQ (at (sceneControl67Offset + 0), 1);
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::scene, 0, 1, 0 } }));

    // Turning the switch on stores 1, which is also the index of Channel in the mode list, so the
    // two widgets are views of one byte.
    click (page->aftertouchSwitch());
    EXPECT_EQ (at (sceneControl66Offset + 0), 1);
    EXPECT_EQ (page->aftertouchModeList().getSelectedItemIndex(), 1);
    recorder.take();

    const int top = page->getHistory().top();
    click (page->syncSwitch());
    EXPECT_EQ (at (39151), 0);
    EXPECT_TRUE (recorder.take().empty()) << "Sync sends nothing";
    EXPECT_EQ (page->getHistory().top(), top + 1) << "but is recorded";
    click (page->noteToggleSwitch());
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::scene, 0, 0, 0 } })) << "b carries Sync";
}

TEST_F (AssignmentEdits, NothingIsEditedWhileTheQuitQuestionShows)
{
    quitQuestionShowing = 1;
    const auto before = ConfigImage();
    // The list itself can still be changed; it is the page's handling of that change that must
    // leave the image and the link alone.
    choose (page->noteList(), 99);
    EXPECT_EQ (ConfigImage(), before);
    EXPECT_TRUE (recorder.take().empty());
}

// A regression: start-up's one-time change handling of every list used to write the first
// entry of lists that are not shown (here the controller list) into the pad's note.
// A configuration that arrives while the quit question shows re-selects the scene list then; the
// user's next scene choice afterwards is an edit like any other: recorded and sent.
TEST_F (AssignmentEdits, AReSelectionDuringTheQuitQuestionLeavesTheNextChoiceCounting)
{
    // Byte 39145 of the synced image is the scene the controller reports, and the reload event
    // makes the page select it in the scene list.
    SyncedImage()[39145] = 2;
    quitQuestionShowing = 1;
    event (pageevent::assignmentReloaded);
    quitQuestionShowing = 0;
    tick();
    recorder.take();
    const int top = page->getHistory().top();

    choose (page->sceneList(), 5);
    EXPECT_EQ (page->getScene(), 5);
    EXPECT_EQ (page->getHistory().top(), top + 1) << "the scene change is a step to undo";
    tick();
    // The scene selection is posted at once and the scene's data on the tick, so looking after the
    // tick finds both.
    const auto posts = recorder.take();
    EXPECT_TRUE (posted (posts, { pagerequest::selectScene, 5, 0, 0 }));
    EXPECT_TRUE (posted (posts, { pagerequest::scene, 5, 1, 0 }));
}

TEST_F (AssignmentEdits, StartingThePageChangesNothingInTheImage)
{
    // The fixture's page has to be gone, and the message queue emptied, before the bytes are
    // written. The page built further down then meets them as its starting state.
    page.reset();
    drain();
    at (padByte (0, 0, 1)) = 60;
    at (padByte (0, 0, 0)) = 3;
    at (sceneControl66Offset) = 2;
    const auto before = ConfigImage();
    page = std::make_unique<tab2> (&recorder);
    page->stopTimer();
    EXPECT_TRUE (recorder.take().empty()) << "nothing to tell a controller that is not there yet";
    EXPECT_EQ (page->noteList().getSelectedItemIndex(), 60);
    // The comparison stops at comparedSize, so a change to bytes from there on would not fail this
    // test.
    for (size_t i = 0; i < (size_t) comparedSize; ++i)
        ASSERT_EQ (before[i], ConfigImage()[i]) << "byte " << i;
    EXPECT_FALSE (page->getHistory().canUndo()) << "nothing to undo after start-up";
}

// Banks, scenes and the bank mode.
using AssignmentBanks = PageTest;

TEST_F (AssignmentBanks, PadAndEncoderBankIndicatorsStepThroughTheBanks)
{
    for (int expected : { 1, 2, 0 })
    {
        // The indicator on show is the one for the current bank, and a click on it moves to the
        // next bank, with 2 wrapping to 0. Reading the bank first is therefore what tells the test
        // where to click.
        const int shown = page->getPadBank();
        EXPECT_TRUE (page->padBankIndicator (shown).isVisible());
        click (page->padBankIndicator (shown));
        EXPECT_EQ (page->getPadBank(), expected);
        EXPECT_EQ (at (39146), expected);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (page->padBankIndicator (k).isVisible(), k == expected);
        EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::padBank, expected, 0, 0 } }));
    }

    click (page->encoderBankIndicator (0));
    click (page->encoderBankIndicator (1));
    EXPECT_EQ (page->getEncoderBank(), 2);
    EXPECT_EQ (at (39147), 2);
    EXPECT_TRUE (page->encoderBankIndicator (2).isVisible());
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::encoderBank, 1, 0, 0 }, { pagerequest::encoderBank, 2, 0, 0 } }));
    // An encoder bank holds six, so picture 0 in bank 2 is encoder 2 * 6 + 0 = 12, shown as number
    // 13.
    click (page->encoderPicture (0));
    EXPECT_EQ (page->title().getText(), "Encoder 13");
    EXPECT_TRUE (page->encoderInfo (0).getText().endsWith ("13"));
}

TEST_F (AssignmentBanks, ChoosingASceneInSceneBankTwoSendsItAtOnceAndAfterOneTick)
{
    click (page->sceneBankIndicator (0));
    click (page->sceneBankIndicator (1));
    EXPECT_EQ (page->sceneList().getItemText (4), "Scene 37");
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::sceneBank, 1, 0, 0 }, { pagerequest::sceneBank, 2, 0, 0 } }));

    // A scene bank holds 16, so entry 4 in bank 2 is scene 2 * 16 + 4 = 36, listed as Scene 37.
    choose (page->sceneList(), 4);
    EXPECT_EQ (page->getScene(), 36);
    EXPECT_EQ (at (39152), 36);
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::selectScene, 36, 0, 0 } }));
    // The selection went out with the choice, while the scene's data waits for the timer. The
    // second tick below shows that the pending send is cleared once it is done.
    tick();
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::scene, 36, 1, 0 } }));
    tick();
    EXPECT_TRUE (recorder.take().empty()) << "sent once";

    // Back round to bank 0.
    click (page->sceneBankIndicator (2));
    EXPECT_EQ (page->sceneList().getItemText (0), "Scene 1");
    EXPECT_EQ (page->sceneList().getItemText (15), "Scene 16");
    // The list does not carry entry 4 over from the former bank; changing to bank 0 shows that
    // bank's first scene.
    EXPECT_EQ (page->sceneList().getSelectedItemIndex(), 0);
    EXPECT_EQ (page->getScene(), 0);
    EXPECT_EQ (at (39153), 0);
    EXPECT_TRUE (page->sceneBankIndicator (0).isVisible());
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::sceneBank, 0, 0, 0 } }));
}

TEST_F (AssignmentBanks, WithoutSyncTheControllerIsNotToldTheScene)
{
    click (page->syncSwitch());
    recorder.take();
    // With Sync off, neither the bank step nor the choice is announced. What remains is the data
    // of scene 16 + 2 = 18, with 0 in the place that tells of Sync.
    click (page->sceneBankIndicator (0));
    choose (page->sceneList(), 2);
    tick();
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::scene, 18, 0, 0 } }));
}

TEST_F (AssignmentBanks, BankModeSwitchTellsTheControllerWhichBankItsButtonMoves)
{
    click (page->sceneBankIndicator (0));
    choose (page->sceneList(), 3); // scene 19, bank 1
    recorder.take();
    // Switching on posts the mode and then the bank of the shown scene, 19 / 16 = 1. Switching off
    // posts the mode alone.
    click (page->bankModeSwitch());
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::bankMode, 1, 0, 0 }, { pagerequest::sceneBank, 1, 0, 0 } }));
    EXPECT_TRUE (page->sceneBankIndicator (1).isVisible());
    click (page->bankModeSwitch());
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::bankMode, 0, 0, 0 } }));
    EXPECT_TRUE (page->padBankIndicator (page->getPadBank()).isVisible());
}

// Undo and redo.
using AssignmentHistory = PageTest;

// Each undo shows the control whose edit it takes back.
TEST_F (AssignmentHistory, UndoRestoresValuesWithTheirControlRedoReturns)
{
    // The history holds the start, pad 1 at 40 and pad 6 at 41. The first undo takes back 41 and
    // stays on pad 6, whose edit it was; the second takes back 40 and returns to pad 1.
    const int firstNote = at (padByte (0, 0, 1));
    click (page->padPicture (0));
    choose (page->noteList(), 40);
    click (page->padButton (5)); // no step of its own
    choose (page->noteList(), 41);
    tick();
    ASSERT_TRUE (page->undoButton().isEnabled());
    EXPECT_FALSE (page->redoButton().isEnabled());

    click (page->undoButton());
    EXPECT_NE (at (padByte (0, 5, 1)), 41);
    EXPECT_EQ (at (padByte (0, 0, 1)), 40);
    EXPECT_EQ (page->getSelection(), 5);
    click (page->undoButton());
    EXPECT_EQ (page->getSelection(), 0) << "the first edit's control comes back with its value";
    EXPECT_TRUE (page->padButton (0).getToggleState());
    EXPECT_EQ (page->title().getText(), "Pad 1");
    EXPECT_EQ (at (padByte (0, 0, 1)), firstNote);
    EXPECT_EQ (page->noteList().getSelectedItemIndex(), firstNote);
    tick();
    EXPECT_FALSE (page->undoButton().isEnabled()) << "two edits, two steps";

    tick();
    // Redo becomes enabled on a tick. After that, two redos can follow each other without another
    // tick, and the button goes off at once when the newest snapshot is reached.
    ASSERT_TRUE (page->redoButton().isEnabled());
    click (page->redoButton());
    click (page->redoButton());
    EXPECT_EQ (page->getSelection(), 5);
    EXPECT_EQ (at (padByte (0, 5, 1)), 41);
    EXPECT_FALSE (page->redoButton().isEnabled()) << "at the top";
}

TEST_F (AssignmentHistory, UndoAndRedoTellTheControllerTheSceneOnceAndSendIt)
{
    choose (page->noteList(), 40);
    tick();
    // Undo has to come first, because it leaves the step that redo then returns to. The tick
    // within the first round is what enables the redo button for the second.
    for (auto* button : { &page->undoButton(), &page->redoButton() })
    {
        recorder.take();
        click (*button);
        tick();
        // Requests are counted instead of compared as a sequence, so others may occur in between.
        // The test for a last number of 0 leaves out scenes sent by a save.
        int selections = 0, sends = 0;
        for (const auto& p : recorder.take())
        {
            selections += p.code == pagerequest::selectScene ? 1 : 0;
            sends += p.code == pagerequest::scene && p.p3 == 0 ? 1 : 0;
        }
        EXPECT_EQ (selections, 1) << button->getButtonText();
        EXPECT_EQ (sends, 1) << button->getButtonText() << ": the restored scene travels";
    }
}

TEST_F (AssignmentHistory, UndoStopsAtTheFirstSnapshotAndStaysDisabledUntilANewOne)
{
    choose (page->noteList(), 10);
    tick();
    click (page->undoButton());
    EXPECT_EQ (page->getHistory().cursor(), 0);
    EXPECT_FALSE (page->undoButton().isEnabled());
    // Ticks are what enable the button, so several are run to see that they do not do so while the
    // cursor is at 0.
    tick (3);
    EXPECT_FALSE (page->undoButton().isEnabled());
    choose (page->noteList(), 11);
    tick();
    EXPECT_TRUE (page->undoButton().isEnabled());
}

TEST_F (AssignmentHistory, SeveralUndosGoBackSeveralSteps)
{
    for (int note : { 20, 21, 22, 23 })
        choose (page->noteList(), note);
    tick();
    // Four edits follow the first snapshot, so undoing from 23 passes 22 and 21 and arrives at 20
    // with one step still left.
    for (int expected : { 22, 21, 20 })
    {
        click (page->undoButton());
        tick();
        EXPECT_EQ (at (padByte (0, 0, 1)), expected);
        EXPECT_TRUE (page->redoButton().isEnabled());
    }
}

TEST_F (AssignmentHistory, UndoingASceneChangeKeepsRedo)
{
    choose (page->noteList(), 30);
    choose (page->sceneList(), 3);
    // Undoing a scene change selects an entry in the scene list again, and redo has to survive
    // that. Two ticks give the timer's delayed work the chance to run before the state is checked.
    tick (2);
    click (page->undoButton());
    tick (2);
    EXPECT_EQ (page->getScene(), 0);
    EXPECT_EQ (page->sceneList().getSelectedItemIndex(), 0);
    EXPECT_TRUE (page->redoButton().isEnabled());
    click (page->redoButton());
    tick (2);
    EXPECT_EQ (page->getScene(), 3);
}

TEST_F (AssignmentHistory, KeysDoWhatTheButtonsDoOnlyWhileEnabled)
{
    // In JUCE commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so these presses are
    // the platform's usual shortcuts.
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress ctrlShiftZ ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    const juce::KeyPress ctrlY ('y', juce::ModifierKeys::commandModifier, 0);

    // Returning true tells JUCE that the key was used, which keeps it from being offered to the
    // parent components. The cursor below confirms that nothing was undone.
    EXPECT_TRUE (page->keyPressed (ctrlZ)) << "taken even while disabled";
    drain();
    EXPECT_EQ (page->getHistory().cursor(), 0);

    choose (page->noteList(), 50);
    choose (page->noteList(), 51);
    tick();
    auto press = [this] (const juce::KeyPress& key) { page->keyPressed (key); drain(); };
    press (ctrlZ);
    EXPECT_EQ (at (padByte (0, 0, 1)), 50);
    // The undo left a step to redo, but the key obeys the state of the button, and no tick has
    // refreshed that yet.
    press (ctrlShiftZ);
    EXPECT_EQ (at (padByte (0, 0, 1)), 50) << "redo stays disabled until the timer enables it";
    tick();
    press (ctrlShiftZ);
    EXPECT_EQ (at (padByte (0, 0, 1)), 51);
    press (ctrlZ);
    tick();
    press (ctrlY);
    EXPECT_EQ (at (padByte (0, 0, 1)), 51);

    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('z', 0, 0)));
    page->setVisible (false);
    EXPECT_FALSE (page->keyPressed (ctrlZ)) << "only while the page shows";
}

// Saving and reloading.
using AssignmentSaving = PageTest;

TEST_F (AssignmentSaving, SaveCountsDownTwoSecondsThenReturnsWithItsSecondText)
{
    choose (page->sceneList(), 2);
    // Written directly into the image and not through a list, so no edit posts the scene and the
    // request taken after the click is the one from Save.
    at (padByte (2, 0, 1)) = 99;
    recorder.take();
    click (page->saveButton());
    EXPECT_EQ (recorder.take(), (std::vector<Post> { { pagerequest::scene, 2, 1, 1 } }));
    EXPECT_NE (SyncedImage()[(size_t) padByte (2, 0, 1)], 99) << "saved only once the controller acknowledges the store";
    // At 200 ms a tick, two seconds are ten ticks: nine in this loop, with the button examined
    // before each, and one after it.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (page->saveButton().getButtonText(), "Saving...");
        EXPECT_FALSE (page->saveButton().isEnabled());
        tick();
    }
    tick();
    EXPECT_EQ (page->saveButton().getButtonText(), "Save to Vemo ");
    EXPECT_TRUE (page->saveButton().isEnabled());
}

TEST_F (AssignmentSaving, ConfigurationReceivedRestartsTheHistoryAndShowsTheControllersScene)
{
    // Two edits give the history steps that the reload then has to throw away.
    choose (page->noteList(), 70);
    choose (page->noteList(), 71);
    // Scene 20 lies in scene bank 20 / 16 = 1, whose list starts at Scene 17, and is entry 20 % 16
    // = 4 there.
    SyncedImage()[39145] = 20;
    SyncedImage()[39146] = 1;
    SyncedImage()[39147] = 2;
    ConfigImage()[39146] = 1;
    recorder.take();

    event (pageevent::assignmentReloaded);
    tick();
    EXPECT_EQ (page->getScene(), 20);
    EXPECT_EQ (page->sceneList().getItemText (0), "Scene 17");
    EXPECT_EQ (page->sceneList().getSelectedItemIndex(), 4);
    EXPECT_EQ (page->getPadBank(), 1);
    EXPECT_EQ (page->getEncoderBank(), 2);
    EXPECT_EQ (page->getHistory().cursor(), 0);
    EXPECT_EQ (page->getHistory().top(), 0);
    EXPECT_FALSE (page->undoButton().isEnabled());
    EXPECT_FALSE (page->redoButton().isEnabled());
    const auto posts = recorder.take();
    EXPECT_TRUE (posted (posts, { pagerequest::padBank, 1, 0, 0 }));
    EXPECT_TRUE (posted (posts, { pagerequest::encoderBank, 2, 0, 0 }));
    EXPECT_FALSE (posted (posts, { pagerequest::selectScene, 20, 0, 0 })) << "the controller reported this scene: nothing to tell it";
    for (const auto& p : posts)
        EXPECT_NE (p.code, pagerequest::scene) << "nor to send it the scene it holds";
}

TEST_F (AssignmentSaving, TouchedControlsAreSelected)
{
    click (page->encoderBankIndicator (0)); // encoder bank 1
    event (pageevent::controlTouched, 22);
    EXPECT_EQ (page->getSelection(), tab2::pedalSelection);
    EXPECT_TRUE (page->pedalButton().getToggleState());
    // Control 16 is the first encoder of the bank on show. In bank 1 that is encoder 1 * 6 + 0 =
    // 6, titled Encoder 7, while its selection number is 20 in whichever bank.
    event (pageevent::controlTouched, 16);
    EXPECT_EQ (page->getSelection(), 20);
    EXPECT_EQ (page->title().getText(), "Encoder 7");
    event (pageevent::controlTouched, 9);
    EXPECT_EQ (page->title().getText(), "Pad 10");
    // The pedal's 22 is the highest control number, so 23 is the first one past the end. A refused
    // number leaves the selection where the last valid touch put it.
    for (int bad : { 23, 100, -1, 255 })
    {
        event (pageevent::controlTouched, bad);
        EXPECT_EQ (page->getSelection(), 9) << bad;
    }
}

// State bytes from a file or a dump are untrusted: none may select past the last record or scene.
using AssignmentUntrustedState = PageTest;

TEST_F (AssignmentUntrustedState, BadStateBytesNeverReachPastTheLastSceneOrControl)
{
    struct Case
    {
        int offset;
        int value;
    };
    // For the scene bytes 39145 and 39152, 48 is the first value past the end; for the bank bytes
    // 39146, 39147 and 39153 it is 3. The value 255 is the largest a byte can hold.
    const Case cases[] = {
        { 39145, 48 },
        { 39145, 200 },
        { 39145, 255 },
        { 39146, 3 },
        { 39146, 255 },
        { 39147, 3 },
        { 39147, 200 },
        { 39150, 16 },
        { 39150, 18 },
        { 39150, 26 },
        { 39150, 255 },
        { 39152, 48 },
        { 39152, 255 },
        { 39153, 3 },
        { 39153, 255 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "byte " << c.offset << " = " << c.value);
        // A case starts from reset images and a new page, so the byte of the case before cannot
        // affect it. The old page goes first because it works on the same images.
        page.reset();
        drain();
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        // As a loaded file leaves them: both images hold the bad byte.
        ConfigImage()[(size_t) c.offset] = (std::uint8_t) c.value;
        SyncedImage()[(size_t) c.offset] = (std::uint8_t) c.value;
        makePage();
        event (pageevent::assignmentReloaded);
        // The last entry of a scene bank and, below, the last encoder picture add the most to a
        // bank's base, so they would be the first to run past the end if the bank were out of
        // range.
        choose (page->sceneList(), 15);
        choose (page->noteList(), 5);
        click (page->padBankIndicator (page->getPadBank()));
        click (page->encoderBankIndicator (page->getEncoderBank()));
        click (page->encoderPicture (5));
        click (page->sceneBankIndicator (0));
        click (page->sceneBankIndicator (1));
        click (page->sceneBankIndicator (2));
        // An undo that brings the bad bytes back from the history's first snapshot.
        ConfigImage()[(size_t) c.offset] = (std::uint8_t) c.value;
        tick();
        if (page->undoButton().isEnabled())
            click (page->undoButton());
        tick();

        // The limits are 48 scenes, 3 banks, 48 pads as 3 * 16, and 18 encoders as 3 * 6.
        EXPECT_GE (page->getScene(), 0);
        EXPECT_LT (page->getScene(), 48);
        EXPECT_LT (page->getPadBank(), 3);
        EXPECT_LT (page->getEncoderBank(), 3);
        EXPECT_LT (page->getSelectedPad(), 48);
        EXPECT_LT (page->getSelectedEncoder(), 18);
        for (int i = 0; i < page->sceneList().getNumItems(); ++i)
        {
            // Reads the number behind the word Scene. A text without that word would give 0 and
            // fail the lower bound.
            const int number = page->sceneList().getItemText (i).fromFirstOccurrenceOf ("Scene ", false, false).getIntValue();
            EXPECT_GE (number, 1);
            EXPECT_LE (number, 48);
        }
        for (const auto& p : recorder.take())
        {
            if (p.code == pagerequest::scene || p.code == pagerequest::selectScene)
            {
                EXPECT_LT (p.p1, 48) << p;
            }
            if (p.code == pagerequest::padBank || p.code == pagerequest::encoderBank || p.code == pagerequest::sceneBank)
            {
                EXPECT_LT (p.p1, 3) << p;
            }
        }
        const auto title = page->title().getText();
        // The limit of 48 is exact for pads and loose for encoders, whose numbers end at 18;
        // getSelectedEncoder is held to the tighter limit above.
        EXPECT_TRUE (title == "Pedal" || title.getTrailingIntValue() <= 48) << title;
    }
}

// Chosen safe values: a bad current scene shows scene 1, a bad pad bank bank 1, a bad selection pad 1.
TEST_F (AssignmentUntrustedState, OutOfRangeValuesFallBackToTheFirstSceneBankAndPad)
{
    page.reset();
    drain();
    // These bytes are read when makePage builds the page, so the fallback is tested at start-up,
    // without a reload event.
    SyncedImage()[39145] = 99;
    SyncedImage()[39146] = 7;
    SyncedImage()[39147] = 9;
    makePage();
    EXPECT_EQ (page->getScene(), 0);
    EXPECT_EQ (page->getPadBank(), 0);
    EXPECT_EQ (page->getEncoderBank(), 0);
    EXPECT_EQ (page->title().getText(), "Pad 1");

    // The encoder bank keeps its value when the restored byte is no bank.
    click (page->encoderBankIndicator (0));
    // The bank is 1 by now, so keeping it can be told apart from the fallback to 0 that start-up
    // uses.
    choose (page->noteList(), 3);
    ConfigImage()[39147] = 9;
    choose (page->noteList(), 4);
    tick();
    click (page->undoButton());
    EXPECT_EQ (page->getEncoderBank(), 1);
}
} // namespace
} // namespace vemo::assignmenttest

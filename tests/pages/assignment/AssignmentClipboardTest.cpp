// The assignment page's copy and paste as the page offers them: which menu items are there and
// usable for what is copied, what the page says, and what it sends.
#include "AssignmentTestSupport.h"

#include "pages/shared/EditorClipboard.h"

namespace vemo::assignmenttest
{
namespace
{
// The clipboard is a single object for the whole process, so what one test copies would still be
// there in the next. The fixture empties it before and after a test for that reason.
class AssignmentClipboard : public PageTest
{
protected:
    AssignmentClipboard() { EditorClipboard::instance().clear(); }
    ~AssignmentClipboard() override { EditorClipboard::instance().clear(); }

    struct Item
    {
        juce::String text;
        bool enabled;
    };

    // Separators are skipped and submenus are not entered, since the iterator stays on the top
    // level unless it is asked to recurse.
    static std::vector<Item> items (const juce::PopupMenu& menu)
    {
        std::vector<Item> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                result.push_back ({ it.getItem().text, it.getItem().isEnabled });
        return result;
    }

    // Puts a whole menu into one string, so a single comparison covers its items, their order and
    // which of them are off.
    static juce::String describe (const std::vector<Item>& list)
    {
        juce::StringArray lines;
        for (const auto& item : list)
            lines.add (item.text + (item.enabled ? "" : " (off)"));
        return lines.joinIntoString ("; ");
    }

    int sceneRequests()
    {
        int n = 0;
        for (const auto& p : recorder.posts)
            n += p.code == pagerequest::scene ? 1 : 0;
        return n;
    }
};

TEST_F (AssignmentClipboard, TheMenusOfferWhatFitsTheControlAndTheClipboard)
{
    // The rule behind the expected menus is that a paste item is on when the kind of the copied
    // data fits its target. A pad record fits a pad but not an encoder; a scene does not fit the
    // pedal but turns on the scene paste. Pads have two extra items, for their bank and their
    // scene.
    const struct
    {
        const char* what;
        std::function<void (tab2&)> select;
        std::function<void()> copied;
        const char* menu;
    } cases[] {
        { "pad, nothing copied", [] (tab2& p) { p.padPicture (4).triggerClick(); }, [] {},
          "Copy Pad 5; Paste onto Pad 5 (off); Paste to all pads of this bank (off); Paste to all pads of this scene (off); "
          "Copy Scene 1; Paste scene into (off)" },
        { "pad, a pad copied", [] (tab2& p) { p.padPicture (4).triggerClick(); },
          [] { EditorClipboard::instance().put (EditorClipboard::Kind::padRecord, std::vector<std::uint8_t> (13, 0), "Pad 1 of Scene 2"); },
          "Copy Pad 5; Paste onto Pad 5; Paste to all pads of this bank; Paste to all pads of this scene; "
          "Copy Scene 1; Paste scene into (off)" },
        { "encoder, a pad copied", [] (tab2& p) { p.encoderPicture (2).triggerClick(); },
          [] { EditorClipboard::instance().put (EditorClipboard::Kind::padRecord, std::vector<std::uint8_t> (13, 0), "Pad 1 of Scene 2"); },
          "Copy Encoder 3; Paste onto Encoder 3 (off); Copy Scene 1; Paste scene into (off)" },
        { "pedal, a scene copied", [] (tab2& p) { p.pedalPicture().triggerClick(); },
          [] { EditorClipboard::instance().put (EditorClipboard::Kind::scene, std::vector<std::uint8_t> (788, 0), "Scene 4"); },
          "Copy Pedal; Paste onto Pedal (off); Copy Scene 1; Paste scene into" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorClipboard::instance().clear();
        c.select (*page);
        drain();
        // Copying comes after the control is selected, so the menu has to reflect the clipboard as
        // it is when the menu is asked for.
        c.copied();
        EXPECT_EQ (describe (items (page->controlMenu())), c.menu);
    }
}

TEST_F (AssignmentClipboard, ThePageSaysWhatIsCopiedAndWhyAPasteIsRefused)
{
    page->padPicture (0).triggerClick();
    drain();
    EXPECT_EQ (page->clipboardText().getText(), "");

    page->menuItemChosen (tab2::copyControlItem);
    EXPECT_EQ (page->clipboardText().getText(), "Pad 1 of Scene 1 copied");
    // Copied on another page: this one shows it too.
    EditorClipboard::instance().put (EditorClipboard::Kind::curve, std::vector<std::uint8_t> (256, 1), "Dynamic Curve 2");
    EXPECT_EQ (page->clipboardText().getText(), "Dynamic Curve 2 copied");

    // This is a copy of the image, not a reference, so it still holds the old bytes when it is
    // compared after both refusals.
    const auto before = ConfigImage();
    recorder.posts.clear();
    page->menuItemChosen (tab2::pasteControlItem);
    EXPECT_EQ (page->clipboardText().getText(), "Not pasted: Dynamic Curve 2 is a curve, not a pad or the pedal.");
    page->menuItemChosen (tab2::pasteSceneItem + 3);
    EXPECT_EQ (page->clipboardText().getText(), "Not pasted: Dynamic Curve 2 is not a scene.");
    // Queued messages run first, or a request still waiting in the queue would go unnoticed by the
    // checks below.
    drain();
    EXPECT_TRUE (before == ConfigImage()) << "a refused paste changed the image";
    EXPECT_EQ (sceneRequests(), 0) << "a refused paste sent something";
}

TEST_F (AssignmentClipboard, APasteIntoOtherScenesSendsEachOfThem)
{
    // Writing the note straight into scene 1 makes it differ from the other 47, so the paste has
    // something to change in each of them.
    setPadField (ConfigImage(), 0, 0, padNote, 1, 99);
    page->menuItemChosen (tab2::copySceneItem);
    recorder.posts.clear();
    page->menuItemChosen (tab2::pasteAllScenesItem);
    drain();
    std::vector<int> sent;
    for (const auto& p : recorder.posts)
        if (p.code == pagerequest::scene)
            sent.push_back (p.p1);
    // Scene 1 (shown) already held it; the other 47 are sent, each once.
    ASSERT_EQ (sent.size(), 47u);
    // Position s - 1 has to hold scene s, so this checks the rising order from 1 to 47 as well as
    // completeness.
    for (int s = 1; s < sceneCount; ++s)
        EXPECT_EQ (sent[(size_t) s - 1], s);
    for (int s = 0; s < sceneCount; ++s)
        EXPECT_EQ (getPadField (ConfigImage(), s, 0, padNote, 1), 99) << "scene " << s + 1;

    // Pasting the same again changes nothing and sends nothing.
    recorder.posts.clear();
    page->menuItemChosen (tab2::pasteAllScenesItem);
    drain();
    EXPECT_EQ (sceneRequests(), 0);
    EXPECT_EQ (page->clipboardText().getText(), "Nothing pasted: it is the same already.");
}
} // namespace
} // namespace vemo::assignmenttest

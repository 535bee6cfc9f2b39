// The assignment page's copy and paste: a control's record onto other controls, a scene into
// other scenes.
#include "pages/assignment/tab2.h"

#include "device/MessageCodes.h"
#include "model/ConfigImage.h"
#include "model/MidiNames.h"
#include "model/SceneRecords.h"

#include <algorithm>
#include <utility>

using namespace vemo;
using Kind = EditorClipboard::Kind;

namespace
{
// The bytes a scene paste carries: the scene's records, then its aftertouch and note toggle.
constexpr int sceneCopySize = sceneSize + 2;

// Compares the two images only inside the given ranges, at equal offsets, and stops at the first
// range that differs. An empty list of ranges gives false.
bool rangesDiffer (const ImageBytes& a, const ImageBytes& b, const std::vector<ByteRange>& ranges)
{
    for (const auto& r : ranges)
        if (! std::equal (a.begin() + r.offset, a.begin() + r.offset + r.count, b.begin() + r.offset))
            return true;
    return false;
}

juce::String kindText (Kind kind)
{
    switch (kind)
    {
        case Kind::padRecord: return "a pad or the pedal";
        case Kind::encoderRecord: return "an encoder";
        case Kind::scene: return "a scene";
        case Kind::curve: return "a curve";
        case Kind::none: break;
    }
    return "nothing";
}
} // namespace

// Right clicks on the controls and on the scene list open the page's menus.
class tab2::MenuMouse : public juce::MouseListener
{
public:
    explicit MenuMouse (tab2& pageIn) : page (pageIn) {}

    // The press is passed on with the component that received it, which for the scene list may be
    // a child of the list; showMenuFor sorts that out.
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            page.showMenuFor (e.eventComponent);
    }

private:
    tab2& page;
};

// The buttons, pictures, pedal button and scene list must exist before this runs, since each
// pointer is dereferenced here.
void tab2::listenForMenus()
{
    menuMouse = std::make_unique<MenuMouse> (*this);
    for (auto& button : padButtons)
        button->addMouseListener (menuMouse.get(), false);
    for (auto& button : encoderButtons)
        button->addMouseListener (menuMouse.get(), false);
    for (auto& picture : controlPictures)
        picture->addMouseListener (menuMouse.get(), false);
    pedalSelectButton->addMouseListener (menuMouse.get(), false);
    // The list's own label takes the clicks on it.
    scenes->addMouseListener (menuMouse.get(), true);
}

// The pedal is tested first, so the encoder test below needs no exception for it. Numbers shown to
// the user start at 1: selectedPad 19 reads "Pad 20".
juce::String tab2::selectedControlName() const
{
    if (selection == pedalSelection)
        return "Pedal";
    if (selection >= firstEncoderSelection)
        return "Encoder " + juce::String (selectedEncoder + 1);
    return "Pad " + juce::String (selectedPad + 1);
}

void tab2::tellClipboard (const juce::String& text)
{
    if (clipboardLabel != nullptr)
        clipboardLabel->setText (text, juce::dontSendNotification);
}

// The text in why continues a sentence that starts with the clipboard's description, so it has to
// begin with a verb, as in "is not a pad.". With nothing copied it is not used.
void tab2::refusePaste (const juce::String& why)
{
    const auto& clipboard = EditorClipboard::instance();
    tellClipboard (clipboard.kind() == Kind::none ? juce::String ("Nothing copied to paste.")
                                                  : "Not pasted: " + clipboard.description() + " " + why);
}

// A change notice replaces whatever the label says, a refusal included.
void tab2::changeListenerCallback (juce::ChangeBroadcaster*) { tellClipboard (EditorClipboard::instance().shownText()); }

void tab2::copySelectedControl()
{
    const bool pedal = selection == pedalSelection;
    const bool encoder = selection >= firstEncoderSelection && ! pedal;
    // Pads and encoders have a record in each scene, while the pedal has a single one at
    // pedalOffset. The pedal's record is as long as a pad's and is copied as the same kind, which
    // is what lets a pad be pasted onto the pedal and the other way round.
    const int offset = pedal ? pedalOffset : encoder ? encoderRecordOffset (scene, selectedEncoder)
                                                     : padRecordOffset (scene, selectedPad);
    const int size = encoder ? encoderRecordSize : padRecordSize;
    const auto& image = ConfigImage();
    // The pedal is the same in every scene.
    const auto name = pedal ? juce::String ("Pedal") : selectedControlName() + " of " + sceneName (scene);
    EditorClipboard::instance().put (encoder ? Kind::encoderRecord : Kind::padRecord,
                                     { image.begin() + offset, image.begin() + offset + size }, name);
}

void tab2::pasteOnSelectedControl()
{
    const auto& clipboard = EditorClipboard::instance();
    const bool pedal = selection == pedalSelection;
    const bool encoder = selection >= firstEncoderSelection && ! pedal;
    const auto wanted = encoder ? Kind::encoderRecord : Kind::padRecord;
    // paste() writes as many bytes as the clipboard holds and knows nothing of record sizes. This
    // test is what keeps an encoder record from being written over a pad, or a pad record over an
    // encoder.
    if (clipboard.kind() != wanted)
    {
        refusePaste ("is " + kindText (clipboard.kind()) + ", not " + (encoder ? "an encoder." : "a pad or the pedal."));
        return;
    }
    const int offset = pedal ? pedalOffset : encoder ? encoderRecordOffset (scene, selectedEncoder)
                                                     : padRecordOffset (scene, selectedPad);
    paste (clipboard.bytes(), { offset }, { scene });
}

void tab2::pasteOnPads (bool wholeScene)
{
    const auto& clipboard = EditorClipboard::instance();
    if (clipboard.kind() != Kind::padRecord)
    {
        refusePaste ("is not a pad.");
        return;
    }
    std::vector<int> offsets;
    // Pads are counted through the whole scene, 16 to a bank: with padBank 2 the loop runs over
    // pads 32 to 47.
    const int first = wholeScene ? 0 : 16 * padBank;
    const int count = wholeScene ? padsPerScene : 16;
    for (int pad = first; pad < first + count; ++pad)
        offsets.push_back (padRecordOffset (scene, pad));
    // All offsets go into one call, so the whole bank or scene is a single undo step and goes out
    // once.
    paste (clipboard.bytes(), offsets, { scene });
}

void tab2::copyShownScene()
{
    const auto& image = ConfigImage();
    // The records of a scene are one unbroken block, but its two settings lie elsewhere in the
    // image, one byte per scene. They are appended in a fixed order, at index sceneSize and
    // sceneSize + 1, where pasteScene reads them back.
    std::vector<std::uint8_t> bytes (image.begin() + scenesOffset + sceneSize * scene,
                                     image.begin() + scenesOffset + sceneSize * (scene + 1));
    bytes.push_back (image[(size_t) (sceneControl66Offset + scene)]);
    bytes.push_back (image[(size_t) (sceneControl67Offset + scene)]);
    EditorClipboard::instance().put (Kind::scene, std::move (bytes), sceneName (scene));
}

void tab2::pasteScene (int target)
{
    const auto& clipboard = EditorClipboard::instance();
    // The size is tested along with the kind because the two settings are read below by fixed
    // index, past the records.
    if (clipboard.kind() != Kind::scene || (int) clipboard.bytes().size() != sceneCopySize)
    {
        refusePaste ("is not a scene.");
        return;
    }
    std::vector<int> scenes;
    // A negative target selects every scene. A target of sceneCount or more selects none, and
    // paste() then reports that nothing changed.
    for (int s = 0; s < sceneCount; ++s)
        if (target < 0 || s == target)
            scenes.push_back (s);

    // One step: the records and the scene's own settings together.
    const auto& copied = clipboard.bytes();
    const std::vector<std::uint8_t> records (copied.begin(), copied.begin() + sceneSize);
    auto& image = ConfigImage();
    // This snapshot has to be taken before the loop writes the two settings. If paste() took its
    // own, they would already be in it: a paste that changes only a setting would count as "the
    // same already", and the change would never be sent.
    const auto before = std::make_unique<ImageBytes> (image);
    std::vector<int> recordOffsets;
    for (int s : scenes)
    {
        recordOffsets.push_back (scenesOffset + sceneSize * s);
        image[(size_t) (sceneControl66Offset + s)] = copied[(size_t) sceneSize];
        image[(size_t) (sceneControl67Offset + s)] = copied[(size_t) sceneSize + 1];
    }
    paste (records, recordOffsets, scenes, before.get());
}

// Writes the same bytes at every offset, then refreshes the page and sends the scenes that
// changed. The scenes list names those to check for sending, so it must cover all scenes the
// offsets lie in. A caller that has already changed the image passes its earlier state in before;
// otherwise the state on entry is used. Returns whether the image changed.
bool tab2::paste (const std::vector<std::uint8_t>& bytes, const std::vector<int>& offsets, const std::vector<int>& scenes,
                  const ImageBytes* before)
{
    auto& image = ConfigImage();
    // Exactly one of the two snapshots is in use. kept owns the local one and must live as long as
    // was refers to it, to the end of the method.
    const auto kept = before == nullptr ? std::make_unique<ImageBytes> (image) : nullptr;
    const auto& was = before != nullptr ? *before : *kept;
    for (int offset : offsets)
        std::copy (bytes.begin(), bytes.end(), image.begin() + offset);
    // The whole images are compared, so pasting a record onto itself neither makes an undo step
    // nor sends anything.
    if (was == image)
    {
        tellClipboard ("Nothing pasted: it is the same already.");
        return false;
    }

    // The page shows what it now holds, and the snapshot is the paste's undo step.
    history.setEnabled (true);
    refreshEditor();
    // The pedal is compared on its own, so that a paste onto it still sends the shown scene when
    // that scene's own ranges are equal.
    const bool pedalChanged = rangesDiffer (was, image, { { pedalOffset, padRecordSize } });
    for (int s : scenes)
    {
        // Only what changed goes out; the pedal travels with the shown scene.
        if (! rangesDiffer (was, image, sceneByteRanges (s)) && ! (s == scene && pedalChanged))
            continue;
        if (s == scene)
        {
            sendShownScene();
            continue;
        }
        // Only scenes that were not shown at the time of the paste get here. They are remembered
        // because restorePastedScenes must bring them back itself on undo and redo.
        pastedScenes.insert (s);
        post (vemo::pagerequest::scene, s, syncOn() ? 1 : 0, 0);
    }
    tellClipboard (EditorClipboard::instance().shownText());
    return true;
}

// Has to run before the history moves, because it takes the cursor's slot as the state being left.
// With the cursor at 5 and a step of -1 it compares slots 5 and 4. The set of scenes is not
// emptied, so a later step in the other direction handles them too.
void tab2::restorePastedScenes (int step)
{
    // The history restores the shown scene; scenes that pastes changed come back here, from the
    // snapshot being stepped to, and go to the controller.
    const int from = history.cursor();
    const int to = from + step;
    // A step past either end of the history has no snapshot to restore from.
    if (to < 0 || to > history.top())
        return;
    const auto& leaving = history.slot (from);
    const auto& arriving = history.slot (to);
    for (int s : pastedScenes)
    {
        if (s == scene || ! rangesDiffer (leaving, arriving, sceneByteRanges (s)))
            continue;
        // Only this scene's ranges are copied; the rest of the live image is left as it is.
        copyRanges (arriving, ConfigImage(), sceneByteRanges (s));
        post (vemo::pagerequest::scene, s, syncOn() ? 1 : 0, 0);
    }
}

//==============================================================================
juce::PopupMenu tab2::controlMenu()
{
    const auto& clipboard = EditorClipboard::instance();
    const bool pedal = selection == pedalSelection;
    const bool encoder = selection >= firstEncoderSelection && ! pedal;
    const auto name = selectedControlName();

    juce::PopupMenu menu;
    menu.addItem (copyControlItem, "Copy " + name);
    // An entry whose kind does not match the clipboard is greyed out instead of left out. The test
    // mirrors the one in pasteOnSelectedControl.
    menu.addItem (pasteControlItem, "Paste onto " + name, clipboard.kind() == (encoder ? Kind::encoderRecord : Kind::padRecord));
    if (! encoder && ! pedal)
    {
        menu.addItem (pasteBankItem, "Paste to all pads of this bank", clipboard.kind() == Kind::padRecord);
        menu.addItem (pasteScenePadsItem, "Paste to all pads of this scene", clipboard.kind() == Kind::padRecord);
    }
    menu.addSeparator();
    addSceneItems (menu);
    return menu;
}

juce::PopupMenu tab2::sceneMenu()
{
    juce::PopupMenu menu;
    addSceneItems (menu);
    return menu;
}

void tab2::addSceneItems (juce::PopupMenu& menu) const
{
    const bool sceneHeld = EditorClipboard::instance().kind() == Kind::scene;
    juce::PopupMenu into;
    // The scene number is carried in the item's id, and menuItemChosen subtracts pasteSceneItem to
    // get it back. The other ids must therefore stay outside the sceneCount values from
    // pasteSceneItem on.
    for (int s = 0; s < sceneCount; ++s)
        into.addItem (pasteSceneItem + s, sceneName (s), sceneHeld);
    into.addSeparator();
    into.addItem (pasteAllScenesItem, "All scenes", sceneHeld);

    menu.addItem (copySceneItem, "Copy " + sceneName (scene));
    menu.addSubMenu ("Paste scene into", into, sceneHeld);
}

// The menu is asynchronous, so the clipboard may have changed since its entries were enabled. The
// paste methods called here test the kind again.
void tab2::menuItemChosen (int item)
{
    switch (item)
    {
        case copyControlItem: copySelectedControl(); break;
        case pasteControlItem: pasteOnSelectedControl(); break;
        case pasteBankItem: pasteOnPads (false); break;
        case pasteScenePadsItem: pasteOnPads (true); break;
        case copySceneItem: copyShownScene(); break;
        case pasteAllScenesItem: pasteScene (-1); break;
        default:
            if (item >= pasteSceneItem && item < pasteSceneItem + sceneCount)
                pasteScene (item - pasteSceneItem);
            break;
    }
}

void tab2::showMenuFor (juce::Component* clicked)
{
    if (clicked == nullptr)
        return;
    juce::PopupMenu menu;
    // The clicked component can be the list itself or a child inside it, since the menu listener
    // also hears the list's children.
    if (clicked == scenes.get() || scenes->isParentOf (clicked))
    {
        menu = sceneMenu();
    }
    else
    {
        // One number holds three outcomes: -1 is no known control, 0 and up is a selection, and -2
        // and below is a picture. Picture 22 is stored as -24, and -2 - (-24) gives 22 again.
        int chosen = -1;
        for (int i = 0; i < 16; ++i)
            if (clicked == padButtons[(size_t) i].get())
                chosen = i;
        for (int i = 0; i < 6; ++i)
            if (clicked == encoderButtons[(size_t) i].get())
                chosen = firstEncoderSelection + i;
        if (clicked == pedalSelectButton.get())
            chosen = pedalSelection;
        for (int i = 0; i < 23; ++i)
            if (clicked == controlPictures[(size_t) i].get())
                chosen = -2 - i;
        if (chosen == -1)
            return;
        if (chosen <= -2)
            clickPicture (-2 - chosen);
        else
            selectControl (chosen);
        // Built only after the click has changed the selection, because the entries name the
        // selected control and are enabled for its kind.
        menu = controlMenu();
    }
    juce::Component::SafePointer<tab2> safe (this);
    // Opened beside what was clicked, which stays in view.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (clicked), [safe] (int item) {
        // The page can be deleted while the menu is open, which leaves the safe pointer null. Item
        // 0 means the menu was closed without a choice.
        if (safe != nullptr && item != 0)
            safe->menuItemChosen (item);
    });
}

/*
 * Holds one copied item at a time: storing replaces kind, bytes and description together, clearing
 * empties them, and both then tell the listeners.
 */
#include "pages/shared/EditorClipboard.h"

namespace vemo
{
EditorClipboard& EditorClipboard::instance()
{
    static EditorClipboard clipboard;
    return clipboard;
}

void EditorClipboard::put (Kind kind, std::vector<std::uint8_t> bytes, const juce::String& description)
{
    held = kind;
    content = std::move (bytes);
    what = description;
    // Comes last because listeners run inside this call and would otherwise read the old fields.
    sendSynchronousChangeMessage();
}

void EditorClipboard::clear()
{
    held = Kind::none;
    content.clear();
    what.clear();
    sendSynchronousChangeMessage();
}

// The kind decides, not the text: an empty description under a real kind still gives " copied".
juce::String EditorClipboard::shownText() const { return held == Kind::none ? juce::String() : what + " copied"; }
} // namespace vemo

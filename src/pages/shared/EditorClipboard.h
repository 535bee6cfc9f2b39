#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <vector>

namespace vemo
{
// What the user copied on a page: the editor's own clipboard, not the system's, so a paste never
// takes in another program's text. One for the whole editor; it survives page switches. Pages
// listen to it to show what it holds.
class EditorClipboard : public juce::ChangeBroadcaster
{
public:
    enum class Kind
    {
        none,
        padRecord,     // a pad's or the pedal's 13 bytes (the pedal's type included)
        encoderRecord, // an encoder's record
        scene,         // a scene's records and its own settings
        curve,         // a curve table
    };

    static EditorClipboard& instance();

    void put (Kind kind, std::vector<std::uint8_t> bytes, const juce::String& description);
    void clear();

    Kind kind() const noexcept { return held; }
    const std::vector<std::uint8_t>& bytes() const noexcept { return content; }
    // "Pad 5 of Scene 1", shown with " copied" after it.
    const juce::String& description() const noexcept { return what; }
    // "Pad 5 of Scene 1 copied", or empty when nothing is held.
    juce::String shownText() const;

private:
    Kind held = Kind::none;
    std::vector<std::uint8_t> content;
    juce::String what;
};
} // namespace vemo

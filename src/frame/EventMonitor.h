#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <optional>

namespace vemo
{
// The raw bytes of one shown message: three for a channel message, six for a real-time one.
using MonitorBytes = std::array<std::uint8_t, 10>;

MonitorBytes channelMessageBytes (int status, int data1, int data2);
MonitorBytes realTimeMessageBytes (int byte3, int byte4); // F0 7F 7F byte3 byte4 F7

// How a monitor line shows a message. No colour: the line keeps its colour (and shows nothing),
// which is what a first byte below 80 hex gets.
struct MonitorLineText
{
    juce::String text;
    std::optional<juce::Colour> colour;
};

MonitorLineText describeMonitorMessage (const MonitorBytes& bytes);

// Sets a line's text and text colour without a change notification.
void formatMonitorLine (juce::Label& line, const MonitorBytes& bytes);

// The MIDI monitor of the page frame: a heading and 20 lines showing the controller's channel
// and real-time messages. The first message shows on line 18, each further one a line higher,
// the twentieth on line 19; from then on the oldest is dropped and the newest shows on line 19.
class EventMonitor : public juce::Component
{
public:
    static constexpr int lineCount = 20;

    EventMonitor();

    void showMidiMessage (const MonitorBytes& bytes);

    // Heading "MIDI Message" when the monitor is on, "No MIDI Message" when it is off.
    void setShown (bool shown);
    void setFontHeight (int height);

    void resized() override;

    const juce::Label& line (int index) const { return lines[(size_t) index]; }
    const juce::Label& heading() const { return headingLabel; }
    int entriesInUse() const { return monitorCount; }

private:
    std::array<juce::Label, lineCount> lines;
    juce::Label headingLabel;
    std::array<MonitorBytes, lineCount> monitorEntries {};
    int monitorCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventMonitor)
};
} // namespace vemo

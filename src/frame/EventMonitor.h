#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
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
// A screen reader hears the newest message politely, at most one a second: a controller playing
// fast would otherwise drown everything else it reads.
class EventMonitor : public juce::Component
    , private juce::Timer
{
public:
    static constexpr int lineCount = 20;
    static constexpr juce::uint32 announcementGapMilliseconds = 1000;

    EventMonitor();
    ~EventMonitor() override;

    // Where announcements go (by default the platform's screen reader), and the clock that
    // spaces them; replaceable for tests.
    std::function<void (const juce::String&)> announce;
    std::function<juce::uint32()> now;

    void showMidiMessage (const MonitorBytes& bytes);

    // Heading "MIDI Message" when the monitor is on, "No MIDI Message" when it is off.
    void setShown (bool shown);
    void setFontHeight (int height);

    void resized() override;

    const juce::Label& line (int index) const { return lines[(size_t) index]; }
    const juce::Label& heading() const { return headingLabel; }
    int entriesInUse() const { return monitorCount; }

    // The newest message waiting for its announcement, if one waits.
    bool isAnnouncementWaiting() const { return announcementWaiting; }
    void timerCallback() override;

private:
    void announceNewest (const MonitorBytes& bytes);

    std::array<juce::Label, lineCount> lines;
    juce::Label headingLabel;
    std::array<MonitorBytes, lineCount> monitorEntries {};
    int monitorCount = 0;
    MonitorBytes waitingAnnouncement {};
    bool announcementWaiting = false;
    juce::uint32 lastAnnouncement = 0;
    bool announcedBefore = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventMonitor)
};
} // namespace vemo

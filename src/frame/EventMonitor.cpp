/*
 * Turns raw MIDI bytes into coloured text lines and keeps a rolling list of the latest ones. A new
 * message is stored, the lines in use are written again from the stored entries, and the message
 * is then passed on to be announced. Announcements are spaced by a one-shot timer that reads out
 * whatever arrived last, so messages in between are shown but not spoken.
 */
#include "frame/EventMonitor.h"

#include <cstdio>

namespace vemo
{
namespace
{
const juce::String shownHeading ("MIDI Message");
const juce::String hiddenHeading ("No MIDI Message");

template <typename... Values>
juce::String format (const char* pattern, Values... values)
{
    // Longer text is cut at 63 characters, still terminated.
    char text[64];
    std::snprintf (text, sizeof (text), pattern, values...);
    return juce::String (text);
}

juce::Font regularFont (int height)
{
    return juce::Font (static_cast<float> (height)).withTypefaceStyle ("Regular");
}

std::uint8_t toByte (int value) { return static_cast<std::uint8_t> (value & 0xFF); }
} // namespace

MonitorBytes channelMessageBytes (int status, int data1, int data2)
{
    return { toByte (status), toByte (data1), toByte (data2) };
}

// The two given bytes sit inside a fixed frame; the rest of the ten-byte array stays zero.
MonitorBytes realTimeMessageBytes (int byte3, int byte4)
{
    return { 0xF0, 0x7F, 0x7F, toByte (byte3), toByte (byte4), 0xF7 };
}

MonitorLineText describeMonitorMessage (const MonitorBytes& b)
{
    // Channels are shown from 1: a first byte of 0x93 gives channel 4.
    const int ch = (b[0] & 0x0F) + 1;
    const int d1 = b[1];
    const int d2 = b[2];

    switch (b[0] & 0xF0)
    {
        case 0x80: return { format ("%02X %d %d", ch, d1, d2), juce::Colour (0xfff20a00) };
        case 0x90:
            // By MIDI convention a note-on with velocity 0 means note-off, so it is shown as one.
            if (d2 == 0)
                return { format ("Off|Ch:%d N:%d Vel:%d", ch, d1, d2), juce::Colour (0xffff0000) };
            return { format ("On|Ch:%d N:%d Vel:%d", ch, d1, d2), juce::Colour (0xff62ff00) };
        case 0xA0: return { format ("AftTch|Ch:%d N:%d Vel:%d", ch, d1, d2), juce::Colour (0xffd0d080) };
        case 0xB0: return { format ("CC|Ch:%d CC:%d Data:%d", ch, d1, d2), juce::Colour (0xffee82ee) };
        case 0xC0: return { format ("Ch:%d Program No.%d", ch, d1), juce::Colour (0xff00ebff) };
        case 0xD0: return { format ("ChAft|Ch:%d Data:%d", ch, d1), juce::Colour (0xffadff2f) };
        case 0xE0: return { format ("PB|Ch:%d N:%d Vel:%d", ch, d1, d2), juce::Colour (0xffa52a2a) };
        case 0xF0:
            return { format ("%02X %02X %02X %d %d %02X", b[0], b[1], b[2], b[3], b[4], b[5]), juce::Colour (0xffffffff) };
        default: return {};
    }
}

void formatMonitorLine (juce::Label& line, const MonitorBytes& bytes)
{
    const auto shown = describeMonitorMessage (bytes);
    // Without a colour the line keeps its old one, but its text is still replaced, by an empty
    // one.
    if (shown.colour.has_value())
        line.setColour (juce::Label::textColourId, *shown.colour);
    line.setText (shown.text, juce::dontSendNotification);
}

EventMonitor::EventMonitor()
    : announce ([] (const juce::String& text) {
          juce::AccessibilityHandler::postAnnouncement (text, juce::AccessibilityHandler::AnnouncementPriority::low);
      }),
      now ([] { return juce::Time::getMillisecondCounter(); })
{
    setTitle ("MIDI Message");
    headingLabel.setJustificationType (juce::Justification::centred);
    headingLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (headingLabel);

    for (auto& l : lines)
    {
        l.setJustificationType (juce::Justification::centredLeft);
        l.setMinimumHorizontalScale (0.5f);
        // Clicks pass through the lines to the monitor behind them.
        l.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (l);
    }

    setShown (false);
    setFontHeight (18);
}

// Stops the timer while the members its callback uses still exist.
EventMonitor::~EventMonitor() { stopTimer(); }

void EventMonitor::showMidiMessage (const MonitorBytes& bytes)
{
    // The count is at most 19 here, so it is a valid index for the new entry.
    monitorEntries[(size_t) monitorCount] = bytes;

    // The oldest entry sits on line 18 and newer ones above it; a twentieth entry takes line 19.
    for (int i = 0; i <= monitorCount; ++i)
        formatMonitorLine (lines[(size_t) (i <= 18 ? 18 - i : 19)], monitorEntries[(size_t) i]);

    // With the twentieth entry in, entries 1 to 19 move down to 0 to 18 and the count returns to
    // 19. The next message then lands in slot 19 again, and the rewrite above shows every entry
    // one line higher.
    if (++monitorCount == lineCount)
    {
        monitorCount = lineCount - 1;
        for (int k = 0; k < lineCount - 1; ++k)
            monitorEntries[(size_t) k] = monitorEntries[(size_t) k + 1];
    }
    announceNewest (bytes);
}

void EventMonitor::announceNewest (const MonitorBytes& bytes)
{
    waitingAnnouncement = bytes;
    // Unsigned subtraction stays right when the millisecond counter wraps round to 0.
    const auto elapsed = now() - lastAnnouncement;
    if (! announcedBefore || elapsed >= announcementGapMilliseconds)
    {
        timerCallback();
        return;
    }
    // A timer already running is not restarted, or a steady stream would put the announcement off
    // for ever. With messages at 0, 300 and 600 ms, the first is read at once, the second starts a
    // 700 ms timer, and the third only replaces the waiting bytes and is read at about 1000 ms.
    if (! announcementWaiting)
    {
        announcementWaiting = true;
        startTimer ((int) (announcementGapMilliseconds - elapsed));
    }
}

void EventMonitor::timerCallback()
{
    // The timer would otherwise repeat. This also runs when called directly, cancelling a timer
    // whose message has been replaced by a newer one.
    stopTimer();
    announcementWaiting = false;
    announcedBefore = true;
    // The gap starts again even when the message has no text and nothing is spoken.
    lastAnnouncement = now();
    const auto text = describeMonitorMessage (waitingAnnouncement).text;
    if (announce && text.isNotEmpty())
        announce (text);
}

void EventMonitor::setShown (bool shown)
{
    headingLabel.setText (shown ? shownHeading : hiddenHeading, juce::dontSendNotification);
}

void EventMonitor::setFontHeight (int height)
{
    const auto font = regularFont (height);
    headingLabel.setFont (font);
    for (auto& l : lines)
        l.setFont (font);
}

void EventMonitor::resized()
{
    // The heading takes the height of the tab bar; the lines share the rest.
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float headingHeight = 0.05714f * h;
    const float lineHeight = (0.988f * h - headingHeight) / lineCount;
    const int x = juce::roundToInt (0.04f * w);
    const int lineWidth = juce::roundToInt (0.94f * w);

    headingLabel.setBounds (0, 0, getWidth(), juce::roundToInt (headingHeight));
    for (int i = 0; i < lineCount; ++i)
    {
        const int top = juce::roundToInt (headingHeight + static_cast<float> (i) * lineHeight);
        const int bottom = juce::roundToInt (headingHeight + static_cast<float> (i + 1) * lineHeight);
        lines[(size_t) i].setBounds (x, top, lineWidth, bottom - top);
    }
}
} // namespace vemo

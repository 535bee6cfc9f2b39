/*
 * Checks the MIDI monitor from the inside out: first how one message becomes a text and a colour,
 * then how a bare EventMonitor places messages on its lines, then how a whole frame feeds and
 * covers it. The format tests call the formatting functions directly and the placement tests call
 * showMidiMessage, while the frame tests go in through route, so a failure there alone points to
 * the routing. Notes are numbered in order of arrival, so a line's text tells which message it
 * holds.
 */
#include "FrameTestSupport.h"

#include "frame/EventMonitor.h"

namespace vemo::frametest
{
namespace
{
namespace event = vemo::linkevent;
namespace request = vemo::pagerequest;

juce::String textOf (const EventMonitor& m, int line) { return m.line (line).getText(); }

// Velocity must stay above 0, or the monitor would show the note as "Off".
MonitorBytes noteOn (int note) { return channelMessageBytes (0x90, note, 100); }

// Channel 1 and velocity 100 repeat what noteOn builds (0x90, 100); change the two together.
juce::String noteOnText (int note) { return "On|Ch:1 N:" + juce::String (note) + " Vel:100"; }

TEST (MonitorFormat, EveryStatusHasItsTextAndColour)
{
    struct Case
    {
        MonitorBytes bytes;
        const char* text;
        juce::uint32 colour;
    };
    // The channel shown is the status byte's low half plus one: 0xB9 gives 9 + 1 = 10. The 0x80
    // group prints that sum in hex instead, so 0x82 gives "03". Data bytes appear in decimal and
    // unshifted, as in program 5 or the real-time pair 0x7F, 0x10 shown as "127 16".
    const Case cases[] = {
        { channelMessageBytes (0x90, 60, 100), "On|Ch:1 N:60 Vel:100", 0xff62ff00 },
        { channelMessageBytes (0x90, 60, 0), "Off|Ch:1 N:60 Vel:0", 0xffff0000 }, // note-on at velocity 0
        { channelMessageBytes (0x8F, 60, 64), "10 60 64", 0xfff20a00 },           // channel 16 as two hex digits
        { channelMessageBytes (0x82, 5, 0), "03 5 0", 0xfff20a00 },
        { channelMessageBytes (0xA2, 61, 127), "AftTch|Ch:3 N:61 Vel:127", 0xffd0d080 },
        { channelMessageBytes (0xB9, 7, 100), "CC|Ch:10 CC:7 Data:100", 0xffee82ee },
        { channelMessageBytes (0xCF, 5, 0), "Ch:16 Program No.5", 0xff00ebff },
        { channelMessageBytes (0xD1, 64, 0), "ChAft|Ch:2 Data:64", 0xffadff2f },
        { channelMessageBytes (0xE0, 0, 64), "PB|Ch:1 N:0 Vel:64", 0xffa52a2a },
        { realTimeMessageBytes (0x06, 0x02), "F0 7F 7F 6 2 F7", 0xffffffff },
        { realTimeMessageBytes (0x7F, 0x10), "F0 7F 7F 127 16 F7", 0xffffffff },
    };
    for (const auto& c : cases)
    {
        const auto shown = describeMonitorMessage (c.bytes);
        EXPECT_EQ (shown.text, c.text);
        // The colour is optional and is dereferenced next, so an empty one has to end the test
        // here.
        ASSERT_TRUE (shown.colour.has_value()) << c.text;
        EXPECT_EQ (shown.colour->getARGB(), c.colour) << c.text;
    }
}

TEST (MonitorFormat, AFirstByteBelow80HexEmptiesTheLineAndKeepsItsColour)
{
    // Both ends of the range below 0x80 and one value between.
    for (int first : { 0x00, 0x3C, 0x7F })
    {
        juce::Label line;
        line.setText ("On|Ch:1 N:60 Vel:100", juce::dontSendNotification);
        // A colour found nowhere in the table above, so a kept colour can't be mistaken for a
        // newly set one.
        line.setColour (juce::Label::textColourId, juce::Colour (0xff123456));

        formatMonitorLine (line, channelMessageBytes (first, 60, 100));

        EXPECT_EQ (line.getText(), "") << first;
        EXPECT_EQ (line.findColour (juce::Label::textColourId), juce::Colour (0xff123456)) << first;
    }
}

TEST (MonitorFormat, FormattingALineSendsNoChangeNotification)
{
    struct Counter : juce::Label::Listener
    {
        int changes = 0;
        void labelTextChanged (juce::Label*) override { ++changes; }
    } counter;
    juce::Label line;
    line.addListener (&counter);
    formatMonitorLine (line, noteOn (60));
    // Runs whatever was posted, so a notification arriving late would be counted too.
    drain();
    EXPECT_EQ (line.getText(), noteOnText (60));
    EXPECT_EQ (line.findColour (juce::Label::textColourId), juce::Colour (0xff62ff00));
    EXPECT_EQ (counter.changes, 0);
}

TEST (Monitor, FirstMessagesFillUpwardsFromLine18)
{
    EventMonitor m;
    m.showMidiMessage (noteOn (1));
    EXPECT_EQ (textOf (m, 18), noteOnText (1));
    // Goes through all twenty lines, so text written to a wrong line is caught as well.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (textOf (m, i), i == 18 ? noteOnText (1) : juce::String()) << "line " << i;

    m.showMidiMessage (noteOn (2));
    EXPECT_EQ (textOf (m, 17), noteOnText (2));
    EXPECT_EQ (textOf (m, 18), noteOnText (1));
    EXPECT_EQ (textOf (m, 19), "");
    EXPECT_EQ (m.entriesInUse(), 2);
}

TEST (Monitor, TheTwentiethGoesToLine19AndLaterOnesDropTheOldest)
{
    EventMonitor m;
    for (int n = 1; n <= 20; ++n)
        m.showMidiMessage (noteOn (n));

    // Newest on line 19; lines 0..18 hold the 19 before it, line 0 the most recent of them.
    EXPECT_EQ (textOf (m, 19), noteOnText (20));
    for (int line = 0; line <= 18; ++line)
        EXPECT_EQ (textOf (m, line), noteOnText (19 - line)) << "line " << line;
    EXPECT_EQ (m.entriesInUse(), 19);

    m.showMidiMessage (noteOn (21));
    EXPECT_EQ (textOf (m, 19), noteOnText (21));
    EXPECT_EQ (textOf (m, 0), noteOnText (20));
    EXPECT_EQ (textOf (m, 18), noteOnText (2)) << "the first message is gone";
    EXPECT_EQ (m.entriesInUse(), 19);

    for (int n = 22; n <= 100; ++n)
        m.showMidiMessage (noteOn (n));
    EXPECT_EQ (textOf (m, 19), noteOnText (100));
    EXPECT_EQ (textOf (m, 0), noteOnText (99));
    EXPECT_EQ (textOf (m, 18), noteOnText (81));
}

TEST (Monitor, ColoursFollowTheirEntriesWhenLinesShift)
{
    EventMonitor m;
    m.showMidiMessage (channelMessageBytes (0x90, 60, 0)); // red
    m.showMidiMessage (noteOn (61));                       // green
    EXPECT_EQ (m.line (18).findColour (juce::Label::textColourId), juce::Colour (0xffff0000));
    EXPECT_EQ (m.line (17).findColour (juce::Label::textColourId), juce::Colour (0xff62ff00));
}

TEST_F (LoneFrameTest, ChannelAndRealTimeEventsReachTheMonitor)
{
    frame->route (event::channelMessage, 0x9F, 36, 127);
    frame->route (event::realTimeMessage, 0x06, 0x02, 0);
    // 0xC0 + 256 is 448, whose low byte is 0xC0 again, and 261 comes down to 5 the same way.
    frame->route (event::channelMessage, 0xC0 + 256, 5 + 256, 0); // only the bytes count

    auto& m = frame->getMonitor();
    EXPECT_EQ (textOf (m, 18), "On|Ch:16 N:36 Vel:127");
    EXPECT_EQ (textOf (m, 17), "F0 7F 7F 6 2 F7");
    EXPECT_EQ (textOf (m, 16), "Ch:1 Program No.5");
    EXPECT_TRUE (frame.delivered.empty()) << "the monitor is the frame's own";
}

TEST_F (LoneFrameTest, TheHeadingAndTheMonitorCoverFollowMonitorShown)
{
    auto& heading = frame->getMonitor().heading();
    auto& cover = frame->getCover (1);
    EXPECT_EQ (heading.getText(), "No MIDI Message");
    EXPECT_TRUE (cover.isVisible());

    frame->route (request::pageShown, 1, 0, 0); // a page other than the curves page is showing
    EXPECT_EQ (heading.getText(), "MIDI Message");
    EXPECT_FALSE (cover.isVisible());

    frame->route (request::pageShown, 0, 0, 0); // the curves page, with its own monitor
    EXPECT_EQ (heading.getText(), "No MIDI Message");
    EXPECT_TRUE (cover.isVisible());

    // The last page report was 0, which hid the monitor, so its return here comes from this
    // request alone. The 2 is what getFirmwareKind gives back.
    frame->route (request::firmwareKind, 1, 2, 0);
    EXPECT_EQ (heading.getText(), "MIDI Message");
    EXPECT_FALSE (cover.isVisible());
    EXPECT_EQ (frame->getFirmwareKind(), 2);
}
} // namespace
} // namespace vemo::frametest

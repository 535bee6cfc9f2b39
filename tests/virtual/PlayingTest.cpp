/*
 * Operates the pads, encoders, pedal and demo of the virtual controller and checks the MIDI
 * messages that come out. Tests change settings with configure() and run actions through play(),
 * which empties the probe, so each call returns only its own messages. Settings stay in force
 * within a test, and later expectations build on earlier configure() calls. The demo tests move
 * the virtual clock with advance(), which delivers messages without a separate pump().
 */
#include "ControllerProbe.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
struct PlayingFixture : SyncRigFixture
{

    // pump() has to run between the action and takeReceived(), because synchronous delivery hands
    // over the queued messages there.
    std::vector<Bytes> play (const std::function<void()>& action)
    {
        action();
        controller.pump();
        return probe.takeReceived();
    }

    // Insists on exactly one reply, so messages without an acknowledgement, such as 02 00, must go
    // through probe.send().
    void configure (const Bytes& message) { ASSERT_EQ (probe.exchange (message).size(), 1u); }
};

// Factory curve 1 is linear: position e gives round (1 + 126 e / 255).
int linearVelocity (int position) { return (int) std::lround (1.0 + 126.0 * position / 255.0); }
} // namespace

TEST_F (PlayingFixture, PadHitPlaysItsNoteThroughTheCurveOnTheGlobalChannel)
{
    const auto hard = play ([&] { controller.hitPad (0, 255); });
    EXPECT_EQ (hard, (std::vector<Bytes> { { 0x90, 36, 127 }, { 0x80, 36, 0 } }));
    const auto soft = play ([&] { controller.hitPad (3, 100); });
    EXPECT_EQ (soft, (std::vector<Bytes> { { 0x90, 39, (std::uint8_t) linearVelocity (100) }, { 0x80, 39, 0 } }));
    EXPECT_EQ (linearVelocity (100), 50);

    // Channel 10, octave +1, transpose +2, fixed value 2 (100).
    configure (sysex ({ 0x30, 0x00, 0x01, 0x0A }));
    configure (sysex ({ 0x30, 0x00, 0x02, 0x30 }));
    configure (sysex ({ 0x30, 0x00, 0x03, 0x0E }));
    configure (sysex ({ 0x30, 0x00, 0x07, 0x05 }));
    // The octave base is now 48 instead of 36 and the transpose 14 where 12 is neutral, so the
    // note is 36 + 12 + 2 = 50. Channel 10 gives status 0x99, and the fixed value replaces the 6
    // that the curve would give.
    EXPECT_EQ (play ([&] { controller.hitPad (0, 10); }), (std::vector<Bytes> { { 0x99, 50, 100 }, { 0x89, 50, 0 } }));
}

TEST_F (PlayingFixture, PadRecordTypesAndBanksChooseTheMessage)
{
    // The bank counts from zero and moves the pads by 16 a step, so pad 8 becomes 2 x 16 + 8 = 40.
    // Its CC sends 127 on press, although the curve would turn position 200 into 100.
    configure (sysex ({ 0x30, 0x00, 0x09, 0x02 })); // pad bank 3: pads 33..48
    // Pad 9 of bank 3 is control 40: CC 20 absolute; pad 15 (control 46) MMC play.
    EXPECT_EQ (play ([&] { controller.hitPad (8, 200); }), (std::vector<Bytes> { { 0xB0, 20, 127 }, { 0xB0, 20, 0 } }));
    EXPECT_EQ (play ([&] { controller.hitPad (14, 200); }), (std::vector<Bytes> { { 0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7 } }));

    // Scene 1, control 33 (pad 1 of bank 3) as program change with bank: program 5, channel 3, LSB 1, MSB 2.
    configure (sysex ({ 0x30, 0x01, 0x21, 0x07, 0x02, 0x05, 0x03, 0x01, 0x02, 0x01, 0x00 }));
    // Both bank select messages go out before the program change, since a receiver applies the
    // bank when the program change arrives. Releasing the pad adds nothing.
    EXPECT_EQ (play ([&] { controller.hitPad (0, 200); }),
               (std::vector<Bytes> { { 0xB2, 0x00, 0x02 }, { 0xB2, 0x20, 0x01 }, { 0xC2, 0x05 } }));
}

TEST_F (PlayingFixture, NoteTogglePadsSoundFromOnePressToTheNext)
{
    configure (sysex ({ 0x30, 0x01, 0x44, 0x01, 0x01 })); // scene 1, note toggle on
    EXPECT_EQ (play ([&] { controller.hitPad (0, 255); }), (std::vector<Bytes> { { 0x90, 36, 127 } }));
    EXPECT_EQ (play ([&] { controller.hitPad (1, 255); }), (std::vector<Bytes> { { 0x90, 37, 127 } }));
    // The toggle is kept per pad: the press on pad 1 in between left pad 0 sounding, and this
    // second press ends it.
    EXPECT_EQ (play ([&] { controller.hitPad (0, 255); }), (std::vector<Bytes> { { 0x80, 36, 0 } }));
    // CC pads are not affected.
    configure (sysex ({ 0x30, 0x00, 0x09, 0x02 }));
    EXPECT_EQ (play ([&] { controller.hitPad (8, 255); }).size(), 2u);
}

TEST_F (PlayingFixture, AftertouchFollowsTheScenesMode)
{
    // Scene 1 has aftertouch off, scene 2 channel, scene 3 poly.
    EXPECT_EQ (play ([&] { controller.padDown (0, 255); controller.padPressure (0, 90); controller.padUp (0); }).size(), 2u);
    configure (sysex ({ 0x30, 0x00, 0x08, 0x02 }));
    EXPECT_EQ (play ([&] { controller.padDown (0, 255); controller.padPressure (0, 90); controller.padUp (0); }),
               (std::vector<Bytes> { { 0x90, 40, 127 }, { 0xD0, 90 }, { 0x80, 40, 0 } }));
    configure (sysex ({ 0x30, 0x00, 0x08, 0x03 }));
    // Pressure is limited to seven bits, so 200 goes out as 127.
    EXPECT_EQ (play ([&] { controller.padDown (1, 255); controller.padPressure (1, 200); controller.padUp (1); }),
               (std::vector<Bytes> { { 0x90, 45, 127 }, { 0xA0, 45, 127 }, { 0x80, 45, 0 } }));
}

TEST_F (PlayingFixture, PadReportsInMonitorModeZeroAndControlReportsInEditMode)
{
    probe.send (sysex ({ 0x02, 0x00 })); // monitor mode 0: no reply
    EXPECT_EQ (controller.pump(), 0);
    configure (sysex ({ 0x30, 0x7B, 0x01 }));
    // Position 100 is raw 155 = 127 x 1 + 28: reported as 1 and 28 + 2.
    EXPECT_EQ (play ([&] { controller.hitPad (2, 100); }),
               (std::vector<Bytes> { { 0x90, 38, 50 }, sysex ({ 0x02, 0x02, 38, 0x01, 0x1E }), sysex ({ 0x29, 0x0A }), { 0x80, 38, 0 }, sysex ({ 0x02, 0x02, 38, 0x00, 0x00 }) }));
    // Hardest and softest hits stay inside the seven-bit range and never look like a release.
    EXPECT_EQ (play ([&] { controller.hitPad (2, 255); })[1], sysex ({ 0x02, 0x02, 38, 0x00, 0x02 }));
    // Position 0 is raw 255 = 127 x 2 + 1, reported as 2 and 1 + 2 = 3. Position 255 above is raw
    // 0, and the added 2 is what separates it from the release report 0, 0.
    EXPECT_EQ (play ([&] { controller.hitPad (2, 0); })[1], sysex ({ 0x02, 0x02, 38, 0x02, 0x03 }));

    probe.send (sysex ({ 0x02, 0x01 }));
    configure (sysex ({ 0x30, 0x7B, 0x00 }));
    EXPECT_EQ (play ([&] { controller.hitPad (2, 100); }).size(), 2u) << "notes only";
    EXPECT_EQ (play ([&] { controller.touchControl (28); }), std::vector<Bytes> { sysex ({ 0x29, 0x24 }) });
}

TEST_F (PlayingFixture, EncodersPedalAndSceneSelection)
{
    configure (sysex ({ 0x30, 0x7B, 0x01 }));
    EXPECT_EQ (play ([&] { controller.turnEncoder (0, 5); }), (std::vector<Bytes> { { 0xB0, 70, 5 }, sysex ({ 0x29, 0x18 }) }));
    // Continues from the 5 of the step before: 5 - 9 stops at 0 and does not wrap.
    EXPECT_EQ (play ([&] { controller.turnEncoder (0, -9); })[0], (Bytes { 0xB0, 70, 0 }));
    // Encoder bank 3: encoder 4 is CC 91 relative (two's complement), encoder 1 pitch.
    configure (sysex ({ 0x30, 0x00, 0x0A, 0x02 }));
    // Bank 3 starts at 2 x 6 = 12, so index 3 is encoder 16. Three steps back in seven bits are
    // 128 - 3 = 0x7D. For pitch below, two steps move the high byte from its centre 0x40 to 0x42.
    EXPECT_EQ (play ([&] { controller.turnEncoder (3, -3); })[0], (Bytes { 0xB0, 91, 0x7D }));
    EXPECT_EQ (play ([&] { controller.turnEncoder (0, 2); })[0], (Bytes { 0xE0, 0x00, 0x42 }));

    EXPECT_EQ (play ([&] { controller.pedal (true); controller.pedal (false); }),
               (std::vector<Bytes> { { 0xB0, 64, 127 }, sysex ({ 0x29, 0x1E }), { 0xB0, 64, 0 } }));

    EXPECT_EQ (play ([&] { controller.selectScene (4); }), std::vector<Bytes> { sysex ({ 0x30, 0x00, 0x71, 0x05 }) });
    EXPECT_EQ (controller.settings (VirtualController::Memory::working).currentScene(), 4);
}

TEST_F (PlayingFixture, DemoPlaysNowAndThenOnTheClock)
{
    controller.setDemo (true, 600);
    controller.advance (599);
    EXPECT_EQ (probe.receivedCount(), 0u);
    controller.advance (1);
    auto first = probe.takeReceived();
    ASSERT_EQ (first.size(), 1u);
    EXPECT_EQ (first[0][0], 0x90);
    controller.advance (300);
    auto release = probe.takeReceived();
    ASSERT_EQ (release.size(), 1u);
    EXPECT_EQ (release[0][0], 0x80);
    EXPECT_EQ (release[0][1], first[0][1]);
    // The clock stands at 900. Presses fall at 1200, 1800 and so on up to 6600, which makes ten,
    // each released by 6900: 20 messages.
    controller.advance (6000);
    EXPECT_EQ (probe.takeReceived().size(), 20u);
    controller.setDemo (false);
    controller.advance (6000);
    EXPECT_LE (probe.takeReceived().size(), 1u) << "at most the release of a held pad";
}

namespace
{
// The demo plays as a musician would; it never picks a pad in the editor, even in edit mode.
TEST_F (PlayingFixture, DemoPlaysNotesButReportsNoControlInEditMode)
{
    configure (sysex ({ 0x30, 0x7B, 0x01 }));
    bool touchReported = false;
    for (const auto& m : play ([&] { controller.hitPad (3, 100); }))
        touchReported = touchReported || m == sysex ({ 0x29, 0x0B });
    // Shows that reports do arrive in edit mode, so the count of zero for the demo below means
    // something.
    ASSERT_TRUE (touchReported) << "a hand on a pad in edit mode is reported";
    probe.takeReceived();

    controller.setDemo (true, 600);
    controller.advance (6000);
    int notes = 0, reports = 0;
    for (const auto& m : probe.takeReceived())
    {
        notes += m[0] == 0x90 ? 1 : 0;
        // A control report is F0 00 20 54 29, one control byte and F7. The size is tested first
        // because m[4] lies outside a three-byte note message.
        reports += m.size() == 7 && m[4] == 0x29 ? 1 : 0;
    }
    EXPECT_GT (notes, 5);
    EXPECT_EQ (reports, 0);
}
} // namespace

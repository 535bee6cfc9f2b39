/*
 * Checks the response page against a prepared image with global settings at offsets 8 to 19 and
 * the records of 16 pads, four response kinds each, at 20 to 275. Setting boxes send at once;
 * sliders write the image at once and are sent and recorded by the first tick after release. The
 * selected pad and the "All Pads" switch are image bytes too and decide which pads a pad slider
 * writes. A sequence of clicks on hidden areas opens a factory mode, in which the pad sliders show
 * raw values and change the bases as well.
 */
#include "pages/response/tab3.h"
#include "pages/shared/PageTestSupport.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "model/ConfigImage.h"
#include "model/PadResponse.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::pagetest;

namespace
{
// Equality with this list means exactly one parameter send; a repeated send or a store request,
// which carries a 1, fails the comparison.
const std::vector<Post> sent { { pagerequest::globalParameters, 0, 0, 0 } };
constexpr auto threshold = PadResponseKind::threshold;
constexpr auto headroom = PadResponseKind::headroom;

// Threshold bases 60, 70, ... by pad; the other kinds at their factory reset plus 5 per pad.
int baseOf (PadResponseKind kind, int pad)
{
    // Different bases let a test tell the pads apart: the threshold runs from 60 on pad 1 to 60 +
    // 150 = 210 on pad 16, so a value worked out from another pad's base does not match.
    return kind == threshold ? 60 + 10 * pad : padResponseKindInfo (kind).factoryReset + 5 * pad;
}

class ResponsePageTest : public PageFixture<tab3>
{
protected:
    ResponsePageTest()
    {
        auto& image = ConfigImage();
        // The last five values, at 15 to 19, equal what the five global reset buttons restore, so
        // a reset has nothing to change until its slider was moved.
        const std::uint8_t globals[] = { 0, 3, 12, 0, 0, 0, 0, 40, 127, 100, 64, 20 }; // offsets 8..19
        std::copy (std::begin (globals), std::end (globals), image.begin() + 8);
        for (int k = 0; k < 4; ++k)
            for (int pad = 0; pad < 16; ++pad)
            {
                // Value and base start equal, which puts the pads at position 0. A record takes
                // four bytes, the value and then the base at seven bits per byte, so 16 x 4
                // records fill the 256 bytes from 20 to 275.
                setPadBaseValue (image, (PadResponseKind) k, pad, baseOf ((PadResponseKind) k, pad));
                setPadCurrentValue (image, (PadResponseKind) k, pad, baseOf ((PadResponseKind) k, pad));
            }
        SyncedImage() = image;
        makePage();
        reload();
    }

    void reload()
    {
        page->postMessage (new CCustomMessage (pageevent::responseReloaded));
        frame.take();
    }

    // Delivers a page event with a number counted from 0, such as a touched pad or a chosen curve,
    // and lets the page handle it before the test goes on.
    void event (int code, int p1)
    {
        page->postMessage (new CCustomMessage (code, p1));
        drain();
    }

    juce::Slider& padSlider (int kind) { return control<juce::Slider> ("padKind" + juce::String (kind)); }
    juce::Button& button (const char* id) { return control<juce::Button> (id); }
    void click (juce::Button& b)
    {
        b.triggerClick();
        drain();
    }
    void openFactoryMode()
    {
        // The order matters: a click on another area than the next one due starts the sequence
        // over.
        for (int area : { 3, 0, 2, 1 })
            click (control<juce::Button> ("hiddenArea" + juce::String (area)));
        page->timerCallback();
    }
};

// Returns the offsets rather than a yes or no, so a test can show that an edit changed its own
// byte and no other.
std::vector<int> changedOffsets (const ImageBytes& a, const ImageBytes& b)
{
    std::vector<int> result;
    for (int i = 0; i < imageSize; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            result.push_back (i);
    return result;
}
} // namespace

TEST_F (ResponsePageTest, EachSettingBoxStoresItsItemAndSendsAtOnce)
{
    struct Case
    {
        const char* box;
        int item, offset;
    };
    const Case cases[] = { { "globalChannel", 9, 8 }, { "transpose", 24, 10 }, { "padVelocity", 5, 11 }, { "octave", 7, 9 } };
    for (const auto& c : cases)
    {
        const auto before = ConfigImage();
        control<juce::ComboBox> (c.box).setSelectedItemIndex (c.item, juce::sendNotificationSync);
        EXPECT_EQ (changedOffsets (ConfigImage(), before), std::vector<int> { c.offset }) << c.box;
        EXPECT_EQ (ConfigImage()[(size_t) c.offset], c.item) << c.box;
        EXPECT_EQ (frame.take(), sent) << c.box;
    }
    EXPECT_EQ (control<juce::ComboBox> ("padVelocity").getText(), "Fixed Value 2");
    // The last row moved the octave from 3 to 7. Without a recorded step this undo would leave it
    // at 7.
    click (button ("undo"));
    EXPECT_EQ (ConfigImage()[9], 3) << "each box change was recorded";
}

TEST_F (ResponsePageTest, APadSliderWritesTheSelectedPadAndCommitsOnTheNextTick)
{
    padSlider (0).setValue (3, juce::sendNotificationSync);
    // Pad 1, threshold base 60: up is 20.
    EXPECT_EQ (changedOffsets (ConfigImage(), SyncedImage()), std::vector<int> { 21 });
    // 60 + 3 x 20 = 120 still fits in seven bits, so the high byte stays 0 and the low byte alone
    // changes.
    EXPECT_EQ (ConfigImage()[20], 0);
    EXPECT_EQ (ConfigImage()[21], 120);
    EXPECT_TRUE (control<juce::Label> ("grid0").getText().contains ("PAD01:003  PAD02:000"));
    EXPECT_TRUE (frame.take().empty());
    page->timerCallback();
    EXPECT_EQ (frame.take(), sent);
    EXPECT_TRUE (button ("undo").isEnabled());
}

TEST_F (ResponsePageTest, AFixedValueDragIsWrittenAtOnceButRecordedAndSentOnceAfterRelease)
{
    auto& fixed1 = control<juce::Slider> ("field10");
    std::vector<int> written;
    {
        SliderDrag drag (fixed1);
        // Byte 16 is sampled before the tick, so the drag itself must have written it. The tick
        // that follows may not send while the slider is held.
        for (float p : { 0.95f, 0.9f, 0.8f, 0.7f })
        {
            drag.to (p);
            written.push_back (ConfigImage()[16]);
            page->timerCallback();
        }
        EXPECT_TRUE (frame.take().empty());
        drag.release();
    }
    for (size_t i = 1; i < written.size(); ++i)
        EXPECT_LT (written[i], written[i - 1]) << "every step is written to the image at once";
    page->timerCallback();
    page->timerCallback();
    EXPECT_EQ (frame.take(), sent);
    click (button ("undo"));
    EXPECT_EQ (ConfigImage()[16], 127) << "one snapshot for the whole drag";
    EXPECT_FALSE (button ("undo").isEnabled());
}

TEST_F (ResponsePageTest, PadSelectorShowsThePadAndIsStored)
{
    // 72 is 28 below the base, which is 4.67 steps of 6 and shows as the nearest position.
    setPadCurrentValue (ConfigImage(), threshold, 4, 52 + 10 * 4 - 20); // pad 5, base 100: down 6 -> 72 is -5
    control<juce::ComboBox> ("pad").setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (ConfigImage()[selectedPadOffset], 4);
    EXPECT_EQ (padSlider (0).getValue(), -5.0);

    event (pageevent::padTouched, 9);
    EXPECT_EQ (control<juce::ComboBox> ("pad").getSelectedItemIndex(), 9) << "a hit pad is selected";
    EXPECT_EQ (ConfigImage()[selectedPadOffset], 9);
    // Pads are counted from 0, so 16 is the first number past the end and has to be ignored.
    event (pageevent::padTouched, 16);
    EXPECT_EQ (control<juce::ComboBox> ("pad").getSelectedItemIndex(), 9) << "no pad 17";

    // Choosing a pad is no edit: nothing to send, nothing to undo.
    page->timerCallback();
    EXPECT_TRUE (frame.take().empty());
    EXPECT_FALSE (button ("undo").isEnabled());
}

// A refresh (reload, undo, redo) shows what the image holds: with "All Pads" on, every pad keeps
// the value that "All Pads" gave it from its own base.
TEST_F (ResponsePageTest, ARefreshWithAllPadsOnKeepsEachPadsOwnValues)
{
    click (button ("allPads"));
    // Position 2 gives 60 + 2 x 20 = 100 on pad 1 but 210 + 2 x 5 = 220 on pad 16. A refresh that
    // copied the shown pad, as switching "All Pads" on does, would flatten them all to 100.
    padSlider (0).setValue (2, juce::sendNotificationSync);
    page->timerCallback();
    std::vector<int> thresholds;
    for (int pad = 0; pad < 16; ++pad)
        thresholds.push_back (padCurrentValue (ConfigImage(), threshold, pad));
    ASSERT_NE (thresholds.front(), thresholds.back());
    SyncedImage() = ConfigImage();
    frame.take();

    auto shown = [] {
        std::vector<int> values;
        for (int pad = 0; pad < 16; ++pad)
            values.push_back (padCurrentValue (ConfigImage(), threshold, pad));
        return values;
    };
    reload();
    EXPECT_EQ (shown(), thresholds) << "after a read";
    EXPECT_FALSE (hasUnsavedChanges());
    // The octave edit gives undo and redo a step that has nothing to do with the pads, so their
    // values must come through both refreshes unchanged.
    control<juce::ComboBox> ("octave").setSelectedItemIndex (5, juce::sendNotificationSync);
    click (button ("undo"));
    EXPECT_EQ (shown(), thresholds) << "after undo";
    click (button ("redo"));
    EXPECT_EQ (shown(), thresholds) << "after redo";
}

TEST_F (ResponsePageTest, AllPadsCopiesTheSelectedPadAndMovesEveryPadFromItsOwnBase)
{
    control<juce::ComboBox> ("pad").setSelectedItemIndex (2, juce::sendNotificationSync);
    // Written straight into the image, so pad 3 alone holds 480 when "All Pads" is switched on.
    setPadCurrentValue (ConfigImage(), headroom, 2, 480);
    frame.take();

    click (button ("allPads"));
    EXPECT_FALSE (control<juce::ComboBox> ("pad").isEnabled());
    EXPECT_EQ (ConfigImage()[allPadsOffset], 1);
    // Switching on copies the raw value and leaves the bases alone, while a later slider move
    // gives the pads the same position. That is why headroom is 480 everywhere but the thresholds
    // further down differ.
    for (int pad = 0; pad < 16; ++pad)
    {
        EXPECT_EQ (padCurrentValue (ConfigImage(), headroom, pad), 480);
        EXPECT_EQ (padBaseValue (ConfigImage(), headroom, pad), baseOf (headroom, pad));
    }
    EXPECT_TRUE (frame.take().empty()) << "the copy goes out with the next send";
    EXPECT_TRUE (button ("undo").isEnabled());

    padSlider (0).setValue (2, juce::sendNotificationSync);
    for (int pad = 0; pad < 16; ++pad)
    {
        // The step size is a whole number: base 60 has a step of 20 and reaches 100, base 70 a
        // step of 19 and reaches 108.
        const int base = baseOf (threshold, pad);
        EXPECT_EQ (padCurrentValue (ConfigImage(), threshold, pad), base + 2 * ((260 - base) / 10)) << pad;
    }

    event (pageevent::padTouched, 7);
    EXPECT_EQ (control<juce::ComboBox> ("pad").getSelectedItemIndex(), 2) << "hits do not change the pad";

    click (button ("allPads"));
    EXPECT_TRUE (control<juce::ComboBox> ("pad").isEnabled());
    EXPECT_EQ (ConfigImage()[allPadsOffset], 0);
}

TEST_F (ResponsePageTest, GlobalResetsSendAtOnceThenCommitTheSliderChange)
{
    struct Case
    {
        int field, offset, moved, reset;
    };
    // Field numbers and offsets are not a fixed distance apart, field 12 being at 18 and field 17
    // at 19, so the table names both.
    const Case cases[] = { { 9, 15, 77, 40 }, { 10, 16, 90, 127 }, { 11, 17, 5, 100 }, { 12, 18, 100, 64 }, { 17, 19, 126, 20 } };
    for (const auto& c : cases)
    {
        auto& slider = control<juce::Slider> ("field" + juce::String (c.field));
        slider.setValue (c.moved, juce::sendNotificationSync);
        EXPECT_EQ (ConfigImage()[(size_t) c.offset], c.moved);
        page->timerCallback();
        frame.take();

        click (control<juce::Button> ("fieldReset" + juce::String (c.field)));
        EXPECT_EQ (ConfigImage()[(size_t) c.offset], c.reset) << c.field;
        EXPECT_EQ (frame.posts, sent) << c.field;
        frame.posts.clear();
        page->timerCallback();
        EXPECT_EQ (frame.take(), sent) << c.field << ": the slider's change commits on the next tick";
    }
}

TEST_F (ResponsePageTest, PadResetReturnsToTheBase)
{
    control<juce::ComboBox> ("pad").setSelectedItemIndex (1, juce::sendNotificationSync);
    padSlider (0).setValue (-4, juce::sendNotificationSync);
    page->timerCallback();
    frame.take();
    ASSERT_NE (padCurrentValue (ConfigImage(), threshold, 1), 70);

    click (control<juce::Button> ("padKindReset0"));
    EXPECT_EQ (padCurrentValue (ConfigImage(), threshold, 1), 70);
    EXPECT_EQ (padSlider (0).getValue(), 0.0);
    page->timerCallback();
    // One post comes from the reset and one from the tick that commits the slider it moved.
    EXPECT_EQ (frame.take(), (std::vector<Post> { { pagerequest::globalParameters, 0, 0, 0 }, { pagerequest::globalParameters, 0, 0, 0 } }));

    // At position 0 but off the base (base 70, up 19: 75 shows 0): the slider stays, the reset is still recorded.
    setPadCurrentValue (ConfigImage(), threshold, 1, 75);
    click (control<juce::Button> ("padKindReset0"));
    EXPECT_EQ (padCurrentValue (ConfigImage(), threshold, 1), 70);
    int undos = 0;
    for (; button ("undo").isEnabled() && undos < 10; ++undos)
        click (button ("undo"));
    EXPECT_EQ (undos, 3) << "pad change, first reset, second reset (choosing the pad is no step)";
}

TEST_F (ResponsePageTest, EachPadResetReturnsItsOwnKindToTheBase)
{
    constexpr int pad = 2;
    control<juce::ComboBox> ("pad").setSelectedItemIndex (pad, juce::sendNotificationSync);
    for (int k = 0; k < 4; ++k)
    {
        // Even kinds go down and odd ones up, so resets are tried from both sides of the base. The
        // tick commits each change separately.
        padSlider (k).setValue (k % 2 == 0 ? -3 : 3, juce::sendNotificationSync);
        page->timerCallback();
    }
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE ("kind " + std::to_string (k));
        const auto kind = (PadResponseKind) k;
        ASSERT_NE (padCurrentValue (ConfigImage(), kind, pad), baseOf (kind, pad));
        click (control<juce::Button> ("padKindReset" + juce::String (k)));
        EXPECT_EQ (padCurrentValue (ConfigImage(), kind, pad), baseOf (kind, pad));
        EXPECT_EQ (padSlider (k).getValue(), 0.0);
        // Kinds are reset in rising order, so the later ones are still off their base and would
        // reveal a reset that reaches too far.
        for (int other = k + 1; other < 4; ++other)
            EXPECT_NE (padCurrentValue (ConfigImage(), (PadResponseKind) other, pad), baseOf ((PadResponseKind) other, pad))
                << "kind " << other << " is not reset with it";
    }
}

TEST_F (ResponsePageTest, UndoRedoRestoreThePagesRangesAndDriveTheButtons)
{
    auto& undo = button ("undo");
    auto& redo = button ("redo");
    page->timerCallback();
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    padSlider (1).setValue (5, juce::sendNotificationSync);
    page->timerCallback();
    control<juce::ComboBox> ("pad").setSelectedItemIndex (6, juce::sendNotificationSync);
    click (button ("allPads"));
    // Set after both history steps, so an undo that put back a whole image would clear it.
    ConfigImage()[276] = 1; // repeat, another page's byte
    frame.take();
    const auto edited = ConfigImage();

    EXPECT_TRUE (page->keyPressed (ctrlKey ('z')));
    drain();
    EXPECT_EQ (ConfigImage()[allPadsOffset], 0);
    EXPECT_TRUE (control<juce::ComboBox> ("pad").isEnabled());
    // The pad choice was no step of its own: the first undo takes back "All Pads" and keeps pad 7 shown.
    EXPECT_EQ (ConfigImage()[selectedPadOffset], 6);
    EXPECT_EQ (control<juce::ComboBox> ("pad").getSelectedItemIndex(), 6);
    // "All Pads" had copied pad 7's headroom over pad 1, so position 5 is back only because the
    // undo restored the pad records along with the switch.
    EXPECT_EQ (padPosition (ConfigImage(), headroom, 0, false), 5);
    click (undo);
    EXPECT_EQ (ConfigImage()[selectedPadOffset], 0);
    EXPECT_EQ (control<juce::ComboBox> ("pad").getSelectedItemIndex(), 0);
    EXPECT_EQ (padSlider (1).getValue(), 0.0);
    EXPECT_EQ (changedOffsets (ConfigImage(), SyncedImage()), std::vector<int> { 276 }) << "back at the loaded image";
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_TRUE (redo.isEnabled());
    EXPECT_EQ (frame.take(), (std::vector<Post> (2, { pagerequest::globalParameters, 0, 0, 0 })));

    for (int i = 0; i < 2; ++i)
        click (redo);
    // Redo has to bring back the pad choice too, since the copy was taken with pad 7 selected.
    EXPECT_EQ (ConfigImage(), edited);
    EXPECT_FALSE (redo.isEnabled());
    EXPECT_FALSE (control<juce::ComboBox> ("pad").isEnabled());
}

TEST_F (ResponsePageTest, SaveCommitsTheSettingsAndCountsDown)
{
    control<juce::ComboBox> ("octave").setSelectedItemIndex (6, juce::sendNotificationSync);
    padSlider (3).setValue (-2, juce::sendNotificationSync);
    // With the slider committed beforehand, the save has no change left to send and posts the
    // store request alone.
    page->timerCallback(); // the slider's change is committed and sent
    frame.take();
    auto& save = button ("save");
    click (save);
    EXPECT_EQ (frame.take(), (std::vector<Post> { { pagerequest::globalParameters, 1, 0, 0 } }));
    EXPECT_FALSE (std::equal (ConfigImage().begin() + 8, ConfigImage().begin() + 276, SyncedImage().begin() + 8))
        << "saved only once the controller acknowledges the store";
    expectSavingForFiveTicks (save);
}

// A value typed into a slider's box and "Save To Vemo" clicked at once: the change is still
// waiting for its commit. It must reach the controller before the store.
TEST_F (ResponsePageTest, SaveRightAfterATypedValueSendsItBeforeTheStore)
{
    // One global slider and one pad slider, as they write different parts of the image. A step of
    // -3 suits both: 127 becomes 124 and position 0 becomes -3.
    for (const char* id : { "field10", "padKind0" })
    {
        SCOPED_TRACE (id);
        auto& slider = control<juce::Slider> (id);
        slider.setValue (slider.getValue() - 3, juce::sendNotificationSync); // as the text box does
        const auto edited = ConfigImage();
        frame.take();
        click (button ("save"));
        std::vector<Post> posts = frame.take();
        for (int tick = 0; tick < 6; ++tick)
        {
            page->timerCallback();
            const auto more = frame.take();
            posts.insert (posts.end(), more.begin(), more.end());
        }
        EXPECT_EQ (posts, (std::vector<Post> { { pagerequest::globalParameters, 0, 0, 0 }, { pagerequest::globalParameters, 1, 0, 0 } }));
        EXPECT_FALSE (std::equal (edited.begin() + 8, edited.begin() + 276, SyncedImage().begin() + 8)) << "not before the store is acknowledged";
        EXPECT_TRUE (button ("undo").isEnabled()) << "the change is in the history";
    }
}

// The controller's own edits arrive as parameter messages that change the image in place: the
// page shows them on its next tick, sends nothing back, records nothing, and leaves the pad
// switches as the user set them.
TEST_F (ResponsePageTest, TheControllersOwnEditsShowOnTheNextTick)
{
    click (button ("allPads"));
    page->timerCallback();
    frame.take();
    // Switching "All Pads" on is a recorded step, so undo is already enabled here; the test can
    // only require that the controller's edits do not change that.
    const bool undoBefore = button ("undo").isEnabled();
    setGlobalField (3, 5);   // octave "2"
    setGlobalField (17, 50); // retrigger
    setPadCurrentValue (ConfigImage(), threshold, 0, valueFromPosition (3, threshold, baseOf (threshold, 0)));
    // Pad 6 moves the other way from pad 1, the pad shown. If the refresh acted like a slider move
    // with "All Pads" on, pad 6 would follow pad 1 and lose its own value.
    setPadCurrentValue (ConfigImage(), threshold, 5, valueFromPosition (-2, threshold, baseOf (threshold, 5)));
    const auto reported = ConfigImage();
    page->timerCallback();
    EXPECT_EQ (control<juce::ComboBox> ("octave").getText(), "2");
    EXPECT_EQ (control<juce::Slider> ("field17").getValue(), 50.0);
    EXPECT_EQ (padSlider (0).getValue(), 3.0);
    EXPECT_TRUE (control<juce::Label> ("grid0").getText().contains ("PAD06:-02")) << control<juce::Label> ("grid0").getText();
    EXPECT_TRUE (ConfigImage() == reported) << "no pad copied over the others";
    EXPECT_TRUE (frame.take().empty());
    EXPECT_EQ (button ("undo").isEnabled(), undoBefore);
}

TEST_F (ResponsePageTest, AReloadRestartsTheHistoryAndMendsAStrayPadByte)
{
    control<juce::ComboBox> ("transpose").setSelectedItemIndex (2, juce::sendNotificationSync);
    click (button ("undo"));
    page->timerCallback();
    EXPECT_TRUE (button ("redo").isEnabled());

    // A file or dump may carry any byte here; pad 1 is shown, never a record past the 16 pads.
    ConfigImage()[selectedPadOffset] = 200;
    // A stray 7 does not count as on: the reload sets the switch to 0 and leaves the pad records
    // untouched.
    ConfigImage()[allPadsOffset] = 7;
    reload();
    page->timerCallback();
    EXPECT_FALSE (button ("undo").isEnabled());
    EXPECT_FALSE (button ("redo").isEnabled());
    EXPECT_EQ (control<juce::ComboBox> ("pad").getSelectedItemIndex(), 0);
    EXPECT_EQ (ConfigImage()[selectedPadOffset], 0);
    EXPECT_EQ (ConfigImage()[allPadsOffset], 0);
    EXPECT_FALSE (control<juce::ToggleButton> ("allPads").getToggleState());
    EXPECT_TRUE (std::equal (ConfigImage().begin() + 20, ConfigImage().begin() + 276, SyncedImage().begin() + 20))
        << "no pad was copied";
}

TEST_F (ResponsePageTest, StoredValuesOutsideTheRangesSelectNothingAndStay)
{
    // These four bytes stay as loaded, unlike a stray pad byte, which the reload sets to 0. The
    // retrigger slider shows 10, its nearest end, while the image keeps 5.
    ConfigImage()[8] = 16; // channel
    ConfigImage()[11] = 9; // velocity source
    ConfigImage()[15] = 0; // aftertouch delay
    ConfigImage()[19] = 5; // retrigger
    const auto loaded = ConfigImage();
    reload();
    page->timerCallback();
    EXPECT_EQ (control<juce::ComboBox> ("globalChannel").getSelectedItemIndex(), -1);
    EXPECT_EQ (control<juce::ComboBox> ("padVelocity").getSelectedItemIndex(), -1);
    EXPECT_EQ (control<juce::Slider> ("field17").getValue(), 10.0);
    EXPECT_EQ (ConfigImage(), loaded);
    EXPECT_TRUE (frame.take().empty());
}

TEST_F (ResponsePageTest, CurveChosenOnTheCurvesPageBecomesTheVelocitySource)
{
    event (pageevent::curveChosen, 2);
    EXPECT_EQ (control<juce::ComboBox> ("padVelocity").getText(), "Dynamic Curve 3");
    EXPECT_EQ (ConfigImage()[11], 2);
    const auto posts = frame.take();
    // Stops the test before front() is called on an empty list. Only the first post is compared,
    // so more may follow it.
    ASSERT_FALSE (posts.empty());
    EXPECT_EQ (posts.front(), sent.front());
    // 4 is an item of the velocity box, but the curves are items 0 to 3, so the event has to be
    // ignored.
    event (pageevent::curveChosen, 4);
    EXPECT_EQ (ConfigImage()[11], 2) << "only the four curves";
}

TEST_F (ResponsePageTest, BoxesChangeNothingWhileTheQuitQuestionShows)
{
    quitQuestionShowing = 1;
    const auto before = ConfigImage();
    control<juce::ComboBox> ("octave").setSelectedItemIndex (0, juce::sendNotificationSync);
    // The selected pad is an image byte as well, so the pad box has to obey the same block.
    control<juce::ComboBox> ("pad").setSelectedItemIndex (5, juce::sendNotificationSync);
    EXPECT_EQ (ConfigImage(), before);
    EXPECT_TRUE (frame.take().empty());
}

TEST_F (ResponsePageTest, FactoryModeOpensOnlyAfterTheFourAreasInOrder)
{
    auto area = [this] (int i) -> juce::Button& { return control<juce::Button> ("hiddenArea" + juce::String (i)); };
    // A wrong click starts over; the first area of the order starts the sequence again.
    for (int i : { 3, 0, 1, 3, 0, 2 })
        click (area (i));
    // 3 and 0 fit, then 1 comes where 2 is due and starts the sequence over; 3, 0, 2 make three of
    // four. The mode stays closed until 1 follows.
    page->timerCallback();
    EXPECT_FALSE (page->isInFactoryMode());
    click (area (1));
    page->timerCallback();
    EXPECT_TRUE (page->isInFactoryMode());
    EXPECT_EQ (control<juce::GroupComponent> ("info").getText(), "Factory Mode");
    EXPECT_EQ (padSlider (0).getMinimum(), 50.0);
    EXPECT_EQ (padSlider (3).getMaximum(), 690.0);
    EXPECT_TRUE (control<juce::Slider> ("areaBar0").isVisible());
    EXPECT_EQ (padSlider (0).getValue(), 60.0) << "raw values";
    EXPECT_TRUE (control<juce::Label> ("grid0").getText().startsWith ("PAD13:180"));

    click (area (2));
    page->timerCallback();
    EXPECT_TRUE (page->isInFactoryMode()) << "further clicks change nothing";
}

TEST_F (ResponsePageTest, FactoryModeWritesValueAndBase)
{
    openFactoryMode();
    ASSERT_TRUE (page->isInFactoryMode());
    // A factory edit moves the base along with the value, so both byte pairs from 20 to 23 hold
    // 75. In normal mode a slider leaves the base alone.
    padSlider (0).setValue (75, juce::sendNotificationSync);
    EXPECT_EQ (ConfigImage()[20], 0);
    EXPECT_EQ (ConfigImage()[21], 75);
    EXPECT_EQ (ConfigImage()[22], 0);
    EXPECT_EQ (ConfigImage()[23], 75);
    EXPECT_EQ (control<juce::Slider> ("areaBar0").getValue(), 8.0); // 30 x 75 / 260

    padSlider (1).setValue (650, juce::sendNotificationSync);
    // 19500 / 720 is 27 without its fraction, and 100 - 27 gives 73.
    EXPECT_EQ (control<juce::Slider> ("areaBar1").getValue(), 73.0); // 100 - 30 x 650 / 720

    // The base was overwritten with 75, so the reset cannot take 60 from the pad's record and has
    // to write both value and base.
    click (control<juce::Button> ("padKindReset0"));
    EXPECT_EQ (padCurrentValue (ConfigImage(), threshold, 0), 60);
    EXPECT_EQ (padBaseValue (ConfigImage(), threshold, 0), 60);
    EXPECT_EQ (padSlider (0).getValue(), 60.0);
}

TEST_F (ResponsePageTest, GridFontStepsWithThePageWidth)
{
    // 800 and 801, like 1400 and 1401, lie on either side of a step: the limit itself still gets
    // the smaller font.
    const std::pair<int, float> cases[] = { { 640, 7 }, { 800, 7 }, { 801, 9 }, { 920, 9 }, { 1000, 11 }, { 1200, 11 }, { 1400, 13 }, { 1401, 16 }, { 1920, 16 } };
    for (auto [width, height] : cases)
        EXPECT_EQ (tab3::gridFontHeight (width), height) << width;
}

TEST_F (ResponsePageTest, Screenshots)
{
    control<juce::ComboBox> ("pad").setSelectedItemIndex (5, juce::sendNotificationSync);
    padSlider (0).setValue (3, juce::sendNotificationSync);
    padSlider (2).setValue (-4, juce::sendNotificationSync);
    const auto normal = saveScreenshot (*page, "response-page");
    ASSERT_EQ (normal.getWidth(), 1000);

    openFactoryMode();
    const auto factory = saveScreenshot (*page, "response-page-factory-mode");
    // The area bars appear where the normal page has plain background.
    const auto bar = control<juce::Slider> ("areaBar0").getBounds().getCentre();
    EXPECT_NE (normal.getPixelAt (bar.x, bar.y), factory.getPixelAt (bar.x, bar.y));

    page->setSize (1400, 980);
    saveScreenshot (*page, "response-page-1400");
}

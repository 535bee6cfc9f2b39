/*
 * Drives the whole editor against a virtual controller and lists, as a table, edits made through
 * the pages' controls together with the image bytes each may change. A test derives from the
 * driver, waits for the first read, shows a row's page, runs its edit and lets time pass until the
 * editor and the controller have settled. No clock runs by itself: link ticks, controller time and
 * page timers advance when the driver calls them. The expected bytes can depend on the scene, bank
 * or curve shown, so a row computes them from the driver's state. Comparisons use the editor's
 * process-wide image and the controller's settings in the same layout.
 */
#pragma once

// The edits a user can make on every page, driven through the real controls, and the means to
// drive them: the whole editor against the virtual controller, time moved by hand. Shared by the
// every-edit journeys and the soak driver.
#include "frame/FrameTestSupport.h"
#include "pages/shared/PageTestSupport.h"

#include "app/QuitProcedure.h"
#include "model/CarriedBytes.h"
#include "model/ConfigFile.h"
#include "model/PadResponse.h"
#include "model/SceneRecords.h"
#include "model/VelocityCurve.h"
#include "pages/curves/tab1.h"
#include "pages/device/tab0.h"
#include "virtual/ControllerFile.h"
#include "virtual/VirtualRig.h"

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vemo::everyedit
{
using frametest::drain;
using pagetest::child;
using pagetest::SliderDrag;

// The values are the driver's own and are turned into tab indices by tabOf(), so their order need
// not follow the tabs.
enum class Page
{
    assignment,
    response,
    repeat,
    curves,
    device
};

// A stretch of the configuration image, in bytes: offset is the first one and offset + length the
// first one past it.
struct Range
{
    int offset, length;
};

class EditDriver;

// The table fills rows by position, so the order of the members matters. A row that needs prepare
// must also spell out controllerStoresItself before it, which is why several rows end in "false"
// and a lambda.
struct EditRow
{
    const char* name;
    Page page;
    // Drives the real control as a user does; the page's own sending follows from it.
    std::function<void (EditDriver&)> edit;
    // The image bytes the edit may change; it must change at least one of them.
    std::function<std::vector<Range> (EditDriver&)> bytes;
    // The stored memory is left to the controller (the factory resets): no save follows.
    bool controllerStoresItself = false;
    // Sets up what the edit changes (a value away from what a reset restores), sent before it.
    std::function<void (EditDriver&)> prepare = nullptr;
};

// Offsets the quit decision leaves out on purpose: the current scene and the banks are where
// the user stands, not a setting.
inline bool isNavigation (int offset)
{
    return offset == currentSceneOffset || offset == padBankOffset || offset == encoderBankOffset;
}

// The differing offsets that count as settings. An empty result means that the two images agree in
// everything but where the user stands.
inline std::vector<int> settingDifferences (const ImageBytes& a, const ImageBytes& b)
{
    std::vector<int> result;
    for (int o : carriedDifferences (a, b))
        if (! isNavigation (o))
            result.push_back (o);
    return result;
}

// Turns offsets into text for a failure message. An empty list gives an empty string, so tests
// compare the result with "" and a failure then shows the offsets. Fifteen offsets print as the
// first twelve followed by " ... (15 in all)".
inline std::string describe (const std::vector<int>& offsets)
{
    std::ostringstream s;
    for (size_t i = 0; i < offsets.size() && i < 12; ++i)
        s << (i ? ", " : "") << offsets[i];
    if (offsets.size() > 12)
        s << " ... (" << offsets.size() << " in all)";
    return s.str();
}

// The whole editor (frame, device link, pages) against the virtual controller, in process, as a
// user drives it. The process-wide images and link state must be fresh when it is made.
class EditDriver
{
public:
    // Defined at the end of this header, after the helpers its rows use.
    static const std::vector<EditRow>& rows();

    // The members are built before this body runs, so the pages already exist and their timers can
    // be reached. A timer left running would send edits at moments the test did not choose.
    EditDriver()
    {
        // Time is the driver's: the pages' timers are called by hand.
        for (auto* timer : pageTimers())
            timer->stopTimer();
    }

    virtual ~EditDriver() { loadedFile.deleteFile(); }

    // The frame is built on the ports and the USB presence of this object's own rig, so a copy
    // would have a frame tied to the wrong controller.
    EditDriver (const EditDriver&) = delete;
    EditDriver& operator= (const EditDriver&) = delete;

    // A step the user counts on did not happen; the caller returns at once after it.
    virtual void failed (const std::string& what) = 0;

    //==========================================================================
    // Time: one link tick and 20 ms of the controller's clock per step, every posted message
    // handled in between.
    void step (int n = 1)
    {
        // Passes afterStep() along as the hook between steps, so a driver that overrides it also
        // watches the steps made inside settle(), show() and the other helpers.
        test::takeSteps ([this] { tick(); }, n, [this] { afterStep(); });
    }

    // Called after every step, for drivers that watch the editor as time runs.
    virtual void afterStep() {}

    // Steps until the condition holds; the number of steps taken, or -1 after maxSteps.
    template <typename Condition>
    int stepsUntil (Condition done, int maxSteps)
    {
        return test::stepUntil ([this] { tick(); }, done, maxSteps, [this] { afterStep(); });
    }

    // One link tick and 20 ms of the controller's clock.
    void tick()
    {
        // The link ticks first, then the controller's clock moves by exactly one tick period.
        // Keeping the two in this ratio makes time-outs and countdowns on both sides run as they
        // would side by side.
        frame->getDeviceLink().tick();
        rig.controller().advance (MsgProcessingCenter::tickMilliseconds);
    }

    // Zero steps count as reached, and the -1 of stepsUntil() is the one failing result.
    template <typename Condition>
    bool reachedWithin (Condition done, int maxSteps)
    {
        return stepsUntil (done, maxSteps) >= 0;
    }

    //==========================================================================
    // The user's means: pages, controls, time.
    tab2& assignment() { return frame->getAssignmentPage(); }
    tab1& curves() { return frame->getCurvesPage(); }
    tab0& device() { return frame->getDevicePage(); }
    // The response and repeat pages are handled as plain components and their controls found by id
    // with on(). The dereference requires that the tab has a content component.
    juce::Component& response() { return *frame->getTabs().getTabContentComponent (MainComponent::responseTab); }
    juce::Component& repeat() { return *frame->getTabs().getTabContentComponent (MainComponent::repeatTab); }

    template <typename Type>
    Type& on (juce::Component& page, const char* id)
    {
        return child<Type> (page, id);
    }

    // The switch covers all enumerators. The return after it gives a value for anything else, so
    // that no path leaves the function without one.
    static int tabOf (Page p)
    {
        switch (p)
        {
            case Page::assignment: return MainComponent::assignmentTab;
            case Page::response: return MainComponent::responseTab;
            case Page::repeat: return MainComponent::repeatTab;
            case Page::curves: return MainComponent::curvesTab;
            case Page::device: return MainComponent::deviceTab;
        }
        return MainComponent::deviceTab;
    }

    // The user opens a tab; the page paints, which is when pages report themselves to the frame.
    void show (Page p)
    {
        // Selecting the tab that is already current changes nothing by itself, but the snapshot
        // below still paints the page, so it reports itself again.
        frame->getTabs().setCurrentTabIndex (tabOf (p));
        auto* page = frame->getTabs().getCurrentContentComponent();
        // Painting into an image works without a window on the screen. A page without width is
        // left out, as it has no area to paint.
        if (page != nullptr && page->getWidth() > 0)
            page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        // Gives the messages posted by the paint time to pass from the frame to the link and on to
        // the controller.
        step (2);
    }

    void click (juce::Button& b)
    {
        // JUCE posts a triggered click as a message instead of handling it in the call. Without
        // the drain the caller would go on before the button had acted.
        b.triggerClick();
        drain();
    }

    void choose (juce::ComboBox& list, int entry)
    {
        // The page's handler runs inside this call. JUCE sends no notification when the entry is
        // already selected, so choosing the current entry is no edit; many rows therefore pick
        // between two entries according to the present one.
        list.setSelectedItemIndex (entry, juce::sendNotificationSync);
        drain();
    }

    void toggle (juce::Button& b, bool on)
    {
        // Clicks only when the state differs, because a click on a switch that is already right
        // would turn it the wrong way.
        if (b.getToggleState() != on)
            click (b);
    }

    // Pressed, moved to a proportion of its width and released.
    void drag (juce::Slider& slider, float proportion)
    {
        SliderDrag d (slider);
        d.to (proportion);
        d.release();
        drain();
    }

    // The pages' 200 ms timers, by hand, with the link's time running beside them.
    void pageTicks (int n)
    {
        // One round is a single call of each page timer followed by ten link steps of 20 ms, which
        // is the 200 ms between two timer calls. The 40 rounds of settle() thus make 400 link
        // steps, or 8 seconds of the controller's time.
        for (int i = 0; i < n; ++i)
        {
            for (auto* timer : pageTimers())
                timer->timerCallback();
            // Handles what the timers posted before the link's next tick, so an edit sent by a
            // timer is already waiting at the link when that tick comes.
            drain();
            step (10);
        }
    }

    // Collects the pages that have a timer of this kind; a page without one fails the cast and is
    // skipped. The device page is not looked at. The casts to Component give the braced list a
    // single element type, which it needs because the pages have different classes.
    std::vector<PageTimer*> pageTimers()
    {
        std::vector<PageTimer*> timers;
        for (auto* page : { (juce::Component*) &assignment(), &response(), &repeat(), (juce::Component*) &curves() })
            if (auto* timer = dynamic_cast<PageTimer*> (page))
                timers.push_back (timer);
        return timers;
    }

    // Lets every send, transfer and countdown of the pages and the link run out.
    void settle() { pageTicks (40); }

    //==========================================================================
    // The controller's side.
    ImageBytes controller (VirtualController::Memory m) { return settingsToImage (rig.controller().settings (m)); }
    // Both memories come back as a snapshot in the layout of the editor's image, so they can be
    // compared with it byte for byte. Working memory follows edits as they are sent, while stored
    // memory is what a save writes.
    ImageBytes working() { return controller (VirtualController::Memory::working); }
    ImageBytes stored() { return controller (VirtualController::Memory::stored); }

    // Asks for both the link and the uncovered pages: an established connection alone does not yet
    // mean that the user can reach the controls.
    bool connected()
    {
        return frame->getDeviceLink().isConnectionEstablished() && ! frame->getCover (0).isVisible();
    }

    bool waitForRead()
    {
        // 600 steps are 12 seconds of the controller's time.
        if (! reachedWithin ([&] { return connected(); }, 600))
        {
            failed ("the configuration was never read");
            return false;
        }
        // Lets whatever follows the read run out, so that it cannot mix with the caller's first
        // edit.
        settle();
        return true;
    }

    bool replug()
    {
        rig.controller().pullOut();
        // The loss must be noticed before the controller is plugged in again. Otherwise
        // connected() would still be true from the old connection, and waitForRead() would return
        // at once without a new read.
        if (! reachedWithin ([&] { return ! frame->getDeviceLink().isConnectionEstablished(); }, 200))
        {
            failed ("the pulled-out controller was never noticed");
            return false;
        }
        step (10);
        rig.controller().plugIn();
        return waitForRead();
    }

    // A configuration unlike the controller's, in a file the device page loads.
    void loadFile()
    {
        // Each load differs from the one before it.
        const int n = filesLoaded++;
        // A copy to change freely; the live image stays as it is until the file is written.
        auto image = ConfigImage();
        // Gives sixteen pads of the current scene a run of values that moves up with each load: 40
        // to 55 for the first file, 60 to 75 for the second.
        for (int pad = 0; pad < 16; ++pad)
            setPadField (image, image[currentSceneOffset], pad, padNote, 1, 40 + 20 * n + pad);
        // Field 2 becomes 5 and then 6, field 18 becomes 1 and then 0, so the second file differs
        // from the first in both.
        setGlobalField (image, 2, 5 + n);  // global channel
        setGlobalField (image, 18, 1 - n); // repeat
        auto table = readCurveTable (image, 2);
        // Halves the curve and lifts it, which gives a table unlike its starting point while
        // staying between 1 and 127. On the first load 0 becomes 10 and 127 becomes 63 + 10 = 73.
        for (auto& v : table)
            v = (std::uint8_t) juce::jlimit (1, 127, v / 2 + 10 + 7 * n);
        writeCurveTable (image, 2, table);
        // Saving works on the live image, so the new configuration takes its place just for the
        // writing. The synced image is put back right after, before the outcome is checked; the
        // change must reach the editor through the load, and a failed write must not leave it
        // behind.
        ConfigImage() = image;
        const auto written = saveConfigFile (loadedFile);
        ConfigImage() = SyncedImage();
        if (written != FileOutcome::saved)
            return failed ("the file to load could not be written");

        show (Page::device);
        // Answers the page's file request at once with the file's path, so no file chooser opens
        // and nothing waits for a user.
        device().chooseFiles = [this] (const tab0::FileRequest&, tab0::FilesChosen done) {
            done (juce::StringArray (loadedFile.getFullPathName()));
        };
        // Starts the load through the page's own button; the wait below then watches the
        // controller's working memory, not the editor's image, and allows 3000 steps, a minute of
        // controller time.
        click (device().getLoadConfigButton());
        // The whole configuration goes out, then the closing phase ends it.
        if (! reachedWithin ([&] { return settingDifferences (working(), image).empty(); }, 3000))
            return failed ("the loaded file never reached the controller: " + describe (settingDifferences (working(), image)));
        // The bytes can all be there before the transfer has ended. These 400 steps, 8 seconds,
        // leave room for the closing phase before the caller acts again.
        step (400);
        settle();
    }

    // What the user is told at quit: true when the editor would ask about unsaved changes.
    static bool quitAsks() { return quitNeedsQuestion(); }

    // Presses the save button of the page given, which is opened first. The settle at the end lets
    // the save finish, so stored() can be read as soon as this returns.
    void save (Page page)
    {
        show (page);
        switch (page)
        {
            case Page::assignment: click (assignment().saveButton()); break;
            case Page::response: click (on<juce::Button> (response(), "save")); break;
            case Page::repeat: click (on<juce::Button> (repeat(), "save")); break;
            case Page::curves: click (curves().getSaveButton()); break;
            case Page::device: click (device().getSaveToVemoButton()); break;
        }
        settle();
    }

    // Sends what a page sends only when the user leaves it (the curves page).
    void leave (Page page)
    {
        // The curves page sends when another page takes its place, so any other tab would do. For
        // the remaining pages nothing happens, since their edits go out while they are shown.
        if (page == Page::curves)
            show (Page::response);
    }

    // Must stay above the frame: members are built in the order declared and destroyed in reverse,
    // so the rig exists before the frame takes its ports and is still there while the frame shuts
    // down. The controller starts plugged in.
    VirtualRig rig { VirtualController::Delivery::synchronous, true };
    frametest::FrameUnderTest frame { DevicePorts { rig.ports(), rig.usb() } };
    // JUCE picks an unused name here without creating the file. loadFile() writes it, each load
    // over the one before, and the destructor deletes it.
    juce::File loadedFile = juce::File::createTempFile (".vemo");
    // Numbers the loads from zero; loadFile() derives its values from it, so two loads in one run
    // differ.
    int filesLoaded = 0;
};

//==============================================================================
// Helpers for the byte names of the rows.
inline int shownScene (EditDriver& t) { return t.assignment().getScene(); }

// The scene is read at the moment of the call. For a row that changes scene, the ranges must be
// asked for after the edit; before it they would name the record of the scene the user has left.
inline Range padRecord (EditDriver& t, int pad) { return { padRecordOffset (shownScene (t), pad), padRecordSize }; }
inline Range encoderRecord (EditDriver& t, int encoder) { return { encoderRecordOffset (shownScene (t), encoder), encoderRecordSize }; }
// The pedal takes one byte more than a pad record.
inline Range pedalRecord() { return { pedalOffset, padRecordSize + 1 }; }
// Field 20, the tempo, takes two bytes at offset 278. The other fields the rows use are one byte
// each at their own offset.
inline Range field (int index)
{
    return index == 20 ? Range { 278, 2 } : Range { globalFieldOffset (index), 1 };
}
// One kind of pad response is a run of 64 one-byte entries starting at that of pad 0.
inline Range padTable (int kind) { return { padResponseEntryOffset ((PadResponseKind) kind, 0), 64 }; }
inline Range curve (int k) { return { curvesOffset + curveSize * k, curveSize }; }

// Returns its argument unchanged. It marks the expected bytes in a row and turns the lambda into
// the member's function type.
inline std::function<std::vector<Range> (EditDriver&)> bytes (std::function<std::vector<Range> (EditDriver&)> f) { return f; }
// For ranges that do not depend on the scene, bank or curve shown. The list is copied into the
// function, so it lives as long as the row.
inline std::function<std::vector<Range> (EditDriver&)> fixed (std::vector<Range> r)
{
    return [r] (EditDriver&) { return r; };
}

// The assignment page with pad 1 selected and made a pad of the given type.
inline void padOfType (EditDriver& t, int type)
{
    // Picture 0 is the first pad of the bank shown, so a row that has moved to another bank gets
    // that bank's first pad. The type is chosen just when it differs, which keeps an extra edit
    // out of the undo history.
    t.click (t.assignment().padPicture (0));
    if (t.assignment().padTypeList().getSelectedItemIndex() != type)
        t.choose (t.assignment().padTypeList(), type);
}

inline void encoderOne (EditDriver& t) { t.click (t.assignment().encoderPicture (0)); }

// Drags control point i of the shown curve by dy pixels.
inline void dragPoint (EditDriver& t, int i, int dy)
{
    auto& editor = t.curves().getEditor();
    // A copy of the point taken before the drag, since the events below move the point itself.
    const auto p = t.curves().getEditedList().points[(size_t) i];
    const int x = curvescreen::pointToScreenX (p.x, editor.getWidth()), y = curvescreen::pointToScreenY (p.y, editor.getHeight());
    // Builds mouse events by hand, as no real mouse takes part. All of them carry the same press
    // position (x, y), so the editor can measure the drag from where it began.
    const auto at = [&] (int px, int py) {
        const auto pos = juce::Point<float> ((float) px, (float) py);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &editor, &editor, now, juce::Point<float> ((float) x, (float) y), now, 1, true);
    };
    editor.mouseDown (at (x, y));
    // Moves half the way first, so the editor sees a drag in progress and not a single jump.
    // Screen y grows downwards: a dy of -40 goes to y - 20 and y - 40, which is up.
    editor.mouseDrag (at (x, y + dy / 2));
    editor.mouseDrag (at (x, y + dy));
    editor.mouseUp (at (x, y + dy));
    drain();
}

// A stroke from the left bar to the right one, loud for soft hits.
inline void drawStroke (EditDriver& t)
{
    t.click (t.curves().getDrawButton());
    auto& draw = t.curves().getDrawing();
    const int w = draw.getWidth(), h = draw.getHeight();
    // A straight line from h / 8 at the left edge to 7h / 8 at the right. With w = 600 and h =
    // 400, x = 0 gives 50 and x = 600 gives 50 + 300 = 350. The lower limit of 1 avoids a division
    // by zero when the area has no width.
    auto yOf = [h, w] (int x) { return h / 8 + (x * h * 3 / 4) / juce::jmax (1, w); };
    auto at = [&] (int x, int y) {
        const auto pos = juce::Point<float> ((float) x, (float) y);
        const auto now = juce::Time::getCurrentTime();
        // Unlike in dragPoint(), an event names its own position as the press position, so the
        // stroke is given by the sequence of positions and not by a distance from the start.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &draw, &draw, now, pos, now, 1, false);
    };
    draw.mouseDown (at (1, yOf (1)));
    for (int x = 1; x < w; x += 6)
    {
        draw.mouseDrag (at (x, yOf (x)));
        // The drawing area has its own timer, which pageTimers() does not collect, so it is called
        // by hand after each move.
        draw.timerCallback();
    }
    // Releases just inside the right edge, so the stroke reaches the end whatever remainder the
    // steps of 6 pixels leave.
    draw.mouseUp (at (w - 2, yOf (w - 2)));
    t.pageTicks (2);
}

// The table is built on the first call and then shared. Its functions get the driver as an
// argument and hold no reference to one, so the same rows serve any number of drivers in turn.
inline const std::vector<EditRow>& EditDriver::rows()
{
    using T = EditDriver;
    static const std::vector<EditRow> table {
        // ---- Assignment page: pads -----------------------------------------------------------
        { "PadNote65", Page::assignment, [] (T& t) { padOfType (t, padNote); t.choose (t.assignment().noteList(), 65); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadNote0", Page::assignment, [] (T& t) { padOfType (t, padNote); t.choose (t.assignment().noteList(), 0); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadNote127", Page::assignment, [] (T& t) { padOfType (t, padNote); t.choose (t.assignment().noteList(), 127); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadChannel16", Page::assignment, [] (T& t) { padOfType (t, padNote); t.choose (t.assignment().channelList(), 16); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadTypeMidiCc", Page::assignment, [] (T& t) { padOfType (t, padMidiCc); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadController127", Page::assignment, [] (T& t) { padOfType (t, padMidiCc); t.choose (t.assignment().padControllerList(), 127); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadCcModeRelative", Page::assignment, [] (T& t) { padOfType (t, padMidiCc); t.choose (t.assignment().padCcModeList(), 1); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadProgram100", Page::assignment, [] (T& t) { padOfType (t, padProgramChange); t.choose (t.assignment().programList(), 100); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadProgramWithBankLsbMsb", Page::assignment,
          [] (T& t) {
              padOfType (t, padProgramChange);
              t.choose (t.assignment().programModeList(), pcWithBank);
              t.choose (t.assignment().bankLsbList(), 127);
              t.choose (t.assignment().bankMsbList(), 1);
          },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "PadMmc5", Page::assignment, [] (T& t) { padOfType (t, padMmc); t.choose (t.assignment().mmcList(), 5); },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "Pad16OfBank3", Page::assignment,
          [] (T& t) {
              // A click on the indicator of the current bank moves on to another, so the loop
              // clicks until bank 2, counted from zero, is shown. The pad is then 16 * 2 + 15 =
              // 47, and the bank byte is listed because getting there changes it.
              while (t.assignment().getPadBank() != 2)
                  t.click (t.assignment().padBankIndicator (t.assignment().getPadBank()));
              t.click (t.assignment().padPicture (15));
              // Swaps between two types instead of choosing a fixed one, so the edit changes the
              // record whatever the pad held before.
              t.choose (t.assignment().padTypeList(), t.assignment().padTypeList().getSelectedItemIndex() == padMmc ? padNote : padMmc);
          },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 47), { padBankOffset, 1 } }; }) },
        // ---- Encoders, pedal ------------------------------------------------------------------
        { "EncoderTypePitch", Page::assignment, [] (T& t) { encoderOne (t); t.choose (t.assignment().encoderTypeList(), encoderPitch); },
          bytes ([] (T& t) { return std::vector<Range> { encoderRecord (t, 0) }; }) },
        { "EncoderController127", Page::assignment,
          [] (T& t) {
              encoderOne (t);
              // The controller list belongs to the MIDI CC type, so that type is set first when
              // the encoder has another.
              if (t.assignment().encoderTypeList().getSelectedItemIndex() != encoderMidiCc)
                  t.choose (t.assignment().encoderTypeList(), encoderMidiCc);
              t.choose (t.assignment().encoderControllerList(), 127);
          },
          bytes ([] (T& t) { return std::vector<Range> { encoderRecord (t, 0) }; }) },
        { "EncoderModeAndChannel", Page::assignment,
          [] (T& t) {
              encoderOne (t);
              if (t.assignment().encoderTypeList().getSelectedItemIndex() != encoderMidiCc)
                  t.choose (t.assignment().encoderTypeList(), encoderMidiCc);
              t.choose (t.assignment().encoderModeList(), 3);
              t.choose (t.assignment().channelList(), 16);
          },
          bytes ([] (T& t) { return std::vector<Range> { encoderRecord (t, 0) }; }) },
        { "Encoder6OfBank2", Page::assignment,
          [] (T& t) {
              // Moves away from the current bank. The expected bytes ask for the bank afterwards,
              // so encoder 5 of bank 1, both from zero, is record 6 * 1 + 5 = 11.
              t.click (t.assignment().encoderBankIndicator (t.assignment().getEncoderBank()));
              t.click (t.assignment().encoderPicture (5));
              t.choose (t.assignment().encoderTypeList(), encoderAftertouch);
          },
          bytes ([] (T& t) { return std::vector<Range> { encoderRecord (t, 6 * t.assignment().getEncoderBank() + 5), { encoderBankOffset, 1 } }; }) },
        { "PedalTypeMidiCc", Page::assignment,
          [] (T& t) {
              // With the pedal selected, the lists of the pads edit the pedal's record.
              t.click (t.assignment().pedalPicture());
              t.choose (t.assignment().padTypeList(), t.assignment().padTypeList().getSelectedItemIndex() == padMidiCc ? padNote : padMidiCc);
          },
          fixed ({ pedalRecord() }) },
        { "PedalController64", Page::assignment,
          [] (T& t) {
              t.click (t.assignment().pedalPicture());
              if (t.assignment().padTypeList().getSelectedItemIndex() != padMidiCc)
                  t.choose (t.assignment().padTypeList(), padMidiCc);
              // Entry 66 takes over when 65 is already chosen, so the row still makes an edit when
              // it is run again.
              t.choose (t.assignment().padControllerList(), t.assignment().padControllerList().getSelectedItemIndex() == 65 ? 66 : 65);
          },
          fixed ({ pedalRecord() }) },
        // ---- Per-scene switches ---------------------------------------------------------------
        { "NoteToggle", Page::assignment, [] (T& t) { t.click (t.assignment().noteToggleSwitch()); },
          bytes ([] (T& t) { return std::vector<Range> { { sceneControl67Offset + shownScene (t), 1 } }; }) },
        { "AftertouchSwitch", Page::assignment, [] (T& t) { t.click (t.assignment().aftertouchSwitch()); },
          bytes ([] (T& t) { return std::vector<Range> { { sceneControl66Offset + shownScene (t), 1 } }; }) },
        { "AftertouchModePoly", Page::assignment, [] (T& t) {
             auto& list = t.assignment().aftertouchModeList();
             t.choose (list, list.getSelectedItemIndex() == 2 ? 1 : 2);
         },
          bytes ([] (T& t) { return std::vector<Range> { { sceneControl66Offset + shownScene (t), 1 } }; }) },
        // ---- Scene, scene bank and bank mode: where the controller stands -------------------
        { "SceneChosenThenPadEdited", Page::assignment, [] (T& t) {
             t.choose (t.assignment().sceneList(), 5);
             // The scene change gets two timer rounds before the pad is edited, so the edit
             // belongs to the new scene.
             t.pageTicks (2);
             padOfType (t, padNote);
             t.choose (t.assignment().noteList(), 65);
         },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "SceneBank3ThenNoteToggle", Page::assignment, [] (T& t) {
             // The indicator to click is read from the image anew for each click, because the
             // first click has already changed which bank is shown. The same index twice would
             // press an indicator that is no longer the current one.
             t.click (t.assignment().sceneBankIndicator (ConfigImage()[assignShownSceneBankOffset]));
             t.click (t.assignment().sceneBankIndicator (ConfigImage()[assignShownSceneBankOffset]));
             t.pageTicks (2);
             t.click (t.assignment().noteToggleSwitch());
         },
          bytes ([] (T& t) { return std::vector<Range> { { sceneControl67Offset + shownScene (t), 1 } }; }) },
        { "BankModeOnThenAftertouch", Page::assignment, [] (T& t) {
             t.click (t.assignment().bankModeSwitch());
             t.click (t.assignment().aftertouchSwitch());
         },
          bytes ([] (T& t) { return std::vector<Range> { { sceneControl66Offset + shownScene (t), 1 } }; }) },
        // ---- Undo of an edit: the restored values travel too ----------------------------------
        { "UndoOfANoteEdit", Page::assignment, [] (T& t) {
             padOfType (t, padNote);
             // Picks a note other than the present one, so the first edit is a real one: 70
             // becomes 71, and anything else becomes 70.
             const int before = t.assignment().noteList().getSelectedItemIndex();
             t.choose (t.assignment().noteList(), before == 70 ? 71 : 70);
             t.pageTicks (2);
             // The edit reached the controller; the undo must reach it as well.
             t.click (t.assignment().padPicture (1));
             // A second edit, on another pad, is the one that the single Undo takes back. The
             // first pad keeps its new note, so the row still changes something; both records are
             // listed because both are written on the way.
             t.choose (t.assignment().noteList(), 20);
             t.pageTicks (2);
             t.click (t.assignment().undoButton());
         },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0), padRecord (t, 1) }; }) },
        // Copy and paste through the page's menus.
        { "PadCopiedOntoAnotherPad", Page::assignment, [] (T& t) {
             padOfType (t, padNote);
             t.assignment().menuItemChosen (tab2::copyControlItem);
             t.click (t.assignment().padPicture (1));
             t.assignment().menuItemChosen (tab2::pasteControlItem); }, bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 16 * t.assignment().getPadBank() + 1) }; }), false, [] (T& t) {
              // Runs before the edit and gives the source an unusual note; if both pads held the
              // same record, the paste would change nothing and the row would fail.
              padOfType (t, padNote);
              t.choose (t.assignment().noteList(), 90); } },
        { "PadPastedToAllPadsOfTheBank", Page::assignment, [] (T& t) {
             padOfType (t, padNote);
             t.assignment().menuItemChosen (tab2::copyControlItem);
             t.assignment().menuItemChosen (tab2::pasteBankItem);
         },
          bytes ([] (T& t) {
              // The pasted pad is in the list too, although the paste leaves it as it was: the
              // ranges say what may change, not what must.
              std::vector<Range> r;
              for (int i = 0; i < 16; ++i)
                  r.push_back (padRecord (t, 16 * t.assignment().getPadBank() + i));
              return r;
          }) },
        { "EncoderCopiedOntoAnother", Page::assignment, [] (T& t) {
             encoderOne (t);
             t.assignment().menuItemChosen (tab2::copyControlItem);
             t.click (t.assignment().encoderPicture (4));
             t.assignment().menuItemChosen (tab2::pasteControlItem); }, bytes ([] (T& t) { return std::vector<Range> { encoderRecord (t, 6 * t.assignment().getEncoderBank() + 4) }; }), false, [] (T& t) {
              // Makes the source encoder unlike the target beforehand, for the same reason as in
              // the pad row.
              encoderOne (t);
              t.choose (t.assignment().encoderControllerList(), 111); } },
        { "SceneCopiedIntoTheNextScene", Page::assignment, [] (T& t) {
             t.assignment().menuItemChosen (tab2::copySceneItem);
             // The next entry of the sixteen in the list, with 15 going back to 0. The paste item
             // is addressed through getScene() instead of this list position, once the page has
             // moved to the new scene.
             const int next = (t.assignment().sceneList().getSelectedItemIndex() + 1) % 16;
             t.choose (t.assignment().sceneList(), next);
             t.pageTicks (2);
             t.assignment().menuItemChosen (tab2::pasteSceneItem + t.assignment().getScene()); }, bytes ([] (T& t) {
              const int s = shownScene (t);
              return std::vector<Range> { { scenesOffset + sceneSize * s, sceneSize }, { sceneControl66Offset + s, 1 }, { sceneControl67Offset + s, 1 } };
          }),
          false, [] (T& t) {
              // Changes a pad and a switch of the source scene, so the paste has something to
              // carry both in the scene's block and in the bytes outside it.
              padOfType (t, padNote);
              t.choose (t.assignment().noteList(), 93);
              t.click (t.assignment().noteToggleSwitch()); } },

        // ---- Pad response page ----------------------------------------------------------------
        { "GlobalChannel16", Page::response, [] (T& t) { t.choose (t.on<juce::ComboBox> (t.response(), "globalChannel"), 15); }, fixed ({ field (2) }) },
        { "GlobalChannel1", Page::response, [] (T& t) {
             auto& box = t.on<juce::ComboBox> (t.response(), "globalChannel");
             t.choose (box, box.getSelectedItemIndex() == 0 ? 1 : 0);
         },
          fixed ({ field (2) }) },
        { "Octave", Page::response, [] (T& t) { t.choose (t.on<juce::ComboBox> (t.response(), "octave"), 0); }, fixed ({ field (3) }) },
        { "Transpose", Page::response, [] (T& t) { t.choose (t.on<juce::ComboBox> (t.response(), "transpose"), 0); }, fixed ({ field (4) }) },
        { "PadVelocityFixed", Page::response, [] (T& t) {
             // Takes the last entry by count, so the row does not depend on how many entries come
             // before it.
             auto& box = t.on<juce::ComboBox> (t.response(), "padVelocity");
             t.choose (box, box.getNumItems() - 1);
         },
          fixed ({ field (5) }) },
        { "PadThresholdDrag", Page::response, [] (T& t) { t.drag (t.on<juce::Slider> (t.response(), "padKind0"), 0.9f); }, fixed ({ padTable (0) }) },
        { "PadKind3DragAllPads", Page::response, [] (T& t) {
             // Switched on through toggle(), so a run that finds it already on leaves it on. The
             // drag that follows then applies to all pads.
             t.toggle (t.on<juce::Button> (t.response(), "allPads"), true);
             t.drag (t.on<juce::Slider> (t.response(), "padKind3"), 0.1f);
         },
          // Switching "All Pads" on copies the selected pad's four values to every pad.
          fixed ({ padTable (0), padTable (1), padTable (2), padTable (3), { allPadsOffset, 1 } }) },
        { "PadKindReset", Page::response, [] (T& t) { t.click (t.on<juce::Button> (t.response(), "padKindReset1")); }, fixed ({ padTable (1) }), false, [] (T& t) { t.drag (t.on<juce::Slider> (t.response(), "padKind1"), 0.95f); } },
        { "GlobalSliderField9Drag", Page::response, [] (T& t) { t.drag (t.on<juce::Slider> (t.response(), "field9"), 0.05f); }, fixed ({ field (9) }) },
        { "GlobalSliderField12Drag", Page::response, [] (T& t) { t.drag (t.on<juce::Slider> (t.response(), "field12"), 0.95f); }, fixed ({ field (12) }) },
        { "RetriggerField17Drag", Page::response, [] (T& t) { t.drag (t.on<juce::Slider> (t.response(), "field17"), 0.95f); }, fixed ({ field (17) }) },
        { "GlobalSliderReset", Page::response, [] (T& t) { t.click (t.on<juce::Button> (t.response(), "fieldReset10")); }, fixed ({ field (10) }), false, [] (T& t) { t.drag (t.on<juce::Slider> (t.response(), "field10"), 0.95f); } },

        // ---- Repeat page ----------------------------------------------------------------------
        { "RepeatOn", Page::repeat, [] (T& t) {
             auto& box = t.on<juce::ComboBox> (t.repeat(), "repeat");
             t.choose (box, box.getSelectedItemIndex() == 1 ? 0 : 1);
         },
          fixed ({ field (18) }) },
        { "Clock", Page::repeat, [] (T& t) {
             auto& box = t.on<juce::ComboBox> (t.repeat(), "clock");
             t.choose (box, box.getSelectedItemIndex() == 1 ? 0 : 1);
         },
          fixed ({ field (19) }) },
        { "RepeatMode", Page::repeat, [] (T& t) {
             auto& box = t.on<juce::ComboBox> (t.repeat(), "repeatMode");
             t.choose (box, box.getSelectedItemIndex() == box.getNumItems() - 1 ? 0 : box.getNumItems() - 1);
         },
          fixed ({ field (24) }) },
        { "TimeDivisionLast", Page::repeat, [] (T& t) {
             auto& box = t.on<juce::ComboBox> (t.repeat(), "timeDivision");
             t.choose (box, box.getSelectedItemIndex() == box.getNumItems() - 1 ? 0 : box.getNumItems() - 1);
         },
          fixed ({ field (21) }) },
        { "SwingLast", Page::repeat, [] (T& t) {
             auto& box = t.on<juce::ComboBox> (t.repeat(), "swing");
             t.choose (box, box.getSelectedItemIndex() == box.getNumItems() - 1 ? 0 : box.getNumItems() - 1);
         },
          fixed ({ field (23) }) },
        { "GateDragLow", Page::repeat, [] (T& t) { t.drag (t.on<juce::Slider> (t.repeat(), "gate"), 0.02f); }, fixed ({ field (22) }) },
        { "TempoDragHigh", Page::repeat, [] (T& t) { t.drag (t.on<juce::Slider> (t.repeat(), "tempo"), 0.98f); }, fixed ({ field (20) }) },
        { "TempoReset", Page::repeat, [] (T& t) { t.click (t.on<juce::Button> (t.repeat(), "tempoReset")); }, fixed ({ field (20) }), false, [] (T& t) { t.drag (t.on<juce::Slider> (t.repeat(), "tempo"), 0.02f); } },
        { "GateReset", Page::repeat, [] (T& t) { t.click (t.on<juce::Button> (t.repeat(), "gateReset")); }, fixed ({ field (22) }), false, [] (T& t) { t.drag (t.on<juce::Slider> (t.repeat(), "gate"), 0.9f); } },

        // ---- Curves page ----------------------------------------------------------------------
        { "CurvePointDragged", Page::curves, [] (T& t) { dragPoint (t, 12, -40); }, bytes ([] (T& t) { return std::vector<Range> { curve (t.curves().getCurveIndex()) }; }) },
        { "CurveValueSlider", Page::curves, [] (T& t) {
             // The point slider selects which point the value slider acts on, so it has to be set
             // first.
             t.curves().getPointSlider().setValue (20, juce::sendNotificationSync);
             t.drag (t.curves().getValueSlider(), 0.1f);
         },
          bytes ([] (T& t) { return std::vector<Range> { curve (t.curves().getCurveIndex()) }; }) },
        { "CurveStrokeDrawn", Page::curves, [] (T& t) { drawStroke (t); }, bytes ([] (T& t) { return std::vector<Range> { curve (t.curves().getCurveIndex()) }; }) },
        { "CurveTwoChosenAndDragged", Page::curves, [] (T& t) {
             // Choosing another curve is an edit of its own: it also sets field 5, the one behind
             // the pad velocity list, so that field is listed beside the curve.
             t.choose (t.curves().getCurveBox(), 1);
             dragPoint (t, 8, 30);
         },
          fixed ({ curve (1), field (5) }) },

        // ---- Device page ----------------------------------------------------------------------
        { "LoadVemoConfigThenSaveToVemo", Page::device, [] (T& t) { t.loadFile(); }, fixed ({ { 0, imageSize } }) },
        { "ResetToFactory", Page::device, [] (T& t) {
              // Answers the confirmation at once, so no modal window opens. The factory reset
              // fills the controller's stored memory itself, which is why this row says that no
              // save follows.
              t.device().askConfirmation = [] { return 100; };
              t.click (t.device().getResetFactoryButton()); }, fixed ({ { 0, comparedSize } }), true, [] (T& t) {
              // Edits two pages and saves both, so the stored memory as well as the working memory
              // is away from the factory state before the reset.
              t.show (Page::assignment);
              padOfType (t, padNote);
              t.choose (t.assignment().noteList(), 99);
              t.pageTicks (2);
              t.click (t.assignment().saveButton());
              // The first save must have finished before the next page is opened and edited, or
              // the two would overlap.
              t.settle();
              t.show (Page::response);
              t.choose (t.on<juce::ComboBox> (t.response(), "globalChannel"), 9);
              t.settle();
              t.click (t.on<juce::Button> (t.response(), "save")); } },

        // ---- Curves page: a curve copied and pasted into another ------------------------------
        { "CurveCopiedAndPastedIntoAnother", Page::curves, [] (T& t) {
             // Menu names count from one and indices from zero: curve 0 is "Dynamic Curve 1".
             const auto name = [] (int k) { return "Dynamic Curve " + juce::String (k + 1); };
             // By the item's text, through the page's own menu and its handling of the choice.
             const auto fromMenu = [&t] (const juce::String& text) {
                 // Built anew for each choice, because what the menu offers can depend on what has
                 // been copied.
                 const auto menu = t.curves().buildCurveMenu();
                 // The second argument makes the search enter submenus. Entries that merely open a
                 // submenu and disabled ones are passed over, since a user could not choose them.
                 for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                     if (it.getItem().text == text && it.getItem().subMenu == nullptr && it.getItem().isEnabled)
                     {
                         t.curves().handleCurveMenuChoice (it.getItem().itemID);
                         drain();
                         return;
                     }
                 t.failed ("the curves page's menu offers no " + text.toStdString());
             };
             const int source = t.curves().getCurveIndex();
             fromMenu ("Copy " + name (source));
             // The next curve unlike the shown one, so that the paste changes it.
             int target = (source + 1) % curveCount;
             // Runs from the farthest curve to the nearest, and a later match replaces an earlier
             // one, so the nearest curve after the source that differs wins. With source 0, if
             // curve 1 equals it while 2 and 3 differ, the target is first 3, then 2, and stays 2.
             // If no curve differs, the next one is kept.
             for (int k = curveCount - 1; k >= 1; --k)
                 if (readCurveTable (ConfigImage(), (source + k) % curveCount) != readCurveTable (ConfigImage(), source))
                     target = (source + k) % curveCount;
             fromMenu (name (target));
             // Checks the paste in the editor's image before the target is shown. Showing it
             // afterwards also makes the row's expected bytes name the target, since they ask for
             // the curve on display.
             if (readCurveTable (ConfigImage(), target) != readCurveTable (ConfigImage(), source))
                 return t.failed ("the paste left " + name (target).toStdString() + " unlike the copied curve");
             // "Save To Vemo" stores the curve shown: the user shows the pasted one to save it.
             t.choose (t.curves().getCurveBox(), target);
         },
          bytes ([] (T& t) { return std::vector<Range> { curve (t.curves().getCurveIndex()), field (5) }; }) },
    };
    return table;
}
} // namespace vemo::everyedit

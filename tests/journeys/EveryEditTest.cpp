// Every edit a user can make, on every page, reaches the controller: driven through the real
// control, from the situations a user meets it in, against the virtual controller through the
// real frame, pages and device link. One table of edits; every edit runs from every start.
#include "frame/RigTestSupport.h"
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

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vemo::everyedit
{
namespace
{
using frametest::drain;
using pagetest::child;
using pagetest::SliderDrag;

enum class Page
{
    assignment,
    response,
    repeat,
    curves,
    device
};

enum class Start
{
    firstRead,               // the first action after the first configuration read
    afterReplug,             // pulled out, plugged in again and read again
    afterSceneAndPageSwitch, // another scene shown, another page and back
    afterFileLoad,           // a file loaded and written to the controller
    syncOff                  // "Sync" switched off first (assignment page only)
};

const char* nameOf (Start s)
{
    switch (s)
    {
        case Start::firstRead: return "FirstRead";
        case Start::afterReplug: return "AfterReplug";
        case Start::afterSceneAndPageSwitch: return "AfterSceneAndPageSwitch";
        case Start::afterFileLoad: return "AfterFileLoad";
        case Start::syncOff: return "SyncOff";
    }
    return "?";
}

struct Range
{
    int offset, length;
};

class EveryEdit;

struct EditRow
{
    const char* name;
    Page page;
    // Drives the real control as a user does; the page's own sending follows from it.
    std::function<void (EveryEdit&)> edit;
    // The image bytes the edit may change; it must change at least one of them.
    std::function<std::vector<Range> (EveryEdit&)> bytes;
    // The stored memory is left to the controller (the factory resets): no save follows.
    bool controllerStoresItself = false;
    // Sets up what the edit changes (a value away from what a reset restores), sent before it.
    std::function<void (EveryEdit&)> prepare = nullptr;
};

// Offsets the quit decision leaves out on purpose: the current scene and the banks are where
// the user stands, not a setting.
bool isNavigation (int offset)
{
    return offset == currentSceneOffset || offset == padBankOffset || offset == encoderBankOffset;
}

std::vector<int> settingDifferences (const ImageBytes& a, const ImageBytes& b)
{
    std::vector<int> result;
    for (int o : carriedDifferences (a, b))
        if (! isNavigation (o))
            result.push_back (o);
    return result;
}

std::string describe (const std::vector<int>& offsets)
{
    std::ostringstream s;
    for (size_t i = 0; i < offsets.size() && i < 12; ++i)
        s << (i ? ", " : "") << offsets[i];
    if (offsets.size() > 12)
        s << " ... (" << offsets.size() << " in all)";
    return s.str();
}

class EveryEdit : public frametest::RigTest
    , public ::testing::WithParamInterface<std::tuple<int, Start>>
{
public:
    static const std::vector<EditRow>& rows();

    //==========================================================================
    // The user's means: pages, controls, time.
    tab2& assignment() { return frame->getAssignmentPage(); }
    tab1& curves() { return frame->getCurvesPage(); }
    tab0& device() { return frame->getDevicePage(); }
    juce::Component& response() { return *frame->getTabs().getTabContentComponent (MainComponent::responseTab); }
    juce::Component& repeat() { return *frame->getTabs().getTabContentComponent (MainComponent::repeatTab); }

    template <typename Type>
    Type& on (juce::Component& page, const char* id)
    {
        return child<Type> (page, id);
    }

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
        frame->getTabs().setCurrentTabIndex (tabOf (p));
        auto* page = frame->getTabs().getCurrentContentComponent();
        if (page != nullptr && page->getWidth() > 0)
            page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        step (2);
    }

    void click (juce::Button& b)
    {
        b.triggerClick();
        drain();
    }

    void choose (juce::ComboBox& list, int entry)
    {
        list.setSelectedItemIndex (entry, juce::sendNotificationSync);
        drain();
    }

    void toggle (juce::Button& b, bool on)
    {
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
        for (int i = 0; i < n; ++i)
        {
            for (auto* timer : pageTimers())
                timer->timerCallback();
            drain();
            step (10);
        }
    }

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
    ImageBytes working() { return controller (VirtualController::Memory::working); }
    ImageBytes stored() { return controller (VirtualController::Memory::stored); }

    bool connected()
    {
        return frame->getDeviceLink().isConnectionEstablished() && ! frame->getCover (0).isVisible();
    }

    void waitForRead()
    {
        ASSERT_TRUE (reachedWithin ([&] { return connected(); }, 600)) << "the configuration was never read";
        settle();
    }

    void replug()
    {
        rig.controller().pullOut();
        ASSERT_TRUE (reachedWithin ([&] { return ! frame->getDeviceLink().isConnectionEstablished(); }, 200));
        step (10);
        rig.controller().plugIn();
        waitForRead();
    }

    // A configuration unlike the controller's, in a file the device page loads.
    void loadFile()
    {
        // Each load differs from the one before it.
        const int n = filesLoaded++;
        auto image = ConfigImage();
        for (int pad = 0; pad < 16; ++pad)
            setPadField (image, image[currentSceneOffset], pad, padNote, 1, 40 + 20 * n + pad);
        setGlobalField (image, 2, 5 + n);  // global channel
        setGlobalField (image, 18, 1 - n); // repeat
        auto table = readCurveTable (image, 2);
        for (auto& v : table)
            v = (std::uint8_t) juce::jlimit (1, 127, v / 2 + 10 + 7 * n);
        writeCurveTable (image, 2, table);
        ConfigImage() = image;
        ASSERT_EQ (saveConfigFile (loadedFile), FileOutcome::saved);
        ConfigImage() = SyncedImage();

        show (Page::device);
        device().chooseFiles = [this] (const tab0::FileRequest&, tab0::FilesChosen done) {
            done (juce::StringArray (loadedFile.getFullPathName()));
        };
        click (device().getLoadConfigButton());
        // The whole configuration goes out, then the closing phase ends it.
        ASSERT_TRUE (reachedWithin ([&] { return settingDifferences (working(), image).empty(); }, 3000))
            << "the loaded file never reached the controller: " << describe (settingDifferences (working(), image));
        step (400);
        settle();
    }

    void enter (Start start, Page page)
    {
        waitForRead();
        switch (start)
        {
            case Start::firstRead: break;
            case Start::afterReplug: replug(); break;
            case Start::afterSceneAndPageSwitch:
                show (Page::assignment);
                choose (assignment().sceneList(), 2);
                pageTicks (2);
                show (page == Page::repeat ? Page::response : Page::repeat);
                break;
            case Start::afterFileLoad: loadFile(); break;
            case Start::syncOff:
                show (Page::assignment);
                toggle (assignment().syncSwitch(), false);
                break;
        }
        show (page);
    }

    // What the user is told at quit: true when the editor would ask about unsaved changes.
    static bool quitAsks() { return quitNeedsQuestion(); }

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
        if (page == Page::curves)
            show (Page::response);
    }

    juce::File loadedFile = juce::File::createTempFile (".vemo");
    int filesLoaded = 0;

    EveryEdit()
    {
        // Time is the test's: the pages' timers are called by hand.
        for (auto* timer : pageTimers())
            timer->stopTimer();
    }

    ~EveryEdit() override { loadedFile.deleteFile(); }
};

//==============================================================================
// Helpers for the byte names of the rows.
int shownScene (EveryEdit& t) { return t.assignment().getScene(); }

Range padRecord (EveryEdit& t, int pad) { return { padRecordOffset (shownScene (t), pad), padRecordSize }; }
Range encoderRecord (EveryEdit& t, int encoder) { return { encoderRecordOffset (shownScene (t), encoder), encoderRecordSize }; }
Range pedalRecord() { return { pedalOffset, padRecordSize + 1 }; }
Range field (int index)
{
    return index == 20 ? Range { 278, 2 } : Range { globalFieldOffset (index), 1 };
}
Range padTable (int kind) { return { padResponseEntryOffset ((PadResponseKind) kind, 0), 64 }; }
Range curve (int k) { return { curvesOffset + curveSize * k, curveSize }; }

std::function<std::vector<Range> (EveryEdit&)> bytes (std::function<std::vector<Range> (EveryEdit&)> f) { return f; }
std::function<std::vector<Range> (EveryEdit&)> fixed (std::vector<Range> r)
{
    return [r] (EveryEdit&) { return r; };
}

// The assignment page with pad 1 selected and made a pad of the given type.
void padOfType (EveryEdit& t, int type)
{
    t.click (t.assignment().padPicture (0));
    if (t.assignment().padTypeList().getSelectedItemIndex() != type)
        t.choose (t.assignment().padTypeList(), type);
}

void encoderOne (EveryEdit& t) { t.click (t.assignment().encoderPicture (0)); }

// Drags control point i of the shown curve by dy pixels.
void dragPoint (EveryEdit& t, int i, int dy)
{
    auto& editor = t.curves().getEditor();
    const auto p = t.curves().getEditedList().points[(size_t) i];
    const int x = curvescreen::pointToScreenX (p.x, editor.getWidth()), y = curvescreen::pointToScreenY (p.y, editor.getHeight());
    const auto at = [&] (int px, int py) {
        const auto pos = juce::Point<float> ((float) px, (float) py);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &editor, &editor, now, juce::Point<float> ((float) x, (float) y), now, 1, true);
    };
    editor.mouseDown (at (x, y));
    editor.mouseDrag (at (x, y + dy / 2));
    editor.mouseDrag (at (x, y + dy));
    editor.mouseUp (at (x, y + dy));
    drain();
}

// A stroke from the left bar to the right one, loud for soft hits.
void drawStroke (EveryEdit& t)
{
    t.click (t.curves().getDrawButton());
    auto& draw = t.curves().getDrawing();
    const int w = draw.getWidth(), h = draw.getHeight();
    auto yOf = [h, w] (int x) { return h / 8 + (x * h * 3 / 4) / juce::jmax (1, w); };
    auto at = [&] (int x, int y) {
        const auto pos = juce::Point<float> ((float) x, (float) y);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &draw, &draw, now, pos, now, 1, false);
    };
    draw.mouseDown (at (1, yOf (1)));
    for (int x = 1; x < w; x += 6)
    {
        draw.mouseDrag (at (x, yOf (x)));
        draw.timerCallback();
    }
    draw.mouseUp (at (w - 2, yOf (w - 2)));
    t.pageTicks (2);
}

const std::vector<EditRow>& EveryEdit::rows()
{
    using T = EveryEdit;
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
              while (t.assignment().getPadBank() != 2)
                  t.click (t.assignment().padBankIndicator (t.assignment().getPadBank()));
              t.click (t.assignment().padPicture (15));
              t.choose (t.assignment().padTypeList(), t.assignment().padTypeList().getSelectedItemIndex() == padMmc ? padNote : padMmc);
          },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 47), { padBankOffset, 1 } }; }) },
        // ---- Encoders, pedal ------------------------------------------------------------------
        { "EncoderTypePitch", Page::assignment, [] (T& t) { encoderOne (t); t.choose (t.assignment().encoderTypeList(), encoderPitch); },
          bytes ([] (T& t) { return std::vector<Range> { encoderRecord (t, 0) }; }) },
        { "EncoderController127", Page::assignment,
          [] (T& t) {
              encoderOne (t);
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
              t.click (t.assignment().encoderBankIndicator (t.assignment().getEncoderBank()));
              t.click (t.assignment().encoderPicture (5));
              t.choose (t.assignment().encoderTypeList(), encoderAftertouch);
          },
          bytes ([] (T& t) { return std::vector<Range> { encoderRecord (t, 6 * t.assignment().getEncoderBank() + 5), { encoderBankOffset, 1 } }; }) },
        { "PedalTypeMidiCc", Page::assignment,
          [] (T& t) {
              t.click (t.assignment().pedalPicture());
              t.choose (t.assignment().padTypeList(), t.assignment().padTypeList().getSelectedItemIndex() == padMidiCc ? padNote : padMidiCc);
          },
          fixed ({ pedalRecord() }) },
        { "PedalController64", Page::assignment,
          [] (T& t) {
              t.click (t.assignment().pedalPicture());
              if (t.assignment().padTypeList().getSelectedItemIndex() != padMidiCc)
                  t.choose (t.assignment().padTypeList(), padMidiCc);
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
             t.pageTicks (2);
             padOfType (t, padNote);
             t.choose (t.assignment().noteList(), 65);
         },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0) }; }) },
        { "SceneBank3ThenNoteToggle", Page::assignment, [] (T& t) {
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
             const int before = t.assignment().noteList().getSelectedItemIndex();
             t.choose (t.assignment().noteList(), before == 70 ? 71 : 70);
             t.pageTicks (2);
             // The edit reached the controller; the undo must reach it as well.
             t.click (t.assignment().padPicture (1));
             t.choose (t.assignment().noteList(), 20);
             t.pageTicks (2);
             t.click (t.assignment().undoButton());
         },
          bytes ([] (T& t) { return std::vector<Range> { padRecord (t, 0), padRecord (t, 1) }; }) },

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
             auto& box = t.on<juce::ComboBox> (t.response(), "padVelocity");
             t.choose (box, box.getNumItems() - 1);
         },
          fixed ({ field (5) }) },
        { "PadThresholdDrag", Page::response, [] (T& t) { t.drag (t.on<juce::Slider> (t.response(), "padKind0"), 0.9f); }, fixed ({ padTable (0) }) },
        { "PadKind3DragAllPads", Page::response, [] (T& t) {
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
             t.curves().getPointSlider().setValue (20, juce::sendNotificationSync);
             t.drag (t.curves().getValueSlider(), 0.1f);
         },
          bytes ([] (T& t) { return std::vector<Range> { curve (t.curves().getCurveIndex()) }; }) },
        { "CurveStrokeDrawn", Page::curves, [] (T& t) { drawStroke (t); }, bytes ([] (T& t) { return std::vector<Range> { curve (t.curves().getCurveIndex()) }; }) },
        { "CurveTwoChosenAndDragged", Page::curves, [] (T& t) {
             t.choose (t.curves().getCurveBox(), 1);
             dragPoint (t, 8, 30);
         },
          fixed ({ curve (1), field (5) }) },

        // ---- Device page ----------------------------------------------------------------------
        { "LoadVemoConfigThenSaveToVemo", Page::device, [] (T& t) { t.loadFile(); }, fixed ({ { 0, imageSize } }) },
        { "ResetToFactory", Page::device, [] (T& t) {
              t.device().askConfirmation = [] { return 100; };
              t.click (t.device().getResetFactoryButton()); }, fixed ({ { 0, comparedSize } }), true, [] (T& t) {
              t.show (Page::assignment);
              padOfType (t, padNote);
              t.choose (t.assignment().noteList(), 99);
              t.pageTicks (2);
              t.click (t.assignment().saveButton());
              t.settle();
              t.show (Page::response);
              t.choose (t.on<juce::ComboBox> (t.response(), "globalChannel"), 9);
              t.settle();
              t.click (t.on<juce::Button> (t.response(), "save")); } },
    };
    return table;
}

//==============================================================================
TEST_P (EveryEdit, ReachesTheControllerIsStoredAndTheQuitDecisionTellsTheTruth)
{
    const auto& row = rows()[(size_t) std::get<0> (GetParam())];
    const Start start = std::get<1> (GetParam());
    if (start == Start::syncOff && row.page != Page::assignment)
        GTEST_SKIP() << "only the assignment page has \"Sync\"";

    enter (start, row.page);
    if (HasFatalFailure())
        return;
    if (row.prepare != nullptr)
    {
        row.prepare (*this);
        leave (row.page);
        settle();
        show (row.page);
    }
    const auto before = ConfigImage();
    ASSERT_EQ (describe (settingDifferences (working(), before)), "")
        << "before the edit the controller's working memory already differs from the editor";
    EXPECT_EQ (quitAsks(), ! settingDifferences (stored(), before).empty())
        << "before the edit: the quit decision does not match the controller's stored memory";

    row.edit (*this);
    if (HasFatalFailure())
        return;
    leave (row.page);
    settle();

    // The edit changed its bytes and no others.
    const auto edited = ConfigImage();
    const auto changed = carriedDifferences (before, edited);
    const auto named = row.bytes (*this);
    std::vector<int> outside;
    for (int o : changed)
    {
        bool inside = isNavigation (o);
        for (const auto& r : named)
            inside = inside || (o >= r.offset && o < r.offset + r.length);
        if (! inside)
            outside.push_back (o);
    }
    std::vector<int> changedSettings;
    for (int o : changed)
        if (! isNavigation (o))
            changedSettings.push_back (o);
    EXPECT_FALSE (changedSettings.empty()) << "the edit changed nothing in the editor";
    EXPECT_EQ (describe (outside), "") << "the edit changed bytes outside its own";

    // The controller's working memory holds the edit, and nothing else that the wire carries moved.
    EXPECT_EQ (describe (settingDifferences (working(), edited)), "") << "after the send, the controller's working memory differs";
    EXPECT_EQ (quitAsks(), ! settingDifferences (stored(), edited).empty())
        << "after the send: the quit decision does not match the controller's stored memory";

    if (! row.controllerStoresItself)
    {
        save (row.page);
        EXPECT_EQ (describe (settingDifferences (working(), ConfigImage())), "") << "after the save, the working memory differs";
        EXPECT_EQ (quitAsks(), ! settingDifferences (stored(), ConfigImage()).empty())
            << "after \"Save To Vemo\": the quit decision does not match the controller's stored memory";
        std::vector<int> notStored;
        for (int o : changedSettings)
        {
            const auto mask = carriedBits (edited, stored());
            if (((stored()[(size_t) o] ^ edited[(size_t) o]) & mask[(size_t) o]) != 0)
                notStored.push_back (o);
        }
        EXPECT_EQ (describe (notStored), "") << "\"Save To Vemo\" did not store the edit";
    }

    // A power cycle and a new read show the edit again.
    replug();
    if (HasFatalFailure())
        return;
    std::vector<int> lost;
    const auto mask = carriedBits (edited, ConfigImage());
    for (int o : changedSettings)
        if (((ConfigImage()[(size_t) o] ^ edited[(size_t) o]) & mask[(size_t) o]) != 0)
            lost.push_back (o);
    EXPECT_EQ (describe (lost), "") << "after a power cycle and a new read the edit is gone";
    EXPECT_FALSE (quitAsks()) << "right after a read nothing is unsaved";
}

std::vector<int> rowIndexes()
{
    std::vector<int> r;
    for (int i = 0; i < (int) EveryEdit::rows().size(); ++i)
        r.push_back (i);
    return r;
}

INSTANTIATE_TEST_SUITE_P (Table, EveryEdit,
                          ::testing::Combine (::testing::ValuesIn (rowIndexes()),
                                              ::testing::Values (Start::firstRead, Start::afterReplug, Start::afterSceneAndPageSwitch,
                                                                 Start::afterFileLoad, Start::syncOff)),
                          [] (const ::testing::TestParamInfo<std::tuple<int, Start>>& info) {
                              return std::string (EveryEdit::rows()[(size_t) std::get<0> (info.param)].name) + "_" + nameOf (std::get<1> (info.param));
                          });
} // namespace
} // namespace vemo::everyedit

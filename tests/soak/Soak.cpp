#include "soak/Soak.h"

#include "device/FirmwareBuffers.h"
#include "virtual/ControllerFirmware.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

namespace vemo::soak
{
namespace
{
using everyedit::drain;
using everyedit::EditDriver;
using everyedit::EditRow;
using everyedit::Page;
using Mode = VirtualController::Mode;

const juce::String saveFinishedText ("Save Finished.");
const juce::String programmedText ("Programming is finished.Please turn on your Vemo again.");

// How long the link may stay busy without a break, in steps. A transfer waits at most the
// acknowledgement time-out for each reply; the slack covers a transfer that starts as another ends.
constexpr int transferWatchdogSteps = 3 * MsgProcessingCenter::acknowledgeTimeoutTicks;
// A firmware update runs its two passes over every block; a lost controller ends it by time-out.
constexpr int updateWatchdogSteps = 6000;

// The verbs, with their weights in a random list and the range of their argument.
struct Verb
{
    const char* name;
    int weight;
    int argCount; // the argument is drawn from 0 .. argCount - 1
};

const Verb verbs[] = {
    { "edit", 300, 0 }, // a row of the every-edit table (argument: the row)
    { "show", 60, 6 },  // a tab
    { "undo", 40, 4 },  // on the assignment, response, curves or repeat page
    { "redo", 25, 4 },
    { "save", 40, 5 },        // "Save To Vemo" of a page (0: the device page's full save)
    { "wait", 120, 8 },       // page timer ticks, 10 steps each
    { "step", 80, 40 },       // single steps, for faults between two messages
    { "loadGood", 15, 1000 }, // a good configuration file
    { "loadBad", 10, 6 },     // a broken file, a missing one, or the chooser cancelled
    { "saveFile", 10, 6 },    // "Save Vemo Config"
    { "resetFactory", 5, 4 }, // 0: the question is answered "no"
    { "resetCurves", 5, 4 },
    { "firmware", 4, 30 }, // a firmware file chosen and "Update ROM", "Yes" or "No"
    { "newUpdate", 2, 2 }, // "Have A New Update" when it is offered
    { "pullOut", 15, 1 },
    { "plugIn", 20, 1 },
    { "powerCycle", 6, 10 }, // off (at least half a second) and on again
    { "vanish", 10, 120 },   // pulled out after that many more received messages
    { "silentOn", 6, 1 },
    { "silentOff", 8, 1 },
    { "dropAck", 15, 12 }, // that acknowledgement from now is lost
    { "demoOn", 5, 10 },
    { "demoOff", 5, 1 },
    { "hitPad", 15, 16 * 8 }, // played on the controller
    { "selectScene", 8, 48 }, // picked on the controller
    { "quiet", 6, 1 },        // a quiet point with the full check
};

const Verb* findVerb (const std::string& name)
{
    for (const auto& v : verbs)
        if (name == v.name)
            return &v;
    return nullptr;
}

// The table rows a random session uses: all but the one that checks its own file load.
const std::vector<int>& editRows()
{
    static const std::vector<int> rows = [] {
        std::vector<int> r;
        const auto& all = EditDriver::rows();
        for (int i = 0; i < (int) all.size(); ++i)
            if (std::string (all[(size_t) i].name) != "LoadVemoConfigThenSaveToVemo")
                r.push_back (i);
        return r;
    }();
    return rows;
}

int rowNamed (const std::string& name)
{
    const auto& all = EditDriver::rows();
    for (int i = 0; i < (int) all.size(); ++i)
        if (name == all[(size_t) i].name)
            return i;
    return -1;
}

// Process-wide state every session starts from.
struct FreshProcessState
{
    FreshProcessState() { reset(); }
    ~FreshProcessState() { reset(); }

    static void reset()
    {
        resetLinkState();
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        quitQuestionShowing = 0;
        std::fill (MainFirmwareBuffer().begin(), MainFirmwareBuffer().end(), std::uint8_t (0));
        std::fill (BootLoaderBuffer().begin(), BootLoaderBuffer().end(), std::uint8_t (0));
    }
};

class Session : private FreshProcessState
    , public EditDriver
{
public:
    Session()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vemo-soak", {});
        folder.createDirectory();
        device().chooseFiles = [this] (const tab0::FileRequest&, tab0::FilesChosen done) { done (chosen); };
        device().askConfirmation = [this] { return confirmation; };
        device().askToReplace = [] (const juce::File&) { return true; };
        // Some loads are called off at their change list; replaced edits go back every other time.
        frame.writeAnswer = true;
        frame->askToPutBack = [this] (ChangeQuestion, std::function<void (bool)> answer) { answer (++putBackOffers % 2 == 1); };
    }

    ~Session() override { folder.deleteRecursively(); }

    void failed (const std::string& what) override { throw Fault (what); }

    void afterStep() override
    {
        ++steps;
        // Gone by itself too (vanished): a plug-in counts its half second from then.
        const bool unplugged = rig.controller().mode() == Mode::unplugged;
        if (unplugged && ! wasUnplugged)
            pulledOutAtStep = steps;
        wasUnplugged = unplugged;
        auto& link = frame->getDeviceLink();
        const bool updating = link.firmware().waitingForReply() || frame->isFirmwareUpdateRunning();
        busyUpdateSteps = updating ? busyUpdateSteps + 1 : 0;
        busyTransferSteps = link.transfers().transferPending() ? busyTransferSteps + 1 : 0;
        if (busyTransferSteps > transferWatchdogSteps)
            throw Fault ("a transfer outlived its watchdog: still pending after " + std::to_string (busyTransferSteps) + " steps; " + trace());
        if (busyUpdateSteps > updateWatchdogSteps)
            throw Fault ("a firmware update outlived its watchdog: still running after " + std::to_string (busyUpdateSteps) + " steps");
    }

    //==========================================================================
    void start()
    {
        if (! waitForRead())
            throw Fault ("the configuration was never read at start");
    }

    void perform (const Action& a)
    {
        const std::string& v = a.verb;
        auto& c = rig.controller();
        if (v == "edit")
            edit (a.arg);
        else if (v == "show")
            showTab (a.arg);
        else if (v == "undo" || v == "redo")
            history (a.arg, v == "undo");
        else if (v == "save")
            savePage (a.arg);
        else if (v == "wait")
            pageTicks (1 + a.arg);
        else if (v == "step")
            step (1 + a.arg);
        else if (v == "loadGood")
            loadGood (a.arg);
        else if (v == "loadBad")
            loadBad (a.arg);
        else if (v == "saveFile")
            saveFile (a.arg);
        else if (v == "resetFactory" || v == "resetCurves")
            reset (v == "resetFactory" ? device().getResetFactoryButton() : device().getResetCurvesButton(), a.arg);
        else if (v == "firmware")
            firmware (a.arg);
        else if (v == "newUpdate")
            newUpdate (a.arg);
        else if (v == "pullOut")
            pullOut();
        else if (v == "plugIn")
            plugIn();
        else if (v == "powerCycle")
        {
            pullOut();
            step (5 * a.arg);
            plugIn();
        }
        else if (v == "vanish")
            c.vanishAfterReceived (1 + a.arg);
        else if (v == "silentOn")
            c.setSilent (true);
        else if (v == "silentOff")
            c.setSilent (false);
        else if (v == "dropAck")
            c.dropAcknowledgement (1 + a.arg);
        else if (v == "demoOn")
            c.setDemo (true, 100 + 150 * a.arg);
        else if (v == "demoOff")
            c.setDemo (false);
        else if (v == "hitPad")
            c.hitPad (a.arg % 16, 32 * (a.arg / 16));
        else if (v == "selectScene")
            c.selectScene (a.arg);
        else if (v == "quiet")
            quietPoint();
        drain();
    }

    // One line of what the user and the controller see, for following a replay.
    std::string trace()
    {
        static const char* modes[] = { "unplugged", "reenumerating", "normal", "bootLoader" };
        auto& link = frame->getDeviceLink();
        std::ostringstream s;
        s << "controller " << modes[(int) rig.controller().mode()] << (link.isConnectionEstablished() ? ", connected" : ", not connected")
          << ", tab " << frame->getTabs().getCurrentTabIndex() << (frame->getTabs().isVisible() ? "" : " (pages hidden)")
          << (frame->getCover (0).isVisible() ? ", dimmed" : "") << (linkAtRest() ? "" : ", link busy") << ", status \""
          << (frame->getStatusLabel().isVisible() ? statusText() : "") << "\", device page \"" << device().getStatusLabel().getText()
          << "\" mode \"" << device().getModeLabel().getText() << "\"";
        const auto& t = link.transfers().state();
        s << ", transfer: full save " << t.fullSaveStep << "/" << t.fullSaveParameters << ", scene " << t.scene << " control " << t.control
          << ", curve " << t.curve << " part " << t.curvePart << ", global " << t.globalStep << ", repeat " << t.repeatStep
          << (t.messageOut ? ", waiting" : ", not waiting") << ", ticks without reply " << link.ticksWithoutAcknowledgement();
        const auto got = rig.controller().received();
        s << ", controller received " << got.size();
        if (! got.empty())
        {
            s << ", last";
            for (size_t i = 0; i < got.back().size() && i < 9; ++i)
                s << " " << juce::String::toHexString ((int) got.back()[i]);
        }
        return s.str();
    }

    // The window can be worked with, or says why not: pages hidden or dimmed come with a text.
    void checkWindow()
    {
        auto& f = *frame;
        const auto& status = f.getStatusLabel();
        // The frame's status, or on the device page its own (a file being written).
        const bool explained = (status.isVisible() && status.getText().trim().isNotEmpty()) || (f.getTabs().getCurrentTabIndex() == MainComponent::deviceTab && device().getStatusLabel().getText().trim().isNotEmpty());
        if (! f.getTabs().isVisible() && ! explained)
            throw Fault ("window unusable: the pages are hidden and no text says why");
        if (f.getCover (0).isVisible() && ! explained)
            throw Fault ("window unusable: the pages are dimmed and no text says why");
        if (! f.getTabs().isVisible() && ! (f.getYesButton().isVisible() || f.getProgressSlider().isVisible()))
            throw Fault ("window unusable: the pages are hidden with neither a question nor a progress bar");
    }

    //==========================================================================
    // A quiet point: the link must come to rest on its own (watchdogs), then with the controller
    // back to normal the quit decision must tell the truth, a full save must store the editor's
    // image and a new read must show it again.
    void quietPoint()
    {
        note ("quiet point");
        if (! reachedQuiet (3000))
            throw Fault ("quiet point: the link never came to rest with the controller as it was");

        auto& c = rig.controller();
        c.setSilent (false);
        c.dropAcknowledgement (0);
        c.vanishAfterReceived (-1);
        c.vanishAfterSent (-1);
        c.setDemo (false);
        if (frame->getNoButton().isVisible())
            click (frame->getNoButton());
        if (c.mode() == Mode::unplugged)
            plugIn();
        // Read again: running its firmware, not only found in its boot loader.
        const auto readAgain = [&] { return connected() && linkAtRest() && ! frame->getCover (2).isVisible() && c.mode() == Mode::normal; };
        if (! reachedWithin (readAgain, 600))
        {
            // As the status asks: the user turns the controller off and on, or reconnects it.
            replugBy (10);
            note ("quiet point, reconnected");
            if (c.mode() == Mode::bootLoader)
            {
                // Left without its firmware: programmed again from its boot loader.
                recoverFromBootLoader();
                replugBy (10);
            }
            if (! reachedWithin (readAgain, 1500))
                throw Fault ("quiet point: the controller was never read again; status \"" + statusText() + "\"");
        }
        settle();
        if (! reachedQuiet (3000))
            throw Fault ("quiet point: the link never came to rest with the controller back to normal");
        checkWindow();

        checkQuitDecision ("at a quiet point");

        note ("quiet point, before the full save");
        // "Save To Vemo" on the device page: the whole image goes out and is stored.
        showTab (MainComponent::deviceTab);
        click (device().getSaveToVemoButton());
        if (! reachedWithin ([&] { return device().getStatusLabel().getText() == saveFinishedText && linkAtRest(); }, 3000))
            throw Fault ("full save: never finished; device page says \"" + device().getStatusLabel().getText().toStdString() + "\"");
        settle();
        const auto notStored = everyedit::settingDifferences (stored(), ConfigImage());
        if (! notStored.empty())
            throw Fault ("full save: the stored memory differs from the editor's image at [" + everyedit::describe (notStored) + "]");
        checkQuitDecision ("right after a full save");

        // A power cycle and a new read show the same settings.
        const auto saved = ConfigImage();
        if (! replug())
            throw Fault ("read after the full save failed");
        const auto lost = everyedit::settingDifferences (saved, ConfigImage());
        if (! lost.empty())
            throw Fault ("read after the full save: the editor shows other settings at [" + everyedit::describe (lost) + "]");
        checkQuitDecision ("right after a read");
    }

private:
    juce::StringArray chosen;
    int confirmation = 0;
    int putBackOffers = 0;
    juce::File folder;
    int busyTransferSteps = 0, busyUpdateSteps = 0;
    long long steps = 0, pulledOutAtStep = -1000;
    bool wasUnplugged = false;

    // Unsaved exactly when the controller's stored memory differs from the editor's image in
    // the bytes the wire carries.
    void checkQuitDecision (const std::string& when)
    {
        const auto unsaved = everyedit::settingDifferences (stored(), ConfigImage());
        if (quitAsks() == ! unsaved.empty())
            return;
        if (! unsaved.empty())
            throw Fault ("quit decision: asks nothing " + when + " while the stored memory differs at [" + everyedit::describe (unsaved) + "]");
        // The question compares bytes, not what the wire carries: a record's bytes for another
        // message type, set and then left behind by a change of type, ask though the controller
        // holds everything. Only a difference the wire carries is a wrong question.
        const auto carried = carriedDifferences (ConfigImage(), SyncedImage());
        if (std::none_of (carried.begin(), carried.end(), [] (int o) { return o < comparedSize || o == pedalTypeOffset; }))
            return;
        std::vector<int> apart;
        for (int o = 0; o < imageSize; ++o)
            if (ConfigImage()[(size_t) o] != SyncedImage()[(size_t) o] && (o < comparedSize || o == pedalTypeOffset))
                apart.push_back (o);
        std::string values;
        for (size_t i = 0; i < apart.size() && i < 4; ++i)
        {
            const auto o = (size_t) apart[i];
            values += " " + std::to_string (o) + ": " + std::to_string (ConfigImage()[o]) + " against " + std::to_string (SyncedImage()[o]) + ";";
        }
        throw Fault ("quit decision: asks about unsaved changes " + when + " while the stored memory holds the editor's settings; the image and the synced image differ at [" + everyedit::describe (apart) + "] (" + values + ")");
    }

    // Pulled out, and plugged in again after the given steps; it restarts as it would.
    void replugBy (int stepsOut)
    {
        auto& c = rig.controller();
        pullOut();
        step (stepsOut);
        plugIn();
        reachedWithin ([&] { return c.mode() != Mode::reenumerating; }, 100);
    }

    // A plug is out for half a second at least: nobody plugs it in again faster.
    static constexpr int shortestUnplugSteps = 25;

    void pullOut()
    {
        if (rig.controller().mode() != Mode::unplugged)
            pulledOutAtStep = steps;
        rig.controller().pullOut();
    }

    void plugIn()
    {
        auto& c = rig.controller();
        if (c.mode() == Mode::unplugged)
            step (std::max (0, (int) (pulledOutAtStep + shortestUnplugSteps - steps)));
        c.plugIn();
        // A boot loader update cut short leaves a controller that cannot start at all; it comes
        // back from the workshop with its boot loader, and this session goes on.
        if (c.mode() == Mode::unplugged && ! controllerfirmware::hasBootLoaderSignature (c.bootLoaderImage()))
        {
            c.setBootLoaderImage (controllerfirmware::makeBootLoaderImage ({ 1, 0x02 }));
            c.plugIn();
        }
    }

    void note (const char* what)
    {
        if (juce::SystemStats::getEnvironmentVariable ("VEMO_SOAK_TRACE", {}).isNotEmpty())
            std::cerr << what << ": " << trace() << std::endl;
    }

    std::string statusText() { return frame->getStatusLabel().getText().toStdString(); }

    bool linkAtRest()
    {
        auto& link = frame->getDeviceLink();
        return ! link.transfers().transferPending() && ! link.firmware().waitingForReply() && ! frame->isFirmwareUpdateRunning() && link.commitCountdownTicks() == 0 && link.closingCountdownTicks() == 0;
    }

    bool reachedQuiet (int maxSteps)
    {
        for (int i = 0; i < maxSteps; i += 10)
        {
            if (linkAtRest())
                return true;
            pageTicks (1);
        }
        return linkAtRest();
    }

    // The pages can be reached by the pointer: shown, not dimmed, the tab bar free.
    bool usable() { return frame->getTabs().isVisible() && ! frame->getCover (0).isVisible() && ! frame->getCover (2).isVisible(); }

    void showTab (int tab)
    {
        if (! frame->getTabs().isVisible() || frame->getCover (2).isVisible())
            return;
        if (frame->getTabs().getCurrentTabIndex() == tab)
            return;
        frame->getTabs().setCurrentTabIndex (tab);
        auto* page = frame->getTabs().getCurrentContentComponent();
        // The page paints, which is when pages report themselves to the frame; a small picture
        // paints the same calls at a fraction of the cost.
        if (page != nullptr && page->getWidth() > 0)
            page->createComponentSnapshot (page->getLocalBounds(), true, 0.05f);
        step (2);
    }

    bool onTab (int tab)
    {
        showTab (tab);
        return usable() && frame->getTabs().getCurrentTabIndex() == tab;
    }

    // The firmware group of the device page stays reachable with the controller in its boot
    // loader, when the tab bar and the configuration group are covered.
    bool onFirmwareGroup()
    {
        showTab (MainComponent::deviceTab);
        return frame->getTabs().isVisible() && ! frame->getCover (0).isVisible() && frame->getTabs().getCurrentTabIndex() == MainComponent::deviceTab;
    }

    void edit (int row)
    {
        const auto& r = EditDriver::rows()[(size_t) row];
        if (onTab (tabOf (r.page)))
            r.edit (*this);
    }

    static constexpr int historyTabs[4] = { MainComponent::assignmentTab, MainComponent::responseTab, MainComponent::curvesTab,
                                            MainComponent::repeatTab };

    void history (int which, bool back)
    {
        const int tab = historyTabs[which % 4];
        if (! onTab (tab))
            return;
        const char* id = back ? "undo" : "redo";
        switch (tab)
        {
            case MainComponent::assignmentTab: click (back ? assignment().undoButton() : assignment().redoButton()); break;
            case MainComponent::responseTab: click (on<juce::Button> (response(), id)); break;
            case MainComponent::curvesTab: click (back ? (juce::Button&) curves().getUndoButton() : curves().getRedoButton()); break;
            default: click (on<juce::Button> (repeat(), id)); break;
        }
    }

    void savePage (int which)
    {
        static constexpr Page pages[5] = { Page::device, Page::assignment, Page::response, Page::curves, Page::repeat };
        const Page p = pages[which % 5];
        if (! onTab (tabOf (p)))
            return;
        switch (p)
        {
            case Page::assignment: click (assignment().saveButton()); break;
            case Page::response: click (on<juce::Button> (response(), "save")); break;
            case Page::repeat: click (on<juce::Button> (repeat(), "save")); break;
            case Page::curves: click (curves().getSaveButton()); break;
            case Page::device: click (device().getSaveToVemoButton()); break;
        }
    }

    // A configuration that differs from the editor's in pads, channel, repeat and a curve.
    juce::File goodFile (int k, const juce::String& name)
    {
        const auto kept = ConfigImage();
        auto image = kept;
        for (int pad = 0; pad < 16; ++pad)
            setPadField (image, image[currentSceneOffset], pad, padNote, 1, (30 + k + 5 * pad) % 128);
        setGlobalField (image, 2, k % 16);
        setGlobalField (image, 18, k % 2);
        const int curve = k % curveCount;
        auto table = readCurveTable (image, curve);
        for (auto& v : table)
            v = (std::uint8_t) juce::jlimit (1, 127, v / 2 + 1 + k % 60);
        writeCurveTable (image, curve, table);
        const auto file = folder.getChildFile (name);
        ConfigImage() = image;
        const auto written = saveConfigFile (file);
        ConfigImage() = kept;
        if (written != FileOutcome::saved)
            throw Fault ("the soak could not write its configuration file");
        return file;
    }

    void chooseThenClick (juce::Button& button, const juce::StringArray& paths)
    {
        chosen = paths;
        click (button);
        chosen.clear();
    }

    void loadGood (int k)
    {
        if (! onTab (MainComponent::deviceTab))
            return;
        const auto file = goodFile (k, "good" + juce::String (k) + ".vemo");
        frame.writeAnswer = k % 8 != 7;
        chooseThenClick (device().getLoadConfigButton(), juce::StringArray (file.getFullPathName()));
        frame.writeAnswer = true;
    }

    void loadBad (int k)
    {
        if (! onTab (MainComponent::deviceTab))
            return;
        const auto file = folder.getChildFile ("bad" + juce::String (k) + ".vemo");
        juce::StringArray paths (file.getFullPathName());
        switch (k)
        {
            case 0: file.replaceWithText ({}); break;
            case 1:
            {
                juce::MemoryBlock noise (1000);
                std::mt19937 random (7);
                for (size_t i = 0; i < noise.getSize(); ++i)
                    noise[i] = (char) (random() & 0xFF);
                file.replaceWithData (noise.getData(), noise.getSize());
                break;
            }
            case 2:
            case 3:
            {
                // Cut short, or one byte too long.
                const auto good = goodFile (k, "whole.vemo");
                juce::MemoryBlock bytes;
                good.loadFileAsData (bytes);
                if (k == 2)
                    bytes.setSize (bytes.getSize() / 2);
                else
                    bytes.append ("x", 1);
                file.replaceWithData (bytes.getData(), bytes.getSize());
                break;
            }
            case 4: paths = juce::StringArray (folder.getChildFile ("missing.vemo").getFullPathName()); break;
            default: paths.clear(); break; // the chooser cancelled
        }
        chooseThenClick (device().getLoadConfigButton(), paths);
    }

    void saveFile (int k)
    {
        if (! onTab (MainComponent::deviceTab))
            return;
        // With and without the extension; a folder, which cannot be written.
        juce::String path = folder.getChildFile ("saved" + juce::String (k % 3)).getFullPathName();
        if (k % 2 == 0)
            path += ".vemo";
        if (k == 5)
            path = folder.getFullPathName();
        chooseThenClick (device().getSaveConfigButton(), juce::StringArray (path));
    }

    void reset (juce::Button& button, int k)
    {
        if (! onTab (MainComponent::deviceTab))
            return;
        confirmation = k == 0 ? 0 : alertDialog_Update::positiveResult;
        click (button);
        confirmation = 0;
    }

    // A firmware file chosen and, when the page offers it, "Update ROM" and the answer.
    void firmware (int k)
    {
        if (! onFirmwareGroup())
            return;
        const bool bootLoader = k % 3 == 2;
        const auto image = bootLoader ? controllerfirmware::makeBootLoaderImage ({ 1, (std::uint8_t) (3 + k % 5) }, 78)
                                      : controllerfirmware::makeMainImage ({ 1, (std::uint8_t) (0x50 + k % 16) }, 77);
        const auto file = folder.getChildFile ("rom" + juce::String (k) + ".bin");
        file.replaceWithData (image.data(), image.size());
        chooseThenClick (device().getSelectRomButton(), juce::StringArray (file.getFullPathName()));
        if (! device().getUpdateRomButton().isEnabled())
            return;
        click (device().getUpdateRomButton());
        answerUpdateQuestion (k % 5 != 0);
    }

    void newUpdate (int k)
    {
        if (! onFirmwareGroup() || ! device().getNewUpdateButton().isVisible())
            return;
        click (device().getNewUpdateButton());
        answerUpdateQuestion (k != 0);
    }

    void answerUpdateQuestion (bool yes)
    {
        if (frame->getYesButton().isVisible())
            click (yes ? frame->getYesButton() : frame->getNoButton());
    }

    // A controller left in its boot loader is programmed again, as the device page offers; when
    // the editor has given up on it, the user reconnects it first, as the status asks.
    void recoverFromBootLoader()
    {
        const auto bootModeShown = [&] {
            return frame->getDevicePage().getModeLabel().getText() == "Boot mode" && frame->getDeviceLink().isConnectionEstablished() && ! frame->getCover (0).isVisible();
        };
        if (! reachedWithin (bootModeShown, 600))
        {
            replugBy (10);
            if (! reachedWithin (bootModeShown, 600))
                throw Fault ("a controller in its boot loader is not shown as such; status \"" + statusText() + "\"");
        }
        const auto image = controllerfirmware::makeMainImage ({ 1, 0x54 }, 77);
        const auto file = folder.getChildFile ("recovery.bin");
        file.replaceWithData (image.data(), image.size());
        chooseThenClick (device().getSelectRomButton(), juce::StringArray (file.getFullPathName()));
        note ("recovery, file chosen");
        if (! device().getUpdateRomButton().isEnabled())
            throw Fault ("a controller in its boot loader cannot be programmed: \"" + device().getRomInfoLabel().getText().toStdString() + "\"");
        click (device().getUpdateRomButton());
        answerUpdateQuestion (true);
        if (! reachedWithin ([&] { return statusText() == programmedText.toStdString(); }, updateWatchdogSteps))
            throw Fault ("programming from the boot loader never finished; status \"" + statusText() + "\"");
    }
};

constexpr int Session::historyTabs[4];
} // namespace

//==============================================================================
std::atomic<long long> actionsStarted { 0 };

std::string toText (const Action& a)
{
    if (a.verb == "edit")
        return "edit " + std::string (EditDriver::rows()[(size_t) a.arg].name);
    return a.verb + " " + std::to_string (a.arg);
}

std::string toText (const std::vector<Action>& actions)
{
    std::string text;
    for (const auto& a : actions)
        text += toText (a) + "\n";
    return text;
}

std::vector<Action> actionsFromText (const std::string& text)
{
    std::vector<Action> actions;
    std::istringstream lines (text);
    std::string line;
    while (std::getline (lines, line))
    {
        std::istringstream words (line);
        std::string verb, arg;
        if (! (words >> verb) || verb[0] == '#')
            continue;
        words >> arg;
        const auto* v = findVerb (verb);
        if (v == nullptr)
            throw std::runtime_error ("unknown action: " + line);
        Action a { verb, 0 };
        if (verb == "edit")
        {
            a.arg = rowNamed (arg);
            if (a.arg < 0)
                throw std::runtime_error ("unknown edit: " + line);
        }
        else
        {
            a.arg = std::atoi (arg.c_str());
            if (a.arg < 0 || a.arg >= std::max (1, v->argCount))
                throw std::runtime_error ("argument out of range: " + line);
        }
        actions.push_back (a);
    }
    return actions;
}

std::vector<Action> makeActions (std::uint32_t seed, int count)
{
    std::mt19937 random (seed);
    int total = 0;
    for (const auto& v : verbs)
        total += v.weight;
    std::vector<Action> actions;
    for (int i = 0; i < count; ++i)
    {
        int pick = (int) (random() % (std::uint32_t) total);
        const Verb* v = verbs;
        while (pick >= v->weight)
            pick -= (v++)->weight;
        const auto& rows = editRows();
        const int arg = v->argCount == 0 ? rows[random() % rows.size()] : (int) (random() % (std::uint32_t) v->argCount);
        actions.push_back ({ v->name, arg });
    }
    return actions;
}

Outcome run (const std::vector<Action>& actions)
{
    Outcome outcome;
    int index = -1;
    try
    {
        Session session;
        session.start();
        const bool tracing = juce::SystemStats::getEnvironmentVariable ("VEMO_SOAK_TRACE", {}).isNotEmpty();
        for (index = 0; index < (int) actions.size(); ++index)
        {
            ++actionsStarted;
            session.perform (actions[(size_t) index]);
            if (tracing)
                std::cerr << toText (actions[(size_t) index]) << ": " << session.trace() << std::endl;
            session.checkWindow();
            ++outcome.actionsRun;
        }
        index = -1;
        session.quietPoint();
        ++outcome.actionsRun;
    }
    catch (const std::exception& e)
    {
        outcome.fault = e.what();
        outcome.failedAt = index;
    }
    return outcome;
}

std::string faultKind (const std::string& fault)
{
    // Up to the first detail (offsets, texts, counts), which may differ between two lists.
    return fault.substr (0, fault.find_first_of ("[\"0123456789"));
}

std::vector<Action> shrink (const std::vector<Action>& failing, const std::string& fault, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    const auto kind = faultKind (fault);
    const auto failsAlike = [&] (const std::vector<Action>& list) {
        const auto o = run (list);
        return o.fault.has_value() && faultKind (*o.fault) == kind;
    };

    auto list = failing;
    // Nothing after the action it failed in matters.
    const auto first = run (list);
    if (first.failedAt >= 0)
        list.resize ((size_t) first.failedAt + 1);

    size_t parts = 2;
    while (! list.empty() && std::chrono::steady_clock::now() < until)
    {
        const size_t chunk = (list.size() + parts - 1) / parts;
        bool dropped = false;
        for (size_t begin = 0; begin < list.size() && std::chrono::steady_clock::now() < until; begin += chunk)
        {
            auto candidate = list;
            candidate.erase (candidate.begin() + (long) begin, candidate.begin() + (long) std::min (list.size(), begin + chunk));
            if (failsAlike (candidate))
            {
                list = candidate;
                parts = std::max<size_t> (parts - 1, 2);
                dropped = true;
                break;
            }
        }
        if (! dropped)
        {
            if (parts >= list.size())
                break;
            parts = std::min (list.size(), parts * 2);
        }
    }
    return list;
}
} // namespace vemo::soak

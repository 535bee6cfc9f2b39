#include "DeviceCommands.h"

#include "ConfigReport.h"
#include "FileCommands.h"
#include "Prompt.h"
#include "QueuedMidiPorts.h"
#include "device/CustomMessage.h"
#include "device/MsgProcessingCenter.h"
#include "device/PortManager.h"
#include "device/SystemMidiPorts.h"
#include "device/UsbPresence.h"
#include "model/Backups.h"
#include "model/ConfigFields.h"
#include "model/CarriedBytes.h"
#include "model/ConfigFile.h"
#include "model/MidiNames.h"
#include "virtual/ControllerFile.h"
#include "virtual/VirtualRig.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <ostream>

#if JUCE_WINDOWS
#include <io.h>
#else
#include <unistd.h>
#endif
#if JUCE_LINUX
#include <alsa/asoundlib.h>
#endif

namespace vemo::cli
{
namespace
{
// A controller that is on the bus answers within a few ticks; waiting longer for one that is
// not there helps nobody.
constexpr double searchSeconds = 5.0;
// Lets the answers to the messages that end a read arrive before the write begins.
constexpr double settleSeconds = 0.2;

bool stderrIsTerminal()
{
#if JUCE_WINDOWS
    return _isatty (_fileno (stderr)) != 0;
#else
    return isatty (fileno (stderr)) != 0;
#endif
}

#if JUCE_LINUX
// ALSA reports a missing sequencer on stderr by itself; we say it in our own words.
void quietAlsaReport (const char*, int, const char*, int, const char*, ...) {}
#endif

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

juce::String percentOf (int done, int total)
{
    return juce::String (juce::jlimit (0, 100, total > 0 ? done * 100 / total : 0)) + "%";
}

// The ports, the USB presence and, with --simulate, the virtual controller behind them.
class Environment
{
public:
    Environment (const Options& options, ErrorStream& errorsIn) : errors (errorsIn)
    {
        if (options.simulate)
        {
            bool unplugged = false;
            for (auto& fault : options.faults)
                unplugged = unplugged || fault.kind == SimulatedFault::Kind::unplugged;
            rig = std::make_unique<VirtualRig> (VirtualController::Delivery::threaded, false);
            pluggedIn = ! unplugged;
            midi = &rig->ports();
            usbPresence = &rig->usb();
        }
        else
        {
#if JUCE_LINUX
            snd_lib_error_set_handler (quietAlsaReport);
#endif
            systemPorts = makeSystemMidiPorts();
            systemUsb = makeSystemUsbPresence();
            midi = systemPorts.get();
            usbPresence = systemUsb.get();
        }
        tracing = std::make_unique<TracingMidiPorts> (*midi, errors, options.trace);
    }

    // Loads --sim-state and sets the faults, then plugs the virtual controller in.
    int prepare (const Options& options, juce::String& error)
    {
        if (rig == nullptr)
            return exitOk;
        auto& controller = rig->controller();
        if (options.simState.isNotEmpty())
        {
            // Read as the editor reads files: regular files only, never more than an image.
            const auto file = fileFromArgument (options.simState);
            ImageBytes image;
            resetImage (image);
            const auto check = readConfiguration (file, image);
            if (! check.ok || check.bytesRead != imageSize)
            {
                const auto why = check.ok ? "it holds only " + juce::String (check.bytesRead) + " of " + juce::String (imageSize) + " bytes"
                                          : check.error.fromFirstOccurrenceOf (quoted (file) + ": ", false, false);
                error = "bad file " + quoted (file) + " for --sim-state: " + why;
                return exitBadFile;
            }
            const auto settings = settingsFromImage (image);
            controller.setSettings (VirtualController::Memory::stored, settings);
            controller.setSettings (VirtualController::Memory::working, settings);
        }
        for (auto& fault : options.faults)
        {
            switch (fault.kind)
            {
                case SimulatedFault::Kind::silent: controller.setSilent (true); break;
                case SimulatedFault::Kind::dropAck: controller.dropAcknowledgement (fault.count); break;
                case SimulatedFault::Kind::vanishAfter: controller.vanishAfterSent (fault.count); break;
                case SimulatedFault::Kind::garbleSent: tracing->garbleSentMessage (fault.count); break;
                case SimulatedFault::Kind::unplugged: break;
            }
        }
        if (pluggedIn)
            controller.plugIn();
        return exitOk;
    }

    // --sim-save: what the virtual controller now plays with; --sim-save-stored: what it keeps
    // through a power cycle. Each written only when complete.
    int saveSimulation (const Options& options, juce::String& error)
    {
        if (rig == nullptr)
            return exitOk;
        auto& controller = rig->controller();
        controller.waitUntilIdle (1000);
        const struct
        {
            const juce::String& argument;
            VirtualController::Memory memory;
            const char* option;
        } saves[] = { { options.simSave, VirtualController::Memory::working, "--sim-save" },
                      { options.simSaveStored, VirtualController::Memory::stored, "--sim-save-stored" } };
        for (const auto& save : saves)
        {
            if (save.argument.isEmpty())
                continue;
            const auto target = fileFromArgument (save.argument);
            FileReport report;
            if (saveConfigFile (target, settingsToImage (controller.settings (save.memory)), &report) != FileOutcome::saved)
            {
                error = "cannot write " + quoted (target) + " for " + save.option + ": " + report.reason;
                return exitCannotWrite;
            }
        }
        return exitOk;
    }

    MidiPorts& ports() { return *tracing; }
    UsbPresence& usb() { return *usbPresence; }
    TracingMidiPorts& counters() { return *tracing; }

private:
    ErrorStream& errors;
    std::unique_ptr<VirtualRig> rig;
    bool pluggedIn = false;
    std::unique_ptr<MidiPorts> systemPorts;
    std::unique_ptr<UsbPresence> systemUsb;
    MidiPorts* midi = nullptr;
    UsbPresence* usbPresence = nullptr;
    std::unique_ptr<TracingMidiPorts> tracing;
};

// Plays the page frame's part for one read or one write: receives the device link's events,
// sends it the write request, and decides when the command has succeeded or failed. A write
// is then checked by reading the configuration back through a fresh link. A restore is a write
// with the options of write --store; only its report differs. It runs the link
// on the calling thread itself (received messages, ticks, events), without JUCE's message
// loop, which a console program on Windows may never be woken in.
class LinkDriver
{
public:
    enum class Goal
    {
        read,  // into the file
        fetch, // kept in memory for configuration()
        write,
        restore,
    };

    // For a write, fileBytes leading bytes of fileImage are what the file holds; they go over
    // the configuration read from the controller, as the device page loads a file.
    LinkDriver (Environment& environmentIn, const Options& optionsIn, ErrorStream& errorsIn, Goal goalIn, juce::File fileIn,
                const ImageBytes& fileImageIn, int fileBytesIn)
        : environment (environmentIn),
          options (optionsIn),
          errors (errorsIn),
          goal (goalIn),
          file (std::move (fileIn)),
          fileImage (fileImageIn),
          fileBytes (fileBytesIn),
          showProgress (errorsIn.writesToStderr() && stderrIsTerminal() && ! optionsIn.trace),
          queued (environmentIn.ports())
    {
    }

    int run()
    {
        started = now();
        openLink();

        const double tickSeconds = MsgProcessingCenter::tickMilliseconds / 1000.0;
        double nextTick = now() + tickSeconds;
        double nextWatch = now();
        while (! finished)
        {
            queued.deliverReceived();
            handleEvents();
            auto time = now();
            if (! finished && time >= nextTick)
            {
                link->tick();
                // A late tick is not made up for, as with a timer.
                nextTick = juce::jmax (nextTick + tickSeconds, time);
                handleEvents();
            }
            if (! finished && time >= nextWatch)
            {
                watch();
                nextWatch = time + watchMilliseconds / 1000.0;
            }
            // Waits for messages without polling, so each acknowledgement is handled at once.
            time = now();
            const double wake = juce::jmin (nextTick, nextWatch);
            if (! finished && wake > time)
                queued.waitForInput (juce::jmax (1, (int) std::ceil ((wake - time) * 1000.0)));
        }
        if (showProgress)
            errors.rewriteLine ({});
        // The device link says goodbye to the controller (edit mode off, monitor mode 1).
        link.reset();
        return exitCode;
    }

    // What went wrong, or on success the report of what was done.
    const juce::String& outcome() const { return message; }
    // Goal::fetch: what the read brought, as the device page shows it.
    const ImageBytes& configuration() const { return fetched; }

private:
    enum class Phase
    {
        searching,
        reading,
        settling,
        writing,
        closing,
        storing,   // --store: the full save, as the device page's "Save To Vemo"
        verifying, // reading back what the write left on the controller
    };

    struct Event
    {
        int code, p1, p3;
    };

    static constexpr int watchMilliseconds = 10;
    static constexpr int differencesNamed = 10;

    static double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    void openLink()
    {
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        MsgProcessingCenter::Hooks hooks;
        hooks.showBusyWarning = [this] {
            if (! busyWarned)
                errors.writeLine ("vemo-cli: warning: the Vemo's MIDI output is busy or gone; nothing was sent");
            busyWarned = true;
        };
        // Handled after the link's current step, as the page frame gets them.
        hooks.eventPosted = [this] (int code, int p1, int, int p3) { events.push_back ({ code, p1, p3 }); };
        // Replies may arrive before the event that says the read began: count from here.
        receivedBase = environment.counters().receivedCount();
        link = std::make_unique<MsgProcessingCenter> (nullptr, queued, environment.usb(), hooks);
        link->stopTicking();
        // The queue hands received messages over on this thread.
        link->setInputDelivery (MsgProcessingCenter::InputDelivery::direct);
    }

    void handleEvents()
    {
        while (! events.empty() && ! finished)
        {
            const auto event = events.front();
            events.pop_front();
            onEvent (event.code, event.p1, event.p3);
        }
    }

    bool isReading() const { return phase == Phase::reading || phase == Phase::verifying; }

    void onEvent (int code, int p1, int p3)
    {
        switch (code)
        {
            case linkevent::usb:
                usbSeen = usbSeen || p1 == 0;
                if (p1 != 0 && phase != Phase::searching)
                    fail (exitControllerLost, "the Vemo was unplugged " + progressText());
                return;

            case linkevent::loading:
                if (p1 == 1 && phase == Phase::searching)
                    phase = Phase::reading;
                readBackBegan = readBackBegan || (p1 == 1 && phase == Phase::verifying);
                return;

            case linkevent::connection:
                if (p1 == 0)
                {
                    if (phase != Phase::searching)
                        fail (exitControllerLost, "the Vemo was disconnected " + progressText());
                    return;
                }
                if (phase == Phase::reading)
                    configurationRead();
                else if (phase == Phase::verifying)
                    readBack();
                return;

            case linkevent::bootLoaderFound:
                if (p1 != 0)
                    fail (exitNoController,
                          "no controller found: a Vemo boot loader (or another model) answered; update the firmware with the Vemo Editor");
                return;

            case linkevent::timeOut:
                if (phase == Phase::searching)
                    fail (exitNoController, "no controller found: a Vemo is on USB, but no MIDI port named Vemo appeared");
                else
                    fail (exitTimeOut, "time-out: the Vemo stopped answering " + progressText());
                return;

            case linkevent::transferFinished:
                if (p3 == 1 && (phase == Phase::writing || phase == Phase::closing))
                    writeEnded();
                else if (p3 == 0 && phase == Phase::storing)
                    storeEnded();
                return;

            default:
                return;
        }
    }

    void configurationRead()
    {
        if (goal == Goal::fetch)
        {
            fetched = ConfigImage();
            succeed();
            return;
        }
        if (goal == Goal::read)
        {
            // The editor saves the image it shows: the stored scenes plus the controller's unsaved
            // edits of its current scene. Only a complete file replaces the destination.
            FileReport report;
            if (saveConfigFile (file, ConfigImage(), &report) != FileOutcome::saved)
                fail (exitCannotWrite, "cannot write " + quoted (file) + ": " + report.reason);
            else
                succeed();
            return;
        }
        phase = Phase::settling;
        settleUntil = now() + settleSeconds;
    }

    void startWrite()
    {
        // As the device page loads a file: over the image just read, then marked as synced.
        std::copy_n (fileImage.begin(), fileBytes, ConfigImage().begin());
        SyncedImage() = ConfigImage();
        written = ConfigImage();
        phase = Phase::writing;
        sentBase = environment.counters().sentCount();
        link->handleRequest (linkrequest::allScenes);
    }

    void writeEnded()
    {
        writeMessages = messagesDone();
        writeSeconds = now() - started;
        if (options.store)
        {
            // Every scene, the curves and the settings, each store acknowledged, as the device
            // page's "Save To Vemo" does.
            phase = Phase::storing;
            sentBase = environment.counters().sentCount();
            link->handleRequest (linkrequest::fullSave);
            return;
        }
        verifyOrSucceed();
    }

    void storeEnded()
    {
        storeMessages = messagesDone();
        storeSeconds = now() - started - writeSeconds;
        verifyOrSucceed();
    }

    void verifyOrSucceed()
    {
        if (! options.verify)
        {
            succeed();
            return;
        }
        // A fresh link reads the configuration as on any connection; what the closed one left
        // unhandled is dropped (its inputs' waiting messages went with them).
        link.reset();
        events.clear();
        phase = Phase::verifying;
        verifyStarted = now();
        openLink();
    }

    void readBack()
    {
        const auto& held = ConfigImage();
        // A read reports the stored scenes: once stored, every scene can be confirmed.
        const auto confirmable = options.store ? carriedBits (written, held) : readBackBits (written, held);
        verifiedScene = held[currentSceneOffset];
        if (differencesUnder (confirmable, written, held).empty())
        {
            succeed();
            return;
        }
        juce::StringArray lines;
        int used = 0;
        for (auto& change : compareImages (written, held, &confirmable))
        {
            if (! change.used)
                continue;
            if (++used <= differencesNamed)
                lines.add ("  " + change.text);
        }
        if (used > differencesNamed)
            lines.add ("  ... and " + juce::String (used - differencesNamed) + " more");
        lines.insert (0, "verification failed: read back after the write, the Vemo differs from " + quoted (file) + " in " + juce::String (used) + (used == 1 ? " value" : " values") + " it uses (written -> read back):");
        fail (exitNotVerified, lines.joinIntoString ("\n"));
    }

    int messagesDone() const
    {
        if (phase == Phase::writing || phase == Phase::closing || phase == Phase::storing)
            return environment.counters().sentCount() - sentBase;
        return environment.counters().receivedCount() - receivedBase;
    }

    juce::String progressText() const
    {
        switch (phase)
        {
            case Phase::searching:
                return "before the read began";
            case Phase::reading:
                return "during the read, after " + juce::String (messagesDone()) + " of about " + juce::String (typicalDumpMessages) + " messages (" + percentOf (messagesDone(), typicalDumpMessages) + ")";
            case Phase::settling:
                return "after the read, before the write began";
            case Phase::verifying:
                return "while reading back after the write, after " + juce::String (messagesDone()) + " of about " + juce::String (typicalDumpMessages) + " messages (" + percentOf (messagesDone(), typicalDumpMessages) + ")";
            case Phase::storing:
                return "while saving on the Vemo, at message " + juce::String (messagesDone()) + " of about " + juce::String (fullSaveMessages) + " (" + percentOf (messagesDone(), fullSaveMessages) + ")";
            case Phase::writing:
            case Phase::closing:
                break;
        }
        const int total = allScenesChainMessages + closingPhaseMessages;
        return "during the write, at message " + juce::String (messagesDone()) + " of " + juce::String (total) + " (" + percentOf (messagesDone(), total) + ")";
    }

    void watch()
    {
        if (finished)
            return;
        const double elapsed = now() - started;
        if (phase == Phase::searching && elapsed >= juce::jmin (searchSeconds, options.timeoutSeconds))
        {
            fail (exitNoController, usbSeen ? "no controller found: a Vemo is on USB, but no MIDI port named Vemo answered" : "no controller found: no Vemo on USB");
            return;
        }
        if (phase == Phase::verifying && ! readBackBegan && now() - verifyStarted >= searchSeconds)
        {
            fail (exitControllerLost, "the Vemo could not be found again to read back what was written");
            return;
        }
        if (elapsed >= options.timeoutSeconds)
        {
            fail (exitTimeOut, "time-out after " + juce::String (options.timeoutSeconds) + " s " + progressText());
            return;
        }
        if (phase == Phase::settling && now() >= settleUntil)
            startWrite();
        if (phase == Phase::writing && messagesDone() >= allScenesChainMessages)
            phase = Phase::closing;
        updateProgress();
    }

    void updateProgress()
    {
        if (! showProgress || finished)
            return;
        juce::String text;
        if (phase == Phase::reading)
            text = "reading " + percentOf (juce::jmin (messagesDone(), typicalDumpMessages - 1), typicalDumpMessages);
        else if (phase == Phase::writing)
            text = "writing " + percentOf (messagesDone(), allScenesChainMessages + closingPhaseMessages);
        else if (phase == Phase::closing)
            text = "writing " + percentOf (messagesDone(), allScenesChainMessages + closingPhaseMessages) + ", closing phase (about 6 s)";
        else if (phase == Phase::storing)
            text = "saving on the Vemo " + percentOf (messagesDone(), fullSaveMessages);
        else if (phase == Phase::verifying)
            text = "reading back " + percentOf (juce::jmin (messagesDone(), typicalDumpMessages - 1), typicalDumpMessages);
        if (text != shownProgress)
            errors.rewriteLine (text);
        shownProgress = text;
    }

    // The one line a successful command prints on stdout.
    void succeed()
    {
        if (goal == Goal::read)
            message = "Read the Vemo's configuration into " + quoted (file) + " (" + juce::String (messagesDone()) + " messages, " + juce::String (now() - started, 1) + " s).";
        else if (goal == Goal::fetch)
            message = {};
        else if (goal == Goal::restore)
        {
            // Reached only after the acknowledged save and a read back that matched every scene.
            jassert (options.store && options.verify);
            message = "Restored " + quoted (file) + " on the Vemo: wrote it (" + juce::String (writeMessages) + " messages, " + juce::String (writeSeconds, 1) + " s), saved it there (" + juce::String (storeMessages) + " messages, " + juce::String (storeSeconds, 1) + " s) and read it back in " + juce::String (now() - verifyStarted, 1) + " s: the settings, curves, pedal and all 48 scenes match.";
        }
        else
        {
            message = "Wrote " + quoted (file) + " to the Vemo (" + juce::String (writeMessages) + " messages, " + juce::String (writeSeconds, 1) + " s)";
            if (options.store)
                message << " and saved it there (" << storeMessages << " messages, " << juce::String (storeSeconds, 1) << " s)";
            if (! options.verify)
                message << ".";
            else if (options.store)
                message << "; read back in " << juce::String (now() - verifyStarted, 1) << " s: the settings, curves, pedal and all 48 scenes match.";
            else
                message << "; read back in " << juce::String (now() - verifyStarted, 1) << " s: the settings, curves, pedal and current scene (" << sceneName (verifiedScene) << ") match. The Vemo reports its other scenes as stored, and write does not store.";
        }
        end (exitOk, message);
    }

    void fail (int code, const juce::String& text) { end (code, text); }

    void end (int code, const juce::String& text)
    {
        if (finished)
            return;
        finished = true;
        exitCode = code;
        message = text;
    }

    Environment& environment;
    const Options& options;
    ErrorStream& errors;
    const Goal goal;
    const juce::File file;
    const ImageBytes fileImage;
    const int fileBytes;
    const bool showProgress;

    QueuedMidiPorts queued;
    std::unique_ptr<MsgProcessingCenter> link;
    std::deque<Event> events;
    Phase phase = Phase::searching;
    bool finished = false;
    bool usbSeen = false;
    bool readBackBegan = false;
    bool busyWarned = false;
    int exitCode = exitOk;
    juce::String message;
    double started = 0.0;
    double settleUntil = 0.0;
    double verifyStarted = 0.0;
    double writeSeconds = 0.0;
    int writeMessages = 0;
    double storeSeconds = 0.0;
    int storeMessages = 0;
    int verifiedScene = 0;
    int receivedBase = 0;
    int sentBase = 0;
    ImageBytes written {};
    ImageBytes fetched {};
    juce::String shownProgress;
};

int reportEnd (int exitCode, const juce::String& message, ErrorStream& errors)
{
    if (exitCode != exitOk)
        errors.writeLine ("vemo-cli: " + message);
    return exitCode;
}

// The virtual controller's state is saved whatever became of the transfer; the report of a
// completed one goes to out only when that worked too.
int endTransfer (Environment& environment, const Options& options, std::ostream& out, ErrorStream& errors, int exitCode,
                 const juce::String& message)
{
    juce::String saveMessage;
    const int saveCode = environment.saveSimulation (options, saveMessage);
    if (exitCode == exitOk)
    {
        if (saveCode != exitOk)
            return reportEnd (saveCode, saveMessage, errors);
        out << message << "\n"
            << std::flush;
        return exitOk;
    }
    if (saveCode != exitOk)
        errors.writeLine ("vemo-cli: " + saveMessage);
    return reportEnd (exitCode, message, errors);
}

int runTransfer (const Options& options, std::ostream& out, ErrorStream& errors, LinkDriver::Goal goal, const juce::File& file,
                 const ImageBytes& fileImage, int fileBytes)
{
    Environment environment (options, errors);
    juce::String message;
    int exitCode = environment.prepare (options, message);
    if (exitCode == exitOk)
    {
        LinkDriver driver (environment, options, errors, goal, file, fileImage, fileBytes);
        exitCode = driver.run();
        message = driver.outcome();
    }
    return endTransfer (environment, options, out, errors, exitCode, message);
}

// What restoring shows before it asks: the changes from what the Vemo holds to what it will hold.
juce::String restoreComparison (const ImageBytes& current, const ImageBytes& restored, const juce::String& source)
{
    const auto changes = compareImages (current, restored);
    if (shownCount (changes, false) == 0)
        return "The Vemo already holds everything in " + source + " that it uses (0 differences); restoring saves it there again.\n";
    return "What restoring " + source + " changes on the Vemo (now -> restored):\n" + usedChangesText (changes);
}
} // namespace

PortKind classifyPort (const juce::String& name)
{
    if (name.startsWith ("boot_Vemo"))
        return PortKind::bootLoader;
    if (name.contains ("Vemo"))
        return PortKind::controller;
    if (name.startsWith ("boot_KDot") || name.startsWith ("boot_Kdot"))
        return PortKind::siblingBootLoader;
    if (name.startsWith ("KDot") || name.startsWith ("Kdot") || name.startsWith ("vemo"))
        return PortKind::sibling;
    return PortKind::other;
}

juce::String portKindMark (PortKind kind)
{
    switch (kind)
    {
        case PortKind::controller: return "[Vemo]";
        case PortKind::bootLoader: return "[Vemo boot loader]";
        case PortKind::sibling: return "[sibling model]";
        case PortKind::siblingBootLoader: return "[sibling model boot loader]";
        case PortKind::other: break;
    }
    return {};
}

int runPorts (const Options& options, std::ostream& out, ErrorStream& errors)
{
    Environment environment (options, errors);
    juce::String message;
    int exitCode = environment.prepare (options, message);
    if (exitCode != exitOk)
        return reportEnd (exitCode, message, errors);

    auto list = [&] (const char* heading, const std::vector<PortInfo>& ports) {
        out << heading << "\n";
        if (ports.empty())
            out << "  (none)\n";
        int number = 1;
        for (auto& port : ports)
        {
            const auto mark = portKindMark (classifyPort (port.name));
            out << "  " << number++ << ". " << port.name << (mark.isEmpty() ? juce::String() : "  " + mark) << "\n";
        }
    };
    list ("MIDI inputs:", environment.ports().inputs());
    list ("MIDI outputs:", environment.ports().outputs());
    out << "USB: " << (usbPathsHaveController (environment.usb().devicePaths()) ? "a Vemo is present" : "no Vemo") << "\n";

    exitCode = environment.saveSimulation (options, message);
    return reportEnd (exitCode, message, errors);
}

int runRead (const Options& options, std::ostream& out, ErrorStream& errors)
{
    const auto destination = fileFromArgument (options.files[0]);
    // Said before connecting, so nobody waits for a read that cannot be kept.
    juce::String reason;
    if (! canSaveConfigFile (destination, reason))
        return reportEnd (exitCannotWrite, "cannot write " + quoted (destination) + ": " + reason, errors);
    ImageBytes none {};
    return runTransfer (options, out, errors, LinkDriver::Goal::read, destination, none, 0);
}

int runWrite (const Options& options, std::ostream& out, ErrorStream& errors)
{
    const auto source = fileFromArgument (options.files[0]);
    // Read once, before connecting: what is checked is what is written.
    ImageBytes fileImage;
    resetImage (fileImage);
    const auto check = readConfiguration (source, fileImage);
    if (! check.ok)
        return reportEnd (check.exitCode, check.error, errors);
    if (check.shortNote.isNotEmpty())
        errors.writeLine ("vemo-cli: warning: " + check.shortNote + "; the rest keeps the Vemo's current settings");
    return runTransfer (options, out, errors, LinkDriver::Goal::write, source, fileImage, check.bytesRead);
}

int runRestore (const Options& options, const juce::File& backupFolder, std::ostream& out, ErrorStream& errors, Prompt& prompt)
{
    juce::File source;
    juce::String sourceText;
    if (options.files.isEmpty())
    {
        const auto copies = ConfigBackups (backupFolder).list();
        if (copies.isEmpty())
            return reportEnd (exitNoBackup, "no backup to restore: no backups in " + quoted (backupFolder) + " (vemo-cli restore FILE.vemo restores a file)", errors);
        source = copies.getFirst();
        sourceText = "the newest backup, " + quoted (source) + ",";
    }
    else
    {
        source = fileFromArgument (options.files[0]);
        sourceText = quoted (source);
    }

    // Checked as write checks it, and read once: what is shown is what is written.
    ImageBytes fileImage;
    resetImage (fileImage);
    const auto check = readConfiguration (source, fileImage);
    if (! check.ok)
        return reportEnd (check.exitCode, check.error, errors);

    // Said before connecting: without an answer nothing may be written, and waiting helps nobody.
    if (! options.yes && ! prompt.canAsk())
        return reportEnd (exitUsage, "restore asks before it changes the Vemo, and stdin is not a terminal to ask on; give --yes to restore without asking", errors);
    if (check.shortNote.isNotEmpty())
        errors.writeLine ("vemo-cli: warning: " + check.shortNote + "; the rest keeps the Vemo's current settings");

    Environment environment (options, errors);
    juce::String message;
    int exitCode = environment.prepare (options, message);
    if (exitCode != exitOk)
        return endTransfer (environment, options, out, errors, exitCode, message);

    ImageBytes current {};
    {
        LinkDriver reader (environment, options, errors, LinkDriver::Goal::fetch, source, fileImage, 0);
        exitCode = reader.run();
        message = reader.outcome();
        current = reader.configuration();
    }
    if (exitCode != exitOk)
        return endTransfer (environment, options, out, errors, exitCode, message);

    // As the write will lay the file over what the Vemo holds.
    auto restored = current;
    std::copy_n (fileImage.begin(), check.bytesRead, restored.begin());
    out << restoreComparison (current, restored, sourceText) << std::flush;

    if (! options.yes)
    {
        const auto answer = prompt.ask ("Restore? [y/N] ");
        if (! answer.has_value() || ! isYes (*answer))
            return endTransfer (environment, options, out, errors, exitNotConfirmed, "not restored: the answer was not yes; nothing was written to the Vemo");
    }

    // Exactly write --store: written, saved for all scenes, every scene read back and compared.
    auto storing = options;
    storing.store = true;
    storing.verify = true;
    LinkDriver writer (environment, storing, errors, LinkDriver::Goal::restore, source, fileImage, check.bytesRead);
    exitCode = writer.run();
    return endTransfer (environment, options, out, errors, exitCode, writer.outcome());
}
} // namespace vemo::cli

/*
 * Chooses between the computer's own ports and a virtual controller, and hands out whichever was
 * chosen through the same two accessors. fromCommandLine builds one side or the other: rig is set
 * in simulation, systemMidi and systemUsb otherwise, and the other methods tell the two apart by
 * whether rig is null. A bad command line is kept as text in error for the caller to check before
 * using the ports. In simulation the object also listens for the plug key and can write the
 * controller's memories to files at exit.
 */
#include "app/EditorPorts.h"

#include "device/SystemMidiPorts.h"
#include "device/UsbPresence.h"
#include "model/ConfigFile.h"
#include "virtual/ControllerFile.h"

#include <utility>

namespace vemo
{
namespace
{
// Often enough to watch the monitor fill, rare enough to read it.
constexpr VirtualController::Millis demoIntervalMs = 900;

// Command-line tokens still carry their quotes, which would otherwise become part of the file
// name. An absolute path is kept; a relative one starts at the working directory.
juce::File fileFromArgument (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument.unquoted());
}

// "--name FILE" or "--name=FILE"; sets problem when the name is there without a file.
juce::String optionValue (const juce::StringArray& arguments, const juce::String& name, juce::String& problem)
{
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // The "=" is part of the match, so "--sim-save" does not pick up "--sim-save-stored=x".
        // The first occurrence of an option decides.
        if (argument.startsWith (name + "="))
            return argument.fromFirstOccurrenceOf ("=", false, false);
        if (argument == name)
        {
            // A following option is not taken for the file: "--sim-save --simulate" sets problem.
            // The "=" form has no such check, so it can name a file that begins with two dashes.
            if (i + 1 < arguments.size() && ! arguments[i + 1].startsWith ("--"))
                return arguments[i + 1];
            problem = name + " needs a file name";
            return {};
        }
    }
    return {};
}
} // namespace

const juce::KeyPress EditorPorts::plugKey (juce::KeyPress::F12Key);

std::unique_ptr<EditorPorts> EditorPorts::fromCommandLine (const juce::StringArray& arguments)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<EditorPorts> ports (new EditorPorts());

    // The three calls share one error text; if several options lack a file, the last one checked
    // is reported.
    const auto simState = optionValue (arguments, "--sim-state", ports->error);
    const auto simSave = optionValue (arguments, "--sim-save", ports->error);
    const auto simSaveStored = optionValue (arguments, "--sim-save-stored", ports->error);
    // --hardware wins over --simulate, whatever their order.
    const bool simulate = arguments.contains ("--simulate") && ! arguments.contains ("--hardware");

    if (ports->error.isEmpty() && ! simulate && (simState.isNotEmpty() || simSave.isNotEmpty() || simSaveStored.isNotEmpty()))
        ports->error = "--sim-state, --sim-save and --sim-save-stored need --simulate";

    if (simulate)
    {
        // Settings are loaded before the controller is plugged in, as they are on power-up.
        ports->rig = std::make_unique<VirtualRig> (VirtualController::Delivery::threaded, false);
        auto& controller = ports->rig->controller();
        if (simState.isNotEmpty() && ports->error.isEmpty())
        {
            const auto file = fileFromArgument (simState);
            juce::String why;
            if (! controller.loadFile (file, why))
                ports->error = "bad file '" + file.getFullPathName() + "' for --sim-state: " + why;
        }
        if (simSave.isNotEmpty())
            ports->simSave = fileFromArgument (simSave);
        if (simSaveStored.isNotEmpty())
            ports->simSaveStored = fileFromArgument (simSaveStored);
        controller.setDemo (! arguments.contains ("--no-demo"), demoIntervalMs);
        if (! arguments.contains ("--unplugged"))
            controller.plugIn();
    }
    else
    {
        ports->systemMidi = makeSystemMidiPorts();
        ports->systemUsb = makeSystemUsbPresence();
    }
    return ports;
}

EditorPorts::~EditorPorts()
{
    // The safe pointer turns null when the window is deleted first, as it is at shutdown;
    // otherwise the window would keep a listener that no longer exists.
    if (window != nullptr)
        window->removeKeyListener (this);
}

bool EditorPorts::saveSimulation (juce::String& why)
{
    // An empty juce::File stands for a save that was not asked for. Nothing to save counts as
    // success.
    if (rig == nullptr || (simSave == juce::File() && simSaveStored == juce::File()))
        return true;

    auto& controller = rig->controller();
    // The rig delivers on threads, so messages sent as the window closed may still be on their way
    // when the memories are about to be read.
    controller.waitUntilIdle (1000);
    const std::pair<juce::File, VirtualController::Memory> saves[] = {
        { simSave, VirtualController::Memory::working },
        { simSaveStored, VirtualController::Memory::stored },
    };
    // The first failure ends the loop: if the working memory cannot be written, the stored one is
    // not tried.
    for (const auto& [file, memory] : saves)
    {
        if (file == juce::File())
            continue;
        // Written whole or not at all, so a script never reads half a file.
        FileReport report;
        if (saveConfigFile (file, settingsToImage (controller.settings (memory)), &report) != FileOutcome::saved)
        {
            why = "cannot write '" + file.getFullPathName() + "' for " + (memory == VirtualController::Memory::working ? "--sim-save" : "--sim-save-stored") + (report.reason.isNotEmpty() ? ": " + report.reason : juce::String());
            return false;
        }
    }
    return true;
}

// Relies on fromCommandLine having filled systemMidi whenever rig is null; usb() relies on
// systemUsb in the same way.
MidiPorts& EditorPorts::midi() { return rig != nullptr ? rig->ports() : *systemMidi; }

UsbPresence& EditorPorts::usb() { return rig != nullptr ? rig->usb() : *systemUsb; }

VirtualController* EditorPorts::simulatedController() { return rig != nullptr ? &rig->controller() : nullptr; }

void EditorPorts::attachTo (juce::Component& target)
{
    if (rig == nullptr)
        return;
    // Leaves the earlier window first, so the key works in one window at a time.
    if (window != nullptr)
        window->removeKeyListener (this);
    window = &target;
    target.addKeyListener (this);
}

bool EditorPorts::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false passes the key on to other listeners. The comparison includes modifiers, so
    // Shift+F12 is not the plug key.
    if (rig == nullptr || key != plugKey)
        return false;

    if (rig->controller().mode() == VirtualController::Mode::unplugged)
        rig->controller().plugIn();
    else
        rig->controller().pullOut();
    return true;
}
} // namespace vemo

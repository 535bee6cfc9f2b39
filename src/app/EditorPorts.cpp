#include "app/EditorPorts.h"

#include "device/SystemMidiPorts.h"
#include "device/UsbPresence.h"

namespace vemo
{
namespace
{
    // Often enough to watch the monitor fill, rare enough to read it.
    constexpr VirtualController::Millis demoIntervalMs = 900;
} // namespace

const juce::KeyPress EditorPorts::plugKey (juce::KeyPress::F12Key);

std::unique_ptr<EditorPorts> EditorPorts::fromCommandLine (const juce::StringArray& arguments)
{
    std::unique_ptr<EditorPorts> ports (new EditorPorts());

    if (arguments.contains ("--simulate") && ! arguments.contains ("--hardware"))
    {
        ports->rig = std::make_unique<VirtualRig> (VirtualController::Delivery::threaded, ! arguments.contains ("--unplugged"));
        ports->rig->controller().setDemo (true, demoIntervalMs);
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
    if (window != nullptr)
        window->removeKeyListener (this);
}

MidiPorts& EditorPorts::midi() { return rig != nullptr ? rig->ports() : *systemMidi; }

UsbPresence& EditorPorts::usb() { return rig != nullptr ? rig->usb() : *systemUsb; }

VirtualController* EditorPorts::simulatedController() { return rig != nullptr ? &rig->controller() : nullptr; }

void EditorPorts::attachTo (juce::Component& target)
{
    if (rig == nullptr)
        return;
    if (window != nullptr)
        window->removeKeyListener (this);
    window = &target;
    target.addKeyListener (this);
}

bool EditorPorts::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (rig == nullptr || key != plugKey)
        return false;

    if (rig->controller().mode() == VirtualController::Mode::unplugged)
        rig->controller().plugIn();
    else
        rig->controller().pullOut();
    return true;
}
} // namespace vemo

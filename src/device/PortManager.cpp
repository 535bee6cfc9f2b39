/*
 * Keeps lists of the system's MIDI inputs and outputs, picks the controller's ports by name, opens
 * them and guards the sends. A scan rebuilds both lists, opens matching inputs when the input
 * names have changed, then looks for the controller's output when the output names have. The list
 * entries own the open devices, while deviceOutputPtr and thruOutputPtr only borrow them, so
 * closePort() clears a borrowed pointer before its output is destroyed. The names remembered from
 * the last scan decide whether ports are opened again, so emptying them forces a fresh match.
 */
#include "device/PortManager.h"

#include "device/LinkState.h"
#include "device/MessageCodes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <initializer_list>

namespace vemo
{
const char* const busyWarningTitle = "Warning:";
const char* const busyWarningText = "Vemo USB is busy, APP must be closed! Please check it.";
const char* const busyWarningButton = "OK";
const char* const thruLostText = "Vemo MIDI thru lose! Please check it.";

namespace
{
// The comparison is case-sensitive, which is why callers list "vemo" beside "Vemo" and "Kdot"
// beside "KDot".
bool startsWithAny (const juce::String& name, std::initializer_list<const char*> literals)
{
    return std::any_of (literals.begin(), literals.end(), [&] (const char* l) { return name.startsWith (l); });
}

juce::StringArray namesOf (const std::vector<MidiDeviceListEntry::Ptr>& entries)
{
    juce::StringArray names;
    for (auto& e : entries)
        names.add (e->name);
    return names;
}

// Compares the objects themselves, not their names, so two ports with equal names stay distinct;
// -1 means the entry is no longer in the list.
int indexOf (const std::vector<MidiDeviceListEntry::Ptr>& entries, const MidiDeviceListEntry* entry)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get() == entry)
            return (int) i;
    return -1;
}
} // namespace

bool usbPathsHaveController (const juce::String& devicePaths)
{
    // Each pattern ends in "#", so a longer identifier that merely begins with the same digits
    // does not match. The search is case-sensitive and needs lower-case paths.
    for (auto* pid : { "pid_0036#", "pid_0037#", "pid_5003#", "pid_5004#" })
        if (devicePaths.contains (pid))
            return true;
    return false;
}

// True for "boot_Vemo" as well, because the text may stand anywhere in the name, but not for a
// lower-case "vemo".
bool isControllerPortName (const juce::String& portName) { return portName.contains ("Vemo"); }

void showBusyWarningBox()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                            busyWarningTitle, busyWarningText, busyWarningButton);
}

PortManager::PortManager (MidiPorts& ports, UsbPresence& usb) : midi (ports),
                                                                usbPresence (usb) {}

PortManager::~PortManager()
{
    // Inputs first: their callbacks may still be running on the MIDI thread.
    for (size_t i = 0; i < inputs.size(); ++i)
        closePort (true, (int) i);
    // The borrowed pointers go before the lists release the entries that own the outputs.
    forgetOutputs();
    inputs.clear();
    outputs.clear();
}

void PortManager::forgetOutputs()
{
    // Nothing is closed here: the outputs stay open in their entries, but canSendToDevice() and
    // thruActive() are false from now on.
    deviceOutputPtr = nullptr;
    thruOutputPtr = nullptr;
}

void PortManager::forgetKnownPortNames()
{
    // With no old names, the next scan takes a present controller as newly arrived and opens its
    // ports again, even if the system's list has not changed.
    knownInputs.clear();
    knownOutputs.clear();
}

bool PortManager::portListDiffers (const std::vector<PortInfo>& newDevices, bool isInput) const
{
    auto& current = list (isInput);
    if (current.size() != newDevices.size())
        return true;
    // Order counts too: the same two ports swapped are a difference, because the rest of the class
    // addresses ports by position.
    for (size_t i = 0; i < current.size(); ++i)
        if (current[i]->name != newDevices[i].name || current[i]->identifier != newDevices[i].identifier)
            return true;
    return false;
}

void PortManager::dropVanishedPorts (const std::vector<PortInfo>& newDevices, bool isInput)
{
    auto& current = list (isInput);
    // Runs from the end so that an erase does not shift entries still to be visited.
    for (int i = (int) current.size() - 1; i >= 0; --i)
    {
        const auto info = current[(size_t) i]->info();
        if (std::find (newDevices.begin(), newDevices.end(), info) == newDevices.end())
        {
            // Erasing alone might not close the device, since rebuildPortList() can still hold a
            // reference to the entry, and it would leave the borrowed pointers set.
            closePort (isInput, i);
            current.erase (current.begin() + i);
        }
    }
}

MidiDeviceListEntry::Ptr PortManager::findPortEntry (const PortInfo& info, bool isInput) const
{
    for (auto& e : list (isInput))
        if (e->name == info.name && e->identifier == info.identifier)
            return e;
    return nullptr;
}

void PortManager::closePort (bool isInput, int index)
{
    // An index outside the list gives no entry, and the call does nothing.
    auto entry = portEntryAt (index, isInput);
    if (entry == nullptr)
        return;
    if (isInput)
    {
        if (entry->inDevice != nullptr)
            entry->inDevice->stop();
        entry->inDevice.reset();
        return;
    }
    // Never leave a pointer to a destroyed output behind.
    if (entry->outDevice != nullptr)
    {
        if (deviceOutputPtr == entry->outDevice.get())
            deviceOutputPtr = nullptr;
        if (thruOutputPtr == entry->outDevice.get())
            thruOutputPtr = nullptr;
    }
    entry->outDevice.reset();
}

MidiDeviceListEntry::Ptr PortManager::portEntryAt (int index, bool isInput) const
{
    auto& current = list (isInput);
    if (index < 0 || (size_t) index >= current.size())
        return nullptr;
    return current[(size_t) index];
}

void PortManager::rebuildPortList (bool isInput)
{
    const auto newDevices = isInput ? midi.inputs() : midi.outputs();
    if (! portListDiffers (newDevices, isInput))
        return;

    // The chosen ports keep their indexes pointing at their own entries when others come and go.
    auto& current = list (isInput);
    // Taken before the lists change, while the indexes still match. With outputs A, B, C and
    // deviceOutputIndex 2, losing A moves C to position 1 and the index becomes 1. When the chosen
    // port itself has vanished, its index keeps the old number.
    std::vector<std::pair<int*, MidiDeviceListEntry::Ptr>> followed;
    const std::vector<int*> indexes = isInput ? std::vector<int*> { &deviceInputIndex }
                                              : std::vector<int*> { &deviceOutputIndex, &thruOutputIndex };
    for (int* index : indexes)
        followed.emplace_back (index, portEntryAt (*index, isInput));

    dropVanishedPorts (newDevices, isInput);

    std::vector<MidiDeviceListEntry::Ptr> fresh;
    fresh.reserve (newDevices.size());
    for (auto& info : newDevices)
    {
        // A port that stays keeps its entry and with it its open device, so a rebuild does not
        // interrupt it.
        auto entry = findPortEntry (info, isInput);
        fresh.push_back (entry != nullptr ? entry : MidiDeviceListEntry::Ptr (new MidiDeviceListEntry (info)));
    }
    current = std::move (fresh);

    for (auto& [index, entry] : followed)
        if (entry != nullptr)
            if (const int moved = indexOf (current, entry.get()); moved >= 0)
                *index = moved;
}

bool PortManager::usbDevicePresent()
{
    usbPaths = usbPresence.devicePaths();
    usbPresent = usbPathsHaveController (usbPaths);
    return usbPresent;
}

void PortManager::warnBusy()
{
    if (hooks.showBusyWarning)
        hooks.showBusyWarning();
}

bool PortManager::canSendToDevice()
{
    // The index and the pointer must agree: the entry at deviceOutputIndex has to own the very
    // output the pointer names. That fails after forgetOutputs(), even if the entry's output is
    // still open.
    auto entry = portEntryAt (deviceOutputIndex, false);
    if (deviceOutputPtr != nullptr && entry != nullptr && entry->outDevice.get() == deviceOutputPtr)
    {
        // A usable output arms the warning again for the next loss.
        outputWasUsable = true;
        busyWarningShown = false;
        return true;
    }
    // One box per loss of the output: a transfer tries thousands of sends.
    if (outputWasUsable && ! busyWarningShown)
    {
        busyWarningShown = true;
        warnBusy();
    }
    return false;
}

bool PortManager::openInputAt (int index)
{
    auto entry = portEntryAt (index, true);
    if (entry == nullptr)
        return false;
    closePort (true, index);
    // The callback runs on the port's own thread, so it carries copies of the index and name
    // instead of looking them up in the lists. The index stays the one from opening time, even if
    // the list shifts later.
    const juce::String name = entry->name;
    entry->inDevice = midi.openInput (entry->identifier, [this, index, name] (const std::uint8_t* data, std::size_t size) {
        if (hooks.midiInput)
            hooks.midiInput (index, name, data, size);
    });
    if (entry->inDevice == nullptr)
        return false;
    entry->inDevice->start();
    return true;
}

bool PortManager::scanPorts()
{
    // Both lists are rebuilt first, so that positions in the name arrays below equal positions in
    // the entry lists.
    rebuildPortList (true);
    rebuildPortList (false);
    const auto newInputs = namesOf (inputs);
    const auto newOutputs = namesOf (outputs);

    if (thruEnabled && thruOpen && ! newOutputs.contains (thruPortName))
    {
        if (hooks.postEvent)
            hooks.postEvent (linkevent::thruProblem, 0);
        // Cleared before the dialog opens, so a scan that runs meanwhile does not report the same
        // loss twice.
        thruOpen = false;
        if (hooks.showThruLostDialog)
            hooks.showThruLostDialog();
    }

    const bool update = inFirmwareUpdateMode();
    const char* product = update ? "boot_Vemo" : "Vemo";

    if (newInputs != knownInputs)
    {
        // Stored before the ports are opened: an input that fails is not tried again, with another
        // warning, on each scan, but only once the names change or are forgotten.
        knownInputs = newInputs;
        bool matched = false;
        for (int i = 0; i < newInputs.size(); ++i)
        {
            const auto& name = newInputs[i];
            // Once one port matched, every later one is opened as well (their traffic goes to Thru).
            matched = matched || (! update && name.contains ("Vemo")) || startsWithAny (name, { "boot_Vemo", "vemo", "boot_KDot", "KDot", "boot_Kdot" }) || (! update && name.startsWith ("Kdot"));
            if (! matched)
                continue;
            deviceInputIndex = i;
            if (! openInputAt (i))
            {
                forgetOutputs();
                warnBusy();
                return false;
            }
        }
    }

    // Gives false so that a caller can report the loss and leave scanPorts() in one statement.
    auto lost = [this] {
        if (hooks.deviceLost)
            hooks.deviceLost();
        return false;
    };
    // Checked before the name comparison: when the controller's were the only outputs, the list
    // empties after the known names were cleared, compares equal and would leave the link
    // connected to nothing.
    if (newOutputs.isEmpty())
    {
        knownOutputs = newOutputs;
        return lost();
    }
    if (newOutputs == knownOutputs)
        return false;

    auto anyName = [&] (const juce::StringArray& names, std::initializer_list<const char*> prefixes) {
        for (auto& n : names)
            if (n.contains (product) || startsWithAny (n, prefixes))
                return true;
        return false;
    };
    const bool newHasController = anyName (newOutputs, { "boot_KDot", "vemo", "Kdot", "KDot", "boot_Vemo", "boot_Kdot" });
    const bool oldHadController = anyName (knownOutputs, { "boot_Vemo", "vemo", "KDot", "Kdot", "boot_Kdot" });
    knownOutputs = newOutputs;
    // The controller was there before and still is, so its open output is kept: going from "Vemo"
    // to "Vemo", "Synth" ends here. Going from "Synth" to "Synth", "Vemo" continues to the search
    // below.
    if (newHasController && oldHadController)
        return false;

    for (int i = 0; i < newOutputs.size(); ++i)
    {
        // Searching for the controller also drops Thru; thruActive() then stays false until
        // openThruPort() succeeds again.
        thruOutputPtr = nullptr;
        const auto& name = newOutputs[i];
        bool match = false;
        // A boot-loader name also contains "Vemo": it is recognised as the boot loader first.
        if (! update && name.startsWith ("boot_Vemo"))
        {
            match = true;
            deviceInBootMode = 1;
        }
        else if (! update && name.contains ("Vemo"))
            match = true;
        else if (update && name.startsWith ("boot_Vemo"))
            match = true;
        else if (update && startsWithAny (name, { "vemo", "Kdot", "boot_KDot", "boot_Kdot", "KDot" }))
            match = true;
        else if (! update && ! siblingSeen && startsWithAny (name, { "boot_KDot", "boot_Kdot", "KDot", "Kdot", "vemo" }))
        {
            match = true;
            // Outside update mode the sibling names match only while this is false, so later
            // searches pass over them until it is reset.
            siblingSeen = true;
        }
        if (! match)
            continue;

        auto entry = portEntryAt (i, false);
        deviceOutputPtr = nullptr;
        deviceOutputIndex = i;
        // The old output is released before the same port is opened again.
        closePort (false, i);
        entry->outDevice = midi.openOutput (entry->identifier);
        deviceOutputPtr = entry->outDevice.get();
        return true;
    }
    return lost();
}

void PortManager::openThruPort (int index)
{
    rebuildPortList (true);
    rebuildPortList (false);
    // Set after the rebuild, which moves this index along with the previously chosen port; the
    // argument counts in the fresh list.
    thruOutputIndex = index;
    auto entry = portEntryAt (index, false);
    if (entry == nullptr)
    {
        thruOutputPtr = nullptr;
        if (hooks.postEvent)
            hooks.postEvent (linkevent::thruProblem, 1);
        return;
    }

    // The controller's own output may be chosen as Thru: it then follows the reopened device.
    const bool wasDeviceOutput = entry->outDevice != nullptr && entry->outDevice.get() == deviceOutputPtr;
    // This clears deviceOutputPtr if it names the same output, so the comparison above has to come
    // first.
    closePort (false, index);
    entry->outDevice = midi.openOutput (entry->identifier);
    thruOutputPtr = entry->outDevice.get();
    if (wasDeviceOutput)
        deviceOutputPtr = thruOutputPtr;
    if (thruOutputPtr == nullptr)
    {
        if (hooks.postEvent)
            hooks.postEvent (linkevent::thruProblem, 1);
        return;
    }
    // scanPorts() looks for this name to notice that the Thru port has gone.
    thruPortName = entry->name;
    thruOpen = true;
}

void PortManager::setThru (bool on)
{
    thruEnabled = on;
    // Switching on opens nothing and cancels an earlier opening, so openThruPort() has to follow
    // this call.
    thruOpen = false;
    if (! on)
        thruOutputPtr = nullptr;
}

void PortManager::stopDeviceInput()
{
    if (auto entry = portEntryAt (deviceInputIndex, true); entry != nullptr && entry->inDevice != nullptr)
        entry->inDevice->stop();
}

bool PortManager::sendToDevice (const std::uint8_t* data, std::size_t size)
{
    // Null or empty data is refused before canSendToDevice() runs, so it cannot raise the busy
    // warning.
    if (data == nullptr || size == 0 || ! canSendToDevice())
        return false;
    deviceOutputPtr->send (data, size);
    return true;
}

bool PortManager::sendToThru (const std::uint8_t* data, std::size_t size)
{
    // Unlike a send to the controller, a refused Thru send raises no warning.
    if (data == nullptr || size == 0 || ! thruActive())
        return false;
    thruOutputPtr->send (data, size);
    return true;
}
} // namespace vemo

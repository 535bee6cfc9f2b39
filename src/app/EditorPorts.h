#pragma once

#include "device/MidiPorts.h"
#include "virtual/VirtualRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vemo
{
// The MIDI ports and USB device list the editor works with, chosen on its command line:
//   --hardware   the computer's own (also when neither option is given);
//   --simulate   the virtual controller, plugged in and playing its demo now and then;
//   --unplugged  with --simulate: the virtual controller starts unplugged.
//   --no-demo    with --simulate: the virtual controller plays only when told to (scripts that
//                click on the pages must not have a played pad change the selection meanwhile).
//   --sim-state FILE  with --simulate: the virtual controller starts with this configuration;
//   --sim-save FILE   with --simulate: at exit, what the virtual controller now plays with is
//                     saved to FILE (its working memory), so scripts can check the editor's writes.
// With the virtual controller, F12 in the main window plugs it in or pulls it out.
// Unknown arguments are ignored.
class EditorPorts : private juce::KeyListener
{
public:
    static std::unique_ptr<EditorPorts> fromCommandLine (const juce::StringArray& arguments);
    ~EditorPorts() override;

    // Why the command line cannot be followed (a bad --sim-state file, a missing file name);
    // empty when all is well.
    const juce::String& startError() const { return error; }

    // Writes the --sim-save file, if one was asked for; false with a reason when it failed.
    bool saveSimulation (juce::String& why);

    MidiPorts& midi();
    UsbPresence& usb();
    // Null on hardware.
    VirtualController* simulatedController();

    // The key that plugs the virtual controller in and out works in this window.
    void attachTo (juce::Component& window);

    static const juce::KeyPress plugKey;

private:
    EditorPorts() = default;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    std::unique_ptr<VirtualRig> rig;
    juce::File simSave;       // the controller's working memory at exit
    juce::File simSaveStored; // what it keeps through a power cycle
    juce::String error;
    std::unique_ptr<MidiPorts> systemMidi;
    std::unique_ptr<UsbPresence> systemUsb;
    juce::Component::SafePointer<juce::Component> window;
};
} // namespace vemo

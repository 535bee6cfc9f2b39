#pragma once

#include "device/MidiPorts.h"

namespace vemo
{
// The computer's MIDI ports through JUCE (ALSA on Linux, the system MIDI API on Windows).
std::unique_ptr<MidiPorts> makeSystemMidiPorts();
} // namespace vemo

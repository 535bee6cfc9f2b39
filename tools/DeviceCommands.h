#pragma once

#include "CliOptions.h"
#include "Prompt.h"
#include "TracingMidiPorts.h"

#include <iosfwd>

namespace vemo::cli
{
// How a port is recognised, in the order the device link tries the names outside an update.
enum class PortKind
{
    other,
    controller,
    bootLoader,
    sibling,
    siblingBootLoader,
};

PortKind classifyPort (const juce::String& name);
juce::String portKindMark (PortKind kind); // "[Vemo]", empty for other ports

// The commands that talk to a controller (or to the virtual one with --simulate). They need
// JUCE's message manager to exist; they run the device link on the calling thread themselves,
// without a message loop.
// Results and the report of a completed transfer go to out; errors, warnings, progress and the
// trace to errors. Each returns an ExitCode.
int runPorts (const Options& options, std::ostream& out, ErrorStream& errors);
int runRead (const Options& options, std::ostream& out, ErrorStream& errors);
int runWrite (const Options& options, std::ostream& out, ErrorStream& errors);
// Reads the controller, shows what restoring the file (or the newest backup in backupFolder)
// changes, asks through prompt unless --yes, then does what write --store does.
int runRestore (const Options& options, const juce::File& backupFolder, std::ostream& out, ErrorStream& errors, Prompt& prompt);

// The messages of one all-scenes write: 48 scenes of 69 records, 32 curve parts, 76 global and 8
// note-repeat parameters, then the closing phase (scene, pad bank, scene 1 again, encoder bank).
constexpr int allScenesChainMessages = 48 * 69 + 32 + 76 + 8;
constexpr int closingPhaseMessages = 1 + 1 + 69 + 1;
// The messages of a save on the controller: the store command, 48 scenes of 69 records and a
// scene store each, 32 curve parts, 4 curve stores and the current scene.
constexpr int fullSaveMessages = 1 + 48 * 70 + 32 + 4 + 1;
// About how many messages a complete configuration read brings (the dump of a controller).
constexpr int typicalDumpMessages = 3455;
} // namespace vemo::cli

#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vemo
{
// What the editor prints instead of starting when asked for --help (-h) or --version; nothing
// for any other command line. The first of the two on the line wins.
std::optional<juce::String> commandLineInfo (const juce::StringArray& arguments, const juce::String& name,
                                             const juce::String& version);

// Makes std::cout and std::cerr reach the terminal the editor was started from. A Windows
// program with windows gets no console of its own: without this, "VemoEditor.exe --version"
// typed at a prompt prints nothing. Output already redirected (to a file or a pipe) is kept.
// Elsewhere it does nothing.
void useStartingTerminal();
} // namespace vemo

#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vemo
{
// What the editor prints instead of starting when asked for --help (-h) or --version; nothing
// for any other command line. The first of the two on the line wins.
std::optional<juce::String> commandLineInfo (const juce::StringArray& arguments, const juce::String& name,
                                             const juce::String& version);
} // namespace vemo

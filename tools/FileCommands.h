#pragma once

#include "CliOptions.h"
#include "model/ConfigImage.h"

#include <juce_core/juce_core.h>

#include <iosfwd>

namespace vemo::cli
{
// A configuration file read with the editor's checks (signature, not longer than an image). A
// shorter file replaces only its leading bytes of `image`; `shortNote` then says so.
struct FileCheck
{
    bool ok = false;
    int exitCode = exitOk;
    juce::String error;     // one line, without the program's name
    juce::String shortNote; // empty unless the file is shorter than an image
    int bytesRead = 0;      // the leading bytes of `image` that the file replaced
};

// Reads the file once; a named pipe, a device or a folder is refused without waiting on it.
FileCheck readConfiguration (const juce::File& file, ImageBytes& image);

// The commands that need no controller. Results go to out, one-line messages to err.
int runShow (const Options& options, std::ostream& out, std::ostream& err);
int runDiff (const Options& options, std::ostream& out, std::ostream& err);

// A path as given on the command line, relative to the working directory.
juce::File fileFromArgument (const juce::String& path);
} // namespace vemo::cli

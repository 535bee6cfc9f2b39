#pragma once

#include "model/ConfigImage.h"

#include <juce_core/juce_core.h>

namespace vemo
{
enum class FileOutcome
{
    loaded,     // the image holds the file's bytes
    loadFailed, // missing, unreadable, not a regular file, or an empty path; image untouched
    notCorrect, // no signature (or shorter than it); image untouched
    tooLong,    // longer than an image; rejected, image untouched
    saved,
    saveFailed, // could not be created or written completely, or the target may not be written
};

// The details behind an outcome, for callers that show more than the page's fixed texts.
struct FileReport
{
    int bytesRead = 0;   // a load: the bytes the file gave (at most one image)
    juce::String reason; // a failure: why, in the system's words ("permission denied", "no such file")
};

// The text the device page shows for an outcome; loadFailed goes to its file name label,
// the others to its status label.
juce::String fileOutcomeText (FileOutcome outcome);

// Reads a configuration file over the leading bytes of the image: a file shorter than an image
// replaces only that many bytes. Nothing changes unless the outcome is loaded. Only regular files
// are opened (after following links), so a named pipe or a device never blocks the caller, and
// the file is read once, at most one byte past an image.
FileOutcome readConfigFile (const juce::File& file, ImageBytes& image, FileReport* report = nullptr);

// Loads into the edited image and, on success, makes the synced image equal to it, so a freshly
// loaded configuration counts as unchanged.
FileOutcome loadConfigFile (const juce::File& file, ImageBytes& edited, ImageBytes& synced, FileReport* report = nullptr);
FileOutcome loadConfigFile (const juce::File& file);

// Writes the whole image. A symbolic link is written through to its target; an existing target
// keeps its permissions and must be writable by this user; the content goes to a temporary file
// beside the target that replaces it only when complete, or, when no temporary file can be made
// there, straight into the target.
FileOutcome saveConfigFile (const juce::File& file, const ImageBytes& image, FileReport* report = nullptr);
FileOutcome saveConfigFile (const juce::File& file);

// The checks a save makes before it writes anything: true when a save could go ahead.
bool canSaveConfigFile (const juce::File& file, juce::String& reason);

// A path as typed or returned by a chooser: relative paths count from the working directory,
// an empty path names no file.
juce::File configFileFromPath (const juce::String& path);

// Where a save goes: a name typed without an extension gets ".vemo", so the file shows up in the
// open dialog's "*.vemo" filter; any other name is kept as it stands.
juce::File configSaveFile (const juce::File& chosen);
} // namespace vemo

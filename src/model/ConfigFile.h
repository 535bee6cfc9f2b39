#pragma once

#include "model/ConfigImage.h"

#include <juce_core/juce_core.h>

namespace vemo
{
enum class FileOutcome
{
    loaded,      // the image holds the file's bytes
    loadFailed,  // missing, unreadable, a directory, or an empty path; image untouched
    notCorrect,  // no signature (or shorter than it); image untouched
    tooLong,     // longer than an image; rejected, image untouched
    saved,
    saveFailed,  // could not be created or written completely
};

// The text the device page shows for an outcome; loadFailed goes to its file name label,
// the others to its status label.
juce::String fileOutcomeText (FileOutcome outcome);

// Reads a configuration file over the leading bytes of the image: a file shorter than an image
// replaces only that many bytes. Nothing changes unless the outcome is loaded.
FileOutcome readConfigFile (const juce::File& file, ImageBytes& image);

// Loads into the edited image and, on success, makes the synced image equal to it, so a freshly
// loaded configuration counts as unchanged.
FileOutcome loadConfigFile (const juce::File& file, ImageBytes& edited, ImageBytes& synced);
FileOutcome loadConfigFile (const juce::File& file);

// Writes the whole image; the file is replaced only once the new content is complete.
FileOutcome saveConfigFile (const juce::File& file, const ImageBytes& image);
FileOutcome saveConfigFile (const juce::File& file);

// A path as typed or returned by a chooser: relative paths count from the working directory,
// an empty path names no file.
juce::File configFileFromPath (const juce::String& path);

// The part of a path after its last separator, as the device page's file name label shows it.
juce::String fileNameForLabel (const juce::String& path);
} // namespace vemo

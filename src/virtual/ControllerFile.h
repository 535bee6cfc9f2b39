#pragma once

#include "model/ConfigImage.h"
#include "virtual/ControllerSettings.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace vemo
{
// The controller's settings as a .vemo file, which is the editor's image byte for byte. Only the
// bytes that travel on the wire carry meaning; all others are written as a fresh image has them.
ImageBytes settingsToImage (const ControllerSettings& settings);
// Reads the wire bytes of an image (each masked to seven bits); the rest starts from factory.
ControllerSettings settingsFromImage (const ImageBytes& image);

// A file must be exactly one image long and start with the image header.
std::optional<ControllerSettings> loadSettingsFile (const juce::File& file, juce::String& error);
bool saveSettingsFile (const juce::File& file, const ControllerSettings& settings, juce::String& error);
} // namespace vemo

#pragma once

#include "model/ConfigImage.h"

#include <juce_core/juce_core.h>

namespace vemo
{
// The multi-line texts on the assignment page's controls: type and number, channel, the mode
// words, and the control's number on the last line (not for the pedal).
juce::String padInfoText (const ImageBytes& image, int scene, int pad);
juce::String pedalInfoText (const ImageBytes& image);
juce::String encoderInfoText (const ImageBytes& image, int scene, int encoder);

juce::String padInfoText (int scene, int pad);
juce::String pedalInfoText();
juce::String encoderInfoText (int scene, int encoder);
} // namespace vemo

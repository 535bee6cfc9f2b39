// Two small tools the assignment page's files share: a byte of the working image, and a list
// showing a stored value.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/ConfigImage.h"

#include <cstdint>

namespace vemo::assignmentpage
{
// Shows the stored value, or no entry when it lies outside the list.
inline void showEntry (juce::ComboBox& list, int value)
{
    if (value >= 0 && value < list.getNumItems())
        list.setSelectedItemIndex (value, juce::dontSendNotification);
    else
        list.setSelectedId (0, juce::dontSendNotification);
}

inline std::uint8_t& imageByte (int offset)
{
    return ConfigImage()[(size_t) offset];
}
} // namespace vemo::assignmentpage

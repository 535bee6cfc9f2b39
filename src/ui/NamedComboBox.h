#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vemo
{
// A combo box that a screen reader announces by its name ("Repeat Mode") with its choice as the
// value; the library's own box reads out only the choice, so a row of boxes sounds like a list
// of unrelated words. Choosing by value text works too.
class NamedComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
} // namespace vemo

/*
 * Turns a slider into a passive level display for hit velocities from 0 to 127. A hit updates the
 * value, makes the number visible and tells assistive technology, which reads the text through a
 * read-only value interface. The shown flag is what separates a bar that has had no hit from one
 * showing velocity 0.
 */
#include "pages/curves/MonitorBar.h"

namespace
{
class LevelValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit LevelValue (const MonitorBar& barIn) : bar (barIn) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return bar.valueText(); }
    void setValueAsString (const juce::String&) override {}

private:
    const MonitorBar& bar;
};
} // namespace

MonitorBar::MonitorBar()
{
    setSliderStyle (juce::Slider::LinearBarVertical);
    setRange (0.0, 127.0, 1.0);
    setValue (0.0, juce::dontSendNotification);
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    // No number until the bar has shown a hit.
    setColour (juce::Slider::textBoxTextColourId, juce::Colours::transparentBlack);
}

void MonitorBar::showHit (int velocity)
{
    setValue (velocity, juce::dontSendNotification);
    setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    shown = true;
    // The value is set without notifying slider listeners, so the change is announced here, after
    // the flag is set, or the first hit would still read as "no hit". There is no handler while
    // the bar is not on a window.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

juce::String MonitorBar::valueText() const
{
    return shown ? juce::String (juce::roundToInt (getValue())) : juce::String ("no hit");
}

std::unique_ptr<juce::AccessibilityHandler> MonitorBar::createAccessibilityHandler()
{
    // Takes the place of the slider's own handler, so the bar is announced as a progress bar and
    // offers no actions.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::progressBar, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<LevelValue> (*this) });
}

void MonitorBar::childrenChanged()
{
    // The number box is made anew whenever its style changes: the bar's value already says it.
    for (auto* child : getChildren())
        child->setAccessible (false);
    Slider::childrenChanged();
}

/*
 * Gives a combo box its own accessibility handler, which reports the box's title as the name and
 * its current text as the value. Both classes hold only a reference and read the box on each
 * query, so they keep no state that could go stale.
 */
#include "ui/NamedComboBox.h"

namespace vemo
{
namespace
{
class ChoiceValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ChoiceValue (juce::ComboBox& b) : box (b) {}

    bool isReadOnly() const override { return ! box.isEnabled(); }
    juce::String getCurrentValueAsString() const override { return box.getText(); }
    void setValueAsString (const juce::String& text) override
    {
        // Surrounding spaces and case are ignored, so " loop " selects "Loop". The first match
        // wins, and text that matches no item leaves the choice as it was.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i).equalsIgnoreCase (text.trim()))
            {
                box.setSelectedItemIndex (i, juce::sendNotificationAsync);
                return;
            }
    }

private:
    juce::ComboBox& box;
};

class NamedBoxHandler : public juce::AccessibilityHandler
{
public:
    explicit NamedBoxHandler (juce::ComboBox& b)
        : juce::AccessibilityHandler (b, juce::AccessibilityRole::comboBox,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, [&b] { b.showPopup(); })
                                          .addAction (juce::AccessibilityActionType::showMenu, [&b] { b.showPopup(); }),
                                      { std::make_unique<ChoiceValue> (b) }),
          box (b)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        // A state has to be expandable for expanded or collapsed to mean anything, so that is
        // added first.
        return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

    juce::String getTitle() const override
    {
        const auto title = box.getTitle();
        // A box that was never given a title is announced by its choice rather than by nothing.
        return title.isNotEmpty() ? title : box.getText();
    }
    juce::String getHelp() const override { return box.getTooltip(); }

private:
    juce::ComboBox& box;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> NamedComboBox::createAccessibilityHandler()
{
    return std::make_unique<NamedBoxHandler> (*this);
}
} // namespace vemo

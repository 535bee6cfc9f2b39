#include "ui/KeyboardAccess.h"

#include <algorithm>

namespace vemo
{
namespace
{
// A combo box's label and a slider's text box are parts of their control.
bool isOneControl (const juce::Component& c)
{
    return dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::Slider*> (&c) != nullptr;
}

bool holdsAStop (const juce::Component& c)
{
    if (! c.isVisible())
        return false;
    // A disabled control says it wants no focus; it gets its place for when it is enabled.
    if (c.getWantsKeyboardFocus() || (! c.isEnabled() && (dynamic_cast<const juce::Button*> (&c) != nullptr || isOneControl (c))))
        return true;
    if (isOneControl (c))
        return false;
    return std::any_of (c.getChildren().begin(), c.getChildren().end(), [] (const juce::Component* child) { return holdsAStop (*child); });
}

bool outlineShown = false;
} // namespace

void setFocusOutlineShown (bool shown) { outlineShown = shown; }
bool isFocusOutlineShown() { return outlineShown; }

void nameControl (juce::Component& control, const juce::String& title, const juce::String& description)
{
    control.setTitle (title);
    if (description.isNotEmpty())
        control.setDescription (description);
}

void makeReachableByKeyboard (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        // A slider that takes no clicks is a display, not a control.
        bool takesClicks = false, childrenTakeClicks = false;
        child->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
        if (dynamic_cast<juce::Slider*> (child) != nullptr && takesClicks)
            child->setWantsKeyboardFocus (true);
        if (child->getWantsKeyboardFocus())
            child->setHasFocusOutline (true);
        if (! isOneControl (*child))
            makeReachableByKeyboard (*child);
    }
}

std::vector<juce::Component*> inReadingOrder (std::vector<juce::Component*> components)
{
    std::stable_sort (components.begin(), components.end(),
                      [] (const juce::Component* a, const juce::Component* b) { return a->getY() < b->getY(); });
    std::vector<juce::Component*> ordered;
    ordered.reserve (components.size());
    auto rowStart = components.begin();
    while (rowStart != components.end())
    {
        const int rowMiddle = (*rowStart)->getBounds().getCentreY();
        auto rowEnd = std::find_if (rowStart, components.end(), [rowMiddle] (const juce::Component* c) { return c->getY() > rowMiddle; });
        std::vector<juce::Component*> row (rowStart, rowEnd);
        std::stable_sort (row.begin(), row.end(), [] (const juce::Component* a, const juce::Component* b) { return a->getX() < b->getX(); });
        ordered.insert (ordered.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return ordered;
}

void orderFocusByReading (juce::Component& root)
{
    // Only what holds a stop makes the rows: a frame drawn round a group would make them all one.
    // A group's frame is read as one block, its controls in their own reading order.
    std::vector<juce::Component*> groups, stops;
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<juce::GroupComponent*> (child) != nullptr && child->isVisible())
            groups.push_back (child);
        else if (holdsAStop (*child))
            stops.push_back (child);
    }
    const auto groupOf = [&groups] (const juce::Component* c) -> juce::Component* {
        juce::Component* smallest = nullptr;
        for (auto* g : groups)
            if (g->getBounds().contains (c->getBounds().getCentre()) && (smallest == nullptr || g->getWidth() * g->getHeight() < smallest->getWidth() * smallest->getHeight()))
                smallest = g;
        return smallest;
    };

    std::vector<juce::Component*> blocks;
    for (auto* c : stops)
    {
        auto* block = groupOf (c);
        block = block != nullptr ? block : c;
        if (std::find (blocks.begin(), blocks.end(), block) == blocks.end())
            blocks.push_back (block);
    }
    int order = 0;
    for (auto* block : inReadingOrder (std::move (blocks)))
    {
        std::vector<juce::Component*> members;
        for (auto* c : stops)
            if (c == block || groupOf (c) == block)
                members.push_back (c);
        for (auto* child : inReadingOrder (std::move (members)))
        {
            child->setExplicitFocusOrder (++order);
            if (! isOneControl (*child))
                orderFocusByReading (*child);
        }
    }
}
} // namespace vemo

// The frame from the keyboard: Ctrl+1..6 and Ctrl+Tab choose pages, Tab moves through what is
// not under a cover, Space presses the focused button.
#include "frame/MainComponent.h"

#include "ui/KeyboardAccess.h"

namespace
{
// Tab order over the frame: the library's order (explicit orders, then position), without the
// controls a cover hides from the mouse, wrapping round at both ends.
class UncoveredTraverser : public juce::ComponentTraverser
{
public:
    explicit UncoveredTraverser (MainComponent& frameIn) : frame (frameIn) {}

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        for (auto* c : usable())
            if (parent == nullptr || parent == &frame || parent->isParentOf (c))
                return c;
        return nullptr;
    }
    juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
    std::vector<juce::Component*> getAllComponents (juce::Component*) override { return usable(); }

private:
    std::vector<juce::Component*> usable() const
    {
        auto all = juce::KeyboardFocusTraverser().getAllComponents (&frame);
        all.erase (std::remove_if (all.begin(), all.end(), [this] (juce::Component* c) { return ! frame.isReachable (*c); }),
                   all.end());
        return all;
    }

    juce::Component* step (juce::Component* current, int direction) const
    {
        const auto all = usable();
        if (all.empty())
            return nullptr;
        const auto at = std::find (all.begin(), all.end(), current);
        if (at == all.end())
            return direction > 0 ? all.front() : all.back();
        const auto n = (int) all.size();
        return all[(size_t) (((at - all.begin()) + direction + n) % n)];
    }

    MainComponent& frame;
};

// The window's keys when nothing in the frame has the focus yet (the window just came up): the
// page keys work, and Tab starts on the page shown.
class WindowKeys : public juce::KeyListener
{
public:
    explicit WindowKeys (MainComponent& frameIn) : frame (frameIn) {}

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && (focused == &frame || frame.isParentOf (focused)))
            return false; // the frame has seen it already, on its way up
        if (frame.keyPressed (key))
            return true;
        if (key.isKeyCode (juce::KeyPress::tabKey) && ! key.getModifiers().isCommandDown())
        {
            vemo::setFocusOutlineShown (true);
            frame.focusCurrentPage();
            return true;
        }
        return false;
    }

private:
    MainComponent& frame;
};

bool isInside (const juce::Component& c, const juce::Component& area)
{
    return &c == &area || area.isParentOf (&c);
}
} // namespace

std::unique_ptr<juce::ComponentTraverser> MainComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<UncoveredTraverser> (*this);
}

bool MainComponent::isReachable (const juce::Component& c) const
{
    if (! c.isShowing() || ! c.isEnabled())
        return false;
    // A slider's text box is part of the slider, which takes the arrows: no stop of its own.
    if (auto* parent = c.getParentComponent(); dynamic_cast<juce::Slider*> (parent) != nullptr || dynamic_cast<juce::ComboBox*> (parent) != nullptr)
        return false;
    // A page takes the keys its controls leave (Ctrl+Z), but is no stop of its own.
    for (int i = 0; i < pageCount; ++i)
        if (&c == tabs.getTabContentComponent (i))
            return false;
    for (const auto& cover : covers)
        if (isInside (c, cover))
            return false;
    const auto onPage = [this, &c] {
        const auto* page = tabs.getCurrentContentComponent();
        return page != nullptr && isInside (c, *page);
    };
    // What the first cover dims is looked at, not used.
    if (covers[0].isVisible() && onPage())
        return false;
    // Boot mode: only the upper half of the device page is in use.
    if (covers[3].isVisible() && onPage() && getLocalArea (&c, c.getLocalBounds()).intersects (covers[3].getBounds()))
        return false;
    if (covers[2].isVisible() && isInside (c, tabs.getTabbedButtonBar()))
        return false;
    return true;
}

bool MainComponent::choosePageByKey (int index)
{
    // The tab bar is covered while the boot loader waits: no page may be chosen.
    if (covers[2].isVisible() || ! tabs.isVisible())
        return true;
    tabs.setCurrentTabIndex ((index + pageCount) % pageCount);
    focusCurrentPage();
    return true;
}

void MainComponent::focusCurrentPage()
{
    auto* page = tabs.getCurrentContentComponent();
    if (page == nullptr)
        return;
    for (auto* c : UncoveredTraverser (*this).getAllComponents (this))
        if (isInside (*c, *page))
        {
            c->grabKeyboardFocus();
            return;
        }
    // Nothing on the page can be used: the frame keeps the keys, so pages can still be chosen.
    grabKeyboardFocus();
}

void MainComponent::keepFocusUncovered()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && isParentOf (focused) && ! isReachable (*focused))
        grabKeyboardFocus();
}

bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.isKeyCode (juce::KeyPress::tabKey) || mods.isCommandDown())
        vemo::setFocusOutlineShown (true);
    if (mods.isCommandDown() && ! mods.isAltDown())
    {
        const int code = key.getKeyCode();
        if (code >= '1' && code < '1' + pageCount && ! mods.isShiftDown())
            return choosePageByKey (code - '1');
        if (key.isKeyCode (juce::KeyPress::tabKey))
            return choosePageByKey (tabs.getCurrentTabIndex() + (mods.isShiftDown() ? -1 : 1));
        return false;
    }
    if (mods.isAnyModifierKeyDown())
        return false;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (key.isKeyCode (juce::KeyPress::spaceKey))
        if (auto* button = dynamic_cast<juce::Button*> (focused); button != nullptr && isParentOf (button))
        {
            if (button->isEnabled() && isReachable (*button))
                button->triggerClick();
            return true;
        }
    return false;
}

void MainComponent::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top == keyWindow.getComponent())
        return;
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (windowKeys.get());
    keyWindow = top != this ? top : nullptr;
    if (keyWindow == nullptr)
        return;
    if (windowKeys == nullptr)
        windowKeys = std::make_unique<WindowKeys> (*this);
    keyWindow->addKeyListener (windowKeys.get());
}

void MainComponent::MouseHidesOutline::mouseDown (const juce::MouseEvent&) { vemo::setFocusOutlineShown (false); }

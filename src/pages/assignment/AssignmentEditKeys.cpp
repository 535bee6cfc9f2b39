// The page's edit keys: undo, redo, copy and paste, on the page and, through its window, when no
// control of the page has the focus.
#include "pages/assignment/AssignmentEditKeys.h"

using namespace vemo;

bool tab2::pageShowing() const
{
    // The frame hides the pages of the other tabs; on the screen or not, that is what counts.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

bool tab2::handleEditKey (const juce::KeyPress& key)
{
    if (! pageShowing())
        return false;
    // Ctrl+C and Ctrl+V work on the scene while its list has the focus, else on the selected control.
    const bool command = key.getModifiers().isCommandDown() && ! key.getModifiers().isShiftDown();
    const bool onScene = scenes->hasKeyboardFocus (true);
    if (command && (key.getKeyCode() == 'C' || key.getKeyCode() == 'c'))
    {
        onScene ? copyShownScene() : copySelectedControl();
        return true;
    }
    if (command && (key.getKeyCode() == 'V' || key.getKeyCode() == 'v'))
    {
        onScene ? pasteScene (scene) : pasteOnSelectedControl();
        return true;
    }
    return clickForHistoryKey (key, *undo, *redo);
}

bool tab2::keyPressed (const juce::KeyPress& key)
{
    return handleEditKey (key);
}

void tab2::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top == keyWindow.getComponent())
        return;
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener (editKeys.get());
    keyWindow = top != this ? top : nullptr;
    if (keyWindow != nullptr)
        keyWindow->addKeyListener (editKeys.get());
}

// The key listener the page puts on its window, so that its edit keys work wherever the focus
// is; tab2.cpp makes it, AssignmentEditKeys.cpp hangs it on the window.
#pragma once

#include "pages/assignment/tab2.h"

// Ctrl+Z and friends reach the window first when no control of the page has the focus.
class tab2::EditKeys : public juce::KeyListener
{
public:
    explicit EditKeys (tab2& pageIn) : page (pageIn) {}
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return page.handleEditKey (key); }

private:
    tab2& page;
};

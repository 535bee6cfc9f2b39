#pragma once

#include "pages/shared/QuitQuestionShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

class alertDialog_Update;

namespace vemo
{
// Quitting asks first when the edited image differs from the controller's in a compared byte.
bool quitNeedsQuestion();

// The quit decision: true means quit now. askQuestion shows the question and returns the
// dialog's result (100 keeps the editor running); it is only called when there are unsaved
// changes, with quitQuestionShowing set. A request while the question is up is refused.
bool decideQuit (const std::function<int()>& askQuestion);

// The question, built without a target so that "Yes" goes to the frame's remembered listener.
std::unique_ptr<alertDialog_Update> makeQuitQuestion();

// Shows the question modally, centred on the main window's existing content.
int askQuitQuestion (juce::Component* windowContent);
} // namespace vemo

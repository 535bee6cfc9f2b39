#pragma once

#include <juce_events/juce_events.h>

// Lets the message loop deliver posted messages and timer calls until `done` holds, for at most
// about three seconds, so a missing message fails the test instead of hanging it.
template <typename Condition>
void dispatchUntil (Condition done)
{
    for (int i = 0; i < 300 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

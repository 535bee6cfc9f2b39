#pragma once

#include "device/MessageCodes.h"

#include <juce_events/juce_events.h>

// Every request and event between the pages, the page frame, the dialog and the device link:
// a code and three integers, posted to a juce::MessageListener and handled on the message thread.
class CCustomMessage : public juce::Message
{
public:
    CCustomMessage (int codeIn, int p1In = 0, int p2In = 0, int p3In = 0)
        : code (codeIn),
          p1 (p1In),
          p2 (p2In),
          p3 (p3In) {}

    const int code;
    const int p1;
    const int p2;
    const int p3;
};

namespace vemo
{
inline void post (juce::MessageListener* target, int code, int p1 = 0, int p2 = 0, int p3 = 0)
{
    if (target != nullptr)
        target->postMessage (new CCustomMessage (code, p1, p2, p3));
}
} // namespace vemo

#include "Screen.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <X11/Xlib.h>
#endif

namespace vemo::test
{
bool screenAvailable()
{
#if JUCE_LINUX
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;
    static const bool ignoring = [] { XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }); return true; }();
    (void) ignoring;
#endif
    return true;
}
}

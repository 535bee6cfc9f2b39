// Wine stubs the vertical-blank wait that JUCE's Windows windows repaint on, so under Wine a
// window draws its first frame and then never again. When the editor runs under Wine, a thread
// timer of the message thread flushes the windows' pending repaints about 60 times a second.
// On Windows itself nothing here does anything beyond the one look-up.
#include <juce_gui_basics/juce_gui_basics.h>

#include <windows.h>

namespace
{
bool runningUnderWine()
{
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

void CALLBACK flushPendingRepaints (HWND, UINT, UINT_PTR, DWORD)
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;
    // A repaint may dispatch messages that close a window; getPeer gives none past the end.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}

// Started before WinMain on the main thread, which becomes JUCE's message thread; the timer's
// callbacks come through that thread's message loop.
struct WineRepaintPump
{
    WineRepaintPump()
    {
        if (runningUnderWine())
            timer = SetTimer (nullptr, 0, 16, flushPendingRepaints);
    }

    ~WineRepaintPump()
    {
        if (timer != 0)
            KillTimer (nullptr, timer);
    }

    UINT_PTR timer = 0;
};

const WineRepaintPump pump;
} // namespace

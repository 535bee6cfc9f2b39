#include "app/QuitSignals.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vemo
{
#if JUCE_LINUX
namespace
{
// The signal handler may only write to a pipe; the message loop watches the other end.
volatile std::sig_atomic_t writeEnd = -1;

void onQuitSignal (int)
{
    const int savedErrno = errno;
    const char byte = 1;
    if (writeEnd >= 0)
        [[maybe_unused]]
        auto written = ::write (writeEnd, &byte, 1);
    errno = savedErrno;
}

void setHandler (void (*handler) (int))
{
    struct sigaction action
    {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onSignal) : handler (std::move (onSignal))
{
    int ends[2];
    if (::pipe2 (ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd) {
        char drained[64];
        while (::read (fd, drained, sizeof (drained)) > 0)
        {
        }
        // Called here, as the close button's click is called from the display's handler, and
        // not through a posted message: a quit decided inside the message queue's own handler
        // leaves the loop asleep with its quit message already taken.
        if (handler)
            handler();
    });
    setHandler (onQuitSignal);
}

QuitSignals::~QuitSignals()
{
    if (readEnd < 0)
        return;
    setHandler (SIG_DFL);
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (writeEnd);
    writeEnd = -1;
    ::close (readEnd);
}
#else
QuitSignals::QuitSignals (std::function<void()> onSignal) : handler (std::move (onSignal))
{}
QuitSignals::~QuitSignals() = default;
#endif
} // namespace vemo

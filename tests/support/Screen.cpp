#include "Screen.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vemo::test
{
#if JUCE_LINUX
namespace
{
// A virtual X server for this process alone, so that test processes running side by side never
// share windows, keyboard focus or the pointer. The server picks a free display number itself
// (-displayfd), so two processes never race for the same number. It ends with the process, also
// when the process is killed (the parent-death signal).
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        const auto server = findProgram ("Xvfb");
        if (server.isEmpty())
            return;

        int fds[2];
        if (pipe2 (fds, O_CLOEXEC) != 0)
            return;
        const auto parent = getpid();
        const auto child = fork();
        if (child == 0)
        {
            // Only async-signal-safe calls between fork and exec.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit (1);
            if (fds[1] == 3)
                fcntl (3, F_SETFD, 0);
            else
                dup2 (fds[1], 3);
            const int null = open ("/dev/null", O_RDWR);
            dup2 (null, 1);
            dup2 (null, 2);
            const char* const argv[] = { "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", nullptr };
            execv (server.toRawUTF8(), const_cast<char* const*> (argv));
            _exit (127);
        }
        close (fds[1]);
        if (child < 0)
        {
            close (fds[0]);
            return;
        }

        // The server writes its display number once it accepts connections (30 s at most).
        std::string number;
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                break;
            pollfd p { fds[0], POLLIN, 0 };
            if (poll (&p, 1, (int) (deadline - now)) <= 0)
                break;
            char c = 0;
            if (read (fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close (fds[0]);

        if (number.empty() || number.find_first_not_of ("0123456789") != std::string::npos)
        {
            kill (child, SIGKILL);
            waitpid (child, nullptr, 0);
            return;
        }
        pid = child;
        name = ":" + number;
    }

    ~PrivateDisplay()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    PrivateDisplay (const PrivateDisplay&) = delete;
    PrivateDisplay& operator= (const PrivateDisplay&) = delete;

    std::string name;

private:
    static juce::String findProgram (const char* program)
    {
        for (auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        {
            const auto file = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (program) : juce::File();
            if (file.existsAsFile() && access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
                return file.getFullPathName();
        }
        return {};
    }

    pid_t pid = -1;
};
} // namespace
#endif

bool screenAvailable()
{
#if JUCE_LINUX
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;
    // Asked for once per process, before the first window: the toolkit connects to DISPLAY then.
    static const PrivateDisplay own;
    if (! own.name.empty())
        setenv ("DISPLAY", own.name.c_str(), 1);
    static const bool ignoring = [] { XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }); return true; }();
    (void) ignoring;
#endif
    return true;
}
} // namespace vemo::test

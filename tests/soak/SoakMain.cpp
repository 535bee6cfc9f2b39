// Runs random user sessions against the whole editor and the virtual controller.
//   vemo_soak --seed N [--actions N]        one seed
//   vemo_soak --seconds S [--seed N]        new seeds (from N, else from the clock) until S seconds are used
//   vemo_soak --replay FILE                 the actions in FILE, one per line
//   --keep-going                            after a fault, go on with the next seed (a kind of fault
//                                           already seen is not shrunk again)
// A fault prints the seed and the actions, shrunk to a short list that still fails, and writes
// that list to a file for --replay. At the end the process's descriptors, threads and memory are
// compared with those after start.
#include "soak/Soak.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
using namespace vemo::soak;

struct Resources
{
    int fds = -1;
    int threads = -1;
    long rssKb = -1;
};

Resources resources()
{
    Resources r;
#if JUCE_LINUX
    r.fds = juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*");
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
    {
        if (line.rfind ("Threads:", 0) == 0)
            r.threads = std::atoi (line.c_str() + 8);
        else if (line.rfind ("VmRSS:", 0) == 0)
            r.rssKb = std::atol (line.c_str() + 6);
    }
#endif
    return r;
}

std::string describe (const Resources& r)
{
    return std::to_string (r.fds) + " open files, " + std::to_string (r.threads) + " threads, " + std::to_string (r.rssKb / 1024) + " MB resident";
}

// What a crash leaves behind: where the actions of the running session are.
char crashNote[512] = "vemo_soak crashed before its first session\n";

void onCrash (int signal)
{
    const auto ignored = write (2, crashNote, std::strlen (crashNote));
    (void) ignored;
    std::signal (signal, SIG_DFL);
    std::raise (signal);
}

#if defined(__SANITIZE_ADDRESS__)
#define VEMO_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMO_SOAK_ASAN 1
#endif
#endif

#ifdef VEMO_SOAK_ASAN
// The address sanitizer reports faulting accesses itself; its handler stays, and says where the
// actions are before its report.
const int crashSignals[] = { SIGABRT };
} // namespace
extern "C" void __asan_on_error()
{
    const auto ignored = write (2, crashNote, std::strlen (crashNote));
    (void) ignored;
}
namespace
{
#else
const int crashSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
#endif

std::string listFileName (const std::string& what)
{
    return "vemo-soak-" + what + ".txt";
}

void noteRunning (const std::string& what, const std::vector<Action>& actions)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (listFileName ("running"));
    file.replaceWithText ("# " + what + "\n" + toText (actions));
    std::snprintf (crashNote, sizeof (crashNote), "vemo_soak crashed in %s; its actions are in %s\n", what.c_str(),
                   file.getFullPathName().toRawUTF8());
}

// Prints and keeps the fault with the shortest list that still shows it.
void report (const std::string& what, const std::vector<Action>& actions, const Outcome& outcome, double shrinkSeconds, int number = 0)
{
    std::cout << "FAULT in " << what << " (" << actions.size() << " actions): " << *outcome.fault << "\n"
              << "  shown during " << (outcome.failedAt >= 0 ? "action " + std::to_string (outcome.failedAt) : "the final quiet point") << "\n";
    const auto shortest = shrink (actions, *outcome.fault, shrinkSeconds);
    const auto again = run (shortest);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (listFileName (number == 0 ? "fault" : "fault-" + std::to_string (number)));
    file.replaceWithText (toText (shortest));
    std::cout << "Shrunk to " << shortest.size() << " actions, which fail with: " << (again.fault ? *again.fault : std::string ("(nothing now)"))
              << "\n--- replay with --replay " << file.getFullPathName() << "\n"
              << toText (shortest) << "---" << std::endl;
}

// A session that runs no new action for a minute hangs (a loop that never hands control back):
// it cannot be shrunk in process, so the watchdog says where its actions are and aborts.
void watchForHangs()
{
    std::thread ([] {
        long long seen = -1;
        for (;;)
        {
            std::this_thread::sleep_for (std::chrono::seconds (60));
            const long long now = actionsStarted.load();
            if (now == seen)
            {
                const char hung[] = "vemo_soak: no action has ended for 60 s; ";
                const auto ignored = write (2, hung, sizeof (hung) - 1);
                (void) ignored;
                onCrash (SIGABRT);
            }
            seen = now;
        }
    }).detach();
}

int usage()
{
    std::cerr << "usage: vemo_soak [--seed N] [--seconds S] [--actions N] [--replay FILE] [--shrink-seconds S] [--keep-going]\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    long long seed = -1;
    double seconds = -1, shrinkSeconds = 120;
    int actionCount = 300;
    std::string replay;
    bool keepGoing = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--keep-going")
        {
            keepGoing = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (a == "--seed")
            seed = std::atoll (value.c_str());
        else if (a == "--seconds")
            seconds = std::atof (value.c_str());
        else if (a == "--actions")
            actionCount = std::atoi (value.c_str());
        else if (a == "--replay")
            replay = value;
        else if (a == "--shrink-seconds")
            shrinkSeconds = std::atof (value.c_str());
        else
            return usage();
    }
    if (actionCount < 0)
        return usage();

    for (int s : crashSignals)
        std::signal (s, onCrash);

    juce::ScopedJuceInitialiser_GUI juce;
    watchForHangs();

    // A first session starts what lives for the whole process (the timer thread, fonts), so the
    // counts are taken after it.
    run ({});
    const auto atStart = resources();
    std::cout << "After start: " << describe (atStart) << std::endl;

    int sessions = 0, faults = 0;
    std::vector<std::string> kinds;
    long long actionsRun = 0;
    bool faulty = false;
    const auto began = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count(); };
    // One session, counted.
    const auto runCounted = [&] (const std::string& what, const std::vector<Action>& actions) {
        noteRunning (what, actions);
        auto outcome = run (actions);
        ++sessions;
        actionsRun += outcome.actionsRun;
        if (outcome.fault)
        {
            faulty = true;
            ++faults;
        }
        return outcome;
    };

    if (! replay.empty())
    {
        std::ifstream in (replay);
        if (! in)
        {
            std::cerr << "cannot read " << replay << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::vector<Action> actions;
        try
        {
            actions = actionsFromText (text.str());
        }
        catch (const std::exception& e)
        {
            std::cerr << e.what() << "\n";
            return 2;
        }
        const auto outcome = runCounted ("the replay of " + replay, actions);
        if (outcome.fault)
            report ("the replay of " + replay, actions, outcome, shrinkSeconds);
    }
    else
    {
        const bool timed = seconds >= 0;
        std::uint32_t next = seed >= 0 ? (std::uint32_t) seed : (std::uint32_t) std::chrono::system_clock::now().time_since_epoch().count();
        std::cout << "First seed " << next << ", " << actionCount << " actions per seed" << std::endl;
        do
        {
            const auto actions = makeActions (next, actionCount);
            const std::string what = "seed " + std::to_string (next);
            const auto outcome = runCounted (what, actions);
            if (outcome.fault)
            {
                const auto kind = faultKind (*outcome.fault);
                if (! keepGoing)
                {
                    report (what, actions, outcome, shrinkSeconds);
                    break;
                }
                if (std::find (kinds.begin(), kinds.end(), kind) == kinds.end())
                {
                    kinds.push_back (kind);
                    report (what, actions, outcome, shrinkSeconds, (int) kinds.size());
                }
                else
                {
                    std::cout << "FAULT again in " << what << ": " << *outcome.fault << std::endl;
                }
            }
            ++next;
        } while (timed && elapsed() < seconds);
    }

    const auto atEnd = resources();
    juce::File::getCurrentWorkingDirectory().getChildFile (listFileName ("running")).deleteFile();
    std::cout << "Ran " << sessions << " seeds, " << actionsRun << " actions in " << elapsed() << " s; " << faults
              << " failed seeds, " << kinds.size() << " kinds of fault\n"
              << "After start: " << describe (atStart) << "\n"
              << "At the end:  " << describe (atEnd) << std::endl;
    bool leaked = false;
    if (atEnd.fds > atStart.fds)
    {
        std::cout << "FAULT: open files grew from " << atStart.fds << " to " << atEnd.fds << std::endl;
        leaked = true;
    }
    if (atEnd.threads > atStart.threads)
    {
        std::cout << "FAULT: threads grew from " << atStart.threads << " to " << atEnd.threads << std::endl;
        leaked = true;
    }
    return faulty || leaked ? 1 : 0;
}

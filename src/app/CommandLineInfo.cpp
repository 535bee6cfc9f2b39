/*
 * Answers the arguments that only ask for text, and connects the output streams to the terminal
 * the program was started from. The caller tests the arguments first, and only when there is
 * something to print attaches the terminal and then writes. The attaching has a body on Windows
 * alone; on other platforms the call is empty.
 */
#include "app/CommandLineInfo.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <cstdio>
#include <iostream>
#endif

namespace vemo
{
std::optional<juce::String> commandLineInfo (const juce::StringArray& arguments, const juce::String& name,
                                             const juce::String& version)
{
    // Arguments are compared whole and in any position, without regard to the options around them,
    // so "--simulate -h" prints the help too.
    for (const auto& argument : arguments)
    {
        if (argument == "--version")
            return name + " " + version + "\n";

        if (argument == "--help" || argument == "-h")
            return name + " " + version + ", the editor of the Vemo pad controller's configuration.\n"
                                          "\n"
                                          "Usage: VemoEditor [options]\n"
                                          "\n"
                                          "  --hardware          work with the computer's MIDI ports and USB devices (default)\n"
                                          "  --simulate          work with a virtual controller instead; F12 in the window\n"
                                          "                      plugs it in or pulls it out\n"
                                          "  --unplugged         with --simulate: the virtual controller starts unplugged\n"
                                          "  --no-demo           with --simulate: the virtual controller plays only when told to\n"
                                          "  --sim-state FILE    with --simulate: the virtual controller starts with this\n"
                                          "                      configuration (*.vemo)\n"
                                          "  --sim-save FILE     with --simulate: at exit, save the virtual controller's\n"
                                          "                      configuration to FILE\n"
                                          "  --sim-save-stored FILE  with --simulate: at exit, save what the virtual controller\n"
                                          "                      keeps through a power cycle (its stored memory) to FILE\n"
                                          "  --backup-folder DIR where backups of the controller's configuration go\n"
                                          "  -h, --help          print this help and exit\n"
                                          "  --version           print the version and exit\n";
    }
    return std::nullopt;
}

void useStartingTerminal()
{
#if JUCE_WINDOWS
    // Windows gives null when the process has no such handle and INVALID_HANDLE_VALUE when the
    // look-up fails; both count as unset.
    const auto unset = [] (DWORD which) {
        const auto handle = GetStdHandle (which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    const bool outUnset = unset (STD_OUTPUT_HANDLE), errUnset = unset (STD_ERROR_HANDLE);
    // With both streams already set there is nothing to attach. AttachConsole fails when the
    // parent has no console, as when started from the desktop, and the streams then stay as they
    // were.
    if ((! outUnset && ! errUnset) || ! AttachConsole (ATTACH_PARENT_PROCESS))
        return;
    FILE* reopened = nullptr;
    // Each stream is reopened only if it was unset. With stdout sent to a file and stderr unset,
    // only stderr moves to the console and the file keeps its output.
    if (outUnset)
        freopen_s (&reopened, "CONOUT$", "w", stdout);
    if (errUnset)
        freopen_s (&reopened, "CONOUT$", "w", stderr);
    // A write that failed before the reopening leaves an error state in which the stream drops all
    // later output.
    std::cout.clear();
    std::cerr.clear();
#endif
}
} // namespace vemo

#include "Prompt.h"

#include <cstdio>
#include <iostream>
#include <string>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vemo::cli
{
bool TerminalPrompt::canAsk()
{
#if JUCE_WINDOWS
    // _isatty also says yes for NUL, which nobody answers; only a console can.
    DWORD mode = 0;
    return GetConsoleMode (GetStdHandle (STD_INPUT_HANDLE), &mode) != 0;
#else
    return isatty (fileno (stdin)) != 0;
#endif
}

std::optional<juce::String> TerminalPrompt::ask (const juce::String& question)
{
    const auto text = question.toStdString();
    std::fwrite (text.data(), 1, text.size(), stderr);
    std::fflush (stderr);
    std::string line;
    if (! std::getline (std::cin, line))
    {
        // Ctrl-D leaves the cursor after the question.
        std::fputs ("\n", stderr);
        return std::nullopt;
    }
    return juce::String::fromUTF8 (line.data(), (int) line.size());
}

bool isYes (const juce::String& answer)
{
    const auto word = answer.trim();
    return word.equalsIgnoreCase ("y") || word.equalsIgnoreCase ("yes");
}
} // namespace vemo::cli

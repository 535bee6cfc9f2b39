#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vemo::cli
{
// A question to the person at the terminal; tests answer it in their place.
class Prompt
{
public:
    virtual ~Prompt() = default;
    // False when nobody can answer, as when stdin is not a terminal.
    virtual bool canAsk() = 0;
    // The line answered, without its end; nothing at the end of the input.
    virtual std::optional<juce::String> ask (const juce::String& question) = 0;
};

// Asks on stderr and reads the answer from stdin, when stdin is a terminal.
class TerminalPrompt : public Prompt
{
public:
    bool canAsk() override;
    std::optional<juce::String> ask (const juce::String& question) override;
};

// "y" or "yes" in any case, with blanks around it; everything else is no.
bool isYes (const juce::String& answer);
} // namespace vemo::cli

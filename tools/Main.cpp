/*
 * Turns the command line into one command and returns that command's exit code. Parsing errors,
 * the version and help are settled first, then a switch picks the command. Commands on files and
 * backups run without JUCE's message manager; those that talk to a controller share a branch that
 * sets it up and gives them one error stream.
 */
#include "BackupsCommand.h"
#include "CliOptions.h"
#include "DeviceCommands.h"
#include "FileCommands.h"
#include "Prompt.h"
#include "model/Backups.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace vemo::cli;

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseArguments (arguments);
    if (parsed.error.isNotEmpty())
    {
        std::cerr << "vemo-cli: " << parsed.error << " (see vemo-cli --help)\n";
        return exitUsage;
    }

    const auto& options = parsed.options;
    if (options.version)
    {
        std::cout << versionText();
        return exitOk;
    }
    if (options.help || options.command == Command::help)
    {
        // The help command carries its subject in helpTopic; with the help option on another
        // command, that command is itself the subject.
        std::cout << commandHelp (options.command == Command::help ? options.helpTopic : options.command);
        return exitOk;
    }

    switch (options.command)
    {
        case Command::show: return runShow (options, std::cout, std::cerr);
        case Command::diff: return runDiff (options, std::cout, std::cerr);
        case Command::backups: return runBackups (vemo::defaultBackupFolder(), std::cout, std::cerr);
        case Command::ports:
        case Command::read:
        case Command::write:
        case Command::restore:
        {
            // The device link is a message listener and needs the message manager; the commands run
            // the link themselves, without a message loop. No window is opened.
            juce::ScopedJuceInitialiser_GUI juce;
            // Declared after the initialiser, so this stream and the prompt below are destroyed
            // before JUCE is shut down.
            ErrorStream errors;
            if (options.command == Command::ports)
                return runPorts (options, std::cout, errors);
            if (options.command == Command::restore)
            {
                // The same folder the backups command lists.
                TerminalPrompt prompt;
                return runRestore (options, vemo::defaultBackupFolder(), std::cout, errors, prompt);
            }
            return options.command == Command::read ? runRead (options, std::cout, errors) : runWrite (options, std::cout, errors);
        }
        // Help has already returned above, so of these two only none gets here and ends as a usage
        // error.
        case Command::none:
        case Command::help:
            break;
    }
    return exitUsage;
}

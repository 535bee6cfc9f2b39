#pragma once

#include <juce_core/juce_core.h>

namespace vemo::cli
{
// Exit codes: each failure a script may want to tell apart has its own.
enum ExitCode
{
    exitOk = 0,
    exitDifferent = 1,      // diff: the files differ
    exitUsage = 2,          // wrong arguments
    exitNoController = 3,   // no usable controller found
    exitTimeOut = 4,        // the controller stopped answering, or --timeout ran out
    exitBadFile = 5,        // a file cannot be read or fails a check
    exitCannotWrite = 6,    // a destination file cannot be written
    exitControllerLost = 7, // the controller went away during a transfer
    exitNotVerified = 8,    // write: read back, the controller does not hold what was written
    exitNoBackup = 9,       // restore: the backup folder holds no backup
    exitNotConfirmed = 10,  // restore: the question was not answered yes; nothing was written
};

enum class Command
{
    none,
    help,
    ports,
    read,
    write,
    show,
    diff,
    backups,
    restore,
};

// A fault of the virtual controller, for trying the error paths without hardware.
struct SimulatedFault
{
    enum class Kind
    {
        unplugged,   // the controller is not plugged in
        silent,      // it receives but never answers
        dropAck,     // the n-th acknowledgement is lost
        vanishAfter, // it is pulled out after sending n messages
        garbleSent,  // the n-th message the program sends arrives with a data byte changed
    };
    Kind kind;
    int count = 0;
};

struct Options
{
    Command command = Command::none;
    juce::StringArray files;
    bool help = false; // --help: the program's help, or the command's
    bool version = false;
    bool json = false;
    bool simulate = false;
    bool trace = false;
    bool all = false;   // diff: also the differences the controller does not use
    bool verify = true; // write: read back and compare afterwards (--no-verify turns it off)
    bool store = false; // write: save on the controller after writing, as "Save To Vemo" does
    bool yes = false;   // restore: do not ask before writing
    juce::String simState;
    juce::String simSave;
    juce::String simSaveStored; // what the virtual controller keeps through a power cycle
    std::vector<SimulatedFault> faults;
    double timeoutSeconds = 60.0;
    Command helpTopic = Command::none; // "help COMMAND"
};

struct ParsedArguments
{
    Options options;
    juce::String error; // empty when the arguments are usable
};

// Options may stand before or after the command; "--name=value" and "--name value" both work,
// and "--" ends the options.
ParsedArguments parseArguments (const juce::StringArray& arguments);

juce::String programHelp();
juce::String commandHelp (Command command);
juce::String commandName (Command command);
juce::String versionText();
} // namespace vemo::cli

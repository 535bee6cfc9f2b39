/*
 * Turns the program's arguments into an Options value or an error message, and supplies the help
 * texts. parseArguments first sorts the arguments into options and positional words, then looks
 * the first word up in the commands table, which gives the number of files the command takes, and
 * last checks that the options fit the command. Nothing is printed or opened here: the result goes
 * back to the caller, who has to look at error before using the options. The same table feeds
 * commandName and commandHelp, while programHelp is a text of its own.
 */
#include "CliOptions.h"

#include <cmath>

namespace vemo::cli
{
namespace
{
// One row of the table below, which serves the lookup of names, the count of files and the help
// alike.
struct CommandInfo
{
    // Each command except Command::none has exactly one row.
    Command command;
    // The exact word typed on the command line; upper and lower case count as different.
    const char* name;
    // Limits, both inclusive, on the arguments after the command name. Equal numbers demand an
    // exact count, as 2, 2 does for diff, while 0, 1 makes the file of restore optional.
    int minFiles, maxFiles;
    // Returned as it stands by commandHelp, so the text carries its own line breaks, the last one
    // included.
    const char* help;
};

// The help row has to stay first, because infoOf falls back to commands[0]. A new Command needs a
// row here, or parseArguments reports its name as unknown; programHelp lists the commands
// separately and needs its own line.
const CommandInfo commands[] = {
    { Command::help, "help", 0, 1,
      "Usage: vemo-cli help [COMMAND]\n"
      "\n"
      "Shows the program's help, or the help of one command.\n" },
    { Command::ports, "ports", 0, 0,
      "Usage: vemo-cli [--simulate] ports\n"
      "\n"
      "Lists the computer's MIDI inputs and outputs in the system's order and marks the\n"
      "Vemo's ports, its boot loader's and those of the sibling model, then tells whether\n"
      "a Vemo is on USB.\n" },
    { Command::read, "read", 1, 1,
      "Usage: vemo-cli [OPTIONS] read FILE.vemo\n"
      "\n"
      "Connects to the Vemo, reads its whole configuration and writes it to FILE.vemo,\n"
      "as the editor's \"Save Vemo Config\" would right after connecting. The file is only\n"
      "written once the read has completed; an existing file is replaced. On success one\n"
      "line on stdout tells what was read.\n"
      "\n"
      "Options: --simulate, --sim-state FILE, --sim-save FILE, --sim-save-stored FILE,\n"
      "--sim-fault FAULT, --trace, --timeout SECONDS (see vemo-cli --help).\n" },
    { Command::write, "write", 1, 1,
      "Usage: vemo-cli [OPTIONS] write FILE.vemo\n"
      "\n"
      "Loads FILE.vemo with the editor's checks, connects to the Vemo and writes the\n"
      "configuration to it the way the editor does after loading a file: all 48 scenes,\n"
      "the curves, the global and note-repeat settings, then the closing phase (about six\n"
      "seconds) that selects the current scene and the banks. The Vemo then plays with the\n"
      "configuration; it keeps it over a power cycle only once it is saved there. On success\n"
      "one line on stdout tells what was written.\n"
      "\n"
      "--store then saves it on the Vemo as the device page's \"Save To Vemo\" does (all\n"
      "scenes, the curves and the settings), so that it survives a power cycle.\n"
      "\n"
      "Then it reads the configuration back and compares every value the Vemo uses\n"
      "that a read can show: the settings, curves, pedal and the current scene (the\n"
      "Vemo reports its other scenes as stored, and write does not store), or with\n"
      "--store every scene. If any differs from what was written it exits with 8 and\n"
      "names the first differences as diff does (written -> read back). --no-verify\n"
      "skips this.\n"
      "\n"
      "Options: --simulate, --sim-state FILE, --sim-save FILE, --sim-save-stored FILE,\n"
      "--sim-fault FAULT, --trace, --timeout SECONDS, --no-verify, --store (see vemo-cli\n"
      "--help).\n" },
    { Command::show, "show", 1, 1,
      "Usage: vemo-cli [--json] show FILE.vemo\n"
      "\n"
      "Shows a configuration file as readable text: the global settings with the values\n"
      "the editor shows, the note repeat, the pad-response positions as grids (pads 13..16\n"
      "on top, as on the Vemo), the velocity curves as summaries, the pedal and each\n"
      "scene's pads and encoders as their info texts. --json prints the same as JSON,\n"
      "with every field of every control and the whole curve tables.\n" },
    { Command::diff, "diff", 2, 2,
      "Usage: vemo-cli [--json] [--all] diff A.vemo B.vemo\n"
      "\n"
      "Shows what differs between two configuration files in what the Vemo uses, one\n"
      "change a line, named the way the editor names it, for example\n"
      "\"Scene 3, Pad 5: Note 48 -> 50\", then a summary line. Values that only the\n"
      "editor keeps (a pad's settings for message types it is not set to, the pages'\n"
      "own state) are left out and counted in the summary; --all shows them too, each\n"
      "marked \"(not used by the Vemo)\". Exits with 0 when nothing shown differs and 1\n"
      "otherwise. --json prints {\"equal\": ..., \"differences\": [...], \"leftOut\": N}\n"
      "instead, each difference with \"used\": true or false.\n" },
    { Command::backups, "backups", 0, 0,
      "Usage: vemo-cli backups\n"
      "\n"
      "Lists the configurations the editor kept each time it read the whole configuration\n"
      "of a Vemo, newest first, one file a line, with the time it was taken. Each is an\n"
      "ordinary .vemo file for \"Load Vemo Config\", write, show and diff. The folder is\n"
      "$XDG_DATA_HOME/VemoEditor/backups (by default ~/.local/share/VemoEditor/backups) on\n"
      "Linux and %APPDATA%\\VemoEditor\\backups on Windows; the newest 50 are kept.\n"
      "vemo-cli restore puts the newest back on the Vemo.\n" },
    { Command::restore, "restore", 0, 1,
      "Usage: vemo-cli [OPTIONS] restore [FILE.vemo]\n"
      "\n"
      "Puts a configuration back on the Vemo and saves it there: without FILE.vemo the newest\n"
      "of the editor's automatic backups (from the folder that vemo-cli backups lists),\n"
      "otherwise the file named, checked as write checks it.\n"
      "\n"
      "First it reads the Vemo's configuration and shows what the restore changes, one change\n"
      "a line named as diff names it (the Vemo now -> the file), then a count line; when the\n"
      "Vemo already holds everything in the file that it uses, it says so. Then it asks\n"
      "\"Restore? [y/N]\" and goes on only on y or yes; --yes goes on without asking. Without\n"
      "--yes it needs a terminal on stdin to ask on, and refuses (exit 2) before connecting\n"
      "when there is none.\n"
      "\n"
      "Then it does what write --store does: writes the configuration, saves it on the Vemo\n"
      "for all scenes and reads it back to compare every scene, with the same messages and\n"
      "exit codes. It says the file was restored only once the Vemo has acknowledged the save\n"
      "and the read back matches.\n"
      "\n"
      "Exits with 9 when the backup folder holds no backup, and with 10 when the answer was\n"
      "not yes (then only the read took place). --timeout applies to the read and to the\n"
      "restore each, not to the time the question waits for an answer.\n"
      "\n"
      "Options: -y/--yes, --simulate, --sim-state FILE, --sim-save FILE, --sim-save-stored\n"
      "FILE, --sim-fault FAULT, --trace, --timeout SECONDS (see vemo-cli --help).\n" },
};

// Looks a typed name up in the table; null means that there is no such command. The pointer leads
// into the static table, so it stays valid after the call.
const CommandInfo* findCommand (const juce::String& name)
{
    for (auto& info : commands)
        if (name == info.name)
            return &info;
    return nullptr;
}

// Goes the other way, from Command to row. It returns a reference and so cannot say that nothing
// was found, which is why commandName and commandHelp deal with Command::none before they call it.
const CommandInfo& infoOf (Command command)
{
    for (auto& info : commands)
        if (info.command == command)
            return info;
    // Reached for a value without a row, such as Command::none, which would then pass for help.
    return commands[0];
}

// Decides where --simulate, --trace and the --sim-* options are accepted. A new command that talks
// to the controller has to be added here, or those options are refused for it.
bool isDeviceCommand (Command c) { return c == Command::ports || c == Command::read || c == Command::write || c == Command::restore; }

// Splits a fault such as drop-ack=3 at the first equals sign into a kind and a count. When it
// returns false, fault may already have been changed, so the caller must not use it.
bool parseFault (const juce::String& text, SimulatedFault& fault)
{
    const auto name = text.upToFirstOccurrenceOf ("=", false, false);
    const auto number = text.fromFirstOccurrenceOf ("=", false, false);
    // Kept apart from the number, which is empty both for a plain silent and for silent= with
    // nothing behind it.
    const bool hasNumber = text.containsChar ('=');
    if (name == "unplugged" || name == "silent")
    {
        fault.kind = name == "silent" ? SimulatedFault::Kind::silent : SimulatedFault::Kind::unplugged;
        // These two kinds take no count, so silent=2 is refused and not read as silent.
        return ! hasNumber;
    }
    if (name == "drop-ack" || name == "vanish-after" || name == "garble-sent")
    {
        fault.kind = name == "drop-ack" ? SimulatedFault::Kind::dropAck
            : name == "vanish-after"    ? SimulatedFault::Kind::vanishAfter
                                        : SimulatedFault::Kind::garbleSent;
        // Allowing digits only keeps out signs and spaces, and at most 7 of them, up to 9999999,
        // keep the result within the range of an int.
        if (! hasNumber || number.isEmpty() || ! number.containsOnly ("0123456789") || number.length() > 7)
            return false;
        fault.count = number.getIntValue();
        // Messages are counted from 1, so drop-ack=0 is refused although its number is well
        // formed.
        return fault.count >= 1;
    }
    return false;
}

// Accepts plain decimal numbers such as 90 or 1.5. It writes to seconds before the range check, so
// the value counts only when the result is true.
bool parseSeconds (const juce::String& text, double& seconds)
{
    // The first and the last point must be the same one, which refuses 1.2.3; with no point at all
    // both searches give -1 and agree. A minus sign, or an exponent as in 1e3, fails on its
    // characters.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.") || text.indexOfChar ('.') != text.lastIndexOfChar ('.'))
        return false;
    seconds = text.getDoubleValue();
    // A lone point passes the test above but reads as 0 and is refused here, as is a row of digits
    // too long for a double.
    return std::isfinite (seconds) && seconds > 0.0 && seconds <= 86400.0;
}
} // namespace

// Command::none has no row, and without this test it would be given the name help.
juce::String commandName (Command command) { return command == Command::none ? juce::String() : juce::String (infoOf (command).name); }

// Ends with a line break so that it can be printed as it is; programHelp cuts that off again.
juce::String versionText() { return juce::String ("vemo-cli ") + VEMO_VERSION + "\n"; }

// Returns at the first problem found, so error holds one message even when several things are
// wrong. Bad options are found before a bad command, and a bad command before a wrong number of
// files.
ParsedArguments parseArguments (const juce::StringArray& arguments)
{
    ParsedArguments result;
    auto& o = result.options;
    // Stores the message and returns a copy of result, so that a failing check can end the parse
    // in one return statement. Options read before the failure stay filled in.
    auto fail = [&] (const juce::String& message) {
        result.error = message;
        return result;
    };

    // Takes the command name and its files in the order given. They are told apart only after the
    // loop, when all options have been picked out from between them.
    juce::StringArray positional;
    bool optionsEnded = false;
    // Remembers that a --sim-* option was seen. The test for --simulate has to wait until the loop
    // is done, since --simulate may come later on the line.
    bool simulateOnlyGiven = false;
    bool noVerifyGiven = false;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];
        // A lone - counts as a positional word, and after -- everything does, which lets a file
        // name such as -old.vemo through.
        if (optionsEnded || ! arg.startsWith ("-") || arg == "-")
        {
            positional.add (arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        // Cutting at the first equals sign leaves later ones in the value: --sim-fault=drop-ack=3
        // gives the name --sim-fault and the value drop-ack=3.
        const auto name = arg.upToFirstOccurrenceOf ("=", false, false);
        const bool inlineValue = arg.containsChar ('=');
        // Fetches the option's value from behind the equals sign or from the next argument. In the
        // second case it moves the loop's own i forward, or the value would come round again as an
        // argument. The next argument is taken even if it begins with a dash. An empty value
        // counts as missing.
        auto takeValue = [&] (juce::String& value) {
            if (inlineValue)
                value = arg.fromFirstOccurrenceOf ("=", false, false);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return false;
            return value.isNotEmpty();
        };
        // Switches an option on and tells whether it was written without a value; --json=1 gives
        // false and so an error.
        auto flag = [&] (bool& target) {
            target = true;
            return ! inlineValue;
        };

        juce::String value;
        if (name == "-h" || name == "--help")
        {
            if (! flag (o.help))
                return fail ("option " + name + " takes no value");
        }
        else if (name == "--version" || name == "--json" || name == "--simulate" || name == "--trace" || name == "--all" || name == "--store")
        {
            // Whatever is not compared by name here ends up in o.all, so a name added to the
            // condition above needs its own line in this chain too.
            bool& target = name == "--version" ? o.version
                : name == "--json"             ? o.json
                : name == "--simulate"         ? o.simulate
                : name == "--trace"            ? o.trace
                : name == "--store"            ? o.store
                                               : o.all;
            if (! flag (target))
                return fail ("option " + name + " takes no value");
        }
        else if (name == "-y" || name == "--yes")
        {
            if (! flag (o.yes))
                return fail ("option " + name + " takes no value");
        }
        else if (name == "--no-verify")
        {
            // flag can only set a bool to true, but this option has to clear o.verify. The local
            // takes the true, and just the check for an inline value is used.
            bool noVerify = false;
            if (! flag (noVerify))
                return fail ("option " + name + " takes no value");
            o.verify = false;
            noVerifyGiven = true;
        }
        else if (name == "--sim-state" || name == "--sim-save" || name == "--sim-save-stored")
        {
            // The three options store the name without looking at the file. When one of them is
            // given twice, the last name wins.
            if (! takeValue (value))
                return fail ("option " + name + " needs a file name");
            (name == "--sim-state" ? o.simState : name == "--sim-save" ? o.simSave
                                                                       : o.simSaveStored) = value;
            simulateOnlyGiven = true;
        }
        else if (name == "--sim-fault")
        {
            // The kind is only a starting value; parseFault replaces it whenever it succeeds.
            SimulatedFault fault { SimulatedFault::Kind::silent };
            if (! takeValue (value) || ! parseFault (value, fault))
                return fail ("option --sim-fault needs one of unplugged, silent, drop-ack=N, vanish-after=N, garble-sent=N (N from 1)");
            // Faults add up: each --sim-fault appends one more, in the order given.
            o.faults.push_back (fault);
            simulateOnlyGiven = true;
        }
        else if (name == "--timeout")
        {
            // The number goes straight into o.timeoutSeconds, which keeps its default of 60 when
            // the option is absent.
            if (! takeValue (value) || ! parseSeconds (value, o.timeoutSeconds))
                return fail ("option --timeout needs a number of seconds above 0 and at most 86400");
        }
        else
        {
            // Quotes the whole argument, with any =value, as it was typed.
            return fail ("unknown option '" + arg + "'");
        }
    }

    // --version wins over any command or files, which are then not checked, though a bad option
    // has already failed in the loop. With --help alone the command stays Command::none, for which
    // commandHelp returns the program's help.
    if (o.version || (positional.isEmpty() && o.help))
        return result;
    if (positional.isEmpty())
        return fail ("no command given");

    // info stays usable after the name is removed from positional below, because it points into
    // the table. What remains in positional is the files, or the topic of help.
    const auto* info = findCommand (positional[0]);
    if (info == nullptr)
        return fail ("unknown command '" + positional[0] + "'");
    o.command = info->command;
    positional.remove (0);

    // help leaves before the checks on files and options further down, so it counts its own
    // argument and accepts options such as --json without effect.
    if (o.command == Command::help)
    {
        if (positional.size() > 1)
            return fail ("help takes at most one command name");
        if (positional.size() == 1)
        {
            // For "help write" the command stays help and helpTopic becomes write. Without a name
            // helpTopic stays Command::none, which stands for the program's help.
            const auto* topic = findCommand (positional[0]);
            if (topic == nullptr)
                return fail ("unknown command '" + positional[0] + "'");
            o.helpTopic = topic->command;
        }
        return result;
    }
    // Comes before the file count, so that "write --help" works without a file.
    if (o.help)
        return result;

    if (positional.size() < info->minFiles || positional.size() > info->maxFiles)
    {
        // A range is tested before maxFiles == 1, or restore with its 0 to 1 files would be said
        // to take exactly one. "diff A.vemo" gives "diff takes two files, got 1". A new range such
        // as 1 to 2 would need a wording of its own.
        const auto expected = info->maxFiles == 0 ? juce::String ("no file")
            : info->minFiles < info->maxFiles     ? juce::String ("at most one file")
            : info->maxFiles == 1                 ? juce::String ("one file")
                                                  : juce::String ("two files");
        return fail (juce::String (info->name) + " takes " + expected + ", got " + juce::String (positional.size()));
    }
    o.files = positional;

    // From here on the options are held against the command, and the first misfit is the one
    // reported. --timeout has no such check, so it is accepted with every command.
    if (o.json && ! (o.command == Command::show || o.command == Command::diff))
        return fail ("--json applies to show and diff only");
    if (o.all && o.command != Command::diff)
        return fail ("--all applies to diff only");
    if (noVerifyGiven && o.command != Command::write)
        return fail ("--no-verify applies to write only");
    if (o.store && o.command != Command::write)
        return fail ("--store applies to write only");
    if (o.yes && o.command != Command::restore)
        return fail ("--yes applies to restore only");
    // Tested before the need for --simulate, so "show --sim-state FILE" is told that the option
    // does not apply, rather than to add --simulate.
    if ((o.simulate || o.trace || simulateOnlyGiven) && ! isDeviceCommand (o.command))
        return fail ("--simulate, --sim-*, and --trace apply to ports, read, write and restore only");
    // --simulate alone selects the virtual controller; settings for it without that choice are
    // refused instead of being silently ignored.
    if (simulateOnlyGiven && ! o.simulate)
        return fail ("--sim-state, --sim-save, --sim-save-stored and --sim-fault need --simulate");
    return result;
}

// Commands, options and exit codes are written out by hand here. A change to the commands table,
// to parseArguments or to ExitCode needs the same change in this text.
juce::String programHelp()
{
    // trimEnd takes off the line break of versionText, so that the colon and the title follow on
    // the same line.
    return versionText().trimEnd() + ": the Vemo Editor's companion for the terminal\n"
                                     "\n"
                                     "Usage: vemo-cli [OPTIONS] COMMAND [FILE...]\n"
                                     "\n"
                                     "Commands:\n"
                                     "  ports                list the MIDI ports, marking the Vemo's\n"
                                     "  read FILE.vemo       read the Vemo's whole configuration into a file\n"
                                     "  write FILE.vemo      write a configuration file to the Vemo\n"
                                     "  show FILE.vemo       show a configuration file as readable text\n"
                                     "  diff A.vemo B.vemo   show what differs between two configuration files\n"
                                     "  backups              list the configurations the editor kept, newest first\n"
                                     "  restore [FILE.vemo]  put the newest backup (or the file) back on the Vemo and\n"
                                     "                       save it there, after showing what changes and asking\n"
                                     "  help [COMMAND]       show this help, or the help of a command\n"
                                     "\n"
                                     "Options:\n"
                                     "  --json               show, diff: print JSON instead of text\n"
                                     "  --all                diff: also what only the editor keeps, marked\n"
                                     "  --no-verify          write: do not read the configuration back to compare\n"
                                     "  --store              write: then save it on the Vemo, so it survives a power cycle\n"
                                     "  -y, --yes            restore: go on without asking\n"
                                     "  --simulate           use the virtual controller instead of the hardware\n"
                                     "  --sim-state FILE     the virtual controller starts with this configuration\n"
                                     "  --sim-save FILE      at exit, save what the virtual controller now plays with\n"
                                     "  --sim-save-stored FILE  at exit, save what it keeps through a power cycle\n"
                                     "  --sim-fault FAULT    the virtual controller misbehaves: unplugged, silent,\n"
                                     "                       drop-ack=N (loses its N-th acknowledgement) or\n"
                                     "                       vanish-after=N (is pulled out after sending N messages) or\n"
                                     "                       garble-sent=N (the N-th message sent arrives changed)\n"
                                     "  --trace              print every MIDI message on stderr, one a line:\n"
                                     "                       'out' or 'in', then the bytes in hex (out F0 00 20 54 30 7F F7)\n"
                                     "  --timeout SECONDS    give up when the command has not finished in time\n"
                                     "                       (default 60)\n"
                                     "  -h, --help           show this help; after a command, that command's help\n"
                                     "  --version            print the version\n"
                                     "\n"
                                     "Progress of long transfers is shown on stderr when it is a terminal.\n"
                                     "\n"
                                     "Exit codes:\n"
                                     "  0  success (diff: no difference shown)\n"
                                     "  1  diff: the files differ\n"
                                     "  2  wrong arguments\n"
                                     "  3  no controller found\n"
                                     "  4  time-out\n"
                                     "  5  bad file\n"
                                     "  6  file cannot be written\n"
                                     "  7  the controller was lost during the transfer\n"
                                     "  8  write: read back, the Vemo does not hold what was written\n"
                                     "  9  restore: no backup in the backup folder\n"
                                     "  10 restore: the answer was not yes; nothing was written\n";
}

// Takes both Options::command and Options::helpTopic, since Command::none means the whole program
// in either.
juce::String commandHelp (Command command)
{
    return command == Command::none ? programHelp() : juce::String (infoOf (command).help);
}
} // namespace vemo::cli

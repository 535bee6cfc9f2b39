/*
 * Turns command lines into options through parseArguments and checks either the fields that come
 * back or the reason given for a refusal. Where a full set of options is compared, an empty error
 * is required first, since the fields matter only after a successful parse. Refusals are matched
 * by a fragment of the message, so the wording around that fragment may change. Help rows and the
 * version are compared literally, spacing included, so an edit to those texts has to be repeated
 * here.
 */
#include "CliOptions.h"

#include <gtest/gtest.h>

using namespace vemo::cli;

namespace
{
// Splits at each space and knows no quote characters, so a file name containing a space cannot be
// written in these lines. An empty line gives an empty array, which is how the "no command" case
// stands for a call without arguments.
ParsedArguments parse (const juce::String& line)
{
    return parseArguments (juce::StringArray::fromTokens (line, " ", ""));
}
} // namespace

TEST (CliOptions, OptionsMayStandBeforeOrAfterTheCommand)
{
    // The same four options stand before, after and around the command, and the timeout comes both
    // as "--timeout 2.5" and as "--timeout=2.5". The expectations are shared, so neither position
    // nor spelling may change the result.
    for (auto line : { "--simulate --trace --timeout 2.5 write a.vemo", "write a.vemo --trace --timeout=2.5 --simulate",
                       "--simulate write --timeout 2.5 a.vemo --trace" })
    {
        const auto parsed = parse (line);
        SCOPED_TRACE (line);
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        EXPECT_EQ (parsed.options.command, Command::write);
        EXPECT_EQ (parsed.options.files, juce::StringArray ("a.vemo"));
        EXPECT_TRUE (parsed.options.simulate);
        EXPECT_TRUE (parsed.options.trace);
        EXPECT_DOUBLE_EQ (parsed.options.timeoutSeconds, 2.5);
    }
}

TEST (CliOptions, SimulationOptionsAndFaults)
{
    // A repeated --sim-fault adds to the list in the order given instead of replacing the earlier
    // one. drop-ack=12 carries its count after the equals sign, while silent stands alone.
    const auto parsed = parse ("--simulate --sim-state in.vemo --sim-save=out.vemo --sim-fault drop-ack=12 --sim-fault silent read x.vemo");
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ (o.simState, "in.vemo");
    EXPECT_EQ (o.simSave, "out.vemo");
    // Has to stop the test on a wrong size, because the lines below index the vector without a
    // check.
    ASSERT_EQ (o.faults.size(), 2u);
    EXPECT_EQ (o.faults[0].kind, SimulatedFault::Kind::dropAck);
    EXPECT_EQ (o.faults[0].count, 12);
    EXPECT_EQ (o.faults[1].kind, SimulatedFault::Kind::silent);
}

TEST (CliOptions, DiffAllAndWriteWithoutCheck)
{
    // diff says nothing about verify, so this also fixes true as the value it has when --no-verify
    // is absent.
    const auto diff = parse ("diff --all a.vemo b.vemo");
    ASSERT_TRUE (diff.error.isEmpty()) << diff.error;
    EXPECT_TRUE (diff.options.all);
    EXPECT_TRUE (diff.options.verify);

    const auto write = parse ("--simulate --sim-fault garble-sent=3316 write --no-verify a.vemo");
    ASSERT_TRUE (write.error.isEmpty()) << write.error;
    EXPECT_FALSE (write.options.verify);
    EXPECT_FALSE (write.options.all);
    ASSERT_EQ (write.options.faults.size(), 1u);
    EXPECT_EQ (write.options.faults[0].kind, SimulatedFault::Kind::garbleSent);
    EXPECT_EQ (write.options.faults[0].count, 3316);

    EXPECT_TRUE (parse ("write a.vemo").options.verify);
    // The option comes before the command here, so whether the two fit together can only be judged
    // once the command is known.
    EXPECT_TRUE (parse ("--all show a.vemo").error.contains ("--all applies to diff only"));
    EXPECT_TRUE (parse ("--no-verify read a.vemo").error.contains ("--no-verify applies to write only"));
    EXPECT_TRUE (parse ("--no-verify=1 write a.vemo").error.contains ("takes no value"));
    // garble-sent without a count is refused with the same message as an unknown fault name.
    EXPECT_TRUE (parse ("--simulate --sim-fault garble-sent write a.vemo").error.contains ("--sim-fault needs one of"));
    EXPECT_TRUE (programHelp().contains ("  8  write: read back, the Vemo does not hold what was written\n"));
    EXPECT_TRUE (commandHelp (Command::write).contains ("--no-verify"));
    EXPECT_TRUE (commandHelp (Command::diff).contains ("--all"));
}

TEST (CliOptions, RestoreTakesAnOptionalFileAndMayGoOnWithoutAsking)
{
    struct Case
    {
        const char* line;
        juce::StringArray files;
        bool yes;
        bool simulate;
    };
    // No file at all is valid for restore and leaves the list empty. In the --sim-save-stored case
    // s.vemo is taken as that option's value, so it must not turn up in files. In the last case -y
    // follows "--" and is therefore a file name, which leaves yes false.
    const Case cases[] = {
        { "restore", {}, false, false },
        { "restore old.vemo", { "old.vemo" }, false, false },
        { "--yes restore", {}, true, false },
        { "restore -y old.vemo", { "old.vemo" }, true, false },
        { "--simulate --sim-save-stored s.vemo restore --yes", {}, true, true },
        { "--simulate --trace restore -- -y", { "-y" }, false, true },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parse (c.line);
        SCOPED_TRACE (c.line);
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        EXPECT_EQ (parsed.options.command, Command::restore);
        EXPECT_EQ (parsed.options.files, c.files);
        EXPECT_EQ (parsed.options.yes, c.yes);
        EXPECT_EQ (parsed.options.simulate, c.simulate);
        // Whatever restore does, it stores: --store stays write's, and nothing turns off the check.
        EXPECT_FALSE (parsed.options.store);
        EXPECT_TRUE (parsed.options.verify);
    }
    EXPECT_FALSE (parse ("write a.vemo").options.yes);

    // These fragments include the column spacing, and some the line end, so realigning the help
    // table breaks them.
    for (auto line : { "  restore [FILE.vemo]  put the newest backup", "  -y, --yes            restore: go on without asking\n",
                       "  9  restore: no backup in the backup folder\n", "  10 restore: the answer was not yes; nothing was written\n" })
        EXPECT_TRUE (programHelp().contains (line)) << line;
    for (auto text : { "Restore? [y/N]", "--yes", "write --store", "vemo-cli backups lists" })
        EXPECT_TRUE (commandHelp (Command::restore).contains (text)) << text;
}

TEST (CliOptions, DoubleDashEndsTheOptions)
{
    const auto parsed = parse ("diff -- -a.vemo --b.vemo");
    ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
    EXPECT_EQ (parsed.options.files, juce::StringArray ("-a.vemo", "--b.vemo"));
}

TEST (CliOptions, HelpForTheProgramAndEachCommand)
{
    EXPECT_TRUE (parse ("--help").options.help);
    // Asking for help lifts the need for a command: an empty command line is an error, but --help
    // alone parses and leaves the command at none.
    EXPECT_EQ (parse ("--help").options.command, Command::none);

    // The word after help goes into helpTopic, not into command or files.
    const auto topic = parse ("help diff");
    ASSERT_TRUE (topic.error.isEmpty());
    EXPECT_EQ (topic.options.command, Command::help);
    EXPECT_EQ (topic.options.helpTopic, Command::diff);

    // A command's --help needs none of its files.
    const auto commandOwn = parse ("read --help");
    ASSERT_TRUE (commandOwn.error.isEmpty()) << commandOwn.error;
    EXPECT_EQ (commandOwn.options.command, Command::read);
    EXPECT_TRUE (commandOwn.options.help);

    for (auto c : { Command::ports, Command::read, Command::write, Command::show, Command::diff, Command::backups, Command::restore, Command::help })
        EXPECT_TRUE (commandHelp (c).startsWith ("Usage: vemo-cli")) << commandName (c);
    EXPECT_TRUE (commandHelp (Command::diff).contains ("Scene 3, Pad 5: Note 48 -> 50"));
    EXPECT_TRUE (programHelp().contains ("--sim-state FILE"));
    // The version is written out here and in the next check, so both must change together.
    EXPECT_EQ (versionText(), "vemo-cli 1.11\n");
    EXPECT_TRUE (programHelp().startsWith ("vemo-cli 1.11: "));
}

TEST (CliOptions, UnusableArgumentsAreRejectedWithAReason)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    // Each reason is only a part of the expected message. The fault cases mark both sides of the
    // count rule: drop-ack is refused without a count and with 0, silent is refused with one.
    // Options of the wrong command are refused whether they stand before or after it.
    const Case cases[] = {
        { "", "no command" },
        { "frob x", "unknown command 'frob'" },
        { "--loud read x", "unknown option '--loud'" },
        { "read", "read takes one file, got 0" },
        { "read a b", "read takes one file, got 2" },
        { "diff a", "diff takes two files, got 1" },
        { "ports x", "ports takes no file, got 1" },
        { "--json read x", "--json applies to show and diff only" },
        { "--simulate show x", "apply to ports, read, write and restore only" },
        { "--trace diff a b", "apply to ports, read, write and restore only" },
        { "--sim-state s.vemo read x", "need --simulate" },
        { "--sim-fault silent read x", "need --simulate" },
        { "--simulate --sim-fault loud read x", "--sim-fault needs one of" },
        { "--simulate --sim-fault drop-ack read x", "--sim-fault needs one of" },
        { "--simulate --sim-fault drop-ack=0 read x", "--sim-fault needs one of" },
        { "--simulate --sim-fault silent=2 read x", "--sim-fault needs one of" },
        { "--simulate --sim-state", "needs a file name" },
        { "--json=yes show x", "takes no value" },
        { "help frob", "unknown command 'frob'" },
        { "restore a b", "restore takes at most one file, got 2" },
        { "--yes write a", "--yes applies to restore only" },
        { "-y backups", "--yes applies to restore only" },
        { "--yes=1 restore", "option --yes takes no value" },
        { "-y=no restore a", "option -y takes no value" },
        { "--store restore", "--store applies to write only" },
        { "--no-verify restore a", "--no-verify applies to write only" },
        { "--json restore", "--json applies to show and diff only" },
        { "--sim-save-stored s.vemo restore", "need --simulate" },
    };
    for (auto& c : cases)
    {
        const auto parsed = parse (c.line);
        EXPECT_TRUE (parsed.error.contains (c.reason)) << "'" << c.line << "' gave '" << parsed.error << "'";
    }

    // Passed as an array so that each value, the empty one included, is plainly one argument. "-1"
    // must be read as the timeout's value and not as an unknown option, "1e3" shows that exponents
    // are refused, and 86401 is one second more than a day.
    for (auto timeout : { "0", "-1", "abc", "1e3", "1.2.3", "86401", "" })
    {
        const auto parsed = parseArguments ({ "--timeout", timeout, "read", "x" });
        EXPECT_TRUE (parsed.error.contains ("--timeout needs a number of seconds")) << "'" << timeout << "' gave '" << parsed.error << "'";
    }
}

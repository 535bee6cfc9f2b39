/*
 * Checks which command lines are answered with text and which yield no answer, so that the editor
 * starts. The texts are split as a quoted command line would be, with a fixed name and version.
 */
#include <gtest/gtest.h>

#include "app/CommandLineInfo.h"

namespace
{
juce::StringArray line (const char* text) { return juce::StringArray::fromTokens (text, true); }

std::optional<juce::String> info (const char* text) { return vemo::commandLineInfo (line (text), "Vemo Editor", "1.11"); }

TEST (CommandLineInfo, VersionAndHelpAnswerEverythingElseStartsTheEditor)
{
    EXPECT_EQ (info ("--version"), std::optional<juce::String> ("Vemo Editor 1.11\n"));
    EXPECT_EQ (info ("--simulate --version"), std::optional<juce::String> ("Vemo Editor 1.11\n"));

    // Arguments must match whole: "--versions" is not taken for "--version", nor "-help" for "-h"
    // or "--help".
    for (const char* starts : { "", "--simulate", "--simulate --unplugged", "--versions", "-help", "help" })
        EXPECT_FALSE (info (starts).has_value()) << starts;
}

TEST (CommandLineInfo, HelpNamesEveryOptionTheEditorFollows)
{
    // A request for help also counts when it follows another option.
    for (const char* asking : { "--help", "-h", "--simulate -h" })
    {
        const auto text = info (asking);
        ASSERT_TRUE (text.has_value()) << asking;
        EXPECT_TRUE (text->startsWith ("Vemo Editor 1.11")) << *text;
        for (const char* option : { "--hardware", "--simulate", "--unplugged", "--no-demo", "--sim-state", "--sim-save",
                                    "--backup-folder", "--help", "--version", "F12" })
            EXPECT_TRUE (text->contains (option)) << option;
    }
}
} // namespace

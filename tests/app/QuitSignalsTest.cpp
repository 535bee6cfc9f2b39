/*
 * Covers two ways in which the editor is steered from outside. Termination signals must become a
 * single callback on the message thread. Command-line options must set up a simulated controller,
 * load its starting state from a file and write what it holds to another file on request. Bad
 * options show up in startError() right away, while a file that cannot be written is reported when
 * saving.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "app/EditorPorts.h"
#include "app/QuitSignals.h"
#include "model/ConfigImage.h"
#include "model/SceneRecords.h"
#include "support/ScratchFolder.h"

#include <csignal>

namespace
{
#if JUCE_LINUX
// The signals arrive while the test runs; they must reach the callback on the message thread
// instead of ending the test program.
TEST (QuitSignals, TermAndIntAskToQuitOnTheMessageThreadOnce)
{
    for (int signalNumber : { SIGTERM, SIGINT })
    {
        int calls = 0;
        bool onMessageThread = false;
        {
            // Must exist before the signal is raised; otherwise the default action would end the
            // test program.
            vemo::QuitSignals signals ([&] {
                ++calls;
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            });
            // raise() returns after the handler has run, so a count of 0 on the next line shows
            // that the handler only passed the request on.
            std::raise (signalNumber);
            EXPECT_EQ (calls, 0) << "nothing may run inside the signal handler";
            dispatchUntil ([&] { return calls > 0; });
            // Let anything duplicated arrive before counting.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
        // Counted after the inner scope has ended, so a call made while the object is destroyed
        // would show up too.
        EXPECT_EQ (calls, 1) << "signal " << signalNumber;
        EXPECT_TRUE (onMessageThread);
    }
}
#endif

// A unique scratch folder per test, removed afterwards.
class ScratchFolder
{
public:
    juce::File file (const juce::String& name) const { return folder.child (name); }

private:
    vemo::test::ScratchFolder folder { "vemo-sim-options-" };
};

std::unique_ptr<vemo::EditorPorts> portsFor (const juce::String& commandLine)
{
    // Keeping quoted parts together lets a path with spaces arrive as one argument.
    return vemo::EditorPorts::fromCommandLine (juce::StringArray::fromTokens (commandLine, true));
}

juce::String quotedPath (const juce::File& f)
{
    // Needed for names such as "start state.vemo", which would otherwise be split in two.
    return f.getFullPathName().quoted();
}

TEST (EditorPortsOptions, SimStateIsWhatTheControllerStartsWithAndSimSaveWritesWhatItHolds)
{
    ScratchFolder scratch;
    // A configuration that differs from the factory one in a pad's note.
    vemo::ImageBytes image;
    vemo::resetImage (image);
    // The 77 is followed all the way: from the state file into the controller, out through the
    // save, and back with the same indices.
    vemo::setPadField (image, 36, 38, vemo::padNote, 1, 77);
    const auto state = scratch.file ("start state.vemo");
    ASSERT_TRUE (state.replaceWithData (image.data(), image.size()));
    const auto saved = scratch.file ("held.vemo");

    // Uses both spellings, a separate value and one joined with "=". In the joined form the quotes
    // sit in the middle of the argument.
    auto ports = portsFor ("--simulate --sim-state " + quotedPath (state) + " --sim-save=" + quotedPath (saved));
    ASSERT_EQ (ports->startError(), "");
    ASSERT_NE (ports->simulatedController(), nullptr);
    EXPECT_NE (ports->simulatedController()->mode(), vemo::VirtualController::Mode::unplugged);

    juce::String why;
    ASSERT_TRUE (ports->saveSimulation (why)) << why;
    juce::MemoryBlock bytes;
    ASSERT_TRUE (saved.loadFileAsData (bytes));
    // The copy below reads a full image from the block, so a shorter file must stop the test here.
    ASSERT_EQ (bytes.getSize(), (size_t) vemo::imageSize);
    vemo::ImageBytes read;
    std::memcpy (read.data(), bytes.getData(), read.size());
    EXPECT_EQ (vemo::getPadField (read, 36, 38, vemo::padNote, 1), 77);
}

TEST (EditorPortsOptions, UnpluggedStillLoadsTheStateAndStaysUnplugged)
{
    ScratchFolder scratch;
    vemo::ImageBytes image;
    vemo::resetImage (image);
    const auto state = scratch.file ("s.vemo");
    ASSERT_TRUE (state.replaceWithData (image.data(), image.size()));
    // Loading a state must not plug the controller in as a side effect.
    auto ports = portsFor ("--simulate --unplugged --sim-state " + quotedPath (state));
    EXPECT_EQ (ports->startError(), "");
    EXPECT_EQ (ports->simulatedController()->mode(), vemo::VirtualController::Mode::unplugged);
}

TEST (EditorPortsOptions, BadCommandLinesAreRefusedWithAReason)
{
    ScratchFolder scratch;
    const auto shortFile = scratch.file ("short.vemo");
    ASSERT_TRUE (shortFile.replaceWithText ("not an image"));

    // A missing name is noticed at the end of the line and also before another option:
    // "--unplugged" must not be taken as the file to save to. The last two cases show that the
    // file options need a simulation, and that "--simulate" does not provide one next to
    // "--hardware".
    const struct
    {
        juce::String commandLine;
        juce::String reason;
    } cases[] = {
        { "--simulate --sim-state " + quotedPath (shortFile), "for --sim-state" },
        { "--simulate --sim-state " + quotedPath (scratch.file ("missing.vemo")), "for --sim-state" },
        { "--simulate --sim-state", "--sim-state needs a file name" },
        { "--simulate --sim-save --unplugged", "--sim-save needs a file name" },
        { "--sim-save out.vemo", "need --simulate" },
        { "--hardware --simulate --sim-state x.vemo", "need --simulate" },
    };
    for (auto& c : cases)
        EXPECT_TRUE (portsFor (c.commandLine)->startError().contains (c.reason))
            << c.commandLine << ": " << portsFor (c.commandLine)->startError();
}

TEST (EditorPortsOptions, AnUnwritableSimSaveFileIsReported)
{
    ScratchFolder scratch;
    // The folders in this path do not exist. Starting still succeeds, since the file is not opened
    // until the save.
    auto ports = portsFor ("--simulate --sim-save " + quotedPath (scratch.file ("no/such/folder/held.vemo")));
    ASSERT_EQ (ports->startError(), "");
    juce::String why;
    EXPECT_FALSE (ports->saveSimulation (why));
    EXPECT_TRUE (why.contains ("for --sim-save")) << why;
}

TEST (EditorPortsOptions, WithoutSimSaveNothingIsWritten)
{
    auto ports = portsFor ("--simulate");
    juce::String why;
    // With no file asked for, saving counts as a success and leaves the reason empty, so callers
    // need not check for the option first.
    EXPECT_TRUE (ports->saveSimulation (why));
    EXPECT_EQ (why, "");
}
} // namespace

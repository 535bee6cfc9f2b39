/*
 * Tests how the help page finds, announces and opens help.pdf, how it lays itself out and paints,
 * and what it posts to its frame. Fixture tests replace the page's hooks for places and opening,
 * so openUserGuide ends as a path in a vector instead of a started program. Posted messages and
 * triggered clicks go through the JUCE message queue, which must be drained before their effect is
 * checked. The Linux tests run the real opening code against a script placed first on PATH. The
 * working directory and PATH belong to the whole process, so tests that change them put them back.
 */
#include "pages/help/tab5.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Collects what the page posts to the frame.
struct Recorder : juce::MessageListener
{
    std::vector<std::array<int, 4>> posts;
    void handleMessage (const juce::Message& m) override
    {
        // Messages of another type fail the cast and are dropped, so the counts in the tests cover
        // CCustomMessage posts alone.
        if (auto* c = dynamic_cast<const CCustomMessage*> (&m))
            posts.push_back ({ c->code, c->p1, c->p2, c->p3 });
    }
};

// Runs the message loop for five short rounds on the calling thread. Several rounds leave room for
// a message that is posted while an earlier one is being handled.
void drain()
{
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

// A fresh folder per test, removed afterwards.
struct Scratch
{
    // Must stay above root, which is initialised from it.
    vemo::test::ScratchFolder made { "vemo-help-" };
    juce::File root = made.get();

    juce::File folder (const juce::String& name) const
    {
        auto f = root.getChildFile (name);
        f.createDirectory();
        return f;
    }
};

// The content is a bare PDF header, as the tests compare paths and never read the document. A
// failing ASSERT here returns from this helper only; the calling test is marked failed but runs
// on.
void putGuide (const juce::File& folder)
{
    ASSERT_TRUE (folder.getChildFile ("help.pdf").replaceWithText ("%PDF-1.4\n"));
}

class HelpPage : public ::testing::Test
{
protected:
    // The order of the members matters: page takes the address of frame, and places is built from
    // folders that scratch creates.
    Recorder frame;
    tab5 page { &frame };
    Scratch scratch;
    vemo::UserGuidePlaces places { scratch.folder ("work"), scratch.folder ("bin"), scratch.folder ("doc") };
    std::vector<juce::File> opened;

    void SetUp() override
    {
        // Returns places as it is at the time of the call, so a test can still change a folder
        // after SetUp and the page will see it.
        page.guidePlaces = [this] { return places; };
        page.openDocument = [this] (const juce::File& f) { opened.push_back (f); };
    }
};

TEST_F (HelpPage, OpensTheGuideOfTheWorkingDirectory)
{
    putGuide (places.workingDirectory);
    putGuide (places.executableFolder);
    page.openUserGuide();
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], places.workingDirectory.getChildFile ("help.pdf"));
}

TEST_F (HelpPage, FallsBackToTheExecutablesFolderThenTheInstalledDocumentation)
{
    struct Case
    {
        bool work, bin, doc;
        // A pointer to member, so that each row can name the winning folder while the real paths
        // come from the fixture. The row { false, true, false } thus expects help.pdf in the bin
        // folder.
        juce::File vemo::UserGuidePlaces::*expected;
    };
    const Case cases[] = {
        { true, true, true, &vemo::UserGuidePlaces::workingDirectory },
        { false, true, true, &vemo::UserGuidePlaces::executableFolder },
        { false, false, true, &vemo::UserGuidePlaces::documentationFolder },
        { false, true, false, &vemo::UserGuidePlaces::executableFolder },
        { true, false, true, &vemo::UserGuidePlaces::workingDirectory },
        // None anywhere: the working directory's path, which the opener then leaves alone.
        { false, false, false, &vemo::UserGuidePlaces::workingDirectory },
    };
    for (const auto& c : cases)
    {
        // Every row starts with no guide in any of the three folders, or a file left by the row
        // before would decide the result.
        for (auto* folder : { &places.workingDirectory, &places.executableFolder, &places.documentationFolder })
            folder->getChildFile ("help.pdf").deleteFile();
        if (c.work)
            putGuide (places.workingDirectory);
        if (c.bin)
            putGuide (places.executableFolder);
        if (c.doc)
            putGuide (places.documentationFolder);
        opened.clear();
        page.openUserGuide();
        // One call to the hook is expected in every row, also in the one without a guide.
        ASSERT_EQ (opened.size(), 1u);
        EXPECT_EQ (opened[0], (places.*c.expected).getChildFile ("help.pdf"))
            << "guides in work " << c.work << ", bin " << c.bin << ", doc " << c.doc;
    }
}

TEST_F (HelpPage, AFolderNamedLikeTheGuideIsNoGuide)
{
    // A directory satisfies a plain existence check, so the search has to ask for a regular file.
    // Otherwise the working directory would win here over the documentation folder.
    places.workingDirectory.getChildFile ("help.pdf").createDirectory();
    putGuide (places.documentationFolder);
    page.openUserGuide();
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], places.documentationFolder.getChildFile ("help.pdf"));
}

// Every text the page shows.
juce::String shownText (juce::Component& page)
{
    // Looks at direct children only and joins the texts of all visible labels. A second visible
    // label would therefore add text and fail an exact comparison.
    juce::StringArray texts;
    for (auto* child : page.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
            texts.add (label->getText());
    return texts.joinIntoString ("\n");
}

// Where no program opens PDF files, or the guide is missing, the page still tells the user where
// the guide is (or belongs), with its full path.
TEST_F (HelpPage, SaysWhereTheGuideIsAlsoWhenItIsMissingOrNothingOpensIt)
{
    struct Case
    {
        bool guide, viewer;
        const char* says;
    };
    const Case cases[] = {
        { true, true, "Opening the user guide:" },
        { true, false, "No program here opens PDF files. The user guide is:" },
        { false, true, "The user guide is missing. It belongs here:" },
        { false, false, "The user guide is missing. It belongs here:" },
    };
    bool viewer = true;
    // The hook captures viewer by reference, so assigning the variable in the loop changes the
    // answer without installing a new hook.
    page.viewerAvailable = [&] (const juce::File&) { return viewer; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("guide ") + (c.guide ? "present" : "missing") + ", viewer " + (c.viewer ? "present" : "none"));
        // Only this folder ever receives a guide in this test, so clearing it is enough to reset
        // the row.
        places.executableFolder.getChildFile ("help.pdf").deleteFile();
        if (c.guide)
            putGuide (places.executableFolder);
        viewer = c.viewer;
        // The guide lies in the second place while a missing one is reported in the first, so the
        // two outcomes have different paths and can't be mistaken for each other.
        const auto where = (c.guide ? places.executableFolder : places.workingDirectory).getChildFile ("help.pdf");

        page.openUserGuide();
        EXPECT_EQ (shownText (page), juce::String (c.says) + "\n" + where.getFullPathName());
        EXPECT_TRUE (page.getGuideLabel().isVisible());
    }
}

TEST_F (HelpPage, TheGuideTextStaysOnThePageBetweenButtonAndEmblem)
{
    page.setSize (1000, 650);
    const auto label = page.getGuideLabel().getBounds();
    EXPECT_GE (label.getY(), page.getOpenButton().getBottom());
    // 650 * 0.7661 is 497.97, rounded to 498, which is the top of the emblem's box in the painting
    // test below.
    EXPECT_LE (label.getBottom(), juce::roundToInt (650 * 0.7661f));
    EXPECT_TRUE (page.getLocalBounds().contains (label));
}

TEST_F (HelpPage, PressingTheButtonTwiceAsksTwice)
{
    putGuide (places.executableFolder);
    EXPECT_EQ (page.getOpenButton().getButtonText(), "Open User Guide");
    // triggerClick only queues the click, so each one needs a drain before its result can show up
    // in opened.
    page.getOpenButton().triggerClick();
    drain();
    page.getOpenButton().triggerClick();
    drain();
    ASSERT_EQ (opened.size(), 2u);
    EXPECT_EQ (opened[0], opened[1]);
    EXPECT_TRUE (page.getOpenButton().isEnabled());
}

TEST_F (HelpPage, AVeryLongWorkingDirectoryIsTakenWhole)
{
    // Longer than the 260 characters that a fixed Windows path buffer would hold.
    auto deep = places.workingDirectory;
    // Each level adds a separator and 41 characters, or 42 for the indices 10 and 11, which makes
    // 506 for the twelve levels. The assertion below checks that the base path brings the total
    // above 520.
    for (int i = 0; i < 12; ++i)
        deep = deep.getChildFile (juce::String::repeatedString ("d", 40) + juce::String (i));
    ASSERT_GT (deep.getFullPathName().length(), 520);
    places.workingDirectory = deep;

    // The deep folder doesn't exist yet and no guide is in the other places, so this takes the
    // fallback to the working directory's path.
    page.openUserGuide();
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].getFullPathName(), deep.getFullPathName() + juce::File::getSeparatorString() + "help.pdf");

#if ! JUCE_WINDOWS // folders this deep need long-path support there
    ASSERT_TRUE (deep.createDirectory());
    putGuide (deep);
    // A competing guide: if the deep path were cut short, the search would miss the file there and
    // end up here instead.
    putGuide (places.executableFolder);
    page.openUserGuide();
    ASSERT_EQ (opened.size(), 2u);
    EXPECT_EQ (opened[1], deep.getChildFile ("help.pdf")) << "found there before the executable's folder";
#endif
}

TEST (HelpPlaces, AreTheWorkingDirectoryTheExecutablesFolderAndTheInstalledDocumentation)
{
    Scratch scratch;
    const auto before = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (scratch.root.setAsCurrentWorkingDirectory());
    const auto places = vemo::userGuidePlacesOfThisProcess();
    // Restored before the checks, so that a failing ASSERT can't return with the process still
    // inside a scratch folder that is about to be removed.
    before.setAsCurrentWorkingDirectory();
    // Where the test program lies, found while still in the folder it was started from.

    EXPECT_EQ (places.workingDirectory, scratch.root);
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    ASSERT_TRUE (exe.existsAsFile());
    EXPECT_EQ (places.executableFolder, exe.getParentDirectory());
    // A sibling of the program's folder: a program in /opt/a/bin gives
    // /opt/a/share/doc/vemo-editor.
    EXPECT_EQ (places.documentationFolder,
               exe.getParentDirectory().getParentDirectory().getChildFile ("share").getChildFile ("doc").getChildFile ("vemo-editor"));
}

TEST (HelpPlaces, TheDefaultPlacesFindTheGuideInTheWorkingDirectory)
{
    Recorder frame;
    // Keeps its own guidePlaces. As the page is built before the working directory changes, the
    // test also shows that the places are looked up when openUserGuide runs, not at construction.
    tab5 page { &frame };
    std::vector<juce::File> opened;
    page.openDocument = [&] (const juce::File& f) { opened.push_back (f); };

    Scratch scratch;
    putGuide (scratch.root);
    const auto before = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (scratch.root.setAsCurrentWorkingDirectory());
    page.openUserGuide();
    before.setAsCurrentWorkingDirectory();
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], scratch.root.getChildFile ("help.pdf"));
}

TEST_F (HelpPage, PaintPostsFirmwareKindThenPageShownEachTime)
{
    page.setSize (1000, 650);
    for (int round = 1; round <= 2; ++round)
    {
        juce::Image image (juce::Image::ARGB, 1000, 650, true);
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
        drain();
        // Two posts per round, so 2 and then 4 in total. This has to be an ASSERT, because size()
        // - 2 below would wrap around on an empty vector.
        ASSERT_EQ (frame.posts.size(), 2u * (size_t) round);
        EXPECT_EQ (frame.posts[frame.posts.size() - 2], (std::array<int, 4> { vemo::pagerequest::firmwareKind, 0, 0, 0 }));
        EXPECT_EQ (frame.posts.back(), (std::array<int, 4> { vemo::pagerequest::pageShown, 1, 0, 0 }));
    }
}

TEST_F (HelpPage, DrawsTheEmblemCentredInItsBoxWithItsAspectKept)
{
    page.setSize (1000, 650);
    juce::Image painted (juce::Image::RGB, 1000, 650, true), background (juce::Image::RGB, 1000, 650, true);
    {
        juce::Graphics g (painted);
        // Calls paint alone, without the children. The button lies in the area above the box,
        // where no pixel may differ from the background.
        page.paint (g);
        juce::Graphics b (background);
        vemo::paintPageBackground (b, page);
    }
    // The box: x 749 + 343 wide, y 498 + 160 high; the square picture fills its height, centred.
    auto changed = [&] (int x0, int y0, int x1, int y1) {
        // Returns the share of pixels in the rectangle that differ from the plain background. x1
        // and y1 are exclusive, and the rectangle must not be empty, as the result is divided by
        // its pixel count.
        int n = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                n += painted.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;
        return (double) n / all;
    };
    // The square is 160 wide, so it starts at 749 + (343 - 160) / 2, about 840, and has its centre
    // near (920, 578). This samples 80 x 80 pixels around that centre, of which more than 3200
    // must differ.
    EXPECT_GT (changed (880, 538, 960, 618), 0.5) << "the emblem's middle";
    // Stops a few pixels short of 840 to leave room for the edge of the scaled picture. A picture
    // stretched to the whole box would show up here.
    EXPECT_EQ (changed (749, 498, 836, 650), 0.0) << "left of the centred square (840 .. 1000)";
    EXPECT_EQ (changed (0, 0, 1000, 490), 0.0) << "above the box";
}

TEST_F (HelpPage, ButtonLaysOutByFractionsOfThePage)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> expected;
    };
    // The second page is exactly half the first, so each coordinate must halve too: 184 becomes 92
    // and 640 becomes 320.
    for (const auto& c : { Case { 1000, 650, { 184, 224, 640, 64 } }, Case { 500, 325, { 92, 112, 320, 32 } } })
    {
        page.setSize (c.w, c.h);
        EXPECT_EQ (page.getOpenButton().getBounds(), c.expected) << c.w << " x " << c.h;
    }
}

TEST_F (HelpPage, OtherMessagesAndButtonsAreIgnored)
{
    juce::TextButton other;
    page.buttonClicked (&other);
    constexpr int noMessagesCode = 5; // no message has this code
    page.handleMessage (CCustomMessage (noMessagesCode, 1, 2, 3));
    // Without this, a wrongly posted message would still be in the queue and the check on posts
    // would pass unnoticed.
    drain();
    EXPECT_TRUE (opened.empty());
    EXPECT_TRUE (frame.posts.empty());
}

#if JUCE_LINUX
// A stand-in for the desktop's opener, first on PATH, that writes down what it was given.
class FakeOpener : public ::testing::Test
{
protected:
    Scratch scratch;
    juce::File log = scratch.root.getChildFile ("opened.txt");
    // Saved before SetUp changes the variable. The null check is needed because a std::string
    // can't be built from a null pointer.
    std::string oldPath = getenv ("PATH") != nullptr ? getenv ("PATH") : "";

    void SetUp() override
    {
        const auto bin = scratch.folder ("fakebin");
        const auto opener = bin.getChildFile ("xdg-open");
        // The script logs its argument count and first argument, as in "1|/tmp/a/help.pdf"; a path
        // split at a space would give a higher count. The line ending is set to "\n" because JUCE
        // writes "\r\n" by default, and the carriage return would become part of the interpreter's
        // name in the first line.
        ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"" + log.getFullPathName() + "\"\n",
                                             false, false, "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }
    void TearDown() override { setenv ("PATH", oldPath.c_str(), 1); }

    // The log once it holds the given line (the opener runs on its own, a moment later).
    juce::String waitForLine (const juce::String& line)
    {
        // Waits at most about 3 seconds (300 times 10 ms). The newline is part of the search so
        // that a half-written line doesn't count. After a timeout the log is returned as it is,
        // and the caller's comparison fails.
        for (int i = 0; i < 300 && ! log.loadFileAsString().contains (line + "\n"); ++i)
            juce::Thread::sleep (10);
        return log.loadFileAsString();
    }
};

TEST_F (FakeOpener, GetsThePathAsOneArgumentWithNothingInterpreted)
{
    // Quotes, a dollar and a command substitution in a folder name stay plain characters.
    const auto folder = scratch.folder ("it's \"my\" $HOME $(touch pwned) `touch pwned2`");
    putGuide (folder);
    const auto guide = folder.getChildFile ("help.pdf");
    vemo::openWithDefaultViewer (guide);
    EXPECT_EQ (waitForLine ("1|" + guide.getFullPathName()), "1|" + guide.getFullPathName() + "\n");
    // A substitution that did run would create its file in the shell's current directory, hence
    // the look in the working directory as well as in the scratch root.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (scratch.root.getChildFile ("pwned").exists());
}

TEST_F (FakeOpener, AViewerIsAvailableExactlyWhenTheOpenerIsOnThePath)
{
    putGuide (scratch.root);
    const auto guide = scratch.root.getChildFile ("help.pdf");
    EXPECT_TRUE (vemo::documentViewerAvailable (guide));

    const auto empty = scratch.folder ("nothing-here");
    // Replaces PATH entirely instead of putting a folder in front, so an opener installed on the
    // machine can't be found either. TearDown brings the old value back.
    setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE (vemo::documentViewerAvailable (guide));

    // The page, as the editor builds it, with no opener anywhere.
    Recorder frame;
    tab5 page { &frame };
    page.guidePlaces = [&] { return vemo::UserGuidePlaces { scratch.root, {}, {} }; };
    page.openUserGuide();
    EXPECT_EQ (page.getGuideLabel().getText(), "No program here opens PDF files. The user guide is:\n" + guide.getFullPathName());
}

TEST_F (FakeOpener, AMissingDocumentIsNotHandedOn)
{
    // Names the same path that gets a guide further down, so a wrong start would log an identical
    // line. That is why the whole log is compared at the end, where a duplicate shows.
    vemo::openWithDefaultViewer (scratch.root.getChildFile ("help.pdf"));
    vemo::openWithDefaultViewer ({});
    // Then an existing one, so that the opener surely had time to run for the others.
    putGuide (scratch.root);
    vemo::openWithDefaultViewer (scratch.root.getChildFile ("help.pdf"));
    const auto line = "1|" + scratch.root.getChildFile ("help.pdf").getFullPathName();
    juce::Thread::sleep (100); // room for a wrongly started opener to write as well
    EXPECT_EQ (waitForLine (line), line + "\n");
}
#endif
} // namespace

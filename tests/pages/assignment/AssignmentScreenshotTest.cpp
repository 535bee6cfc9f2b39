#include "AssignmentTestSupport.h"

#include "ui/MyStyle.h"

namespace vemo::assignmenttest
{
namespace
{
// Pictures of the page in its main states, rendered headless at the size the frame gives it.
// They stay in the build folder for people to look at; the checks here only catch a page that
// did not draw or does not mark the selected control.
class AssignmentScreenshots : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        page->setLookAndFeel (&style);
        page->setSize (1000, 660);
    }

    void TearDown() override { page->setLookAndFeel (nullptr); }

    juce::Image save (const juce::String& name)
    {
        auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
        const auto folder = juce::File (VEMO_SCREENSHOT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile ("assignment-" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
        return image;
    }

    // Share of coral-ish pixels inside an area.
    static double coralShare (const juce::Image& image, juce::Rectangle<int> area)
    {
        int coral = 0, all = 0;
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
            {
                const auto c = image.getPixelAt (x, y);
                coral += (c.getRed() > 200 && c.getRed() - c.getBlue() > 40) ? 1 : 0;
                ++all;
            }
        return all == 0 ? 0.0 : coral / (double) all;
    }

    MyStyle style;
};

TEST_F (AssignmentScreenshots, EachKindOfControlSelected)
{
    // Pads of every type, so the info texts show what each looks like.
    const int types[] = { padNote, padMidiCc, padProgramChange, padMmc };
    for (int i = 0; i < 16; ++i)
        setPadField (0, i, typeBlock, 0, types[i % 4]);
    setPadField (0, 6, padProgramChange, 2, pcWithBank);
    setEncoderField (0, 1, typeBlock, 0, encoderPitch);
    page->refreshEditor();

    const struct
    {
        const char* name;
        std::function<juce::Button&()> picture;
        std::function<juce::Button&()> tile;
    } shots[] = {
        { "pad-note", [&]() -> juce::Button& { return page->padPicture (0); }, [&]() -> juce::Button& { return page->padButton (0); } },
        { "pad-cc", [&]() -> juce::Button& { return page->padPicture (5); }, [&]() -> juce::Button& { return page->padButton (5); } },
        { "pad-program", [&]() -> juce::Button& { return page->padPicture (6); }, [&]() -> juce::Button& { return page->padButton (6); } },
        { "pad-mmc", [&]() -> juce::Button& { return page->padPicture (15); }, [&]() -> juce::Button& { return page->padButton (15); } },
        { "encoder", [&]() -> juce::Button& { return page->encoderPicture (0); }, [&]() -> juce::Button& { return page->encoderButton (0); } },
        { "pedal", [&]() -> juce::Button& { return page->pedalPicture(); }, [&]() -> juce::Button& { return page->pedalButton(); } },
    };
    for (auto& shot : shots)
    {
        SCOPED_TRACE (shot.name);
        click (shot.picture());
        const auto image = save (shot.name);
        ASSERT_TRUE (image.isValid());
        // The selected tile stands out in coral; another tile does not.
        EXPECT_GT (coralShare (image, shot.tile().getBounds()), 0.5);
        EXPECT_LT (coralShare (image, page->padButton (1).getBounds()), 0.05);
    }

    click (page->bankModeSwitch());
    click (page->sceneBankIndicator (0));
    click (page->padBankIndicator (0));
    save ("banks");
}
} // namespace
} // namespace vemo::assignmenttest

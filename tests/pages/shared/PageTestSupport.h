#pragma once

#include <gtest/gtest.h>

#include "support/DrainMessages.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "ui/MyStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace vemo::pagetest
{
// Handles every posted message, including those posted while handling.
inline void drain() { test::drainMessages(); }

struct Post
{
    int code, p1, p2, p3;
    bool operator== (const Post& o) const { return code == o.code && p1 == o.p1 && p2 == o.p2 && p3 == o.p3; }
};

inline std::ostream& operator<< (std::ostream& os, const Post& p)
{
    return os << p.code << " (" << p.p1 << ", " << p.p2 << ", " << p.p3 << ")";
}

// Stands in for the page frame: keeps what a page posts, by default except the "page is
// showing" reports.
class RecordingTarget : public juce::MessageListener
{
public:
    explicit RecordingTarget (bool keepShowingReports = false) : keepShowing (keepShowingReports) {}

    void handleMessage (const juce::Message& message) override
    {
        if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
            if (keepShowing || m->code != pagerequest::pageShown)
                posts.push_back ({ m->code, m->p1, m->p2, m->p3 });
    }

    // Everything posted since the last call.
    std::vector<Post> take()
    {
        drain();
        auto result = posts;
        posts.clear();
        return result;
    }

    std::vector<Post> posts;

private:
    bool keepShowing;
};

// A press, moves and a release on a slider, as the mouse makes them; between press and release
// the slider counts as held.
class SliderDrag
{
public:
    explicit SliderDrag (juce::Slider& s) : slider (s) { slider.mouseDown (event (0.5f, false)); }
    void to (float proportion) { slider.mouseDrag (event (proportion, true)); }
    void release() { slider.mouseUp (event (last, true)); }

private:
    juce::MouseEvent event (float proportion, bool dragged)
    {
        last = proportion;
        const auto where = juce::Point<float> ((float) slider.getWidth() * proportion, (float) slider.getHeight() * 0.5f);
        const auto start = juce::Point<float> ((float) slider.getWidth() * 0.5f, (float) slider.getHeight() * 0.5f);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &slider, &slider, now, start, now, 1, dragged);
    }

    juce::Slider& slider;
    float last = 0.5f;
};

inline juce::KeyPress ctrlKey (char letter, bool shift = false)
{
    auto mods = juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
    return juce::KeyPress (letter, juce::ModifierKeys (mods), 0);
}

// Finds a child of the page by its component ID (pages name their controls for tests).
template <typename Type>
Type& child (juce::Component& page, const juce::String& id)
{
    std::function<juce::Component*(juce::Component&)> find = [&] (juce::Component& c) -> juce::Component* {
        if (c.getComponentID() == id)
            return &c;
        for (auto* kid : c.getChildren())
            if (auto* found = find (*kid))
                return found;
        return nullptr;
    };
    auto* found = dynamic_cast<Type*> (find (page));
    if (found == nullptr)
        throw std::runtime_error (("no control " + id).toStdString());
    return *found;
}
// A page posting to a recording frame, on images each test starts blank. The derived fixture
// fills the images, then calls makePage.
template <typename Page>
class PageFixture : public ::testing::Test
{
protected:
    PageFixture()
    {
        resetImage (ConfigImage());
        resetImage (SyncedImage());
    }

    ~PageFixture() override
    {
        page.reset();
        drain();
        quitQuestionShowing = 0;
    }

    void makePage()
    {
        page = std::make_unique<Page> (&frame);
        page->stopTimer(); // the tests tick by hand
    }

    template <typename Type>
    Type& control (const juce::String& id)
    {
        return child<Type> (*page, id);
    }

    // After a store "Save To Vemo" reads "Saving..." and stays disabled for five timer ticks.
    void expectSavingForFiveTicks (juce::Button& save)
    {
        for (int tick = 0; tick < 5; ++tick)
        {
            EXPECT_EQ (save.getButtonText(), "Saving...") << "tick " << tick;
            EXPECT_FALSE (save.isEnabled()) << "tick " << tick;
            page->timerCallback();
        }
        EXPECT_EQ (save.getButtonText(), "Save to Vemo ");
        EXPECT_TRUE (save.isEnabled());
    }

    RecordingTarget frame;
    std::unique_ptr<Page> page;
};

// Paints the page with the editor's look into <build>/screenshots/<name>.png; returns the picture.
inline juce::Image saveScreenshot (juce::Component& page, const juce::String& name)
{
    MyStyle style;
    page.setLookAndFeel (&style);
    auto picture = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
    page.setLookAndFeel (nullptr);
#ifdef VEMO_SCREENSHOT_DIR
    const auto folder = juce::File (VEMO_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (picture, out);
#else
    juce::ignoreUnused (name);
#endif
    return picture;
}
} // namespace vemo::pagetest

#pragma once

#include <gtest/gtest.h>

#include "device/CustomMessage.h"
#include "frame/FrameTestSupport.h"
#include "model/ConfigImage.h"
#include "model/VelocityCurve.h"
#include "pages/curves/tab1.h"
#include "pages/shared/PageTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vemo::curvestest
{
using frametest::drain;

using Posted = pagetest::Post;

// Stands in for the page frame or the hosting page: keeps what is posted to it.
class Recorder : public pagetest::RecordingTarget
{
public:
    Recorder() : RecordingTarget (true) {}

    std::vector<Posted> withCode (int code) const
    {
        std::vector<Posted> out;
        for (const auto& p : received)
            if (p.code == code)
                out.push_back (p);
        return out;
    }

    std::vector<Posted>& received = posts;
};

// A synthetic mouse event at (x, y) in the component, as JUCE delivers them.
inline juce::MouseEvent mouseAt (juce::Component& c, int x, int y, bool leftButton = true, int millis = 0)
{
    const auto mods = leftButton ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                 : juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto pos = juce::Point<float> ((float) x, (float) y);
    const auto t = juce::Time (1000000 + millis);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, t, pos, t, 1, false);
}

// Every test starts from blank images.
class CurvesTest : public ::testing::Test
{
protected:
    CurvesTest()
    {
        resetImage (ConfigImage());
        resetImage (SyncedImage());
    }
    ~CurvesTest() override { drain(); }
};

inline CurveTable tableOf (const ImageBytes& image, int curve) { return readCurveTable (image, curve); }

// A rising table with a kink, different for each seed.
inline CurveTable sampleTable (int seed)
{
    CurveTable t {};
    for (int i = 0; i < curveSize; ++i)
        t[(size_t) i] = (std::uint8_t) juce::jlimit (1, 127, 1 + (i * (100 + seed * 5)) / 255 + (i > 128 ? seed : 0));
    return t;
}

// A table that its 33 samples reproduce exactly, so loading and rewriting it changes nothing.
inline CurveTable exactTable (int seed) { return toCurveTable (rasterizeCurve (sampleCurve (sampleTable (seed)))); }

// The curves page, opened on images whose four curves hold table (k) in the controller's copy and
// the editor's alike, as a read leaves them.
class CurvesOnPage : public CurvesTest
{
protected:
    explicit CurvesOnPage (CurveTable (*table) (int))
    {
        for (int k = 0; k < curveCount; ++k)
        {
            writeCurveTable (SyncedImage(), k, table (k));
            writeCurveTable (ConfigImage(), k, table (k));
        }
        page = std::make_unique<tab1> (&frame);
        drain(); // the curve box's first selection arrives asynchronously
    }

    ~CurvesOnPage() override
    {
        page.reset();
        drain();
    }

    Recorder frame;
    std::unique_ptr<tab1> page;
};

inline void savePicture (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::File (VEMO_SCREENSHOT_DIR);
    dir.createDirectory();
    auto file = dir.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace vemo::curvestest

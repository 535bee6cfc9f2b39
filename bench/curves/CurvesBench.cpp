// The curve editor under the pointer: a drag step has to fit well inside one pointer event
// (about 8 ms at 120 Hz, shared with everything else), and a full repaint follows each step.
#include "model/VelocityCurve.h"
#include "pages/curves/CurveEdit.h"

#include <benchmark/benchmark.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
vemo::CurveTable bumpyTable()
{
    vemo::CurveTable t {};
    for (int i = 0; i < vemo::curveSize; ++i)
        t[(size_t) i] = (std::uint8_t) (1 + (i * 37 + (i / 8) * 11) % 127);
    return t;
}

// Takes the editor's reports as the page would, so the posts are part of the cost.
struct Owner : juce::MessageListener
{
    void handleMessage (const juce::Message&) override { ++handled; }
    int handled = 0;
};

void drain()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
{
    const juce::Point<float> p (x, y);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             &c, now, p, now, 1, false);
}

// The 33 sampled points of a loaded curve into 256 entries.
void rasterizeCurve (benchmark::State& state)
{
    const auto list = vemo::sampleCurve (bumpyTable());
    for (auto _ : state)
    {
        auto r = vemo::rasterizeCurve (list);
        benchmark::DoNotOptimize (r);
    }
}
BENCHMARK (rasterizeCurve);

// One mouse drag on a point of a 33-point curve: map the position, move the point, post the
// selection, ask for a repaint. The editor sits in a window-sized parent as on the page.
void dragStep (benchmark::State& state)
{
    Owner owner;
    juce::Component parent;
    parent.setSize (1000, 700);
    CurveEdit edit (&owner);
    parent.addAndMakeVisible (edit);
    edit.setBounds (60, 98, 780, 392);
    auto list = vemo::sampleCurve (bumpyTable());
    edit.setCurve (&list);
    const float x = (float) vemo::curvescreen::pointToScreenX (128, edit.getWidth());
    edit.mouseDown (mouseAt (edit, x, 200.0f));

    int i = 0;
    for (auto _ : state)
    {
        edit.mouseDrag (mouseAt (edit, x + (float) (i % 7), 100.0f + (float) (i % 150)));
        if (++i % 1000 == 0)
        {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    edit.mouseUp (mouseAt (edit, x, 200.0f));
    drain();
}
BENCHMARK (dragStep);

// A whole repaint of the curve area at its size on the default page: frame, grid, the curve and
// its faint reference, 33 points each.
void paintCurveArea (benchmark::State& state)
{
    Owner owner;
    CurveEdit edit (&owner);
    edit.setSize (780, 392);
    auto reference = vemo::sampleCurve (bumpyTable());
    edit.setCurveAndReference (&reference);
    auto list = reference;
    for (auto& p : list.points)
        p.y = 127 - p.y;
    edit.setCurve (&list);
    juce::Image image (juce::Image::ARGB, 780, 392, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        edit.paint (g);
    }
    drain();
}
BENCHMARK (paintCurveArea)->Unit (benchmark::kMicrosecond);
} // namespace

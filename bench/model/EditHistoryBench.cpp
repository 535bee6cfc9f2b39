#include "model/EditHistory.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vemo;

namespace
{
ImageBytes editedImage()
{
    ImageBytes image;
    resetImage (image);
    image[1000] = 7;
    return image;
}

// An edit into a history that has room left: one image copy.
void pushWithRoom (benchmark::State& state)
{
    EditHistory history;
    const auto image = editedImage();
    history.reset (image);
    for (auto _ : state)
    {
        history.push (false, image);
        if (history.cursor() == EditHistory::slotCount - 1)
            history.moveCursor (-history.cursor()); // back to the oldest state, so the next edit has room
        benchmark::DoNotOptimize (history.current().data());
    }
}

// An edit into a full history, which drops the oldest state: the usual case after 15 edits.
void pushWhenFull (benchmark::State& state)
{
    EditHistory history;
    const auto image = editedImage();
    history.reset (image);
    for (int i = 0; i < EditHistory::slotCount; ++i)
        history.push (false, image);
    for (auto _ : state)
    {
        history.push (false, image);
        benchmark::DoNotOptimize (history.current().data());
    }
}

void pushOverwrite (benchmark::State& state)
{
    EditHistory history;
    const auto image = editedImage();
    history.reset (image);
    for (auto _ : state)
    {
        history.push (true, image);
        benchmark::DoNotOptimize (history.current().data());
    }
}

// Reference: a full history kept as a plain array, shifting 15 slots down on every edit.
void pushWhenFullByShifting (benchmark::State& state)
{
    std::vector<ImageBytes> slots (EditHistory::slotCount, editedImage());
    const auto image = editedImage();
    for (auto _ : state)
    {
        for (int i = 0; i < EditHistory::slotCount - 1; ++i)
            slots[(size_t) i] = slots[(size_t) i + 1];
        slots.back() = image;
        benchmark::DoNotOptimize (slots.back().data());
    }
}
} // namespace

BENCHMARK (pushWithRoom);
BENCHMARK (pushWhenFull);
BENCHMARK (pushOverwrite);
BENCHMARK (pushWhenFullByShifting);

// What show and diff cost without the process around them.
#include "ConfigReport.h"

#include <benchmark/benchmark.h>

using namespace vemo;
using namespace vemo::cli;

namespace
{
ImageBytes patterned (int seed)
{
    ImageBytes image;
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (std::uint8_t) ((i * 7 + (size_t) seed * 13) % 128);
    std::copy (imageHeader.begin(), imageHeader.end(), image.begin());
    return image;
}
} // namespace

static void showAsText (benchmark::State& state)
{
    const auto image = patterned (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (showText (image, "bench.vemo"));
}
BENCHMARK (showAsText)->Unit (benchmark::kMillisecond);

static void showAsJson (benchmark::State& state)
{
    const auto image = patterned (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::JSON::toString (showJson (image, "bench.vemo")));
}
BENCHMARK (showAsJson)->Unit (benchmark::kMillisecond);

// A typical comparison: one pad changed. Only the records that differ are described.
static void diffOneChange (benchmark::State& state)
{
    const auto a = patterned (1);
    auto b = a;
    b[(size_t) (scenesOffset + 5 * sceneSize + 13 * 4 + 1)] ^= 1;
    for (auto _ : state)
        benchmark::DoNotOptimize (diffText (compareImages (a, b)));
}
BENCHMARK (diffOneChange)->Unit (benchmark::kMillisecond);

// The worst case: every byte differs, every field is described twice and listed.
static void diffEverythingChanged (benchmark::State& state)
{
    const auto a = patterned (1);
    const auto b = patterned (2);
    for (auto _ : state)
        benchmark::DoNotOptimize (diffText (compareImages (a, b)));
}
BENCHMARK (diffEverythingChanged)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();

#include "ModelTestImages.h"
#include "model/ChangeList.h"
#include "model/SceneRecords.h"

#include <benchmark/benchmark.h>

using namespace vemo;
using namespace vemo::test;

namespace
{
void listFor (benchmark::State& state, const ImageBytes& from, const ImageBytes& to)
{
    int settings = 0;
    for (auto _ : state)
    {
        auto list = listChanges (from, to);
        settings = list.settings;
        benchmark::DoNotOptimize (list.groups.data());
    }
    state.counters["settings"] = settings;
}

// Every bit the controller holds differs, every record's type included: the longest list.
void fullChange (benchmark::State& state)
{
    const auto from = variedImage (0);
    const auto to = variedImage (1);
    listFor (state, from, to);
}

// A single note in one scene: the usual load of a file saved moments ago.
void oneSetting (benchmark::State& state)
{
    const auto from = variedImage (0);
    auto to = from;
    // Scene 21, Pad 13 is a Note pad: (20 + 12) % 4.
    to[(size_t) padRecordOffset (20, 12) + 1] ^= 1;
    listFor (state, from, to);
}

void equalImages (benchmark::State& state)
{
    const auto from = variedImage (0);
    const auto to = from;
    listFor (state, from, to);
}

// Reference: the comparison the full change's list is built from, without grouping the lines.
void fullChangeComparisonOnly (benchmark::State& state)
{
    const auto from = variedImage (0);
    const auto to = variedImage (1);
    for (auto _ : state)
    {
        auto changes = compareImages (from, to);
        benchmark::DoNotOptimize (changes.data());
    }
}
} // namespace

BENCHMARK (fullChange)->Unit (benchmark::kMillisecond);
BENCHMARK (oneSetting)->Unit (benchmark::kMicrosecond);
BENCHMARK (equalImages)->Unit (benchmark::kMicrosecond);
BENCHMARK (fullChangeComparisonOnly)->Unit (benchmark::kMillisecond);

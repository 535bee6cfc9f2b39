// The device link's cost per acknowledged exchange against the virtual controller: a full save,
// a dump and a main firmware program+verify, with the controller answering at once on its own
// thread (as MIDI input arrives) and, for comparison, handled in line; and one idle tick.
#include "device/FirmwareBuffers.h"
#include "e2e/EndToEndRig.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

using namespace vemo;
using namespace vemo::e2e;

namespace
{
using Delivery = VirtualController::Delivery;

// Argument 1: replies from the controller's own thread, posted to the message thread (as in the
// editor). 2: the same posting, with the controller answering in line (no thread hand-over).
// 0: replies handled in line, the link's own work alone.
std::unique_ptr<EndToEndRig> makeRig (const benchmark::State& state)
{
    const auto mode = state.range (0);
    return std::make_unique<EndToEndRig> (mode == 1 ? Delivery::threaded : Delivery::synchronous, mode == 2);
}

// Wall time per exchange (seconds, shown in the unit of the report).
void reportPerExchange (benchmark::State& state, std::size_t exchanges)
{
    state.counters["per_exchange"] = benchmark::Counter ((double) exchanges, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["exchanges"] = benchmark::Counter ((double) exchanges, benchmark::Counter::kAvgIterations);
}

void fullSave (benchmark::State& state)
{
    auto rigPtr = makeRig (state);
    auto& rig = *rigPtr;
    if (! rig.connect())
    {
        state.SkipWithError ("the controller was not read");
        return;
    }
    std::size_t exchanges = 0;
    for (auto _ : state)
    {
        const auto before = rig.ports.sentCount();
        rig.link->handleRequest (linkrequest::fullSave, 0);
        rig.settle();
        exchanges += rig.ports.sentCount() - before;
    }
    if (rig.events.count (linkevent::transferFinished) != (int) state.iterations())
        state.SkipWithError ("a full save did not finish");
    reportPerExchange (state, exchanges);
}

void dump (benchmark::State& state)
{
    auto rigPtr = makeRig (state);
    auto& rig = *rigPtr;
    std::size_t messages = 0;
    for (auto _ : state)
    {
        const auto before = rig.ports.receivedMessages.load();
        rig.events.clear();
        if (! rig.connect())
        {
            state.SkipWithError ("the controller was not read");
            return;
        }
        messages += rig.ports.receivedMessages.load() - before;
        state.PauseTiming();
        rig.controller().pullOut();
        rig.tick();
        state.ResumeTiming();
    }
    reportPerExchange (state, messages);
}

void mainFirmwareUpdate (benchmark::State& state)
{
    const auto image = controllerfirmware::makeMainImage ({ 1, 0x54 }, 9);
    std::copy (image.begin(), image.end(), MainFirmwareBuffer().begin());
    auto rigPtr = makeRig (state);
    auto& rig = *rigPtr;
    rig.controller().setReenumerationDelay (0);
    std::size_t exchanges = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        rig.events.clear();
        if (! rig.connect())
        {
            state.SkipWithError ("the controller was not read");
            return;
        }
        const auto before = rig.ports.sentCount();
        state.ResumeTiming();

        rig.link->handleRequest (linkrequest::mainFirmwareUpdate, 2);
        rig.settle();
        // The one-second boot pause is the controller's restart, not the link's work: skip it.
        state.PauseTiming();
        rig.tick (50);
        state.ResumeTiming();
        if (! rig.tickUntil ({ linkevent::firmwareFinished, 0, 0, 0 }, 50))
        {
            state.SkipWithError ("the update did not finish");
            return;
        }
        exchanges += rig.ports.sentCount() - before;

        // The user switches it off and on: unplugged until the next iteration reads it again.
        state.PauseTiming();
        rig.controller().pullOut();
        rig.tick();
        state.ResumeTiming();
    }
    reportPerExchange (state, exchanges);
}

void idleTick (benchmark::State& state)
{
    auto rigPtr = makeRig (state);
    auto& rig = *rigPtr;
    if (! rig.connect())
    {
        state.SkipWithError ("the controller was not read");
        return;
    }
    for (auto _ : state)
        rig.link->tick();
    if (! rig.link->isConnectionEstablished())
        state.SkipWithError ("the link lost the controller");
}
} // namespace

BENCHMARK (fullSave)->ArgName ("mode")->Arg (1)->Arg (2)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (dump)->ArgName ("mode")->Arg (1)->Arg (2)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (mainFirmwareUpdate)->ArgName ("mode")->Arg (1)->Arg (2)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (idleTick)->ArgName ("mode")->Arg (1)->Unit (benchmark::kMicrosecond);

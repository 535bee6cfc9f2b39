// What the virtual controller costs per exchange, so that benchmarks of the device link against it
// can tell its share from their own.
#include "virtual/VirtualRig.h"

#include <benchmark/benchmark.h>

#include <atomic>

using namespace vemo;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A minimal peer for the virtual controller: it sends raw messages and only counts what comes
// back. The input callback captures this, so a Link must stay where it was built. Declare it after
// its rig, so that it is destroyed first and closes its ports while the rig still exists.
struct Link
{
    explicit Link (VirtualRig& rig)
    {
        in = rig.ports().openInput (rig.ports().inputs().at (0).identifier,
                                    [this] (const std::uint8_t*, std::size_t size) { bytes += (long) size; ++messages; });
        out = rig.ports().openOutput (rig.ports().outputs().at (0).identifier);
        in->start();
    }
    void send (const Bytes& m) { out->send (m.data(), m.size()); }

    std::unique_ptr<OpenMidiInput> in;
    std::unique_ptr<OpenMidiOutput> out;
    // Atomic because with threaded delivery the callback runs on the controller's thread while the
    // benchmark reads the totals. They are initialised before the constructor body opens the
    // input.
    std::atomic<long> bytes { 0 }, messages { 0 };
};

const Bytes dumpRequest { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x7F, 0xF7 };

void BM_DumpSynchronous (benchmark::State& state)
{
    VirtualRig rig (VirtualController::Delivery::synchronous);
    Link link (rig);
    for (auto _ : state)
    {
        link.send (dumpRequest);
        // Pumping inside the timed loop puts the controller's own work on this thread and into the
        // measurement.
        rig.controller().pump();
    }
    // Items are the messages received over all iterations, not the requests sent, so the rate is
    // in replies per second.
    state.SetItemsProcessed (link.messages);
    state.SetBytesProcessed (link.bytes);
}
BENCHMARK (BM_DumpSynchronous)->Unit (benchmark::kMicrosecond);

void BM_DumpThreaded (benchmark::State& state)
{
    VirtualRig rig (VirtualController::Delivery::threaded);
    Link link (rig);
    for (auto _ : state)
    {
        link.send (dumpRequest);
        // Waiting here keeps dumps from overlapping: the next request goes out after the
        // controller has gone idle.
        rig.controller().waitUntilIdle (10000);
    }
    state.SetItemsProcessed (link.messages);
}
// Real time, since this thread mostly waits and its CPU time would miss the work done on the
// controller's thread.
BENCHMARK (BM_DumpThreaded)->Unit (benchmark::kMicrosecond)->UseRealTime();

// One acknowledged parameter message, as each step of a save.
void BM_ParameterExchange (benchmark::State& state)
{
    VirtualRig rig (VirtualController::Delivery::synchronous);
    Link link (rig);
    // The same message goes out every time, so after the first exchange it repeats a value already
    // sent.
    const Bytes octave { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x00, 0x02, 0x24, 0xF7 };
    for (auto _ : state)
    {
        link.send (octave);
        rig.controller().pump();
    }
    state.SetItemsProcessed (link.messages);
}
BENCHMARK (BM_ParameterExchange);

// One program block and its reply, as each step of a firmware update.
void BM_FirmwareBlockExchange (benchmark::State& state)
{
    VirtualRig rig (VirtualController::Delivery::synchronous);
    // The image is emptied before the power cycle, and the link opens its ports only after the
    // restart.
    rig.controller().setFirmwareImage ({});
    rig.controller().powerCycle();
    Link link (rig);
    link.send ({ 0xF0, 0x00, 0x20, 0x54, 0x29, 0x03, 0xF7 });
    rig.controller().pump();
    Bytes block { 0xF0, 0x00, 0x20, 0x54, 0x29, 0x05, 0x00, 0x00 };
    // Eight leading bytes, then zeros up to 40, one more zero and the closing 0xF7: 42 bytes in
    // all.
    block.resize (40, 0x00);
    block.push_back (0x00);
    block.push_back (0xF7);
    int index = 0;
    for (auto _ : state)
    {
        index = (index + 1) % 3200;
        // The block index is split into two 7-bit halves, high half first, to keep both below
        // 0x80: 3199 becomes 24 and 127, as 24 * 128 + 127 = 3199. The index is raised before use,
        // so the first block sent is 1, and 0 follows after the wrap.
        block[6] = (std::uint8_t) (index / 128);
        block[7] = (std::uint8_t) (index % 128);
        link.send (block);
        rig.controller().pump();
    }
    state.SetItemsProcessed (link.messages);
}
BENCHMARK (BM_FirmwareBlockExchange);
} // namespace

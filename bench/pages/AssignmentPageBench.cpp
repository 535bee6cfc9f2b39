// The assignment page's own time: a whole configuration received (its reload event) until every
// control, info text and list shows it, and one list edit until its request is posted.
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "pages/assignment/tab2.h"

#include <benchmark/benchmark.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void drain()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Counts requests without keeping them.
class CountingTarget : public juce::MessageListener
{
public:
    void handleMessage (const juce::Message&) override { ++received; }
    long received = 0;
};

// The page on fresh images, laid out and settled, its timer stopped so that only the measured
// work runs.
struct SettledPage
{
    SettledPage()
    {
        page.stopTimer();
        page.setSize (1000, 660);
        drain();
    }
    static bool resetImages()
    {
        vemo::resetImage (vemo::ConfigImage());
        vemo::resetImage (vemo::SyncedImage());
        return true;
    }

    bool imagesReset = resetImages(); // before the page reads them
    CountingTarget target;
    tab2 page { &target };
};

// The reload event handled, then the scene list's own handling that it queues: the page fully
// refreshed.
void configurationReceived (benchmark::State& state)
{
    SettledPage settled;
    auto& page = settled.page;
    int scene = 0;
    for (auto _ : state)
    {
        vemo::SyncedImage()[39145] = (std::uint8_t) (scene++ % 48);
        page.handleMessage (CCustomMessage (vemo::pageevent::assignmentReloaded));
        drain();
    }
    benchmark::DoNotOptimize (page.padInfo (15).getText());
}
BENCHMARK (configurationReceived)->Unit (benchmark::kMicrosecond);

// A note chosen from the list: the byte written, info texts rebuilt, a snapshot recorded and
// its scene request posted (and delivered to the counting target).
void noteListEdit (benchmark::State& state)
{
    SettledPage settled;
    auto& page = settled.page;
    int note = 0;
    for (auto _ : state)
    {
        page.noteList().setSelectedItemIndex (note++ % 128, juce::sendNotificationSync);
        drain();
    }
    benchmark::DoNotOptimize (settled.target.received);
}
BENCHMARK (noteListEdit)->Unit (benchmark::kMicrosecond);
} // namespace

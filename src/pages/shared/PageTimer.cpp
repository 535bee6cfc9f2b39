#include "pages/shared/PageTimer.h"

#include "device/PeriodicTick.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace vemo
{
namespace
{
// One clock per period, alive while a timer of that period runs.
struct Clock
{
    std::vector<PageTimer*> timers;
    std::unique_ptr<PeriodicTick> tick;
};

std::map<int, Clock>& clocks()
{
    static std::map<int, Clock> all;
    return all;
}

bool holds (const Clock& clock, const PageTimer* timer)
{
    return std::find (clock.timers.begin(), clock.timers.end(), timer) != clock.timers.end();
}

void fire (int period)
{
    auto found = clocks().find (period);
    if (found == clocks().end())
        return;
    // A callback may stop, start or destroy any timer, this clock's included.
    const auto timers = found->second.timers;
    for (auto* timer : timers)
    {
        auto now = clocks().find (period);
        if (now != clocks().end() && holds (now->second, timer))
            timer->timerCallback();
    }
}
} // namespace

PageTimer::~PageTimer() { stopTimer(); }

void PageTimer::startTimer (int periodMs)
{
    periodMs = std::max (1, periodMs);
    if (period == periodMs)
        return;
    stopTimer();
    period = periodMs;
    auto& clock = clocks()[periodMs];
    clock.timers.push_back (this);
    if (clock.tick == nullptr)
    {
        clock.tick = std::make_unique<PeriodicTick> ([periodMs] { fire (periodMs); });
        clock.tick->start (periodMs);
    }
}

void PageTimer::stopTimer()
{
    if (period == 0)
        return;
    const int was = period;
    period = 0;
    auto found = clocks().find (was);
    if (found == clocks().end())
        return;
    auto& timers = found->second.timers;
    timers.erase (std::remove (timers.begin(), timers.end(), this), timers.end());
    // The clock may be the one calling us now: PeriodicTick may be destroyed from its own callback.
    if (timers.empty())
        clocks().erase (found);
}
} // namespace vemo

#pragma once

#include <juce_events/juce_events.h>

namespace vemo
{
// The pages' periodic timer, used as a juce::Timer is. Timers of the same period tick together
// from one clock (a PeriodicTick): the four pages cost the idle editor one wake-up of the
// message thread per period, where four juce::Timers woke the library's timer thread four times
// and each of those sent the message thread a message. A timer's first call comes with the
// clock's next tick, so within one period of its start. Message thread only.
class PageTimer
{
public:
    PageTimer() = default;
    virtual ~PageTimer();

    void startTimer (int periodMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return period > 0; }

    virtual void timerCallback() = 0;

private:
    int period = 0;

    JUCE_DECLARE_NON_COPYABLE (PageTimer)
};
} // namespace vemo

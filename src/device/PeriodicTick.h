#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace vemo
{
// Calls a function on the message thread once per period, like a juce::Timer. On Linux it is a
// timer file descriptor watched by the message loop itself: each period wakes the message thread
// once, where a juce::Timer also wakes the library's timer thread and sends it a message through
// a pipe, which costs several times the tick's own work while the editor idles. Elsewhere, or
// before a message manager exists, it is a juce::Timer.
class PeriodicTick
{
public:
    explicit PeriodicTick (std::function<void()> callback);
    ~PeriodicTick();

    // Message thread only.
    void start (int periodMs);
    void stop();
    bool isRunning() const noexcept;
    // True while the period comes from the timer file descriptor (Linux message loop).
    bool usesMessageLoopClock() const noexcept { return fd >= 0; }

private:
    void fired();

    class Fallback : public juce::Timer
    {
    public:
        explicit Fallback (PeriodicTick& ownerIn) : owner (ownerIn) {}
        void timerCallback() override { owner.callback(); }

    private:
        PeriodicTick& owner;
    };

    std::function<void()> callback;
    Fallback fallback { *this };
    int fd = -1;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (PeriodicTick)
};
} // namespace vemo

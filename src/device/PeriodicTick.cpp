#include "device/PeriodicTick.h"

#if JUCE_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace vemo
{
PeriodicTick::PeriodicTick (std::function<void()> callbackIn) : callback (std::move (callbackIn))
{
}

PeriodicTick::~PeriodicTick()
{
    *alive = false;
    stop();
}

bool PeriodicTick::isRunning() const noexcept { return fd >= 0 || fallback.isTimerRunning(); }

void PeriodicTick::start (int periodMs)
{
    stop();
#if JUCE_LINUX
    // Only where a Linux message loop runs (it exists once the message manager is set up for a GUI).
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd >= 0)
        {
            itimerspec interval {};
            interval.it_interval.tv_sec = periodMs / 1000;
            interval.it_interval.tv_nsec = (long) (periodMs % 1000) * 1000000L;
            interval.it_value = interval.it_interval;
            if (::timerfd_settime (fd, 0, &interval, nullptr) == 0)
            {
                std::weak_ptr<bool> weak = alive;
                juce::LinuxEventLoop::registerFdCallback (fd, [this, weak] (int) {
                    if (auto stillAlive = weak.lock(); stillAlive && *stillAlive)
                        fired();
                });
                return;
            }
            ::close (fd);
            fd = -1;
        }
    }
#endif
    fallback.startTimer (periodMs);
}

void PeriodicTick::stop()
{
    fallback.stopTimer();
#if JUCE_LINUX
    if (fd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
        fd = -1;
    }
#endif
}

void PeriodicTick::fired()
{
#if JUCE_LINUX
    // A late message loop finds several periods gone; like a juce::Timer, it gets one call.
    std::uint64_t expirations = 0;
    if (fd < 0 || ::read (fd, &expirations, sizeof (expirations)) != (ssize_t) sizeof (expirations))
        return;
#endif
    // A copy: the callback may destroy this object, as a juce::Timer's may.
    const auto call = callback;
    call();
}
} // namespace vemo

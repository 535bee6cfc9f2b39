// The virtual controller's wire side: its clock, the delivery of what it sends, and the ports and
// listeners through which VirtualPorts reaches it.
#include "virtual/VirtualController.h"

#include <algorithm>

namespace vemo
{
namespace
{
// The two modes use different identifiers, so one taken from the normal port does not open the
// boot loader's.
const char* inputIdentifier (bool boot) { return boot ? "virtual-vemo:boot-in" : "virtual-vemo:in"; }
const char* outputIdentifier (bool boot) { return boot ? "virtual-vemo:boot-out" : "virtual-vemo:out"; }
} // namespace

// ---------------------------------------------------------------- time and delivery

VirtualController::Millis VirtualController::nowLocked() const
{
    // In synchronous mode time is a counter moved by advance(), so latencies and timers do not
    // depend on how fast the program runs.
    if (deliveryMode == Delivery::synchronous)
        return manualNow;
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();
}

VirtualController::Millis VirtualController::now() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return nowLocked();
}

// The caller holds the mutex. The notification lets a sleeping worker work out its wait again, as
// the new timer may be due first.
void VirtualController::scheduleAt (Millis when, std::function<void()> action)
{
    timers.emplace (when, std::move (action));
    changed.notify_all();
}

void VirtualController::runDueEvents()
{
    const Millis t = nowLocked();
    while (! timers.empty() && timers.begin()->first <= t)
    {
        // Taken out of the container before it runs, because an action may schedule further
        // timers, as demoStep() does. Actions run with the mutex held and must not lock it.
        auto action = std::move (timers.begin()->second);
        timers.erase (timers.begin());
        action();
    }
    if (vanishWhenDrained && outbox.empty())
        pullOutLocked();
}

void VirtualController::send (Message bytes)
{
    // Silence stops messages as they are queued; those already in the outbox still go out.
    if (silent || bytes.empty() || (currentMode != Mode::normal && currentMode != Mode::bootLoader))
        return;
    outbox.push_back ({ nowLocked() + latency, epoch, std::move (bytes) });
    changed.notify_all();
}

void VirtualController::sendAll (std::vector<Message> messages)
{
    for (auto& m : messages)
        send (std::move (m));
}

bool VirtualController::deliverOne (Lock& lock)
{
    runDueEvents();
    // Only the front is looked at, which keeps messages in order: one queued with a shorter
    // latency waits behind those before it.
    if (outbox.empty() || outbox.front().due > nowLocked())
        return false;
    auto message = std::move (outbox.front());
    outbox.pop_front();
    changed.notify_all(); // waitUntilIdle
    // Queued before the epoch changed, so nobody gets it. It still counts as handled, and the
    // caller goes on to the next message.
    if (message.epoch != epoch)
        return true;

    // Callbacks are copied because the lock is released while they run, and listeners may be added
    // or removed meanwhile.
    std::vector<std::pair<int, MidiBytesCallback>> targets;
    for (auto& [id, listener] : listeners)
        if (listener.started && listener.epoch == epoch && listener.callback)
            targets.emplace_back (id, listener.callback);

    for (auto& [id, callback] : targets)
    {
        // Re-check: a listener may have been stopped while an earlier one was being called.
        auto found = listeners.find (id);
        if (found == listeners.end() || ! found->second.started)
            continue;
        // Set before unlocking, so that stopListener() and detachListener() can tell that this
        // callback is running, and on which thread.
        deliveringListener = id;
        deliveringThread = std::this_thread::get_id();
        lock.unlock();
        callback (message.bytes.data(), message.bytes.size());
        lock.lock();
        deliveringListener = 0;
        deliveringThread = {};
        changed.notify_all();
    }

    // Counts messages, not listeners, and also those nobody was listening for.
    if (vanishSentCountdown > 0 && --vanishSentCountdown == 0)
        pullOutLocked();
    if (vanishWhenDrained && outbox.empty())
        pullOutLocked();
    return true;
}

int VirtualController::pump (int maxMessages)
{
    if (deliveryMode != Delivery::synchronous)
        return 0;
    Lock lock (mutex);
    int delivered = 0;
    // Delivers what is due at the current time and does not move the clock.
    while (delivered < maxMessages && deliverOne (lock))
        ++delivered;
    return delivered;
}

void VirtualController::advance (Millis ms)
{
    if (deliveryMode != Delivery::synchronous || ms < 0)
        return;
    Lock lock (mutex);
    const Millis target = manualNow + ms;
    // Time moves from event to event, not in one jump, so a reply's latency counts from the moment
    // its timer fired. With advance (100) from 0, a timer at 30 and a latency of 5, the reply goes
    // out at 35, not at 105.
    for (;;)
    {
        while (deliverOne (lock))
        {
        }
        // One past the target stands for nothing left to do.
        Millis next = target + 1;
        if (! timers.empty())
            next = std::min (next, timers.begin()->first);
        if (! outbox.empty())
            next = std::min (next, outbox.front().due);
        if (next > target)
            break;
        manualNow = std::max (manualNow, next);
    }
    manualNow = target;
    while (deliverOne (lock))
    {
    }
}

int VirtualController::pendingMessages() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) outbox.size();
}

bool VirtualController::waitUntilIdle (Millis timeoutMs) const
{
    Lock lock (mutex);
    // Idle means an empty outbox and no callback running; pending timers are not waited for.
    // Returns false on a timeout.
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return outbox.empty() && deliveringListener == 0; });
}

void VirtualController::workerLoop()
{
    Lock lock (mutex);
    while (! stopping)
    {
        if (deliverOne (lock))
            continue;
        // -1 means neither a timer nor a message is waiting, and the worker then sleeps until
        // notified. Otherwise it sleeps until the earlier of the two, at least 1 ms so that it
        // does not spin.
        Millis next = -1;
        if (! timers.empty())
            next = timers.begin()->first;
        if (! outbox.empty())
            next = next < 0 ? outbox.front().due : std::min (next, outbox.front().due);
        if (next < 0)
            changed.wait (lock);
        else
            changed.wait_for (lock, std::chrono::milliseconds (std::max<Millis> (1, next - nowLocked())));
    }
}

// ---------------------------------------------------------------- port plumbing

std::optional<VirtualController::Ports> VirtualController::portsLocked()
{
    runDueEvents();
    if (currentMode != Mode::normal && currentMode != Mode::bootLoader)
        return std::nullopt;
    const bool boot = currentMode == Mode::bootLoader;
    const juce::String name = boot ? bootPortName : portName;
    return Ports { { name, inputIdentifier (boot) }, { name, outputIdentifier (boot) } };
}

std::optional<VirtualController::Ports> VirtualController::ports() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Due events (the end of a re-enumeration) are state the caller must see.
    return const_cast<VirtualController*> (this)->portsLocked();
}

juce::String VirtualController::usbPaths() const
{
    return ports() ? juce::String (usbPath) : juce::String();
}

std::uint64_t VirtualController::outputHandle (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto p = portsLocked();
    // The epoch serves as the handle, so receive() refuses an old handle once the epoch has moved
    // on. 0 means no such port.
    return p && p->output.identifier == identifier ? epoch : 0;
}

int VirtualController::attachListener (const juce::String& identifier, MidiBytesCallback callback)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto p = portsLocked();
    if (! p || p->input.identifier != identifier)
        return 0;
    const int id = nextListenerId++;
    // Tagged with the current epoch and not yet started: deliverOne() passes it over until
    // startListener() is called, and again once the epoch changes.
    listeners[id] = { epoch, std::move (callback), false };
    return id;
}

void VirtualController::startListener (int id)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (auto found = listeners.find (id); found != listeners.end())
        found->second.started = true;
    changed.notify_all();
}

void VirtualController::stopListener (int id)
{
    Lock lock (mutex);
    if (auto found = listeners.find (id); found != listeners.end())
        found->second.started = false;
    // Waits for a running callback, so it is no longer being called when this returns. A callback
    // that stops its own input must not wait, as it would wait for itself.
    if (deliveringThread != std::this_thread::get_id())
        changed.wait (lock, [this, id] { return deliveringListener != id; });
}

void VirtualController::detachListener (int id)
{
    Lock lock (mutex);
    if (deliveringThread != std::this_thread::get_id())
        changed.wait (lock, [this, id] { return deliveringListener != id; });
    listeners.erase (id);
}

void VirtualController::receive (std::uint64_t portHandle, const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return;
    const std::lock_guard<std::mutex> lock (mutex);
    runDueEvents();
    // Input is also refused while the controller is only waiting for its last replies to leave.
    if (portHandle != epoch || (currentMode != Mode::normal && currentMode != Mode::bootLoader) || vanishWhenDrained)
        return;
    receivedLog.emplace_back (data, data + size);
    if (receivedLog.size() > receivedLogLimit)
        receivedLog.pop_front();
    handle (data, size);
    // Counted after handling, so the last message still gets its replies. With a count of 2, the
    // second message is answered and the controller vanishes once the outbox is empty.
    if (vanishReceivedCountdown > 0 && --vanishReceivedCountdown == 0)
        vanishWhenDrained = true;
    changed.notify_all();
}
} // namespace vemo

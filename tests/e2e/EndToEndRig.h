#pragma once

#include "device/LinkState.h"
#include "device/MsgProcessingCenter.h"
#include "link/LinkTestSupport.h"
#include "support/ScratchFolder.h"
#include "virtual/VirtualRig.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace juce
{
// The step of JUCE's own dispatch loops (declared in its message manager, defined per platform).
// runDispatchLoopUntil sleeps 1 ms whenever the queue is empty, which would dominate every
// exchange; this dispatches what is pending and returns at once.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vemo::e2e
{
using linktest::Bytes;
using linktest::Event;
using linktest::EventLog;

// The computer's ports as the device link sees them, recording every message it sends to the
// controller's output and able to hide the controller's output (a controller whose MIDI driver
// never shows up).
class RecordingPorts : public MidiPorts
{
public:
    explicit RecordingPorts (MidiPorts& innerIn) : inner (innerIn) {}

    std::vector<PortInfo> inputs() override { return inner.inputs(); }
    std::vector<PortInfo> outputs() override
    {
        auto list = inner.outputs();
        if (hideController)
            list.erase (std::remove_if (list.begin(), list.end(), [] (const PortInfo& p) { return p.name.contains ("Vemo"); }), list.end());
        return list;
    }

    std::unique_ptr<OpenMidiInput> openInput (const juce::String& identifier, MidiBytesCallback callback) override
    {
        return inner.openInput (identifier, [this, cb = std::move (callback)] (const std::uint8_t* data, std::size_t size) {
            ++receivedMessages;
            cb (data, size);
        });
    }

    std::unique_ptr<OpenMidiOutput> openOutput (const juce::String& identifier) override
    {
        auto output = inner.openOutput (identifier);
        if (output == nullptr)
            return nullptr;
        const bool toController = identifierIsController (identifier);
        return std::make_unique<Output> (*this, std::move (output), toController);
    }

    // Messages sent to the controller, in order.
    std::vector<Bytes> sent() const
    {
        std::lock_guard<std::mutex> l (mutex);
        return log;
    }
    std::size_t sentCount() const
    {
        std::lock_guard<std::mutex> l (mutex);
        return log.size();
    }
    std::vector<Bytes> sentSince (std::size_t first) const
    {
        auto all = sent();
        return std::vector<Bytes> (all.begin() + (std::ptrdiff_t) std::min (first, all.size()), all.end());
    }

    std::atomic<bool> hideController { false };
    // Messages delivered by every opened input.
    std::atomic<std::size_t> receivedMessages { 0 };

private:
    class Output : public OpenMidiOutput
    {
    public:
        Output (RecordingPorts& o, std::unique_ptr<OpenMidiOutput> i, bool c) : owner (o),
                                                                                inner (std::move (i)),
                                                                                toController (c) {}
        void send (const std::uint8_t* data, std::size_t size) override
        {
            if (toController)
            {
                std::lock_guard<std::mutex> l (owner.mutex);
                owner.log.emplace_back (data, data + size);
            }
            inner->send (data, size);
        }

    private:
        RecordingPorts& owner;
        std::unique_ptr<OpenMidiOutput> inner;
        bool toController;
    };

    bool identifierIsController (const juce::String& identifier)
    {
        for (auto& p : inner.outputs())
            if (p.identifier == identifier)
                return p.name.contains ("Vemo");
        return false;
    }

    MidiPorts& inner;
    mutable std::mutex mutex;
    std::vector<Bytes> log;
};

// The device link against the virtual controller. Synchronous: replies are handled at once
// inside pump(), the controller's clock moves 20 ms per tick. Threaded: replies come from the
// controller's own thread and are posted to the message thread, which the rig runs until the
// exchange has settled (every wait bounded).
class EndToEndRig
{
public:
    using Delivery = VirtualController::Delivery;

    // A synchronous controller may still have its replies posted to the message thread, as the
    // threaded one does (`postedReplies`): the link's whole path without the thread hand-over.
    explicit EndToEndRig (Delivery deliveryIn, bool postedReplies = false)
        : delivery (deliveryIn),
          posted (postedReplies || deliveryIn == Delivery::threaded),
          rig (deliveryIn, false),
          ports (rig.ports())
    {
        resetLinkState();
        resetImage (ConfigImage());
        resetImage (SyncedImage());
        MsgProcessingCenter::Hooks hooks;
        hooks.eventPosted = [this] (int c, int a, int b, int d) {
            events.add (c, a, b, d);
            if (onEvent)
                onEvent (Event { c, a, b, d });
        };
        hooks.showBusyWarning = [this] { ++busyWarnings; };
        link = std::make_unique<MsgProcessingCenter> (nullptr, ports, rig.usb(), hooks);
        link->stopTicking();
        if (! posted)
            link->setInputDelivery (MsgProcessingCenter::InputDelivery::direct);
        if (threaded())
            controller().setReenumerationDelay (20);
    }

    ~EndToEndRig()
    {
        link.reset();
        resetLinkState();
    }

    bool threaded() const { return delivery == Delivery::threaded; }
    VirtualController& controller() { return rig.controller(); }

    // Every reply to what was sent so far has been handled, and so has everything it caused.
    bool settle (int timeoutMs = 20000)
    {
        if (! threaded())
        {
            for (;;)
            {
                controller().pump();
                bool dispatched = false;
                while (posted && juce::dispatchNextMessageOnSystemQueue (true))
                    dispatched = true;
                if (! dispatched)
                    return true;
            }
        }
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            // Once the controller is idle, every reply it delivered has been posted.
            if (! controller().waitUntilIdle (1000))
                continue;
            bool dispatched = false;
            while (juce::dispatchNextMessageOnSystemQueue (true))
                dispatched = true;
            if (! dispatched && controller().pendingMessages() == 0)
                return true;
        }
        return false;
    }

    // Runs the message loop (timers included) until the predicate holds; false after the timeout.
    bool runUntil (const std::function<bool()>& done, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
                return false;
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::yield();
        }
        return true;
    }

    // The threaded controller restarts on its own clock (real time, kept short): a bounded wait.
    void waitWhileReenumerating()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;
        while (controller().mode() == VirtualController::Mode::reenumerating && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            link->tick();
            if (! threaded())
                controller().advance (MsgProcessingCenter::tickMilliseconds);
            else
                waitWhileReenumerating();
            settle();
        }
    }

    // Ticks until the event has been posted; false after maxTicks.
    bool tickUntil (const Event& e, int maxTicks)
    {
        for (int i = 0; i < maxTicks && ! events.has (e); ++i)
            tick();
        return events.has (e);
    }

    // Sync: handled at once. Threaded: posted like the page frame does, handled by the loop.
    void request (int code, int p1 = 0, int p2 = 0, int p3 = 0)
    {
        if (threaded())
            link->postMessage (new CCustomMessage (code, p1, p2, p3));
        else
            link->handleRequest (code, p1, p2, p3);
        settle();
    }

    // Plugs the controller in and reads it: true once the dump is committed.
    bool connect()
    {
        controller().plugIn();
        return tickUntil ({ linkevent::connection, 1, 0, 0 }, 50);
    }

    const Delivery delivery;
    const bool posted;
    VirtualRig rig;
    RecordingPorts ports;
    EventLog events;
    std::function<void (const Event&)> onEvent;
    int busyWarnings = 0;
    std::unique_ptr<MsgProcessingCenter> link;
};

// What the controller holds, as an editor image (only the bytes the wire carries are meaningful).
inline ImageBytes controllerImage (VirtualController& controller, VirtualController::Memory which)
{
    ImageBytes image {};
    const test::ScratchFolder scratch { "vemo-e2e-" };
    const auto file = scratch.child ("controller.vemo");
    juce::String error;
    if (scratch.ok() && controller.saveFile (file, which, error))
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        if (block.getSize() == image.size())
            std::memcpy (image.data(), block.getData(), image.size());
    }
    return image;
}

// First differing offset in [from, to), or -1.
inline int firstDifference (const ImageBytes& a, const ImageBytes& b, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (a[(std::size_t) i] != b[(std::size_t) i])
            return i;
    return -1;
}
} // namespace vemo::e2e

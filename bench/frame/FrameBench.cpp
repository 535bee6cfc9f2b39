// The page frame's share of the controller's MIDI traffic: every channel message the controller
// plays becomes one monitor update, which reformats up to 20 lines. A controller with aftertouch
// on can send hundreds of messages a second.
#include "device/MemoryMidiPorts.h"
#include "device/UsbPresence.h"
#include "frame/MainComponent.h"

#include <benchmark/benchmark.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// One monitor update with all 20 lines in use (the steady state).
void showMidiMessage (benchmark::State& state)
{
    vemo::EventMonitor monitor;
    monitor.setBounds (0, 0, 200, 700);
    int value = 0;
    for (auto _ : state)
    {
        monitor.showMidiMessage (vemo::channelMessageBytes (0xA0, value & 0x7F, (value >> 3) & 0x7F));
        ++value;
    }
    benchmark::DoNotOptimize (monitor.line (19).getText());
}
BENCHMARK (showMidiMessage);

// What a line costs on its own: choosing the format and colour.
void describeMessage (benchmark::State& state)
{
    int value = 0;
    for (auto _ : state)
    {
        auto shown = vemo::describeMonitorMessage (vemo::channelMessageBytes (0x90, value & 0x7F, 100));
        benchmark::DoNotOptimize (shown);
        ++value;
    }
}
BENCHMARK (describeMessage);

// A channel-message event as the device link posts it, handled by the frame.
void channelEventThroughTheFrame (benchmark::State& state)
{
    vemo::MemoryMidiPorts ports;
    vemo::FakeUsbPresence usb;
    MainComponent frame (vemo::DevicePorts { ports, usb });
    frame.getDeviceLink().stopTicking();
    int value = 0;
    for (auto _ : state)
    {
        frame.postMessage (new CCustomMessage (vemo::linkevent::channelMessage, 0xA0, value & 0x7F, 64));
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        ++value;
    }
}
BENCHMARK (channelEventThroughTheFrame);

// A page request forwarded to the device link (one more posted message).
void pageRequestThroughTheFrame (benchmark::State& state)
{
    vemo::MemoryMidiPorts ports;
    vemo::FakeUsbPresence usb;
    MainComponent frame (vemo::DevicePorts { ports, usb });
    frame.getDeviceLink().stopTicking();
    for (auto _ : state)
    {
        frame.postMessage (new CCustomMessage (vemo::pagerequest::thruNote, 60, 1, 0)); // a note to the Thru port
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }
}
BENCHMARK (pageRequestThroughTheFrame);
} // namespace

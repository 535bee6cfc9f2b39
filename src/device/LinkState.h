#pragma once

#include <atomic>

// Process-wide flags and counters shared by the port scan, the connection supervisor and the
// firmware update. They live for the whole run; every user is on the message thread, but the
// flags are atomic so a MIDI-thread reader never races.
namespace vemo
{
// Set from the start of a firmware update until the boot loader answers ("firmware-update mode").
inline std::atomic<int> expectBootPort { 0 };
// A boot-loader output port was matched while not in firmware-update mode.
inline std::atomic<int> deviceInBootMode { 0 };
// Ticks of the pause after the controller was told to restart into its boot loader.
inline std::atomic<int> bootWaitTicks { 0 };
// 0 = controller not plugged in, 300 = plugged in (the port scan runs every tick then).
inline std::atomic<int> connectionCounter { 0 };
// Pad report messages become events only after a dump has been committed.
inline std::atomic<int> padReportsEnabled { 0 };

inline bool inFirmwareUpdateMode() { return expectBootPort.load() != 0; }

// Back to the start-up state (tests, and a device link that is created again).
inline void resetLinkState()
{
    expectBootPort = 0;
    deviceInBootMode = 0;
    bootWaitTicks = 0;
    connectionCounter = 0;
    padReportsEnabled = 0;
}
} // namespace vemo

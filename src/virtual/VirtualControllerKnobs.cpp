// The knobs of the virtual controller: reply latency, re-enumeration delay, and the faults it can be
// made to show (silence, lost or wrong acknowledgements, a failing verify, vanishing).
#include "virtual/VirtualController.h"

#include <algorithm>

namespace vemo
{
void VirtualController::setReplyLatency (Millis ms)
{
    const std::lock_guard<std::mutex> lock (mutex);
    latency = std::max<Millis> (0, ms);
}

void VirtualController::setReenumerationDelay (Millis ms)
{
    const std::lock_guard<std::mutex> lock (mutex);
    reenumerationDelay = std::max<Millis> (0, ms);
}

void VirtualController::setSilent (bool s)
{
    const std::lock_guard<std::mutex> lock (mutex);
    silent = s;
}

void VirtualController::dropAcknowledgement (int n)
{
    const std::lock_guard<std::mutex> lock (mutex);
    ackDropCountdown = std::max (0, n);
}

void VirtualController::echoWrongOctave (int times)
{
    const std::lock_guard<std::mutex> lock (mutex);
    wrongOctaveEchoes = std::max (0, times);
}

void VirtualController::reportVerifyDifferenceAt (int block)
{
    const std::lock_guard<std::mutex> lock (mutex);
    verifyDifferenceBlock = block;
}

void VirtualController::vanishAfterReceived (int n)
{
    const std::lock_guard<std::mutex> lock (mutex);
    vanishReceivedCountdown = std::max (0, n);
    // 0: gone once its replies are out; below 0: stays, also when its last message was taken.
    if (n == 0)
        vanishWhenDrained = true;
    else if (n < 0)
        vanishWhenDrained = false;
    changed.notify_all();
}

void VirtualController::vanishAfterSent (int n)
{
    const std::lock_guard<std::mutex> lock (mutex);
    vanishSentCountdown = std::max (0, n);
}
} // namespace vemo

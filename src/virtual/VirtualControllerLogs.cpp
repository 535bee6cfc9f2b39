// What the virtual controller received, kept for tests to read.
#include "virtual/VirtualController.h"

namespace vemo
{
// The log is trimmed from the front in receive(), so its contents are copied into a vector; the
// caller holds a snapshot.
std::vector<VirtualController::Message> VirtualController::received() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return { receivedLog.begin(), receivedLog.end() };
}

std::vector<VirtualController::Message> VirtualController::unexpected() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return unexpectedLog;
}

int VirtualController::rejectedBlocks() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return rejectedBlockCount;
}

void VirtualController::clearLogs()
{
    const std::lock_guard<std::mutex> lock (mutex);
    receivedLog.clear();
    unexpectedLog.clear();
    rejectedBlockCount = 0;
}

// Takes no lock, so the caller must already hold the mutex. Once the limit is reached new entries
// are dropped and the earliest stay, whereas receive() discards the oldest.
void VirtualController::logUnexpected (const std::uint8_t* data, std::size_t size)
{
    if (unexpectedLog.size() < receivedLogLimit)
        unexpectedLog.emplace_back (data, data + size);
}
} // namespace vemo

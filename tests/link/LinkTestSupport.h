/*
 * Gives the link tests plain values to compare: messages as byte vectors and posted events as four
 * numbers that can be compared and printed. The event log locks on every access, so one thread may
 * add while the test reads.
 */
#pragma once

#include "device/DeviceTestHelpers.h"
#include "device/Protocol.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vemo::linktest
{
using test::Bytes;

using test::hex;
using test::toHex;

// Copies only the first `size` bytes, because the message's storage may be longer than the
// message.
inline Bytes bytesOf (const SysexMessage& m) { return Bytes (m.bytes.begin(), m.bytes.begin() + m.size); }

struct Event
{
    int code, p1, p2, p3;
    bool operator== (const Event& o) const { return code == o.code && p1 == o.p1 && p2 == o.p2 && p3 == o.p3; }
};

inline std::ostream& operator<< (std::ostream& os, const Event& e)
{
    return os << "{" << e.code << ", " << e.p1 << ", " << e.p2 << ", " << e.p3 << "}";
}

// Every event the device link posts, in order. Filled on the message thread, read by the test.
class EventLog
{
public:
    void add (int code, int p1, int p2, int p3)
    {
        std::lock_guard<std::mutex> l (mutex);
        events.push_back ({ code, p1, p2, p3 });
    }

    std::vector<Event> all() const
    {
        std::lock_guard<std::mutex> l (mutex);
        return events;
    }

    std::vector<Event> withCode (int code) const
    {
        std::vector<Event> out;
        // Works on the copy from all(), which takes the lock itself. Locking here as well would
        // lock the same mutex twice.
        for (auto& e : all())
            if (e.code == code)
                out.push_back (e);
        return out;
    }

    int count (int code) const { return (int) withCode (code).size(); }
    bool has (const Event& e) const
    {
        auto a = all();
        return std::find (a.begin(), a.end(), e) != a.end();
    }

    void clear()
    {
        std::lock_guard<std::mutex> l (mutex);
        events.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
};
} // namespace vemo::linktest

// libFuzzer target for the receive parser and the message builders. Build and run with
// scripts/fuzz.sh (clang, address and undefined-behaviour sanitizers).
#include "device/Protocol.h"

#include <algorithm>
#include <cstdlib>

using namespace vemo;

namespace
{
// Kept across inputs, as the device link keeps its image across messages.
ImageBytes config, synced;
CurrentSceneBuffer buffer;
bool initialised = false;

void require (bool condition)
{
    if (! condition)
        std::abort();
}

// Whatever the image holds, every built message is framed and 7-bit inside.
void checkFramed (const SysexMessage& m)
{
    if (m.empty())
        return;
    require (m.size >= 7 && (std::size_t) m.size <= SysexMessage::capacity);
    require (m.bytes[0] == 0xF0 && m.bytes[(std::size_t) m.size - 1] == 0xF7);
    for (int i = 1; i < m.size - 1; ++i)
        require (m.bytes[(std::size_t) i] < 0x80);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! initialised)
    {
        resetImage (config);
        resetImage (synced);
        initialised = true;
    }

    const auto r = parseAndApply (data, size, config, synced, buffer);
    require (std::equal (imageHeader.begin(), imageHeader.end(), config.begin()));
    if (r.kind == ReceivedKind::firmwareReply)
        require (r.payloadSize >= 0 && r.payloadSize <= (int) r.payload.size());

    // The dump's end copies the buffer into whatever scene the image names.
    copyCurrentSceneInto (buffer, config, config[currentSceneOffset]);

    // Build from the image the parser just changed, with arguments taken from the input
    // (including ones outside every range).
    if (size >= 3)
    {
        const int a = (int) (std::int8_t) data[size - 1];
        const int b = (int) (std::int8_t) data[size - 2];
        const int c = (int) data[size - 3];
        checkFramed (buildParameterMessage (config, a));
        checkFramed (buildParameterMessage (config, c));
        checkFramed (buildSceneRecordMessage (config, a, b));
        checkFramed (buildSceneRecordMessage (config, c % 48, b));
        checkFramed (buildCurveDataMessage (config, a, b));
        checkFramed (buildCurveDataMessage (config, c % 4, b & 7));
        checkFramed (buildParameterValueMessage (c, b));
        checkFramed (buildCommand (a));
    }
    return 0;
}

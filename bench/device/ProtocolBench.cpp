// Cost of building and applying the controller's messages: per message, and for a whole dump.
#include "device/Protocol.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vemo;

namespace
{
// Every byte from index 6 on gets a 7-bit value, as SysEx data bytes must stay below 0x80. The
// first six keep what resetImage wrote.
ImageBytes filledImage()
{
    ImageBytes image;
    resetImage (image);
    for (std::size_t i = 6; i < image.size(); ++i)
        image[i] = (std::uint8_t) ((i * 13) & 0x7F);
    // Overwrites the last byte of each of the first 48 13-byte records in a scene, so the values 0
    // to 3 occur equally often. Record 5 has it at 13 * 5 + 12 = 77 from the scene's start, and
    // gets 5 % 4 = 1.
    for (int s = 0; s < sceneCount; ++s)
        for (int c = 0; c < 48; ++c)
            image[(std::size_t) (scenesOffset + sceneSize * s + 13 * c + 12)] = (std::uint8_t) (c % 4);
    return image;
}

// What a controller sends on a dump request: every field, record and curve part, then the end.
std::vector<SysexMessage> dumpStream (const ImageBytes& image)
{
    // The stream has 88 parameter messages, 68 records per scene, 32 curve parts and the end
    // command: 121 messages plus 68 for each scene.
    std::vector<SysexMessage> stream;
    for (int sub = 1; sub <= 87; ++sub)
        stream.push_back (buildParameterMessage (image, sub));
    stream.push_back (buildParameterMessage (image, 112));
    for (int s = 0; s < sceneCount; ++s)
        for (int c = 0; c <= 67; ++c)
            stream.push_back (buildSceneRecordMessage (image, s, c));
    for (int k = 0; k < 4; ++k)
        for (int p = 0; p < 8; ++p)
            stream.push_back (buildCurveDataMessage (image, k, p));
    stream.push_back (buildCommand (0x7F));
    return stream;
}

void BM_BuildSceneRecord (benchmark::State& state)
{
    const auto image = filledImage();
    int control = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (buildSceneRecordMessage (image, 7, control));
        control = (control + 1) % 69;
    }
}
BENCHMARK (BM_BuildSceneRecord);

void BM_BuildCurvePart (benchmark::State& state)
{
    const auto image = filledImage();
    int part = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (buildCurveDataMessage (image, 2, part));
        // Cycles through the eight parts of one curve, so the result is an average over them.
        part = (part + 1) % 8;
    }
}
BENCHMARK (BM_BuildCurvePart);

void BM_ApplyMessage (benchmark::State& state)
{
    const auto source = filledImage();
    const auto stream = dumpStream (source);
    // Both images start as copies of the one the stream was built from, so the messages bring
    // values that are already there.
    ImageBytes config = source, synced = source;
    CurrentSceneBuffer buffer;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const auto& m = stream[i];
        benchmark::DoNotOptimize (parseAndApply (m.data(), (std::size_t) m.size, config, synced, buffer));
        // One message per iteration, wrapping at the end, so the time is an average over the
        // dump's mix, in which scene records outweigh the rest once there are two scenes or more.
        i = (i + 1) % stream.size();
    }
}
BENCHMARK (BM_ApplyMessage);

// The whole dump applied, as the device link does while loading.
void BM_ApplyDump (benchmark::State& state)
{
    const auto source = filledImage();
    const auto stream = dumpStream (source);
    ImageBytes config, synced;
    // Reset once, outside the timed loop: only the first dump meets fresh images, later ones write
    // over the previous dump's result.
    resetImage (config);
    resetImage (synced);
    CurrentSceneBuffer buffer;
    for (auto _ : state)
        for (auto& m : stream)
            benchmark::DoNotOptimize (parseAndApply (m.data(), (std::size_t) m.size, config, synced, buffer));
    // Divide the time per iteration by this count to get the cost per message.
    state.counters["messages"] = (double) stream.size();
}
BENCHMARK (BM_ApplyDump);
} // namespace

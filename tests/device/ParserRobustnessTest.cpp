/*
 * Feeds damaged, random and recorded input to parseAndApply and checks that it writes nothing
 * outside its images and buffer. Guarded holds those targets between guard bytes, and its feed
 * method runs one message against them. Valid messages cut short must also leave config unchanged,
 * while random ones may alter it but not its header. The tests differ in how long a Guarded lives:
 * a new one for a cut or a replayed file, one shared by all random rounds.
 */
#include "DeviceTestHelpers.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <random>

using namespace vemo;
using namespace vemo::test;

namespace
{
// The images and the buffer between guard bytes: a write past any of them shows up here
// even without a sanitizer.
struct Guarded
{
    std::array<std::uint8_t, 64> guard0;
    // Members lie in memory in the order declared, so a write past the end of config lands in
    // guard1; reordering them would blind the check.
    ImageBytes config;
    std::array<std::uint8_t, 64> guard1;
    ImageBytes synced;
    std::array<std::uint8_t, 64> guard2;
    CurrentSceneBuffer buffer;
    std::array<std::uint8_t, 64> guard3;

    Guarded()
    {
        // 0xA5 has its top bit set, so a stray seven-bit data byte cannot equal it.
        for (auto* g : { &guard0, &guard1, &guard2, &guard3 })
            g->fill (0xA5);
        resetImage (config);
        resetImage (synced);
    }

    bool guardsIntact() const
    {
        for (auto* g : { &guard0, &guard1, &guard2, &guard3 })
            for (auto b : *g)
                if (b != 0xA5)
                    return false;
        return true;
    }

    Received feed (const Bytes& b) { return parseAndApply (b.data(), b.size(), config, synced, buffer); }
};

// One of every kind the controller sends, at the edges of its ranges.
std::vector<Bytes> validMessages()
{
    auto image = freshImage();
    // The loop starts behind the six header bytes; masking with 0x7F keeps the rest valid as data
    // bytes, so i = 20 gives 140 & 127 = 12.
    for (std::size_t i = 6; i < image.size(); ++i)
        image[i] = (std::uint8_t) ((i * 7) & 0x7F);
    std::vector<Bytes> all;
    auto add = [&] (const SysexMessage& m) { all.emplace_back (m.data(), m.data() + m.size); };
    for (int sub : { 1, 2, 8, 16, 22, 85, 86, 87, 112 })
        add (buildParameterMessage (image, sub));
    // Controls 0 and 47 are the first and last pad, 48 and 65 the first and last encoder, 66 and
    // 67 the two per-scene bytes.
    for (int s : { 0, 47 })
        for (int c : { 0, 47, 48, 65, 66, 67 })
            add (buildSceneRecordMessage (image, s, c));
    add (buildCurveDataMessage (image, 0, 0));
    add (buildCurveDataMessage (image, 3, 7));
    for (const char* h : { "F0 00 20 54 30 62 30 07 02 01 02 03 04 05 00 F7", "F0 00 20 54 30 62 42 03 07 01 02 F7",
                           "F0 00 20 54 02 02 01 02 03 F7", "F0 00 20 54 30 7C 02 24 F7", "F0 00 20 54 29 34 01 F7" })
        all.push_back (hex (h));
    return all;
}

TEST (ParserRobustness, CutShortMessagesChangeNothing)
{
    for (auto& full : validMessages())
    {
        // Without the F7 the message is still whole; one byte less and something is missing.
        for (std::size_t length = 0; length + 2 <= full.size(); ++length)
        {
            Guarded g;
            const Guarded before;
            const auto r = g.feed (Bytes (full.begin(), full.begin() + (std::ptrdiff_t) length));
            EXPECT_FALSE (r.applied) << toHex (full) << " cut to " << length;
            EXPECT_EQ (g.config, before.config) << toHex (full) << " cut to " << length;
            EXPECT_TRUE (g.guardsIntact());
        }
    }
}

TEST (ParserRobustness, RandomBytesStayInBounds)
{
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng (20240611);
    Guarded g;
    const auto header = hex ("F0 00 20 54");
    for (int round = 0; round < 20000; ++round)
    {
        Bytes b (header);
        const std::size_t extra = rng() % 80;
        for (std::size_t i = 0; i < extra; ++i)
        {
            // Mostly protocol-like bytes so the deep paths are reached; now and then anything.
            const auto pick = rng() % 16;
            b.push_back ((std::uint8_t) (pick == 0 ? rng() % 256 : pick < 4 ? (0x30 | (rng() % 2 == 0 ? 0 : 0x29))
                                                                            : rng() % 128));
        }
        if (rng() % 4 == 0)
            b.push_back (0xF7);
        // The count stays below the size, so at least one byte remains.
        if (rng() % 8 == 0)
            b.erase (b.begin(), b.begin() + (std::ptrdiff_t) (rng() % b.size()));
        g.feed (b);
        ASSERT_TRUE (g.guardsIntact()) << toHex (b);
    }
    EXPECT_TRUE (std::equal (imageHeader.begin(), imageHeader.end(), g.config.begin()));
}

TEST (ParserRobustness, NullAndEmptyInput)
{
    Guarded g;
    // The length alone claims 100 bytes, so the pointer has to be tested before it is read.
    EXPECT_EQ (parseAndApply (nullptr, 100, g.config, g.synced, g.buffer).kind, ReceivedKind::ignored);
    EXPECT_EQ (g.feed ({}).kind, ReceivedKind::ignored);
    EXPECT_EQ (g.config, Guarded().config);
}

// Inputs the fuzzer once found troublesome are kept in fuzz/regressions and replayed here.
TEST (ParserRobustness, FuzzerRegressionsReplay)
{
    const juce::File folder (VEMO_FUZZ_REGRESSIONS);
    ASSERT_TRUE (folder.isDirectory()) << VEMO_FUZZ_REGRESSIONS;
    int replayed = 0;
    for (auto& file : folder.findChildFiles (juce::File::findFiles, false))
    {
        if (file.getFileName().startsWithChar ('.') || file.hasFileExtension ("md"))
            continue;
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        Guarded g;
        const auto* p = static_cast<const std::uint8_t*> (data.getData());
        g.feed (Bytes (p, p + data.getSize()));
        EXPECT_TRUE (g.guardsIntact()) << file.getFileName();
        ++replayed;
    }
    // An empty folder must fail rather than pass without a replay.
    EXPECT_GT (replayed, 0);
}
} // namespace

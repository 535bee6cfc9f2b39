#include "device/TransferEngine.h"
#include "link/LinkTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::linktest;

namespace
{
struct FakeTransferLink : public TransferEngine::Link
{
    std::vector<Bytes> sent;
    bool canSend = true;
    bool established = true;
    std::vector<int> fullSavesFinished;
    int chainsWritten = 0;
    int singleScenes = 0;

    bool sendToDevice (const SysexMessage& m) override
    {
        if (m.empty() || ! canSend)
            return false;
        sent.push_back (bytesOf (m));
        return true;
    }
    bool connectionEstablished() const override { return established; }
    void fullSaveFinished (int saveArgument) override { fullSavesFinished.push_back (saveArgument); }
    void allScenesChainWritten() override { ++chainsWritten; }
    void singleSceneWritten() override { ++singleScenes; }
    void storeAcknowledged (int tags) override { storesAcknowledged.push_back (tags); }
    std::vector<int> storesAcknowledged;
};

Bytes command (int x) { return { 0xF0, 0x00, 0x20, 0x54, 0x30, (std::uint8_t) x, 0xF7 }; }
Bytes parameter (int sub, int value) { return { 0xF0, 0x00, 0x20, 0x54, 0x30, 0x00, (std::uint8_t) sub, (std::uint8_t) value, 0xF7 }; }

class Transfers : public ::testing::Test
{
protected:
    Transfers()
    {
        resetImage (config);
        resetImage (synced);
    }

    // The controller's answer to the last message: parameter messages echo sub-command and value.
    void acknowledgeLast()
    {
        int b6 = -1, b7 = -1;
        const Bytes* last = link.sent.empty() ? nullptr : &link.sent.back();
        if (last != nullptr && last->size() >= 9 && (*last)[4] == 0x30 && (*last)[5] == 0x00)
        {
            b6 = (*last)[6];
            b7 = (*last)[7];
        }
        engine.acknowledge (b6, b7);
    }

    // Acknowledges until the engine stops waiting; returns how many acknowledgements it took.
    int acknowledgeUntilIdle (int limit = 10000)
    {
        int n = 0;
        while (engine.waitingForAcknowledgement() && n < limit)
        {
            acknowledgeLast();
            ++n;
        }
        return n;
    }

    ImageBytes config {}, synced {};
    FakeTransferLink link;
    TransferEngine engine { link, config, synced };
};

// The 69 record messages of a scene (controls 0..68), checked by their framing and addresses.
void expectSceneRecords (const std::vector<Bytes>& sent, std::size_t first, int scene)
{
    ASSERT_GE (sent.size(), first + 69);
    for (int n = 0; n < 69; ++n)
    {
        const Bytes& m = sent[first + (std::size_t) n];
        SCOPED_TRACE ("scene " + std::to_string (scene) + " control " + std::to_string (n) + ": " + toHex (m));
        ASSERT_EQ (m[4], 0x30);
        ASSERT_EQ (m.back(), 0xF7);
        if (n == 68)
        {
            ASSERT_EQ (m.size(), 16u);
            ASSERT_EQ (m[5], 0x00);
            ASSERT_EQ (m[6], 0x70);
            continue;
        }
        ASSERT_EQ (m[5], scene + 1);
        if (n < 48)
        {
            ASSERT_EQ (m.size(), 16u);
            ASSERT_EQ (m[6], n + 1);
        }
        else if (n < 66)
        {
            ASSERT_EQ (m.size(), 12u);
            ASSERT_EQ (m[6], n + 1);
        }
        else
        {
            ASSERT_EQ (m.size(), 10u);
            ASSERT_EQ (m[6], n == 66 ? 0x43 : 0x44);
        }
    }
}

TEST_F (Transfers, FullSaveSendsEveryMessageInOrderAndFinishes)
{
    synced[currentSceneOffset] = 6;
    config[currentSceneOffset] = 9; // the scene re-selected at the end is the controller's
    engine.startFullSave (5);
    const int acks = acknowledgeUntilIdle();

    const std::size_t expectedCount = 1 + 48 * 70 + 32 + 4 + 1;
    ASSERT_EQ (link.sent.size(), expectedCount);
    EXPECT_EQ (acks, (int) expectedCount); // the acknowledgement of the last message finishes it
    ASSERT_EQ (link.fullSavesFinished, std::vector<int> { 5 });

    EXPECT_EQ (link.sent[0], command (0x31));
    for (int s = 0; s < 48; ++s)
    {
        const std::size_t first = 1 + 70 * (std::size_t) s;
        expectSceneRecords (link.sent, first, s);
        EXPECT_EQ (link.sent[first + 69], command (0x32 + s));
    }
    std::size_t i = 1 + 48 * 70;
    for (int k = 0; k < 4; ++k)
        for (int p = 0; p < 8; ++p, ++i)
        {
            ASSERT_EQ (link.sent[i].size(), 41u);
            EXPECT_EQ (link.sent[i][5], 0x64 + k);
            EXPECT_EQ (link.sent[i][6], p);
        }
    for (int k = 0; k < 4; ++k, ++i)
        EXPECT_EQ (link.sent[i], command (0x68 + k));
    EXPECT_EQ (link.sent[i], parameter (8, 7));
    EXPECT_FALSE (engine.waitingForAcknowledgement());
}

TEST_F (Transfers, FullSaveWithoutOutputStillWalksItsSteps)
{
    link.canSend = false;
    engine.startFullSave (1);
    // Nothing goes out, so nothing is acknowledged: the save waits at its scene step.
    EXPECT_TRUE (link.sent.empty());
    EXPECT_EQ (engine.state().fullSaveStep, 2);
    // Acknowledgements that do arrive still advance the indexes.
    engine.acknowledge (-1, -1);
    EXPECT_EQ (engine.state().control, 1);
}

TEST_F (Transfers, AllScenesChainRunsScenesCurvesGlobalsRepeatThenCloses)
{
    config[9] = 3;   // octave index 3 goes out as 36
    config[282] = 5; // swing index 5 goes out as 99
    engine.startAllScenes();
    acknowledgeUntilIdle();

    ASSERT_EQ (link.sent.size(), 48u * 69 + 32 + 76 + 8);
    for (int s = 0; s < 48; ++s)
        expectSceneRecords (link.sent, 69 * (std::size_t) s, s);
    std::size_t i = 48 * 69;
    for (int k = 0; k < 4; ++k)
        for (int p = 0; p < 8; ++p, ++i)
            EXPECT_EQ (link.sent[i][5], 0x64 + k);

    const int globalSubs[] = { 1, 2, 3, 4, 5, 6, 7, 18, 19, 20, 21 };
    for (int sub : globalSubs)
        EXPECT_EQ (link.sent[i++][6], sub);
    for (int sub = 22; sub <= 85; ++sub, ++i)
    {
        ASSERT_EQ (link.sent[i].size(), 12u);
        EXPECT_EQ (link.sent[i][6], sub);
    }
    EXPECT_EQ (link.sent[i++][6], 86);
    for (int sub : { 11, 12, 15, 13, 14, 16, 87, 17 })
        EXPECT_EQ (link.sent[i++][6], sub);
    EXPECT_EQ (link.sent[48 * 69 + 32 + 1], parameter (2, 36));
    EXPECT_EQ (link.sent[48 * 69 + 32 + 76 + 5], parameter (16, 99));

    EXPECT_EQ (link.chainsWritten, 1);
    EXPECT_EQ (link.singleScenes, 0);
    EXPECT_FALSE (engine.state().allScenes);
    EXPECT_FALSE (engine.state().allCurves);
    EXPECT_FALSE (engine.state().globalChain);
    EXPECT_FALSE (engine.state().repeatChain);
}

// A loaded file's chain started at any point of a full save replaces the save and ends.
TEST_F (Transfers, AnAllScenesChainStartedDuringAFullSaveEnds)
{
    const int saveMessages = 1 + 48 * 70 + 32 + 4 + 1;
    for (int acknowledged : { 0, 1, 100, 48 * 70 + 1, 48 * 70 + 3, 48 * 70 + 33, 48 * 70 + 35, saveMessages - 1 })
    {
        SCOPED_TRACE ("chain started after " + std::to_string (acknowledged) + " acknowledgements of the save");
        engine.abandonAll();
        link = FakeTransferLink();
        engine.startFullSave (0);
        for (int i = 0; i < acknowledged; ++i)
            acknowledgeLast();
        engine.startAllScenes();
        const int limit = 3 * saveMessages;
        EXPECT_LT (acknowledgeUntilIdle (limit), limit) << "the engine never stops sending";
        EXPECT_EQ (link.chainsWritten, 1);
        EXPECT_FALSE (engine.transferPending());
    }
}

// An edit of a field the running sequence has already sent goes out as well: the sequence
// starts again after the message in flight, and its last value of each field is the image's.
TEST_F (Transfers, ASequenceAskedForAgainWhileGoingOutSendsEveryFieldAgain)
{
    struct Row
    {
        const char* name;
        void (TransferEngine::*start)();
        int sentBeforeTheEdit, offset, value, subCommand, messages;
    };
    const Row rows[] = {
        { "global channel", &TransferEngine::stepGlobalParameters, 5, 8, 15, 1, 76 },
        { "repeat on", &TransferEngine::stepRepeatParameters, 3, 276, 1, 11, 8 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        engine.abandonAll();
        link = FakeTransferLink();
        (engine.*row.start)();
        for (int i = 1; i < row.sentBeforeTheEdit; ++i)
            acknowledgeLast();
        ASSERT_EQ (link.sent.size(), (std::size_t) row.sentBeforeTheEdit);
        config[(std::size_t) row.offset] = (std::uint8_t) row.value;
        (engine.*row.start)();
        acknowledgeUntilIdle();

        EXPECT_EQ (link.sent.size(), (std::size_t) (row.sentBeforeTheEdit + row.messages)) << "the whole sequence once more";
        const Bytes* last = nullptr;
        for (const auto& m : link.sent)
            if (m.size() >= 9 && m[5] == 0x00 && m[6] == row.subCommand)
                last = &m;
        ASSERT_NE (last, nullptr);
        EXPECT_EQ (*last, bytesOf (buildParameterMessage (config, row.subCommand))) << "the edit never went out";
        EXPECT_FALSE (engine.transferPending());
    }
}

TEST_F (Transfers, WrongOctaveEchoResendsTheOctave)
{
    config[9] = 2;
    engine.stepGlobalParameters();
    acknowledgeLast(); // channel acknowledged; octave goes out
    ASSERT_EQ (link.sent.back(), parameter (2, 24));
    engine.acknowledge (2, 36); // the controller took another value
    EXPECT_EQ (link.sent.back(), parameter (2, 24));
    engine.acknowledge (3, 0); // not an octave echo at all
    EXPECT_EQ (link.sent.back(), parameter (2, 24));
    engine.acknowledge (2, 24); // right: the sequence goes on with transpose
    EXPECT_EQ (link.sent.back()[6], 3);
    acknowledgeUntilIdle();
    EXPECT_EQ (link.sent.size(), 76u + 2);
}

TEST_F (Transfers, WrongRepeatClockEchoResendsIt)
{
    config[277] = 1;
    engine.stepRepeatParameters();
    acknowledgeLast();
    ASSERT_EQ (link.sent.back(), parameter (12, 1));
    engine.acknowledge (12, 0);
    EXPECT_EQ (link.sent.back(), parameter (12, 1));
    engine.acknowledge (12, 1);
    EXPECT_EQ (link.sent.back()[6], 15);
    acknowledgeUntilIdle();
    EXPECT_EQ (link.sent.size(), 8u + 1);
    EXPECT_EQ (link.chainsWritten, 0); // a page's own repeat write has no closing phase
}

TEST_F (Transfers, SequencesWaitAtTheirStepWhenTheOutputIsGone)
{
    engine.stepGlobalParameters();
    engine.acknowledge (1, 1);
    EXPECT_EQ (engine.state().globalStep, 2);
    link.canSend = false;
    engine.acknowledge (2, 12); // wrong echo: back to the octave, which cannot go out
    engine.acknowledge (2, 12);
    EXPECT_EQ (engine.state().globalStep, 1);
    link.canSend = true;
    engine.acknowledge (-1, -1);
    EXPECT_EQ (link.sent.back(), parameter (2, 0));

    // A scene keeps walking its controls when nothing can be sent.
    engine.abandonAll();
    link.canSend = false;
    engine.startSingleScene (3);
    engine.acknowledge (-1, -1);
    EXPECT_EQ (engine.state().control, 2);
}

TEST_F (Transfers, SingleSceneThenItsEnd)
{
    engine.startSingleScene (11);
    acknowledgeUntilIdle();
    ASSERT_EQ (link.sent.size(), 69u);
    expectSceneRecords (link.sent, 0, 11);
    EXPECT_EQ (link.singleScenes, 1);
    EXPECT_EQ (engine.state().control, 0);
}

TEST_F (Transfers, SceneSaveSendsStoreOnNextAcknowledgement)
{
    engine.saveScene (4);
    EXPECT_EQ (link.sent.back(), command (0x36));
    engine.acknowledge (-1, -1);
    EXPECT_EQ (link.sent.back(), command (0x31));
    engine.acknowledge (-1, -1);
    EXPECT_EQ (link.sent.size(), 2u);
}

// A page's "Save To Vemo" while its settings are still going out: the controller stores what it
// holds, so the store waits until the last setting is acknowledged, and goes out once.
TEST_F (Transfers, AStoreDuringAPagesSettingsWaitsForTheirEnd)
{
    struct Case
    {
        const char* page;
        void (TransferEngine::*step)();
        void (TransferEngine::*store)();
        std::size_t messages;
    };
    const Case cases[] = {
        { "pad response", &TransferEngine::stepGlobalParameters, &TransferEngine::storeGlobalParameters, 76 },
        { "note repeat", &TransferEngine::stepRepeatParameters, &TransferEngine::storeRepeatParameters, 8 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page);
        link.sent.clear();
        (engine.*c.step)();
        acknowledgeLast();
        acknowledgeLast();
        (engine.*c.store)();
        EXPECT_EQ (link.sent.size(), 3u) << "the store went out in the middle of the settings";
        acknowledgeUntilIdle();
        ASSERT_EQ (link.sent.size(), c.messages + 1);
        EXPECT_EQ (link.sent.back(), command (0x31));
        for (std::size_t i = 0; i < c.messages; ++i)
            EXPECT_NE (link.sent[i], command (0x31)) << "message " << i;
        engine.acknowledge (-1, -1);
        EXPECT_EQ (link.sent.size(), c.messages + 1);

        // With nothing going out the store is sent at once.
        (engine.*c.store)();
        EXPECT_EQ (link.sent.size(), c.messages + 2);
        EXPECT_EQ (link.sent.back(), command (0x31));
    }
}

// A lost connection drops the waiting store with the sequence it waited for.
TEST_F (Transfers, AWaitingStoreIsDroppedWithItsSequence)
{
    engine.stepGlobalParameters();
    engine.storeGlobalParameters();
    link.established = false;
    engine.acknowledge (1, 1);
    link.established = true;
    engine.stepGlobalParameters();
    acknowledgeUntilIdle();
    EXPECT_EQ (link.sent.size(), 1u + 76u);
    for (const auto& m : link.sent)
        EXPECT_NE (m, command (0x31));
}

TEST_F (Transfers, CurveWithStoreSendsEightPartsThenTheStore)
{
    engine.startCurve (2, true);
    acknowledgeUntilIdle();
    ASSERT_EQ (link.sent.size(), 9u);
    for (int p = 0; p < 8; ++p)
    {
        EXPECT_EQ (link.sent[(size_t) p][5], 0x66);
        EXPECT_EQ (link.sent[(size_t) p][6], p);
    }
    EXPECT_EQ (link.sent[8], command (0x6A));

    link.sent.clear();
    engine.startCurve (1, false);
    acknowledgeUntilIdle();
    EXPECT_EQ (link.sent.size(), 8u);
}

TEST_F (Transfers, StoreCommandsOutsideTheImageAreNotSent)
{
    // 32 + 62 and 68 + 7 would be the two factory resets.
    engine.saveScene (62);
    engine.startCurve (7, true);
    acknowledgeUntilIdle();
    for (auto& m : link.sent)
    {
        EXPECT_NE (m, command (0x70));
        EXPECT_NE (m, command (0x6F));
    }
}

TEST_F (Transfers, DispatchOrderPrefersPendingStoreThenFullSave)
{
    engine.startFullSave (0);
    engine.saveScene (2); // a scene save slipped in while the full save runs
    link.sent.clear();
    engine.acknowledge (-1, -1);
    EXPECT_EQ (link.sent.back(), command (0x31)); // first the pending store
    engine.acknowledge (-1, -1);
    EXPECT_EQ (link.sent.back()[5], 3); // then the full save goes on (scene 2 was its scene)
}

// A page's sequence started while a full save runs waits behind it; when one of the two
// acknowledgements in flight was lost, the save's end is the last one to come, and the sequence
// must go on from there.
TEST_F (Transfers, ASequenceWaitingBehindAFullSaveGoesOnWhenTheSaveEnds)
{
    for (const bool repeat : { true, false })
    {
        SCOPED_TRACE (repeat ? "repeat parameters" : "global parameters");
        engine.startFullSave (0);
        if (repeat)
            engine.stepRepeatParameters();
        else
            engine.stepGlobalParameters();
        // One message in flight from here on: every acknowledgement advances the save first.
        int acknowledgements = 0;
        while (engine.state().fullSaveStep != 0 && acknowledgements < 5000)
        {
            acknowledgeLast();
            ++acknowledgements;
        }
        ASSERT_EQ (link.fullSavesFinished.size(), 1u);
        EXPECT_TRUE (engine.waitingForAcknowledgement()) << "the waiting sequence sent nothing";
        while (engine.transferPending() && acknowledgements < 10000)
        {
            acknowledgeLast();
            ++acknowledgements;
        }
        EXPECT_FALSE (engine.transferPending());
        link.fullSavesFinished.clear();
    }
}

TEST_F (Transfers, WithoutConnectionATransferIsAbandoned)
{
    engine.startSingleScene (0);
    engine.stepRepeatParameters();
    link.established = false;
    const auto sent = link.sent.size();
    engine.acknowledge (-1, -1);
    EXPECT_EQ (link.sent.size(), sent);
    EXPECT_EQ (engine.state().control, 0);
    EXPECT_EQ (engine.state().repeatStep, 0);
    EXPECT_EQ (engine.state().globalStep, 0);
    EXPECT_EQ (engine.state().curvePart, 0);
}

TEST_F (Transfers, AcknowledgementWhileIdleChangesNothing)
{
    engine.acknowledge (2, 0);
    engine.acknowledge (-1, -1);
    EXPECT_TRUE (link.sent.empty());
    EXPECT_FALSE (engine.waitingForAcknowledgement());
}

TEST_F (Transfers, AbandonAllStopsEveryChain)
{
    engine.startAllScenes();
    for (int i = 0; i < 100; ++i)
        acknowledgeLast();
    engine.startFullSave (3);
    ASSERT_TRUE (engine.waitingForAcknowledgement());
    engine.abandonAll();
    EXPECT_FALSE (engine.waitingForAcknowledgement());
    const auto sent = link.sent.size();
    engine.acknowledge (-1, -1);
    EXPECT_EQ (link.sent.size(), sent);
    EXPECT_TRUE (link.fullSavesFinished.empty());
}
} // namespace

namespace
{
// Only the controller's acknowledgement of a store makes what it stores count as saved.
TEST_F (Transfers, AStoreCountsOnlyOnceItsAcknowledgementArrives)
{
    struct Case
    {
        const char* what;
        std::function<void (TransferEngine&)> start;
        int tags;
    };
    const Case cases[] = {
        { "scene save", [] (TransferEngine& e) { e.saveScene (3); }, TransferEngine::storesScene },
        { "global settings", [] (TransferEngine& e) { e.storeGlobalParameters(); }, TransferEngine::storesGlobals },
        { "repeat settings", [] (TransferEngine& e) { e.storeRepeatParameters(); }, TransferEngine::storesRepeat },
        { "curve 2", [] (TransferEngine& e) { e.startCurve (2, true); }, TransferEngine::storesCurve0 << 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        link.storesAcknowledged.clear();
        c.start (engine);
        while (engine.waitingForAcknowledgement())
        {
            EXPECT_TRUE (link.storesAcknowledged.empty()) << "marked as saved before the store was answered";
            acknowledgeLast();
        }
        EXPECT_EQ (link.storesAcknowledged, std::vector<int> { c.tags });
    }
}

TEST_F (Transfers, AStoreThatCannotBeSentOrIsAbandonedSavesNothing)
{
    link.canSend = false;
    engine.storeGlobalParameters();
    engine.acknowledge (-1, -1);
    EXPECT_TRUE (link.storesAcknowledged.empty());

    link.canSend = true;
    engine.saveScene (1);
    engine.abandonAll();
    engine.acknowledge (-1, -1);
    engine.acknowledge (-1, -1);
    EXPECT_TRUE (link.storesAcknowledged.empty());
}

TEST_F (Transfers, ASceneSaveDuringItsTransferStoresTheWholeScene)
{
    engine.startSingleScene (4);
    acknowledgeLast();
    acknowledgeLast();
    engine.saveScene (4); // the user saves while the edit is still going out
    acknowledgeUntilIdle();

    // The scene store comes after all 69 records of the scene, then the store command.
    ASSERT_EQ (link.sent.size(), 69u + 2u);
    expectSceneRecords (link.sent, 0, 4);
    EXPECT_EQ (link.sent[69], command (0x32 + 4));
    EXPECT_EQ (link.sent[70], command (0x31));
    EXPECT_EQ (link.storesAcknowledged, std::vector<int> { TransferEngine::storesScene });
}
} // namespace

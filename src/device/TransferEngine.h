#pragma once

#include "device/Protocol.h"
#include "model/ConfigImage.h"

namespace vemo
{
// The acknowledgement-driven transfers: one message goes out, the controller acknowledges it,
// the acknowledgement sends the next. Scenes, curves, the global parameters, the repeat
// parameters, the full save that chains them, and the all-scenes chain.
class TransferEngine
{
public:
    // What the engine needs from the device link.
    class Link
    {
    public:
        virtual ~Link() = default;
        // Sends after the output check; false when nothing was sent.
        virtual bool sendToDevice (const SysexMessage& message) = 0;
        virtual bool connectionEstablished() const = 0;
        // A full save has sent its last message and had it acknowledged.
        virtual void fullSaveFinished (int saveArgument) = 0;
        // The repeat parameters of an all-scenes chain are written: the closing phase begins.
        virtual void allScenesChainWritten() = 0;
        // A single scene has been sent completely.
        virtual void singleSceneWritten() = 0;
        // The controller acknowledged a store command: what it stored (StoreTag bits) is saved.
        virtual void storeAcknowledged (int storeTags) = 0;
    };

    // What a store command stores, so that only an acknowledged store counts as saved.
    enum StoreTag
    {
        storesScene = 1,
        storesGlobals = 2,
        storesRepeat = 4,
        storesCurve0 = 8 // curve k: storesCurve0 << k
    };

    // The transfer fields, all 0 at start.
    struct State
    {
        int scene = 0;   // transfer scene, 48 = done
        int control = 0; // next control message of the scene, 0..69
        bool allScenes = false;
        bool sceneInProgress = false;

        int curve = 0;
        int curvePart = 0;
        bool allCurves = false;
        int curveStoreState = 0; // 1: waiting for the curve's end, 2: for the next acknowledgement
        int curveStoreCurve = 0;

        // The store command goes out with the next acknowledgement (after a scene store, or
        // after the last message of a parameter sequence that a store waited for).
        bool storeAfterSceneStore = false;
        // A store was asked for while that sequence was still being sent: it waits for the end.
        bool storeAfterGlobals = false;
        bool storeAfterRepeat = false;
        // A scene save asked for while that scene was still being sent: its scene store waits.
        bool sceneStoreAfterTransfer = false;
        // What the store command still to be sent will store, and what the one sent and not yet
        // acknowledged stores (StoreTag bits).
        int pendingStoreTags = 0;
        int storeTagsOut = 0;

        int globalStep = 0; // 0..75
        bool globalChain = false;
        int repeatStep = 0; // 0..7
        bool repeatChain = false;
        // Asked for again while going out: the sequence starts again from its first message with
        // the next acknowledgement, so that an edit of a field already sent goes out too.
        bool globalAgain = false;
        bool repeatAgain = false;

        int fullSaveStep = 0; // 1..56 while a full save runs
        bool fullSave = false;
        // Before its store command: 1 while the global parameters go out, 2 the repeat ones.
        int fullSaveParameters = 0;
        int fullSaveParameterStep = 0;
        int saveArgument = 0;

        // The last message of a transfer went out: its acknowledgement is awaited. A message that
        // could not be sent leaves nothing to acknowledge.
        bool messageOut = false;
    };

    static constexpr int lastGlobalStep = 75;
    static constexpr int lastRepeatStep = 7;
    static constexpr int sceneStoreControl = 69;

    TransferEngine (Link& link, const ImageBytes& config, const ImageBytes& synced);

    // One acknowledgement (30 7C) with its bytes 6 and 7 (-1 when absent): advances exactly one
    // running transfer, chosen in a fixed order.
    void acknowledge (int byte6, int byte7);

    // Starting the sequences (requests of the page frame).
    void startSingleScene (int scene);
    // Scene store, then the store command; after the scene's own transfer when one is going out.
    void saveScene (int scene);
    void startCurve (int curve, bool storeAfterwards);
    void stepGlobalParameters();
    void stepRepeatParameters();
    void sendStoreCommand (int storeTags = 0);
    // The store command for the settings of the pad-response or repeat page. The controller
    // stores what it holds, so while that page's sequence is still going out the store waits for
    // its last message to be acknowledged.
    void storeGlobalParameters();
    void storeRepeatParameters();
    // With parametersFirst the global and repeat parameters go out before the store command:
    // the controller may not hold the image's.
    void startFullSave (int saveArgument, bool parametersFirst = false);
    void startAllScenes();

    // A transfer would advance on the next acknowledgement and its last message went out: the
    // engine is waiting for one.
    bool waitingForAcknowledgement() const;
    // Some transfer would advance on the next acknowledgement, whether or not its last message
    // could be sent.
    bool transferPending() const;

    // Forgets every running transfer (its acknowledgement will not come).
    void abandonAll();
    // A new connection starts the global-parameter sequence afresh.
    void resetGlobalParameters();

    // A curve is being written (alone, in a save or in the all-curves chain), or its store waits.
    bool curveTransferRunning() const { return s.curvePart != 0 || s.allCurves || s.curveStoreState != 0 || s.fullSave; }

    const State& state() const { return s; }

private:
    // One message of each sequence per call.
    void sceneStep();
    void curveStep();
    void globalStep();
    void repeatStep();
    // One message of a parameter sequence; true when its last step has just gone out. Without an
    // output it neither sends nor advances.
    bool parameterStep (int& step, int lastStep, int (*subCommandOf) (int));
    // The store command now, or once a sequence still going out has ended.
    void storeWhenSent (bool sequenceRunning, bool& storeAfterSequence, int storeTag);
    void fullSaveStep();
    // Without an established connection a transfer stops where it is: true when it did.
    bool abandonedWithoutConnection();
    // Every message of a transfer goes out here, so that the engine knows whether one is out.
    bool send (const SysexMessage& message);

    Link& link;
    const ImageBytes& config;
    const ImageBytes& synced;
    State s;
};
} // namespace vemo

// The order of scene writes: the closing phase after every scene was written, scene requests held
// back behind another write, and the scene selection that follows a scene's store.
#include "device/MsgProcessingCenter.h"

#include "device/LinkShared.h"
#include "model/ConfigImage.h"

#include <utility>

using namespace vemo;
using namespace vemo::linkshared;
namespace event = vemo::linkevent;
namespace request = vemo::linkrequest;

namespace
{
constexpr int closingTicks = 300;
constexpr int sceneSelectTicks = 44;

// The closing phase's steps, by the value of the countdown when each runs.
constexpr int closingSelectSceneStep = closingTicks - 1;
constexpr int closingPadBankStep = 200;
constexpr int closingRewriteSceneZeroStep = 100;
constexpr int closingEncoderBankStep = 1;
constexpr int closingFinishedStep = 0;
} // namespace

void MsgProcessingCenter::runClosingStep()
{
    const auto& synced = SyncedImage();
    switch (closingCountdown)
    {
        case closingSelectSceneStep: sendParameter (sceneSelectSubCommand, wire::sceneToWire (synced[currentSceneOffset])); break;
        case closingPadBankStep: sendParameter (padBankSubCommand, synced[padBankOffset]); break;
        case closingRewriteSceneZeroStep:
            dropPendingSceneSelection();
            transfer.startSingleScene (0);
            break;
        case closingEncoderBankStep: sendParameter (encoderBankSubCommand, synced[encoderBankOffset]); break;
        case closingFinishedStep:
            postEvent (event::transferFinished, transfer.state().saveArgument, 0, 1);
            replayDeferredSceneRequests();
            break;
        default: break;
    }
}

bool MsgProcessingCenter::wholeWriteRunning() const
{
    const auto& t = transfer.state();
    return t.allScenes || t.allCurves || t.globalChain || t.repeatChain || closingCountdown != 0;
}

void MsgProcessingCenter::replayDeferredSceneRequests()
{
    auto requests = std::exchange (deferredSceneRequests, {});
    for (const auto& r : requests)
        handleRequest (request::scene, r.scene, r.sync, r.save);
}

void MsgProcessingCenter::allScenesChainWritten() { closingCountdown = closingTicks; }

void MsgProcessingCenter::singleSceneWritten()
{
    // The closing phase's rewrite of scene 0 is part of the all-scenes write, which leaves the
    // controller on the editor's current scene.
    if (sceneSelectPending != 0 && closingCountdown == 0)
        sceneSelectCountdown = sceneSelectTicks;
    if (! wholeWriteRunning())
        replayDeferredSceneRequests();
}

bool MsgProcessingCenter::anotherSceneGoingOut (int scene) const
{
    const auto& t = transfer.state();
    return t.control != 0 && t.scene != scene && ! t.fullSave;
}

void MsgProcessingCenter::dropPendingSceneSelection()
{
    sceneSelectPending = 0;
    sceneSelectCountdown = 0;
}

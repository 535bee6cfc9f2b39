/*
 * Sends the image to the controller one message at a time: a start call sends the first, and
 * acknowledge sends the next when the controller answers. All positions, chain flags and waiting
 * stores live in the shared state s, and several can be set at once; the order of the tests in
 * acknowledge decides which goes on first. Writing all scenes runs on through curves, global and
 * repeat parameters, while a full save has its own step counter but shares the scene and curve
 * steps. Records are built from config as they are sent, so edits to parts still to come go out
 * too.
 */
#include "device/TransferEngine.h"

#include <utility>

namespace vemo
{
namespace
{
constexpr int octaveSubCommand = 2;
constexpr int repeatClockSubCommand = 12;
constexpr int octaveField = 3;
constexpr int repeatClockField = 19;
constexpr int fullSaveScenesStep = 2;
constexpr int fullSaveCurvesStep = 50;
constexpr int fullSaveFirstCurveStoreStep = 51;
constexpr int fullSaveSceneSelectStep = 55;
constexpr int fullSaveLastStep = 56;

// Steps 0 to 6 are sub-commands 1 to 7, and step 7 is 18. Step 1 is thus the octave, whose echo
// acknowledge checks while the counter stands at 2.
int globalStepSubCommand (int step) { return step <= 6 ? step + 1 : step + 11; }

// The store commands share their byte with others (32 + 62 would be a factory reset), so a
// scene or curve outside the image sends nothing.
SysexMessage sceneStoreMessage (int scene)
{
    return scene >= 0 && scene < sceneCount ? buildCommand (proto::sceneStoreBase + scene) : SysexMessage {};
}

SysexMessage curveStoreMessage (int curve)
{
    return curve >= 0 && curve < proto::curveCount ? buildCommand (proto::curveStoreBase + curve) : SysexMessage {};
}

int repeatStepSubCommand (int step)
{
    // The step is an unchecked index, so it must stay within 0 to 7. Entry 1 must remain the
    // repeat clock (12), because acknowledge tests its echo at step 2.
    static constexpr int subs[] = { 11, 12, 15, 13, 14, 16, 87, 17 };
    return subs[step];
}
} // namespace

TransferEngine::TransferEngine (Link& linkIn, const ImageBytes& configIn, const ImageBytes& syncedIn)
    : link (linkIn),
      config (configIn),
      synced (syncedIn)
{
}

bool TransferEngine::send (const SysexMessage& message)
{
    s.messageOut = link.sendToDevice (message);
    return s.messageOut;
}

void TransferEngine::acknowledge (int byte6, int byte7)
{
    s.messageOut = false;
    // The first acknowledgement after a store command answers it.
    if (const int stored = std::exchange (s.storeTagsOut, 0); stored != 0)
        link.storeAcknowledged (stored);
    // The scene store or last parameter before this has been answered, so the plain store command
    // follows with the waiting tags. Everything else waits for the acknowledgement after it.
    if (s.storeAfterSceneStore)
    {
        s.storeAfterSceneStore = false;
        sendStoreCommand (std::exchange (s.pendingStoreTags, 0));
        return;
    }
    // control returns to 0 once the pedal record has gone out, so the scene that saveScene held
    // back can be stored now.
    if (s.sceneStoreAfterTransfer && s.control == 0 && ! s.sceneInProgress && ! s.allScenes && s.fullSaveStep == 0)
    {
        s.sceneStoreAfterTransfer = false;
        saveScene (s.scene);
        return;
    }
    if (s.fullSaveStep != 0)
    {
        fullSaveStep();
        // The save's last step sends nothing: a sequence that waited behind it goes on now, or
        // no acknowledgement would ever come for it.
        if (s.fullSaveStep != 0 || s.messageOut)
            return;
    }
    if (s.curveStoreState == 2)
    {
        // curveStoreCurve is kept apart because curveStep has already set curve back to 0. The tag
        // bit is shifted by the curve number.
        s.curveStoreState = 0;
        if (send (curveStoreMessage (s.curveStoreCurve)))
            s.storeTagsOut |= storesCurve0 << s.curveStoreCurve;
    }
    if (s.curvePart != 0 || s.allCurves)
    {
        if (! abandonedWithoutConnection())
            curveStep();
        return;
    }
    if (s.globalStep != 0 || s.globalChain || s.globalAgain)
    {
        if (abandonedWithoutConnection())
            return;
        // The controller echoes the octave it took; a different echo means it needs it again.
        // The image byte goes out masked to seven bits, so that is what the echo must match.
        const int octaveSent = wire::octaveToWire (getGlobalField (config, octaveField)) & 0x7F;
        // An edit made meanwhile starts the sequence again at step 0. Otherwise a wrong octave
        // echo puts the counter back from 2 to 1, so sub-command 2 is sent again until the echo
        // matches.
        if (std::exchange (s.globalAgain, false))
            s.globalStep = 0;
        else if (s.globalStep == 2 && ! (byte6 == octaveSubCommand && byte7 == octaveSent))
            s.globalStep = 1;
        globalStep();
        return;
    }
    if (s.control != 0 || s.sceneInProgress)
    {
        if (abandonedWithoutConnection())
            return;
        s.sceneInProgress = false;
        sceneStep();
        return;
    }
    if (s.repeatStep != 0 || s.repeatChain || s.repeatAgain)
    {
        if (abandonedWithoutConnection())
            return;
        // Masked like the message: an image byte of 200 goes out as 72, so 72 is the echo to
        // expect.
        const int clockSent = getGlobalField (config, repeatClockField) & 0x7F;
        if (std::exchange (s.repeatAgain, false))
            s.repeatStep = 0;
        else if (s.repeatStep == 2 && ! (byte6 == repeatClockSubCommand && byte7 == clockSent))
            s.repeatStep = 1;
        repeatStep();
    }
}

// Sends the record that control points at and moves on. A scene is 69 messages, controls 0 to 68;
// in a full save the counter is left past 68, so that the next call sends the scene's store
// command.
void TransferEngine::sceneStep()
{
    const int n = s.control;
    if (n <= proto::pedalControl)
    {
        send (buildSceneRecordMessage (config, s.scene, n));
        ++s.control;
        if (n < proto::pedalControl || s.fullSave)
            return;

        if (s.allScenes)
        {
            ++s.scene;
            s.control = 0;
            // With control at 0 between two scenes, this flag is what tells acknowledge that the
            // transfer goes on.
            s.sceneInProgress = true;
            if (s.scene >= sceneCount)
            {
                // The chain goes on with the four curves.
                s.allScenes = false;
                s.sceneInProgress = false;
                s.curvePart = 0;
                s.curve = 0;
                s.allCurves = true;
            }
        }
        else
        {
            s.control = 0;
            link.singleSceneWritten();
        }
        return;
    }
    if (n == sceneStoreControl && s.fullSave)
    {
        send (sceneStoreMessage (s.scene));
        ++s.scene;
        s.control = 0;
        s.sceneInProgress = true;
        if (s.scene >= sceneCount)
        {
            s.allScenes = false;
            s.sceneInProgress = false;
        }
    }
}

// Sends one of a curve's eight parts. After the last part, a full save moves to its curve stores
// once all 32 parts are out, a chain goes on with the global parameters after the fourth curve,
// and a single curve marks its store as due if one was asked for.
void TransferEngine::curveStep()
{
    send (buildCurveDataMessage (config, s.curve, s.curvePart));
    ++s.curvePart;
    if (s.curvePart < proto::curveParts)
        return;

    s.curvePart = 0;
    if (s.fullSave)
    {
        if (++s.curve >= proto::curveCount)
            s.fullSaveStep = fullSaveFirstCurveStoreStep;
    }
    else if (s.allCurves)
    {
        if (++s.curve >= proto::curveCount)
        {
            s.curve = 0;
            s.allCurves = false;
            s.globalChain = true;
        }
    }
    else
    {
        s.curve = 0;
        if (s.curveStoreState == 1)
            s.curveStoreState = 2;
    }
}

// Returns true only when the link has taken the last step, with step back at 0 for the next run. A
// failed send leaves step unchanged, so the next call tries the same parameter again.
bool TransferEngine::parameterStep (int& step, int lastStep, int (*subCommandOf) (int))
{
    if (step > lastStep || ! send (buildParameterMessage (config, subCommandOf (step))))
        return false;
    if (step < lastStep)
    {
        ++step;
        return false;
    }
    step = 0;
    return true;
}

void TransferEngine::globalStep()
{
    if (! parameterStep (s.globalStep, lastGlobalStep, globalStepSubCommand))
        return;
    // The last parameter is still unanswered here, so the store is only marked and goes out on the
    // next acknowledgement.
    if (std::exchange (s.storeAfterGlobals, false))
    {
        s.storeAfterSceneStore = true;
        s.pendingStoreTags |= storesGlobals;
    }
    if (s.globalChain)
    {
        s.globalChain = false;
        s.repeatChain = true;
    }
}

void TransferEngine::repeatStep()
{
    if (! parameterStep (s.repeatStep, lastRepeatStep, repeatStepSubCommand))
        return;
    if (std::exchange (s.storeAfterRepeat, false))
    {
        s.storeAfterSceneStore = true;
        s.pendingStoreTags |= storesRepeat;
    }
    if (s.repeatChain)
    {
        s.repeatChain = false;
        link.allScenesChainWritten();
    }
}

// Runs one step of the save: parameters if asked for, a store command, the scenes each followed by
// its own store, the curve parts, the four curve stores (steps 51 to 54), the scene select, then
// the report to the link. fullSaveStep stays at 2 through all the scenes and at 50 through all the
// curve parts.
void TransferEngine::fullSaveStep()
{
    const int step = s.fullSaveStep;
    if (step == 1 && s.fullSaveParameters == 1)
    {
        if (parameterStep (s.fullSaveParameterStep, lastGlobalStep, globalStepSubCommand))
            s.fullSaveParameters = 2;
    }
    else if (step == 1 && s.fullSaveParameters == 2)
    {
        if (parameterStep (s.fullSaveParameterStep, lastRepeatStep, repeatStepSubCommand))
            s.fullSaveParameters = 0;
    }
    else if (step == 1)
    {
        sendStoreCommand();
        s.fullSaveStep = fullSaveScenesStep;
    }
    else if (step < fullSaveCurvesStep)
    {
        sceneStep();
        if (s.scene >= sceneCount)
            s.fullSaveStep = fullSaveCurvesStep;
    }
    else if (step == fullSaveCurvesStep)
    {
        curveStep();
    }
    else if (step < fullSaveSceneSelectStep)
    {
        send (curveStoreMessage (step - fullSaveFirstCurveStoreStep));
        ++s.fullSaveStep;
    }
    else if (step == fullSaveSceneSelectStep)
    {
        send (buildParameterValueMessage (proto::sceneSelectSubCommand, wire::sceneToWire (synced[currentSceneOffset])));
        s.fullSaveStep = fullSaveLastStep;
    }
    else
    {
        s.fullSaveStep = 0;
        s.fullSave = false;
        link.fullSaveFinished (s.saveArgument);
    }
}

void TransferEngine::startSingleScene (int scene)
{
    s.scene = scene;
    s.control = 0;
    sceneStep();
}

void TransferEngine::saveScene (int scene)
{
    // The controller stores what it holds: a scene still going out is stored once it is there.
    if ((s.control != 0 || s.sceneInProgress) && s.scene == scene && ! s.allScenes && ! s.fullSave)
    {
        s.sceneStoreAfterTransfer = true;
        return;
    }
    s.scene = scene;
    s.control = 0;
    send (sceneStoreMessage (scene));
    // The next acknowledgement sends the plain store command; the tag waits until then.
    s.storeAfterSceneStore = true;
    s.pendingStoreTags |= storesScene;
}

void TransferEngine::startCurve (int curve, bool storeAfterwards)
{
    s.curve = curve;
    s.curvePart = 0;
    curveStep();
    if (storeAfterwards)
    {
        // State 1 lasts until part 7 is sent; curveStep then sets 2, and the acknowledgement of
        // that part sends the store.
        s.curveStoreState = 1;
        s.curveStoreCurve = curve;
    }
}

void TransferEngine::stepGlobalParameters()
{
    // Going on from where the sequence stands would leave out an edit of a field already sent.
    if (s.globalStep != 0 && s.messageOut)
        s.globalAgain = true;
    else
        globalStep();
}

void TransferEngine::stepRepeatParameters()
{
    if (s.repeatStep != 0 && s.messageOut)
        s.repeatAgain = true;
    else
        repeatStep();
}

void TransferEngine::sendStoreCommand (int storeTags)
{
    if (send (buildCommand (proto::storeCommand)))
        s.storeTagsOut |= storeTags;
}

void TransferEngine::storeWhenSent (bool sequenceRunning, bool& storeAfterSequence, int storeTag)
{
    if (sequenceRunning)
        storeAfterSequence = true;
    else
        sendStoreCommand (storeTag);
}

void TransferEngine::storeGlobalParameters() { storeWhenSent (s.globalStep != 0 || s.globalChain || s.globalAgain, s.storeAfterGlobals, storesGlobals); }

void TransferEngine::storeRepeatParameters() { storeWhenSent (s.repeatStep != 0 || s.repeatChain || s.repeatAgain, s.storeAfterRepeat, storesRepeat); }

void TransferEngine::startFullSave (int saveArgument, bool parametersFirst)
{
    s.scene = 0;
    s.control = 0;
    s.curve = 0;
    s.fullSave = true;
    s.fullSaveStep = 1;
    s.fullSaveParameters = parametersFirst ? 1 : 0;
    // The save counts its parameters here and not in globalStep or repeatStep, so the echo checks
    // in acknowledge do not apply to them.
    s.fullSaveParameterStep = 0;
    s.saveArgument = saveArgument;
    fullSaveStep();
}

void TransferEngine::startAllScenes()
{
    s.scene = 0;
    s.allScenes = true;
    s.sceneInProgress = false;
    s.curvePart = 0;
    s.control = 0;
    s.allCurves = false;
    // The chain replaces a full save still running; a save step left behind would keep
    // sending its curve part for ever.
    s.fullSave = false;
    s.fullSaveStep = 0;
    s.fullSaveParameters = 0;
    s.curve = 0;
    sceneStep();
}

// The last message of a sequence with no store behind it does not count, as nothing is left to
// send after it.
bool TransferEngine::waitingForAcknowledgement() const
{
    return s.messageOut && transferPending();
}

// Names each state that acknowledge acts on. A new one must be added here too, or
// waitingForAcknowledgement would miss it.
bool TransferEngine::transferPending() const
{
    return s.storeTagsOut != 0 || s.storeAfterSceneStore || s.sceneStoreAfterTransfer || s.fullSaveStep != 0 || s.curveStoreState == 2 || s.curvePart != 0 || s.allCurves || s.globalStep != 0 || s.globalChain || s.globalAgain || s.control != 0 || s.sceneInProgress || s.repeatStep != 0 || s.repeatChain || s.repeatAgain;
}

void TransferEngine::abandonAll()
{
    const int saveArgument = s.saveArgument;
    s = State {};
    s.saveArgument = saveArgument;
}

void TransferEngine::resetGlobalParameters()
{
    s.globalStep = 0;
    s.globalChain = false;
    s.globalAgain = false;
    s.storeAfterGlobals = false;
}

// Returns true when there is no connection, after zeroing the scene, curve and parameter counters
// and the store tags; the caller then sends nothing.
bool TransferEngine::abandonedWithoutConnection()
{
    if (link.connectionEstablished())
        return false;
    s.curvePart = 0;
    s.globalStep = 0;
    s.globalAgain = false;
    s.control = 0;
    s.repeatStep = 0;
    s.repeatAgain = false;
    s.storeAfterGlobals = false;
    s.storeAfterRepeat = false;
    s.sceneStoreAfterTransfer = false;
    s.pendingStoreTags = 0;
    s.storeTagsOut = 0;
    return true;
}
} // namespace vemo

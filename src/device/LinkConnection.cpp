// Connection supervision: the tick, USB presence, the handshake and the dump's commit, loss of the
// controller, and the time-outs.
#include "device/MsgProcessingCenter.h"

#include "device/FirmwareBuffers.h"
#include "device/LinkShared.h"
#include "device/LinkState.h"
#include "model/ConfigImage.h"

#include <memory>

using namespace vemo;
using namespace vemo::linkshared;
namespace event = vemo::linkevent;

namespace
{
constexpr int pluggedInCounter = 300;
constexpr int connectTicksAfterPlugIn = 500;
constexpr int connectTicksAfterDumpRequest = 400;
} // namespace

void MsgProcessingCenter::tick()
{
    if (delayedCurveCountdown != 0)
        --delayedCurveCountdown;
    if (delayedCurveCountdown == 0 && delayedCurves != 0 && ! transfer.curveTransferRunning())
    {
        int k = 0;
        while ((delayedCurves & (1 << k)) == 0)
            ++k;
        delayedCurves &= ~(1 << k);
        transfer.startCurve (k, false);
    }

    if (commandTimeout != 0 && --commandTimeout == 0)
    {
        postEvent (event::timeOut);
        // The pass it was guarding will not be finished; its late replies must not restart it.
        programmer.abandon();
        // The boot loader never answered: the update is over, and the controller is looked for
        // as outside an update once it is reconnected, as the time-out text asks.
        expectBootPort = 0;
        bootWaitTicks = 0;
    }

    watchAcknowledgements();

    if (connectTimeoutArmed && --connectTimeout <= 0)
    {
        postEvent (event::timeOut);
        connectTimeoutArmed = false;
        return;
    }

    if (commitCountdown != 0 && --commitCountdown == 0)
        commitDump();

    if (closingCountdown != 0)
    {
        --closingCountdown;
        runClosingStep();
    }

    if (sceneSelectPending != 0 && sceneSelectCountdown != 0 && --sceneSelectCountdown == 0)
    {
        sendParameter (sceneSelectSubCommand, sceneSelectPending);
        sceneSelectPending = 0;
    }

    if (bootWaitTicks.load() != 0)
    {
        if (bootWaitTicks.load() == bootPauseTicks)
        {
            if (expectBootPort.load() == 0)
            {
                postEvent (event::connection, 0);
                portManager.forgetOutputs();
            }
            postEvent (event::linkReset, 0, 1, 1);
        }
        --bootWaitTicks;
        return;
    }

    checkUsbPresence();

    const int counter = connectionCounter.load();
    if (counter == 0)
        return;
    if (counter != pluggedInCounter)
    {
        ++connectionCounter;
        return;
    }

    if (portManager.scanPorts())
        decideAfterScan();
}

void MsgProcessingCenter::watchAcknowledgements()
{
    if (! transfer.waitingForAcknowledgement() && ! programmer.waitingForReply())
    {
        silentTicks = 0;
        return;
    }
    if (++silentTicks < acknowledgeTimeoutTicks)
        return;
    // A controller that stopped acknowledging would otherwise leave the transfer waiting for ever.
    silentTicks = 0;
    // Whether it took the message it did not acknowledge is not known.
    heldInDoubt = true;
    postEvent (event::timeOut);
    abandonWaitingTransfers();
}

void MsgProcessingCenter::abandonWaitingTransfers()
{
    transfer.abandonAll();
    programmer.abandon();
}

void MsgProcessingCenter::commitDump()
{
    // What was read is what the controller holds; an edit a page wrote into the image during
    // the read (a curve written as its page was left) was never sent, and shows as unsaved.
    SyncedImage() = dumpImage;
    // The controller's unsaved edits of its current scene show as unsaved changes.
    applyCurrentScene (ConfigImage());
    applyCurrentScene (dumpImage);
    held = dumpImage;
    heldAtStoreCommand = held;
    heldAtSceneStore = held;
    heldInDoubt = false;
    postEvent (event::loading, 100);
    postEvent (event::connection, 1);
    padReportsEnabled = 1;
    sendToDevice (buildEditModeMessage (1));
    connectTimeoutArmed = false;
    sendToDevice (buildMonitorModeMessage (monitorMode));
    established = true;
}

void MsgProcessingCenter::keepUnsavedEdits()
{
    // The first loss counts: what a second one would keep is the first's leftovers.
    if (replacedEdits == nullptr && established && hasUnsavedChanges (ConfigImage(), SyncedImage()))
        replacedEdits = std::make_unique<ImageBytes> (ConfigImage());
}

void MsgProcessingCenter::applyCurrentScene (ImageBytes& target)
{
    // The records belong to the scene the dump reported as current; one picked on the controller
    // while the dump came in is current now, but its edits are not in them.
    const int scene = dumpScene >= 0 ? dumpScene : target[currentSceneOffset];
    if (scene >= sceneCount)
        return;
    // Replays the current-scene records onto the image rather than copying the buffer whole: a
    // record carries only the bytes of its type, and the buffer's other bytes are left over from
    // earlier dumps, which would show as unsaved changes that nobody made.
    auto staging = std::make_unique<ImageBytes> (target);
    copyCurrentSceneInto (currentSceneBuffer, *staging, scene);
    CurrentSceneBuffer unused;
    for (int control = 0; control < proto::pedalControl; ++control)
    {
        const auto record = buildSceneRecordMessage (*staging, scene, control);
        parseAndApply (record.data(), (std::size_t) record.size, target, heldScratch, unused);
    }
}

void MsgProcessingCenter::checkUsbPresence()
{
    if (! portManager.usbDevicePresent())
    {
        portManager.usbPresent = false;
        if (connectionCounter.load() == 0)
            return;
        if (! established)
        {
            connectionCounter = 0;
            // Pulled out while loading: the next plug-in must read the configuration again.
            handshakeSent = false;
            commitCountdown = 0;
            endPendingWork();
        }
        postEvent (event::usb, 1);
        keepUnsavedEdits();
        SyncedImage() = ConfigImage();
        connectTimeoutArmed = false;
        portManager.forgetKnownPortNames();
        return;
    }

    portManager.usbPresent = true;
    if (connectionCounter.load() == 0)
    {
        postEvent (event::usb, 0);
        connectionCounter = pluggedInCounter;
        connectTimeoutArmed = true;
        connectTimeout = connectTicksAfterPlugIn;
    }
}

void MsgProcessingCenter::decideAfterScan()
{
    const bool updating = inFirmwareUpdateMode();
    const bool bootMode = deviceInBootMode.load() != 0;
    const bool sibling = portManager.siblingSeen;

    if (! updating && ! bootMode && ! sibling && ! handshakeSent)
    {
        connectTimeoutArmed = true;
        connectTimeout = connectTicksAfterDumpRequest;
        postEvent (event::loading, 1, 1);
        transfer.resetGlobalParameters();
        dumpScene = -1;
        dumpImage = ConfigImage();
        sendToDevice (buildCommand (proto::dumpKind));
        handshakeSent = true;
    }
    else if (! updating && bootMode && ! sibling)
    {
        postEvent (event::bootLoaderFound, 1);
        connectTimeoutArmed = false;
        established = true;
    }
    else if (! updating && ! bootMode && sibling)
    {
        sendToDevice (buildFirmwareCommand (fw::enterBoot));
        postEvent (event::bootLoaderFound, 1);
        portManager.siblingSeen = false;
        connectTimeoutArmed = false;
        established = true;
    }
    else if (updating && ! bootMode)
    {
        sendToDevice (buildFirmwareCommand (fw::enterBoot));
        postEvent (event::bootLoaderFound, 0);
        connectTimeoutArmed = false;
        portManager.siblingSeen = false;
        established = true;
    }
}

void MsgProcessingCenter::deviceLost()
{
    if (portManager.usbPresent)
        return;
    if (! inFirmwareUpdateMode())
        postEvent (event::connection, 0);
    portManager.outputWasUsable = false;
    portManager.forgetOutputs();
    postEvent (event::linkReset, 0, 1, 0);
    keepUnsavedEdits();
    SyncedImage() = ConfigImage();
    // Nothing the lost controller was to acknowledge or receive may resume on the next one.
    endPendingWork();
    deviceInBootMode = 0;
    commitCountdown = 0;
    established = false;
    handshakeSent = false;
    connectionCounter = 0;
}

void MsgProcessingCenter::endPendingWork()
{
    transfer.abandonAll();
    // Stores that will not be acknowledged save nothing.
    keptForStore.clear();
    deferredSceneRequests.clear();
    closingCountdown = 0;
    delayedCurveCountdown = 0;
    delayedCurves = 0;
    dropPendingSceneSelection();
    silentTicks = 0;
    // While the controller restarts into its boot loader its ports go away on purpose: the wait
    // for the boot loader keeps its time-out.
    if (! inFirmwareUpdateMode())
    {
        programmer.abandon();
        commandTimeout = 0;
    }
}

#include "device/MsgProcessingCenter.h"

#include "device/FirmwareBuffers.h"
#include "device/LinkState.h"
#include "model/CarriedBytes.h"
#include "model/ConfigImage.h"
#include "model/GlobalFieldText.h"
#include "model/PadResponse.h"
#include "model/SceneRecords.h"
#include "model/VelocityCurve.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{
// What a scene's store stores: its records, its two switch bytes and the pedal.
std::array<vemo::ByteRange, 4> sceneStoreRanges (int scene)
{
    using vemo::ByteRange;
    return { ByteRange { vemo::sceneControl66Offset + scene, 1 }, ByteRange { vemo::sceneControl67Offset + scene, 1 },
             ByteRange { vemo::scenesOffset + vemo::sceneSize * scene, vemo::sceneSize }, ByteRange { vemo::pedalOffset, vemo::padRecordSize } };
}
} // namespace

using namespace vemo;
namespace event = vemo::linkevent;
namespace request = vemo::linkrequest;

namespace
{
constexpr int pluggedInCounter = 300;
constexpr int connectTicksAfterPlugIn = 500;
constexpr int connectTicksAfterDumpRequest = 400;
constexpr int commandWaitTicks = 400;
constexpr int commitDelayTicks = 5;
constexpr int closingTicks = 300;
constexpr int delayedCurveTicks = 10;
constexpr int sceneSelectTicks = 44;
constexpr int bootPauseTicks = 50;

constexpr int sceneSelectSubCommand = 8;
constexpr int padBankSubCommand = 9;
constexpr int encoderBankSubCommand = 10;

// One received MIDI message on its way from the input's thread to the message thread.
class ReceivedMidi : public juce::Message
{
public:
    ReceivedMidi (const std::uint8_t* data, std::size_t size, bool fromControllerIn)
        : bytes (data, data + size),
          fromController (fromControllerIn) {}

    const std::vector<std::uint8_t> bytes;
    const bool fromController;
};

bool isOurSysex (const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && data[0] == proto::sysexStart && data[1] == proto::manufacturer[0] && data[2] == proto::manufacturer[1] && data[3] == proto::manufacturer[2];
}

bool isUniversalRealTime (const std::uint8_t* data, std::size_t size)
{
    return size >= 3 && data[0] == proto::sysexStart && data[1] == 0x7F && data[2] == 0x7F;
}
} // namespace

MsgProcessingCenter::MsgProcessingCenter (juce::MessageListener* eventTargetIn, MidiPorts& midi, UsbPresence& usb, Hooks hooksIn)
    : eventTarget (eventTargetIn),
      hooks (std::move (hooksIn)),
      portManager (midi, usb),
      transfer (*this, ConfigImage(), SyncedImage()),
      programmer (*this)
{
    resetLinkState();

    portManager.hooks.deviceLost = [this] { deviceLost(); };
    portManager.hooks.postEvent = [this] (int code, int p1) { postEvent (code, p1); };
    portManager.hooks.showBusyWarning = [this] {
        if (hooks.showBusyWarning)
            hooks.showBusyWarning();
    };
    portManager.hooks.showThruLostDialog = [this] {
        if (hooks.showThruLostDialog)
            hooks.showThruLostDialog();
    };
    // Runs on the input's own thread: copy and hand over, never send from here.
    portManager.hooks.midiInput = [this] (int, const juce::String& portName, const std::uint8_t* data, std::size_t size) {
        if (data == nullptr || size == 0)
            return;
        const bool fromController = isControllerPortName (portName);
        if (inputDelivery == InputDelivery::direct)
            handleReceived (data, size, fromController);
        else
            postMessage (new ReceivedMidi (data, size, fromController));
    };

    startTicking();
}

MsgProcessingCenter::~MsgProcessingCenter()
{
    stopTicking();
    // The farewell goes out only on a usable output; a gone one is no reason for a warning box.
    portManager.hooks.showBusyWarning = nullptr;
    if (portManager.canSendToDevice())
    {
        portManager.sendToDevice (buildEditModeMessage (0));
        portManager.sendToDevice (buildMonitorModeMessage (1));
    }
}

void MsgProcessingCenter::startTicking() { ticker.start (tickMilliseconds); }

void MsgProcessingCenter::stopTicking() { ticker.stop(); }

void MsgProcessingCenter::postEvent (int code, int p1, int p2, int p3)
{
    post (eventTarget, code, p1, p2, p3);
    if (hooks.eventPosted)
        hooks.eventPosted (code, p1, p2, p3);
}

bool MsgProcessingCenter::sendToDevice (const SysexMessage& message)
{
    if (message.empty())
        return false;
    const bool sent = portManager.sendToDevice (message);
    if (! sent && hooks.messageNotSent)
        hooks.messageNotSent();
    if (sent && message.size > 5 && message.bytes[4] == proto::configCommand)
    {
        const int kind = message.bytes[5];
        if (kind == proto::parameterKind || (kind >= 1 && kind <= sceneCount))
            parseAndApply (message.data(), (std::size_t) message.size, held, heldScratch, heldScratchScene);
        else if (kind == proto::storeCommand)
        {
            heldAtStoreCommand = held;
            const auto& t = transfer.state();
            if (t.fullSave && t.fullSaveStep == 1)
                fullSaveParameters = held;
        }
        else if (kind >= proto::sceneStoreBase && kind < proto::sceneStoreBase + sceneCount)
            for (const auto& range : sceneStoreRanges (kind - proto::sceneStoreBase))
                std::copy_n (held.begin() + range.offset, range.count, heldAtSceneStore.begin() + range.offset);
    }
    return sent;
}

void MsgProcessingCenter::sendParameter (int subCommand, int value)
{
    sendToDevice (buildParameterValueMessage (subCommand, value));
}

//==============================================================================
void MsgProcessingCenter::handleMessage (const juce::Message& message)
{
    if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
        handleRequest (m->code, m->p1, m->p2, m->p3);
    else if (auto* r = dynamic_cast<const ReceivedMidi*> (&message))
        handleReceived (r->bytes.data(), r->bytes.size(), r->fromController);
}

void MsgProcessingCenter::handleRequest (int code, int p1, int p2, int p3)
{
    switch (code)
    {
        case request::curve:
            // Before the configuration has been read there is no curve there to write over.
            if (! established)
                return;
            if (p2 == 0)
            {
                // Several curves may wait; each goes out once the one before it is written.
                delayedCurves |= 1 << juce::jlimit (0, 3, p1);
                delayedCurveCountdown = delayedCurveTicks;
            }
            else
            {
                keepForStore (TransferEngine::storesCurve0 << juce::jlimit (0, 3, p1));
                transfer.startCurve (p1, true);
            }
            return;

        case request::scene:
            // Nothing of a scene goes out before the configuration has been read (the pages set
            // themselves up then); a user's scene edit during the write of a whole configuration
            // follows it instead of being lost.
            if (! established)
                return;
            // Another scene still going out would be cut short by this one (a paste into several
            // scenes sends them one after the other).
            if (wholeWriteRunning() || anotherSceneGoingOut (p1))
            {
                deferredSceneRequests.push_back ({ p1, p2, p3 });
                return;
            }
            sceneSelectPending = p1 + 1;
            if (p3 == 0)
            {
                sceneSelectPending = 0;
                transfer.startSingleScene (p1);
            }
            else
            {
                keepForStore (TransferEngine::storesScene, p1, p2 != 0);
                transfer.saveScene (p1);
            }
            return;

        case request::globalParameters:
            if (p1 == 0)
            {
                transfer.stepGlobalParameters();
            }
            else
            {
                keepForStore (TransferEngine::storesGlobals);
                transfer.storeGlobalParameters();
            }
            return;

        case request::repeatParameters:
            if (p1 == 0)
            {
                transfer.stepRepeatParameters();
            }
            else
            {
                keepForStore (TransferEngine::storesRepeat);
                transfer.storeRepeatParameters();
            }
            return;

        case request::bootLoaderUpdate:
            firmwareKind = p1;
            commandAwaitsFirmware = true;
            sendToDevice (buildFirmwareCommand (fw::bootLoaderStart));
            commandTimeout = commandWaitTicks;
            return;

        case request::mainFirmwareUpdate:
            firmwareKind = p1;
            commandAwaitsFirmware = true;
            if (! sendToDevice (buildFirmwareCommand (fw::enterBoot)))
                return;
            // A boot loader that never answers ends in a time-out here too, not a frozen progress bar.
            commandTimeout = commandWaitTicks;
            if (deviceInBootMode.load() != 0)
                return;
            expectBootPort = 1;
            portManager.forgetKnownPortNames();
            portManager.stopDeviceInput();
            bootWaitTicks = bootPauseTicks;
            connectTimeoutArmed = false;
            commandTimeout = commandWaitTicks;
            return;

        case request::factoryReset:
            keepUnsavedEdits();
            padReportsEnabled = 0;
            commandAwaitsFirmware = false;
            if (! sendToDevice (buildCommand (p1 == 0 ? proto::resetAllSettings : proto::resetUserCurves)))
                return;
            portManager.forgetKnownPortNames();
            postEvent (event::connection, 0);
            commandTimeout = commandWaitTicks;
            connectTimeoutArmed = false;
            return;

        case request::monitorMode:
            if (p1 == monitorMode)
                return;
            if (! sendToDevice (buildMonitorModeMessage (p1)))
                return;
            monitorMode = p1;
            if (p1 == 0)
            {
                monitorModeAnnounced = false;
            }
            else if (! monitorModeAnnounced)
            {
                postEvent (event::monitorOn);
                monitorModeAnnounced = true;
            }
            return;

        case request::fullSave:
            // Without a read controller there is nothing to save to; a save left waiting would
            // run on whichever controller is plugged in next.
            if (! established)
                return;
            // The save ends by selecting the editor's current scene; a selection pending from an
            // earlier scene store must not follow it.
            dropPendingSceneSelection();
            fullSaveImage = ConfigImage();
            fullSaveParameters = held;
            // The save stores the parameters the controller holds; where those may not be the
            // image's (a write cut short, a controller that stopped answering), they go out first.
            fullSaveSendsParameters = heldInDoubt || ! sameParameters (held, ConfigImage());
            transfer.startFullSave (p1, fullSaveSendsParameters);
            return;

        case request::padBank:
            if (sendToDevice (buildParameterValueMessage (padBankSubCommand, p1)))
                ConfigImage()[padBankOffset] = (std::uint8_t) p1;
            return;

        case request::encoderBank:
            if (sendToDevice (buildParameterValueMessage (encoderBankSubCommand, p1)))
                ConfigImage()[encoderBankOffset] = (std::uint8_t) p1;
            return;

        case request::editMode:
            sendToDevice (buildEditModeMessage (p1));
            return;

        case request::selectScene:
            if (! established)
                return;
            sendParameter (sceneSelectSubCommand, wire::sceneToWire (p1));
            return;

        case request::openThru:
            portManager.openThruPort (p1);
            return;

        case request::setThru:
            portManager.setThru (p1 != 0);
            return;

        case request::thruNote:
            if (portManager.thruActive())
            {
                const std::uint8_t note[] = { 0x90, (std::uint8_t) (p2 & 0x7F), (std::uint8_t) (p1 & 0x7F) };
                portManager.sendToThru (note, sizeof (note));
            }
            return;

        case request::allScenes:
            // Lost while the pages took in a loaded file: no chain waits for the next controller.
            if (! established)
                return;
            dropPendingSceneSelection();
            transfer.startAllScenes();
            return;

        case request::bankMode:
            sendToDevice (buildBankMessage (proto::bankModeSubCommand, p1));
            return;

        case request::sceneBank:
            sendToDevice (buildBankMessage (proto::sceneBankSubCommand, p1));
            return;

        default:
            return;
    }
}

//==============================================================================
void MsgProcessingCenter::handleReceived (const std::uint8_t* data, std::size_t size, bool fromController)
{
    if (data == nullptr || size == 0)
        return;

    if (isOurSysex (data, size))
    {
        handleDeviceMessage (data, size);
        return;
    }

    if (isUniversalRealTime (data, size))
    {
        if (fromController)
            postEvent (event::realTimeMessage, size > 3 ? data[3] : 0, size > 4 ? data[4] : 0);
        forwardThru (data, std::min<std::size_t> (size, 6), fromController);
        return;
    }

    if ((size == 2 || size == 3) && established)
    {
        if (fromController)
            postEvent (event::channelMessage, data[0], data[1], size == 3 ? data[2] : 0);
        // Programme change and channel pressure have one data byte; never read past the message.
        const std::size_t length = (data[0] >= 0xC0 && data[0] <= 0xDF) ? 2 : 3;
        forwardThru (data, std::min (length, size), fromController);
    }
}

void MsgProcessingCenter::forwardThru (const std::uint8_t* data, std::size_t size, bool fromController)
{
    if (! portManager.thruActive())
        return;
    if (fromController)
        portManager.sendToThru (data, size);
    else
        portManager.sendToDevice (data, size);
}

void MsgProcessingCenter::handleDeviceMessage (const std::uint8_t* data, std::size_t size)
{
    const Received r = parseAndApply (data, size, ConfigImage(), SyncedImage(), currentSceneBuffer);
    // What the controller reports, kept apart from what the pages may write meanwhile.
    if (handshakeSent && ! established)
        parseAndApply (data, size, dumpImage, heldScratch, heldScratchScene);
    switch (r.kind)
    {
        case ReceivedKind::parameter:
            // A controller speaking again ends the wait after a reset; a firmware command waits
            // for the boot loader's answer, not for a scene picked on the controller meanwhile.
            if (! commandAwaitsFirmware)
                commandTimeout = 0;
            if (r.subCommand == sceneSelectSubCommand && r.applied && ! established)
                dumpScene = ConfigImage()[currentSceneOffset];
            if (r.subCommand == proto::currentSceneSubCommand && r.applied)
                postEvent (event::currentSceneChanged);
            return;

        case ReceivedKind::acknowledgement:
            silentTicks = 0;
            transfer.acknowledge (r.ackByte6, r.ackByte7);
            return;

        case ReceivedKind::endOfDump:
            commitCountdown = commitDelayTicks;
            return;

        case ReceivedKind::padReport:
            handlePadReport (r);
            return;

        case ReceivedKind::controlReport:
            postEvent (event::controlReport, r.reportNumber);
            return;

        case ReceivedKind::firmwareReply:
            handleFirmwareReply (r);
            return;

        default:
            return;
    }
}

void MsgProcessingCenter::handlePadReport (const Received& r)
{
    if (r.padV == 0)
    {
        // A release: end the note on the Thru port.
        if (portManager.thruActive())
        {
            const std::uint8_t noteOff[] = { 0x90, (std::uint8_t) r.padA, 0x00 };
            portManager.sendToThru (noteOff, sizeof (noteOff));
        }
        return;
    }
    if (padReportsEnabled.load() != 0)
        postEvent (event::padReport, r.padB, r.padV - 2, r.padA);
}

void MsgProcessingCenter::handleFirmwareReply (const Received& r)
{
    if (r.firmwareCode == fw::versionReport || r.firmwareCode == fw::bootLoaderVersionReport)
    {
        if (r.payloadSize >= 2)
            postEvent (r.firmwareCode == fw::versionReport ? event::firmwareVersion : event::bootLoaderVersion,
                       r.payload[0], r.payload[1]);
        return;
    }
    const bool passRunning = programmer.waitingForReply();
    if (programmer.handleReply (r.firmwareCode, r.payload.data(), r.payloadSize))
    {
        silentTicks = 0;
        // The command time-out guards the wait for the controller to get ready; once a pass has
        // started, the acknowledgement watchdog guards it.
        if (! passRunning)
            commandTimeout = 0;
    }
}

//==============================================================================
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

void MsgProcessingCenter::runClosingStep()
{
    const auto& synced = SyncedImage();
    switch (closingCountdown)
    {
        case 299: sendParameter (sceneSelectSubCommand, wire::sceneToWire (synced[currentSceneOffset])); break;
        case 200: sendParameter (padBankSubCommand, synced[padBankOffset]); break;
        case 100:
            dropPendingSceneSelection();
            transfer.startSingleScene (0);
            break;
        case 1: sendParameter (encoderBankSubCommand, synced[encoderBankOffset]); break;
        case 0:
            postEvent (event::transferFinished, transfer.state().saveArgument, 0, 1);
            replayDeferredSceneRequests();
            break;
        default: break;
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

//==============================================================================
void MsgProcessingCenter::fullSaveFinished (int saveArgument)
{
    // Every store of the save has been acknowledged: what was written is what the controller keeps.
    // Where the controller stands (its current scene, the banks, the pages' state) stays.
    std::copy (fullSaveImage.begin(), fullSaveImage.begin() + currentSceneOffset, SyncedImage().begin());
    // The parameters are stored by the save's store command: what the controller held of them
    // then, which a page's sequence still going out may not have reached.
    commitParameters (fullSaveParameters, ConfigImage());
    // Each scene went out from the image as it was then and was stored as it went; the scene
    // stores come later and store the pedal again.
    for (int scene = 0; scene < sceneCount; ++scene)
        commitScene (heldAtSceneStore, ConfigImage(), scene);
    // Scenes, curves and parameters have all gone out again and been acknowledged.
    if (fullSaveSendsParameters)
        heldInDoubt = false;
    postEvent (event::transferFinished, saveArgument, 0, 0);
}

void MsgProcessingCenter::keepForStore (int storeTags, int scene, bool withSceneNumber)
{
    // A newer request for the same store replaces the older one's image.
    for (auto& kept : keptForStore)
        if (storeTags != TransferEngine::storesScene || kept.scene == scene)
            kept.tags &= ~storeTags;
    keptForStore.push_back ({ storeTags, scene, withSceneNumber, ConfigImage() });
}

void MsgProcessingCenter::storeAcknowledged (int storeTags)
{
    auto& synced = SyncedImage();
    for (auto& kept : keptForStore)
    {
        const int tags = kept.tags & storeTags;
        if ((tags & TransferEngine::storesScene) != 0)
        {
            // Where the controller stands comes from the request; the scene is what it stored.
            commitSceneToSynced (kept.image, synced, kept.scene, kept.withSceneNumber);
            commitScene (heldAtSceneStore, ConfigImage(), kept.scene);
        }
        // Every page's store command is the same one, and it stores all the parameters.
        if ((tags & (TransferEngine::storesScene | TransferEngine::storesGlobals | TransferEngine::storesRepeat)) != 0)
            commitParameters (heldAtStoreCommand, ConfigImage());
        for (int k = 0; k < 4; ++k)
            if ((tags & (TransferEngine::storesCurve0 << k)) != 0)
                copyCurveTable (kept.image, synced, k);
        kept.tags &= ~tags;
    }
    keptForStore.erase (std::remove_if (keptForStore.begin(), keptForStore.end(), [] (const KeptForStore& k) { return k.tags == 0; }),
                        keptForStore.end());
}

void MsgProcessingCenter::commitStored (const ImageBytes& stored, const ImageBytes& edited, std::initializer_list<ByteRange> ranges)
{
    auto& synced = SyncedImage();
    const auto mask = carriedBits (stored, edited);
    for (const auto& range : ranges)
        for (int o = range.offset; o < range.offset + range.count; ++o)
        {
            const auto i = (std::size_t) o;
            synced[i] = ((stored[i] ^ edited[i]) & mask[i]) == 0 ? edited[i] : stored[i];
        }
}

void MsgProcessingCenter::commitParameters (const ImageBytes& stored, const ImageBytes& edited)
{
    commitStored (stored, edited, { ByteRange { 8, 268 }, ByteRange { repeatFieldsOffset, 8 }, ByteRange { pedalOffset, padRecordSize } });
}

bool MsgProcessingCenter::sameParameters (const ImageBytes& a, const ImageBytes& b)
{
    const auto mask = carriedBits (a, b);
    for (const auto& range : { ByteRange { 8, 268 }, ByteRange { repeatFieldsOffset, 8 } })
        for (int o = range.offset; o < range.offset + range.count; ++o)
            if (((a[(std::size_t) o] ^ b[(std::size_t) o]) & mask[(std::size_t) o]) != 0)
                return false;
    return true;
}

void MsgProcessingCenter::commitScene (const ImageBytes& stored, const ImageBytes& edited, int scene)
{
    const auto r = sceneStoreRanges (scene);
    commitStored (stored, edited, { r[0], r[1], r[2], r[3] });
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

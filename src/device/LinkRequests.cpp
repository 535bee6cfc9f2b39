// Request dispatch: what each request from the page frame does on the link.
#include "device/MsgProcessingCenter.h"

#include "device/FirmwareBuffers.h"
#include "device/LinkShared.h"
#include "device/LinkState.h"
#include "model/ConfigImage.h"

using namespace vemo;
using namespace vemo::linkshared;
namespace event = vemo::linkevent;
namespace request = vemo::linkrequest;

namespace
{
constexpr int commandWaitTicks = 400;
constexpr int delayedCurveTicks = 10;
} // namespace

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

// Received messages: the controller's reports and acknowledgements, its firmware replies, and
// the MIDI Thru forwarding both ways.
#include "device/MsgProcessingCenter.h"

#include "device/FirmwareBuffers.h"
#include "device/LinkShared.h"
#include "device/LinkState.h"
#include "model/ConfigImage.h"

#include <algorithm>

using namespace vemo;
using namespace vemo::linkshared;
namespace event = vemo::linkevent;

namespace
{
constexpr int commitDelayTicks = 5;

bool isOurSysex (const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && data[0] == proto::sysexStart && data[1] == proto::manufacturer[0] && data[2] == proto::manufacturer[1] && data[3] == proto::manufacturer[2];
}

bool isUniversalRealTime (const std::uint8_t* data, std::size_t size)
{
    return size >= 3 && data[0] == proto::sysexStart && data[1] == 0x7F && data[2] == 0x7F;
}
} // namespace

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

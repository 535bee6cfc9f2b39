// The device link's construction and destruction, and what ties its parts together: the ticking,
// the way out to the controller and the page frame, and the messages that arrive for it.
#include "device/MsgProcessingCenter.h"

#include "device/LinkShared.h"
#include "device/LinkState.h"
#include "model/ConfigImage.h"

#include <algorithm>
#include <vector>

using namespace vemo;
using namespace vemo::linkshared;

namespace
{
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

void MsgProcessingCenter::handleMessage (const juce::Message& message)
{
    if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
        handleRequest (m->code, m->p1, m->p2, m->p3);
    else if (auto* r = dynamic_cast<const ReceivedMidi*> (&message))
        handleReceived (r->bytes.data(), r->bytes.size(), r->fromController);
}

#pragma once

#include "device/CustomMessage.h"
#include "device/MessageCodes.h"
#include "device/FirmwareProgrammer.h"
#include "device/MidiPorts.h"
#include "device/PeriodicTick.h"
#include "device/PortManager.h"
#include "device/Protocol.h"
#include "device/TransferEngine.h"
#include "model/EditHistory.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The device link: watches for the controller, opens its ports, reads its configuration, runs the
// acknowledged transfers and the firmware update, forwards MIDI Thru, and reports everything to
// the page frame as numbered events. Requests arrive as posted CCustomMessages; all state lives on
// the message thread. A 20 ms timer drives tick().
class MsgProcessingCenter : public juce::MessageListener
    , private vemo::TransferEngine::Link
    , private vemo::FirmwareProgrammer::Link
{
public:
    // What only the GUI can do, and what tests watch. Unset hooks do nothing.
    struct Hooks
    {
        std::function<void()> showBusyWarning;    // the asynchronous "Warning:" box
        std::function<void()> showThruLostDialog; // the modal "MIDI thru lost" question
        // Called with every event as it is posted to the event target, on the message thread.
        std::function<void (int code, int p1, int p2, int p3)> eventPosted;
        // A message for the controller could not be sent (its output is gone or busy): whatever
        // waits for its acknowledgement waits in vain.
        std::function<void()> messageNotSent;
    };

    // How received MIDI reaches the handler. `posted` copies each message on the input's thread
    // and handles it on the message thread; `direct` handles it inside the input callback, for
    // ports that deliver on the message thread (deterministic tests).
    enum class InputDelivery
    {
        posted,
        direct
    };

    static constexpr int tickMilliseconds = 20;
    static constexpr int acknowledgeTimeoutTicks = 400;

    MsgProcessingCenter (juce::MessageListener* eventTarget, vemo::MidiPorts& midi, vemo::UsbPresence& usb, Hooks hooks = {});
    ~MsgProcessingCenter() override;

    // Requests from the page frame (posted CCustomMessages), and the received MIDI it posts itself.
    void handleMessage (const juce::Message& message) override;
    void handleRequest (int code, int p1 = 0, int p2 = 0, int p3 = 0);

    // One 20 ms step of the supervisor. The timer only calls this; tests call it directly.
    void tick();
    void startTicking();
    void stopTicking();

    // The message-thread handler of one received MIDI message.
    void handleReceived (const std::uint8_t* data, std::size_t size, bool fromController);
    void setInputDelivery (InputDelivery delivery) { inputDelivery = delivery; }

    // State, for the page frame and for tests.
    bool isConnectionEstablished() const { return established; }
    bool isHandshakeSent() const { return handshakeSent; }
    bool isConnectTimeoutArmed() const { return connectTimeoutArmed; }
    int connectTimeoutTicks() const { return connectTimeout; }
    int commandTimeoutTicks() const { return commandTimeout; }
    int commitCountdownTicks() const { return commitCountdown; }
    int closingCountdownTicks() const { return closingCountdown; }
    int pendingSceneSelection() const { return sceneSelectPending; }
    int ticksWithoutAcknowledgement() const { return silentTicks; }
    int monitorModeSent() const { return monitorMode; }
    const vemo::TransferEngine& transfers() const { return transfer; }
    const vemo::FirmwareProgrammer& firmware() const { return programmer; }
    vemo::PortManager& ports() { return portManager; }
    const vemo::CurrentSceneBuffer& currentScene() const { return currentSceneBuffer; }

    // The editor's configuration as it was when unsaved edits were about to be replaced (the
    // controller lost or reset; the next read shows what it holds instead), handed over once.
    std::unique_ptr<vemo::ImageBytes> takeReplacedEdits() { return std::move (replacedEdits); }

private:
    // TransferEngine::Link and FirmwareProgrammer::Link, each defined with the part it serves.
    bool sendToDevice (const vemo::SysexMessage& message) override;
    bool connectionEstablished() const override { return established; }
    void fullSaveFinished (int saveArgument) override;
    void allScenesChainWritten() override;
    void singleSceneWritten() override;
    void storeAcknowledged (int storeTags) override;
    void postEvent (int code, int p1 = 0, int p2 = 0, int p3 = 0) override;
    void disarmCommandTimeout() override { commandTimeout = 0; }

    void sendParameter (int subCommand, int value);

    // Connection supervision (LinkConnection.cpp).
    void commitDump();
    void applyCurrentScene (vemo::ImageBytes& target);
    void checkUsbPresence();
    void decideAfterScan();
    void deviceLost();
    // Keeps the editor's configuration when the bookkeeping is about to forget unsaved edits.
    void keepUnsavedEdits();
    void watchAcknowledgements();
    void abandonWaitingTransfers();
    // Ends every transfer and every pending step (the controller is gone).
    void endPendingWork();

    // Received messages and MIDI Thru (LinkReceive.cpp).
    void handleDeviceMessage (const std::uint8_t* data, std::size_t size);
    void handleFirmwareReply (const vemo::Received& r);
    void handlePadReport (const vemo::Received& r);
    void forwardThru (const std::uint8_t* data, std::size_t size, bool fromController);

    // The order of scene writes and the closing phase (LinkSceneWrites.cpp).
    void runClosingStep();
    void dropPendingSceneSelection();
    bool wholeWriteRunning() const;
    bool anotherSceneGoingOut (int scene) const;
    void replayDeferredSceneRequests();

    // Store bookkeeping (LinkStores.cpp).
    // Keeps what a store request saves (the image as it was asked for), until the controller
    // acknowledges the store; only then is it marked as saved.
    void keepForStore (int storeTags, int scene = 0, bool withSceneNumber = false);
    // Stored bytes become the saved state: the edited image's bytes where it agrees with them in
    // carried bits, the stored ones elsewhere.
    static void commitStored (const vemo::ImageBytes& stored, const vemo::ImageBytes& edited, const std::vector<vemo::ByteRange>& ranges);
    static void commitParameters (const vemo::ImageBytes& stored, const vemo::ImageBytes& edited);
    static void commitScene (const vemo::ImageBytes& stored, const vemo::ImageBytes& edited, int scene);
    // The global and repeat parameters agree in the bits the wire carries.
    static bool sameParameters (const vemo::ImageBytes& a, const vemo::ImageBytes& b);

    juce::MessageListener* eventTarget;
    Hooks hooks;
    // Read by the input callbacks, so it outlives the ports.
    std::atomic<InputDelivery> inputDelivery { InputDelivery::posted };
    vemo::PortManager portManager;
    vemo::TransferEngine transfer;
    vemo::FirmwareProgrammer programmer;
    vemo::CurrentSceneBuffer currentSceneBuffer;

    bool established = false;
    bool handshakeSent = false;
    bool connectTimeoutArmed = false;
    int connectTimeout = 0;
    int commandTimeout = 0;
    bool commandAwaitsFirmware = false; // the command time-out guards a firmware command, not a reset
    int commitCountdown = 0;
    int closingCountdown = 0;
    int delayedCurveCountdown = 0;
    int delayedCurves = 0; // bit k: curve k waits to be sent
    int sceneSelectPending = 0;
    int sceneSelectCountdown = 0;
    int monitorMode = 0;
    bool monitorModeAnnounced = false;
    struct KeptForStore
    {
        int tags;
        int scene;
        bool withSceneNumber;
        vemo::ImageBytes image;
    };
    std::vector<KeptForStore> keptForStore;
    vemo::ImageBytes fullSaveImage {};
    // The parameters and scenes as the controller holds them: read, then every parameter and
    // scene record message sent since. A store stores what the controller holds when it gets
    // the command, edits sent after the request included; so it is kept as each store goes out:
    // the store command (all parameters, whichever page asked) and each scene's store.
    vemo::ImageBytes held {};
    vemo::ImageBytes heldAtStoreCommand {};
    vemo::ImageBytes heldAtSceneStore {};
    vemo::ImageBytes heldScratch {};
    vemo::CurrentSceneBuffer heldScratchScene {};
    // The current scene as the dump being read reported it, -1 until it does.
    int dumpScene = -1;
    // The configuration as the dump being read reports it.
    vemo::ImageBytes dumpImage {};
    // After a time-out: the controller may not hold what was sent to it.
    bool heldInDoubt = false;
    std::unique_ptr<vemo::ImageBytes> replacedEdits;
    // What the full save's store command stores of the parameters, and whether the save sent
    // them first.
    vemo::ImageBytes fullSaveParameters {};
    bool fullSaveSendsParameters = false;
    struct SceneRequest
    {
        int scene, sync, save;
    };
    std::vector<SceneRequest> deferredSceneRequests;
    // Ticks a transfer or a firmware pass has waited for its acknowledgement.
    int silentTicks = 0;

    vemo::PeriodicTick ticker { [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE (MsgProcessingCenter)
};

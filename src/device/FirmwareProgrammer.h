#pragma once

#include "device/FirmwareBuffers.h"

#include <cstdint>

namespace vemo
{
// The device link's side of a firmware update once the controller is ready: the program pass,
// the verify pass, their progress and result. One block is in flight at a time; the next goes
// out when the controller acknowledges the last.
class FirmwareProgrammer
{
public:
    // What the programmer needs from the device link.
    class Link
    {
    public:
        virtual ~Link() = default;
        // Sends after the output check; false when nothing was sent.
        virtual bool sendToDevice (const SysexMessage& message) = 0;
        virtual void postEvent (int code, int p1 = 0, int p2 = 0, int p3 = 0) = 0;
        virtual void disarmCommandTimeout() = 0;
    };

    enum class Pass
    {
        idle,
        mainProgram,
        mainAwaitingVerify, // main-programmed sent, waiting for 29 06
        mainVerify,
        bootLoaderProgram,
        bootLoaderAwaitingVerify,
        bootLoaderVerify
    };

    explicit FirmwareProgrammer (Link& link);

    // A firmware reply 29 03, 05, 06, 30, 31, 32, 34 or 35 with the bytes after the code.
    // Returns true when it belonged to the update (started, advanced or ended a pass).
    bool handleReply (int code, const std::uint8_t* payload, int payloadSize);

    // Drops a pass that will not be finished (time-out); later replies of it are ignored.
    void abandon() { pass = Pass::idle; }

    // A block or a pass message is out and its reply is awaited.
    bool waitingForReply() const { return pass != Pass::idle; }
    Pass currentPass() const { return pass; }
    int blockIndex() const { return block; }
    int progress() const { return percent; }

private:
    // The replies and states of one kind of update.
    struct Passes
    {
        int blockReply, programmedCode, verifyReply, blockCount;
        Pass program, awaitingVerify, verify;
        bool disarmOnLastBlock;
    };

    bool advance (const Passes& kind, int code, const std::uint8_t* payload, int payloadSize);
    void startPass (Pass newPass, int sub);
    void sendBlock (int sub);
    // Program reply: next block or the end-of-programming message.
    void programmed (int sub, int blockCount, int programmedCode, Pass awaiting);
    void verified (int sub, int blockCount, const std::uint8_t* payload, int payloadSize);

    Link& link;
    Pass pass = Pass::idle;
    int block = 0;
    int percent = 0;
};
} // namespace vemo

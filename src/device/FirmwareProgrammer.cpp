/*
 * Drives a firmware update block by block on the controller's replies: an accepted reply sends the
 * next block, moves to the next pass or ends the update. handleReply starts a program pass itself
 * and offers other replies to advance, once with the main table and once with the boot loader's.
 * Both kinds share pass, block and percent, so a single update can run at a time.
 */
#include "device/FirmwareProgrammer.h"

#include "device/LinkState.h"
#include "device/MessageCodes.h"

namespace vemo
{
FirmwareProgrammer::FirmwareProgrammer (Link& linkIn) : link (linkIn) {}

void FirmwareProgrammer::sendBlock (int sub)
{
    // The code a block is sent with is also the code its reply carries, which is why advance can
    // hand the reply code back as sub.
    link.sendToDevice (buildFirmwareBlock (sub, block));
}

void FirmwareProgrammer::startPass (Pass newPass, int sub)
{
    pass = newPass;
    block = 0;
    sendBlock (sub);
}

void FirmwareProgrammer::programmed (int sub, int blockCount, int programmedCode, Pass awaiting)
{
    // block is still the index just acknowledged, so blockCount - 1 means the last one has
    // arrived.
    if (block >= blockCount - 1)
    {
        pass = awaiting;
        link.sendToDevice (buildFirmwareCommand (programmedCode));
        return;
    }
    // Counting up first makes block the number acknowledged: with 200 blocks, the reply to block
    // 99 gives 100 * 100 / 400 = 25 percent.
    ++block;
    // Programming fills the first half of the bar, verifying the second.
    percent = block * 100 / (2 * blockCount);
    link.postEvent (linkevent::firmwareProgress, percent);
    sendBlock (sub);
}

void FirmwareProgrammer::verified (int sub, int blockCount, const std::uint8_t* payload, int payloadSize)
{
    link.disarmCommandTimeout();
    // A reply without its result byte confirms nothing: count it as a difference.
    const bool differs = payloadSize < 1 || payload[0] != 0;
    // The first difference ends the pass at once, leaving later blocks unsent.
    if (differs || block >= blockCount - 1)
    {
        pass = Pass::idle;
        link.postEvent (linkevent::firmwareFinished, differs ? 1 : 0);
        return;
    }
    ++block;
    // Stays below 100: with 200 blocks the last step gives 50 + 49 = 99, and firmwareFinished
    // alone reports the end.
    percent = 50 + block * 100 / (2 * blockCount);
    link.postEvent (linkevent::firmwareProgress, percent);
    sendBlock (sub);
}

// A reply that doesn't fit the current pass returns false and changes nothing, so late replies
// after abandon() have no effect.
bool FirmwareProgrammer::advance (const Passes& k, int code, const std::uint8_t* payload, int payloadSize)
{
    if (code == k.blockReply)
    {
        if (pass != k.program)
            return false;
        // Must be tested before programmed() advances block.
        if (k.disarmOnLastBlock || block < k.blockCount - 1)
            link.disarmCommandTimeout();
        programmed (k.blockReply, k.blockCount, k.programmedCode, k.awaitingVerify);
        return true;
    }
    if (code == k.programmedCode)
    {
        if (pass != k.awaitingVerify)
            return false;
        startPass (k.verify, k.verifyReply);
        return true;
    }
    if (code == k.verifyReply)
    {
        if (pass != k.verify)
            return false;
        verified (k.verifyReply, k.blockCount, payload, payloadSize);
        return true;
    }
    return false;
}

bool FirmwareProgrammer::handleReply (int code, const std::uint8_t* payload, int payloadSize)
{
    // The main firmware's passes; the boot loader's leave the command time-out armed when their
    // last block is acknowledged.
    static constexpr Passes mainPasses { fw::mainBlock, fw::mainProgrammed, fw::mainVerifyBlock, mainFirmwareBlocks,
                                         Pass::mainProgram, Pass::mainAwaitingVerify, Pass::mainVerify, true };
    static constexpr Passes bootLoaderPasses { fw::bootLoaderBlock, fw::bootLoaderProgrammed, fw::bootLoaderVerifyBlock, bootLoaderBlocks,
                                               Pass::bootLoaderProgram, Pass::bootLoaderAwaitingVerify, Pass::bootLoaderVerify, false };

    if (code == fw::enterBoot)
    {
        if (expectBootPort.load() == 0 && deviceInBootMode.load() == 0)
            return false;
        percent = 0;
        expectBootPort = 0;
        startPass (Pass::mainProgram, fw::mainBlock);
        return true;
    }
    if (code == fw::bootLoaderStart)
    {
        percent = 0;
        startPass (Pass::bootLoaderProgram, fw::bootLoaderBlock);
        return true;
    }
    return advance (mainPasses, code, payload, payloadSize) || advance (bootLoaderPasses, code, payload, payloadSize);
}
} // namespace vemo

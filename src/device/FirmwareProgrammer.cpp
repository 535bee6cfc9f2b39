#include "device/FirmwareProgrammer.h"

#include "device/LinkState.h"

namespace vemo
{
namespace
{
    constexpr int progressEvent = 55;
    constexpr int finishedEvent = 54;
} // namespace

FirmwareProgrammer::FirmwareProgrammer (Link& linkIn) : link (linkIn) {}

void FirmwareProgrammer::sendBlock (int sub)
{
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
    if (block >= blockCount - 1)
    {
        pass = awaiting;
        link.sendToDevice (buildFirmwareCommand (programmedCode));
        return;
    }
    ++block;
    // Programming fills the first half of the bar, verifying the second.
    percent = block * 100 / (2 * blockCount);
    link.postEvent (progressEvent, percent);
    sendBlock (sub);
}

void FirmwareProgrammer::verified (int sub, int blockCount, const std::uint8_t* payload, int payloadSize)
{
    link.disarmCommandTimeout();
    // A reply without its result byte confirms nothing: count it as a difference.
    const bool differs = payloadSize < 1 || payload[0] != 0;
    if (differs || block >= blockCount - 1)
    {
        pass = Pass::idle;
        link.postEvent (finishedEvent, differs ? 1 : 0);
        return;
    }
    ++block;
    percent = 50 + block * 100 / (2 * blockCount);
    link.postEvent (progressEvent, percent);
    sendBlock (sub);
}

bool FirmwareProgrammer::handleReply (int code, const std::uint8_t* payload, int payloadSize)
{
    switch (code)
    {
        case fw::enterBoot:
            if (expectBootPort.load() == 0 && deviceInBootMode.load() == 0)
                return false;
            percent = 0;
            expectBootPort = 0;
            startPass (Pass::mainProgram, fw::mainBlock);
            return true;

        case fw::mainBlock:
            if (pass != Pass::mainProgram)
                return false;
            link.disarmCommandTimeout();
            programmed (fw::mainBlock, mainFirmwareBlocks, fw::mainProgrammed, Pass::mainAwaitingVerify);
            return true;

        case fw::mainProgrammed:
            if (pass != Pass::mainAwaitingVerify)
                return false;
            startPass (Pass::mainVerify, fw::mainVerifyBlock);
            return true;

        case fw::mainVerifyBlock:
            if (pass != Pass::mainVerify)
                return false;
            verified (fw::mainVerifyBlock, mainFirmwareBlocks, payload, payloadSize);
            return true;

        case fw::bootLoaderStart:
            percent = 0;
            startPass (Pass::bootLoaderProgram, fw::bootLoaderBlock);
            return true;

        case fw::bootLoaderBlock:
            if (pass != Pass::bootLoaderProgram)
                return false;
            if (block < bootLoaderBlocks - 1)
                link.disarmCommandTimeout();
            programmed (fw::bootLoaderBlock, bootLoaderBlocks, fw::bootLoaderProgrammed, Pass::bootLoaderAwaitingVerify);
            return true;

        case fw::bootLoaderProgrammed:
            if (pass != Pass::bootLoaderAwaitingVerify)
                return false;
            startPass (Pass::bootLoaderVerify, fw::bootLoaderVerifyBlock);
            return true;

        case fw::bootLoaderVerifyBlock:
            if (pass != Pass::bootLoaderVerify)
                return false;
            verified (fw::bootLoaderVerifyBlock, bootLoaderBlocks, payload, payloadSize);
            return true;

        default:
            return false;
    }
}
} // namespace vemo

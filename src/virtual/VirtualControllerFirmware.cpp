// The virtual controller's firmware side: the passes that erase, program and verify its two program
// memories, and the restart into the boot loader.
#include "virtual/VirtualController.h"

#include "virtual/ControllerWire.h"

#include <algorithm>

namespace vemo
{
namespace cw = controllerwire;
namespace fw = controllerfirmware;

namespace
{
// The block counts give decodeBlock the number of blocks in the memory being addressed.
constexpr int mainBlockCount = fw::mainSize / fw::blockBytes;
constexpr int bootLoaderBlockCount = fw::bootLoaderSize / fw::blockBytes;

cw::Message firmwareReply (std::uint8_t sub) { return cw::frame ({ cw::firmwareCommand, sub }); }
} // namespace

// Each pass runs in a fixed order: erase, program blocks, switch to verifying, verify blocks. The
// main memory (03, 05, 06, 34) is rewritten from the boot loader, the boot loader (30, 31, 32, 35)
// from normal mode. A message out of order is logged and gets no reply.
void VirtualController::handleFirmware (const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t sub = data[5];
    // Seven bytes are the frame, the command and the sub-command, with no data.
    const bool bare = size == 7;
    const bool boot = currentMode == Mode::bootLoader;

    if (sub == 0x03 && bare)
    {
        // The restart sends no reply, so the sender has to repeat 03 on the boot-loader port to
        // start the erase.
        if (! boot)
        {
            // Restart into the boot loader: the normal ports vanish, boot-loader ports appear.
            reenumerateInto (Mode::bootLoader, false, false);
            return;
        }
        // Erasing is accepted in any firmware state, so a repeated 03 begins the pass again from
        // an empty image.
        std::fill (mainImage.begin(), mainImage.end(), 0xFF);
        firmwareState = FirmwareState::mainProgramming;
        send (firmwareReply (0x03));
        return;
    }
    if (sub == 0x30 && bare && ! boot)
    {
        std::fill (bootImage.begin(), bootImage.end(), 0xFF);
        firmwareState = FirmwareState::bootLoaderProgramming;
        send (firmwareReply (0x30));
        return;
    }
    if (sub == 0x06 && bare && boot && firmwareState == FirmwareState::mainProgramming)
    {
        firmwareState = FirmwareState::mainVerifying;
        send (firmwareReply (0x06));
        return;
    }
    if (sub == 0x32 && bare && ! boot && firmwareState == FirmwareState::bootLoaderProgramming)
    {
        firmwareState = FirmwareState::bootLoaderVerifying;
        send (firmwareReply (0x32));
        return;
    }
    // The mode needs no test here: each programming state is entered only in its matching mode,
    // and every power-up returns to idle.
    if ((sub == 0x05 && firmwareState == FirmwareState::mainProgramming) || (sub == 0x31 && firmwareState == FirmwareState::bootLoaderProgramming))
    {
        programBlock (data, size, sub);
        return;
    }
    if ((sub == 0x34 && firmwareState == FirmwareState::mainVerifying) || (sub == 0x35 && firmwareState == FirmwareState::bootLoaderVerifying))
    {
        verifyBlock (data, size, sub);
        return;
    }
    logUnexpected (data, size);
}

void VirtualController::programBlock (const std::uint8_t* data, std::size_t size, std::uint8_t sub)
{
    const bool main = sub == 0x05;
    auto& memory = main ? mainImage : bootImage;
    const auto block = fw::decodeBlock (data, size, sub, main ? mainBlockCount : bootLoaderBlockCount);
    // A block's place follows from its index alone, so blocks may arrive in any order, and a
    // repeated one overwrites the earlier.
    if (block.valid)
        std::copy (block.data.begin(), block.data.end(), memory.begin() + block.index * fw::blockBytes);
    else
        ++rejectedBlockCount;
    // A damaged block is not stored but still answered: the verify pass reports it.
    send (firmwareReply (sub));
}

void VirtualController::verifyBlock (const std::uint8_t* data, std::size_t size, std::uint8_t sub)
{
    const bool main = sub == 0x34;
    const auto& memory = main ? mainImage : bootImage;
    const auto block = fw::decodeBlock (data, size, sub, main ? mainBlockCount : bootLoaderBlockCount);
    // Validity is tested first, so a damaged block is never compared and is reported as different.
    bool equal = block.valid && std::equal (block.data.begin(), block.data.end(), memory.begin() + block.index * fw::blockBytes);
    // The test for 0 or more keeps a block index of -1 from matching the knob's off value, also
    // -1. The knob works once: set to 5, the first check of block 5 answers 1, and a repeat gives
    // the true result.
    if (block.index >= 0 && block.index == verifyDifferenceBlock)
    {
        equal = false;
        verifyDifferenceBlock = -1;
    }
    send (cw::frame ({ cw::firmwareCommand, sub, (std::uint8_t) (equal ? 0 : 1) }));
}
} // namespace vemo

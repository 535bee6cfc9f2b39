/*
 * Runs firmware updates against the virtual controller, for the main firmware and for the boot
 * loader. Both follow the same steps: start, send the image in numbered blocks of 16 bytes,
 * finish, then send the blocks again to verify. The main image needs the controller to leave its
 * normal ports and return as a boot loader, while the boot loader image is written from normal
 * mode. A new version is reported after a power cycle. Re-enumeration and power cycles end the
 * open handles, so the probe must be opened again.
 */
#include "ControllerProbe.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;
namespace fw = vemo::controllerfirmware;

namespace
{
// A firmware block as the table lays it out: header, sub, index high and low, each data byte as
// (bit 7, low seven bits), the negated sum masked to seven bits, F7.
Bytes block (int sub, int index, const std::uint8_t* data)
{
    // Sysex data bytes must stay below 0x80, so index 200 is split into 200 / 128 = 1 and 200 %
    // 128 = 72 (0x48). The finished message has 42 bytes, with the check byte at 8 + 2 x 16 = 40.
    Bytes m { 0xF0, 0x00, 0x20, 0x54, 0x29, (std::uint8_t) sub, (std::uint8_t) (index / 128), (std::uint8_t) (index % 128) };
    int sum = 0;
    for (int i = 0; i < 16; ++i)
    {
        m.push_back ((std::uint8_t) (data[i] >> 7));
        m.push_back ((std::uint8_t) (data[i] & 0x7F));
        sum += (data[i] >> 7) + (data[i] & 0x7F);
    }
    // Covers the data only, not sub or index. A sum of 1 gives 255, masked to 0x7F; a sum of 0
    // gives 0.
    m.push_back ((std::uint8_t) ((256 - sum % 256) % 256 & 0x7F));
    m.push_back (0xF7);
    return m;
}

struct FirmwareFixture : SyncRigFixture
{

    // A failed ASSERT returns from this helper only, and the calling test goes on. The first 29 03
    // goes unanswered because the normal port disappears; the same message is answered by the boot
    // loader once its port is open.
    void enterBootLoader()
    {
        EXPECT_TRUE (probe.exchange (sysex ({ 0x29, 0x03 })).empty());
        controller.advance (300);
        ASSERT_EQ (controller.mode(), VirtualController::Mode::bootLoader);
        ASSERT_TRUE (probe.open());
        ASSERT_EQ (probe.exchange (sysex ({ 0x29, 0x03 })), std::vector<Bytes> { sysex ({ 0x29, 0x03 }) });
    }

    // Sends every block of image with sub; returns the replies that were not `expected`.
    std::vector<Bytes> pass (int sub, const fw::Image& image, const Bytes& expected)
    {
        std::vector<Bytes> odd;
        // A block without a reply adds nothing to the result. Callers also compare the
        // controller's image with the one sent, which shows blocks that were not stored.
        for (int i = 0; i < (int) image.size() / 16; ++i)
            for (auto& reply : probe.exchange (block (sub, i, &image[(size_t) (16 * i)])))
                if (reply != expected)
                    odd.push_back (reply);
        return odd;
    }
};
} // namespace

TEST (FirmwareBlock, DecodingChecksSplitBytesCheckByteAndIndex)
{
    std::uint8_t data[16] = { 0x80 };
    const auto good = block (0x05, 200, data);
    EXPECT_EQ (good[6], 0x01);
    EXPECT_EQ (good[7], 0x48);
    EXPECT_EQ (good[8], 0x01);
    EXPECT_EQ (good[9], 0x00);
    EXPECT_EQ (good[40], 0x7F);
    auto decoded = fw::decodeBlock (good.data(), good.size(), 0x05, 3200);
    EXPECT_TRUE (decoded.valid);
    EXPECT_EQ (decoded.index, 200);
    EXPECT_EQ (decoded.data[0], 0x80);

    auto badCheck = good;
    badCheck[40] = 0x7E;
    auto badSplit = good;
    badSplit[10] = 0x02;
    // The 2 raises the sum by 2, so the check byte is lowered to match, from 0x7F to 0x7D. The
    // split byte, which may only be 0 or 1, is then the sole reason to refuse the block.
    badSplit[40] = (std::uint8_t) ((badSplit[40] - 2) & 0x7F);
    // Valid indexes are 0..3199, so 3200 is the first one outside.
    const auto outOfRange = block (0x05, 3200, data);
    auto wrongSub = good;
    wrongSub[5] = 0x31;
    for (const Bytes* bad : std::initializer_list<const Bytes*> { &badCheck, &badSplit, &outOfRange, &wrongSub })
        EXPECT_FALSE (fw::decodeBlock (bad->data(), bad->size(), 0x05, 3200).valid);
    EXPECT_FALSE (fw::decodeBlock (good.data(), good.size() - 1, 0x05, 3200).valid);
}

TEST_F (FirmwareFixture, EnterBootReplacesTheNormalPortsWithTheBootLoadersAfterAGap)
{
    EXPECT_TRUE (probe.exchange (sysex ({ 0x29, 0x03 })).empty());
    EXPECT_EQ (controller.mode(), VirtualController::Mode::reenumerating);
    EXPECT_TRUE (rig.ports().inputs().empty());
    EXPECT_TRUE (rig.ports().outputs().empty());
    EXPECT_TRUE (rig.usb().devicePaths().isEmpty());

    // Advancing by 299 and then by 1 pins the gap to exactly 300 on the virtual clock.
    controller.advance (299);
    EXPECT_TRUE (rig.ports().outputs().empty());
    controller.advance (1);
    const auto outputs = rig.ports().outputs();
    ASSERT_EQ (outputs.size(), 1u);
    EXPECT_EQ (outputs[0].name, "boot_Vemo MIDI 1");
    EXPECT_EQ (rig.ports().inputs()[0].name, "boot_Vemo MIDI 1");
    EXPECT_TRUE (rig.usb().devicePaths().contains ("pid_0036#"));

    // The old handle died with the normal port.
    probe.send (sysex ({ 0x29, 0x03 }));
    EXPECT_EQ (controller.pump(), 0);
    ASSERT_TRUE (probe.open());
    EXPECT_EQ (probe.exchange (sysex ({ 0x29, 0x03 })), std::vector<Bytes> { sysex ({ 0x29, 0x03 }) });
}

TEST_F (FirmwareFixture, MainFirmwareIsProgrammedVerifiedAndReportedAfterAPowerCycle)
{
    const auto image = fw::makeMainImage ({ 1, 0x54 }, 99);
    enterBootLoader();
    EXPECT_TRUE (pass (0x05, image, sysex ({ 0x29, 0x05 })).empty());
    EXPECT_EQ (probe.exchange (sysex ({ 0x29, 0x06 })), std::vector<Bytes> { sysex ({ 0x29, 0x06 }) });
    // The trailing 0 in a verify reply means that the block matches what the controller holds.
    EXPECT_TRUE (pass (0x34, image, sysex ({ 0x29, 0x34, 0x00 })).empty());
    EXPECT_EQ (controller.firmwareImage(), image);
    EXPECT_EQ (controller.rejectedBlocks(), 0);

    // Still the boot loader until switched off and on; then the new version is reported.
    EXPECT_EQ (controller.mode(), VirtualController::Mode::bootLoader);
    controller.powerCycle();
    ASSERT_TRUE (probe.open());
    const auto dump = probe.exchange (sysex ({ 0x30, 0x7F }));
    ASSERT_FALSE (dump.empty());
    EXPECT_EQ (dump[0], sysex ({ 0x29, 0x01, 0x01, 0x54 }));
    EXPECT_EQ (dump[1], sysex ({ 0x29, 0x02, 0x01, 0x02 }));
}

TEST_F (FirmwareFixture, DamagedBlocksAreAnsweredButNotStoredSoVerifyFindsThem)
{
    const auto image = fw::makeMainImage ({ 1, 0x54 }, 5);
    enterBootLoader();
    for (int i = 0; i < 3200; ++i)
    {
        auto m = block (0x05, i, &image[(size_t) (16 * i)]);
        if (i == 7)
            m[40] ^= 0x01; // wrong check byte
        // An acknowledgement says only that a block arrived: block 7 gets the same answer as the
        // good ones. The damage shows in rejectedBlocks() and in the verify pass.
        EXPECT_EQ (probe.exchange (m), std::vector<Bytes> { sysex ({ 0x29, 0x05 }) });
    }
    EXPECT_EQ (controller.rejectedBlocks(), 1);
    probe.exchange (sysex ({ 0x29, 0x06 }));
    std::vector<int> different;
    for (int i = 0; i < 3200; ++i)
        if (probe.exchange (block (0x34, i, &image[(size_t) (16 * i)])) != std::vector<Bytes> { sysex ({ 0x29, 0x34, 0x00 }) })
            different.push_back (i);
    EXPECT_EQ (different, std::vector<int> { 7 });
}

TEST_F (FirmwareFixture, AnInterruptedUpdateLeavesTheControllerInItsBootLoader)
{
    const auto image = fw::makeMainImage ({ 1, 0x54 }, 5);
    enterBootLoader();
    // 100 of 3200 blocks and no 29 06, so the main image is incomplete when the power goes.
    for (int i = 0; i < 100; ++i)
        probe.exchange (block (0x05, i, &image[(size_t) (16 * i)]));
    controller.powerCycle();
    EXPECT_EQ (controller.mode(), VirtualController::Mode::bootLoader);
    EXPECT_EQ (rig.ports().outputs()[0].name, "boot_Vemo MIDI 1");
}

TEST_F (FirmwareFixture, BootLoaderIsProgrammedWithoutAPortChange)
{
    const auto image = fw::makeBootLoaderImage ({ 1, 0x10 }, 3);
    // The port stays the normal one throughout, so the handle opened by the fixture serves the
    // whole update up to the power cycle.
    EXPECT_EQ (probe.exchange (sysex ({ 0x29, 0x30 })), std::vector<Bytes> { sysex ({ 0x29, 0x30 }) });
    EXPECT_TRUE (pass (0x31, image, sysex ({ 0x29, 0x31 })).empty());
    EXPECT_EQ (probe.exchange (sysex ({ 0x29, 0x32 })), std::vector<Bytes> { sysex ({ 0x29, 0x32 }) });
    EXPECT_TRUE (pass (0x35, image, sysex ({ 0x29, 0x35, 0x00 })).empty());
    EXPECT_EQ (controller.mode(), VirtualController::Mode::normal);
    EXPECT_EQ (controller.bootLoaderImage(), image);

    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x7F }))[1], sysex ({ 0x29, 0x02, 0x01, 0x02 })) << "old version until restarted";
    controller.powerCycle();
    probe.open();
    EXPECT_EQ (probe.exchange (sysex ({ 0x30, 0x7F }))[1], sysex ({ 0x29, 0x02, 0x01, 0x10 }));
}

TEST_F (FirmwareFixture, MessagesOutOfSequenceAreIgnored)
{
    // Zero data gives check byte 0, so these blocks are well formed and only their place in the
    // sequence explains the silence.
    std::uint8_t data[16] = {};
    const Bytes outOfSequence[] = {
        block (0x05, 0, data),  // main block while running the main firmware
        block (0x31, 0, data),  // boot loader block before 29 30
        sysex ({ 0x29, 0x06 }), // nothing programmed
        sysex ({ 0x29, 0x32 }),
        block (0x35, 0, data),
    };
    for (const auto& m : outOfSequence)
        EXPECT_TRUE (probe.exchange (m).empty());
    // Ignored messages are still recorded, one entry each.
    EXPECT_EQ (controller.unexpected().size(), std::size (outOfSequence));
    EXPECT_EQ (controller.bootLoaderImage(), fw::makeBootLoaderImage ({ 1, 0x02 }));
}

TEST_F (FirmwareFixture, ABrokenBootLoaderKeepsTheControllerFromStarting)
{
    EXPECT_EQ (probe.exchange (sysex ({ 0x29, 0x30 })).size(), 1u);
    controller.powerCycle(); // the boot loader was erased and never written
    // Without a usable boot loader the controller does not even appear on USB, although its main
    // firmware was not touched.
    EXPECT_EQ (controller.mode(), VirtualController::Mode::unplugged);
    EXPECT_TRUE (rig.usb().devicePaths().isEmpty());
    controller.setBootLoaderImage (fw::makeBootLoaderImage ({ 1, 0x02 }));
    controller.powerCycle();
    EXPECT_EQ (controller.mode(), VirtualController::Mode::normal);
}

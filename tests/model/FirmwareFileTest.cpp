/*
 * Builds firmware files of chosen size, signature and version, and checks how they are read,
 * classified and described to the user. Control runs in two steps: readFirmwareFile loads the
 * bytes and records whether the file opened or was too long, then checkFirmwareFile weighs that
 * result against the controller's version and whether it is in boot mode. Size alone decides which
 * kind of image a file is, and only then is the signature for that kind looked up. The last tests
 * cover version texts, the update offer and reading a version straight from memory.
 */
#include "model/FirmwareFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

using namespace vemo;
using namespace vemo::firmwarefile;

namespace
{
class FirmwareFileTest : public ::testing::Test
{
protected:
    vemo::test::ScratchFolder scratch { "vemo-firmware-test-" };
    juce::File folder = scratch.get();

    // Creating a folder that already exists counts as success in JUCE, so this only fails when the
    // scratch folder is unusable.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // A file of `size` bytes with `signature` (and version 1.54) at `offset`, when it fits.
    juce::File fileWith (std::size_t size, std::size_t offset, const std::array<std::uint8_t, 4>& signature,
                         int major = 1, int minor = 0x54)
    {
        std::vector<std::uint8_t> bytes (size, 0x5A);
        // Six bytes are needed: four of signature, then major and minor. A file too short for all
        // six keeps only the filler.
        if (offset + 6 <= size)
        {
            std::copy (signature.begin(), signature.end(), bytes.begin() + (std::ptrdiff_t) offset);
            bytes[offset + 4] = (std::uint8_t) major;
            bytes[offset + 5] = (std::uint8_t) minor;
        }
        // Picks an unused name on each call, so files made in a loop do not overwrite one another
        // and there is no old content to truncate.
        auto file = folder.getNonexistentChildFile ("rom", ".bin", false);
        juce::FileOutputStream out (file);
        if (! bytes.empty()) // an empty vector has no data to hand over
            out.write (bytes.data(), bytes.size());
        return file;
    }
};

// Stands for a file that carries neither of the known signatures.
constexpr std::array<std::uint8_t, 4> noSignature { 1, 2, 3, 4 };
} // namespace

TEST_F (FirmwareFileTest, SizeClassAndSignatureDecide)
{
    struct Case
    {
        std::size_t size, offset;
        std::array<std::uint8_t, 4> signature;
        FirmwareCheckOutcome outcome;
        // Checked for refused files too, since the kind follows from the size and is set even when
        // the outcome is an error.
        int kind;
    };
    // Up to 14336 bytes a file is judged as a boot loader, above that as a main image. A valid
    // signature of the other kind does not help: the main signature in a 14336-byte file is an
    // error, and so is the boot loader signature in one of 51200 bytes.
    const Case cases[] = {
        { 14336, bootLoaderSignatureOffset, bootLoaderSignature, FirmwareCheckOutcome::bootLoaderImage, kindBootLoader },
        { 12806, bootLoaderSignatureOffset, bootLoaderSignature, FirmwareCheckOutcome::bootLoaderImage, kindBootLoader },
        { 14336, bootLoaderSignatureOffset, mainSignature, FirmwareCheckOutcome::error, kindBootLoader },
        { 14336, bootLoaderSignatureOffset, noSignature, FirmwareCheckOutcome::error, kindBootLoader },
        // One byte past the boot loader buffer: a main image, whose signature cannot be in it.
        { 14337, bootLoaderSignatureOffset, bootLoaderSignature, FirmwareCheckOutcome::error, kindMain },
        { 51200, mainSignatureOffset, mainSignature, FirmwareCheckOutcome::mainImage, kindMain },
        { 51032, mainSignatureOffset, mainSignature, FirmwareCheckOutcome::mainImage, kindMain },
        { 51200, mainSignatureOffset, bootLoaderSignature, FirmwareCheckOutcome::error, kindMain },
        { 51200, bootLoaderSignatureOffset, bootLoaderSignature, FirmwareCheckOutcome::error, kindMain },
        { 51200, mainSignatureOffset, noSignature, FirmwareCheckOutcome::error, kindMain },
        // Too long for the buffer: refused, not cut.
        { 51201, mainSignatureOffset, mainSignature, FirmwareCheckOutcome::error, kindMain },
        { 10, 0, noSignature, FirmwareCheckOutcome::error, kindBootLoader },
        { 0, 0, noSignature, FirmwareCheckOutcome::error, kindBootLoader },
        // The signature without its version bytes.
        { 50692, mainSignatureOffset, mainSignature, FirmwareCheckOutcome::error, kindMain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + " bytes, signature at " + juce::String (c.offset));
        const auto contents = readFirmwareFile (fileWith (c.size, c.offset, c.signature));
        // Holds for the empty file as well: it opens, and is refused later for its contents.
        EXPECT_TRUE (contents.opened);
        EXPECT_EQ (contents.tooLong, c.size > mainImageSize);
        // Even for the file of 51201 bytes, no more than a full main image may be kept in memory.
        EXPECT_LE (contents.bytes.size(), mainImageSize);
        // The controller version differs from the 1.54 in the files, so a valid main image cannot
        // come out as sameVersion here.
        const auto check = checkFirmwareFile (contents, FirmwareVersion { 1, 0x53 }, false);
        EXPECT_EQ (check.outcome, c.outcome);
        EXPECT_EQ (check.kind, c.kind);
        EXPECT_EQ (check.canUpdate(), c.outcome != FirmwareCheckOutcome::error);
    }
}

TEST_F (FirmwareFileTest, VersionAgainstTheController)
{
    // The minor version holds one decimal digit in each half byte, so 0x54 is shown as 54 and not
    // as 84.
    const auto contents = readFirmwareFile (fileWith (51200, mainSignatureOffset, mainSignature, 1, 0x54));

    const auto older = checkFirmwareFile (contents, FirmwareVersion { 1, 0x53 }, false);
    EXPECT_EQ (older.labelText(), "ROM version is V1.54");
    EXPECT_EQ (older.labelColour(), 0xFF000000u);

    const auto same = checkFirmwareFile (contents, FirmwareVersion { 1, 0x54 }, false);
    EXPECT_EQ (same.outcome, FirmwareCheckOutcome::sameVersion);
    EXPECT_EQ (same.labelText(), "ROM version is as same as current firmware.");
    // Being the same version changes the outcome and the label but does not block the update.
    EXPECT_TRUE (same.canUpdate()) << "the same version may be programmed again";

    // Before any report the editor knows no version, and a file matches none.
    const auto unknown = checkFirmwareFile (contents, std::nullopt, false);
    EXPECT_EQ (unknown.outcome, FirmwareCheckOutcome::mainImage);

    // Versions 0.00 are no exception.
    const auto zero = readFirmwareFile (fileWith (51200, mainSignatureOffset, mainSignature, 0, 0));
    // If an unknown version were treated as 0.00, this file would wrongly match it and be reported
    // as the same version.
    EXPECT_EQ (checkFirmwareFile (zero, std::nullopt, false).outcome, FirmwareCheckOutcome::mainImage);
}

TEST_F (FirmwareFileTest, BootLoaderImageOnlyWhileTheMainFirmwareRuns)
{
    const auto contents = readFirmwareFile (fileWith (14336, bootLoaderSignatureOffset, bootLoaderSignature, 1, 0x02));

    const auto normal = checkFirmwareFile (contents, FirmwareVersion { 1, 0x53 }, false);
    EXPECT_EQ (normal.outcome, FirmwareCheckOutcome::bootLoaderImage);
    EXPECT_EQ (normal.labelText(), "BootRom version is V1.02\nWarning: If Vemo upgrade fails,it can't be turned on!! ");
    // The colour is alpha, red, green, blue: opaque red for the warning, where the other labels
    // checked here are opaque black.
    EXPECT_EQ (normal.labelColour(), 0xFFFF0000u);

    // The same bytes are refused once the last argument says the controller is in its boot loader.
    const auto inBoot = checkFirmwareFile (contents, std::nullopt, true);
    EXPECT_EQ (inBoot.outcome, FirmwareCheckOutcome::error);
    EXPECT_EQ (inBoot.labelText(), "Rom is error.Please check it again");
    EXPECT_EQ (inBoot.labelColour(), 0xFF000000u);
}

TEST_F (FirmwareFileTest, WhatCannotBeOpened)
{
    // A missing file, a folder and an empty File; outside Windows a pipe is added to them.
    std::vector<juce::File> unreadable { folder.getChildFile ("missing.bin"), folder, juce::File() };
#if ! JUCE_WINDOWS
    // A named pipe would block a plain open until someone writes to it.
    const auto pipe = folder.getChildFile ("pipe.bin");
    // Mode 0600 lets the owner read and write, so the refusal has to come from the file being a
    // pipe and not from its permissions. A regression here would hang the test, not fail it.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    unreadable.push_back (pipe);
#endif
    for (const auto& file : unreadable)
    {
        SCOPED_TRACE (file.getFullPathName());
        const auto contents = readFirmwareFile (file);
        EXPECT_FALSE (contents.opened);
        const auto check = checkFirmwareFile (contents, std::nullopt, false);
        EXPECT_EQ (check.outcome, FirmwareCheckOutcome::cannotOpen);
        EXPECT_EQ (check.labelText(), "ROM can not open,Please try again.");
        EXPECT_FALSE (check.canUpdate());
    }
}

TEST (FirmwareVersionTest, TextsAndTheUpdateOffer)
{
    // The label text ends in a space and has no leading V, unlike text(). The minor part keeps its
    // leading zero, so 2 and 0x07 give 2.07.
    EXPECT_EQ (versionLabelText (1, 0x53), "1.53 ");
    EXPECT_EQ (versionLabelText (2, 0x07), "2.07 ");
    EXPECT_EQ ((FirmwareVersion { 1, 0x54 }).text(), "V1.54");
    // Major times 100 plus the two decimal digits of minor: 1 * 100 + 54.
    EXPECT_EQ ((FirmwareVersion { 1, 0x54 }).number(), 154);

    const FirmwareVersion stored { 1, 0x54 };
    // The first argument is the version in use and the second the one on offer. Text is returned
    // only if the offer is newer: 153 and 99 are below 154, while 154, 160 and 200 are not.
    EXPECT_EQ (updateOfferText ({ 1, 0x53 }, stored), juce::String ("Update Firmware V1.54"));
    EXPECT_EQ (updateOfferText ({ 0, 0x99 }, stored), juce::String ("Update Firmware V1.54"));
    EXPECT_FALSE (updateOfferText ({ 1, 0x54 }, stored).has_value());
    EXPECT_FALSE (updateOfferText ({ 1, 0x60 }, stored).has_value());
    EXPECT_FALSE (updateOfferText ({ 2, 0x00 }, stored).has_value());
    // Compared as numbers, digit by digit: 1.09 is older than 1.10.
    EXPECT_TRUE (updateOfferText ({ 1, 0x09 }, { 1, 0x10 }).has_value());
}

TEST (FirmwareVersionTest, ImageVersionNeedsTheWholeSignature)
{
    std::vector<std::uint8_t> image (51032, 0);
    std::copy (mainSignature.begin(), mainSignature.end(), image.begin() + (std::ptrdiff_t) mainSignatureOffset);
    image[mainSignatureOffset + 4] = 1;
    image[mainSignatureOffset + 5] = 0x54;
    EXPECT_EQ (imageVersion (image.data(), image.size(), mainSignatureOffset, mainSignature), (FirmwareVersion { 1, 0x54 }));
    // The buffer still holds the second version byte, but the stated length ends just before it,
    // so this shows that the length is respected and not the memory behind it.
    EXPECT_FALSE (imageVersion (image.data(), mainSignatureOffset + 5, mainSignatureOffset, mainSignature).has_value());
    // Spoils only the fourth signature byte. The version bytes remain valid, yet no version may be
    // reported.
    image[mainSignatureOffset + 3] = 0x33;
    EXPECT_FALSE (imageVersion (image.data(), image.size(), mainSignatureOffset, mainSignature).has_value());
}

/*
 * Loads a firmware file, decides from its size which image it must be, and verifies the signature
 * and version inside it. The contents from readFirmwareFile go into checkFirmwareFile, whose
 * outcome then decides the label's text, its colour and whether an update may start. Failures are
 * passed on as flags, empty optionals or outcomes.
 */
#include "model/FirmwareFile.h"

#include <algorithm>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace vemo
{
using namespace firmwarefile;

juce::String FirmwareVersion::text() const
{
    // The BCD digits are split by 16: minor 0x54 is 84, giving 84 / 16 = 5 and 84 % 16 = 4.
    return juce::String::formatted ("V%d.%d%d", major, minor / 16, minor % 16);
}

juce::String versionLabelText (int major, int minor)
{
    return juce::String::formatted ("%d.%d%d ", major, minor / 16, minor % 16);
}

std::optional<FirmwareVersion> imageVersion (const std::uint8_t* image, std::size_t size, std::size_t signatureOffset,
                                             const std::array<std::uint8_t, 4>& signature)
{
    // The extra two bytes are the version behind the signature, so a signature at 50688 needs at
    // least 50694 bytes.
    if (image == nullptr || size < signatureOffset + signature.size() + 2)
        return std::nullopt;
    if (! std::equal (signature.begin(), signature.end(), image + signatureOffset))
        return std::nullopt;
    return FirmwareVersion { image[signatureOffset + 4], image[signatureOffset + 5] };
}

namespace
{
// Pipes and devices would block or never end; only plain files (links followed) are read.
bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info
    {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}
} // namespace

FirmwareFileContents readFirmwareFile (const juce::File& file)
{
    FirmwareFileContents contents;
    if (file == juce::File() || ! isRegularFile (file))
        return contents;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return contents;

    // One byte more than the main buffer tells an over-long file apart without trusting its size.
    std::vector<std::uint8_t> bytes (mainImageSize + 1);
    std::size_t got = 0;
    while (got < bytes.size())
    {
        // A read may deliver less than requested, so the loop continues until the buffer is full
        // or nothing more arrives.
        const int n = in.read (bytes.data() + got, (int) (bytes.size() - got));
        if (n <= 0)
            break;
        got += (std::size_t) n;
    }
    // A stopped loop can mean the end of the file or a read error; the status tells them apart,
    // and a partial read is reported as not opened.
    if (in.getStatus().failed())
        return contents;

    contents.opened = true;
    // Reaching 51201 bytes proves the file exceeds the buffer; the contents are dropped and just
    // the flag is kept.
    if (got > mainImageSize)
    {
        contents.tooLong = true;
        return contents;
    }
    bytes.resize (got);
    contents.bytes = std::move (bytes);
    return contents;
}

juce::String FirmwareCheck::labelText() const
{
    switch (outcome)
    {
        case FirmwareCheckOutcome::cannotOpen: return "ROM can not open,Please try again.";
        case FirmwareCheckOutcome::error: return "Rom is error.Please check it again";
        case FirmwareCheckOutcome::sameVersion: return "ROM version is as same as current firmware.";
        case FirmwareCheckOutcome::mainImage: return "ROM version is " + version.text();
        case FirmwareCheckOutcome::bootLoaderImage:
            return "BootRom version is " + version.text() + "\nWarning: If Vemo upgrade fails,it can't be turned on!! ";
    }
    return {};
}

std::uint32_t FirmwareCheck::labelColour() const
{
    return outcome == FirmwareCheckOutcome::bootLoaderImage ? 0xFFFF0000u : 0xFF000000u;
}

FirmwareCheck checkFirmwareFile (const FirmwareFileContents& file, std::optional<FirmwareVersion> deviceVersion,
                                 bool controllerInBootMode)
{
    FirmwareCheck check;
    if (! file.opened)
    {
        check.outcome = FirmwareCheckOutcome::cannotOpen;
        return check;
    }

    // Over-long contents carry no bytes, so kind() would class them as a boot loader image; the
    // flag has to be tested first.
    check.kind = file.tooLong ? kindMain : file.kind();
    // Error is the starting outcome, so a branch that finds no valid signature can simply fall
    // through.
    check.outcome = FirmwareCheckOutcome::error;
    if (file.tooLong)
        return check;

    const auto* bytes = file.bytes.data();
    const auto size = file.bytes.size();
    if (check.kind == kindMain)
    {
        if (const auto v = imageVersion (bytes, size, mainSignatureOffset, mainSignature))
        {
            check.version = *v;
            // Without a reported device version the comparison is skipped and a valid file counts
            // as a main image.
            check.outcome = deviceVersion.has_value() && *deviceVersion == *v ? FirmwareCheckOutcome::sameVersion
                                                                              : FirmwareCheckOutcome::mainImage;
        }
    }
    else if (const auto v = imageVersion (bytes, size, bootLoaderSignatureOffset, bootLoaderSignature))
    {
        // The version is filled in even when boot mode leaves the outcome at error.
        check.version = *v;
        // The boot loader is rewritten by the main firmware; the boot loader cannot replace itself.
        if (! controllerInBootMode)
            check.outcome = FirmwareCheckOutcome::bootLoaderImage;
    }
    return check;
}

std::optional<juce::String> updateOfferText (FirmwareVersion device, FirmwareVersion offered)
{
    // Compares the combined numbers, so 154 against 160 yields an offer, while an equal or older
    // stored image yields none.
    if (device.number() < offered.number())
        return "Update Firmware " + offered.text();
    return std::nullopt;
}
} // namespace vemo

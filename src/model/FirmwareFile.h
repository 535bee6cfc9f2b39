#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Firmware files: which program memory a file is for, its signature and version, what the device
// page says about it, and whether it may be sent.
namespace vemo
{
namespace firmwarefile
{
constexpr std::size_t mainImageSize = 51200;       // the main firmware staging buffer
constexpr std::size_t bootLoaderImageSize = 14336; // the boot loader staging buffer
constexpr std::size_t mainSignatureOffset = 50688;
constexpr std::size_t bootLoaderSignatureOffset = 12800;
constexpr std::array<std::uint8_t, 4> mainSignature { 0x98, 0x76, 0x54, 0x32 };
constexpr std::array<std::uint8_t, 4> bootLoaderSignature { 0x23, 0x45, 0x67, 0x89 };
// The stored image offered by "Have A New Update".
constexpr std::size_t embeddedImageSize = 51032;

constexpr int kindBootLoader = 1;
constexpr int kindMain = 2;
constexpr int kindNone = 255;
} // namespace firmwarefile

// A version as the controller reports it: major number and a BCD minor byte (1, 0x54 is 1.54).
struct FirmwareVersion
{
    int major = 0;
    int minor = 0;

    // major x 100 + first digit x 10 + second digit: 1.54 is 154.
    int number() const { return major * 100 + (minor / 16) * 10 + minor % 16; }
    // "V1.54"
    juce::String text() const;
    bool operator== (const FirmwareVersion& o) const { return major == o.major && minor == o.minor; }
    bool operator!= (const FirmwareVersion& o) const { return ! operator== (o); }
};

// "1.54 " as the device page's version labels show it (with the trailing blank).
juce::String versionLabelText (int major, int minor);

// The signature and version at `signatureOffset` of an image; none when the image is too short
// or the four bytes there are not `signature`.
std::optional<FirmwareVersion> imageVersion (const std::uint8_t* image, std::size_t size, std::size_t signatureOffset,
                                             const std::array<std::uint8_t, 4>& signature);

// The contents of a firmware file, read with a bound: a file longer than the main buffer is never
// read whole.
struct FirmwareFileContents
{
    bool opened = false;  // false: missing, a folder, not a regular file, or unreadable
    bool tooLong = false; // longer than the main firmware buffer; bytes is then empty
    std::vector<std::uint8_t> bytes;

    // Main image for files larger than the boot loader buffer, boot loader image otherwise.
    int kind() const { return bytes.size() > firmwarefile::bootLoaderImageSize ? firmwarefile::kindMain : firmwarefile::kindBootLoader; }
};

FirmwareFileContents readFirmwareFile (const juce::File& file);

enum class FirmwareCheckOutcome
{
    cannotOpen,
    error,       // wrong or missing signature, size class and signature disagree, boot loader
                 // image while the controller runs its boot loader, or too long
    sameVersion, // a main image of the version the controller reported
    mainImage,
    bootLoaderImage // a boot loader image while the controller runs its main firmware
};

struct FirmwareCheck
{
    FirmwareCheckOutcome outcome = FirmwareCheckOutcome::error;
    int kind = firmwarefile::kindNone;
    FirmwareVersion version; // of the file, when it carried a signature

    bool canUpdate() const
    {
        return outcome == FirmwareCheckOutcome::sameVersion || outcome == FirmwareCheckOutcome::mainImage || outcome == FirmwareCheckOutcome::bootLoaderImage;
    }
    // The ROM information label's text and colour (ARGB).
    juce::String labelText() const;
    std::uint32_t labelColour() const;
};

// Checks a firmware file as read: its size class says which image it must be, and the signature
// and version must lie inside the file itself (bytes left in a buffer from an earlier file never
// make a short file pass). The device's version is none before its first report, which matches
// no file. `controllerInBootMode` is set while the controller runs its boot loader or is being
// sent there.
FirmwareCheck checkFirmwareFile (const FirmwareFileContents& file, std::optional<FirmwareVersion> deviceVersion,
                                 bool controllerInBootMode);

// The text of the update offer for a controller at `device` when the stored image is `offered`:
// "Update Firmware V1.54" when the stored image is newer, none when it is not (the offer is hidden).
std::optional<juce::String> updateOfferText (FirmwareVersion device, FirmwareVersion offered);
} // namespace vemo

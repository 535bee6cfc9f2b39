#include "device/UsbPresenceWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace vemo
{
namespace
{
// The detail layout: a 4-byte size field, then the wide-character path.
constexpr std::size_t pathOffset = 4;

std::vector<unsigned char> detailWithPath (const std::wstring& path, std::size_t totalBytes)
{
    std::vector<unsigned char> bytes (totalBytes, 0);
    const auto pathBytes = std::min (path.size() * sizeof (wchar_t), totalBytes - pathOffset);
    std::memcpy (bytes.data() + pathOffset, path.data(), pathBytes);
    return bytes;
}
} // namespace

TEST (UsbPresenceWindows, PathIsReadUpToItsTerminator)
{
    const std::wstring path = L"\\\\?\\usb#vid_1234&pid_0036#6&1b2c3d&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    const auto detail = detailWithPath (path, 1024);
    EXPECT_EQ (devicePathFromDetail (detail.data(), detail.size()), juce::String (path.c_str()));
}

TEST (UsbPresenceWindows, UnterminatedPathStopsAtTheBufferEnd)
{
    // 8 characters of room and no terminator: exactly those 8 characters, nothing beyond.
    auto detail = detailWithPath (L"usb#vid_1234&pid_5004#", pathOffset + 8 * sizeof (wchar_t));
    for (unsigned char past : { 'X', '\0', '\0', '\0' }) // "X" and a terminator, past the size handed over
        detail.push_back (past);
    EXPECT_EQ (devicePathFromDetail (detail.data(), detail.size() - 4), "usb#vid_");
}

TEST (UsbPresenceWindows, BufferWithoutRoomForAPathGivesNothing)
{
    const std::vector<unsigned char> detail (pathOffset, 0x41);
    EXPECT_TRUE (devicePathFromDetail (detail.data(), detail.size()).isEmpty());
    EXPECT_TRUE (devicePathFromDetail (nullptr, 1024).isEmpty());
}

// Runs the real enumeration (under Wine on the build machine): it must come back, every line
// must be a device path, and the list must not change between two calls.
TEST (UsbPresenceWindows, SystemEnumerationListsDevicePaths)
{
    auto presence = makeSystemUsbPresence();
    ASSERT_NE (dynamic_cast<SetupApiUsbPresence*> (presence.get()), nullptr);

    const auto first = presence->devicePaths();
    const auto second = presence->devicePaths();
    EXPECT_EQ (first, second);

    juce::StringArray lines;
    lines.addTokens (first, "\n", "");
    lines.removeEmptyStrings (false);
    EXPECT_EQ (lines.joinIntoString ("\n"), first) << "an empty line in the list";
    for (const auto& line : lines)
        EXPECT_TRUE (line.startsWith ("\\\\?\\")) << line;
    std::cout << "USB device interfaces present: " << lines.size() << "\n";
    for (const auto& line : lines)
        std::cout << "  " << line << "\n";
}
} // namespace vemo

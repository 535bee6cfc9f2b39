/*
 * Lists the USB device interfaces that are present by walking a device information set, fetching
 * each interface's detail into a growable buffer and cutting the path out of it. The paths come
 * back as one string, one per line. A set that cannot be opened gives an empty string, while an
 * interface whose detail cannot be read is left out and the walk goes on.
 */
#include "device/UsbPresenceWindows.h"

#include <windows.h>
#include <setupapi.h>

#include <cstddef>
#include <cwchar>
#include <memory>
#include <vector>

namespace vemo
{
namespace
{
// The interface class of every USB device, {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
const GUID usbDeviceInterfaceClass { 0xA5DCBF10, 0x6530, 0x11D2, { 0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED } };

constexpr DWORD initialDetailBytes = 1024;

// HDEVINFO is an untyped pointer, so a unique_ptr to void can own the list and destroy it on every
// way out.
struct DeviceInfoListCloser
{
    void operator() (void* list) const { SetupDiDestroyDeviceInfoList (static_cast<HDEVINFO> (list)); }
};

// A zeroed, DWORD-aligned buffer of at least the given size, with the detail header filled in.
SP_DEVICE_INTERFACE_DETAIL_DATA_W* prepareDetail (std::vector<DWORD>& buffer, DWORD bytes)
{
    // Rounds up to whole DWORDs: 1025 bytes become 257 elements, 1028 bytes. Assigning may move
    // the storage, so a detail pointer from an earlier call must not be used again.
    buffer.assign ((bytes + sizeof (DWORD) - 1) / sizeof (DWORD), 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*> (buffer.data());
    // The system expects the size of the fixed structure here, not that of the whole buffer, and
    // refuses the call otherwise.
    detail->cbSize = sizeof (SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    return detail;
}

juce::String interfacePath (HDEVINFO list, SP_DEVICE_INTERFACE_DATA& deviceInterface)
{
    std::vector<DWORD> buffer;
    DWORD bytes = initialDetailBytes;
    auto* detail = prepareDetail (buffer, bytes);
    DWORD required = 0;
    if (! SetupDiGetDeviceInterfaceDetailW (list, &deviceInterface, detail, bytes, &required, nullptr))
    {
        // A path longer than the usual buffer: ask again with the size the system names.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || required <= bytes)
            return {};
        bytes = required;
        detail = prepareDetail (buffer, bytes);
        if (! SetupDiGetDeviceInterfaceDetailW (list, &deviceInterface, detail, bytes, nullptr, nullptr))
            return {};
    }
    return devicePathFromDetail (buffer.data(), bytes);
}
} // namespace

juce::String devicePathFromDetail (const void* detail, std::size_t detailSize)
{
    // The path starts right behind the size field, at offset 4, so a 1024-byte buffer holds at
    // most (1024 - 4) / 2 = 510 characters. A buffer that ends at or before that offset has no
    // path to read.
    constexpr auto pathOffset = offsetof (SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    if (detail == nullptr || detailSize <= pathOffset)
        return {};
    const auto* path = reinterpret_cast<const wchar_t*> (static_cast<const char*> (detail) + pathOffset);
    const auto capacity = (detailSize - pathOffset) / sizeof (wchar_t);
    return juce::String (path, wcsnlen (path, capacity));
}

juce::String SetupApiUsbPresence::devicePaths()
{
    HDEVINFO list = SetupDiGetClassDevsW (&usbDeviceInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // Tested before the owner takes the handle: the failure value is not null, so the owner would
    // try to destroy it.
    if (list == INVALID_HANDLE_VALUE)
        return {};
    const std::unique_ptr<void, DeviceInfoListCloser> closer (list);

    juce::StringArray paths;
    SP_DEVICE_INTERFACE_DATA deviceInterface {};
    // The size must be set before the first enumeration call, which fails without it.
    deviceInterface.cbSize = sizeof (deviceInterface);
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces (list, nullptr, &usbDeviceInterfaceClass, index, &deviceInterface); ++index)
    {
        const auto path = interfacePath (list, deviceInterface);
        if (path.isNotEmpty())
            paths.add (path);
    }
    return paths.joinIntoString ("\n");
}

std::unique_ptr<UsbPresence> makeSystemUsbPresence() { return std::make_unique<SetupApiUsbPresence>(); }
} // namespace vemo

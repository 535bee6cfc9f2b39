/*
 * Turns the USB device folders of Linux's sysfs into one text with a line per device, sorted by
 * folder; a missing devices folder gives an empty string.
 */
#include "device/UsbPresence.h"

namespace vemo
{
SysfsUsbPresence::SysfsUsbPresence (juce::File sysfsRoot) : root (std::move (sysfsRoot)) {}

juce::String SysfsUsbPresence::devicePaths()
{
    const auto devices = root.getChildFile ("bus/usb/devices");
    if (! devices.isDirectory())
        return {};

    // Entries are symbolic links to the real device folders; sorted so the list is stable.
    auto folders = devices.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes);
    folders.sort();

    juce::StringArray lines;
    for (auto& folder : folders)
    {
        const auto vendorFile = folder.getChildFile ("idVendor");
        const auto productFile = folder.getChildFile ("idProduct");
        // USB interfaces such as 1-2:1.0 also have entries here but no ID files, so this skips
        // them.
        if (! vendorFile.existsAsFile() || ! productFile.existsAsFile())
            continue;
        const auto vendor = vendorFile.loadFileAsString().trim().toLowerCase();
        const auto product = productFile.loadFileAsString().trim().toLowerCase();
        if (vendor.isEmpty() || product.isEmpty())
            continue;
        // Folder 1-2 with IDs 12AB and 34cd gives usb#vid_12ab&pid_34cd#1-2.
        lines.add ("usb#vid_" + vendor + "&pid_" + product + "#" + folder.getFileName());
    }
    return lines.joinIntoString ("\n");
}
} // namespace vemo

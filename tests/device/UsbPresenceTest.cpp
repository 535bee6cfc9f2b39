/*
 * Tests the listing of USB devices against a folder tree laid out like Linux sysfs, plus one test
 * on the machine itself. The fixture provides a scratch folder as root, addDevice() fills it, and
 * the reader gets that root in place of /sys. The result is a text with one line per complete
 * device, made of vendor, product and link name.
 */
#include "device/UsbPresence.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace
{
class FakeSysfs : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if JUCE_WINDOWS
        GTEST_SKIP() << "sysfs and its symbolic links are Linux facilities";
#endif
        ASSERT_TRUE (scratch.ok());
        root = scratch.get();
    }

    // A device folder under sys/devices, linked from bus/usb/devices as the kernel does.
    void addDevice (const juce::String& name, const char* vendor, const char* product)
    {
        auto folder = root.getChildFile ("devices/pci0000:00/" + name);
        ASSERT_TRUE (folder.createDirectory());
        // A null pointer leaves the file out, which is how interfaces and incomplete devices are
        // made.
        if (vendor != nullptr)
        {
            ASSERT_TRUE (folder.getChildFile ("idVendor").replaceWithText (vendor));
        }
        if (product != nullptr)
        {
            ASSERT_TRUE (folder.getChildFile ("idProduct").replaceWithText (product));
        }
        auto links = root.getChildFile ("bus/usb/devices");
        ASSERT_TRUE (links.createDirectory());
        // The call is made on the target; its argument is the link to create.
        ASSERT_TRUE (folder.createSymbolicLink (links.getChildFile (name), true));
    }

    vemo::test::ScratchFolder scratch { "vemo-sysfs-" };
    juce::File root;
};

TEST_F (FakeSysfs, OneLinePerUsbDeviceWithItsIdentifiers)
{
    addDevice ("usb1", "1d6b\n", "0002\n");
    addDevice ("1-2", "1234\n", "0036\n");
    addDevice ("1-2:1.0", nullptr, nullptr); // an interface, not a device
    addDevice ("1-3", "ABCD\n", nullptr);    // incomplete
    // The lines are not in the order of creation, and the newline inside the id files is gone.
    EXPECT_EQ (SysfsUsbPresence (root).devicePaths(), "usb#vid_1234&pid_0036#1-2\nusb#vid_1d6b&pid_0002#usb1");
}

TEST_F (FakeSysfs, UpperCaseIdentifiersAreNormalised)
{
    addDevice ("2-1", "ABCD", "5004");
    EXPECT_EQ (SysfsUsbPresence (root).devicePaths(), "usb#vid_abcd&pid_5004#2-1");
}

TEST_F (FakeSysfs, MissingBusGivesAnEmptyList)
{
    // Three stages: a root without the bus, a root that does not exist, and a bus folder without
    // devices.
    EXPECT_EQ (SysfsUsbPresence (root).devicePaths(), "");
    EXPECT_EQ (SysfsUsbPresence (root.getChildFile ("nowhere")).devicePaths(), "");
    ASSERT_TRUE (root.getChildFile ("bus/usb/devices").createDirectory());
    EXPECT_EQ (SysfsUsbPresence (root).devicePaths(), "");
}

TEST (SystemUsbPresence, AnswersWithoutFailing)
{
    auto usb = makeSystemUsbPresence();
    ASSERT_NE (usb, nullptr);
    const auto paths = usb->devicePaths();
    // The machine's devices are unknown, so the check is limited to how a line starts.
    for (auto& line : juce::StringArray::fromLines (paths))
        EXPECT_TRUE (line.startsWith ("usb#vid_")) << line;
}
} // namespace

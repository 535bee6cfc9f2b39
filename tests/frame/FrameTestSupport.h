#pragma once

#include <gtest/gtest.h>

#include "support/DrainMessages.h"

#include "device/LinkState.h"
#include "device/MemoryMidiPorts.h"
#include "device/UsbPresence.h"
#include "frame/MainComponent.h"
#include "model/ConfigImage.h"

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace vemo::frametest
{
using Destination = MainComponent::Destination;

// Handles every posted message, including those posted while handling.
inline void drain() { test::drainMessages(); }

struct Delivery
{
    Destination to;
    int code, p1, p2, p3;

    bool operator== (const Delivery& o) const
    {
        return to == o.to && code == o.code && p1 == o.p1 && p2 == o.p2 && p3 == o.p3;
    }
};

inline const char* nameOf (Destination d)
{
    switch (d)
    {
        case Destination::devicePage: return "device page";
        case Destination::curvesPage: return "curves page";
        case Destination::assignmentPage: return "assignment page";
        case Destination::responsePage: return "pad-response page";
        case Destination::repeatPage: return "repeat page";
        case Destination::helpPage: return "help page";
        case Destination::deviceLink: return "device link";
        case Destination::dialog: return "dialog";
    }
    return "?";
}

inline std::ostream& operator<< (std::ostream& os, const Delivery& d)
{
    return os << nameOf (d.to) << " " << d.code << " (" << d.p1 << ", " << d.p2 << ", " << d.p3 << ")";
}

// A page frame on ports of the test's choice, with its device link's timer stopped, nothing put
// on the screen and nothing opened; it records everything it routes.
class FrameUnderTest
{
public:
    explicit FrameUnderTest (DevicePorts ports)
    {
        frame = std::make_unique<MainComponent> (ports);
        frame->getDeviceLink().stopTicking();
        frame->getDeviceLink().setInputDelivery (MsgProcessingCenter::InputDelivery::direct);
        frame->onDeliver = [this] (Destination to, int code, int p1, int p2, int p3) {
            delivered.push_back ({ to, code, p1, p2, p3 });
        };
        frame->showBusyWarning = [this] { ++busyWarnings; };
        frame->showThruLostDialog = [this] { ++thruLostDialogs; };
        frame->getHelpPage().openDocument = [this] (const juce::File& f) { guidesOpened.push_back (f); };
        // The questions a user answers, answered as the test says, and kept for it to read.
        frame->getDevicePage().askToWrite = [this] (const ChangeQuestion& question) {
            writeQuestions.push_back (question);
            return writeAnswer;
        };
        frame->askToPutBack = [this] (ChangeQuestion question, std::function<void (bool)> answer) {
            putBackQuestions.push_back (std::move (question));
            answer (putBackAnswer);
        };
        frame->getDevicePage().chooseBackup = [this] (std::vector<BackupEntry> entries) {
            backupLists.push_back (std::move (entries));
            return backupToRestore;
        };
    }

    ~FrameUnderTest()
    {
        frame.reset();
        drain();
    }

    MainComponent& operator*() { return *frame; }
    MainComponent* operator->() { return frame.get(); }

    std::unique_ptr<MainComponent> frame;
    std::vector<Delivery> delivered;
    std::vector<juce::File> guidesOpened;
    std::vector<ChangeQuestion> writeQuestions;
    bool writeAnswer = true;
    std::vector<ChangeQuestion> putBackQuestions;
    bool putBackAnswer = false;
    std::vector<std::vector<BackupEntry>> backupLists;
    std::optional<juce::File> backupToRestore;
    int busyWarnings = 0;
    int thruLostDialogs = 0;
};

// Every test starts from a fresh link state and blank images.
class FrameTest : public ::testing::Test
{
protected:
    FrameTest()
    {
        resetLinkState();
        resetImage (ConfigImage());
        resetImage (SyncedImage());
    }

    ~FrameTest() override { resetLinkState(); }
};

// A frame with no controller anywhere: no ports, no USB devices.
class LoneFrameTest : public FrameTest
{
protected:
    MemoryMidiPorts noPorts;
    FakeUsbPresence noUsb;
    FrameUnderTest frame { DevicePorts { noPorts, noUsb } };
};
} // namespace vemo::frametest

/*
 * Lists and opens the computer's MIDI ports through JUCE and wraps them in interfaces that carry
 * plain bytes. An opened input hands each message straight to the caller's callback once start has
 * been called; an output sends one message per call. A port that cannot be opened comes back as a
 * null pointer, so the wrappers handed out hold a device and use it without checking.
 */
#include "device/SystemMidiPorts.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace vemo
{
namespace
{
std::vector<PortInfo> toPortInfos (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    std::vector<PortInfo> result;
    result.reserve ((size_t) devices.size());
    for (auto& d : devices)
        result.push_back ({ d.name, d.identifier });
    return result;
}

// JUCE hands over whole messages (a SysEx from F0 to F7 in one piece).
class SystemInput : public OpenMidiInput
    , private juce::MidiInputCallback
{
public:
    SystemInput (const juce::String& identifier, MidiBytesCallback cb) : callback (std::move (cb))
    {
        device = juce::MidiInput::openDevice (identifier, this);
    }

    ~SystemInput() override
    {
        // The device is null when opening failed. Stopping it first ends the callbacks before the
        // members go.
        if (device != nullptr)
            device->stop();
    }

    bool isOpen() const { return device != nullptr; }
    void start() override { device->start(); }
    void stop() override { device->stop(); }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The pointer leads into JUCE's message, so the bytes are valid only until the callback
        // returns. JUCE calls this on a MIDI thread of its own.
        callback (message.getRawData(), (std::size_t) message.getRawDataSize());
    }

    MidiBytesCallback callback;
    std::unique_ptr<juce::MidiInput> device;
};

class SystemOutput : public OpenMidiOutput
{
public:
    explicit SystemOutput (std::unique_ptr<juce::MidiOutput> d) : device (std::move (d)) {}

    void send (const std::uint8_t* data, std::size_t size) override
    {
        if (size == 0)
            return;
        device->sendMessageNow (juce::MidiMessage (data, (int) size));
    }

private:
    std::unique_ptr<juce::MidiOutput> device;
};

class SystemMidiPorts : public MidiPorts
{
public:
    std::vector<PortInfo> inputs() override { return toPortInfos (juce::MidiInput::getAvailableDevices()); }
    std::vector<PortInfo> outputs() override { return toPortInfos (juce::MidiOutput::getAvailableDevices()); }

    std::unique_ptr<OpenMidiInput> openInput (const juce::String& identifier, MidiBytesCallback callback) override
    {
        // handleIncomingMidiMessage calls the callback unchecked, so an empty one must be turned
        // away here.
        if (! callback)
            return nullptr;
        auto input = std::make_unique<SystemInput> (identifier, std::move (callback));
        if (! input->isOpen())
            return nullptr;
        return input;
    }

    std::unique_ptr<OpenMidiOutput> openOutput (const juce::String& identifier) override
    {
        auto device = juce::MidiOutput::openDevice (identifier);
        if (device == nullptr)
            return nullptr;
        return std::make_unique<SystemOutput> (std::move (device));
    }
};
} // namespace

std::unique_ptr<MidiPorts> makeSystemMidiPorts() { return std::make_unique<SystemMidiPorts>(); }
} // namespace vemo

/*
 * Counts the messages passing between the device link and the inner MIDI ports, writes them as hex
 * lines when tracing, and can change one byte of a chosen outgoing message. Sends go through
 * Output, receptions through the callback wrapped in openInput; both call passed before handing
 * the bytes on, so a trace line comes before whatever the message causes. Trace, messages and
 * progress share an ErrorStream, whose mutex keeps the remembered progress length in step with the
 * terminal.
 */
#include "TracingMidiPorts.h"

#include <cstdio>
#include <ostream>
#include <vector>

namespace vemo::cli
{
juce::String traceLine (bool outgoing, const std::uint8_t* data, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string line (outgoing ? "out" : "in");
    // Each byte adds a blank and two digits: F0 7F received becomes "in F0 7F", 2 + 3 * 2 = 8
    // characters.
    line.reserve (line.size() + 3 * size);
    for (std::size_t i = 0; i < size; ++i)
    {
        line += ' ';
        line += digits[data[i] >> 4];
        line += digits[data[i] & 0x0F];
    }
    return juce::String (line);
}

void ErrorStream::writeLine (const juce::String& line)
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::string text;
    // A progress line being shown is cleared first so the message starts on a clean line.
    if (lastLength > 0)
        text = "\r" + std::string ((size_t) lastLength, ' ') + "\r";
    lastLength = 0;
    text += line.toStdString() + "\n";
    put (text);
}

void ErrorStream::rewriteLine (const juce::String& line)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto shown = line.toStdString();
    std::string text = "\r" + shown;
    // A shorter text would leave the end of the longer one visible. When "done" follows "50 of
    // 100", 9 - 4 = 5 blanks cover the rest, and the text is written again so that the cursor
    // stops right behind it.
    if ((int) shown.size() < lastLength)
        text += std::string ((size_t) lastLength - shown.size(), ' ') + "\r" + shown;
    lastLength = (int) shown.size();
    put (text);
}

// Called with the mutex held by writeLine or rewriteLine; it must not lock again, as std::mutex is
// not recursive.
void ErrorStream::put (const std::string& text)
{
    if (target != nullptr)
    {
        *target << text << std::flush;
        return;
    }
    std::fwrite (text.data(), 1, text.size(), stderr);
    std::fflush (stderr);
}

class TracingMidiPorts::Output : public OpenMidiOutput
{
public:
    Output (std::unique_ptr<OpenMidiOutput> innerIn, TracingMidiPorts& ownerIn) : inner (std::move (innerIn)),
                                                                                  owner (ownerIn) {}

    void send (const std::uint8_t* data, std::size_t size) override
    {
        // sent holds the messages already passed, so this one is number sent + 1: with garbleAt at
        // 3 it matches when sent is 2. The initial 0 matches nothing, as numbering starts at 1. At
        // 9 bytes or more, the changed index lies before the last byte.
        if (owner.sent.load() + 1 == owner.garbleAt.load() && data != nullptr && size > 8)
        {
            // The first data byte after a record's type, or a parameter's value; kept 7-bit.
            std::vector<std::uint8_t> garbled (data, data + size);
            garbled[size >= 12 ? 9 : 7] ^= 0x01;
            // Given the changed bytes, so the trace shows what really goes out.
            owner.passed (true, garbled.data(), size);
            inner->send (garbled.data(), size);
            return;
        }
        owner.passed (true, data, size);
        inner->send (data, size);
    }

private:
    std::unique_ptr<OpenMidiOutput> inner;
    TracingMidiPorts& owner;
};

TracingMidiPorts::TracingMidiPorts (MidiPorts& innerIn, ErrorStream& errorsIn, bool traceIn)
    : inner (innerIn),
      errors (errorsIn),
      trace (traceIn)
{
}

std::unique_ptr<OpenMidiInput> TracingMidiPorts::openInput (const juce::String& identifier, MidiBytesCallback callback)
{
    // The wrapper captures this, so the ports object must outlive the inputs it opened.
    return inner.openInput (identifier, [this, callback = std::move (callback)] (const std::uint8_t* data, std::size_t size) {
        passed (false, data, size);
        if (callback)
            callback (data, size);
    });
}

std::unique_ptr<OpenMidiOutput> TracingMidiPorts::openOutput (const juce::String& identifier)
{
    auto output = inner.openOutput (identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<Output> (std::move (output), *this);
}

void TracingMidiPorts::passed (bool outgoing, const std::uint8_t* data, std::size_t size)
{
    // Counted even when tracing is off; the counters are atomic because sends and receptions can
    // run on different threads.
    ++(outgoing ? sent : received);
    if (trace && data != nullptr)
        errors.writeLine (traceLine (outgoing, data, size));
}
} // namespace vemo::cli

#include "pages/device/tab0.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"

tab0::tab0 (juce::MessageListener* frame) : target (frame)
{
    setSize (1000, 700);
}

void tab0::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);
    // Being shown: the frame shows its own MIDI monitor.
    vemo::post (target, 61, 1, 0, 0);
}

void tab0::handleMessage (const juce::Message&)
{
}

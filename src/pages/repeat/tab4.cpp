#include "pages/repeat/tab4.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"

tab4::tab4 (juce::MessageListener* frame) : target (frame)
{
    setSize (1000, 700);
}

void tab4::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);
    // Being shown: the frame shows its own MIDI monitor.
    vemo::post (target, 61, 1, 0, 0);
}

void tab4::handleMessage (const juce::Message&)
{
}

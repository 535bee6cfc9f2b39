#include "pages/response/tab3.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"

tab3::tab3 (juce::MessageListener* frame) : target (frame)
{
    setSize (1000, 700);
}

void tab3::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);
    // Being shown: the frame shows its own MIDI monitor.
    vemo::post (target, 61, 1, 0, 0);
}

void tab3::handleMessage (const juce::Message&)
{
}

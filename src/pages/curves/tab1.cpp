#include "pages/curves/tab1.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"

tab1::tab1 (juce::MessageListener* frame) : target (frame)
{
    setSize (1000, 700);
}

void tab1::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);
    // Being shown: the page has its own velocity monitor, so the frame's monitor is off.
    vemo::post (target, 61, 0, 0, 0);
}

void tab1::handleMessage (const juce::Message&)
{
}

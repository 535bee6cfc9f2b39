#include "pages/assignment/tab2.h"

#include "pages/PageBackground.h"

tab2::tab2 (juce::MessageListener* frame) : target (frame)
{
    setSize (1000, 700);
}

void tab2::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);
}

void tab2::handleMessage (const juce::Message&)
{
}

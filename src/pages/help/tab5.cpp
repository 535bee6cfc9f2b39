#include "pages/help/tab5.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"

tab5::tab5 (juce::MessageListener* frame)
    : openDocument ([] (const juce::File& document) { document.startAsProcess(); }),
      target (frame)
{
    setSize (1000, 650);
}

void tab5::openUserGuide()
{
    // A missing guide or viewer is not reported: the user can simply try again.
    if (openDocument)
        openDocument (juce::File::getCurrentWorkingDirectory().getChildFile ("help.pdf"));
}

void tab5::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);
    // Being shown: no firmware staged here, and the frame shows its own MIDI monitor.
    vemo::post (target, 78, 0, 0, 0);
    vemo::post (target, 61, 1, 0, 0);
}

void tab5::handleMessage (const juce::Message&)
{
}

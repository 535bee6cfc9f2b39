#include "pages/help/tab5.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"
#include "ui/Pictures.h"

tab5::tab5 (juce::MessageListener* frame)
    : guidePlaces (vemo::userGuidePlacesOfThisProcess),
      openDocument (vemo::openWithDefaultViewer),
      target (frame),
      picture (vemo::emblemPicture())
{
    addAndMakeVisible (openButton);
    openButton.addListener (this);
    setSize (1000, 650);
}

tab5::~tab5()
{
    openButton.removeListener (this);
}

void tab5::openUserGuide()
{
    // A missing guide or viewer is not reported: the user can simply try again.
    if (! guidePlaces || ! openDocument)
        return;
    openDocument (vemo::findUserGuide (guidePlaces()));
}

void tab5::buttonClicked (juce::Button* button)
{
    if (button == &openButton)
        openUserGuide();
}

void tab5::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    openButton.setBounds (juce::Rectangle<float> (w * 0.184f, h * 0.3446f, w * 0.64f, h * 0.0985f).toNearestInt());
}

void tab5::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.drawImage (picture, { w * 0.749f, h * 0.7661f, w * 0.343f, h * 0.2461f },
                 juce::RectanglePlacement::centred);

    // Being shown: no firmware staged here, and the frame shows its own MIDI monitor.
    vemo::post (target, 78, 0, 0, 0);
    vemo::post (target, 61, 1, 0, 0);
}

void tab5::handleMessage (const juce::Message&)
{
}

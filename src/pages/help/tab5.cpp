/*
 * Joins one button to the search for the guide and to the desktop's viewer, and reports the
 * outcome in a label. The button and outside callers share openUserGuide, which goes through three
 * replaceable functions: where to look, whether a viewer exists and how to open. Painting has a
 * side effect: each paint posts two messages to the frame.
 */
#include "pages/help/tab5.h"

#include "device/CustomMessage.h"
#include "pages/PageBackground.h"
#include "ui/KeyboardAccess.h"
#include "ui/Pictures.h"

tab5::tab5 (juce::MessageListener* frame)
    : guidePlaces (vemo::userGuidePlacesOfThisProcess),
      openDocument (vemo::openWithDefaultViewer),
      viewerAvailable (vemo::documentViewerAvailable),
      target (frame),
      picture (vemo::emblemPicture())
{
    addAndMakeVisible (openButton);
    openButton.addListener (this);
    guideLabel.setJustificationType (juce::Justification::centredTop);
    guideLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    guideLabel.setEditable (false, false, false);
    // A deep folder still shows its whole path, squeezed.
    guideLabel.setMinimumHorizontalScale (0.4f);
    addAndMakeVisible (guideLabel);
    vemo::makeReachableByKeyboard (*this);
    // Runs resized, so it follows the creation of the button and the label.
    setSize (1000, 650);
}

tab5::~tab5()
{
    openButton.removeListener (this);
}

void tab5::openUserGuide()
{
    // viewerAvailable is not required here: when it is empty, a viewer is assumed and an existing
    // guide counts as handedOn.
    if (! guidePlaces || ! openDocument)
        return;
    // Where the guide is, always: without a viewer for it the user opens it by hand.
    const auto guide = vemo::findUserGuide (guidePlaces());
    auto opening = vemo::GuideOpening::handedOn;
    if (! guide.existsAsFile())
        opening = vemo::GuideOpening::missing;
    else if (viewerAvailable && ! viewerAvailable (guide))
        opening = vemo::GuideOpening::noViewer;
    // Called for all three outcomes. With a missing guide, openWithDefaultViewer returns without
    // doing anything; a replacement for it receives that path too.
    openDocument (guide);
    guideLabel.setText (vemo::userGuideText (opening, guide), juce::dontSendNotification);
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
    // Below the button, above the emblem.
    guideLabel.setBounds (juce::Rectangle<float> (w * 0.05f, h * 0.47f, w * 0.9f, h * 0.2f).toNearestInt());
    guideLabel.setFont (juce::Font (juce::jmax (14.0f, h * 0.03f)).withTypefaceStyle ("Regular"));
}

void tab5::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.drawImage (picture, { w * 0.749f, h * 0.7661f, w * 0.343f, h * 0.2461f },
                 juce::RectanglePlacement::centred);

    // Being shown: no firmware staged here, and the frame shows its own MIDI monitor.
    vemo::post (target, vemo::pagerequest::firmwareKind, 0, 0, 0);
    vemo::post (target, vemo::pagerequest::pageShown, 1, 0, 0);
}

void tab5::handleMessage (const juce::Message&)
{
}

#include "app/NewComponent.h"

#include "ui/Pictures.h"

namespace vemo
{
juce::Rectangle<double> letterbox (double width, double height)
{
    if (width / height <= frameAspectRatio)
    {
        const double placedHeight = width / frameAspectRatio;
        return { 0.0, (height - placedHeight) / 2.0, width, placedHeight };
    }

    const double placedWidth = height * frameAspectRatio;
    return { (width - placedWidth) / 2.0, 0.0, placedWidth, height };
}
} // namespace vemo

NewComponent::NewComponent()
{
    mainComponent = std::make_unique<MainComponent>();
    addAndMakeVisible (*mainComponent);
    mainComponent->setName ("new component");
    mainComponent->setBounds (0, 0, 1200, 700);

    background = vemo::loadPicture ("background.png");
    setSize (1200, 700);
}

NewComponent::~NewComponent() = default;

void NewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));
    g.drawImage (background, getLocalBounds().toFloat());

    if (fullScreen)
    {
        // Around where the frame actually sits: the letterbox is rarely whole pixels, and an
        // outline drawn around it would be smeared over two pixels and miss the frame's edge.
        g.setColour (juce::Colour (0xff808080));
        g.drawRect (mainComponent->getBounds().expanded (1), 1);
    }
}

void NewComponent::resized()
{
    if (! fullScreen)
    {
        mainComponent->setBounds (getLocalBounds());
        return;
    }

    placedArea = vemo::letterbox (getWidth(), getHeight());
    mainComponent->setBounds (placedArea.toNearestInt());
}

void NewComponent::setFullScreen (bool shouldBeFullScreen)
{
    fullScreen = shouldBeFullScreen;
    repaint();
}

#include "frame/MainComponent.h"

MainComponent::MainComponent()
{
    setSize (1200, 700);
}

MainComponent::~MainComponent() = default;

void MainComponent::handleMessage (const juce::Message&)
{
}

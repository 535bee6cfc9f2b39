#include "app/Application.h"

void KDOT_APPApplication::initialise (const juce::String&)
{
    mainWindow.reset();
    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " (Version " + getApplicationVersion() + ")");
}

void KDOT_APPApplication::shutdown()
{
    mainWindow.reset();
}

void KDOT_APPApplication::systemRequestedQuit()
{
    quit();
}

KDOT_APPApplication::MainWindow::MainWindow (const juce::String& title)
    : DocumentWindow (title,
                      juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    auto* content = new juce::Component();
    content->setSize (1200, 700);
    setContentOwned (content, true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void KDOT_APPApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

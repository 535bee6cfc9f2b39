#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KDOT_APPApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Vemo Editor"; }
    const juce::String getApplicationVersion() override { return "1.11"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    bool backButtonPressed() override { return false; }
    void systemRequestedQuit() override;

    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& title);
        void closeButtonPressed() override;
    };

private:
    std::unique_ptr<MainWindow> mainWindow;
};

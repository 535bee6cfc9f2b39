#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/EditorPorts.h"
#include "app/QuitSignals.h"

class KDOT_APPApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Vemo Editor"; }
    const juce::String getApplicationVersion() override { return "1.11"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    // The command line chooses the controller's ports (vemo::EditorPorts); other arguments are ignored.
    // SIGTERM and SIGINT quit as the close button does; --sim-save is written after the window is gone.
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
        void resized() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    // Outlive the window, whose device link says goodbye through them.
    std::unique_ptr<vemo::EditorPorts> ports;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<vemo::QuitSignals> quitSignals;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/EditorPorts.h"
#include "model/Backups.h"
#include "app/QuitSignals.h"

class KDOT_APPApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Vemo Editor"; }
    const juce::String getApplicationVersion() override { return VEMO_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    // The command line chooses the controller's ports (vemo::EditorPorts) and where backups go:
    // --backup-folder DIR, by default the user's backup folder with hardware and none with
    // --simulate. Other arguments are ignored.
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
    void keepBackups (const juce::StringArray& arguments);

    // Outlive the window, whose device link says goodbye through them.
    std::unique_ptr<vemo::EditorPorts> ports;
    // A copy of the configuration each time it has been read from the controller.
    std::unique_ptr<vemo::ConfigBackups> backups;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<vemo::QuitSignals> quitSignals;
};

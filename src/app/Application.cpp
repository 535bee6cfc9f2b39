/*
 * Starts the editor from its command line and takes it down again. Start-up either prints a
 * message and quits, or sets up the ports, the window, the backups and the signal handling in that
 * order. Shutdown lets the window go before the backups and ports it uses. The close button and
 * the quit signals both end in systemRequestedQuit, where unsaved changes can hold the quit back.
 * Exit code 2 stands for a command line that could not be followed, 1 for a simulation that could
 * not be saved.
 */
#include "app/Application.h"

#include "app/CommandLineInfo.h"
#include "app/NewComponent.h"
#include "app/QuitProcedure.h"
#include "app/QuitSignals.h"
#include "frame/DevicePorts.h"
#include "model/ConfigImage.h"

#include <iostream>

void KDOT_APPApplication::initialise (const juce::String& commandLine)
{
    mainWindow.reset();
    // The true keeps quoted text together as one token, quotes included, so a path with spaces
    // survives; the quotes come off where the path is used.
    const auto arguments = juce::StringArray::fromTokens (commandLine, true);
    // Answered before anything needs a display, so it works in a terminal without one.
    if (const auto info = vemo::commandLineInfo (arguments, getApplicationName(), getApplicationVersion()))
    {
        vemo::useStartingTerminal();
        std::cout << *info << std::flush;
        quit();
        return;
    }
    ports = vemo::EditorPorts::fromCommandLine (arguments);
    if (ports->startError().isNotEmpty())
    {
        vemo::useStartingTerminal();
        std::cerr << "VemoEditor: " << ports->startError() << std::endl;
        // shutdown() still runs after quit(). With ports null it skips the simulation save, which
        // could otherwise write files for a refused command line.
        ports.reset();
        setApplicationReturnValue (2);
        quit();
        return;
    }
    vemo::useEditorPorts (&ports->midi(), &ports->usb());
    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " (Version " + getApplicationVersion() + ")");
    ports->attachTo (*mainWindow);
    keepBackups (arguments);
    quitSignals = std::make_unique<vemo::QuitSignals> ([this] { systemRequestedQuit(); });
}

void KDOT_APPApplication::keepBackups (const juce::StringArray& arguments)
{
    // The virtual controller's configurations are no one's work: no backups of them unless asked.
    juce::String folder;
    // The last folder given wins: "--backup-folder a --backup-folder=b" ends with b. A bare
    // --backup-folder at the very end changes nothing.
    for (int i = 0; i < arguments.size(); ++i)
    {
        if (arguments[i] == "--backup-folder" && i + 1 < arguments.size())
            folder = arguments[i + 1];
        else if (arguments[i].startsWith ("--backup-folder="))
            folder = arguments[i].fromFirstOccurrenceOf ("=", false, false);
    }
    // getChildFile keeps an absolute path as it is and resolves a relative one against the working
    // directory. A folder named here also turns backups on in simulation.
    if (folder.unquoted().isNotEmpty())
        backups = std::make_unique<vemo::ConfigBackups> (juce::File::getCurrentWorkingDirectory().getChildFile (folder.unquoted()));
    else if (ports->simulatedController() == nullptr)
        backups = std::make_unique<vemo::ConfigBackups> (vemo::defaultBackupFolder());

    if (auto* content = dynamic_cast<NewComponent*> (mainWindow->getContentComponent()))
    {
        auto& frame = content->getMainComponent();
        frame.onConfigurationRead = [this] {
            if (backups != nullptr)
                backups->keep (vemo::ConfigImage());
        };
        // The page gets a bare pointer, null when there are no backups, so the window must be
        // destroyed before backups is.
        frame.getDevicePage().backups = backups.get();
        // Shown once the read's own messages are handled, not in the middle of them.
        frame.askToPutBack = [&frame] (ChangeQuestion question, std::function<void (bool)> answer) {
            // The frame may be deleted before the posted call runs; the answer is then never
            // given.
            juce::Component::SafePointer<MainComponent> safe (&frame);
            juce::MessageManager::callAsync ([safe, question = std::move (question), answer = std::move (answer)]() mutable {
                if (safe != nullptr)
                    answer (vemo::askChangeQuestion (std::move (question), safe.getComponent()));
            });
        };
    }
}

void KDOT_APPApplication::shutdown()
{
    // Goes first, so that no signal can ask for a quit while the rest is being torn down.
    quitSignals.reset();
    mainWindow.reset();
    backups.reset();
    vemo::useEditorPorts (nullptr, nullptr);
    if (ports != nullptr)
    {
        juce::String why;
        if (! ports->saveSimulation (why))
        {
            std::cerr << "VemoEditor: " << why << std::endl;
            setApplicationReturnValue (1);
        }
    }
    ports.reset();
}

void KDOT_APPApplication::systemRequestedQuit()
{
    // The question sits on the window's own content, so "Yes" reaches the frame that owns the device link.
    auto* content = mainWindow != nullptr ? mainWindow->getContentComponent() : nullptr;

    if (vemo::decideQuit ([content] { return vemo::askQuitQuestion (content); }))
        quit();
}

KDOT_APPApplication::MainWindow::MainWindow (const juce::String& title)
    : DocumentWindow (title,
                      juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new NewComponent(), true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());

    auto* content = getContentComponent();
    setResizeLimits (1050, 650, 65000, 65000);
    // The ratio comes from the content's starting size, 1200 by 700, so about 1.714.
    getConstrainer()->setFixedAspectRatio (content->getWidth() / static_cast<double> (content->getHeight()));
    setVisible (true);
}

void KDOT_APPApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void KDOT_APPApplication::MainWindow::resized()
{
    DocumentWindow::resized();

    if (auto* content = dynamic_cast<NewComponent*> (getContentComponent()))
    {
        content->setBounds (getContentComponentBorder().subtractedFrom (getLocalBounds()));
        // The content's layout depends on this flag, and setBounds above may already have laid it
        // out with the old one, or not at all if the size is unchanged. Hence the explicit
        // resized() afterwards.
        content->setFullScreen (isFullScreen());
        content->resized();
    }
}

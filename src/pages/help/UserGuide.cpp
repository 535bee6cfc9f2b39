#include "pages/help/UserGuide.h"

#if JUCE_WINDOWS
#include <windows.h>
#include <shellapi.h>
#else
#include <cstdlib>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vemo
{
namespace
{
juce::File executableFile()
{
#if JUCE_LINUX
    // The library resolves a relative start path against the working directory of the moment;
    // the kernel's link names the program wherever it was started from.
    const juce::File self ("/proc/self/exe");
    if (self.isSymbolicLink())
        return self.getLinkedTarget();
#endif
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace

juce::File installedDocumentationFolder (const juce::File& executableFolder)
{
    return executableFolder.getParentDirectory().getChildFile ("share").getChildFile ("doc").getChildFile ("vemo-editor");
}

UserGuidePlaces userGuidePlacesOfThisProcess()
{
    const auto executableFolder = executableFile().getParentDirectory();
    return { juce::File::getCurrentWorkingDirectory(), executableFolder,
             installedDocumentationFolder (executableFolder) };
}

juce::File findUserGuide (const UserGuidePlaces& places)
{
    for (const auto* folder : { &places.workingDirectory, &places.executableFolder, &places.documentationFolder })
    {
        if (*folder == juce::File())
            continue;
        const auto guide = folder->getChildFile (userGuideFileName);
        if (guide.existsAsFile())
            return guide;
    }
    return places.workingDirectory.getChildFile (userGuideFileName);
}

namespace
{
#if ! JUCE_WINDOWS
constexpr const char* opener = "xdg-open";

// The opener on the search path, as execvp finds it.
bool openerPresent()
{
    const auto* path = std::getenv ("PATH");
    juce::StringArray folders;
    folders.addTokens (path != nullptr ? juce::String (path) : juce::String ("/usr/local/bin:/usr/bin:/bin"), ":", {});
    for (const auto& folder : folders)
    {
        const auto candidate = juce::File::getCurrentWorkingDirectory().getChildFile (folder.isEmpty() ? juce::String (".") : folder).getChildFile (opener);
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return true;
    }
    return false;
}
#endif
} // namespace

void openWithDefaultViewer (const juce::File& document)
{
    if (! document.existsAsFile())
        return;
#if JUCE_WINDOWS
    // The path is a string of any length; the shell gets it as it stands.
    ShellExecuteW (nullptr, nullptr, document.getFullPathName().toWideCharPointer(), L"", nullptr, SW_SHOWDEFAULT);
#else
    // The desktop's opener, started without a shell so that no character of the path is
    // interpreted. The intermediate child ends at once, so no zombie is left behind and the
    // viewer lives on its own.
    const auto path = document.getFullPathName().toStdString();
    const auto child = fork();
    if (child == 0)
    {
        if (fork() == 0)
        {
            setsid();
            const char* const argv[] = { opener, path.c_str(), nullptr };
            execvp (argv[0], const_cast<char* const*> (argv));
            _exit (127);
        }
        _exit (0);
    }
    if (child > 0)
        waitpid (child, nullptr, 0);
#endif
}

bool documentViewerAvailable (const juce::File& document)
{
#if JUCE_WINDOWS
    // Results up to 32 are errors, "no program is associated with this type" among them.
    WCHAR program[MAX_PATH] {};
    return (INT_PTR) FindExecutableW (document.getFullPathName().toWideCharPointer(), nullptr, program) > 32;
#else
    juce::ignoreUnused (document);
    return openerPresent();
#endif
}

juce::String userGuideText (GuideOpening opening, const juce::File& guide)
{
    const auto path = guide.getFullPathName();
    switch (opening)
    {
        case GuideOpening::handedOn: return "Opening the user guide:\n" + path;
        case GuideOpening::missing: return "The user guide is missing. It belongs here:\n" + path;
        case GuideOpening::noViewer: return "No program here opens PDF files. The user guide is:\n" + path;
    }
    return path;
}
} // namespace vemo

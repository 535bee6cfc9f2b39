#pragma once

#include <juce_core/juce_core.h>

namespace vemo
{
// The guide's file name wherever it lies.
inline constexpr const char* userGuideFileName = "help.pdf";

// Where the documentation lies when installed: bin/VemoEditor beside share/doc/vemo-editor.
juce::File installedDocumentationFolder (const juce::File& executableFolder);

// The folders looked at for the guide, in order. An editor started from a menu or a file manager
// rarely has the guide in its working directory, so the executable's folder and the installed
// documentation come next.
struct UserGuidePlaces
{
    juce::File workingDirectory;
    juce::File executableFolder;
    juce::File documentationFolder;
};

// The places of this process.
UserGuidePlaces userGuidePlacesOfThisProcess();

// The first existing guide among the places; when there is none, the one in the working
// directory, which is where the guide has always been expected.
juce::File findUserGuide (const UserGuidePlaces& places);

// Hands a document to the desktop's viewer for its type and returns at once. A missing
// document is not handed on.
void openWithDefaultViewer (const juce::File& document);

// Whether anything here can show the document: on Windows a program associated with its type,
// elsewhere the desktop's opener (which then picks the viewer itself).
bool documentViewerAvailable (const juce::File& document);

// What the help page can say about an attempt to open the guide.
enum class GuideOpening
{
    handedOn, // given to the viewer
    missing,  // no such file
    noViewer, // nothing here opens documents of its type
};

// The help page's text about the guide: what happened, and always the guide's full path, so
// the user can open it by hand when no viewer showed it.
juce::String userGuideText (GuideOpening opening, const juce::File& guide);
} // namespace vemo

#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <system_error>

namespace vemo::test
{
// A folder in the temporary directory that belongs to one test alone, removed with everything
// in it when the object goes. CTest runs test processes side by side: the folder's name is made
// unique by creating it (mkdir fails when the name exists), never by first looking whether the
// name is free, which two processes can do at the same moment.
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& prefix = "vemo-test-")
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
        for (int attempt = 0; attempt < 100 && folder == juce::File(); ++attempt)
        {
            const auto candidate = temp.getChildFile (prefix + juce::Uuid().toString());
            std::error_code error;
            if (std::filesystem::create_directory (pathOf (candidate), error))
                folder = candidate;
        }
    }

    ~ScratchFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    // False when no folder could be made (the temporary directory is missing or read-only).
    bool ok() const { return folder.isDirectory(); }
    const juce::File& get() const { return folder; }
    juce::File child (const juce::String& name) const { return folder.getChildFile (name); }

private:
    static std::filesystem::path pathOf (const juce::File& file)
    {
#if JUCE_WINDOWS
        return std::filesystem::path (file.getFullPathName().toWideCharPointer());
#else
        return std::filesystem::path (file.getFullPathName().toStdString());
#endif
    }

    juce::File folder;
};
} // namespace vemo::test

#include "model/ConfigFile.h"

#include <algorithm>
#include <vector>

namespace vemo
{
juce::String fileOutcomeText (FileOutcome outcome)
{
    switch (outcome)
    {
        case FileOutcome::loaded: return "Please Wait While File Is Loading...";
        case FileOutcome::loadFailed: return "File is loaded fail,Please try again.";
        case FileOutcome::notCorrect:
        case FileOutcome::tooLong: return "File is not correct.";
        case FileOutcome::saved: return "File is saved now.";
        case FileOutcome::saveFailed: return "File is saved fail,Please try again.";
    }
    return {};
}

FileOutcome readConfigFile (const juce::File& file, ImageBytes& image)
{
    if (file == juce::File() || file.isDirectory())
        return FileOutcome::loadFailed;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return FileOutcome::loadFailed;

    // One byte more than an image tells an over-long file apart without trusting its reported
    // length, and keeps the read bounded whatever the path names.
    std::vector<std::uint8_t> bytes ((size_t) imageSize + 1);
    size_t got = 0;
    while (got < bytes.size())
    {
        const int n = in.read (bytes.data() + got, (int) (bytes.size() - got));
        if (n <= 0)
            break;
        got += (size_t) n;
    }
    if (in.getStatus().failed())
        return FileOutcome::loadFailed;

    if (got < imageHeader.size() || ! std::equal (imageHeader.begin(), imageHeader.end(), bytes.begin()))
        return FileOutcome::notCorrect;
    if (got > (size_t) imageSize)
        return FileOutcome::tooLong;

    std::copy_n (bytes.begin(), got, image.begin());
    return FileOutcome::loaded;
}

FileOutcome loadConfigFile (const juce::File& file, ImageBytes& edited, ImageBytes& synced)
{
    const auto outcome = readConfigFile (file, edited);
    if (outcome == FileOutcome::loaded)
        synced = edited;
    return outcome;
}

FileOutcome loadConfigFile (const juce::File& file) { return loadConfigFile (file, ConfigImage(), SyncedImage()); }

FileOutcome saveConfigFile (const juce::File& file, const ImageBytes& image)
{
    if (file == juce::File() || file.isDirectory())
        return FileOutcome::saveFailed;

    // Written beside the target and moved over it only when complete, so a failed save
    // (full disk, pulled drive) leaves the earlier file as it was.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (image.data(), image.size()))
            return FileOutcome::saveFailed;
        out.flush();
        if (out.getStatus().failed())
            return FileOutcome::saveFailed;
    }
    return temporary.overwriteTargetFileWithTemporary() ? FileOutcome::saved : FileOutcome::saveFailed;
}

FileOutcome saveConfigFile (const juce::File& file) { return saveConfigFile (file, ConfigImage()); }

juce::File configFileFromPath (const juce::String& path)
{
    if (path.trim().isEmpty())
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::String fileNameForLabel (const juce::String& path)
{
    const int cut = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return path.substring (cut + 1);
}
} // namespace vemo

/*
 * Keeps a limited set of configuration copies in one folder, with the file names as the sole
 * record of their age. keep() follows a fixed sequence: make the folder, compare with the newest
 * copy, find a free name, save, then delete what exceeds the limit. list() supplies both the
 * comparison and the deletion, so the name check it applies decides which files count as backups.
 */
#include "model/Backups.h"

#include "model/ConfigFile.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vemo
{
namespace
{
const juce::String prefix ("vemo-backup-");
const juce::String extension (".vemo");
// Two digits are what isBackupFileName() accepts after the seconds; a number of 100 would give a
// name that list() skips.
constexpr int maxSameSecond = 99;

juce::File linuxDataHome()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // Relative values are invalid by the base directory rules and are ignored.
    if (juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}
} // namespace

juce::File defaultBackupFolder()
{
#if JUCE_LINUX || JUCE_BSD
    const auto base = linuxDataHome();
#else
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
    return base.getChildFile ("VemoEditor").getChildFile ("backups");
}

juce::String backupFileName (juce::Time when, int sameSecondNumber)
{
    auto name = prefix + when.formatted ("%Y-%m-%d_%H-%M-%S");
    // The first copy has no number. The second ends in "_02.vemo", and since '_' sorts after '.',
    // it still counts as newer than the plain name.
    if (sameSecondNumber > 1)
        name << "_" << juce::String (sameSecondNumber).paddedLeft ('0', 2);
    return name + extension;
}

bool isBackupFileName (const juce::String& fileName)
{
    if (! fileName.startsWith (prefix) || ! fileName.endsWith (extension))
        return false;
    const auto stamp = fileName.substring (prefix.length(), fileName.length() - extension.length());
    // YYYY-MM-DD_HH-MM-SS, optionally _NN
    if (stamp.length() != 19 && stamp.length() != 22)
        return false;
    // Checks the shape and not the values, so month 99 passes. Positions 0 to 18 are the time; a
    // 22-character stamp adds '_' at 19 and two digits.
    for (int i = 0; i < stamp.length(); ++i)
    {
        const auto c = stamp[i];
        const bool separator = i == 4 || i == 7 || i == 13 || i == 16;
        const bool underscore = i == 10 || i == 19;
        if (separator ? c != '-' : underscore ? c != '_'
                                              : ! juce::CharacterFunctions::isDigit (c))
            return false;
    }
    return true;
}

// A count of 0 or less becomes 1, so dropOldest() cannot empty the folder.
ConfigBackups::ConfigBackups (juce::File folderIn, int keepCountIn)
    : folder (std::move (folderIn)),
      keepCount (std::max (1, keepCountIn))
{
}

juce::Array<juce::File> ConfigBackups::list() const
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*" + extension, juce::File::findFiles))
        if (isBackupFileName (entry.getFile().getFileName()))
            found.add (entry.getFile());

    std::sort (found.begin(), found.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName() > b.getFileName(); });
    return found;
}

bool ConfigBackups::equalsNewest (const ImageBytes& image) const
{
    const auto copies = list();
    if (copies.isEmpty())
        return false;

    // A copy of another length differs: a shorter one would only be compared where it has bytes.
    if (copies.getFirst().getSize() != (juce::int64) image.size())
        return false;
    // A newest copy that cannot be read counts as different, so a new one gets written.
    auto newest = std::make_unique<ImageBytes>();
    return readConfigFile (copies.getFirst(), *newest) == FileOutcome::loaded && *newest == image;
}

ConfigBackups::Result ConfigBackups::keep (const ImageBytes& image, juce::Time when)
{
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return Result::failed;
    if (equalsNewest (image))
        return Result::unchanged;

    // Stays an empty File when all 99 names for this second are taken, which ends in failed below.
    juce::File target;
    for (int n = 1; n <= maxSameSecond; ++n)
    {
        auto candidate = folder.getChildFile (backupFileName (when, n));
        if (! candidate.exists())
        {
            target = candidate;
            break;
        }
    }
    if (target == juce::File() || saveConfigFile (target, image) != FileOutcome::saved)
        return Result::failed;

    // Set after a successful save, so unchanged and failed leave the earlier path in place.
    // Deleting comes last, so a failed save costs no old copy.
    written = target;
    dropOldest();
    return Result::written;
}

void ConfigBackups::dropOldest()
{
    // Newest first, so with 52 copies and a limit of 50 the entries 50 and 51 go.
    const auto copies = list();
    for (int i = keepCount; i < copies.size(); ++i)
        copies[i].deleteFile();
}
} // namespace vemo

/*
 * Shows one configuration file or compares two, without a controller. Each command loads its files
 * through readForViewing, which starts from a reset image and turns a refused file into a message
 * and an exit code, then passes the images to the report functions for text or JSON. Nothing is
 * written to out until the needed files have loaded, so a failed run leaves it untouched.
 */
#include "FileCommands.h"

#include "ConfigReport.h"
#include "model/ConfigFile.h"

#include <ostream>

namespace vemo::cli
{
juce::File fileFromArgument (const juce::String& path)
{
    // getChildFile takes an absolute path as it stands, so only relative paths depend on the
    // working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

FileCheck readConfiguration (const juce::File& file, ImageBytes& image)
{
    FileCheck check;
    const auto name = "'" + file.getFullPathName() + "'";
    FileReport report;
    switch (readConfigFile (file, image, &report))
    {
        case FileOutcome::loaded:
            check.ok = true;
            check.bytesRead = report.bytesRead;
            if (report.bytesRead < imageSize)
                check.shortNote = name + " holds only " + juce::String (report.bytesRead) + " of " + juce::String (imageSize) + " bytes";
            return check;
        case FileOutcome::notCorrect:
            check.error = "bad file " + name + ": not a Vemo configuration (it does not start with F0 00 20 54 30 F7)";
            break;
        case FileOutcome::tooLong:
            check.error = "bad file " + name + ": longer than a Vemo configuration (" + juce::String (imageSize) + " bytes)";
            break;
        case FileOutcome::loadFailed:
        case FileOutcome::saved:
        case FileOutcome::saveFailed:
            // Any outcome but loaded ends as an error; here the reader's own reason is preferred
            // and the general text fills in when it gives none.
            check.error = "bad file " + name + ": " + (report.reason.isNotEmpty() ? report.reason : juce::String ("it cannot be read"));
            break;
    }
    check.exitCode = exitBadFile;
    return check;
}

namespace
{
bool readForViewing (const juce::String& path, ImageBytes& image, std::ostream& err, int& exitCode)
{
    // The reset must come before the read: a file of 100 bytes replaces bytes 0 to 99 only, and
    // the rest has to hold the fresh configuration that the warning below promises.
    resetImage (image);
    const auto check = readConfiguration (fileFromArgument (path), image);
    if (! check.ok)
    {
        err << "vemo-cli: " << check.error << "\n";
        exitCode = check.exitCode;
        return false;
    }
    if (check.shortNote.isNotEmpty())
        err << "vemo-cli: warning: " << check.shortNote << "; the rest reads as a fresh configuration\n";
    return true;
}
} // namespace

int runShow (const Options& options, std::ostream& out, std::ostream& err)
{
    ImageBytes image;
    int exitCode = exitOk;
    if (! readForViewing (options.files[0], image, err, exitCode))
        return exitCode;
    const auto title = fileFromArgument (options.files[0]).getFileName();
    if (options.json)
        out << juce::JSON::toString (showJson (image, title)) << "\n";
    else
        out << showText (image, title);
    return exitOk;
}

int runDiff (const Options& options, std::ostream& out, std::ostream& err)
{
    ImageBytes a, b;
    int exitCode = exitOk;
    // The || stops at the first file that fails, so two bad files give one error, the one for the
    // first.
    if (! readForViewing (options.files[0], a, err, exitCode) || ! readForViewing (options.files[1], b, err, exitCode))
        return exitCode;
    const auto changes = compareImages (a, b);
    if (options.json)
        out << juce::JSON::toString (diffJson (changes, options.all)) << "\n";
    else
        out << diffText (changes, options.all);
    // The count gets the same all flag as the report, and a script can tell the result from the
    // exit code without parsing the text.
    return shownCount (changes, options.all) == 0 ? exitOk : exitDifferent;
}
} // namespace vemo::cli

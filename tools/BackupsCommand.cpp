/*
 * Turns the backup list of a folder into printed lines, with the time cut out of each file name.
 */
#include "BackupsCommand.h"

#include "CliOptions.h"
#include "model/Backups.h"

namespace vemo::cli
{
int runBackups (const juce::File& folder, std::ostream& out, std::ostream& err)
{
    const auto copies = ConfigBackups (folder).list();
    if (copies.isEmpty())
    {
        err << "no backups in " << folder.getFullPathName() << "\n";
        return exitOk;
    }
    for (const auto& file : copies)
    {
        // The name holds the local time it was taken: vemo-backup-YYYY-MM-DD_HH-MM-SS[_NN].vemo
        const auto stamp = file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("vemo-backup-", false, false);
        // Characters 0 to 9 are the date and 11 to 18 the time: 2024-05-01_13-45-09_02 gives
        // 2024-05-01 13:45:09, without the _02.
        const auto when = stamp.substring (0, 10) + " " + stamp.substring (11, 19).replaceCharacter ('-', ':');
        out << when << "  " << file.getFullPathName() << "\n";
    }
    return exitOk;
}
} // namespace vemo::cli

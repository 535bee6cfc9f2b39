#pragma once

#include "model/ConfigImage.h"

#include <juce_core/juce_core.h>

namespace vemo
{
// Where the editor keeps its automatic backups: $XDG_DATA_HOME (or ~/.local/share)/VemoEditor/backups
// on Linux, %APPDATA%\VemoEditor\backups on Windows.
juce::File defaultBackupFolder();

// "vemo-backup-2026-12-13_03-09-33.vemo" for a copy taken at that local time; a second copy in
// the same second gets "_02", and so on, so names sort in the order the copies were taken.
juce::String backupFileName (juce::Time when, int sameSecondNumber = 1);
bool isBackupFileName (const juce::String& fileName);

// Copies of the controller's configuration kept each time the editor has read it whole, so that an
// earlier configuration is always one "Load Vemo Config" away. A copy equal to the newest one is
// not kept again, and only the newest `keepCount` stay. Failures (no folder, no space, no
// permission) are reported by the result and change nothing else.
class ConfigBackups
{
public:
    static constexpr int defaultKeepCount = 50;

    enum class Result
    {
        written,
        unchanged, // equal to the newest copy, nothing written
        failed,
    };

    explicit ConfigBackups (juce::File folder, int keepCount = defaultKeepCount);

    Result keep (const ImageBytes& image, juce::Time when = juce::Time::getCurrentTime());

    // The backups in the folder, newest first; other files there are not ours and are left alone.
    juce::Array<juce::File> list() const;

    const juce::File& getFolder() const noexcept { return folder; }
    // The file the last keep() wrote.
    const juce::File& lastWritten() const noexcept { return written; }

private:
    bool equalsNewest (const ImageBytes& image) const;
    void dropOldest();

    juce::File folder;
    int keepCount;
    juce::File written;
};
} // namespace vemo

#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace vemo::cli
{
// Lists the editor's automatic backups in `folder`, newest first: the time each was taken and its
// path, one a line. No backups (or no folder yet) is no error.
int runBackups (const juce::File& folder, std::ostream& out, std::ostream& err);
} // namespace vemo::cli

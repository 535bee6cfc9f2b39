/*
 * Keeps whole image snapshots in a ring and steps a cursor through them for undo and redo.
 * Positions count from the oldest snapshot and are turned into array slots by adding the ring
 * start. Recording is off at first, so reset or setEnabled has to come before push has any effect.
 */
#include "model/EditHistory.h"

#include <algorithm>

namespace vemo
{
void copyRanges (const ImageBytes& from, ImageBytes& to, const std::vector<ByteRange>& ranges)
{
    for (const auto& range : ranges)
    {
        // Subtracting the count, instead of adding it to the offset, keeps a huge offset from
        // overflowing int.
        if (range.offset < 0 || range.count <= 0 || range.offset > imageSize - range.count)
            continue;
        std::copy_n (from.begin() + range.offset, range.count, to.begin() + range.offset);
    }
}

EditHistory::EditHistory()
    : slots (std::make_unique<std::array<ImageBytes, slotCount>>())
{
    for (auto& image : *slots)
        resetImage (image);
}

ImageBytes& EditHistory::physicalSlot (int index)
{
    return (*slots)[(size_t) ((oldest + index) % slotCount)];
}

const ImageBytes& EditHistory::slot (int index) const
{
    index = std::clamp (index, 0, slotCount - 1);
    return (*slots)[(size_t) ((oldest + index) % slotCount)];
}

void EditHistory::push (bool overwrite, const ImageBytes& source)
{
    if (! enabled)
        return;

    if (! overwrite)
    {
        // When full, the cursor stays at 15 and the ring start moves: with oldest going from 0 to
        // 1, position 15 becomes slot (1 + 15) % 16 = 0.
        if (cursorIndex + 1 >= slotCount)
            oldest = (oldest + 1) % slotCount; // the oldest slot becomes the newest
        else
            ++cursorIndex;
        topIndex = cursorIndex;
    }

    physicalSlot (cursorIndex) = source;
}

void EditHistory::push (bool overwrite) { push (overwrite, ConfigImage()); }

void EditHistory::reset (const ImageBytes& source)
{
    cursorIndex = 0;
    topIndex = 0;
    // Must precede the push, which returns early while recording is disabled.
    enabled = true;
    push (true, source);
}

void EditHistory::reset() { reset (ConfigImage()); }

bool EditHistory::moveCursor (int step)
{
    const int target = cursorIndex + step;
    if (target < 0 || target > topIndex)
        return false;
    cursorIndex = target;
    return true;
}

bool restoreFromHistory (EditHistory& history, int step, ImageBytes& image, const std::vector<ByteRange>& ranges)
{
    if (! history.moveCursor (step))
        return false;
    copyRanges (history.current(), image, ranges);
    return true;
}
} // namespace vemo

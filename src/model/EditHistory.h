#pragma once

#include "model/ConfigImage.h"

#include <array>
#include <memory>
#include <vector>

namespace vemo
{
// A stretch of image bytes that one page owns and restores or commits on its own.
struct ByteRange
{
    int offset;
    int count;
};

// Copies the given stretches of one image into another; stretches outside the image are skipped.
void copyRanges (const ImageBytes& from, ImageBytes& to, const std::vector<ByteRange>& ranges);

// One page's undo history: 16 whole snapshots of the image, oldest first.
// The slots form a ring, so dropping the oldest state when the history is full costs one
// image copy rather than fifteen; slot(i) always gives the i-th oldest snapshot.
class EditHistory
{
public:
    static constexpr int slotCount = 16;

    EditHistory();

    // The history is large; copying one by accident would be costly.
    EditHistory (const EditHistory&) = delete;
    EditHistory& operator= (const EditHistory&) = delete;

    // Records the image: overwrite replaces the state at the cursor, otherwise a new state
    // goes above the cursor and every redo state is dropped. Does nothing while disabled.
    void push (bool overwrite, const ImageBytes& source);
    void push (bool overwrite);

    // Makes the given image the only state and starts recording.
    void reset (const ImageBytes& source);
    void reset();

    // Moves the cursor by step when the new position lies within 0..top; false otherwise,
    // and the cursor stays where it was.
    bool moveCursor (int step);

    bool canUndo() const { return cursorIndex > 0; }
    bool canRedo() const { return cursorIndex < topIndex; }

    int cursor() const { return cursorIndex; }
    int top() const { return topIndex; }
    bool isEnabled() const { return enabled; }
    void setEnabled (bool shouldRecord) { enabled = shouldRecord; }

    // index 0..15; other indexes are clamped into that range.
    const ImageBytes& slot (int index) const;
    const ImageBytes& current() const { return slot (cursorIndex); }

private:
    ImageBytes& physicalSlot (int index);

    std::unique_ptr<std::array<ImageBytes, slotCount>> slots;
    int oldest = 0;
    int cursorIndex = 0;
    int topIndex = 0;
    bool enabled = false;
};

// Moves the history cursor by step and, when that was possible, copies the given stretches of
// the snapshot now at the cursor into the image. Returns false (and copies nothing) at the ends.
bool restoreFromHistory (EditHistory& history, int step, ImageBytes& image, const std::vector<ByteRange>& ranges);
} // namespace vemo

#pragma once

#include "model/EditHistory.h"
#include "pages/shared/PageTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// What the editing pages share. Each page writes an edit into ConfigImage at once; what differs
// is when it is recorded and sent:
//   - a box or button edit: editing.edited() records a snapshot and sends at once;
//   - a slider move: editing.sliderMoved (slider) only marks it; the page's timer calls
//     editing.tick(), which records and sends once the mouse has let go of the slider;
//   - "Undo"/"Redo" (buttons or Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y through keyPressed): the page's
//     own byte ranges come back from the snapshot, then refresh and send run;
//   - "Save To Vemo": editing.saving() shows "Saving..." for a few ticks;
//   - a configuration reload: editing.reloaded() makes the image the only snapshot and starts
//     recording (nothing is recorded before the first reload).
// The pieces are usable alone (the curves page keeps its own history in the curve editor).
namespace vemo
{
// The save button's countdown: disabled and "Saving..." for some timer ticks, then back.
class SaveCountdown
{
public:
    explicit SaveCountdown (juce::Button& saveButton) : button (saveButton) {}

    void start (int ticks);
    // Once per page timer tick; the last one enables the button with the text "Save to Vemo ".
    void tick();
    bool isRunning() const { return ticksLeft > 0; }

private:
    juce::Button& button;
    int ticksLeft = 0;
};

// A slider change that waits until the user lets go of the slider. Add it as a listener of the
// sliders it watches, so that it sees their drags start and end.
class PendingSliderCommit : public juce::Slider::Listener
{
public:
    enum class Release
    {
        mouseUp,     // the mouse button is no longer down on the slider
        pointerLeft, // ... and the pointer is no longer over it
    };

    explicit PendingSliderCommit (Release rule = Release::mouseUp) : release (rule) {}

    void mark (juce::Slider& slider) { pending = &slider; }
    void clear() { pending = nullptr; }
    juce::Slider* pendingSlider() const { return pending.getComponent(); }

    // True once for a marked change whose slider has been let go; the mark is cleared.
    bool takeReleased();

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider* slider) override { dragged = slider; }
    void sliderDragEnded (juce::Slider* slider) override;

private:
    Release release;
    juce::Component::SafePointer<juce::Slider> pending;
    juce::Component::SafePointer<juce::Slider> dragged;
};

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo: clicks the button (asynchronously, and only
// when it is enabled). Returns whether the key was one of these.
bool clickForHistoryKey (const juce::KeyPress& key, juce::Button& undo, juce::Button& redo);

// A page's undo history over its own byte ranges of ConfigImage, its undo/redo buttons,
// the pending slider and the save countdown.
class PageEditing
{
public:
    struct Buttons
    {
        juce::Button& save;
        juce::Button& undo;
        juce::Button& redo;
    };

    PageEditing (Buttons buttons, std::vector<ByteRange> ownRanges, int saveTicks);

    // Posts the page's send request.
    std::function<void()> send;
    // Shows ConfigImage in the page's controls without change notifications.
    std::function<void()> refresh;

    // Records a snapshot and sends.
    void edited();
    // Records a snapshot without sending (edits that reach the controller with the next send).
    void recordOnly();
    void sliderMoved (juce::Slider& slider) { pendingSlider.mark (slider); }
    // Order: buttons' enabled states, pending slider commit, save countdown.
    void tick();
    void updateHistoryButtons();

    // Restore the page's ranges from the previous/next snapshot, refresh and send; nothing at the ends.
    bool undo();
    bool redo();
    void reloaded();
    void saving() { countdown.start (saveCountdownTicks); }
    // "Save To Vemo" with the page's store request. A slider change still waiting for its
    // release (a value typed into a slider's box, then the button clicked) is recorded and sent
    // first, and the store then waits until the countdown ends: stored at once, the controller
    // would keep the value from before the change.
    void save (std::function<void()> store);

    bool keyPressed (const juce::KeyPress& key) { return clickForHistoryKey (key, undoButton, redoButton); }

    // True once the page's bytes of ConfigImage differ from when this was last asked, unless a
    // slider change is still waiting (its own writes must not move the slider under the mouse).
    // The controller's own edits change the image in place; the page shows them on its timer.
    bool takeImageChange();

    EditHistory& history() { return edits; }
    PendingSliderCommit& pending() { return pendingSlider; }
    const SaveCountdown& saveCountdown() const { return countdown; }

private:
    bool step (int direction);
    // Records and sends a slider change still waiting for its release; false when there is none.
    bool commitWaitingSlider();

    juce::Button& undoButton;
    juce::Button& redoButton;
    std::vector<ByteRange> ranges;
    int saveCountdownTicks;
    EditHistory edits;
    PendingSliderCommit pendingSlider;
    SaveCountdown countdown;
    std::function<void()> storeAfterCountdown;
    std::vector<std::uint8_t> lastSeen;
};
} // namespace vemo

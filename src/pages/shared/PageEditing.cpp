#include "pages/shared/PageEditing.h"

namespace vemo
{
void SaveCountdown::start (int ticks)
{
    ticksLeft = juce::jmax (1, ticks);
    button.setEnabled (false);
    button.setButtonText ("Saving...");
}

void SaveCountdown::tick()
{
    if (ticksLeft == 0 || --ticksLeft > 0)
        return;
    button.setEnabled (true);
    button.setButtonText ("Save to Vemo ");
}

//==============================================================================
bool PendingSliderCommit::takeReleased()
{
    auto* slider = pending.getComponent();
    if (slider == nullptr)
    {
        pending = nullptr;
        return false;
    }
    // A drag reported by the slider counts as held even when no real mouse is down.
    const bool held = slider == dragged.getComponent() || slider->isMouseButtonDown() || (release == Release::pointerLeft && slider->isMouseOver());
    if (held)
        return false;
    pending = nullptr;
    return true;
}

void PendingSliderCommit::sliderDragEnded (juce::Slider* slider)
{
    if (dragged.getComponent() == slider)
        dragged = nullptr;
}

//==============================================================================
bool clickForHistoryKey (const juce::KeyPress& key, juce::Button& undo, juce::Button& redo)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    juce::Button* target = nullptr;
    if (letter == 'z')
        target = mods.isShiftDown() ? &redo : &undo;
    else if (letter == 'y' && ! mods.isShiftDown())
        target = &redo;
    if (target == nullptr)
        return false;
    if (target->isEnabled())
        target->triggerClick();
    return true;
}

//==============================================================================
PageEditing::PageEditing (Buttons buttons, std::vector<ByteRange> ownRanges, int saveTicks)
    : undoButton (buttons.undo),
      redoButton (buttons.redo),
      ranges (std::move (ownRanges)),
      saveCountdownTicks (saveTicks),
      countdown (buttons.save)
{
    updateHistoryButtons();
}

void PageEditing::recordOnly()
{
    edits.push (false);
    // The timer would enable "Undo" within a tick anyway; doing it now lets a quick click work.
    updateHistoryButtons();
}

void PageEditing::edited()
{
    recordOnly();
    if (send)
        send();
}

void PageEditing::updateHistoryButtons()
{
    undoButton.setEnabled (edits.canUndo());
    redoButton.setEnabled (edits.canRedo());
}

void PageEditing::tick()
{
    updateHistoryButtons();
    if (pendingSlider.takeReleased())
        edited();
    countdown.tick();
    if (storeAfterCountdown != nullptr && ! countdown.isRunning())
    {
        const auto store = std::move (storeAfterCountdown);
        storeAfterCountdown = nullptr;
        store();
    }
}

bool PageEditing::commitWaitingSlider()
{
    if (pendingSlider.pendingSlider() == nullptr)
        return false;
    pendingSlider.clear();
    edited();
    return true;
}

void PageEditing::save (std::function<void()> store)
{
    if (commitWaitingSlider())
    {
        storeAfterCountdown = std::move (store);
    }
    else if (store != nullptr)
    {
        store();
    }
    countdown.start (saveCountdownTicks);
}

bool PageEditing::step (int direction)
{
    // A slider change still waiting for its commit is the newest edit: recorded (and sent) first,
    // so that undo takes back that change and not the one before it.
    commitWaitingSlider();
    if (! restoreFromHistory (edits, direction, ConfigImage(), ranges))
        return false;
    if (refresh)
        refresh();
    updateHistoryButtons();
    if (send)
        send();
    return true;
}

bool PageEditing::takeImageChange()
{
    std::vector<std::uint8_t> now;
    const auto& image = ConfigImage();
    for (const auto& range : ranges)
        if (range.offset >= 0 && range.count > 0 && range.offset <= imageSize - range.count)
            now.insert (now.end(), image.begin() + range.offset, image.begin() + range.offset + range.count);
    if (pendingSlider.pendingSlider() != nullptr || now == lastSeen)
        return false;
    const bool first = lastSeen.empty();
    lastSeen = std::move (now);
    return ! first;
}

bool PageEditing::undo() { return step (-1); }
bool PageEditing::redo() { return step (1); }

void PageEditing::reloaded()
{
    // A change pending from before the reload belongs to the old configuration, and so does a
    // store still waiting for it.
    pendingSlider.clear();
    storeAfterCountdown = nullptr;
    edits.reset();
    updateHistoryButtons();
}
} // namespace vemo

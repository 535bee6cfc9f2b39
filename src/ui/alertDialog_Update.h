#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

// What the question box asks; any value other than midiThruLost and confirmation presents
// the unsaved-changes question.
enum class DialogMode : std::uint8_t
{
    quitQuestion = 0,
    midiThruLost = 4,
    confirmation = 6,
};

// The editor's one modal question box (400 x 200), shown in a window titled "Confirmation".
// The result 100 is the positive answer of the mode, 0 the negative one.
class alertDialog_Update : public juce::Component
    , public juce::MessageListener
    , public juce::Timer
    , public juce::Button::Listener
{
public:
    static constexpr int positiveResult = 100;
    static constexpr int negativeResult = 0;
    // Built with a target, the dialog also remembers it for every later dialog built without one.
    explicit alertDialog_Update (juce::MessageListener* notificationTarget = nullptr);
    ~alertDialog_Update() override;

    void setMode (DialogMode newMode);
    // A line under the question saying what answering yes replaces.
    void setDetail (const juce::String& newDetail);
    DialogMode getMode() const noexcept { return mode; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    // Closes the save display with 0 once the save has ended; ignores everything else.
    void handleMessage (const juce::Message& message) override;

    // One-second tick: counts closeCountdown down and closes with 0 when it goes from 1 to 0.
    void timerCallback() override;

    // Ends the modal state of the dialog window holding this box with the given result.
    // Also the way to close early from outside, e.g. when the save has finished.
    void closeWithResult (int result);

    // What closing the window or pressing Escape means: "Cancel" while a question is asked;
    // nothing while the save is running, which ends by itself.
    void dismiss();

    // The result of the last close, if the dialog has been closed.
    std::optional<int> getCloseResult() const noexcept { return closeResult; }
    int getCloseCountdown() const noexcept { return closeCountdown; }
    // "Yes" at quit was chosen and the save has not ended yet.
    bool isSaving() const noexcept { return saving; }
    juce::MessageListener* getTarget() const noexcept { return target.get(); }

    juce::Button& getYesButton() noexcept { return yesButton; }
    juce::Button& getNoButton() noexcept { return noButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    const juce::Label& getMessageLabel() const noexcept { return messageLabel; }

    // The target remembered from the last dialog built with one (null once that listener is gone).
    static juce::MessageListener* getRememberedTarget();

private:
    void showQuestion (const juce::String& text, bool withYesAndNo);
    void startSaving();
    void finishSaving();

    DialogMode mode = DialogMode::quitQuestion;
    juce::String detail;
    juce::WeakReference<juce::MessageListener> target;
    juce::Label messageLabel;
    juce::TextButton yesButton { "Yes" };
    juce::TextButton noButton { "No" };
    juce::TextButton cancelButton { "Cancel" };
    int closeCountdown = 0;
    bool saving = false;
    std::optional<int> closeResult;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (alertDialog_Update)
};

namespace vemo
{
// Shows the dialog in a modal window titled "Confirmation", centred on centreAround (or the
// screen), and returns the result it closed with.
int runDialogModally (alertDialog_Update& dialog, juce::Component* centreAround);
} // namespace vemo

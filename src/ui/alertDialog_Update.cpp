/*
 * Shows one of three questions over a background picture and reports the choice as the result of a
 * modal loop. setMode and setDetail choose the text and buttons, and every way out goes through
 * closeWithResult. Saving takes longer: startSaving posts a request to the target and hides the
 * buttons, and the dialog then waits for handleMessage to receive the end of the save. The target
 * is remembered across dialogs, so a later one can be built without naming it.
 */
#include "ui/alertDialog_Update.h"

#include "device/CustomMessage.h"
#include "device/MessageCodes.h"
#include "model/ConfigImage.h"
#include "ui/ModalWindow.h"
#include "ui/Pictures.h"

namespace
{
const juce::String quitQuestionText ("Temporary data are unsaved. Do you want to save them?");
const juce::String midiThruLostText ("Vemo MIDI thru lose! Please check it.");
const juce::String confirmationText ("Do you really want to continue?");
const juce::String savingText ("Saving to your Vemo.Please wait...\nWarning: Do not disconnect the USB!");

const juce::Colour buttonColour (0xFFFF7F50);

// Shared by all dialogs and created on first use. The reference is weak, so it reads as null once
// the listener has been deleted.
juce::WeakReference<juce::MessageListener>& rememberedTarget()
{
    static juce::WeakReference<juce::MessageListener> remembered;
    return remembered;
}
} // namespace

alertDialog_Update::alertDialog_Update (juce::MessageListener* notificationTarget)
{
    // A null argument keeps the target of an earlier dialog instead of clearing it.
    if (notificationTarget != nullptr)
        rememberedTarget() = notificationTarget;

    target = rememberedTarget();

    addAndMakeVisible (messageLabel);
    messageLabel.setFont (juce::Font (18.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    messageLabel.setJustificationType (juce::Justification::centredTop);
    messageLabel.setEditable (false, false, false);
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    messageLabel.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    messageLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    for (auto* button : { &yesButton, &noButton, &cancelButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        button->addListener (this);
    }

    background = vemo::loadPicture ("dialog_background.png");

    showQuestion (quitQuestionText, true);
    setSize (400, 200);
    // Ticks once a second to drive the countdown in timerCallback.
    startTimer (1000);
}

alertDialog_Update::~alertDialog_Update()
{
    stopTimer();
}

juce::MessageListener* alertDialog_Update::getRememberedTarget()
{
    return rememberedTarget().get();
}

void alertDialog_Update::setMode (DialogMode newMode)
{
    mode = newMode;

    switch (mode)
    {
        // This message is only a notice, so Cancel is its one button.
        case DialogMode::midiThruLost: showQuestion (midiThruLostText, false); break;
        case DialogMode::confirmation: showQuestion (confirmationText, true); break;
        case DialogMode::quitQuestion:
        default: showQuestion (quitQuestionText, true); break;
    }
}

void alertDialog_Update::setDetail (const juce::String& newDetail)
{
    detail = newDetail;
    // Running the mode again rebuilds the text from the new detail.
    setMode (mode);
}

void alertDialog_Update::showQuestion (const juce::String& text, bool withYesAndNo)
{
    // The detail follows the question after a blank line; without one the question stands alone.
    messageLabel.setText (detail.isEmpty() ? text : text + "\n\n" + detail, juce::dontSendNotification);
    messageLabel.setVisible (true);
    yesButton.setVisible (withYesAndNo);
    noButton.setVisible (withYesAndNo);
    cancelButton.setVisible (true);
}

void alertDialog_Update::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323E44));
    g.drawImage (background, getLocalBounds().toFloat());
}

void alertDialog_Update::resized()
{
    // At 400 x 200 the label is 296 x 104 at (48, 24), the buttons are 24 high at y 144, and
    // Cancel is 77 wide. The buttons' x positions are fixed, so another width would not move them.
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const int buttonY = juce::roundToInt (h * 0.72f);
    const int buttonHeight = juce::roundToInt (h * 0.12f);

    messageLabel.setBounds (juce::roundToInt (w * 0.12f), juce::roundToInt (h * 0.12f),
                            juce::roundToInt (w * 0.74f), juce::roundToInt (h * 0.52f));
    yesButton.setBounds (45, buttonY, 80, buttonHeight);
    noButton.setBounds (165, buttonY, 80, buttonHeight);
    cancelButton.setBounds (288, buttonY, juce::roundToInt (w * 0.1925f), buttonHeight);
}

void alertDialog_Update::buttonClicked (juce::Button* button)
{
    // The mode decides what the buttons return. In a confirmation, Yes is positive while No and
    // Cancel are both negative. Otherwise Yes starts a save, No is negative and Cancel is
    // positive, so callers must read the result according to the mode they set.
    const bool confirming = mode == DialogMode::confirmation;

    if (button == &yesButton)
    {
        if (confirming)
            closeWithResult (positiveResult);
        else
            startSaving();
    }
    else if (button == &noButton)
    {
        closeWithResult (negativeResult);
    }
    else if (button == &cancelButton)
    {
        closeWithResult (confirming ? negativeResult : positiveResult);
    }
}

void alertDialog_Update::startSaving()
{
    // The device link marks the configuration as saved once the controller has acknowledged it.
    vemo::post (target.get(), vemo::pagerequest::quitSave, 1, 0, 0);

    yesButton.setVisible (false);
    noButton.setVisible (false);
    cancelButton.setVisible (false);
    messageLabel.setText (savingText, juce::dontSendNotification);
    messageLabel.setVisible (true);

    // The display stays until the save has ended, however long the controller takes: closing
    // after a fixed time would cut a slow save short and lose the rest of the configuration.
    // With nobody to run the save, it has ended already.
    saving = true;
    if (target == nullptr)
        finishSaving();
}

void alertDialog_Update::handleMessage (const juce::Message& message)
{
    if (auto* m = dynamic_cast<const CCustomMessage*> (&message))
        if (m->code == vemo::pageevent::saveEnded && saving)
            finishSaving();
}

void alertDialog_Update::finishSaving()
{
    saving = false;
    // The same result as No: once the save has ended, the caller goes on as if there were nothing
    // left to ask.
    closeWithResult (negativeResult);
}

void alertDialog_Update::timerCallback()
{
    --closeCountdown;

    // Closes only on the tick that reaches exactly 0: a count of 3 closes on the third tick, while
    // one that starts at 0 goes to -1 and does not close.
    if (closeCountdown == 0)
        closeWithResult (negativeResult);
}

void alertDialog_Update::closeWithResult (int result)
{
    // Kept even when no window is modal, so the result is recorded without a modal loop.
    closeResult = result;

    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        if (window->isCurrentlyModal (false))
            window->exitModalState (result);
}

void alertDialog_Update::dismiss()
{
    // Cancel is hidden during a save, so the close button and Escape do nothing until it has
    // ended. At other times they give Cancel's result for the current mode.
    if (cancelButton.isVisible())
        buttonClicked (&cancelButton);
}

namespace vemo
{
// Blocks until the dialog closes; the mode and detail should be set beforehand. The caller keeps
// ownership of the dialog.
int runDialogModally (alertDialog_Update& dialog, juce::Component* centreAround)
{
    // The library's window would close with 0 on its close button or Escape, which at quit means
    // "quit without saving"; here both act like the dialog's own "Cancel".
    return runInModalWindow (dialog, "Confirmation", centreAround, [&dialog] { dialog.dismiss(); });
}
} // namespace vemo

/*
 * Runs a component the caller owns inside a dialog window, blocking in a modal loop until
 * exitModalState is called. The close button and Escape only call dismiss, so the window stays
 * open unless that callback ends the modal state.
 */
#include "ui/ModalWindow.h"

namespace
{
class ModalWindow : public juce::DialogWindow
{
public:
    ModalWindow (juce::Component& content, const juce::String& title, juce::Component* centreAround, std::function<void()> dismissIn)
        : DialogWindow (title, juce::Colour (0xFFF0FFFF), true, true,
                        centreAround != nullptr ? juce::Component::getApproximateScaleFactorForComponent (centreAround)
                                                : 1.0f),
          dismiss (std::move (dismissIn))
    {
        // Passing true fits the window to the content, which must happen before centring because
        // that uses the window's size.
        setContentNonOwned (&content, true);
        centreAroundComponent (centreAround, getWidth(), getHeight());
        setResizable (false, false);
        setUsingNativeTitleBar (false);
    }

    void closeButtonPressed() override { dismiss(); }

    bool escapeKeyPressed() override
    {
        dismiss();
        return true;
    }

private:
    std::function<void()> dismiss;
};
} // namespace

namespace vemo
{
int runInModalWindow (juce::Component& content, const juce::String& title, juce::Component* centreAround,
                      std::function<void()> dismiss)
{
    ModalWindow window (content, title, centreAround, std::move (dismiss));
    const int result = window.runModalLoop();
    // Detaches the content before the window is destroyed; the caller still owns it.
    window.clearContentComponent();
    return result;
}
} // namespace vemo

#include "app/QuitProcedure.h"

#include "model/ConfigImage.h"
#include "ui/alertDialog_Update.h"

namespace vemo
{
bool quitNeedsQuestion()
{
    return hasUnsavedChanges();
}

bool decideQuit (const std::function<int()>& askQuestion)
{
    // A second close request while the question is up would stack a second question.
    if (quitQuestionShowing != 0)
        return false;

    if (! quitNeedsQuestion())
        return true;

    quitQuestionShowing = 1;
    const int result = askQuestion();
    quitQuestionShowing = 0;
    return result != alertDialog_Update::positiveResult;
}

std::unique_ptr<alertDialog_Update> makeQuitQuestion()
{
    return std::make_unique<alertDialog_Update>();
}

int askQuitQuestion (juce::Component* windowContent)
{
    auto question = makeQuitQuestion();
    return runDialogModally (*question, windowContent);
}
} // namespace vemo

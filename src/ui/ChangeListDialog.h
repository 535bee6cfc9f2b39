#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/ChangeList.h"
#include "ui/MyStyle.h"

#include <optional>

// What a write will change, shown before it starts: a heading ("Load "live.vemo"?"), the count
// ("37 settings in 4 scenes will change"), the changes grouped by scene and page in a list that
// scrolls, and two answers ("Load" / "Cancel", "Put Back" / "Discard").
struct ChangeQuestion
{
    juce::String heading;
    vemo::ChangeList changes;
    juce::String yesText;
    juce::String noText;
};

class ChangeListDialog : public juce::Component
    , private juce::ListBoxModel
{
public:
    explicit ChangeListDialog (ChangeQuestion question);
    ~ChangeListDialog() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The answer, once given; closing the window counts as the negative one.
    std::optional<bool> getAnswer() const noexcept { return answer; }
    void answerWith (bool yes);

    // The list as shown, one row each: group titles and, indented, their lines.
    int getNumRows() override;
    juce::String rowText (int row) const;
    bool isTitleRow (int row) const;

    juce::Label& getHeadingLabel() noexcept { return heading; }
    juce::Label& getCountLabel() noexcept { return count; }
    juce::ListBox& getList() noexcept { return list; }
    juce::TextButton& getYesButton() noexcept { return yesButton; }
    juce::TextButton& getNoButton() noexcept { return noButton; }

private:
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;

    struct Row
    {
        juce::String text;
        bool title;
    };

    std::vector<Row> rows;
    std::optional<bool> answer;
    MyStyle style;
    juce::Label heading, count;
    juce::ListBox list { "Changes", this };
    juce::TextButton yesButton, noButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChangeListDialog)
};

namespace vemo
{
// Shows the question modally in a window centred on the component and returns true for the
// positive answer.
bool askChangeQuestion (ChangeQuestion question, juce::Component* centreAround);
} // namespace vemo

/*
 * Turns a set of grouped changes into one flat list and asks a yes-or-no question about it. The
 * constructor takes everything it shows out of the question, so nothing refers back to it later.
 * Both buttons and the window's dismissal end in answerWith, which stores the answer and then
 * closes the modal window. askChangeQuestion wraps this in one blocking call.
 */
#include "ui/ChangeListDialog.h"

#include "ui/ModalWindow.h"

namespace
{
const juce::Colour coral (MyStyle::accentArgb);
const juce::Colour surface (MyStyle::surfaceArgb);
constexpr int rowHeight = 22;

void styleLabel (juce::Label& label, float size, bool bold)
{
    label.setFont (juce::Font (size, bold ? juce::Font::bold : juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType (juce::Justification::centredLeft);
}

} // namespace

ChangeListDialog::ChangeListDialog (ChangeQuestion question)
{
    for (const auto& group : question.changes.groups)
    {
        // A group with two lines becomes three rows: its title, then the lines. The rows must be
        // complete before updateContent, which reads their number through getNumRows.
        rows.push_back ({ group.title, true });
        for (const auto& line : group.lines)
            rows.push_back ({ line, false });
    }

    styleLabel (heading, 18.0f, true);
    styleLabel (count, 16.0f, false);
    heading.setText (question.heading, juce::dontSendNotification);
    count.setText (question.changes.countText(), juce::dontSendNotification);
    yesButton.setButtonText (question.yesText);
    noButton.setButtonText (question.noText);
    yesButton.onClick = [this] { answerWith (true); };
    noButton.onClick = [this] { answerWith (false); };

    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    list.setColour (juce::ListBox::outlineColourId, coral);
    list.setOutlineThickness (1);
    list.updateContent();

    setLookAndFeel (&style);
    for (auto* part : std::initializer_list<juce::Component*> { &heading, &count, &list, &yesButton, &noButton })
        addAndMakeVisible (part);
    // Nothing to list: the count says so, and the empty list box is left out.
    list.setVisible (! rows.empty());
    setSize (560, 460);
}

// The look is a member and is destroyed before the Component base, so it has to be detached while
// it still exists.
ChangeListDialog::~ChangeListDialog() { setLookAndFeel (nullptr); }

void ChangeListDialog::answerWith (bool yes)
{
    // Stored before the window is looked up, so the answer is kept even when the dialog stands in
    // no DialogWindow.
    answer = yes;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (yes ? 1 : 0);
}

int ChangeListDialog::getNumRows() { return (int) rows.size(); }

juce::String ChangeListDialog::rowText (int row) const
{
    return juce::isPositiveAndBelow (row, (int) rows.size()) ? rows[(size_t) row].text : juce::String();
}

bool ChangeListDialog::isTitleRow (int row) const
{
    return juce::isPositiveAndBelow (row, (int) rows.size()) && rows[(size_t) row].title;
}

void ChangeListDialog::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // The list box may ask for rows past the last one to fill its empty space; those stay blank.
    if (! juce::isPositiveAndBelow (row, (int) rows.size()))
        return;
    const auto& shown = rows[(size_t) row];
    if (shown.title)
        g.fillAll (surface);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (15.0f, shown.title ? juce::Font::bold : juce::Font::plain));
    const int indent = shown.title ? 6 : 22;
    g.drawText (shown.text, indent, 0, width - indent - 4, height, juce::Justification::centredLeft, true);
}

void ChangeListDialog::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xFFF0FFFF)); }

void ChangeListDialog::resized()
{
    // At 560 x 460 the margins leave 532 x 432, and the list gets 334 of that height, room for
    // fifteen rows. The buttons are cut from the right, so the negative one is outermost.
    auto area = getLocalBounds().reduced (14);
    heading.setBounds (area.removeFromTop (28));
    count.setBounds (area.removeFromTop (26));
    auto buttons = area.removeFromBottom (34);
    area.removeFromBottom (10);
    list.setBounds (area);
    noButton.setBounds (buttons.removeFromRight (120));
    buttons.removeFromRight (12);
    yesButton.setBounds (buttons.removeFromRight (120));
}

namespace vemo
{
bool askChangeQuestion (ChangeQuestion question, juce::Component* centreAround)
{
    ChangeListDialog dialog (std::move (question));
    // Closing the window or pressing Escape is the negative answer, never the positive one.
    const int result = runInModalWindow (dialog, "Confirmation", centreAround, [&dialog] { dialog.answerWith (false); });
    // Both the loop's result and the stored answer must be positive; a loop that ended without any
    // answer counts as no.
    return result == 1 && dialog.getAnswer().value_or (false);
}
} // namespace vemo

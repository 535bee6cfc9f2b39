/*
 * Shows the repeat settings held in the configuration image and writes each edit straight back
 * into it. The control listeners store a value first and then tell editing, which has been given
 * sendSettings and refresh as its hooks. A 200 ms timer drives editing and shows the image again
 * when it has changed. Requests to the frame carry no setting values, so the image has to be up to
 * date before one is posted.
 */
#include "pages/repeat/tab4.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "model/GlobalFieldText.h"
#include "pages/PageBackground.h"
#include "pages/shared/PageLayout.h"
#include "ui/KeyboardAccess.h"

namespace
{
// Field numbers as getGlobalField and setGlobalField take them. For the boxes the stored value is
// the item's index from 0, so the third swing choice stores 2 in field 23; the sliders store their
// number itself.
constexpr int repeatField = 18;
constexpr int clockField = 19;
constexpr int tempoField = 20;
constexpr int divisionField = 21;
constexpr int gateField = 22;
constexpr int swingField = 23;
constexpr int modeField = 24;

constexpr int tempoResetValue = 120;
constexpr int gateResetValue = 50;

const juce::Colour coral (0xFFFF7F50);

// Where each row sits on the 1000 x 700 page.
constexpr float boxRow1 = 110.0f, boxRow2 = 190.0f, gateRow = 300.0f, tempoRow = 390.0f, rowHeight = 34.0f;
} // namespace

// Lists and ranges are filled before refresh runs, because a box without items can select nothing
// and a slider limits a value to its range. The timer starts last, when the hooks and controls it
// reaches are ready.
tab4::tab4 (juce::MessageListener* frame)
    : target (frame),
      editing ({ saveButton, undoButton, redoButton }, vemo::repeatPageRanges(), 5)
{
    const std::pair<juce::Component*, const char*> ids[] = {
        { &saveButton, "save" },
        { &undoButton, "undo" },
        { &redoButton, "redo" },
        { &repeatBox, "repeat" },
        { &clockBox, "clock" },
        { &modeBox, "repeatMode" },
        { &divisionBox, "timeDivision" },
        { &swingBox, "swing" },
        { &gateSlider, "gate" },
        { &gateReset, "gateReset" },
        { &tempoSlider, "tempo" },
        { &tempoReset, "tempoReset" },
    };
    for (auto& [component, id] : ids)
    {
        component->setComponentID (id);
        addAndMakeVisible (component);
    }

    for (auto* button : { &saveButton, &undoButton, &redoButton, &gateReset, &tempoReset })
        button->addListener (this);
    saveButton.setColour (juce::TextButton::buttonColourId, coral);

    const std::pair<juce::ComboBox*, int> boxes[] = {
        { &repeatBox, repeatField },
        { &clockBox, clockField },
        { &modeBox, modeField },
        { &divisionBox, divisionField },
        { &swingBox, swingField },
    };
    for (auto& [box, field] : boxes)
    {
        // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected". The rest of the
        // page works with indices, which start at 0.
        box->addItemList (vemo::globalFieldChoices (field), 1);
        box->addListener (this);
    }

    for (auto* slider : { &gateSlider, &tempoSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 60, 24);
        slider->setColour (juce::Slider::thumbColourId, coral);
        // Two listeners per slider: the page stores the value, and the one inside editing follows
        // the same slider. The second has to be detached again in the destructor.
        slider->addListener (this);
        slider->addListener (&editing.pending());
    }
    // The step of 1 keeps both sliders on whole numbers, so the casts to int in the listeners lose
    // nothing.
    gateSlider.setRange (1, 99, 1);
    tempoSlider.setRange (20, 240, 1);

    editing.send = [this] { sendSettings(); };
    editing.refresh = [this] { refresh(); };

    const std::pair<juce::Component*, const char*> names[] = {
        { &repeatBox, "Repeat" },
        { &clockBox, "Clock" },
        { &modeBox, "Repeat Mode" },
        { &divisionBox, "Time Division" },
        { &swingBox, "Swing" },
        { &gateSlider, "Gate (%)" },
        { &gateReset, "Reset Gate" },
        { &tempoSlider, "Tempo (Bpm)" },
        { &tempoReset, "Reset Tempo" },
    };
    for (auto& [component, title] : names)
        vemo::nameControl (*component, title);
    vemo::makeReachableByKeyboard (*this);

    setWantsKeyboardFocus (true);
    setSize (1000, 700);
    refresh();
    startTimer (200);
}

tab4::~tab4()
{
    // The timer goes first, so no tick reaches a page being taken apart. The sliders then lose the
    // listener inside editing: editing is declared after them and is destroyed before them, which
    // would leave them with a dangling pointer.
    stopTimer();
    for (auto* slider : { &gateSlider, &tempoSlider })
        slider->removeListener (&editing.pending());
}

void tab4::sendSettings() { vemo::post (target, vemo::pagerequest::repeatParameters, 0); }

void tab4::refresh()
{
    using vemo::getGlobalField;
    // A stored value outside a list selects nothing; it stays in the image until edited.
    repeatBox.setSelectedItemIndex (getGlobalField (repeatField), juce::dontSendNotification);
    // Nothing here notifies: otherwise showing a stored value would come back through the
    // listeners as a new edit.
    clockBox.setSelectedItemIndex (getGlobalField (clockField), juce::dontSendNotification);
    divisionBox.setSelectedItemIndex (getGlobalField (divisionField), juce::dontSendNotification);
    swingBox.setSelectedItemIndex (getGlobalField (swingField), juce::dontSendNotification);
    modeBox.setSelectedItemIndex (getGlobalField (modeField), juce::dontSendNotification);
    // The slider limits what it shows, not what is stored: a tempo of 250 appears as 240 while the
    // image keeps 250.
    tempoSlider.setValue (getGlobalField (tempoField), juce::dontSendNotification);
    gateSlider.setValue (getGlobalField (gateField), juce::dontSendNotification);
    // Reads the selection made above, so repeatBox must be set first. The mode can be chosen only
    // with the second repeat item; an unselected box gives -1 and disables it as well.
    modeBox.setEnabled (repeatBox.getSelectedItemIndex() == 1);
}

void tab4::handleMessage (const juce::Message& message)
{
    auto* m = dynamic_cast<const CCustomMessage*> (&message);
    if (m == nullptr || m->code != vemo::pageevent::repeatReloaded)
        return;
    // The controls take over the new image before editing is told of the reload.
    refresh();
    editing.reloaded();
}

void tab4::comboBoxChanged (juce::ComboBox* box)
{
    // While this is non-zero, a choice is neither stored nor recorded.
    if (vemo::quitQuestionShowing != 0)
        return;
    const int item = box->getSelectedItemIndex();
    if (item < 0)
        return;

    int field = -1;
    if (box == &repeatBox)
        field = repeatField;
    else if (box == &clockBox)
        field = clockField;
    else if (box == &divisionBox)
        field = divisionField;
    else if (box == &swingBox)
        field = swingField;
    else if (box == &modeBox)
        field = modeField;
    if (field < 0)
        return;

    // The image is written before editing hears of the edit, so whatever it records or sends
    // includes the new value.
    vemo::setGlobalField (field, item);
    editing.edited();
    if (box == &repeatBox)
        modeBox.setEnabled (item == 1);
}

void tab4::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &tempoSlider)
        vemo::setGlobalField (tempoField, (int) tempoSlider.getValue());
    else if (slider == &gateSlider)
        vemo::setGlobalField (gateField, (int) gateSlider.getValue());
    else
        return;
    // Reported as a slider movement and not as a finished edit, since one drag can bring many of
    // these calls.
    editing.sliderMoved (*slider);
}

void tab4::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        // Marked as saved by the device link once the controller has acknowledged the store.
        editing.save ([this] { vemo::post (target, vemo::pagerequest::repeatParameters, 1); });
    }
    else if (button == &undoButton)
        editing.undo();
    else if (button == &redoButton)
        editing.redo();
    else if (button == &gateReset || button == &tempoReset)
    {
        auto& slider = button == &gateReset ? gateSlider : tempoSlider;
        // The slider changes at once but its listeners hear of it later, so the value is also
        // stored directly below and the send finds it there. With the tempo at 90, the slider
        // becomes 120, field 20 gets 120 and the request is posted; sliderValueChanged then stores
        // 120 again and reports the movement. A slider already at 120 causes no such call.
        slider.setValue (button == &gateReset ? gateResetValue : tempoResetValue, juce::sendNotificationAsync);
        vemo::setGlobalField (button == &gateReset ? gateField : tempoField, (int) slider.getValue());
        sendSettings();
    }
}

void tab4::timerCallback()
{
    editing.tick();
    if (editing.takeImageChange())
        refresh();
}

bool tab4::keyPressed (const juce::KeyPress& key) { return editing.keyPressed (key); }

void tab4::visibilityChanged()
{
    // Shown as the current tab: take the keys, so Ctrl+Z works without clicking first.
    if (isShowing() && getWantsKeyboardFocus() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void tab4::resized()
{
    using vemo::scaledArea;
    saveButton.setBounds (scaledArea (*this, 30, 24, 150, 36));
    undoButton.setBounds (scaledArea (*this, 200, 24, 100, 36));
    redoButton.setBounds (scaledArea (*this, 310, 24, 100, 36));

    repeatBox.setBounds (scaledArea (*this, 160, boxRow1, 150, rowHeight));
    clockBox.setBounds (scaledArea (*this, 460, boxRow1, 150, rowHeight));
    modeBox.setBounds (scaledArea (*this, 800, boxRow1, 150, rowHeight));
    divisionBox.setBounds (scaledArea (*this, 160, boxRow2, 150, rowHeight));
    swingBox.setBounds (scaledArea (*this, 460, boxRow2, 150, rowHeight));

    gateSlider.setBounds (scaledArea (*this, 160, gateRow, 680, rowHeight));
    gateReset.setBounds (scaledArea (*this, 860, gateRow, 90, rowHeight));
    tempoSlider.setBounds (scaledArea (*this, 160, tempoRow, 680, rowHeight));
    tempoReset.setBounds (scaledArea (*this, 860, tempoRow, 90, rowHeight));

    // The number box scales with the page: 60 wide at 1000, 90 at 1500, and at 600 the computed 36
    // is raised to 40. The loop reads the sliders' heights, so it has to follow their setBounds
    // calls.
    const int textBoxWidth = juce::jmax (40, getWidth() * 60 / 1000);
    for (auto* slider : { &gateSlider, &tempoSlider })
        slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, textBoxWidth, slider->getHeight());
    vemo::orderFocusByReading (*this);
}

void tab4::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);
    // Positions in page units; the rows are the constants used by resized, so a label moves with
    // its control.
    const std::tuple<const char*, float, float, float> labels[] = {
        { "Repeat", 30, boxRow1, 125 },
        { "Clock", 350, boxRow1, 105 },
        { "Repeat Mode", 650, boxRow1, 145 },
        { "Time Division", 30, boxRow2, 125 },
        { "Swing", 350, boxRow2, 105 },
        { "Gate (%)", 30, gateRow, 125 },
        { "Tempo (Bpm)", 30, tempoRow, 125 },
    };
    for (auto& [text, x, y, w] : labels)
        vemo::paintSettingLabel (g, *this, text, x, y, w, rowHeight);
    // Being shown: the frame shows its own MIDI monitor.
    vemo::post (target, vemo::pagerequest::pageShown, 1, 0, 0);
}

/*
 * Edits the pad response values and global settings held in the configuration image. User edits go
 * from control to image and then to editing, which records them or has them sent; refresh runs the
 * other way, from image to controls, without notifying. The four kinds of pad value share one set
 * of sliders, which shows the pad chosen in padSelector. Clicking the four invisible areas in a
 * fixed order advances factoryStep, and the next timer tick then switches to factory mode, with
 * other slider ranges and visible bars.
 */
#include "pages/response/tab3.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "device/CustomMessage.h"
#include "model/ConfigImage.h"
#include "model/GlobalFieldText.h"
#include "pages/PageBackground.h"
#include "pages/shared/PageLayout.h"
#include "ui/KeyboardAccess.h"

using vemo::PadResponseKind;

namespace
{
const juce::Colour coral (0xFFFF7F50);
const juce::Colour stripGrey (0xFF9A9A9A);

constexpr int channelField = 2, octaveField = 3, transposeField = 4, velocityField = 5;
// Three parallel lists: entry i of each belongs to globals[i]. The last slider, for example, edits
// field 17 between 10 and 127. A new field needs an entry in all three.
constexpr int globalSliderFields[] = { 9, 10, 11, 12, 17 };
constexpr int globalSliderLowest[] = { 1, 1, 1, 1, 10 };
constexpr int globalSliderHighest[] = { 100, 127, 127, 127, 127 };

// The service sequence over the four grids (0 threshold, 1 headroom, 2 aftertouch threshold,
// 3 aftertouch headroom): lower right, upper left, lower left, upper right.
constexpr int factoryOrder[] = { 3, 0, 2, 1 };

const char* const areaTitles[] = { "Threshold Area", "Headroom Area", "Aftertouch Threshold Area", "Aftertouch Headroom Area" };

// Rows of the page, in 1000 x 700 units.
constexpr float rowHeight = 32.0f;
constexpr float boxRow1 = 80.0f, boxRow2 = 130.0f;
// The four pad rows start at 305, 345, 385 and 425, so the last ends at 457, inside the pad
// group's frame, which ends at 472.
constexpr float padSelectorRow = 262.0f, padRow0 = 305.0f, padRowStep = 40.0f;
constexpr float globalRow0 = 485.0f, globalRowStep = 42.0f;
constexpr float barsX = 800.0f, barsTop = 300.0f, barsHeight = 115.0f, barWidth = 22.0f, barStep = 47.0f;

// The position in kinds doubles as the enum value. factoryOrder and areaTitles count the same way,
// so a change to the enum's order has to be carried through to them.
PadResponseKind kindAt (size_t i) { return (PadResponseKind) i; }

// The four rows of a grid, each on one line, narrowed rather than wrapped when the page is small.
class GridLabel : public juce::Label
{
public:
    void paint (juce::Graphics& g) override
    {
        // Trailing line breaks are cut off first, since they could add empty rows and make the
        // real ones lower.
        const auto rows = juce::StringArray::fromLines (getText().trimEnd());
        // An empty label has no rows, and the division below would then be by zero.
        if (rows.isEmpty())
            return;
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (getFont());
        auto area = getLocalBounds();
        // Whole pixels per row: 78 pixels for four rows give 19 each, and the 2 left over stay
        // empty at the bottom.
        const int rowHeight = area.getHeight() / rows.size();
        for (const auto& row : rows)
            g.drawFittedText (row, area.removeFromTop (rowHeight), juce::Justification::centred, 1, 0.5f);
    }
};

// An invisible button over a grid.
class HiddenArea : public juce::Button
{
public:
    // No keyboard focus, because nothing is drawn that could show where the focus is.
    HiddenArea() : juce::Button ("") { setWantsKeyboardFocus (false); }
    // Drawing nothing does not stop the clicks: a button is hit by its bounds, not by its pixels.
    void paintButton (juce::Graphics&, bool, bool) override {}
};

// A 0..100 bar that either grows from the bottom or hangs from the top; display only.
class AreaBar : public juce::Slider
{
public:
    explicit AreaBar (bool hangs) : hangsFromTop (hangs)
    {
        setSliderStyle (juce::Slider::LinearBarVertical);
        setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        setRange (0, 100, 1);
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        g.setColour (juce::Colour (0xFFDADADA));
        g.fillRect (area);
        const float level = (float) juce::jlimit (0.0, 100.0, getValue()) / 100.0f;
        // At value 30 and a height of 100, a growing bar loses 70 from its top and fills the
        // lowest 30. A hanging bar loses 30 from its bottom and fills the upper 70, so its lower
        // edge stands at 30 on the scale; a higher value makes it shorter.
        auto filled = area;
        // Headroom kinds show how far their value reaches down from the top of the scale.
        filled = hangsFromTop ? filled.withTrimmedBottom (area.getHeight() * level)
                              : filled.withTrimmedTop (area.getHeight() * (1.0f - level));
        g.setColour (coral);
        g.fillRect (filled);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRect (area, 1.0f);
    }

private:
    bool hangsFromTop;
};
} // namespace

// The font height goes in steps and each limit belongs to the smaller size: a width of 800 gives
// 7, 801 gives 9 and the initial 1000 gives 11.
float tab3::gridFontHeight (int pageWidth)
{
    if (pageWidth <= 800)
        return 7.0f;
    if (pageWidth <= 920)
        return 9.0f;
    if (pageWidth <= 1200)
        return 11.0f;
    if (pageWidth <= 1400)
        return 13.0f;
    return 16.0f;
}

tab3::tab3 (juce::MessageListener* frame)
    : target (frame),
      editing ({ saveButton, undoButton, redoButton },
               vemo::responsePageRanges(), 5)
{
    const std::pair<juce::Component*, const char*> named[] = {
        { &saveButton, "save" },
        { &undoButton, "undo" },
        { &redoButton, "redo" },
        { &channelBox, "globalChannel" },
        { &transposeBox, "transpose" },
        { &velocityBox, "padVelocity" },
        { &octaveBox, "octave" },
        { &padGroup, "padSetting" },
        { &infoGroup, "info" },
        { &padSelector, "pad" },
        { &allPadsButton, "allPads" },
    };
    for (auto& [component, id] : named)
    {
        component->setComponentID (id);
        addAndMakeVisible (component);
    }
    // The frames enclose other controls, so they let mouse clicks through to whatever lies
    // beneath.
    for (auto* group : { &padGroup, &infoGroup })
    {
        group->setColour (juce::GroupComponent::outlineColourId, coral);
        group->setColour (juce::GroupComponent::textColourId, juce::Colours::black);
        group->setInterceptsMouseClicks (false, false);
    }

    // The casts give the list a single element type, which the loop needs to deduce it.
    for (auto* button : { (juce::Button*) &saveButton, (juce::Button*) &undoButton, (juce::Button*) &redoButton,
                          (juce::Button*) &allPadsButton })
        button->addListener (this);
    saveButton.setColour (juce::TextButton::buttonColourId, coral);

    const std::pair<juce::ComboBox*, int> boxes[] = {
        { &channelBox, channelField },
        { &transposeBox, transposeField },
        { &velocityBox, velocityField },
        { &octaveBox, octaveField },
    };
    for (auto& [box, field] : boxes)
        box->addItemList (vemo::globalFieldChoices (field), 1);
    // The id is the pad's number and the index is one less: "Pad1" has id 1 and index 0. The image
    // and selectedPad use the index.
    for (int pad = 1; pad <= vemo::responsePadCount; ++pad)
        padSelector.addItem ("Pad" + juce::String (pad), pad);
    for (auto* box : { &channelBox, &transposeBox, &velocityBox, &octaveBox, &padSelector })
        box->addListener (this);

    // Shared by the pad and the global sliders. Each gets two listeners: the page, which writes
    // the image, and the one inside editing, which the destructor has to remove. The range is left
    // to the caller.
    const auto setUpSlider = [this] (juce::Slider& slider) {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 56, 24);
        slider.setColour (juce::Slider::thumbColourId, coral);
        slider.addListener (this);
        slider.addListener (&editing.pending());
        addAndMakeVisible (slider);
    };

    for (size_t i = 0; i < kinds.size(); ++i)
    {
        auto& k = kinds[i];
        const auto n = juce::String ((int) i);
        setUpSlider (k.slider);
        k.slider.setRange (-10, 10, 1);
        k.slider.setComponentID ("padKind" + n);
        k.reset.setComponentID ("padKindReset" + n);
        k.reset.addListener (this);
        addAndMakeVisible (k.reset);

        // A parent component does not own its children, so each object made in this loop also goes
        // into ownedExtras. The pointers kept in k only refer to them.
        auto* grid = new GridLabel();
        ownedExtras.add (grid);
        k.grid = grid;
        grid->setComponentID ("grid" + n);
        grid->setColour (juce::Label::textColourId, juce::Colours::black);
        grid->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (grid);

        // Added after the grid and therefore in front of it, so that clicks on the grid's text
        // land here.
        auto* area = new HiddenArea();
        ownedExtras.add (area);
        area->setComponentID ("hiddenArea" + n);
        area->addListener (this);
        addAndMakeVisible (area);
        k.hiddenArea = area;

        const bool hangs = kindAt (i) == PadResponseKind::headroom || kindAt (i) == PadResponseKind::aftertouchHeadroom;
        auto* bar = new AreaBar (hangs);
        ownedExtras.add (bar);
        bar->setComponentID ("areaBar" + n);
        // Added without being made visible; the bar stays hidden until enterFactoryMode shows it.
        addChildComponent (bar);
        k.areaBar = bar;
    }

    for (size_t i = 0; i < globals.size(); ++i)
    {
        auto& s = globals[i];
        // Set first, because the component ids below are built from it, as is the choice of field
        // when the slider is shown or moved.
        s.field = globalSliderFields[i];
        setUpSlider (s.slider);
        s.slider.setRange (globalSliderLowest[i], globalSliderHighest[i], 1);
        s.slider.setComponentID ("field" + juce::String (s.field));
        s.reset.setComponentID ("fieldReset" + juce::String (s.field));
        s.reset.addListener (this);
        addAndMakeVisible (s.reset);
    }

    editing.send = [this] { sendSettings(); };
    editing.refresh = [this] { refresh(); };

    const std::pair<juce::Component*, const char*> names[] = {
        { &channelBox, "Global Channel" },
        { &transposeBox, "Transpose" },
        { &velocityBox, "Pad Velocity" },
        { &octaveBox, "Octave" },
        { &padSelector, "Pad" },
    };
    for (auto& [component, title] : names)
        vemo::nameControl (*component, title);
    for (auto& s : globals)
    {
        vemo::nameControl (s.slider, vemo::globalFieldLabel (s.field));
        vemo::nameControl (s.reset, "Reset " + vemo::globalFieldLabel (s.field));
    }
    // Keeps the invisible buttons away from screen readers. The type test is needed because
    // ownedExtras holds the grids and bars too.
    for (auto* area : ownedExtras)
        if (dynamic_cast<HiddenArea*> (area) != nullptr)
            area->setAccessible (false);
    vemo::makeReachableByKeyboard (*this);

    setWantsKeyboardFocus (true);
    // This runs resized, which uses the grid, hiddenArea and areaBar pointers, so it must come
    // after the loop that creates them. refresh uses them as well.
    setSize (1000, 700);
    refresh();
    startTimer (200);
}

tab3::~tab3()
{
    // With the timer stopped, no tick can arrive during teardown. The sliders then drop the
    // listener that belongs to editing while both still exist, so the order in which the members
    // are destroyed does not matter.
    stopTimer();
    for (auto& k : kinds)
        k.slider.removeListener (&editing.pending());
    for (auto& s : globals)
        s.slider.removeListener (&editing.pending());
}

// The request carries no setting values, so callers write the image before they post it.
void tab3::sendSettings() { vemo::post (target, vemo::pagerequest::globalParameters, 0); }

// The index is -1 when nothing is selected; the first pad stands in, so the result can index a pad
// without a further check.
int tab3::selectedPad() const { return juce::jmax (0, padSelector.getSelectedItemIndex()); }

//==============================================================================
void tab3::showSettings()
{
    using vemo::getGlobalField;
    // A stored value outside a list selects nothing; it stays in the image until edited.
    channelBox.setSelectedItemIndex (getGlobalField (channelField), juce::dontSendNotification);
    octaveBox.setSelectedItemIndex (getGlobalField (octaveField), juce::dontSendNotification);
    transposeBox.setSelectedItemIndex (getGlobalField (transposeField), juce::dontSendNotification);
    velocityBox.setSelectedItemIndex (getGlobalField (velocityField), juce::dontSendNotification);
    // A slider shows a stored value limited to its range: a 5 in field 17 appears as 10, while the
    // image keeps the 5 because nothing is notified.
    for (auto& s : globals)
        s.slider.setValue (getGlobalField (s.field), juce::dontSendNotification);
}

// The order matters: the selector is set before the pad's sliders and the bars, since both ask
// selectedPad which pad to show.
void tab3::refresh()
{
    auto& image = vemo::ConfigImage();
    showSettings();

    // The pad byte comes from dumps and files; anything but a pad selects the first one.
    const int storedPad = image[vemo::selectedPadOffset];
    padSelector.setSelectedItemIndex (storedPad < vemo::responsePadCount ? storedPad : 0, juce::dontSendNotification);
    showSelectedPad();

    // Only a stored 1 counts as on; any other byte shows the switch as off.
    allPadsButton.setToggleState (image[vemo::allPadsOffset] == 1, juce::dontSendNotification);
    // Only the switch's click copies: a refresh shows the pads as they are, each with its own values.
    padSelector.setEnabled (! allPadsOn());
    rebuildGridsAndBars();
}

void tab3::showSelectedPad()
{
    const int pad = selectedPad();
    // The same four sliders serve every pad, so their accessible names are renewed with the
    // choice: index 2 is announced as "of pad 3".
    const juce::String which = " of pad " + juce::String (pad + 1);
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        kinds[i].slider.setValue (vemo::padPosition (vemo::ConfigImage(), kindAt (i), pad, isInFactoryMode()),
                                  juce::dontSendNotification);
        const juce::String label (vemo::padResponseKindInfo (kindAt (i)).label);
        vemo::nameControl (kinds[i].slider, label + which);
        vemo::nameControl (kinds[i].reset, "Reset " + label);
    }
}

// Locks the selector while the pads are edited together, and copies the selected pad's values to
// the others when the switch is on. Switching off copies nothing back, so the pads keep the values
// they have.
void tab3::applyAllPads()
{
    padSelector.setEnabled (! allPadsOn());
    if (allPadsOn())
        vemo::copyPadToAllPads (vemo::ConfigImage(), selectedPad());
}

void tab3::rebuildGridsAndBars()
{
    // Called after the image has been written, since texts and bars are computed from it. A grid's
    // text does not depend on the selected pad, but its bar does.
    const auto& image = vemo::ConfigImage();
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        kinds[i].grid->setText (vemo::infoGridText (image, kindAt (i), isInFactoryMode()), juce::dontSendNotification);
        kinds[i].areaBar->setValue (vemo::areaIndicator (image, kindAt (i), selectedPad()), juce::dontSendNotification);
    }
}

//==============================================================================
void tab3::handleMessage (const juce::Message& message)
{
    auto* m = dynamic_cast<const CCustomMessage*> (&message);
    if (m == nullptr)
        return;

    switch (m->code)
    {
        case vemo::pageevent::responseReloaded:
        {
            refresh();
            // Writes back what the controls now show, so a stored pad beyond the last becomes 0
            // and a switch byte other than 1 becomes 0. This comes before editing is told, so it
            // meets the corrected image.
            auto& image = vemo::ConfigImage();
            image[vemo::selectedPadOffset] = (std::uint8_t) selectedPad();
            image[vemo::allPadsOffset] = allPadsOn() ? 1 : 0;
            editing.reloaded();
            break;
        }
        case vemo::pageevent::curveChosen:
            // Curves count from 0: 0 to 3 are accepted and any other number is ignored.
            if (juce::isPositiveAndBelow (m->p1, 4))
            {
                velocityBox.setSelectedItemIndex (m->p1, juce::sendNotificationAsync);
                sendSettings();
            }
            break;
        // A touched pad is selected as if the user had picked it, with the work done in
        // comboBoxChanged. With all pads on the selector is locked, and the touch is ignored.
        case vemo::pageevent::padTouched:
            if (! allPadsOn() && juce::isPositiveAndBelow (m->p1, vemo::responsePadCount))
                padSelector.setSelectedItemIndex (m->p1, juce::sendNotificationAsync);
            break;
        default:
            break;
    }
}

void tab3::comboBoxChanged (juce::ComboBox* box)
{
    if (vemo::quitQuestionShowing != 0)
        return;
    // An index of -1 means that nothing is selected; it must not reach the image as a value.
    const int item = box->getSelectedItemIndex();
    if (item < 0)
        return;

    if (box == &padSelector)
    {
        showSelectedPad();
        rebuildGridsAndBars();
        // Stored before the history takes its snapshot below, or the snapshot would still hold the
        // previous pad.
        vemo::ConfigImage()[vemo::selectedPadOffset] = (std::uint8_t) item;
        // Choosing a pad changes no setting: no undo step and nothing to send. The newest
        // current snapshot takes the choice, so that undoing a later edit shows that edit's pad.
        editing.history().push (true);
        return;
    }

    int field = -1;
    if (box == &channelBox)
        field = channelField;
    else if (box == &octaveBox)
        field = octaveField;
    else if (box == &transposeBox)
        field = transposeField;
    else if (box == &velocityBox)
        field = velocityField;
    if (field < 0)
        return;
    vemo::setGlobalField (field, item);
    editing.edited();
}

void tab3::sliderValueChanged (juce::Slider* slider)
{
    for (auto& s : globals)
        if (slider == &s.slider)
        {
            vemo::setGlobalField (s.field, (int) s.slider.getValue());
            editing.sliderMoved (*slider);
            return;
        }

    for (size_t i = 0; i < kinds.size(); ++i)
        if (slider == &kinds[i].slider)
        {
            // The slider holds a position. The factory flag goes along here just as it does to
            // padPosition in showSelectedPad, so that reading and writing use the same scale.
            const int position = (int) slider->getValue();
            if (allPadsOn())
                vemo::writeAllPadsPosition (vemo::ConfigImage(), kindAt (i), position, isInFactoryMode());
            else
                vemo::writePadPosition (vemo::ConfigImage(), kindAt (i), selectedPad(), position, isInFactoryMode());
            // Grids and bars follow the image, so they are rebuilt on each movement and keep up
            // with a drag.
            rebuildGridsAndBars();
            editing.sliderMoved (*slider);
            return;
        }
}

void tab3::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        // Marked as saved by the device link once the controller has acknowledged the store.
        editing.save ([this] { vemo::post (target, vemo::pagerequest::globalParameters, 1); });
        return;
    }
    if (button == &undoButton)
    {
        editing.undo();
        return;
    }
    if (button == &redoButton)
    {
        editing.redo();
        return;
    }
    if (button == &allPadsButton)
    {
        // The copy comes first, so the grids show the new values; the switch byte follows and the
        // recording comes last, so that one undo step holds both the copies and the switch.
        applyAllPads();
        rebuildGridsAndBars();
        vemo::ConfigImage()[vemo::allPadsOffset] = allPadsOn() ? 1 : 0;
        // The copied values reach the controller with the next send.
        editing.recordOnly();
        return;
    }

    for (auto& s : globals)
        if (button == &s.reset)
        {
            // The listeners are told later, so the value is stored here as well and the send below
            // finds it in the image. Reading it back from the slider stores it as limited by the
            // slider's range.
            s.slider.setValue (vemo::globalFieldResetValue (s.field), juce::sendNotificationAsync);
            vemo::setGlobalField (s.field, (int) s.slider.getValue());
            sendSettings();
            return;
        }

    for (size_t i = 0; i < kinds.size(); ++i)
    {
        auto& k = kinds[i];
        if (button == k.hiddenArea)
        {
            hiddenAreaClicked ((int) i);
            return;
        }
        if (button != &k.reset)
            continue;

        // A real copy, since auto drops the reference. It is compared below to see whether the
        // reset changed anything.
        const auto before = vemo::ConfigImage();
        const int resetPosition = isInFactoryMode() ? vemo::padResponseKindInfo (kindAt (i)).factoryReset : 0;
        // Must be read before setValue. With the slider at 4 and a reset to 0 it is true, and the
        // later sliderValueChanged reports the movement. With the slider already at 0 no call
        // follows, although the image can still change, for instance when all pads are on and
        // another pad held a different value.
        const bool sliderMoves = (int) k.slider.getValue() != resetPosition;
        k.slider.setValue (resetPosition, juce::sendNotificationAsync);
        vemo::resetPadKind (vemo::ConfigImage(), kindAt (i), selectedPad(), allPadsOn(), isInFactoryMode());
        rebuildGridsAndBars();
        sendSettings();
        // A moving slider records the reset when it commits; otherwise record it here.
        if (! sliderMoves && vemo::ConfigImage() != before)
            editing.recordOnly();
        return;
    }
}

void tab3::hiddenAreaClicked (int area)
{
    // Further clicks count for nothing once the sequence is done, which also keeps the index below
    // inside factoryOrder.
    if (factoryStep >= factorySequenceDone)
        return;
    // A wrong click starts over, but one on the first area already counts as a new start. After 3,
    // 0 the next must be 2: clicking 1 gives step 0, while clicking 3 gives step 1, so that 0 is
    // expected next.
    if (area == factoryOrder[factoryStep])
        ++factoryStep;
    else
        factoryStep = area == factoryOrder[0] ? 1 : 0;
}

void tab3::enterFactoryMode()
{
    // Set before anything else, because refresh, resized and paint all ask isInFactoryMode.
    factoryStep = factoryModeOn;
    infoGroup.setText ("Factory Mode");
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        const auto& info = vemo::padResponseKindInfo (kindAt (i));
        // The new range has to be in place before refresh, or the sliders would limit the factory
        // positions to -10 to 10.
        kinds[i].slider.setRange (info.factoryLowest, info.factoryHighest, 1);
        kinds[i].areaBar->setVisible (true);
    }
    refresh();
    // Moves the right end of the pad sliders from 840 to 670, which makes room for the bars. The
    // repaint then adds the strips and titles behind and below them.
    resized();
    repaint();
}

void tab3::timerCallback()
{
    // The last click only marks the sequence as done; the change happens here, at the next tick.
    // It runs once, because enterFactoryMode moves factoryStep on to another value.
    if (factoryStep == factorySequenceDone)
        enterFactoryMode();
    editing.tick();
    // The controller's own edits, shown as they are: the pad switches stay as the user set them.
    if (editing.takeImageChange())
    {
        showSettings();
        showSelectedPad();
        rebuildGridsAndBars();
    }
}

bool tab3::keyPressed (const juce::KeyPress& key) { return editing.keyPressed (key); }

void tab3::visibilityChanged()
{
    // Shown as the current tab: take the keys, so Ctrl+Z works without clicking first.
    if (isShowing() && getWantsKeyboardFocus() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

//==============================================================================
void tab3::resized()
{
    using vemo::scaledArea;
    saveButton.setBounds (scaledArea (*this, 20, 20, 150, 36));
    undoButton.setBounds (scaledArea (*this, 185, 20, 100, 36));
    redoButton.setBounds (scaledArea (*this, 295, 20, 100, 36));

    channelBox.setBounds (scaledArea (*this, 145, boxRow1, 140, rowHeight));
    transposeBox.setBounds (scaledArea (*this, 390, boxRow1, 80, rowHeight));
    velocityBox.setBounds (scaledArea (*this, 145, boxRow2, 140, rowHeight));
    octaveBox.setBounds (scaledArea (*this, 390, boxRow2, 80, rowHeight));

    infoGroup.setBounds (scaledArea (*this, 485, 6, 505, 222));
    padGroup.setBounds (scaledArea (*this, 10, 232, 980, 240));
    padSelector.setBounds (scaledArea (*this, 30, padSelectorRow, 130, rowHeight));
    allPadsButton.setBounds (scaledArea (*this, 180, padSelectorRow, 130, rowHeight));

    // Normally a slider spans 220 to 840 and its reset button 855 to 945. In factory mode they end
    // at 670 and 775, clear of the bar strips, which begin at 808.
    const float sliderRight = isInFactoryMode() ? 670.0f : 840.0f;
    // A fixed-width font keeps the values of a grid's rows in line below each other.
    const auto gridFont = juce::Font (juce::Font::getDefaultMonospacedFontName(), gridFontHeight (getWidth()), juce::Font::plain);
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        auto& k = kinds[i];
        const float y = padRow0 + padRowStep * (float) i;
        k.slider.setBounds (scaledArea (*this, 220, y, sliderRight - 220, rowHeight));
        k.reset.setBounds (scaledArea (*this, sliderRight + 15, y, 90, rowHeight));

        // Two columns by two rows: i % 2 picks the column and i / 2 the row, so i = 3 lands at x
        // 740, y 144.
        const float gx = 495.0f + 245.0f * (float) (i % 2), gy = 44.0f + 100.0f * (float) (i / 2);
        // A gap between the two columns keeps neighbouring rows apart.
        k.grid->setBounds (scaledArea (*this, gx + 4, gy, 228, 76));
        k.grid->setFont (gridFont);
        // Starts 20 above the grid so that the title can be clicked too. The upper areas span 24
        // to 122 and the lower ones begin at 124, so they do not overlap.
        k.hiddenArea->setBounds (scaledArea (*this, gx, gy - 20, 240, 98));
        k.areaBar->setBounds (scaledArea (*this, barsX + barStep * (float) i + 12, barsTop, barWidth, barsHeight));
    }

    for (size_t i = 0; i < globals.size(); ++i)
    {
        const float y = globalRow0 + globalRowStep * (float) i;
        globals[i].slider.setBounds (scaledArea (*this, 290, y, 550, rowHeight));
        globals[i].reset.setBounds (scaledArea (*this, 855, y, 90, rowHeight));
    }

    // 56 wide on a page of 1000; at 600 the computed 33 is raised to 40. The heights used below
    // come from the bounds just set.
    const int textBoxWidth = juce::jmax (40, getWidth() * 56 / 1000);
    for (auto& k : kinds)
        k.slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, textBoxWidth, k.slider.getHeight());
    for (auto& s : globals)
        s.slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, textBoxWidth, s.slider.getHeight());
    // Comes last, when all controls have their new places.
    vemo::orderFocusByReading (*this);
}

void tab3::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);

    const std::tuple<const char*, float, float, float> boxLabels[] = {
        { "Global Channel", 20, boxRow1, 125 },
        { "Transpose", 300, boxRow1, 90 },
        { "Pad Velocity", 20, boxRow2, 125 },
        { "Octave", 300, boxRow2, 90 },
    };
    for (auto& [text, x, y, w] : boxLabels)
        vemo::paintSettingLabel (g, *this, text, x, y, w, rowHeight);

    // The same row formula as in resized; a change to one has to be made in the other, or labels
    // and sliders drift apart.
    for (size_t i = 0; i < kinds.size(); ++i)
        vemo::paintSettingLabel (g, *this, vemo::padResponseKindInfo (kindAt (i)).label, 30,
                                 padRow0 + padRowStep * (float) i, 185, rowHeight);
    for (size_t i = 0; i < globals.size(); ++i)
        vemo::paintSettingLabel (g, *this, vemo::globalFieldLabel (globals[i].field), 20,
                                 globalRow0 + globalRowStep * (float) i, 265, rowHeight);

    // Grid titles, above each grid.
    g.setFont (juce::Font (juce::jmax (9.0f, 14.0f * (float) getHeight() / vemo::designHeight), juce::Font::bold));
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        // The title starts at 25 and is 18 high, so it ends at 43, just above the grid that
        // resized places at 44.
        const float gx = 495.0f + 245.0f * (float) (i % 2), gy = 25.0f + 100.0f * (float) (i / 2);
        g.drawFittedText (vemo::padResponseKindInfo (kindAt (i)).label, vemo::scaledArea (*this, gx, gy, 240, 18),
                          juce::Justification::centred, 1);
    }

    if (isInFactoryMode())
    {
        g.setFont (juce::Font (juce::jmax (7.0f, 11.0f * (float) getHeight() / vemo::designHeight)));
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            // The strip leaves a margin of 4 units around the bar: it starts at x + 8 and is 30
            // wide, while the bar starts at x + 12 and is 22 wide.
            const float x = barsX + barStep * (float) i;
            g.setColour (stripGrey);
            g.fillRect (vemo::scaledArea (*this, x + 8, barsTop - 4, barWidth + 8, barsHeight + 8));
            g.setColour (juce::Colours::black);
            g.drawFittedText (areaTitles[i], vemo::scaledArea (*this, x, barsTop + barsHeight + 6, barStep - 2, 44),
                              juce::Justification::centredTop, 3);
        }
    }
    // Being shown: the frame shows its own MIDI monitor.
    vemo::post (target, vemo::pagerequest::pageShown, 1, 0, 0);
}

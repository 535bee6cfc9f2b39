#include "pages/curves/tab1.h"

#include "pages/shared/QuitQuestionShowing.h"
#include "device/CustomMessage.h"
#include "model/ConfigFields.h"
#include "pages/PageBackground.h"
#include "ui/KeyboardAccess.h"

#include <algorithm>

namespace
{
const juce::Colour coral (0xFFFF7F50);
const juce::Colour axisText (0xFF333333);
// Light, so that the velocity written on a bar reads over its empty part too.
const juce::Colour barBackground (0xFFF4F4F4);
const juce::Colour refusalText (0xFFA01010);

using ClipKind = vemo::EditorClipboard::Kind;

bool clipboardHoldsCurve()
{
    const auto& clipboard = vemo::EditorClipboard::instance();
    return clipboard.kind() == ClipKind::curve && clipboard.bytes().size() == (size_t) vemo::curveSize;
}

juce::Rectangle<int> fraction (const juce::Component& page, float x, float y, float w, float h)
{
    const auto pw = (float) page.getWidth(), ph = (float) page.getHeight();
    return juce::Rectangle<float> (x * pw, y * ph, w * pw, h * ph).toNearestInt();
}

// Where the curve area lies on the page, as fractions of its size.
constexpr float areaX = 0.06f, areaY = 0.14f, areaW = 0.78f, areaH = 0.56f;
constexpr float barsY = 0.815f, barsH = 0.11f, barSlot = areaW / (float) tab1::monitorBarCount;

float fontFor (const juce::Component& page, float atWidth1000)
{
    return atWidth1000 * (float) page.getWidth() / 1000.0f;
}
} // namespace

tab1::tab1 (juce::MessageListener* frame) : target (frame)
{
    setWantsKeyboardFocus (true);
    for (int k = 0; k < vemo::curveCount; ++k)
        sentTables[(size_t) k] = vemo::readCurveTable (vemo::ConfigImage(), k);

    editor.setCurve (&edited);
    editor.restartHistory();
    addAndMakeVisible (editor);
    addChildComponent (drawing);
    editor.onMenuRequest = [this] { showCurveMenu(); };
    drawing.onMenuRequest = [this] { showCurveMenu(); };
    editor.onEditStarting = [this] { commitPendingValue(); };

    for (int i = 0; i < vemo::curveCount; ++i)
        curveBox.addItem ("Dynamic Curve " + juce::String (i + 1), i + 1);
    curveBox.addListener (this);
    addAndMakeVisible (curveBox);

    for (auto* b : { &saveButton, &undoButton, &redoButton, &resetButton, &drawButton, &cancelButton })
    {
        b->addListener (this);
        b->setColour (juce::TextButton::buttonColourId, coral);
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
        addAndMakeVisible (*b);
    }
    cancelButton.setVisible (false);
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    addAndMakeVisible (testGroup);
    for (auto* t : { &currentCurveButton, &originalCurveButton })
    {
        t->setRadioGroupId (1);
        t->setClickingTogglesState (true);
        t->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
        t->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
        t->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::black);
        addAndMakeVisible (*t);
    }
    currentCurveButton.setToggleState (true, juce::dontSendNotification);
    testGroup.setColour (juce::GroupComponent::textColourId, juce::Colours::black);
    testGroup.setColour (juce::GroupComponent::outlineColourId, juce::Colours::black.withAlpha (0.4f));

    for (auto* s : { &pointSlider, &valueSlider })
    {
        s->setSliderStyle (juce::Slider::LinearBarVertical);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        s->setColour (juce::Slider::backgroundColourId, barBackground);
        s->addListener (this);
        addAndMakeVisible (*s);
    }
    valueSlider.addListener (&pending);
    pointSlider.setRange (0.0, 255.0, 1.0);
    setBarColour (pointSlider, coral);
    valueSlider.setRange (1.0, 127.0, 1.0);
    showValueColour (1);
    // Arrow keys step them, as the mouse drags them.
    pointSlider.setWantsKeyboardFocus (true);
    valueSlider.setWantsKeyboardFocus (true);
    // Points are counted from 1 where they are read out, as in the curve area's list.
    pointSlider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v) + 1); };
    pointSlider.valueFromTextFunction = [] (const juce::String& text) { return text.getDoubleValue() - 1.0; };

    for (auto* l : { &xLabel, &yLabel })
    {
        l->setJustificationType (juce::Justification::centred);
        l->setColour (juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible (*l);
    }
    xLabel.setText ("X:0", juce::dontSendNotification);
    yLabel.setText ("Y:1", juce::dontSendNotification);

    for (auto* l : { &clipboardLabel, &pasteMessage })
    {
        l->setJustificationType (juce::Justification::centredRight);
        l->setColour (juce::Label::textColourId, axisText);
        l->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*l);
    }
    vemo::EditorClipboard::instance().addChangeListener (this);
    clipboardLabel.setText (vemo::EditorClipboard::instance().shownText(), juce::dontSendNotification);

    for (int i = 0; i < monitorBarCount; ++i)
    {
        auto& bar = monitorBars[(size_t) i];
        // The velocity written on the bar: players read the number as much as the height.
        bar.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 40, 16);
        bar.setColour (juce::Slider::backgroundColourId, barBackground);
        bar.setTitle ("Velocity Monitor " + juce::String (i + 1));
        addAndMakeVisible (bar);
    }
    setAccessibleTexts();

    vemo::makeReachableByKeyboard (*this);
    setSize (1000, 700);
    startTimer (200);
    curveBox.setSelectedId (1, juce::sendNotificationAsync);
}

tab1::~tab1()
{
    stopTimer();
    vemo::EditorClipboard::instance().removeChangeListener (this);
    curveBox.removeListener (this);
}

juce::Colour tab1::valueColour (int value)
{
    if (value <= 64)
        return juce::Colour (0xFF008000);
    if (value <= 100)
        return juce::Colour (0xFFFFFF00);
    return juce::Colour (0xFFFF0000);
}

void tab1::setAccessibleTexts()
{
    // The words the page shows. The curve box reads out the curve it shows instead of its title;
    // the labels read out their texts.
    curveBox.setTitle ("Dynamic Curve");
    curveBox.setDescription ("The curve shown and edited");
    saveButton.setTitle ("Save To Vemo");
    saveButton.setDescription ("Sends the shown curve to the controller to keep");
    undoButton.setTitle ("Undo");
    redoButton.setTitle ("Redo");
    resetButton.setTitle ("Reset");
    resetButton.setDescription ("Brings back the curve the controller holds");
    testGroup.setTitle ("Select Curve To Test");
    currentCurveButton.setTitle ("Current Curve");
    currentCurveButton.setDescription ("Pad hits play the curve being edited");
    originalCurveButton.setTitle ("Original Curve");
    originalCurveButton.setDescription ("Pad hits play the curve the controller holds");
    drawButton.setTitle ("Draw A Curve By Yourself");
    drawButton.setDescription ("A stroke with the mouse across the curve area replaces the curve");
    cancelButton.setTitle ("Cancel");
    cancelButton.setDescription ("Stops drawing");
    pointSlider.setTitle ("Point");
    pointSlider.setDescription ("Which point of the curve is selected; X above it shows the point's input");
    valueSlider.setTitle ("Value");
    valueSlider.setDescription ("The output velocity of the selected point, 1 to 127; Y above it shows it");
}

//==============================================================================
void tab1::resized()
{
    curveBox.setBounds (fraction (*this, 0.04f, 0.03f, 0.20f, 0.06f));
    saveButton.setBounds (fraction (*this, 0.26f, 0.03f, 0.13f, 0.06f));
    undoButton.setBounds (fraction (*this, 0.41f, 0.03f, 0.08f, 0.06f));
    redoButton.setBounds (fraction (*this, 0.50f, 0.03f, 0.08f, 0.06f));
    resetButton.setBounds (fraction (*this, 0.59f, 0.03f, 0.08f, 0.06f));
    // The two choices stay clear of the group's frame down to the smallest window.
    testGroup.setBounds (fraction (*this, 0.69f, 0.005f, 0.295f, 0.115f));
    currentCurveButton.setBounds (fraction (*this, 0.70f, 0.045f, 0.135f, 0.055f));
    originalCurveButton.setBounds (fraction (*this, 0.84f, 0.045f, 0.135f, 0.055f));

    const auto area = fraction (*this, areaX, areaY, areaW, areaH);
    editor.setBounds (area);
    drawing.setBounds (area);

    drawButton.setBounds (fraction (*this, areaX, 0.745f, 0.26f, 0.055f));
    cancelButton.setBounds (fraction (*this, areaX + 0.28f, 0.745f, 0.12f, 0.055f));
    // Right of the drawing buttons, under the curve area's right edge.
    auto clipboardLines = fraction (*this, areaX + 0.41f, 0.738f, areaW - 0.41f, 0.068f);
    clipboardLabel.setBounds (clipboardLines.removeFromTop (clipboardLines.getHeight() / 2));
    pasteMessage.setBounds (clipboardLines);

    xLabel.setBounds (fraction (*this, 0.86f, 0.14f, 0.12f, 0.04f));
    pointSlider.setBounds (fraction (*this, 0.895f, 0.185f, 0.05f, 0.24f));
    yLabel.setBounds (fraction (*this, 0.86f, 0.44f, 0.12f, 0.04f));
    valueSlider.setBounds (fraction (*this, 0.895f, 0.485f, 0.05f, 0.215f));

    const auto labelFont = juce::Font (fontFor (*this, 18.0f));
    xLabel.setFont (labelFont);
    yLabel.setFont (labelFont);
    clipboardLabel.setFont (juce::Font (fontFor (*this, 15.0f)));
    pasteMessage.setFont (juce::Font (fontFor (*this, 15.0f)));

    for (int i = 0; i < monitorBarCount; ++i)
    {
        auto& bar = monitorBars[(size_t) i];
        bar.setBounds (fraction (*this, areaX + barSlot * ((float) i + 0.15f), barsY, barSlot * 0.7f, barsH));
        bar.setTextBoxStyle (juce::Slider::TextBoxBelow, true, bar.getWidth(), juce::roundToInt (fontFor (*this, 18.0f)));
    }
    vemo::orderFocusByReading (*this);
}

void tab1::paint (juce::Graphics& g)
{
    vemo::paintPageBackground (g, *this);

    const auto area = fraction (*this, areaX, areaY, areaW, areaH);
    const float small = fontFor (*this, 15.0f);
    g.setColour (axisText);
    g.setFont (juce::Font (small));

    // The curve area's axes: input along the bottom, output up the left side, 1 to 127 each.
    const int markW = juce::roundToInt (small * 2.5f), markH = juce::roundToInt (small * 1.3f);
    g.drawText ("1", area.getX() - markW - 2, area.getBottom() - markH, markW, markH, juce::Justification::centredRight);
    g.drawText ("127", area.getX() - markW - 2, area.getY(), markW, markH, juce::Justification::centredRight);
    g.drawText ("1", area.getX(), area.getBottom() + 1, markW, markH, juce::Justification::centredLeft);
    g.drawText ("127", area.getRight() - markW, area.getBottom() + 1, markW, markH, juce::Justification::centredRight);

    g.setFont (juce::Font (fontFor (*this, 17.0f)));
    g.drawText ("Input", area.getCentreX() - 100, area.getBottom() + 1, 200, markH, juce::Justification::centred);
    {
        // Read bottom to top beside the vertical axis.
        juce::Graphics::ScopedSaveState state (g);
        const auto c = juce::Point<float> ((float) area.getX() - small * 1.6f, (float) area.getCentreY());
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, c.x, c.y));
        g.drawText ("Output", juce::Rectangle<float> (120.0f, (float) markH).withCentre (c), juce::Justification::centred);
    }

    const auto bars = fraction (*this, areaX, barsY + barsH + 0.005f, areaW, 0.045f);
    g.drawText ("Velocity Monitor", bars, juce::Justification::centred);

    // Being shown: the page has its own velocity monitor, so the frame's monitor is off.
    vemo::post (target, vemo::pagerequest::pageShown, 0, 0, 0);
}

namespace
{
// The pads' velocity source, which choosing a curve sets.
constexpr int velocityField = 5;
} // namespace

//==============================================================================
void tab1::handleMessage (const juce::Message& message)
{
    auto* m = dynamic_cast<const CCustomMessage*> (&message);
    if (m == nullptr)
        return;

    switch (m->code)
    {
        case vemo::pageevent::curvesReloaded: reload(); break;
        case vemo::pageevent::padHit: testVelocity (m->p1, m->p2, m->p3); break;
        case vemo::pageevent::sendCurve:
            // Only a change not yet committed needs writing: committed ones are in the table already,
            // and an unedited table keeps its full detail (its 33 points only approximate it). Nor
            // may a list loaded before a configuration read overwrite the table just read.
            if (edited.points != editor.getSnapshot (editor.getCursor()).points)
                writeEditedCurve();
            sendChangedCurves();
            break;
        case vemo::pageevent::pointSelected: showPoint (m->p1, m->p2, m->p3); break;
        case vemo::pageevent::pointCount:
            pointSlider.setRange (0.0, (double) juce::jmax (1, m->p1 - 1), 1.0);
            break;
        default: break;
    }
}

void tab1::writeEditedCurve()
{
    editor.writeEdits();
}

void tab1::loadCurve (int curve)
{
    edited = vemo::sampleCurve (vemo::readCurveTable (vemo::SyncedImage(), curve));
    editor.setCurveAndReference (&edited);
    edited = vemo::sampleCurve (vemo::readCurveTable (vemo::ConfigImage(), curve));
    editor.setCurve (&edited);
    editor.setCurveIndex (curve);
    editor.selectPoint (0);
    const auto& first = edited.points.front();
    showPoint (first.x, first.y, 0);
}

void tab1::sendChangedCurves()
{
    // Only a table the controller does not have yet travels: every curve edited since it was
    // read, sent or saved, also those the user left for another curve.
    for (int k = 0; k < vemo::curveCount; ++k)
    {
        const auto table = vemo::readCurveTable (vemo::ConfigImage(), k);
        if (table == sentTables[(size_t) k])
            continue;
        sentTables[(size_t) k] = table;
        vemo::post (target, vemo::pagerequest::curve, k, 0);
    }
}

void tab1::reload()
{
    // The image now holds what was read or loaded, and the controller holds it too; whatever the
    // value slider was about to record is gone with it.
    pending.clear();
    for (int k = 0; k < vemo::curveCount; ++k)
        sentTables[(size_t) k] = vemo::readCurveTable (vemo::ConfigImage(), k);
    loadCurve (curveIndex);
    editor.restartHistory();
    updateUndoRedo();
    tell ({});
}

void tab1::selectCurve (int curve)
{
    commitPendingValue();
    tell ({});
    curveIndex = juce::jlimit (0, vemo::curveCount - 1, curve);
    // A stroke under way goes into the curve now shown.
    drawing.setCurveIndex (curveIndex);
    vemo::post (target, vemo::pagerequest::curveChosen, curveIndex);
    loadCurve (curveIndex);
    editor.restartHistory();
    updateUndoRedo();
}

void tab1::showPoint (int x, int y, int index)
{
    pointSlider.setValue (index, juce::dontSendNotification);
    valueSlider.setValue (y, juce::dontSendNotification);
    xLabel.setText ("X:" + juce::String (x / 2), juce::dontSendNotification);
    yLabel.setText ("Y:" + juce::String (y == 0 ? 1 : y), juce::dontSendNotification);
    showValueColour ((int) valueSlider.getValue());
    lastX = x;
    lastY = y;
}

void tab1::showValueColour (int value)
{
    setBarColour (valueSlider, valueColour (value));
}

void tab1::setBarColour (juce::Slider& bar, juce::Colour colour)
{
    // Bar sliders take their fill from the track colour in some looks, the thumb colour in others.
    bar.setColour (juce::Slider::trackColourId, colour);
    bar.setColour (juce::Slider::thumbColourId, colour);
}

//==============================================================================
void tab1::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &curveBox || vemo::quitQuestionShowing != 0 || curveBox.getSelectedItemIndex() < 0)
        return;
    selectCurve (curveBox.getSelectedItemIndex());
}

void tab1::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &valueSlider)
    {
        const int value = (int) valueSlider.getValue();
        const auto& selected = edited.points[(size_t) edited.selected];
        editor.movePoint (selected.x, value);
        editor.repaint();
        pending.mark (valueSlider);
        yLabel.setText ("Y:" + juce::String (value), juce::dontSendNotification);
        showValueColour (value);
    }
    else if (slider == &pointSlider)
    {
        editor.selectPoint ((int) pointSlider.getValue());
    }
}

void tab1::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (button == &undoButton)
        stepHistory (true);
    else if (button == &redoButton)
        stepHistory (false);
    else if (button == &resetButton)
        reset();
    else if (button == &drawButton)
        startDrawing();
    else if (button == &cancelButton)
        stopDrawing();
}

bool tab1::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCommandDown() && ! mods.isShiftDown() && ! mods.isAltDown())
    {
        const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
        if (letter == 'c')
        {
            copyShownCurve();
            return true;
        }
        if (letter == 'v')
        {
            pasteInto (curveIndex);
            return true;
        }
    }
    return vemo::clickForHistoryKey (key, undoButton, redoButton);
}

void tab1::save()
{
    writeEditedCurve();
    // The faint curve shows what the controller holds, as "Original Curve" plays it. It is marked
    // as saved by the device link once the controller has acknowledged the curve's store.
    editor.setCurveAndReference (&edited);
    sentTables[(size_t) curveIndex] = vemo::readCurveTable (vemo::ConfigImage(), curveIndex);
    vemo::post (target, vemo::pagerequest::curve, curveIndex, 1);
    // Choosing this curve set the pads' velocity source: the controller keeps it with the curve.
    if (vemo::getGlobalField (vemo::ConfigImage(), velocityField) != vemo::getGlobalField (vemo::SyncedImage(), velocityField))
        vemo::post (target, vemo::pagerequest::globalParameters, 1);
    saveCountdown.start (saveCountdownTicks);
}

void tab1::commitPendingValue()
{
    // A value slider change still waiting for the pointer to leave is a step of its own: undo
    // takes it back first, and neither a reset nor another curve may lose it.
    if (pending.pendingSlider() == nullptr)
        return;
    pending.clear();
    editor.commit (false);
}

void tab1::stepHistory (bool back)
{
    commitPendingValue();
    tell ({});
    if (back)
        editor.undo();
    else
        editor.redo();
    const auto& p = edited.points[(size_t) edited.selected];
    showPoint (p.x, p.y, edited.selected);
    updateUndoRedo();
    writeEditedCurve();
}

void tab1::updateUndoRedo()
{
    undoButton.setEnabled (editor.getCursor() != 0);
    redoButton.setEnabled (editor.getCursor() < editor.getNewest());
}

void tab1::reset()
{
    commitPendingValue();
    if (vemo::curveTablesEqual (vemo::ConfigImage(), vemo::SyncedImage(), curveIndex))
        return;
    vemo::copyCurveTable (vemo::SyncedImage(), vemo::ConfigImage(), curveIndex);
    loadCurve (curveIndex);
    editor.commit (false);
    updateUndoRedo();
}

void tab1::startDrawing()
{
    drawing.showInstruction();
    drawing.setCurveIndex (curveBox.getSelectedItemIndex());
    drawing.clearPath();
    drawing.setVisible (true);
    cancelButton.setVisible (true);
    drawButton.setVisible (false);
}

void tab1::stopDrawing()
{
    drawButton.setVisible (true);
    cancelButton.setVisible (false);
    drawing.setVisible (false);
    drawing.clearPath();
}

void tab1::takeDrawnCurve()
{
    drawing.clearDone();
    stopDrawing();
    const int curve = drawing.getCurveIndex();
    vemo::post (target, vemo::pagerequest::curveChosen, curve);
    curveIndex = curve;
    loadCurve (curve);
    // A drawing is kept as the lines through its 33 points, the curve the editor shows.
    vemo::writeCurveTable (vemo::ConfigImage(), curve, vemo::toCurveTable (vemo::rasterizeCurve (edited)));
    editor.commit (false);
    updateUndoRedo();
}

void tab1::testVelocity (int a, int b, int note)
{
    const int index = vemo::velocityTestIndex (a, b);
    if (index < 0)
        return;

    const int output = currentCurveButton.getToggleState()
        ? editor.tableWithEdits()[(size_t) index]
        : vemo::readCurveTable (vemo::SyncedImage(), curveIndex)[(size_t) index];

    monitorHistory[(size_t) monitorCount] = output;
    for (int i = 0; i <= monitorCount; ++i)
    {
        auto& bar = monitorBars[(size_t) i];
        bar.showHit (monitorHistory[(size_t) i]);
        setBarColour (bar, valueColour (monitorHistory[(size_t) i]));
    }
    if (++monitorCount == monitorBarCount)
    {
        std::move (monitorHistory.begin() + 1, monitorHistory.end(), monitorHistory.begin());
        monitorCount = monitorBarCount - 1;
    }
    vemo::post (target, vemo::pagerequest::thruNote, output, note);
}

void tab1::timerCallback()
{
    if (drawing.isDone())
        takeDrawnCurve();

    updateUndoRedo();

    if (pending.takeReleased())
        editor.commit (false);

    saveCountdown.tick();
}

//==============================================================================
void tab1::changeListenerCallback (juce::ChangeBroadcaster*)
{
    clipboardLabel.setText (vemo::EditorClipboard::instance().shownText(), juce::dontSendNotification);
    // A refusal or a paste was about what the clipboard held before.
    tell ({});
}

void tab1::tell (const juce::String& text, bool refusal)
{
    pasteMessage.setColour (juce::Label::textColourId, refusal ? refusalText : axisText);
    pasteMessage.setText (text, juce::dontSendNotification);
}

void tab1::copyShownCurve()
{
    const auto table = editor.tableWithEdits();
    vemo::EditorClipboard::instance().put (ClipKind::curve, std::vector<std::uint8_t> (table.begin(), table.end()),
                                           vemo::curveName (curveIndex));
}

bool tab1::pasteInto (int curve)
{
    const auto& clipboard = vemo::EditorClipboard::instance();
    if (clipboard.kind() == ClipKind::none)
    {
        tell ("Nothing has been copied yet.", true);
        return false;
    }
    if (! clipboardHoldsCurve())
    {
        tell ("The clipboard holds " + clipboard.description() + ", not a curve.", true);
        return false;
    }
    // A point being dragged is the user's gesture under way: a paste must not cut into it.
    if (editor.isLocked())
        return false;

    commitPendingValue();
    const int k = juce::jlimit (0, vemo::curveCount - 1, curve);
    vemo::CurveTable table {};
    std::copy (clipboard.bytes().begin(), clipboard.bytes().end(), table.begin());

    const bool shown = k == curveIndex;
    if ((shown ? editor.tableWithEdits() : vemo::readCurveTable (vemo::ConfigImage(), k)) == table)
    {
        // Nothing to take back either: no step is recorded.
        tell (vemo::curveName (k) + " holds this curve already.");
        return false;
    }

    vemo::writeCurveTable (vemo::ConfigImage(), k, table);
    if (shown)
        loadCurve (k);
    // One step of the shown curve's history, which keeps every curve's table: undo brings back
    // the target's whole table, shown or not. The table goes out with the next send of the page.
    editor.commit (false);
    updateUndoRedo();
    tell (clipboard.description() + " pasted into " + vemo::curveName (k) + ".");
    return true;
}

juce::PopupMenu tab1::buildCurveMenu() const
{
    const auto& clipboard = vemo::EditorClipboard::instance();
    const bool holdsCurve = clipboardHoldsCurve();

    juce::PopupMenu menu;
    juce::PopupMenu::Item copy ("Copy " + vemo::curveName (curveIndex));
    copy.itemID = copyMenuId;
    copy.shortcutKeyDescription = "Ctrl+C";
    menu.addItem (copy);

    // The shown curve is offered only for another curve's table: its own copy would mostly change nothing.
    const bool offerShown = holdsCurve && clipboard.description() != vemo::curveName (curveIndex);
    juce::PopupMenu paste;
    for (int k = 0; k < vemo::curveCount; ++k)
    {
        if (k == curveIndex && ! offerShown)
            continue;
        juce::PopupMenu::Item item (vemo::curveName (k) + (k == curveIndex ? " (shown)" : ""));
        item.itemID = pasteMenuId (k);
        item.isEnabled = holdsCurve;
        if (k == curveIndex)
            item.shortcutKeyDescription = "Ctrl+V";
        paste.addItem (item);
    }
    menu.addSubMenu ("Paste into", paste);
    return menu;
}

void tab1::handleCurveMenuChoice (int id)
{
    if (id == copyMenuId)
        copyShownCurve();
    else if (id >= pasteMenuId (0) && id < pasteMenuId (vemo::curveCount))
        pasteInto (id - pasteMenuId (0));
}

void tab1::showCurveMenu()
{
    auto menu = buildCurveMenu();
    // The menu opens in a window of its own, outside the page: it takes the page's look by hand.
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<tab1> page (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [page] (int id) {
        if (page != nullptr)
            page->handleCurveMenuChoice (id);
    });
}

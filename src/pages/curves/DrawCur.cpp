/*
 * Collects one mouse stroke as a list of points, checks where it starts and ends, and turns a good
 * one into the curve's table in the configuration image. A press resets the state, drags append
 * points at a pace set by the timer, and the stroke ends either by itself near the right edge or
 * on release. Both ends go through the same check, which leaves the stroke failed or finished
 * until the next press. Painting shows the points, the message and a frame in the colour of the
 * state.
 */
#include "pages/curves/DrawCur.h"

#include <utility>

namespace
{
const juce::String instructionText ("Click and hover your mouse cursor from the left green bar to the right green bar.");
const juce::String startErrorText ("Error: Drawing must start within the left green bar area.");
const juce::String endErrorText ("Error: Drawing must end within the right green bar area.");
const juce::String againText ("Please try again.");

const juce::Colour barGreen (0xFF00C040);
} // namespace

DrawCur::DrawCur()
{
    setTitle ("Curve Drawing Area");
    setHelpText (instructionText);
    setSize (800, 400);
}

void DrawCur::clearPath()
{
    path.clear();
    repaint();
}

juce::Colour DrawCur::frameColour (int state)
{
    switch (state)
    {
        case drawing: return juce::Colours::yellow;
        case failed: return juce::Colours::red;
        default: return barGreen;
    }
}

//==============================================================================
void DrawCur::record (int x, int y)
{
    // The pointer may leave the area while the button is held; the table has no room beyond it.
    path.push_back (vemo::clampStrokePoint (x, y, getWidth(), getHeight()));
}

void DrawCur::mouseDown (const juce::MouseEvent& e)
{
    menuPress = e.mods.isPopupMenu();
    if (menuPress)
    {
        if (onMenuRequest != nullptr)
            onMenuRequest();
        return;
    }
    // The press position itself is not recorded: the first point comes from the first drag
    // accepted, or from the release if there was none.
    path.clear();
    frameState = drawing;
    message = instruction;
    finished = false;
    strokeFailed = false;
    throttled = false;
    // Each tick reopens the gate that an accepted drag closes, so at most one drag point is taken
    // per tick.
    startTimer (1);
}

void DrawCur::mouseDrag (const juce::MouseEvent& e)
{
    if (menuPress || throttled || finished || strokeFailed)
        return;

    const auto at = vemo::clampStrokePoint (e.x, e.y, getWidth(), getHeight());
    // Drags only add points further right; moving back or straight up and down adds nothing.
    if (! path.empty() && at.x <= path.back().x)
        return;

    throttled = true;
    record (e.x, e.y);
    // At a width of 800, reaching x 761 ends the stroke with the button still held; the later
    // release is then ignored.
    if (at.x > getWidth() * 760 / 800)
    {
        record (e.x, e.y);
        finish();
    }
    repaint();
}

void DrawCur::mouseUp (const juce::MouseEvent& e)
{
    // The exchange stands first so that the menu flag is cleared on each release, whichever
    // condition ends the method.
    if (std::exchange (menuPress, false) || finished || strokeFailed)
        return;
    record (e.x, e.y);
    finish();
}

void DrawCur::endStroke()
{
    stopTimer();
    throttled = false;
}

void DrawCur::finish()
{
    endStroke();
    const int w = getWidth();

    bool failedStroke = false;
    // At a width of 800 the first point may lie at x 80 at most and the last at 720 or more. A
    // plain click at x 30 passes the first check and fails the second, as its single point is also
    // the last.
    if (path.front().x > w * 80 / 800)
    {
        message = startError;
        failedStroke = true;
    }
    else if (path.back().x < w * 720 / 800)
    {
        message = endError;
        failedStroke = true;
    }
    // Must follow the start check: a stroke begun at x 50 counts as starting at the left edge, so
    // the table is built from there.
    path.front().x = 0;

    if (failedStroke)
    {
        // The first point now lies at the left edge: going on would pass the start check.
        strokeFailed = true;
        frameState = failed;
        repaint();
        return;
    }

    finished = true;
    frameState = drawn;
    message = instruction;
    vemo::writeCurveTable (vemo::ConfigImage(), curveIndex, vemo::strokeToTable (path, w, getHeight()));
    // Stays set until clearDone, so an owner that polls cannot miss it.
    done = true;
    repaint();
}

//==============================================================================
void DrawCur::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();
    const int w = getWidth(), h = getHeight();

    g.fillAll (juce::Colour (0xFF1E2226));

    g.setColour (barGreen.withAlpha (0.35f));
    g.fillRect (0, 0, w / 10, h);
    g.fillRect (w - w / 10, 0, w / 10, h);

    const auto textFont = juce::Font (juce::jlimit (12.0f, 22.0f, (float) w / 40.0f));
    g.setFont (textFont);
    const auto textArea = juce::Rectangle<int> (w / 10, h / 3 - (int) textFont.getHeight(), w * 8 / 10, (int) textFont.getHeight() * 3);
    if (message == instruction)
    {
        g.setColour (juce::Colours::white);
        g.drawFittedText (instructionText, textArea, juce::Justification::centredLeft, 2);
        // The instruction lasts for one paint: the next one, such as that of the first stroke
        // point, leaves it out. Errors stay until the message is set anew.
        message = noText;
    }
    else if (message == startError || message == endError)
    {
        g.setColour (juce::Colour (0xFFFF5050));
        g.drawFittedText ((message == startError ? startErrorText : endErrorText) + "\n" + againText, textArea,
                          juce::Justification::centredLeft, 3);
    }

    g.setColour (juce::Colour (0xFFFF7F50).withAlpha (0.8f));
    for (size_t i = 1; i < path.size(); ++i)
        g.drawLine ((float) path[i - 1].x, (float) path[i - 1].y, (float) path[i].x, (float) path[i].y, 3.0f);

    g.setColour (frameColour (frameState));
    g.drawRect (area, 3);
}

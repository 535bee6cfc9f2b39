#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/VelocityCurve.h"

#include <functional>
#include <vector>

// Free-hand drawing of a whole velocity curve in one stroke from the left green bar to the right
// one. A finished stroke overwrites the curve's table in the image and raises the done flag, which
// the page reads and clears.
class DrawCur : public juce::Component
    , public juce::Timer
{
public:
    enum FrameState
    {
        idle = 0,
        drawing = 1,
        drawn = 2,
        failed = 3,
    };

    enum Message
    {
        instruction = 0,
        startError = 1,
        endError = 2,
        noText = 3,
    };

    DrawCur();

    // Set by the page before it shows the area.
    void setCurveIndex (int curve) { curveIndex = juce::jlimit (0, vemo::curveCount - 1, curve); }
    int getCurveIndex() const noexcept { return curveIndex; }
    void showInstruction() { message = instruction; }
    void clearPath();

    bool isDone() const noexcept { return done; }
    void clearDone() { done = false; }

    int getMessage() const noexcept { return message; }
    int getFrameState() const noexcept { return frameState; }
    bool isFinished() const noexcept { return finished; }
    const std::vector<vemo::StrokePoint>& getPath() const noexcept { return path; }

    // A right-click (or its stand-in) on the area: the page opens its copy and paste menu; it is
    // no stroke.
    std::function<void()> onMenuRequest;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    // Lets the next position of the stroke in; runs only while a stroke is drawn.
    void timerCallback() override { throttled = false; }

    static juce::Colour frameColour (int state);

private:
    void record (int x, int y);
    void finish();
    void endStroke();

    std::vector<vemo::StrokePoint> path;
    bool throttled = false;
    bool finished = false;
    bool strokeFailed = false; // the stroke ended in an error: the rest of it is ignored until a new press
    bool menuPress = false;    // the press opened the menu: its drag and release draw nothing
    int frameState = idle;
    int message = instruction;
    bool done = false;
    int curveIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawCur)
};

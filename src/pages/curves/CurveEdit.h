#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/VelocityCurve.h"

#include <array>
#include <functional>

// The control-point editor of one velocity curve. The hosting page owns the list being edited;
// the editor reports the selected point (event 85) and the number of points (event 86) to it.
// A press selects the point near it or adds one, a drag moves it, dragging an interior point
// far above or below the area removes it; each finished edit is one step of its own history.
// An edit redraws only the table entries between the moved point's neighbours: the rest of a curve
// read from the controller keeps its detail, which its points only approximate.
// A step keeps all four tables: a curve pasted into another one is a step of the shown curve's history.
class CurveEdit : public juce::Component
    , public juce::MessageListener
    , public juce::Slider::Listener
{
public:
    static constexpr int historySize = 16;
    using TableSet = std::array<vemo::CurveTable, vemo::curveCount>;

    explicit CurveEdit (juce::MessageListener* owner);

    // The list stays the page's; empty lists and bad selections are mended here. The page hands
    // over a list it has just read from the curve's table, or written into it.
    void setCurve (vemo::CurvePointList* list);
    // As setCurve, and the list is also kept as the faint reference drawn behind it.
    void setCurveAndReference (vemo::CurvePointList* list);
    void setCurveIndex (int curve) { curveIndex = juce::jlimit (0, vemo::curveCount - 1, curve); }
    int getCurveIndex() const noexcept { return curveIndex; }

    void selectPoint (int index);
    // Moves the selected point; true when it was removed instead.
    bool movePoint (int x, int y);

    // replace: the state at the cursor becomes the list; otherwise the list is a new step and
    // the entries of the curve's table that its edits changed are redrawn. Nothing while a
    // gesture is running.
    void commit (bool replace);
    // Back or forward one step: the list and the curve's table as they were then, and any other
    // curve's table that the step changed.
    void undo();
    void redo();
    // The list becomes the only state of the history.
    void restartHistory();

    // The curve's table in the image with the edits not yet committed drawn in.
    vemo::CurveTable tableWithEdits() const;
    // Writes those edits into the image now (before the curve is sent).
    void writeEdits();

    int getCursor() const noexcept { return cursor; }
    int getNewest() const noexcept { return newest; }
    const vemo::CurvePointList& getSnapshot (int slot) const { return history[(size_t) juce::jlimit (0, historySize - 1, slot)]; }
    const vemo::CurvePointList* getCurve() const noexcept { return current; }
    const vemo::CurvePointList& getReference() const noexcept { return reference; }
    bool isLocked() const noexcept { return lock; }
    bool isDragging() const noexcept { return dragging; }

    // A right-click (or its stand-in) on the area: the page opens its copy and paste menu.
    std::function<void()> onMenuRequest;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void handleMessage (const juce::Message&) override {}
    void sliderValueChanged (juce::Slider*) override {}

    static juce::Colour curveColour() { return juce::Colour (0xFFFF7F50); }

private:
    void postSelection();
    void showStep (int from);
    TableSet tablesWithEdits() const;
    void paintList (juce::Graphics& g, const vemo::CurvePointList& list, float alpha, bool showSelection) const;

    juce::MessageListener* owner;
    vemo::CurvePointList fallback; // edited until the page hands over its list
    vemo::CurvePointList* current = &fallback;
    vemo::CurvePointList reference;
    int curveIndex = 0;

    // The list that the curve's table in the image was last read from or written from.
    vemo::CurvePointList tableList;

    std::array<vemo::CurvePointList, historySize> history;
    std::array<TableSet, historySize> historyTables {};
    int cursor = 0;
    int newest = 0;

    bool lock = false;
    bool dragging = false;
    bool modified = false;
    int lastCount = 200;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveEdit)
};

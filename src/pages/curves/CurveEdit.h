#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/VelocityCurve.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CurvePointItem;

// The control-point editor of one velocity curve. The hosting page owns the list being edited;
// the editor reports the selected point (pageevent::pointSelected) and the number of points
// (pageevent::pointCount) to it.
// A press selects the point near it or adds one, a drag moves it, dragging an interior point
// far above or below the area removes it; each finished edit is one step of its own history.
// An edit redraws only the table entries between the moved point's neighbours: the rest of a curve
// read from the controller keeps its detail, which its points only approximate.
// A step keeps all four tables: a curve pasted into another one is a step of the shown curve's history.
// With the keyboard focus, keys edit too (keyPressed); assistive technology sees the points as a
// list, one item per point whose value is its position and can be written.
class CurveEdit : public juce::Component
    , public juce::MessageListener
    , public juce::Slider::Listener
{
public:
    static constexpr int historySize = 16;
    using TableSet = std::array<vemo::CurveTable, vemo::curveCount>;

    explicit CurveEdit (juce::MessageListener* owner);
    ~CurveEdit() override;

    // The list stays the page's; empty lists and bad selections are mended here. The page hands
    // over a list it has just read from the curve's table, or written into it.
    void setCurve (vemo::CurvePointList* list);
    // As setCurve, and the list is also kept as the faint reference drawn behind it.
    void setCurveAndReference (vemo::CurvePointList* list);
    void setCurveIndex (int curve);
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
    // Before an edit by keys or by assistive technology: the page commits what it still holds
    // back (a value slider change), so that the edit is one step of its own.
    std::function<void()> onEditStarting;

    // Left/Right and Up/Down move the selected point one step along x or y, within the limits
    // a drag keeps; Page Up and Page Down select the next and the previous point; Insert adds a
    // point after the selected one; Delete (or Backspace) removes an interior point. Each edit
    // is one step of the history and is written into the image as a finished drag is. Keys
    // with modifiers are left to the page.
    bool keyPressed (const juce::KeyPress& key) override;

    // What those keys do; each returns whether the points or the selection changed.
    bool nudgeSelected (int dx, int dy);
    bool selectNeighbour (int direction);
    // Midway between the selected point and the next one (the one before, for the last point),
    // at the height the curve's table has there; nothing when there is no room between them.
    bool insertAfterSelected();
    // The first and the last point stay.
    bool removeSelected();
    // Point `index` selected and taken to `to` within a drag's limits (it is never removed).
    bool placePoint (int index, vemo::CurvePoint to);

    // What assistive technology reads: "Dynamic Curve 2 points" for the list, "Dynamic Curve 2
    // point 5" for an item (counted from 1), "point 5 of 33: x 32, y 40" for the selection.
    juce::String pointTitle (int index) const;
    juce::String selectionText() const;
    int getNumPointItems() const noexcept { return (int) pointItems.size(); }
    CurvePointItem* getPointItem (int index) const;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void handleMessage (const juce::Message&) override {}
    void sliderValueChanged (juce::Slider*) override {}

    static juce::Colour curveColour() { return juce::Colour (0xFFFF7F50); }

private:
    void postSelection();
    void postCount();
    // After any change of the points or the selection: the list items follow, assistive
    // technology is told, the area repaints.
    void pointsChanged();
    void startEdit();
    // A key's or an item's edit done: one step if the points changed, and the page told.
    void finishEdit (const std::vector<vemo::CurvePoint>& before);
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

    std::vector<std::unique_ptr<CurvePointItem>> pointItems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveEdit)
};

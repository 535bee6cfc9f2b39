/*
 * Lets the control points of one velocity curve be edited by mouse, by keys and through
 * accessibility items, and carries the result into the curve tables held in vemo::ConfigImage().
 * The input paths change the list behind `current`, then pointsChanged() brings the items and the
 * drawing into line, and commit() writes the table and records a history step. `tableList` holds
 * the points the stored table corresponds to, so comparing it with `*current` tells which table
 * entries an edit touches. A mouse gesture holds `lock` from press to release; meanwhile commits
 * and the edits made by keys or items do nothing.
 */
#include "pages/curves/CurveEdit.h"

#include "device/CustomMessage.h"
#include "pages/curves/CurvePointItem.h"
#include "pages/curves/CurvePointText.h"

namespace cs = vemo::curvescreen;

namespace
{
// The selected point, read only: the editor keeps the keyboard focus while its keys move the
// selection, so this is what a screen reader says after each key.
class SelectionValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit SelectionValue (const CurveEdit& editorIn) : editor (editorIn) {}

    bool isReadOnly() const override { return true; }
    // Built from the editor's list at each call, so there is no cached text to keep up to date.
    juce::String getCurrentValueAsString() const override { return editor.selectionText(); }
    void setValueAsString (const juce::String&) override {}

private:
    const CurveEdit& editor;
};

// Curves are counted from 0 in the code and from 1 in the text: curve 0 gives "Dynamic Curve 1".
juce::String curveTitle (int curve) { return "Dynamic Curve " + juce::String (curve + 1); }
} // namespace

CurveEdit::CurveEdit (juce::MessageListener* ownerIn) : owner (ownerIn)
{
    // Must come before setSize(), whose resized() already reads the points through `current`,
    // which points at this list until a page hands over its own.
    vemo::completeCurve (fallback);
    setOpaque (false);
    setWantsKeyboardFocus (true);
    // The point items are this list's children for assistive technology, not stops of the
    // page's Tab order: the keys move between the points.
    setFocusContainerType (FocusContainerType::focusContainer);
    setHelpText ("Arrow keys move the selected point, Page Up and Page Down select the next or previous point, "
                 "Insert adds a point after it, Delete removes it. x is the input from 0 to 255, y the output velocity from 0 to 127.");
    setCurveIndex (0);
    setSize (800, 400); // resized() makes the point items
}

// Defined here because the header only forward declares CurvePointItem, and destroying the
// unique_ptr items needs the full type.
CurveEdit::~CurveEdit() = default;

void CurveEdit::setCurve (vemo::CurvePointList* list)
{
    // A null list switches back to the editor's own list, so `current` is never null.
    current = list != nullptr ? list : &fallback;
    vemo::completeCurve (*current);
    // Copied after the list has been completed, so the mending itself does not count as an edit to
    // be drawn into the table.
    tableList = *current;
    pointsChanged();
}

void CurveEdit::setCurveIndex (int curve)
{
    curveIndex = juce::jlimit (0, vemo::curveCount - 1, curve);
    setTitle (curveTitle (curveIndex) + " points");
    // Items that already exist carry the former curve's number in their titles.
    for (auto& item : pointItems)
        item->setTitle (pointTitle (item->getIndex()));
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

void CurveEdit::setCurveAndReference (vemo::CurvePointList* list)
{
    setCurve (list);
    // A copy of the mended list, so later edits leave the reference as it is.
    reference = *current;
}

void CurveEdit::selectPoint (int index)
{
    if (index < 0 || index >= (int) current->points.size())
        return;
    current->selected = index;
    pointsChanged();
    postSelection();
}

bool CurveEdit::movePoint (int x, int y)
{
    // Works on the selected point and records no step; during a drag that is left to mouseUp(), so
    // a whole gesture becomes one step.
    const bool removed = vemo::movePoint (*current, x, y);
    pointsChanged();
    return removed;
}

void CurveEdit::postSelection()
{
    // Needs `selected` to be a valid index; unlike selectionText(), nothing is checked here.
    const auto& p = current->points[(size_t) current->selected];
    vemo::post (owner, vemo::pageevent::pointSelected, p.x, p.y, current->selected);
}

void CurveEdit::postCount()
{
    const int count = (int) current->points.size();
    // paint() calls this too, so without the comparison every repaint would post a message.
    // `lastCount` starts at 200, so the first call posts unless the list has exactly 200 points.
    if (count == lastCount)
        return;
    lastCount = count;
    vemo::post (owner, vemo::pageevent::pointCount, count);
}

void CurveEdit::pointsChanged()
{
    const auto& points = current->points;
    // Taken before the loops below make the two sizes equal.
    const bool structure = pointItems.size() != points.size();
    // Items stand for positions in the list, not for particular points. When the second of five
    // points goes, the fifth item is dropped and the others take over the new coordinates, so
    // indices and titles stay right.
    while (pointItems.size() > points.size())
        pointItems.pop_back();
    while (pointItems.size() < points.size())
    {
        pointItems.push_back (std::make_unique<CurvePointItem> (*this, (int) pointItems.size()));
        auto& item = *pointItems.back();
        item.setTitle (pointTitle (item.getIndex()));
        // Listed in the points' order, not in the order of their places on the screen.
        item.setExplicitFocusOrder (item.getIndex() + 1);
        addAndMakeVisible (item);
    }
    // Over the dots, so that exploring the screen finds each point where it is drawn.
    for (size_t i = 0; i < points.size(); ++i)
        pointItems[i]->setBounds (juce::Rectangle<int> (14, 14).withCentre ({ cs::pointToScreenX (points[i].x, getWidth()),
                                                                              cs::pointToScreenY (points[i].y, getHeight()) }));

    if (auto* handler = getAccessibilityHandler())
    {
        if (structure)
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::structureChanged);
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        if (auto* selected = getPointItem (current->selected))
            if (auto* itemHandler = selected->getAccessibilityHandler())
                itemHandler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
    repaint();
}

CurvePointItem* CurveEdit::getPointItem (int index) const
{
    // Null for an index without an item, so callers must check the result.
    return index >= 0 && index < (int) pointItems.size() ? pointItems[(size_t) index].get() : nullptr;
}

juce::String CurveEdit::pointTitle (int index) const
{
    return curveTitle (curveIndex) + " point " + juce::String (index + 1);
}

juce::String CurveEdit::selectionText() const
{
    const auto& points = current->points;
    const int i = current->selected;
    if (i < 0 || i >= (int) points.size())
        return {};
    return "point " + juce::String (i + 1) + " of " + juce::String ((int) points.size()) + ": " + vemo::curvePointText (points[(size_t) i]);
}

std::unique_ptr<juce::AccessibilityHandler> CurveEdit::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::list, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<SelectionValue> (*this) });
}

//==============================================================================
bool CurveEdit::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes the key on, so shortcuts with modifiers still reach the page.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();
    // The steps are in curve units, not pixels: Up adds 1 to y although screen y grows downwards.
    if (code == juce::KeyPress::leftKey)
        nudgeSelected (-1, 0);
    else if (code == juce::KeyPress::rightKey)
        nudgeSelected (1, 0);
    else if (code == juce::KeyPress::upKey)
        nudgeSelected (0, 1);
    else if (code == juce::KeyPress::downKey)
        nudgeSelected (0, -1);
    else if (code == juce::KeyPress::pageUpKey)
        selectNeighbour (1);
    else if (code == juce::KeyPress::pageDownKey)
        selectNeighbour (-1);
    else if (code == juce::KeyPress::insertKey)
        insertAfterSelected();
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        removeSelected();
    else
        return false;
    // Also at a limit: the key is this editor's, not the page's.
    return true;
}

void CurveEdit::startEdit()
{
    // Callers run this before they copy the points for comparison, because the page may commit
    // here and that must not be mixed into the new edit.
    if (onEditStarting != nullptr)
        onEditStarting();
}

void CurveEdit::finishEdit (const std::vector<vemo::CurvePoint>& before)
{
    // placePoint() can get here with only the selection changed; that is reported to the page but
    // makes no history step.
    if (current->points != before)
        commit (false);
    pointsChanged();
    postCount();
    postSelection();
}

bool CurveEdit::nudgeSelected (int dx, int dy)
{
    if (lock)
        return false;
    startEdit();
    const auto before = current->points;
    const auto p = before[(size_t) current->selected];
    // Within the area's heights: a step never takes a point out, as a drag far away would.
    vemo::movePoint (*current, p.x + dx, juce::jlimit (0, 127, p.y + dy));
    // At a limit nothing moves: Up at y 127 asks for 128, is held at 127, and no step is recorded.
    if (current->points == before)
        return false;
    finishEdit (before);
    return true;
}

bool CurveEdit::selectNeighbour (int direction)
{
    // Stops at the ends instead of wrapping round: with five points, going on from index 4 gives 4
    // again and returns false. A change of selection alone is not a history step.
    const int to = juce::jlimit (0, (int) current->points.size() - 1, current->selected + direction);
    if (lock || to == current->selected)
        return false;
    selectPoint (to);
    return true;
}

bool CurveEdit::insertAfterSelected()
{
    if (lock)
        return false;
    startEdit();
    const auto before = current->points;
    const int n = (int) before.size();
    // The last point has none after it: the new one goes before it.
    const int b = current->selected + 1 < n ? current->selected + 1 : n - 1;
    const int a = b - 1;
    // A list of one point gives a = -1. A gap below 2 has no whole x inside it: between 32 and 33
    // there is none, between 32 and 34 there is 33.
    if (a < 0 || before[(size_t) b].x - before[(size_t) a].x < 2)
        return false;

    // Rounds down, yet stays strictly between the two because the gap is at least 2: 32 and 37
    // give 34.
    const int x = (before[(size_t) a].x + before[(size_t) b].x) / 2;
    // Where the curve plays now: the new point changes nothing until it is moved, except that
    // the entries around it are redrawn as lines, as after a click that adds a point.
    const int y = juce::jlimit (0, 127, (int) tableWithEdits()[(size_t) x]);
    // Inserting at b keeps the points ordered by x and moves the old point b to b + 1. The height
    // above is read first, while the table still shows the curve without the new point.
    current->points.insert (current->points.begin() + b, { x, y });
    current->selected = b;
    finishEdit (before);
    return true;
}

bool CurveEdit::removeSelected()
{
    const int i = current->selected;
    // Only interior points pass: with five points, indices 1 to 3. That also guarantees a
    // following point to take over index i.
    if (lock || i <= 0 || i >= (int) current->points.size() - 1)
        return false;
    startEdit();
    const auto before = current->points;
    // The following point is selected then, as after a drag that removes one.
    current->points.erase (current->points.begin() + i);
    finishEdit (before);
    return true;
}

bool CurveEdit::placePoint (int index, vemo::CurvePoint to)
{
    if (lock || index < 0 || index >= (int) current->points.size())
        return false;
    startEdit();
    const auto before = current->points;
    const int selectedBefore = current->selected;
    // Set first, because vemo::movePoint() acts on the selected point.
    current->selected = index;
    vemo::movePoint (*current, to.x, juce::jlimit (0, 127, to.y));
    // A point already in place but newly selected still goes on to finishEdit(), so the page hears
    // of the selection.
    if (current->points == before && current->selected == selectedBefore)
        return false;
    finishEdit (before);
    return true;
}

//==============================================================================
vemo::CurveTable CurveEdit::tableWithEdits() const
{
    // Only returns a table; the image stays unchanged. The result is right only while `tableList`
    // matches what the image holds for this curve.
    return vemo::redrawChangedEntries (vemo::readCurveTable (vemo::ConfigImage(), curveIndex), tableList, *current);
}

CurveEdit::TableSet CurveEdit::tablesWithEdits() const
{
    TableSet tables;
    // Only the shown curve can have pending edits; the others are taken from the image as they
    // are, which is how a paste into another curve gets into a step.
    for (int k = 0; k < vemo::curveCount; ++k)
        tables[(size_t) k] = k == curveIndex ? tableWithEdits() : vemo::readCurveTable (vemo::ConfigImage(), k);
    return tables;
}

void CurveEdit::writeEdits()
{
    // The table must be worked out before `tableList` is updated: the other way round the two
    // lists would be equal and the edit would not be seen as a change.
    vemo::writeCurveTable (vemo::ConfigImage(), curveIndex, tableWithEdits());
    tableList = *current;
}

void CurveEdit::commit (bool replace)
{
    // mouseUp() clears the lock before it commits, otherwise the finished gesture would be dropped
    // here.
    if (lock)
        return;

    // Overwrites the current step only: the image is not written, and `newest` stays, so later
    // steps can still be redone.
    if (replace)
    {
        history[(size_t) cursor] = *current;
        historyTables[(size_t) cursor] = tablesWithEdits();
        return;
    }

    // A new step after an undo cuts off the steps ahead: with cursor 3 and newest 6 it goes into
    // slot 4 and newest becomes 4, so 5 and 6 are out of redo's reach.
    if (cursor < historySize - 1)
    {
        ++cursor;
    }
    else
    {
        // Full: the oldest state goes.
        std::move (history.begin() + 1, history.end(), history.begin());
        // Both arrays shift together, since a slot's list and tables belong to the same step. The
        // cursor stays at 15, and the new state overwrites that slot.
        std::move (historyTables.begin() + 1, historyTables.end(), historyTables.begin());
    }
    writeEdits();
    history[(size_t) cursor] = *current;
    historyTables[(size_t) cursor] = tablesWithEdits();
    newest = cursor;
}

// `cursor` must already be at the step to show; `from` is the slot just left, needed to see which
// other curves differ.
void CurveEdit::showStep (int from)
{
    *current = history[(size_t) cursor];
    vemo::completeCurve (*current);
    // The table as it was at that step, detail and all, not the lines through its points. Another
    // curve is written only where the step between the two changed it.
    const auto& to = historyTables[(size_t) cursor];
    for (int k = 0; k < vemo::curveCount; ++k)
        if (k == curveIndex || to[(size_t) k] != historyTables[(size_t) from][(size_t) k])
            vemo::writeCurveTable (vemo::ConfigImage(), k, to[(size_t) k]);
    // Points and table agree again, so nothing is pending after an undo or redo.
    tableList = *current;
    pointsChanged();
}

void CurveEdit::undo()
{
    if (cursor <= 0)
        return;
    --cursor;
    showStep (cursor + 1);
}

void CurveEdit::redo()
{
    if (cursor >= newest)
        return;
    ++cursor;
    showStep (cursor - 1);
}

void CurveEdit::restartHistory()
{
    // The other slots keep their old contents, but undo and redo cannot reach them while both
    // indices are 0.
    cursor = 0;
    newest = 0;
    history[0] = *current;
    historyTables[0] = tablesWithEdits();
}

//==============================================================================
void CurveEdit::mouseDown (const juce::MouseEvent& e)
{
    // Checked first: a Ctrl-click stands for the right button on some systems and must not add a point.
    if (e.mods.isPopupMenu())
    {
        if (onMenuRequest != nullptr)
            onMenuRequest();
        return;
    }
    if (! e.mods.isLeftButtonDown())
        return;

    vemo::CurvePoint at;
    // A press that gives no curve position starts no gesture: neither `dragging` nor `lock` is
    // set.
    if (! cs::pressToCurve (e.x, e.y, getWidth(), getHeight(), at))
        return;

    modified = false;
    auto& points = current->points;
    // The last point has x 255, so there always is one at or right of the press.
    int a = 0;
    // Finds the first point at or right of the press.
    while (a < (int) points.size() - 1 && points[(size_t) a].x < at.x)
        ++a;

    // Only x counts for being near, and the right neighbour is tried first: with points at 32 and
    // 40, a press at 36 takes 40 and a press at 34 takes 32. With points at 32 and 64, a press at
    // 48 is near neither and adds a point between them.
    if (points[(size_t) a].x - at.x < 5)
    {
        current->selected = a;
    }
    else if (a > 0 && at.x - points[(size_t) a - 1].x < 5)
    {
        current->selected = a - 1;
    }
    else
    {
        points.insert (points.begin() + a, at);
        current->selected = a;
        // Set for an added point but not for a mere selection, so a plain click on a point makes
        // no history step.
        modified = true;
    }

    pointsChanged();
    dragging = true;
    lock = true;
    postSelection();
}

void CurveEdit::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto to = cs::dragToCurve (e.x, e.y, getWidth(), getHeight());
    // Once the point is removed another one is selected, and further drag events would pull that
    // one along. `lock` and `modified` stay set, so the release still commits the removal.
    if (movePoint (to.x, to.y))
        dragging = false;
    postSelection();
    modified = true;
    repaint();
}

void CurveEdit::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // Has to precede commit(), which does nothing while the lock is held.
    lock = false;
    if (modified)
    {
        modified = false;
        commit (false);
    }
}

//==============================================================================
void CurveEdit::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto frame = juce::Rectangle<float> (6.0f, 6.0f, w - 12.0f, h - 12.0f);

    g.setColour (juce::Colour (0xFF262A30));
    g.fillRoundedRectangle (frame, 5.0f);

    // Quarter lines help read off where a hit lands.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    for (int q = 1; q < 4; ++q)
    {
        // Whole-number division puts the lines at x 63, 127 and 191 and at y 31, 63 and 95.
        const auto x = (float) cs::pointToScreenX (255 * q / 4, getWidth());
        const auto y = (float) cs::pointToScreenY (127 * q / 4, getHeight());
        g.drawLine (x, 10.0f, x, h - 10.0f, 1.0f);
        g.drawLine (10.0f, y, w - 10.0f, y, 1.0f);
    }

    g.setColour (curveColour());
    g.drawRoundedRectangle (frame, 5.0f, 1.5f);

    // Drawn first, so the edited curve lies on top of the reference.
    paintList (g, reference, 0.3f, false);
    paintList (g, *current, 1.0f, true);

    // The mouse handlers do not post the count themselves; the repaint after a point is added or
    // removed does it here.
    postCount();
}

void CurveEdit::resized()
{
    // The items' bounds are worked out from the editor's size, so they must be placed again.
    pointsChanged();
}

void CurveEdit::paintList (juce::Graphics& g, const vemo::CurvePointList& list, float alpha, bool showSelection) const
{
    juce::Point<float> previous;
    for (size_t i = 0; i < list.points.size(); ++i)
    {
        const auto& p = list.points[i];
        const juce::Point<float> centre ((float) cs::pointToScreenX (p.x, getWidth()), (float) cs::pointToScreenY (p.y, getHeight()));
        const bool selected = showSelection && (int) i == list.selected;

        g.setColour (curveColour().withMultipliedAlpha (alpha));
        if (i > 0)
            g.drawLine ({ previous, centre }, 3.0f);

        // Dots that are not selected get half the list's alpha: 0.5 on the edited curve and 0.15
        // on the reference, which never shows a selection.
        g.setColour (curveColour().withMultipliedAlpha (selected ? alpha : alpha * 0.5f));
        g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));
        if (selected)
        {
            g.setColour (juce::Colours::white);
            g.drawEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre), 1.5f);
        }
        previous = centre;
    }
}

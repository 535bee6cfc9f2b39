#include "pages/curves/CurveEdit.h"

#include "device/CustomMessage.h"

namespace cs = vemo::curvescreen;

CurveEdit::CurveEdit (juce::MessageListener* ownerIn) : owner (ownerIn)
{
    vemo::completeCurve (fallback);
    setOpaque (false);
    setSize (800, 400);
}

void CurveEdit::setCurve (vemo::CurvePointList* list)
{
    current = list != nullptr ? list : &fallback;
    vemo::completeCurve (*current);
    tableList = *current;
    repaint();
}

void CurveEdit::setCurveAndReference (vemo::CurvePointList* list)
{
    setCurve (list);
    reference = *current;
}

void CurveEdit::selectPoint (int index)
{
    if (index < 0 || index >= (int) current->points.size())
        return;
    current->selected = index;
    repaint();
    postSelection();
}

bool CurveEdit::movePoint (int x, int y)
{
    return vemo::movePoint (*current, x, y);
}

void CurveEdit::postSelection()
{
    const auto& p = current->points[(size_t) current->selected];
    vemo::post (owner, 85, p.x, p.y, current->selected);
}

//==============================================================================
vemo::CurveTable CurveEdit::tableWithEdits() const
{
    return vemo::redrawChangedEntries (vemo::readCurveTable (vemo::ConfigImage(), curveIndex), tableList, *current);
}

CurveEdit::TableSet CurveEdit::tablesWithEdits() const
{
    TableSet tables;
    for (int k = 0; k < vemo::curveCount; ++k)
        tables[(size_t) k] = k == curveIndex ? tableWithEdits() : vemo::readCurveTable (vemo::ConfigImage(), k);
    return tables;
}

void CurveEdit::writeEdits()
{
    vemo::writeCurveTable (vemo::ConfigImage(), curveIndex, tableWithEdits());
    tableList = *current;
}

void CurveEdit::commit (bool replace)
{
    if (lock)
        return;

    if (replace)
    {
        history[(size_t) cursor] = *current;
        historyTables[(size_t) cursor] = tablesWithEdits();
        return;
    }

    if (cursor < historySize - 1)
    {
        ++cursor;
    }
    else
    {
        // Full: the oldest state goes.
        std::move (history.begin() + 1, history.end(), history.begin());
        std::move (historyTables.begin() + 1, historyTables.end(), historyTables.begin());
    }
    writeEdits();
    history[(size_t) cursor] = *current;
    historyTables[(size_t) cursor] = tablesWithEdits();
    newest = cursor;
}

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
    tableList = *current;
    repaint();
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
    if (! cs::pressToCurve (e.x, e.y, getWidth(), getHeight(), at))
        return;

    modified = false;
    auto& points = current->points;
    // The last point has x 255, so there always is one at or right of the press.
    int a = 0;
    while (a < (int) points.size() - 1 && points[(size_t) a].x < at.x)
        ++a;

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
        modified = true;
    }

    repaint();
    dragging = true;
    lock = true;
    postSelection();
}

void CurveEdit::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto to = cs::dragToCurve (e.x, e.y, getWidth(), getHeight());
    if (movePoint (to.x, to.y))
        dragging = false;
    postSelection();
    modified = true;
    repaint();
}

void CurveEdit::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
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
        const auto x = (float) cs::pointToScreenX (255 * q / 4, getWidth());
        const auto y = (float) cs::pointToScreenY (127 * q / 4, getHeight());
        g.drawLine (x, 10.0f, x, h - 10.0f, 1.0f);
        g.drawLine (10.0f, y, w - 10.0f, y, 1.0f);
    }

    g.setColour (curveColour());
    g.drawRoundedRectangle (frame, 5.0f, 1.5f);

    paintList (g, reference, 0.3f, false);
    paintList (g, *current, 1.0f, true);

    const int count = (int) current->points.size();
    if (count != lastCount)
    {
        lastCount = count;
        vemo::post (owner, 86, count);
    }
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

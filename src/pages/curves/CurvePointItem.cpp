/*
 * Presents one curve point to assistive technology as a selectable list item with its position as
 * text. The component holds just an editor reference and an index; the handler it creates looks up
 * position and selection in the editor's curve on each query, so there is no copy to keep in step.
 * Presses and written values go back through the editor, which must outlive the item and its
 * handler.
 */
#include "pages/curves/CurvePointItem.h"

#include "pages/curves/CurveEdit.h"
#include "pages/curves/CurvePointText.h"

namespace
{
class PointValue : public juce::AccessibilityTextValueInterface
{
public:
    PointValue (CurveEdit& editorIn, int indexIn) : editor (editorIn),
                                                    index (indexIn) {}

    bool isReadOnly() const override { return false; }

    juce::String getCurrentValueAsString() const override
    {
        const auto& points = editor.getCurve()->points;
        // When the curve has fewer points than this index needs, the value reads as empty text
        // instead of reaching outside the vector.
        return index < (int) points.size() ? vemo::curvePointText (points[(size_t) index]) : juce::String();
    }

    void setValueAsString (const juce::String& text) override
    {
        // Text that does not parse, such as "x 96" without a y, is dropped and the point stays
        // where it is.
        if (const auto to = vemo::parseCurvePointText (text))
            editor.placePoint (index, *to);
    }

private:
    CurveEdit& editor;
    const int index;
};

class PointHandler : public juce::AccessibilityHandler
{
public:
    PointHandler (CurvePointItem& item, CurveEdit& editorIn)
        : AccessibilityHandler (item, juce::AccessibilityRole::listItem,
                                juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                        [&editorIn, index = item.getIndex()] {
                                                                            editorIn.selectPoint (index);
                                                                            // Where its keys then move the point.
                                                                            if (editorIn.isShowing())
                                                                                editorIn.grabKeyboardFocus();
                                                                        }),
                                Interfaces { std::make_unique<PointValue> (editorIn, item.getIndex()) }),
          editor (editorIn),
          index (item.getIndex())
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = AccessibilityHandler::getCurrentState().withSelectable();
        // Compared on each query, so a selection changed elsewhere in the editor shows here
        // without an update.
        return editor.getCurve()->selected == index ? state.withSelected() : state;
    }

private:
    CurveEdit& editor;
    const int index;
};
} // namespace

CurvePointItem::CurvePointItem (CurveEdit& editorIn, int indexIn) : editor (editorIn),
                                                                    index (indexIn)
{
    // Clicks and drags belong to the editor underneath.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

std::unique_ptr<juce::AccessibilityHandler> CurvePointItem::createAccessibilityHandler()
{
    return std::make_unique<PointHandler> (*this, editor);
}

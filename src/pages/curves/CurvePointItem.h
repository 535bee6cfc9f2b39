#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CurveEdit;

// One control point of the curve editor as assistive technology sees it: an item of the editor's
// point list, lying over the point's dot. It paints nothing and takes no clicks or keys; its value
// is the point's position ("x 96, y 40"), and a new position written to it moves the point as
// the editor's own edits do.
class CurvePointItem : public juce::Component
{
public:
    CurvePointItem (CurveEdit& editor, int index);

    int getIndex() const noexcept { return index; }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    CurveEdit& editor;
    const int index;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurvePointItem)
};

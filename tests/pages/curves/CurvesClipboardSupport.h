#pragma once

#include "CurvesTestSupport.h"

#include "pages/shared/EditorClipboard.h"

#include <string>
#include <vector>

namespace vemo::curvestest
{
inline std::vector<std::uint8_t> bytesOf (const CurveTable& table) { return { table.begin(), table.end() }; }

// The id of the item with this text, searched through the submenus too; 0 when there is none.
inline int menuItemId (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            return it.getItem().itemID;
    return 0;
}

// One line per item: "Paste into > Dynamic Curve 3 #12 [Ctrl+V] (disabled)".
inline std::vector<std::string> flattenMenu (const juce::PopupMenu& menu, const juce::String& prefix = {})
{
    std::vector<std::string> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            lines.push_back ((prefix + item.text + " >" + (item.isEnabled ? "" : " (disabled)")).toStdString());
            const auto inner = flattenMenu (*item.subMenu, prefix + item.text + " > ");
            lines.insert (lines.end(), inner.begin(), inner.end());
            continue;
        }
        auto line = prefix + item.text + " #" + juce::String (item.itemID);
        if (item.shortcutKeyDescription.isNotEmpty())
            line << " [" << item.shortcutKeyDescription << "]";
        if (! item.isEnabled)
            line << " (disabled)";
        lines.push_back (line.toStdString());
    }
    return lines;
}

inline std::vector<int> differingOffsets (const ImageBytes& a, const ImageBytes& b)
{
    std::vector<int> out;
    for (int o = 0; o < imageSize; ++o)
        if (a[(size_t) o] != b[(size_t) o])
            out.push_back (o);
    return out;
}

// The image offsets of curve k's entries where the two tables differ.
inline std::vector<int> offsetsWhereTablesDiffer (const CurveTable& a, const CurveTable& b, int k)
{
    std::vector<int> out;
    for (int e = 0; e < curveSize; ++e)
        if (a[(size_t) e] != b[(size_t) e])
            out.push_back (curvesOffset + curveSize * k + e);
    return out;
}

} // namespace vemo::curvestest

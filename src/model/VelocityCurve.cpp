/*
 * Moves velocity curves between three forms: the byte table in the image, a short list of points
 * to drag, and a stroke drawn by hand. Points are sampled from a table, edited by movePoint and
 * drawn back as straight lines, with redrawChangedEntries limiting the change to the part that
 * moved. A stroke is turned into a whole table at once. The curvescreen functions convert between
 * pixels and curve values, whose height runs from 0 at the bottom to 127.
 */
#include "model/VelocityCurve.h"

#include <algorithm>

namespace vemo
{
namespace
{
int curveStart (int curve)
{
    // An index out of range lands on the nearest curve, so a write to curve -1 changes curve 0
    // instead of being dropped.
    return curvesOffset + curveSize * std::clamp (curve, 0, curveCount - 1);
}
} // namespace

CurveTable readCurveTable (const ImageBytes& image, int curve)
{
    CurveTable table {};
    const int start = curveStart (curve);
    std::copy_n (image.begin() + start, curveSize, table.begin());
    return table;
}

void writeCurveTable (ImageBytes& image, int curve, const CurveTable& table)
{
    std::copy (table.begin(), table.end(), image.begin() + curveStart (curve));
}

bool curveTablesEqual (const ImageBytes& a, const ImageBytes& b, int curve)
{
    const int start = curveStart (curve);
    return std::equal (a.begin() + start, a.begin() + start + curveSize, b.begin() + start);
}

void copyCurveTable (const ImageBytes& from, ImageBytes& to, int curve)
{
    const int start = curveStart (curve);
    std::copy_n (from.begin() + start, curveSize, to.begin() + start);
}

CurvePointList sampleCurve (const CurveTable& table)
{
    CurvePointList list;
    list.points.reserve (curveSampleCount);
    for (int i = 0; i < curveSampleCount; ++i)
    {
        // Sample 32 would fall on 256, past the last entry, and is taken at 255.
        const int x = std::min (i * 8, 255);
        list.points.push_back ({ x, table[(size_t) x] });
    }
    return list;
}

void completeCurve (CurvePointList& list)
{
    if (list.points.empty())
    {
        list.points = { { 0, 0 }, { 255, 127 } };
        list.selected = 0;
    }
    if (list.selected < 0 || list.selected >= (int) list.points.size())
        list.selected = 0;
}

RasterizedCurve rasterizeCurve (const CurvePointList& list)
{
    RasterizedCurve out {};
    const auto& p = list.points;
    if (p.empty())
        return out;

    for (size_t k = 0; k + 1 < p.size(); ++k)
    {
        const int x1 = p[k].x, y1 = p[k].y, x2 = p[k + 1].x, y2 = p[k + 1].y;
        // A list whose points left the table's range must not write outside it.
        for (int e = std::max (x1, 0); e < std::min (x2, curveSize); ++e)
        {
            const int j = e - x1;
            // A segment leaves its end to the next one, and points with equal x skip the loop, so
            // the divisor is never 0. From (0, 0) to (10, 20), entry 3 gets 20 * 3 / 10 = 6.
            out[(size_t) e] = j == 0 ? y1 : y1 + (y2 - y1) * j / (x2 - x1);
        }
    }
    // The ends come from the last and first point whatever their x. Entries no segment reached are
    // still 0 and become 1 below; an empty list has already returned all zeros.
    out[255] = p.back().y;
    out[0] = p.front().y == 0 ? 1 : p.front().y;
    for (auto& v : out)
        if (v == 0)
            v = 1;
    return out;
}

CurveTable toCurveTable (const RasterizedCurve& entries)
{
    CurveTable table {};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t> (entries[i] & 0xFF);
    return table;
}

EntrySpan changedEntries (const CurvePointList& before, const CurvePointList& after)
{
    const auto& a = before.points;
    const auto& b = after.points;
    const size_t shorter = std::min (a.size(), b.size());

    size_t same = 0; // points equal from the front
    while (same < shorter && a[same] == b[same])
        ++same;
    if (same == a.size() && same == b.size())
        return {};

    size_t sameBack = 0; // points equal from the back, not overlapping those from the front
    while (sameBack < shorter - same && a[a.size() - 1 - sameBack] == b[b.size() - 1 - sameBack])
        ++sameBack;

    EntrySpan span;
    // Unchanged neighbours keep their entries: moving the middle one of (0, 0), (100, 50), (255,
    // 127) gives 1..254. Without such a neighbour the span runs to the end of the table.
    span.first = same > 0 ? b[same - 1].x + 1 : 0;
    span.last = sameBack > 0 ? b[b.size() - sameBack].x - 1 : curveSize - 1;
    span.first = std::clamp (span.first, 0, curveSize - 1);
    span.last = std::clamp (span.last, 0, curveSize - 1);
    return span;
}

CurveTable redrawChangedEntries (const CurveTable& table, const CurvePointList& before, const CurvePointList& after)
{
    CurveTable out = table;
    const auto span = changedEntries (before, after);
    if (span.empty() || after.points.empty())
        return out;
    // The lines cover the whole table, but just the span is copied, so detail between the sampled
    // points survives elsewhere.
    const auto lines = toCurveTable (rasterizeCurve (after));
    for (int e = span.first; e <= span.last; ++e)
        out[(size_t) e] = lines[(size_t) e];
    return out;
}

bool movePoint (CurvePointList& list, int x, int y)
{
    auto& p = list.points;
    const int n = (int) p.size();
    const int i = list.selected;
    if (i < 0 || i >= n)
        return false;

    // The first and last point change height alone; x is ignored. A false result means that no
    // point was removed.
    if (i == 0 || i == n - 1)
    {
        p[(size_t) i].y = std::clamp (y, 0, 127);
        return false;
    }

    // Keeps the points in order of x: between neighbours at 40 and 60, a drag to 75 stops at 59.
    if (x <= p[(size_t) i - 1].x)
        x = p[(size_t) i - 1].x + 1;
    if (x >= p[(size_t) i + 1].x)
        x = p[(size_t) i + 1].x - 1;

    // Heights slightly outside are clamped below; further out the point is removed. The selection
    // index stays and then names the point that followed, which exists because the last point
    // returned earlier.
    if (y < -50 || y > 200)
    {
        p.erase (p.begin() + i);
        return true;
    }
    p[(size_t) i] = { x, std::clamp (y, 0, 127) };
    return false;
}

namespace curvescreen
{
int pointToScreenX (int x, int width) { return (width - 2 * margin) * x / 255 + margin; }

int pointToScreenY (int y, int height) { return height - margin - (height - 2 * margin) * y / 127; }

int screenToCurveX (int px, int width)
{
    const int span = std::max (width - 2 * margin, 1);
    // Adding half the span rounds to the nearest entry: with 510 pixels between the margins, 5
    // pixels in is 2.5 and gives 3.
    return ((px - margin) * 255 + span / 2) / span;
}

bool pressToCurve (int px, int py, int width, int height, CurvePoint& result)
{
    const int x = screenToCurveX (px, width);
    // Measured downwards from the top margin and flipped when stored. A press outside leaves
    // result untouched.
    const int down = (py - margin) * 127 / std::max (height - 2 * margin, 1);
    if (x < 0 || x > 255 || down < 0 || down > 127)
        return false;
    result = { x, 127 - down };
    return true;
}

CurvePoint dragToCurve (int px, int py, int width, int height)
{
    // The height is not limited, so movePoint can notice a drag far outside: with 254 pixels
    // between the margins, 150 above the top gives 75 + 127 = 202, beyond its 200.
    return { screenToCurveX (px, width), (margin - py) * 127 / std::max (height - 2 * margin, 1) + 127 };
}
} // namespace curvescreen

StrokePoint clampStrokePoint (int x, int y, int width, int height)
{
    // x must stay below width, because strokeToTable would compute column 256 there, which wraps
    // to 0 in a byte. y may equal height, which is level 127.
    return { std::clamp (x, 0, std::max (width - 1, 0)), std::clamp (y, 0, std::max (height, 0)) };
}

CurveTable strokeToTable (const std::vector<StrokePoint>& path, int width, int height)
{
    CurveTable d {};
    if (path.empty() || width <= 0 || height <= 0)
        return d;

    auto column = [width] (int x) { return static_cast<std::uint8_t> (x * 256 / width); };
    auto level = [height] (int y) { return static_cast<std::uint8_t> (y * 127 / height); };

    for (size_t k = 0; k + 1 < path.size(); ++k)
    {
        const int s = column (path[k].x);
        // The last segment is stretched to entry 255 wherever the stroke ended. A segment that
        // runs left or stays in its column writes nothing.
        const int e = k + 2 == path.size() ? 255 : column (path[k + 1].x);
        const int a = level (path[k].y), b = level (path[k + 1].y);
        for (int i = s; i < e; ++i)
            d[(size_t) i] = static_cast<std::uint8_t> (i == s ? a : a + (b - a) * (i - s) / (e - s));
    }
    d[255] = level (path.back().y);
    const int first = level (path.front().y);
    d[0] = static_cast<std::uint8_t> (first == 0 ? 1 : first);

    // Levels were measured from the top, so they are flipped here: 127 becomes 1 and 1 becomes
    // 127. Level 0 would give 128 and is held at 127.
    for (auto& v : d)
        v = static_cast<std::uint8_t> (v == 0 ? 127 : 128 - v);
    return d;
}

int velocityTestIndex (int a, int b)
{
    // The wide type keeps the product from overflowing for a large a. With a = 2, b = 1 gives
    // index 0 and b = 2 gives -1.
    const long long index = 255LL - 127LL * a - b;
    return index >= 0 && index <= 255 ? (int) index : -1;
}
} // namespace vemo

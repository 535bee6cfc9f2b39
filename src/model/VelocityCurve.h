#pragma once

#include "model/ConfigImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vemo
{
constexpr int curveCount = 4;
constexpr int curveSampleCount = 33;

// One control point: input position 0..255, output velocity 0..127.
struct CurvePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator== (const CurvePoint& o) const { return x == o.x && y == o.y; }
    bool operator!= (const CurvePoint& o) const { return ! (*this == o); }
};

// The control points of one curve, by strictly increasing x, from x 0 to x 255.
struct CurvePointList
{
    std::int32_t selected = 0;
    std::int32_t reserved = 0; // carried along, without meaning
    std::vector<CurvePoint> points;

    bool operator== (const CurvePointList& o) const { return selected == o.selected && points == o.points; }
    bool operator!= (const CurvePointList& o) const { return ! (*this == o); }
};

using CurveTable = std::array<std::uint8_t, curveSize>;
using RasterizedCurve = std::array<int, curveSize>;

// Table k (0..3) of an image; k outside that range is brought into it.
CurveTable readCurveTable (const ImageBytes& image, int curve);
void writeCurveTable (ImageBytes& image, int curve, const CurveTable& table);
bool curveTablesEqual (const ImageBytes& a, const ImageBytes& b, int curve);
void copyCurveTable (const ImageBytes& from, ImageBytes& to, int curve);

// 33 points at x 0, 8, ..., 248 and 255, each with the table's entry there; point 0 selected.
CurvePointList sampleCurve (const CurveTable& table);

// An empty list becomes (0, 0) and (255, 127); a selected index outside the list becomes 0.
void completeCurve (CurvePointList& list);

// The points joined by straight lines, one velocity per input position; never 0.
RasterizedCurve rasterizeCurve (const CurvePointList& list);
CurveTable toCurveTable (const RasterizedCurve& entries); // the low byte of each entry

// The table entries that a change of the points from `before` to `after` redraws: those strictly
// between the unchanged points on either side of the changed ones, or out to the table's end where
// an end point changed. Empty when the points are the same.
struct EntrySpan
{
    int first = 0;
    int last = -1;

    bool empty() const noexcept { return last < first; }
    bool contains (int e) const noexcept { return e >= first && e <= last; }
};

EntrySpan changedEntries (const CurvePointList& before, const CurvePointList& after);

// A table that `before` was read from or drawn into, after the points became `after`: the changed
// entries are drawn as rasterizeCurve draws them, every other entry keeps what the table held (a
// curve read from the controller is more than the straight lines through its points).
CurveTable redrawChangedEntries (const CurveTable& table, const CurvePointList& before, const CurvePointList& after);

// Moves the selected point (end points keep their x; interior points stay between their
// neighbours); an interior point taken far above or below the area is deleted instead.
// Returns whether it was deleted.
bool movePoint (CurvePointList& list, int x, int y);

// Where a point lies in the editor and where a pointer position lands on the curve. The editor
// keeps a 10-pixel margin on each side; width and height are the component's size.
namespace curvescreen
{
constexpr int margin = 10;

int pointToScreenX (int x, int width);
int pointToScreenY (int y, int height);

// The input position under the pointer, rounded to the nearest.
int screenToCurveX (int px, int width);

// A press lands on the curve only inside the area; false when it lies outside.
bool pressToCurve (int px, int py, int width, int height, CurvePoint& result);

// A drag position, unclamped (movePoint clamps).
CurvePoint dragToCurve (int px, int py, int width, int height);
} // namespace curvescreen

// A position of a free-hand stroke, brought into the drawing area (0..width - 1, 0..height).
struct StrokePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

StrokePoint clampStrokePoint (int x, int y, int width, int height);

// A finished stroke (first point's x already 0) as a table: the top edge is velocity 127, the
// bottom edge 1. Points must lie in the area (clampStrokePoint); at least one point.
CurveTable strokeToTable (const std::vector<StrokePoint>& path, int width, int height);

// The table entry that a pad report (A, B) looks up: 255 - 127 A - B, or -1 outside the table.
int velocityTestIndex (int a, int b);
} // namespace vemo

/*
 * Checks the arithmetic behind the velocity curve editor, between table bytes, curve points,
 * screen pixels, pointer strokes and the device image. A table is sampled into a few points, an
 * edit changes the points, and rasterizing turns them back into table entries, so several tests
 * run that circle and compare both ends. Many expected values are written out or recomputed with
 * integer division, so a change in rounding shows up as a failure. The tests share no state,
 * because the helpers build a fresh list or table on each call.
 */
#include "model/VelocityCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>

#include "ModelTestImages.h"

using namespace vemo;
namespace cs = vemo::curvescreen;

namespace
{
CurvePointList listOf (std::vector<CurvePoint> points, int selected = 0)
{
    CurvePointList list;
    list.points = std::move (points);
    list.selected = selected;
    return list;
}

// A bumpy table with a 0 at entry 0, as a controller might hold.
CurveTable bumpyTable()
{
    // The formula gives 1 to 127: entry 8 is 1 + (296 + 11) % 127 = 54, entry 16 is 107 and entry
    // 24 is 33. Neighbouring entries jump about, so an entry redrawn as part of a line is easily
    // told from one that was kept.
    CurveTable t {};
    for (int i = 0; i < curveSize; ++i)
        t[(size_t) i] = (std::uint8_t) (1 + (i * 37 + (i / 8) * 11) % 127);
    // A rasterized entry 0 comes back as 1, so this 0 shows whether a step redrew the entry or
    // left it alone.
    t[0] = 0;
    return t;
}
} // namespace

TEST (VelocityCurve, TheTwoDefaultPointsRasterizeToTheWorkedExample)
{
    CurvePointList list;
    completeCurve (list);
    ASSERT_EQ (list.points, (std::vector<CurvePoint> { { 0, 0 }, { 255, 127 } }));

    const auto r = rasterizeCurve (list);
    EXPECT_EQ (r[0], 1);
    EXPECT_EQ (r[2], 1) << "127 x 2 / 255 is 0, and a 0 becomes 1";
    EXPECT_EQ (r[3], 1);
    EXPECT_EQ (r[128], 63);
    EXPECT_EQ (r[255], 127);
    // Entries 1 and 2 are left out because 127 * e / 255 is 0 there and becomes 1. From 3 on,
    // where 381 / 255 = 1, the plain division holds.
    for (int e = 3; e <= 254; ++e)
        EXPECT_EQ (r[(size_t) e], 127 * e / 255) << e;
}

TEST (VelocityCurve, ThirtyThreeSamplesRasterizeBackThroughTheSamples)
{
    const auto table = bumpyTable();
    const auto list = sampleCurve (table);
    // Samples lie 8 apart: 0, 8 and so on to 248 make 32, and entry 255 is the 33rd, so the last
    // stretch spans 7 entries instead of 8.
    ASSERT_EQ (list.points.size(), 33u);
    EXPECT_EQ (list.selected, 0);
    EXPECT_EQ (list.points.front().x, 0);
    EXPECT_EQ (list.points[31].x, 248);
    EXPECT_EQ (list.points.back().x, 255);

    const auto r = rasterizeCurve (list);
    for (const auto& p : list.points)
        EXPECT_EQ (r[(size_t) p.x], p.x == 0 ? 1 : table[(size_t) p.x]) << p.x;

    // Straight lines between the samples.
    for (size_t k = 0; k + 1 < list.points.size(); ++k)
    {
        // Integer division cuts towards zero, so a falling line lands on or above the exact one.
        // From 107 at 16 to 33 at 24, entry 17 is 107 + (-74 * 1) / 8 = 98, where the exact value
        // is 97.75.
        const auto a = list.points[k], b = list.points[k + 1];
        for (int e = a.x + 1; e < b.x; ++e)
            EXPECT_EQ (r[(size_t) e], std::max (1, a.y + (b.y - a.y) * (e - a.x) / (b.x - a.x))) << e;
    }

    // Sampling the rasterized table again finds the same points.
    const auto again = sampleCurve (toCurveTable (r));
    // Entry 0 went in as 0 and came out as 1, so the comparison starts at the second point.
    for (size_t k = 1; k < again.points.size(); ++k)
        EXPECT_EQ (again.points[k], list.points[k]);
}

TEST (VelocityCurve, APointEditRedrawsOnlyTheEntriesBetweenItsNeighbours)
{
    const auto table = bumpyTable();
    const auto loaded = sampleCurve (table);

    struct Case
    {
        const char* name;
        std::function<void (CurvePointList&)> edit;
        int first, last; // the entries redrawn
    };
    // The sampled points lie at x = 8 * index up to 248, and an edit reaches up to its unedited
    // neighbours but not onto them. Point 10 is at 80 between 72 and 88, which gives 73 to 87;
    // removing point 12 at 96 joins 88 to 104, which gives 89 to 103. An end point has a neighbour
    // on one side alone, so its own entry, 0 or 255, belongs to the span.
    const Case cases[] = {
        { "an interior point raised", [] (CurvePointList& l) { l.points[10].y = 120; }, 73, 87 },
        { "an interior point moved sideways", [] (CurvePointList& l) { l.points[10] = { 84, 3 }; }, 73, 87 },
        { "a point added", [] (CurvePointList& l) { l.points.insert (l.points.begin() + 13, CurvePoint { 100, 127 }); }, 97, 103 },
        { "a point removed", [] (CurvePointList& l) { l.points.erase (l.points.begin() + 12); }, 89, 103 },
        { "the first point", [] (CurvePointList& l) { l.points.front().y = 60; }, 0, 7 },
        { "the last point", [] (CurvePointList& l) { l.points.back().y = 2; }, 249, 255 },
        { "two neighbours", [] (CurvePointList& l) { l.points[20].y = 5, l.points[21].y = 6; }, 153, 175 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto after = loaded;
        c.edit (after);
        const auto span = changedEntries (loaded, after);
        EXPECT_EQ (span.first, c.first);
        EXPECT_EQ (span.last, c.last);

        // The raw table goes in along with both lists because entries outside the span must come
        // from it: the lists hold 33 samples and know nothing of the bumps between them.
        const auto redrawn = redrawChangedEntries (table, loaded, after);
        const auto lines = toCurveTable (rasterizeCurve (after));
        int changed = 0;
        for (int e = 0; e < curveSize; ++e)
        {
            if (e >= c.first && e <= c.last)
                EXPECT_EQ (redrawn[(size_t) e], lines[(size_t) e]) << e;
            else
                EXPECT_EQ (redrawn[(size_t) e], table[(size_t) e]) << "kept as it was at " << e;
            changed += redrawn[(size_t) e] != table[(size_t) e] ? 1 : 0;
        }
        // An edit that happened to draw the values already there would pass the loop above without
        // proving a redraw.
        EXPECT_GT (changed, 0);
    }

    // Unchanged points change nothing, not even the 0 at entry 0 that a redraw would make 1.
    EXPECT_TRUE (changedEntries (loaded, loaded).empty());
    EXPECT_EQ (redrawChangedEntries (table, loaded, loaded), table);
    auto reselected = loaded;
    reselected.selected = 7;
    EXPECT_EQ (redrawChangedEntries (table, loaded, reselected), table) << "a selection is no edit";

    // With only the two end points, every entry is theirs.
    const auto two = listOf ({ { 0, 0 }, { 255, 127 } });
    // Just the last y differs, so entry 0, which belongs to the first point, stays out of the
    // span.
    const auto span = changedEntries (two, listOf ({ { 0, 0 }, { 255, 100 } }));
    EXPECT_EQ (span.first, 1);
    EXPECT_EQ (span.last, 255);
}

TEST (VelocityCurve, CompletingKeepsAValidSelectionAndFixesABadOne)
{
    auto list = listOf ({ { 0, 5 }, { 100, 50 }, { 255, 90 } }, 2);
    completeCurve (list);
    EXPECT_EQ (list.selected, 2);
    list.selected = 3;
    completeCurve (list);
    EXPECT_EQ (list.selected, 0);
    list.selected = -1;
    completeCurve (list);
    EXPECT_EQ (list.selected, 0);
    EXPECT_EQ (list.points.size(), 3u);
}

TEST (VelocityCurve, ScreenMappingsAtTheEdgesOfTheArea)
{
    // The margin is 10 pixels, which leaves 780 pixels for 255 steps of x, about 3.06 each, and
    // 380 for 127 steps of y. Curve values grow upwards while pixels grow downwards.
    constexpr int w = 800, h = 400;
    EXPECT_EQ (cs::pointToScreenX (0, w), 10);
    EXPECT_EQ (cs::pointToScreenX (255, w), 790);
    EXPECT_EQ (cs::pointToScreenY (0, h), 390);
    EXPECT_EQ (cs::pointToScreenY (127, h), 10);

    struct Case
    {
        int px, py;
        bool used;
        CurvePoint point;
    };
    // A press slightly outside the area still counts if it maps to a valid position: 791 gives 255
    // but 792 is refused, and 392 gives 0 but 393 is refused.
    const Case cases[] = {
        { 10, 10, true, { 0, 127 } },
        { 790, 390, true, { 255, 0 } },
        { 9, 200, true, { 0, 64 } }, // rounds to position 0
        { 0, 200, false, {} },       // left of the area
        { 791, 200, true, { 255, 64 } },
        { 792, 200, false, {} },        // would be 256
        { 400, 9, true, { 128, 127 } }, // a pixel above the top still rounds into the area
        { 400, 7, false, {} },
        { 400, 392, true, { 128, 0 } },
        { 400, 393, false, {} }, // below the bottom
    };
    for (const auto& c : cases)
    {
        // Starts at a value no case expects, so a press reported as used without filling the point
        // fails.
        CurvePoint p { -1, -1 };
        const bool used = cs::pressToCurve (c.px, c.py, w, h, p);
        EXPECT_EQ (used, c.used) << c.px << "," << c.py;
        if (c.used)
        {
            EXPECT_EQ (p, c.point) << c.px << "," << c.py << " gave " << p.x << "," << p.y;
        }
    }

    // Drags are not range checked: far outside gives values movePoint clamps or deletes on.
    EXPECT_EQ (cs::dragToCurve (10, 10, w, h), (CurvePoint { 0, 127 }));
    EXPECT_EQ (cs::dragToCurve (-300, -400, w, h).x, -100);
    EXPECT_GT (cs::dragToCurve (400, -400, w, h).y, 200);
    EXPECT_LT (cs::dragToCurve (400, 600, w, h).y, -50);
}

TEST (VelocityCurve, EveryPointDrawnIsFoundAgainByAPressOnIt)
{
    // Going from point to pixel and back must not lose a step in any of these sizes, so two
    // neighbouring positions may not share a pixel.
    for (auto [w, h] : { std::pair { 800, 400 }, std::pair { 600, 300 }, std::pair { 1200, 560 } })
        for (int x = 0; x <= 255; ++x)
            for (int y : { 0, 1, 63, 64, 126, 127 })
            {
                CurvePoint p;
                ASSERT_TRUE (cs::pressToCurve (cs::pointToScreenX (x, w), cs::pointToScreenY (y, h), w, h, p));
                EXPECT_EQ (p, (CurvePoint { x, y })) << w << "x" << h;
            }
}

TEST (VelocityCurve, MovePointClampsKeepsOrderAndDeletesFarOut)
{
    const auto base = listOf ({ { 0, 10 }, { 96, 40 }, { 104, 60 }, { 255, 120 } });
    struct Case
    {
        int selected, x, y;
        bool deleted;
        std::vector<CurvePoint> after;
        int selectedAfter;
    };
    // An interior point survives while y is from -50 to 200 and is then clamped to 0 to 127, so
    // 200 becomes 127 and 201 deletes. The x limits come from the neighbours: point 1 dragged to
    // 200 stops at 103 because point 2 is at 104.
    const Case cases[] = {
        // End points keep x, y clamped, never deleted.
        { 0, 50, 300, false, { { 0, 127 }, { 96, 40 }, { 104, 60 }, { 255, 120 } }, 0 },
        { 3, 10, -400, false, { { 0, 10 }, { 96, 40 }, { 104, 60 }, { 255, 0 } }, 3 },
        // Interior: x stays one right of the left neighbour and one left of the right neighbour.
        { 1, -20, 50, false, { { 0, 10 }, { 1, 50 }, { 104, 60 }, { 255, 120 } }, 1 },
        { 1, 200, 50, false, { { 0, 10 }, { 103, 50 }, { 104, 60 }, { 255, 120 } }, 1 },
        { 2, 150, 130, false, { { 0, 10 }, { 96, 40 }, { 150, 127 }, { 255, 120 } }, 2 },
        { 2, 150, -50, false, { { 0, 10 }, { 96, 40 }, { 150, 0 }, { 255, 120 } }, 2 },
        { 2, 150, 200, false, { { 0, 10 }, { 96, 40 }, { 150, 127 }, { 255, 120 } }, 2 },
        // Far out: deleted; the index now names the following point.
        { 2, 150, 201, true, { { 0, 10 }, { 96, 40 }, { 255, 120 } }, 2 },
        { 1, 50, -51, true, { { 0, 10 }, { 104, 60 }, { 255, 120 } }, 1 },
    };
    for (const auto& c : cases)
    {
        auto list = base;
        list.selected = c.selected;
        EXPECT_EQ (movePoint (list, c.x, c.y), c.deleted) << c.selected << " to " << c.x << "," << c.y;
        EXPECT_EQ (list.points, c.after) << c.selected << " to " << c.x << "," << c.y;
        EXPECT_EQ (list.selected, c.selectedAfter);
    }
}

TEST (VelocityCurve, AStraightStrokeFromBottomLeftToTopRightRisesFrom1To127)
{
    constexpr int w = 800, h = 400;
    std::vector<StrokePoint> path;
    for (int x = 0; x < w; x += 3)
        path.push_back ({ x, h - x * h / (w - 1) });
    // Steps of 3 end at 798, where y is 400 - 399 = 1, so the corner has to be added for the
    // stroke to reach the top.
    path.push_back ({ w - 1, 0 });

    const auto t = strokeToTable (path, w, h);
    EXPECT_EQ (t[0], 1);
    EXPECT_EQ (t[255], 127);
    for (int i = 1; i < curveSize; ++i)
    {
        EXPECT_GE (t[(size_t) i], t[(size_t) i - 1]) << i;
        EXPECT_LE (std::abs (t[(size_t) i] - (1 + 126 * i / 255)), 2) << i;
    }
}

TEST (VelocityCurve, AStrokeHeldOutsideTheAreaGivesTheSameTableAsAlongItsEdges)
{
    constexpr int w = 800, h = 400;
    // The pointer left the area above, below and to the right while the button was held.
    const std::vector<std::pair<int, int>> raw { { 0, 500 }, { 120, 430 }, { 300, -80 }, { 500, 1000 }, { 700, -5 }, { 1300, 200 } };
    // The two limits differ: x stops at w - 1 = 799, while y may equal h = 400, the bottom edge.
    const std::vector<StrokePoint> edges { { 0, 400 }, { 120, 400 }, { 300, 0 }, { 500, 400 }, { 700, 0 }, { 799, 200 } };

    std::vector<StrokePoint> clamped;
    for (auto [x, y] : raw)
        clamped.push_back (clampStrokePoint (x, y, w, h));
    for (size_t i = 0; i < edges.size(); ++i)
    {
        EXPECT_EQ (clamped[i].x, edges[i].x);
        EXPECT_EQ (clamped[i].y, edges[i].y);
    }

    const auto t = strokeToTable (clamped, w, h);
    EXPECT_EQ (t, strokeToTable (edges, w, h));
    for (int i = 0; i < curveSize; ++i)
    {
        EXPECT_GE (t[(size_t) i], 1) << i;
        EXPECT_LE (t[(size_t) i], 127) << i;
    }
    EXPECT_EQ (t[0], 1) << "the bottom edge is velocity 1";
    // Pixel 300 of 800 falls on entry 300 * 256 / 800 = 96, where the stroke touches the top.
    EXPECT_EQ (t[(size_t) (300 * 256 / w)], 127) << "the top edge is velocity 127";
}

TEST (VelocityCurve, CurveTablesLieWhereTheImageKeepsThem)
{
    auto image = test::freshImage();
    CurveTable t {};
    // The values run from 1 to 127 and are never 0, so a byte written outside table 2 would show
    // against the zeros next to it.
    for (int i = 0; i < curveSize; ++i)
        t[(size_t) i] = (std::uint8_t) (i % 127 + 1);
    writeCurveTable (image, 2, t);
    EXPECT_EQ (image[(size_t) (curvesOffset + 2 * curveSize + 5)], 6);
    EXPECT_EQ (image[(size_t) (curvesOffset + 2 * curveSize - 1)], 0) << "curve 1 untouched";
    EXPECT_EQ (image[(size_t) (curvesOffset + 3 * curveSize)], 0) << "curve 3 untouched";
    EXPECT_EQ (readCurveTable (image, 2), t);

    auto other = test::freshImage();
    EXPECT_FALSE (curveTablesEqual (image, other, 2));
    EXPECT_TRUE (curveTablesEqual (image, other, 1));
    copyCurveTable (image, other, 2);
    EXPECT_TRUE (curveTablesEqual (image, other, 2));
}

TEST (VelocityCurve, VelocityTestIndexLiesInTheTableOrIsRefused)
{
    struct Case
    {
        int a, b, index;
    };
    // The accepted cases fit 255 - (127 * a + b): 2 and 1 give 255 - 255 = 0, the lowest entry.
    // With 2 and 2 the result would be -1 and with 0 and -1 it would be 256, both outside the
    // table.
    const Case cases[] = {
        { 0, 0, 255 },
        { 0, 127, 128 },
        { 1, 0, 128 },
        { 2, 0, 1 },
        { 2, 1, 0 },
        { 2, 2, -1 },
        { 2, 127, -1 },
        { 0, -1, -1 },
        { 3, 0, -1 },
        { -1, 0, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (velocityTestIndex (c.a, c.b), c.index) << c.a << "," << c.b;
}

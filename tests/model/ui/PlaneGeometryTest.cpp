/*
 * Tests the plane geometry helpers with small hand-computed cases and, for PointInPolygon, against
 * polygons that ImageMagick's convert fills. The hand cases fix the edge rules: which borders
 * count as inside, whether a limit is inclusive, and what an empty point list answers. In the
 * comparison, Rasterise supplies the expected fill and SegmentDistance says which pixels lie too
 * close to an edge to be judged. That test is skipped when convert does not report itself as
 * ImageMagick. The last test covers equality of ViewExtent.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ui/PlaneGeometry.h"
#include "model/geo/ViewExtent.h"
#include "support/TestSupport.h"

TEST(PlaneGeometry, OrientationAndSegmentsIntersect)
{
    // The sign follows the cross product of p2 - p1 and p3 - p1: here 10 * 5 - 0 * 5 = 50 gives 1.
    // The mirrored point gives -50 and so -1, and the collinear one gives 0, which is reported as
    // -1 too. In the far apart case the difference 4000000000 alone already exceeds 32 bits.
    EXPECT_EQ(Orientation({0, 0}, {10, 0}, {5, 5}), 1);
    EXPECT_EQ(Orientation({0, 0}, {10, 0}, {5, -5}), -1);
    EXPECT_EQ(Orientation({0, 0}, {10, 0}, {20, 0}), -1); // collinear
    // Far apart coordinates: the products need 64 bits.
    EXPECT_EQ(Orientation({-2000000000, 0}, {2000000000, 1}, {0, 2000000000}), 1);

    struct Row {
        CPoint p1, p2, p3, p4;
        bool meet;
    } rows[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true}, // crossing
        {{0, 0}, {4, 0}, {4, 0}, {4, 4}, true},     // touching at an end
        {{0, 0}, {4, 0}, {2, 0}, {2, 5}, true},     // an end on the other segment
        {{0, 0}, {4, 0}, {5, -1}, {5, 5}, false},   // beyond the end
        {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false},    // parallel
        {{0, 0}, {4, 0}, {2, 0}, {6, 0}, false},    // collinear overlap counts as apart
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.p1.x << "," << r.p1.y << " " << r.p3.x << "," << r.p3.y);
        EXPECT_EQ(SegmentsIntersect(r.p1, r.p2, r.p3, r.p4), r.meet);
        // Swapping the two segments must not change the answer, so each row is checked in both
        // orders.
        EXPECT_EQ(SegmentsIntersect(r.p3, r.p4, r.p1, r.p2), r.meet);
    }
}

TEST(PlaneGeometry, PerpendicularFootAndHitPolyline)
{
    PointD foot;
    // On the diagonal both coordinates of the foot are (3 + 7) / 2 = 5. The distance is the root
    // of 8, about 2.83, well inside the limit of 5.
    ASSERT_TRUE(PerpendicularFoot({3, 7}, {0, 0}, {10, 10}, 5, foot)); // sloped
    EXPECT_DOUBLE_EQ(foot.x, 5);
    EXPECT_DOUBLE_EQ(foot.y, 5);
    // The distance is exactly 2 here and in the horizontal case, so a distance equal to the limit
    // is accepted.
    ASSERT_TRUE(PerpendicularFoot({4, 3}, {2, 0}, {2, 10}, 2, foot)); // vertical
    EXPECT_DOUBLE_EQ(foot.x, 2);
    EXPECT_DOUBLE_EQ(foot.y, 3);
    ASSERT_TRUE(PerpendicularFoot({4, 3}, {0, 1}, {9, 1}, 2, foot)); // horizontal
    EXPECT_DOUBLE_EQ(foot.x, 4);
    EXPECT_DOUBLE_EQ(foot.y, 1);
    EXPECT_FALSE(PerpendicularFoot({4, 3}, {0, 1}, {9, 1}, 1.9, foot)); // too far
    // The foot would be at x = 10, a whole pixel past the end at 9, so the distance of 1 does not
    // help. At 9.2 the overshoot is only 0.2.
    EXPECT_FALSE(PerpendicularFoot({10, 1}, {0, 0}, {9, 0}, 5, foot));  // near the line, past the end
    EXPECT_TRUE(PerpendicularFoot({9.2, 1}, {0, 0}, {9, 0}, 5, foot));  // within the half pixel

    CPoint hit;
    EXPECT_TRUE(PerpendicularFootInt({3, 8}, {0, 0}, {10, 10}, 5, &hit));
    EXPECT_EQ(hit, CPoint(5, 5)); // 5.5 truncated
    const CPoint line[] = {{0, 0}, {10, 0}, {10, 10}};
    // The nearest leg is the vertical one at x = 10: (12, 6) is exactly 2 away and hits, (13, 6)
    // is 3 away and misses.
    EXPECT_TRUE(HitPolyline({12, 6}, line, 3, 2, &hit));
    EXPECT_EQ(hit, CPoint(10, 6));
    EXPECT_FALSE(HitPolyline({13, 6}, line, 3, 2));
    EXPECT_FALSE(HitPolyline({0, 0}, line, 0, 2));
    // A single point: the radius around it alone.
    EXPECT_TRUE(HitPolyline({3, 4}, line, 1, 5, &hit));
    EXPECT_EQ(hit, CPoint(0, 0));
    // The distance from (0, 0) is the root of 32, about 5.66, while (3, 4) lay at exactly 5 and
    // still hit.
    EXPECT_FALSE(HitPolyline({4, 4}, line, 1, 5));
}

TEST(PlaneGeometry, BoundsAndPointInPolygon)
{
    const CPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CRect bounds;
    EXPECT_TRUE(PolylineBounds(square, 4, {0, 0}, &bounds));
    EXPECT_EQ(bounds, CRect(0, 0, 10, 10));
    // The result tells whether the point lies in the bounds. Left and top belong to them, right
    // and bottom do not, so x = 10 and y = 10 are both outside.
    EXPECT_FALSE(PolylineBounds(square, 4, {10, 5}));
    EXPECT_FALSE(PolylineBounds(square, 4, {5, 10}));
    EXPECT_FALSE(PolylineBounds(square, 0, {0, 0}, &bounds));

    // Rays through vertices: the diamond's right vertex (20, 10), which the boundary
    // passes through, counts once (a plain crossing test counts both edges there); the
    // W's vertices (5, 10) and (10, 4), which the boundary only touches, count not at all.
    const CPoint diamond[] = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    EXPECT_TRUE(PointInPolygon(diamond, 4, 2, 10));
    EXPECT_TRUE(PointInPolygon(diamond, 4, 10, 10));
    // The point is within the diamond's bounding box, but on row 3 the right edge is at x = 13.
    EXPECT_FALSE(PointInPolygon(diamond, 4, 18, 3));
    const CPoint w[] = {{0, 0}, {5, 10}, {10, 4}, {15, 10}, {20, 0}, {20, 20}, {0, 20}};
    // The polygon is the area below the zigzag, y growing downwards. At x = 12 the zigzag is at y
    // = 6.4, so (12, 4) is in the notch and outside; at x = 19 it is at y = 2, so (19, 4) is
    // inside. A point on the left edge, (0, 5), counts as inside and one on the right edge, (20,
    // 10), as outside.
    struct Row {
        int x, y;
        bool inside;
    } rows[] = {{5, 15, true}, {1, 10, true},  {6, 10, true}, {9, 4, false},   {10, 12, true},
                {19, 4, true}, {12, 4, false}, {0, 5, true},  {20, 10, false}, {3, 19, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_EQ(PointInPolygon(w, 7, r.x, r.y), r.inside);
    }
    const CPoint inside[] = {{5, 15}, {19, 4}};
    const CPoint mixed[] = {{5, 15}, {12, 4}};
    EXPECT_TRUE(PolygonContainsAll(w, 7, inside, 2));
    EXPECT_FALSE(PolygonContainsAll(w, 7, mixed, 2));
    // With no points to check nothing can fail, so the answer is true even though mixed holds an
    // outside point. A polygon without vertices contains nothing.
    EXPECT_TRUE(PolygonContainsAll(w, 7, mixed, 0));
    EXPECT_FALSE(PolygonContainsAll(w, 0, inside, 1));
}

namespace {

// Measures to the segment, not to the endless line through it. The projection t is held between 0
// and 1, so past an end the end itself counts: for (5, 3) and the segment (0, 0) to (4, 0), t = 20
// / 16 becomes 1 and the distance is the root of 1 + 9.
double SegmentDistance(double px, double py, CPoint a, CPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Random polygons can repeat a vertex; then len2 is 0 and the distance to a is used instead of
    // dividing by zero.
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The polygon filled black on white by ImageMagick, as rows of 8-bit grey values.
bool Rasterise(const std::vector<CPoint>& polygon, int size, std::string& pixels)
{
    // +antialias switches smoothing off, so pixels are not blended along the edges, and without a
    // stroke the outline adds no width. The even-odd rule fills self-crossing polygons by parity,
    // as counting ray crossings does.
    std::string command = "convert -size " + std::to_string(size) + "x" + std::to_string(size) +
                          " xc:white +antialias -fill black -stroke none -draw 'fill-rule evenodd polygon";
    for (const CPoint& p : polygon)
        command += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    command += "' -depth 8 pgm:-";
    std::string out;
    if (lvtest::RunCommand(command, &out) != 0)
        return false;
    const std::string header = "P5\n" + std::to_string(size) + " " + std::to_string(size) + "\n255\n";
    // The exact length is required because the caller indexes the pixels by y * size + x without a
    // further check.
    if (out.compare(0, header.size(), header) != 0 || out.size() != header.size() + size_t(size) * size)
        return false;
    pixels = out.substr(header.size());
    return true;
}

} // namespace

// Random polygons, self-crossing ones among them, with vertices on whole pixels so that
// many sampled rays pass through vertices. Pixels within 1.5 of an edge are not compared:
// ImageMagick and we may differ on where a pixel's centre lies.
TEST(PlaneGeometry, PointInPolygonAgreesWithImageMagick)
{
    LV_REQUIRE_TOOL("convert");
    std::string version;
    if (lvtest::RunCommand("convert -version", &version) != 0 ||
        version.find("ImageMagick") == std::string::npos)
        GTEST_SKIP() << "convert is not ImageMagick's (scripts/setup installs imagemagick)";
    constexpr int kSize = 64;
    // The fixed seed gives the same polygons on every run, so a reported round can be repeated.
    std::mt19937 random(20240611);
    int compared = 0;
    for (int round = 0; round < 12; ++round) {
        std::vector<CPoint> polygon;
        const int n = 3 + static_cast<int>(random() % 10);
        for (int i = 0; i < n; ++i) // snapped to even numbers: more rays meet vertices
            polygon.emplace_back(4 + 2 * static_cast<int>(random() % 28),
                                 4 + 2 * static_cast<int>(random() % 28));
        std::string pixels;
        ASSERT_TRUE(Rasterise(polygon, kSize, pixels));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                bool nearEdge = false;
                // j trails i and starts at the last vertex, so the closing edge is measured too.
                for (int i = 0, j = n - 1; i < n && !nearEdge; j = i++)
                    nearEdge = SegmentDistance(x, y, polygon[j], polygon[i]) <= 1.5;
                if (nearEdge)
                    continue;
                // Without the cast a signed char would turn white, 255, into -1 and make it look
                // black.
                const bool expected = static_cast<unsigned char>(pixels[size_t(y) * kSize + x]) < 128;
                ASSERT_EQ(PointInPolygon(polygon.data(), n, x, y), expected)
                    << "round " << round << " at " << x << "," << y;
                ++compared;
            }
        }
    }
    // Guards against passing with little compared: more than 24576 of the 49152 pixels must have
    // been far enough from an edge.
    EXPECT_GT(compared, 12 * kSize * kSize / 2);
}

TEST(PlaneGeometry, ToleranceAndRadius)
{
    EXPECT_TRUE(IsWithinRadius({0, 0}, {3, 4}, 5));
    EXPECT_FALSE(IsWithinRadius({0, 0}, {4, 4}, 5));
    EXPECT_FALSE(IsWithinRadius({0, 0}, {0, -6}, 5));
    EXPECT_TRUE(IsWithinRadius({-2000000000, 0}, {-2000000000, 0}, 0));
    // The squared distance is held against the product of the two tolerances, and each axis
    // against its own.
    EXPECT_TRUE(IsWithinTolerance({10, 10}, {12, 13}, 3, 5));   // 4 + 9 <= 15
    EXPECT_FALSE(IsWithinTolerance({10, 10}, {13, 13}, 3, 5));  // 18 > 15
    // The squared distance 36 is within 10 * 5 = 50, so it is the separate limit on dy that
    // refuses this point.
    EXPECT_FALSE(IsWithinTolerance({10, 10}, {10, 16}, 10, 5)); // |dy| > ty
}

TEST(PlaneGeometry, ClampGeoPoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Latitude is cut off at the poles, while longitude wraps into -180 up to but not including
    // 180: 190 - 360 = -170, and 180 itself becomes -180. NaN becomes 0.
    struct Row {
        double lat, lon, clampedLat, clampedLon;
    } rows[] = {{95, 10, 90, 10},    {-91, 10, -90, 10},  {45, 180, 45, -180}, {45, -540, 45, -180},
                {45, 190, 45, -170}, {45, -181, 45, 179}, {nan, nan, 0, 0},    {10, 179.5, 10, 179.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lat << "," << r.lon);
        double lat = r.lat, lon = r.lon;
        ClampGeoPoint(lat, lon);
        EXPECT_EQ(lat, r.clampedLat);
        EXPECT_EQ(lon, r.clampedLon);
    }
}

TEST(ViewExtent, EqualInAllFive)
{
    const ViewExtent a{47.5, 8.25, 1.5, 25000, 7};
    ViewExtent b = a;
    EXPECT_TRUE(a.IsEqual(b));
    b.m_extra = 8;
    EXPECT_FALSE(a.IsEqual(b));
    ViewExtent n = a;
    n.m_zoom = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal even to itself, so this extent differs from itself; a bytewise comparison
    // would call it equal.
    EXPECT_FALSE(n.IsEqual(n));
}

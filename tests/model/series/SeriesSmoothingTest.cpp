#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <libalglib/interpolation.h>

#include "model/items/NoValue.h"
#include "model/series/SeriesSmoothing.h"

namespace {

constexpr double kNone = kNoValue;

// The plain recursive Douglas-Peucker reduction, always split at the farthest point, with
// the same clamped distance: what ReducePolyline must still give on real profiles.
void ReferenceReduction(const std::vector<double>& x, const std::vector<double>& y, double tolerance,
                        size_t a, size_t b, std::vector<char>& keep)
{
    if (b - a < 2)
        return;
    const double dx = x[b] - x[a], dy = y[b] - y[a], length2 = dx * dx + dy * dy;
    auto squared = [&](size_t i) {
        const double t =
            length2 > 0 ? std::clamp(((x[i] - x[a]) * dx + (y[i] - y[a]) * dy) / length2, 0.0, 1.0) : 0.0;
        const double ex = x[a] + t * dx - x[i], ey = y[a] + t * dy - y[i];
        return ex * ex + ey * ey;
    };
    size_t at = a + 1; // the first of equals
    for (size_t i = a + 2; i < b; ++i)
        at = squared(i) > squared(at) ? i : at;
    if (!(squared(at) > tolerance * tolerance))
        return;
    keep[at] = 1;
    ReferenceReduction(x, y, tolerance, a, at, keep);
    ReferenceReduction(x, y, tolerance, at, b, keep);
}

std::vector<double> ReferenceReductionX(const std::vector<double>& x, const std::vector<double>& y,
                                        double tolerance)
{
    std::vector<char> keep(x.size(), 0);
    keep.front() = keep.back() = 1;
    ReferenceReduction(x, y, tolerance, 0, x.size() - 1, keep);
    std::vector<double> kept;
    for (size_t i = 0; i < x.size(); ++i) {
        if (keep[i])
            kept.push_back(x[i]);
    }
    return kept;
}

std::vector<double> KeptX(const std::vector<double>& x, const std::vector<double>& y, double tolerance)
{
    std::vector<double> kept;
    for (const ProfilePoint& p : ReducePolyline(x.data(), y.data(), x.size(), kNone, tolerance))
        kept.push_back(p.x);
    return kept;
}

// SmoothByDistance's resampling as ALGLIB computes it: both splines by spline1dconvcubic
// on copies of the pairs, the grid and the points. Ours must give the same doubles, bit for
// bit (the average between the two splines is the same code either way).
bool AlglibResample(std::vector<double>& out, const std::vector<double>& values,
                    const std::vector<double>& distances)
{
    // The pairs with a value, each beyond the last one taken; the grid's step is the
    // smallest gap, or coarser at the bound on the samples.
    std::vector<double> x, y;
    double previous = -HUGE_VAL;
    for (size_t i = 0; i < values.size(); ++i) {
        const bool usable = values[i] != kNone && distances[i] > previous;
        previous = usable ? distances[i] : previous;
        if (usable) {
            x.push_back(distances[i]);
            y.push_back(values[i]);
        }
    }
    if (x.size() < 2)
        return false;
    std::vector<double> gaps(x.size());
    std::adjacent_difference(x.begin(), x.end(), gaps.begin());
    const double fine = *std::min_element(gaps.begin() + 1, gaps.end());
    const double first = x.front(), last = x.back();
    const double wanted = std::ceil((last - first) / fine);
    const bool bounded = !(wanted < static_cast<double>(kMaxSmoothingSamples));
    const double steps = bounded ? static_cast<double>(kMaxSmoothingSamples - 1) : wanted;
    const double step = bounded ? (last - first) / steps : fine;
    const auto n = static_cast<alglib::ae_int_t>(steps) + 1;
    alglib::real_1d_array ax, ay, grid, samples, at, smoothed;
    ax.setcontent(static_cast<alglib::ae_int_t>(x.size()), x.data());
    ay.setcontent(static_cast<alglib::ae_int_t>(y.size()), y.data());
    grid.setlength(n);
    for (alglib::ae_int_t k = 0; k < n; ++k)
        grid[k] = first + static_cast<double>(k) * step;
    std::vector<double> inside;
    for (double d : distances) {
        if (d >= first && d <= last)
            inside.push_back(d);
    }
    at.setcontent(static_cast<alglib::ae_int_t>(inside.size()), inside.data());
    try {
        alglib::spline1dconvcubic(ax, ay, ax.length(), 0, 0.0, 0, 0.0, grid, n, samples);
        alglib::spline1dconvcubic(grid, samples, n, 0, 0.0, 0, 0.0, at, at.length(), smoothed);
    } catch (const alglib::ap_error&) {
        return false;
    }
    out.assign(values.size(), kNone);
    alglib::ae_int_t next = 0;
    for (size_t i = 0; i < distances.size(); ++i) {
        if (distances[i] >= first && distances[i] <= last)
            out[i] = smoothed[next++];
    }
    return true;
}

} // namespace

TEST(SmoothByDistance, CopiesOrNeedsTwoUsablePairs)
{
    const std::vector<double> values = {1, kNone, 3}, distances = {0, 10, 20};
    std::vector<double> out(3, -1);
    ASSERT_TRUE(SmoothByDistance(out.data(), values.data(), distances.data(), 3, kSmoothCopy, 50, kNone));
    EXPECT_EQ(out, values);
    // A pair is usable with a value and a distance beyond the last usable one.
    const std::vector<double> one = {5, kNone, 7}, standing = {0, 10, 0};
    out.assign(3, -1);
    EXPECT_FALSE(SmoothByDistance(out.data(), one.data(), standing.data(), 3, kSmoothAverage, 50, kNone));
    EXPECT_EQ(out, std::vector<double>(3, -1));
    EXPECT_FALSE(SmoothByDistance(out.data(), values.data(), distances.data(), 0, kSmoothAverage, 50, kNone));
    // Non-finite input makes the spline fail, which reads as false.
    const std::vector<double> infinite = {1, INFINITY, 3};
    EXPECT_FALSE(
        SmoothByDistance(out.data(), infinite.data(), distances.data(), 3, kSmoothResample, 50, kNone));
}

TEST(SmoothByDistance, LinearValuesStayInsideTheirRange)
{
    // A line through usable pairs at 10..90 m, one gap: resampling gives the line back
    // (and so does averaging over a window narrower than the grid), the gap filled; points
    // outside 10..90 get the marker.
    std::vector<double> distances, values;
    for (int i = 0; i <= 10; ++i) {
        distances.push_back(i * 10.0);
        values.push_back(i == 0 || i == 10 || i == 5 ? kNone : 2.0 * i * 10 + 7);
    }
    for (int mode : {kSmoothResample, kSmoothAverage}) {
        SCOPED_TRACE(mode);
        std::vector<double> out(values.size());
        ASSERT_TRUE(
            SmoothByDistance(out.data(), values.data(), distances.data(), out.size(), mode, 5, kNone));
        EXPECT_EQ(out.front(), kNone);
        EXPECT_EQ(out.back(), kNone);
        for (int i = 1; i <= 9; ++i)
            EXPECT_NEAR(out[i], 2.0 * i * 10 + 7, 1e-9) << i;
    }
}

TEST(SmoothByDistance, AveragesOverTheWindow)
{
    // Alternating 0 and 10 every metre: a window of 25 m either side averages the wiggle out
    // in the middle, while a window of 0 leaves it.
    std::vector<double> distances, values;
    for (int i = 0; i <= 200; ++i) {
        distances.push_back(i);
        values.push_back(i % 2 ? 10 : 0);
    }
    std::vector<double> out(values.size());
    ASSERT_TRUE(
        SmoothByDistance(out.data(), values.data(), distances.data(), out.size(), kSmoothAverage, 25, kNone));
    for (int i = 60; i <= 140; ++i)
        EXPECT_NEAR(out[i], 5, 0.15) << i;
    ASSERT_TRUE(
        SmoothByDistance(out.data(), values.data(), distances.data(), out.size(), kSmoothAverage, 0, kNone));
    EXPECT_NEAR(out[100], 0, 1e-9);
    EXPECT_NEAR(out[101], 10, 1e-9);
}

TEST(SmoothByDistance, ResamplesToAlglibsDoubles)
{
    // Rows: a track of 10 m steps with a half-metre step now and then and gaps in the
    // values; an irregular one with repeated distances; two pairs; and knots too close for
    // the spline (both must fail).
    struct Case {
        const char* name;
        size_t count;
        std::function<double(size_t)> step, value;
    };
    const Case cases[] = {
        {"track with short steps", 3000,
         [](size_t i) { return i % 500 == 17 ? 0.5 : 9.7 + std::sin(i * 0.3); },
         [](size_t i) { return i % 97 == 5 ? kNone : 130 + 20 * std::sin(i * 1e-2) + i % 3; }},
        {"repeated distances", 2000, [](size_t i) { return i % 7 == 3 ? 0.0 : 0.5 + (i * 7919 % 13) * 0.37; },
         [](size_t i) { return 200 + 50 * std::cos(i * 0.05) + (i * 31 % 11); }},
        {"two pairs", 2, [](size_t) { return 3.0; }, [](size_t i) { return i ? 150.0 : 100.0; }},
        {"knots too close", 3, [](size_t i) { return i == 1 ? 1e6 : 1e-10 * (i == 2) + 1e6 * (i != 2); },
         [](size_t i) { return 1.0 + static_cast<double>(i); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> distances, values;
        double total = 0;
        for (size_t i = 0; i < c.count; ++i) {
            total += i ? c.step(i) : 0;
            distances.push_back(total);
            values.push_back(c.value(i));
        }
        std::vector<double> expected, out(values.size(), -7);
        const bool alglib = AlglibResample(expected, values, distances);
        ASSERT_EQ(SmoothByDistance(out.data(), values.data(), distances.data(), out.size(), kSmoothResample,
                                   0, kNone),
                  alglib);
        if (!alglib) {
            EXPECT_EQ(out, std::vector<double>(values.size(), -7)); // untouched
            continue;
        }
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint64_t>(out[i]), std::bit_cast<uint64_t>(expected[i])) << i;
    }
}

TEST(SmoothByDistance, GridIsBoundedForCentimetreJitter)
{
    // Two points 1 cm apart at the start of 200 km would ask for 2e7 samples of 1 cm.
    std::vector<double> distances = {0, 0.01}, values = {100, 100.00005};
    for (int i = 1; i <= 200; ++i) {
        distances.push_back(i * 1000.0);
        values.push_back(100 + i * 5.0);
    }
    std::vector<double> out(values.size());
    ASSERT_TRUE(
        SmoothByDistance(out.data(), values.data(), distances.data(), out.size(), kSmoothAverage, 50, kNone));
    for (size_t i = 10; i + 10 < out.size(); ++i)
        EXPECT_NEAR(out[i], values[i], 1e-6) << i;
}

TEST(SmoothElevation, SevenWeightedSamples)
{
    // 0 every 10 m, 100 at 50 m, smoothed over 30 m either side (samples every 10 m).
    std::vector<double> distances, values;
    for (int i = 0; i <= 10; ++i) {
        distances.push_back(i * 10.0);
        values.push_back(i == 5 ? 100 : 0);
    }
    values[8] = kNone; // skipped as a neighbour and left without a value
    SmoothElevation(values.data(), distances.data(), values.size(), 30);
    const double expected[] = {0, 0, 7.1303, 13.1514, 18.9879, 21.4607, 18.9879, 13.1514, kNone, 0, 0};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-9) << i;
}

TEST(SmoothElevation, InterpolationEndsAndRepeatedDistances)
{
    // A ramp keeps its shape (times the weights' sum 0.999999) where all samples fall
    // inside; beyond the ends the end elevation stands in. Two points at one distance give
    // their mean to a sample that falls there.
    std::vector<double> distances = {0, 10, 20, 20, 30, 40}, values = {0, 10, 20, 40, 30, 40};
    std::vector<double> smoothed = values;
    SmoothElevation(smoothed.data(), distances.data(), smoothed.size(), 0);
    EXPECT_EQ(smoothed, values);
    SmoothElevation(smoothed.data(), distances.data(), smoothed.size(), 6);
    // At 10 m: samples at 4, 6, 8, 10, 12, 14, 16.
    const double w[] = {0.071303, 0.131514, 0.189879, 0.214607, 0.189879, 0.131514, 0.071303};
    const double at10[] = {4, 6, 8, 10, 12, 14, 16};
    double sum = 0;
    for (int k = 0; k < 7; ++k)
        sum += w[k] * at10[k];
    EXPECT_NEAR(smoothed[1], sum, 1e-9);
    // At 30 m: samples at 24, 26, 28 (between 20 at 20 m... the last point there is 40),
    // 30, 32, 34, 36 (between 30 and 40).
    const double at30[] = {36, 34, 32, 30, 32, 34, 36};
    sum = 0;
    for (int k = 0; k < 7; ++k)
        sum += w[k] * at30[k];
    EXPECT_NEAR(smoothed[4], sum, 1e-9);
    // At 0 m: the samples before the start take the first elevation.
    const double at0[] = {0, 0, 0, 0, 2, 4, 6};
    sum = 0;
    for (int k = 0; k < 7; ++k)
        sum += w[k] * at0[k];
    EXPECT_NEAR(smoothed[0], sum, 1e-9);
    // Samples exactly at 20 m, where two points lie: their mean, 30.
    std::vector<double> mean = values;
    SmoothElevation(mean.data(), distances.data(), mean.size(), 30);
    const double at20[] = {0, 0, 10, 30, 30, 40, 40};
    sum = 0;
    for (int k = 0; k < 7; ++k)
        sum += w[k] * at20[k];
    EXPECT_NEAR(mean[2], sum, 1e-9);
}

TEST(ReducePolyline, KeepsWhatLeavesTheTolerance)
{
    struct Case {
        const char* what;
        std::vector<double> y;
        double tolerance;
        std::vector<double> keptX;
    };
    const std::vector<Case> cases = {
        {"straight", {0, 1, 2, 3, 4}, 0.5, {0, 4}},
        {"a bump above the tolerance", {0, 0, 3, 0, 0}, 2, {0, 2, 4}},
        {"a bump below it", {0, 0, 1, 0, 0}, 2, {0, 4}},
        {"no values are skipped", {0, kNone, 9, kNone, 0}, 2, {0, 2, 4}},
        {"negative tolerance keeps all", {0, 0, 0}, -1, {0, 1, 2}},
        {"two points", {kNone, 1, kNone, 1.5}, 10, {1, 3}},
        {"one point", {kNone, 7, kNone}, 10, {1}},
        {"none", {kNone, kNone}, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> x;
        for (size_t i = 0; i < c.y.size(); ++i)
            x.push_back(static_cast<double>(i));
        std::vector<ProfilePoint> kept = ReducePolyline(x.data(), c.y.data(), x.size(), kNone, c.tolerance);
        std::vector<double> keptX;
        for (const ProfilePoint& p : kept)
            keptX.push_back(p.x);
        EXPECT_EQ(keptX, c.keptX);
    }
}

TEST(ReducePolyline, IdenticalEndsKeepOne)
{
    // Two identical points, alone or as all that the reduction keeps, count once.
    const double x2[] = {5, 5}, y2[] = {1, 1 + 1e-17};
    EXPECT_EQ(ReducePolyline(x2, y2, 2, kNone, 1).size(), 1u);
    const double x3[] = {5, 5.5, 5}, y3[] = {1, 1.1, 1};
    EXPECT_EQ(ReducePolyline(x3, y3, 3, kNone, 1).size(), 1u);
    const double x4[] = {0, 1e-20}, y4[] = {0, 0};
    EXPECT_EQ(ReducePolyline(x4, y4, 2, kNone, 1).size(), 1u);
    const double x5[] = {0, 1e-10}, y5[] = {0, 0};
    EXPECT_EQ(ReducePolyline(x5, y5, 2, kNone, 1).size(), 2u);
}

TEST(ReducePolyline, LopsidedSplitsOfALongInput)
{
    // A zigzag that dies down slowly: every span splits next to its start, which a
    // recursive reduction would take as deep as the input.
    const size_t n = 5000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i);
        y[i] = (i % 2 ? 1 : -1) * 1000 * std::pow(0.9999, static_cast<double>(i));
    }
    EXPECT_EQ(ReducePolyline(x.data(), y.data(), n, kNone, 1).size(), n);
}

// The bound on the work must not change what real profiles keep: hills with GPS noise, a
// random walk, jitter on the flat, a climb in steps, and a saw-tooth (where every point is
// kept either way), at the gradient's tolerance of max(range / 30, 4) m.
TEST(ReducePolyline, BoundedWorkKeepsWhatTheFarthestSplitKeeps)
{
    uint32_t seed = 12345;
    auto noise = [&seed] { // -1..1, the same on every run
        seed = seed * 1664525 + 1013904223;
        return static_cast<double>(seed >> 8) / (1 << 23) - 1;
    };
    double walk = 500;
    const struct {
        const char* what;
        size_t n; // the reference is quadratic on the saw-tooth
        std::function<double(size_t)> elevation;
    } profiles[] = {
        {"hills", 20000,
         [&](size_t i) { return 600 + 150 * std::sin(i * 7e-4) + 3 * std::sin(i * 0.3) + noise(); }},
        // Hills of nearly one height: every split has far points in many places, the
        // first of them wins.
        {"even hills", 20000, [&](size_t i) { return 600 + 150 * std::sin(i * 7e-3); }},
        {"equal spikes", 20000, [&](size_t i) { return i % 1000 == 500 ? 80.0 : 0.0; }},
        {"random walk", 20000, [&](size_t) { return walk += 2 * noise(); }},
        {"jitter", 20000, [&](size_t) { return 300 + 3 * noise(); }},
        {"steps", 20000, [&](size_t i) { return 100 + 25 * static_cast<double>(i / 700) + 0.5 * noise(); }},
        {"saw-tooth", 1500, [&](size_t i) { return 20.0 * static_cast<double>(i % 2); }},
    };
    for (const auto& profile : profiles) {
        SCOPED_TRACE(profile.what);
        const size_t n = profile.n;
        std::vector<double> x(n), y(n);
        for (size_t i = 0; i < n; ++i) {
            x[i] = 10.0 * static_cast<double>(i) + 3 * noise();
            y[i] = profile.elevation(i);
        }
        const auto [low, high] = std::minmax_element(y.begin(), y.end());
        const double tolerance = std::max((*high - *low) / 30, 4.0);
        const std::vector<double> kept = KeptX(x, y, tolerance);
        EXPECT_EQ(kept, ReferenceReductionX(x, y, tolerance));
        EXPECT_GT(kept.size(), 2u);
    }
}

// Once the work is spent, lopsided splits are made at the middle: other points may stay,
// but every point dropped still lies within the tolerance of the kept line (a saw-tooth
// that peels one point per split, then a flat stretch).
TEST(ReducePolyline, BoundedSplitsStillKeepEveryPointWithinTheTolerance)
{
    std::vector<double> x, y;
    for (size_t i = 0; i < 3000; ++i) {
        x.push_back(static_cast<double>(i));
        y.push_back(i < 2000 ? 20.0 * static_cast<double>(i % 2) : 10 + 0.01 * static_cast<double>(i % 7));
    }
    const double tolerance = 4;
    const std::vector<ProfilePoint> kept = ReducePolyline(x.data(), y.data(), x.size(), kNone, tolerance);
    EXPECT_NE(KeptX(x, y, tolerance), ReferenceReductionX(x, y, tolerance)); // the bound was reached
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front().x, x.front());
    EXPECT_EQ(kept.back().x, x.back());
    size_t k = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        while (kept[k + 1].x < x[i])
            ++k;
        const ProfilePoint a = kept[k], b = kept[k + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((x[i] - a.x) * dx + (y[i] - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        EXPECT_LE(std::hypot(a.x + t * dx - x[i], a.y + t * dy - y[i]), tolerance) << "point " << i;
    }
}

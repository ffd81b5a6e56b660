#include "model/series/SeriesSmoothing.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "model/items/NoValue.h"
#include "model/series/HugePageAllocator.h"

namespace {

using Numbers = std::vector<double, HugePageAllocator<double>>;

// An array of `count` numbers, none written: the scratch of one smoothing, as long as the
// series, from the mappings that the series' columns reuse.
template <class T> class Scratch {
public:
    explicit Scratch(size_t count) : m_data(HugePageAllocator<T>().allocate(count)), m_count(count) {}
    ~Scratch() { HugePageAllocator<T>().deallocate(m_data, m_count); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* get() const { return m_data; }
    T& operator[](size_t i) const { return m_data[i]; }

private:
    T* m_data;
    size_t m_count;
};

// The usable pairs of SmoothByDistance: a value, and a distance beyond the last one taken.
void UsablePairs(const double* values, const double* distances, size_t count, double marker, Numbers& x,
                 Numbers& y)
{
    x.reserve(count);
    y.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (values[i] == marker || (!x.empty() && !(distances[i] > x.back())))
            continue;
        x.push_back(distances[i]);
        y.push_back(values[i]);
    }
}

// A cubic spline with parabolically terminated ends (boundary type 0 on both sides) in
// Hermite form: its slope at every knot, from the tridiagonal system of the knots solved by
// the Thomas algorithm. Every value comes out of the same operations in the same order as
// from ALGLIB's spline1dconvcubic, so the two agree to the last bit; what this saves is
// ALGLIB's copies of the knots, values and points and its five scratch arrays, each as
// long as the input, on every call. The knots come from `knot(i)`, so that an even grid
// need not be stored.
//   Build: false (nothing built) with fewer than two knots, a value or knot that is not
//   finite, or knots not ascending or too close for the spline (two that map to the same
//   double when [first, last] is mapped onto [1, 2]), where ALGLIB throws.
template <class Knot> class HermiteCubic {
public:
    // `slope` and `work` hold n doubles each; nothing in them is read before it is written.
    HermiteCubic(Knot knot, const double* y, size_t n, double* slope, double* work)
        : m_knot(knot), m_y(y), m_n(n), m_slope(slope), m_work(work)
    {
    }

    bool Build()
    {
        const size_t n = m_n;
        if (n < 2)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (!std::isfinite(m_knot(i)) || !std::isfinite(m_y[i]))
                return false;
            if (i > 0 && !(m_knot(i - 1) < m_knot(i)))
                return false;
        }
        const double first = m_knot(0), range = m_knot(n - 1) - first;
        for (size_t i = 1; i < n; ++i) {
            if ((m_knot(i) - first) / range + 1 == (m_knot(i - 1) - first) / range + 1)
                return false;
        }
        double* d = m_slope;
        const auto x = [this](size_t i) { return m_knot(i); };
        const double* y = m_y;
        if (n == 2) {
            d[0] = d[1] = (y[1] - y[0]) / (x(1) - x(0));
            return true;
        }
        // Rows: sub-diagonal a, diagonal b (kept in m_work, the sweep changes it), super-
        // diagonal c, right-hand side in d, which becomes the solution in place.
        double* b = m_work;
        const auto a = [&](size_t i) { return i == n - 1 ? 1.0 : x(i + 1) - x(i); };
        const auto c = [&](size_t i) { return i == 0 ? 1.0 : x(i) - x(i - 1); };
        b[0] = 1;
        d[0] = 2 * (y[1] - y[0]) / (x(1) - x(0));
        for (size_t i = 1; i + 1 < n; ++i) {
            b[i] = 2 * (x(i + 1) - x(i - 1));
            d[i] = 3 * (y[i] - y[i - 1]) / (x(i) - x(i - 1)) * (x(i + 1) - x(i)) +
                   3 * (y[i + 1] - y[i]) / (x(i + 1) - x(i)) * (x(i) - x(i - 1));
        }
        b[n - 1] = 1;
        d[n - 1] = 2 * (y[n - 1] - y[n - 2]) / (x(n - 1) - x(n - 2));
        for (size_t k = 1; k < n; ++k) {
            const double t = a(k) / b[k - 1];
            b[k] = b[k] - t * c(k - 1);
            d[k] = d[k] - t * d[k - 1];
        }
        d[n - 1] = d[n - 1] / b[n - 1];
        for (size_t k = n - 1; k-- > 0;)
            d[k] = (d[k] - c(k) * d[k + 1]) / b[k];
        return true;
    }

    // The spline at ascending points, one after the other (outside the knots the end pieces
    // extend). Build first.
    class Evaluator {
    public:
        explicit Evaluator(const HermiteCubic& spline) : m_spline(spline) {}

        double At(double t)
        {
            const size_t n = m_spline.m_n;
            while (m_interval == kNone || (m_interval < n - 2 && t >= m_b))
                Advance();
            t = t - m_a;
            return m_c0 + t * (m_c1 + t * (m_c2 + t * m_c3));
        }

    private:
        static constexpr size_t kNone = ~size_t(0);

        void Advance()
        {
            const size_t i = ++m_interval;
            m_a = m_spline.m_knot(i);
            m_b = m_spline.m_knot(i + 1);
            const double w = m_b - m_a, w2 = w * w, w3 = w * w2;
            const double fa = m_spline.m_y[i], fb = m_spline.m_y[i + 1];
            const double da = m_spline.m_slope[i], db = m_spline.m_slope[i + 1];
            m_c0 = fa;
            m_c1 = da;
            m_c2 = (3 * (fb - fa) - 2 * da * w - db * w) / w2;
            m_c3 = (2 * (fa - fb) + da * w + db * w) / w3;
        }

        const HermiteCubic& m_spline;
        size_t m_interval = kNone;
        double m_a = 0, m_b = 0, m_c0 = 0, m_c1 = 0, m_c2 = 0, m_c3 = 0;
    };

private:
    Knot m_knot;
    const double* m_y;
    size_t m_n;
    double* m_slope;
    double* m_work;
};

// Centred moving average of the n `samples` over `m` of them (m odd); beyond the ends the
// end samples repeat. Prefix sums (n + 1 of them, in `prefix`) make it one pass whatever the width; the
// counts are doubles because a fine grid and a wide window give m far beyond the samples.
void MovingAverage(double* samples, size_t n, double m, double* prefix)
{
    prefix[0] = 0;
    for (size_t j = 0; j < n; ++j)
        prefix[j + 1] = prefix[j] + samples[j];
    const double half = (m - 1) / 2;
    const double last = static_cast<double>(n - 1);
    const double first = samples[0], final = samples[n - 1];
    for (size_t k = 0; k < n; ++k) {
        double lo = static_cast<double>(k) - half;
        double hi = static_cast<double>(k) + half;
        double left = lo < 0 ? -lo : 0;
        double right = hi > last ? hi - last : 0;
        size_t loIndex = lo < 0 ? 0 : static_cast<size_t>(lo);
        size_t hiIndex = hi > last ? n - 1 : static_cast<size_t>(hi);
        double sum = prefix[hiIndex + 1] - prefix[loIndex] + left * first + right * final;
        samples[k] = sum / m;
    }
}

// The window of MovingAverage for `window` metres either side on a grid of `step`: odd,
// at least 1, and small enough to stay an exact whole number in a double.
double WindowSamples(double window, double step)
{
    double m = std::floor(2 * window / step + 0.5);
    if (!(m >= 1))
        m = 1;
    m = std::min(m, 0x1p52);
    if (std::fmod(m, 2) == 0)
        m += 1;
    return m;
}

bool Same(double a, double b)
{
    double tolerance = std::max(DBL_EPSILON * std::max(std::fabs(a), std::fabs(b)), DBL_EPSILON);
    return std::fabs(a - b) <= tolerance;
}

bool Same(const ProfilePoint& a, const ProfilePoint& b)
{
    return Same(a.x, b.x) && Same(a.y, b.y);
}

// Squared distances of points from the segment a-b, the projection clamped to its ends.
class SegmentDistance {
public:
    SegmentDistance(const ProfilePoint& a, const ProfilePoint& b)
        : m_a(a), m_dx(b.x - a.x), m_dy(b.y - a.y), m_inverse(0)
    {
        double length2 = m_dx * m_dx + m_dy * m_dy;
        if (length2 > 0)
            m_inverse = 1 / length2;
    }

    double Squared(const ProfilePoint& p) const
    {
        double ex = p.x - m_a.x, ey = p.y - m_a.y;
        double t = std::clamp((ex * m_dx + ey * m_dy) * m_inverse, 0.0, 1.0);
        ex -= t * m_dx;
        ey -= t * m_dy;
        return ex * ex + ey * ey;
    }

    // The first of the points [begin, end) farthest from the segment, with its squared
    // distance; -1 and `end` when no distance is a number. The distances are those of
    // Squared, computed two at a time with the same operations, so the same doubles.
    size_t Farthest(const ProfilePoint* points, size_t begin, size_t end, double& farthest) const
    {
        const __m128d ax = _mm_set1_pd(m_a.x), ay = _mm_set1_pd(m_a.y);
        const __m128d dx = _mm_set1_pd(m_dx), dy = _mm_set1_pd(m_dy), inverse = _mm_set1_pd(m_inverse);
        const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1);
        const auto squared = [&](size_t i) {
            const __m128d p0 = _mm_loadu_pd(&points[i].x), p1 = _mm_loadu_pd(&points[i + 1].x);
            __m128d ex = _mm_sub_pd(_mm_unpacklo_pd(p0, p1), ax);
            __m128d ey = _mm_sub_pd(_mm_unpackhi_pd(p0, p1), ay);
            __m128d t = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(ex, dx), _mm_mul_pd(ey, dy)), inverse);
            // std::clamp(t, 0, 1): max and min return their second operand for a NaN.
            t = _mm_min_pd(one, _mm_max_pd(zero, t));
            ex = _mm_sub_pd(ex, _mm_mul_pd(t, dx));
            ey = _mm_sub_pd(ey, _mm_mul_pd(t, dy));
            return _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey));
        };
        // Four lanes, each keeping the first of its largest; indices as exact doubles.
        __m128d best[2] = {_mm_set1_pd(-1), _mm_set1_pd(-1)};
        __m128d at[2] = {_mm_set1_pd(static_cast<double>(end)), _mm_set1_pd(static_cast<double>(end))};
        __m128d index = _mm_set_pd(static_cast<double>(begin) + 1, static_cast<double>(begin));
        const __m128d two = _mm_set1_pd(2), four = _mm_set1_pd(4);
        size_t i = begin;
        for (; i + 4 <= end; i += 4) {
            for (int k = 0; k < 2; ++k) {
                const __m128d d2 = squared(i + 2 * static_cast<size_t>(k));
                const __m128d larger = _mm_cmpgt_pd(d2, best[k]);
                best[k] = _mm_or_pd(_mm_and_pd(larger, d2), _mm_andnot_pd(larger, best[k]));
                const __m128d lane = k == 0 ? index : _mm_add_pd(index, two);
                at[k] = _mm_or_pd(_mm_and_pd(larger, lane), _mm_andnot_pd(larger, at[k]));
            }
            index = _mm_add_pd(index, four);
        }
        double values[4], indices[4];
        _mm_storeu_pd(values, best[0]);
        _mm_storeu_pd(values + 2, best[1]);
        _mm_storeu_pd(indices, at[0]);
        _mm_storeu_pd(indices + 2, at[1]);
        farthest = -1;
        size_t first = end;
        for (int k = 0; k < 4; ++k) {
            const size_t lane = static_cast<size_t>(indices[k]);
            if (values[k] > farthest || (values[k] == farthest && lane < first)) {
                farthest = values[k];
                first = lane;
            }
        }
        for (; i < end; ++i) {
            const double d2 = Squared(points[i]);
            if (d2 > farthest) {
                farthest = d2;
                first = i;
            }
        }
        return first;
    }

    double GetDx() const { return m_dx; }
    double GetDy() const { return m_dy; }

private:
    ProfilePoint m_a;
    double m_dx, m_dy, m_inverse;
};

// The bounding boxes of the points in blocks of kPoints, so that a scan for the farthest
// point skips every block that cannot hold it. The squared distance from a segment is
// convex, so over a box it is largest at a corner; the corners' distances, widened far
// beyond the rounding of a computed distance, bound every point's in the box. A reduction
// of a long hilly profile otherwise reads all points once per level of its splits, and the
// splits of hills that reach the same height peel one hill per level.
class BlockBounds {
public:
    static constexpr size_t kPoints = 64;

    BlockBounds(const ProfilePoint* points, size_t n) : m_points(points), m_boxes(n / kPoints)
    {
        for (size_t k = 0; k < n / kPoints; ++k) {
            Box box{points[k * kPoints].x, points[k * kPoints].x, points[k * kPoints].y,
                    points[k * kPoints].y};
            for (size_t i = k * kPoints + 1; i < (k + 1) * kPoints; ++i) {
                box.minX = std::min(box.minX, points[i].x);
                box.maxX = std::max(box.maxX, points[i].x);
                box.minY = std::min(box.minY, points[i].y);
                box.maxY = std::max(box.maxY, points[i].y);
            }
            m_boxes[k] = box;
        }
    }

    // What SegmentDistance::Farthest gives over [begin, end) when the farthest point lies
    // beyond `enough` (a squared distance): then the first farthest and its distance.
    // Otherwise only that no point lies beyond `enough`.
    size_t Farthest(const SegmentDistance& segment, const ProfilePoint& a, size_t begin, size_t end,
                    double enough, double& farthest) const
    {
        const size_t first = (begin + kPoints - 1) / kPoints, last = end / kPoints; // whole blocks
        if (last < first + 4)
            return segment.Farthest(m_points, begin, end, farthest);
        size_t at = segment.Farthest(m_points, begin, first * kPoints, farthest);
        const auto take = [&](size_t from, size_t to) {
            double value = -1;
            const size_t i = segment.Farthest(m_points, from, to, value);
            if (value > farthest || (value == farthest && i < at)) {
                farthest = value;
                at = i;
            }
        };
        // The block with the largest bound first, for a distance that rules out the others.
        size_t top = first;
        double topBound = -1;
        for (size_t k = first; k < last; ++k) {
            const double bound = Bound(segment, a, m_boxes[k]);
            if (!(bound <= topBound)) {
                top = k;
                topBound = bound;
                if (!std::isfinite(bound))
                    break;
            }
        }
        if (!(topBound <= enough))
            take(top * kPoints, (top + 1) * kPoints);
        for (size_t k = first; k < last; ++k) {
            if (k == top)
                continue;
            const double bound = Bound(segment, a, m_boxes[k]);
            if (!(bound <= enough || bound < farthest))
                take(k * kPoints, (k + 1) * kPoints);
        }
        take(last * kPoints, end);
        if (farthest < 0)
            at = end;
        return at;
    }

private:
    struct Box {
        double minX, maxX, minY, maxY;
    };

    // At least the squared distance of every point of the box; not a number when a
    // coordinate is none.
    static double Bound(const SegmentDistance& segment, const ProfilePoint& a, const Box& box)
    {
        const double corners[4] = {
            segment.Squared({box.minX, box.minY}), segment.Squared({box.minX, box.maxY}),
            segment.Squared({box.maxX, box.minY}), segment.Squared({box.maxX, box.maxY})};
        double corner = 0;
        for (double d2 : corners) {
            if (!(d2 >= 0))
                return HUGE_VAL;
            corner = std::max(corner, d2);
        }
        const double reach = std::max(std::fabs(box.minX - a.x), std::fabs(box.maxX - a.x)) +
                             std::max(std::fabs(box.minY - a.y), std::fabs(box.maxY - a.y)) +
                             std::fabs(segment.GetDx()) + std::fabs(segment.GetDy());
        // Far from the doubles' limits only: near them products overflow.
        if (!(reach < 1e100))
            return HUGE_VAL;
        const double widened = std::sqrt(corner) + 1e-9 * reach;
        return widened * widened;
    }

    const ProfilePoint* m_points;
    std::vector<Box> m_boxes;
};

// The samples of SmoothElevation: positions into the points with a value, kept from one
// point to the next because the sample distances only grow along the item.
class ProfileSampler {
public:
    ProfileSampler(const Numbers& x, const Numbers& y) : m_x(x), m_y(y) {}

    double At(double at)
    {
        const size_t n = m_x.size();
        // m_upper: the first point beyond `at`; m_lower: the first at or beyond it.
        while (m_upper < n && m_x[m_upper] <= at)
            ++m_upper;
        while (m_upper > 0 && m_x[m_upper - 1] > at)
            --m_upper;
        while (m_lower < n && m_x[m_lower] < at)
            ++m_lower;
        while (m_lower > 0 && m_x[m_lower - 1] >= at)
            --m_lower;
        if (m_upper == 0)
            return m_y[m_lower]; // before the first point
        size_t below = m_upper - 1;
        if (m_lower == n)
            return m_y[below]; // after the last point
        size_t above = m_lower;
        if (below == above)
            return m_y[below];
        if (m_x[below] == m_x[above])
            return (m_y[below] + m_y[above]) / 2;
        return m_y[below] + (at - m_x[below]) / (m_x[above] - m_x[below]) * (m_y[above] - m_y[below]);
    }

private:
    const Numbers& m_x;
    const Numbers& m_y;
    size_t m_upper = 0;
    size_t m_lower = 0;
};

} // namespace

bool SmoothByDistance(double* out, const double* values, const double* distances, size_t count, int mode,
                      double window, double marker)
{
    if (mode == kSmoothCopy) {
        std::copy(values, values + count, out);
        return true;
    }
    Numbers x, y;
    UsablePairs(values, distances, count, marker, x, y);
    if (x.size() < 2)
        return false;
    double step = x[1] - x[0];
    for (size_t i = 2; i < x.size(); ++i)
        step = std::min(step, x[i] - x[i - 1]);
    const double first = x.front(), last = x.back();
    double steps = std::ceil((last - first) / step);
    if (!(steps < static_cast<double>(kMaxSmoothingSamples))) {
        steps = static_cast<double>(kMaxSmoothingSamples - 1);
        step = (last - first) / steps;
    }
    const size_t n = static_cast<size_t>(steps) + 1;
    const auto grid = [first, step](size_t k) { return first + static_cast<double>(k) * step; };
    const auto pairs = [&x](size_t i) { return x[i]; };
    // Two scratch arrays serve both splines and the average's prefix sums. Left unzeroed:
    // every element is written before it is read.
    const size_t longest = std::max(x.size(), n) + 1;
    const Scratch<double> slope(longest), work(longest);
    HermiteCubic<decltype(pairs)> through(pairs, y.data(), x.size(), slope.get(), work.get());
    if (!through.Build())
        return false;
    const Scratch<double> samples(n);
    typename HermiteCubic<decltype(pairs)>::Evaluator sampler(through);
    for (size_t k = 0; k < n; ++k)
        samples[k] = sampler.At(grid(k));
    if (mode == kSmoothAverage)
        MovingAverage(samples.get(), n, WindowSamples(window, step), work.get());
    HermiteCubic<decltype(grid)> back(grid, samples.get(), n, slope.get(), work.get());
    if (!back.Build())
        return false;
    // The points within the usable distances, in their (ascending) order.
    typename HermiteCubic<decltype(grid)>::Evaluator value(back);
    for (size_t i = 0; i < count; ++i)
        out[i] = distances[i] >= first && distances[i] <= last ? value.At(distances[i]) : marker;
    return true;
}

void SmoothElevation(double* values, const double* distances, size_t count, double width)
{
    static constexpr double kWeights[7] = {0.071303, 0.131514, 0.189879, 0.214607,
                                           0.189879, 0.131514, 0.071303};
    if (!(width > 0))
        return;
    Numbers x, y;
    x.reserve(count);
    y.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (HasValue(values[i])) {
            x.push_back(distances[i]);
            y.push_back(values[i]);
        }
    }
    if (x.empty())
        return;
    // One sampler per kernel position: each one's distances grow with the point's.
    std::vector<ProfileSampler> samplers(7, ProfileSampler(x, y));
    const double spacing = 2 * width / 6;
    for (size_t i = 0; i < count; ++i) {
        if (!HasValue(values[i]))
            continue;
        double sum = 0;
        for (int k = 0; k < 7; ++k)
            sum += kWeights[k] * samplers[k].At(distances[i] - width + k * spacing);
        values[i] = sum;
    }
}

std::vector<ProfilePoint> ReducePolyline(const double* x, const double* y, size_t count, double marker,
                                         double tolerance)
{
    std::vector<ProfilePoint, HugePageAllocator<ProfilePoint>> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (y[i] != marker)
            points.push_back({x[i], y[i]});
    }
    const size_t n = points.size();
    if (n < 3 || tolerance < 0) {
        if (n == 2 && Same(points[0], points[1]))
            points.pop_back();
        return std::vector<ProfilePoint>(points.begin(), points.end());
    }
    const double tolerance2 = tolerance * tolerance;
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
    const BlockBounds bounds(points.data(), n);
    // Noisy profiles split unevenly too (a profile of GPS noise on the flat costs up to
    // 30 n log2 n), but a saw-tooth makes the farthest point the next one in, span after
    // span: quadratic work. Once the scans have cost kReductionWorkFactor n log2 n, a split
    // that would leave less than a quarter on one side is made at the middle point instead:
    // other points may stay, all within the tolerance, and the rest costs O(n log n).
    const double budget = kReductionWorkFactor * static_cast<double>(n) * std::log2(static_cast<double>(n));
    double work = 0;
    std::vector<std::pair<size_t, size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        auto [a, b] = spans.back();
        spans.pop_back();
        work += static_cast<double>(b - a);
        const SegmentDistance segment(points[a], points[b]);
        double farthest = -1;
        size_t at = bounds.Farthest(segment, points[a], a + 1, b, tolerance2, farthest);
        if (at == b || !(farthest > tolerance2))
            continue;
        if (work > budget && std::min(at - a, b - at) < (b - a) / 4)
            at = a + (b - a) / 2;
        keep[at] = 1;
        spans.push_back({at, b});
        spans.push_back({a, at});
    }
    std::vector<ProfilePoint> kept;
    for (size_t i = 0; i < n; ++i) {
        if (keep[i])
            kept.push_back(points[i]);
    }
    if (kept.size() == 2 && Same(kept[0], kept[1]))
        kept.pop_back();
    return kept;
}

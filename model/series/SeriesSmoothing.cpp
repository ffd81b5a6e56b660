#include "model/series/SeriesSmoothing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include <libalglib/interpolation.h>

#include "model/items/NoValue.h"

namespace {

// The usable pairs of SmoothByDistance: a value, and a distance beyond the last one taken.
void UsablePairs(const double* values, const double* distances, size_t count, double marker,
                 std::vector<double>& x, std::vector<double>& y)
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

// Makes `array` a view of our own doubles, which ALGLIB only reads: no copy of a million
// points going in.
void Attach(alglib::real_1d_array& array, std::vector<double>& values)
{
    array.attach_to_ptr(static_cast<alglib::ae_int_t>(values.size()), values.data());
}

// The cubic spline through (x, y) with parabolically terminated ends (boundary type 0 on
// both sides), evaluated at the ascending `at`: ALGLIB's conversion gives what building
// the spline and evaluating it point by point gives, in one pass, into `result`. Throws
// alglib::ap_error.
void CubicAt(const alglib::real_1d_array& x, const alglib::real_1d_array& y, const alglib::real_1d_array& at,
             alglib::real_1d_array& result)
{
    alglib::spline1dconvcubic(x, y, x.length(), 0, 0.0, 0, 0.0, at, at.length(), result);
}

// Centred moving average of the n `samples` over `m` of them (m odd); beyond the ends the
// end samples repeat. Prefix sums make it one pass whatever the width; the counts are
// doubles because a fine grid and a wide window give m far beyond the samples.
void MovingAverage(double* samples, size_t n, double m)
{
    std::vector<double> prefix(n + 1, 0.0);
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

private:
    ProfilePoint m_a;
    double m_dx, m_dy, m_inverse;
};

// The samples of SmoothElevation: positions into the points with a value, kept from one
// point to the next because the sample distances only grow along the item.
class ProfileSampler {
public:
    ProfileSampler(const std::vector<double>& x, const std::vector<double>& y) : m_x(x), m_y(y) {}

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
    const std::vector<double>& m_x;
    const std::vector<double>& m_y;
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
    std::vector<double> x, y;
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
    try {
        const size_t n = static_cast<size_t>(steps) + 1;
        std::vector<double> grid(n);
        for (size_t k = 0; k < n; ++k)
            grid[k] = first + static_cast<double>(k) * step;
        alglib::real_1d_array ax, ay, aGrid, aAt;
        Attach(ax, x);
        Attach(ay, y);
        Attach(aGrid, grid);
        // The samples stay in ALGLIB's vector, averaged there and read in place.
        alglib::real_1d_array samples, smoothed;
        CubicAt(ax, ay, aGrid, samples);
        if (mode == kSmoothAverage)
            MovingAverage(samples.getcontent(), n, WindowSamples(window, step));
        // The points within the usable distances, in their (ascending) order.
        std::vector<double> at;
        at.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            if (distances[i] >= first && distances[i] <= last)
                at.push_back(distances[i]);
        }
        Attach(aAt, at);
        if (!at.empty())
            CubicAt(aGrid, samples, aAt, smoothed);
        const double* next = smoothed.getcontent();
        for (size_t i = 0; i < count; ++i)
            out[i] = distances[i] >= first && distances[i] <= last ? *next++ : marker;
    } catch (const alglib::ap_error&) {
        return false;
    }
    return true;
}

void SmoothElevation(double* values, const double* distances, size_t count, double width)
{
    static constexpr double kWeights[7] = {0.071303, 0.131514, 0.189879, 0.214607,
                                           0.189879, 0.131514, 0.071303};
    if (!(width > 0))
        return;
    std::vector<double> x, y;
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
    std::vector<ProfilePoint> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (y[i] != marker)
            points.push_back({x[i], y[i]});
    }
    const size_t n = points.size();
    if (n < 3 || tolerance < 0) {
        if (n == 2 && Same(points[0], points[1]))
            points.pop_back();
        return points;
    }
    const double tolerance2 = tolerance * tolerance;
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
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
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            double d2 = segment.Squared(points[i]);
            if (d2 > farthest) {
                farthest = d2;
                at = i;
            }
        }
        if (at == a || !(farthest > tolerance2))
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

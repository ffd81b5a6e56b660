// The groups of channels of PointSeries: each fills and marks every channel it names, in
// one pass over the records in order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "model/items/AscentAccumulator.h"
#include "model/geo/GeoLine.h"
#include "model/series/PointSeries.h"
#include "model/series/SeriesSmoothing.h"
#include "model/items/Waypoint.h"

namespace {

// Lengths of the moving averages and of the splits: 100 m, 1 km, 100 yd, 1 mile.
constexpr double kSpans[4] = {100, 1000, 91.44, 1609.344};
// Steps from which the distances are computed on several threads.
constexpr size_t kParallelSteps = 100000;
// Half-width of the window that smooths heart rate and power.
constexpr double kSmoothingWindow = 50;

// The time a step took, from its distance and speed; a stop (speed 0) counts none.
double StepTime(double distance, double speed)
{
    return speed != 0 ? distance / speed : 0;
}

// Speeds of splits: every record of a split gets the split's distance over its time (the
// steps with a speed). `endsAt(i, end)` says whether a split ends at record i, the previous
// split having ended at `end`; the last record ends one too. The first record, which has no
// step, takes the value of the second.
template <class EndsAt>
void SplitSpeeds(const double* step, const double* speed, std::span<double> out, EndsAt endsAt)
{
    const size_t n = out.size();
    double distance = 0, time = 0;
    size_t end = 0;
    for (size_t i = 0; i < n; ++i) {
        if (HasValue(speed[i])) {
            distance += step[i];
            time += StepTime(step[i], speed[i]);
        }
        if (endsAt(i, end) || i + 1 == n) {
            const double value = time != 0 ? distance / time : kNoValue;
            std::fill(out.begin() + static_cast<ptrdiff_t>(end) + 1,
                      out.begin() + static_cast<ptrdiff_t>(i) + 1, value);
            end = i;
            distance = time = 0;
        }
    }
    if (n >= 2)
        out[0] = out[1];
}

double Median(double a, double b, double c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The reduced profile as knots of a linear spline: a vertical step (two kept points at the
// same distance, a stop during which the elevation jumped) keeps its first point, since the
// spline needs distinct distances.
void DropRepeatedDistances(std::vector<ProfilePoint>& points)
{
    auto last = std::unique(points.begin(), points.end(),
                            [](const ProfilePoint& a, const ProfilePoint& b) { return a.x == b.x; });
    points.erase(last, points.end());
}

// The linear spline through knots of ascending x, evaluated at ascending points with the
// end pieces extended: the value and slope ALGLIB's spline1dbuildlinear and spline1ddiff
// give, from the same operations in the same order, so the same doubles, without a call
// into ALGLIB (and its error frame) per point.
class LinearSpline {
public:
    // Whether ALGLIB would build it: finite knots, and no two so close that they map to the
    // same double when [first, last] is mapped onto [1, 2].
    static bool Usable(const std::vector<ProfilePoint>& knots)
    {
        const size_t n = knots.size();
        if (n < 2)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (!std::isfinite(knots[i].x) || !std::isfinite(knots[i].y))
                return false;
            if (i > 0 && !(knots[i - 1].x < knots[i].x))
                return false;
        }
        const double first = knots.front().x, range = knots.back().x - first;
        for (size_t i = 1; i < n; ++i) {
            if ((knots[i].x - first) / range + 1 == (knots[i - 1].x - first) / range + 1)
                return false;
        }
        return true;
    }

    explicit LinearSpline(const std::vector<ProfilePoint>& knots) : m_knots(knots) {}

    double At(double x, double& slope)
    {
        // The piece is the last one starting before x (a point on a knot belongs to the piece
        // that ends there), the first one before them all.
        while (m_piece + 2 < m_knots.size() && m_knots[m_piece + 1].x < x)
            ++m_piece;
        const ProfilePoint& a = m_knots[m_piece];
        const ProfilePoint& b = m_knots[m_piece + 1];
        const double c0 = a.y, c1 = (b.y - a.y) / (b.x - a.x), c2 = 0, c3 = 0;
        const double t = x - a.x;
        slope = c1 + 2 * t * c2 + 3 * (t * t) * c3;
        return c0 + t * (c1 + t * (c2 + t * c3));
    }

private:
    const std::vector<ProfilePoint>& m_knots;
    size_t m_piece = 0;
};

} // namespace

void PointSeries::ComputeDistances()
{
    Column& step = Make(kStep);
    Column& total = Make(kDistance);
    Column& course = Make(kCourse);
    const size_t n = m_records.size();
    if (n == 0) {
        Mark({kStep, kDistance, kCourse});
        return;
    }
    // The steps [begin, end), each from the point before.
    const auto steps = [&](size_t begin, size_t end) {
        GeoStepper stepper(m_method);
        stepper.Start(m_records[begin - 1].m_point->m_lon, m_records[begin - 1].m_point->m_lat);
        for (size_t i = begin; i < end; ++i) {
            const Waypoint* b = m_records[i].m_point;
            stepper.Step(b->m_lon, b->m_lat, step[i], course[i]);
        }
    };
    // Steps do not depend on each other: a long item's are shared out among a few threads
    // (the ellipsoid's formula costs a few hundred nanoseconds a step). A thread that cannot
    // be made leaves its share to this one.
    const size_t parts =
        n < kParallelSteps ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const auto bound = [&](size_t part) { return 1 + (n - 1) * part / parts; };
    {
        std::vector<std::jthread> helpers;
        for (size_t part = 1; part < parts; ++part) {
            try {
                helpers.emplace_back(steps, bound(part), bound(part + 1));
            } catch (const std::system_error&) {
                steps(bound(part), bound(part + 1));
            }
        }
        steps(bound(0), bound(1));
    } // joined
    step[0] = total[0] = course[0] = 0;
    for (size_t i = 1; i < n; ++i)
        total[i] = total[i - 1] + step[i];
    Mark({kStep, kDistance, kCourse});
}

void PointSeries::ComputeElapsed()
{
    Column& elapsed = Fill(kElapsed);
    if (!m_records.empty() && m_records.front().m_point->HasTime()) {
        const int64_t start = m_records.front().m_point->m_time;
        for (size_t i = 0; i < m_records.size(); ++i) {
            const Waypoint* p = m_records[i].m_point;
            if (p->HasTime() && p->m_time >= start)
                elapsed[i] = static_cast<double>(p->m_time - start);
        }
    }
    Mark({kElapsed});
}

void PointSeries::ComputeSpeeds()
{
    const Column& step = Read(kStep);
    Column& speed = Fill(kSpeed);
    Column& average = Make(kAverageSpeed);
    double distance = 0, time = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const Waypoint* p = m_records[i].m_point;
        if (i > 0 && p->HasTime() && StepMeasurable(i)) {
            const Waypoint* previous = m_records[i - 1].m_point;
            if (previous->HasTime() && previous->m_time <= p->m_time) {
                double dt = static_cast<double>(p->m_time - previous->m_time);
                if (step[i] == 0) {
                    // Standing still: speed 0, and the average stays as it was.
                    speed[i] = dt > 0 ? 0 : speed[i - 1];
                } else if (dt > 0) {
                    speed[i] = step[i] / dt;
                    distance += step[i];
                    time += dt;
                }
            }
        }
        average[i] = time != 0 ? distance / time : kNoValue;
    }
    Mark({kSpeed, kAverageSpeed});
}

void PointSeries::ComputeMovingAverages()
{
    const Column& step = Read(kStep);
    const Column& speed = Read(kSpeed);
    const size_t n = m_records.size();
    for (int w = 0; w < 4; ++w) {
        const double span = kSpans[w];
        Column& out = Fill(kAverage100m + w);
        // The window holds the steps with a speed from `oldest` through the current one.
        double distance = 0, time = 0;
        size_t oldest = 0;
        for (size_t i = 0; i < n; ++i) {
            if (HasValue(speed[i])) {
                distance += step[i];
                time += StepTime(step[i], speed[i]);
                for (;;) {
                    while (oldest < i && !HasValue(speed[oldest]))
                        ++oldest;
                    if (oldest >= i || !(distance - step[oldest] > span))
                        break;
                    distance -= step[oldest];
                    time -= StepTime(step[oldest], speed[oldest]);
                    ++oldest;
                }
            }
            if (time != 0)
                out[i] = distance / time;
            else if (i > 0)
                out[i] = out[i - 1];
        }
    }
    Mark({kAverage100m, kAverage1000m, kAverage100yd, kAverageMile});
}

void PointSeries::ComputeSplits()
{
    const Column& step = Read(kStep);
    const Column& total = Read(kDistance);
    const Column& speed = Read(kSpeed);
    for (int s = 0; s < 4; ++s) {
        const double span = kSpans[s];
        double boundary = span;
        SplitSpeeds(step.data(), speed.data(), Fill(kSplit100m + s), [&](size_t i, size_t) {
            if (total[i] < boundary)
                return false;
            boundary += span; // once, however far the step went
            return true;
        });
    }
    Mark({kSplit100m, kSplit1000m, kSplit100yd, kSplitMile});
}

void PointSeries::ComputeAutoSplit()
{
    SplitSpeeds(Read(kStep).data(), Read(kSpeed).data(), Fill(kAutoSplit),
                [&](size_t i, size_t end) { return m_records[i].m_segment != m_records[end].m_segment; });
    Mark({kAutoSplit});
}

void PointSeries::ComputeAscent()
{
    const Column& elevation = Read(kElevation);
    Column& ascent = Make(kAscent);
    Column& descent = Make(kDescent);
    AscentAccumulator accumulator(m_ascentThreshold);
    for (size_t i = 0; i < m_records.size(); ++i) {
        accumulator.Add(elevation[i]);
        ascent[i] = accumulator.GetAscent();
        descent[i] = accumulator.GetDescent();
    }
    Mark({kAscent, kDescent});
}

void PointSeries::ComputeElevation()
{
    const Column* total = m_smoothingWidth > 0 ? &Read(kDistance) : nullptr;
    Column& elevation = Make(kElevation);
    for (size_t i = 0; i < m_records.size(); ++i)
        elevation[i] = m_records[i].m_point->m_ele;
    if (total)
        SmoothElevation(elevation.data(), total->data(), elevation.size(), m_smoothingWidth);
    Mark({kElevation});
}

void PointSeries::ComputeGradient()
{
    const Column& total = Read(kDistance);
    const Column& elevation = Read(kElevation);
    const size_t n = m_records.size();
    Column& reduced = m_columns[kReducedElevation];
    reduced.assign(elevation.begin(), elevation.end());
    Column& gradient = Fill(kGradient);
    Mark({kReducedElevation, kGradient});
    m_minGradient = m_maxGradient = kNoValue;
    if (n < 2)
        return;
    double low = 0, high = 0;
    bool any = false;
    for (double e : elevation) {
        if (!HasValue(e))
            continue;
        low = any ? std::min(low, e) : e;
        high = any ? std::max(high, e) : e;
        any = true;
    }
    std::vector<ProfilePoint> knots =
        ReducePolyline(total.data(), elevation.data(), n, kNoValue, std::max((high - low) / 30, 4.0));
    DropRepeatedDistances(knots);
    if (knots.size() < 2)
        return;
    // Knots the spline cannot take, or a distance without end, leave the gradient empty.
    const bool infinite = std::any_of(total.begin(), total.end(), [](double d) { return std::isinf(d); });
    if (!LinearSpline::Usable(knots) || infinite) {
        reduced = elevation;
        gradient.assign(n, kNoValue);
        return;
    }
    LinearSpline spline(knots);
    for (size_t i = 0; i < n; ++i) {
        double slope = 0;
        reduced[i] = spline.At(total[i], slope);
        gradient[i] = std::clamp(slope * 100, -1000.0, 1000.0);
    }
    // A median of three takes out the single-point spikes at the knots; in place, the
    // unfiltered values of a point and the one before it carried along.
    double before = gradient[0], here = gradient[1];
    for (size_t i = 1; i + 1 < n; ++i) {
        const double after = gradient[i + 1];
        gradient[i] = Median(before, here, after);
        before = here;
        here = after;
    }
    m_minGradient = *std::min_element(gradient.begin(), gradient.end());
    m_maxGradient = *std::max_element(gradient.begin(), gradient.end());
}

void PointSeries::ComputePointValue(int channel)
{
    Column& out = Make(channel);
    for (size_t i = 0; i < m_records.size(); ++i) {
        const Waypoint* p = m_records[i].m_point;
        switch (channel) {
        case kHeartRate:
            out[i] = p->m_heartRate != Waypoint::kNoHeartRate ? p->m_heartRate : kNoValue;
            break;
        case kPower:
            out[i] = p->m_power != Waypoint::kNoPower ? p->m_power : kNoValue;
            break;
        case kCadence:
            out[i] = p->m_cadence != Waypoint::kNoCadence ? p->m_cadence : kNoValue;
            break;
        default:
            out[i] = p->m_temperature;
            break;
        }
    }
    Mark({channel});
}

void PointSeries::ComputeSmoothed(int channel, int source)
{
    const Column& total = Read(kDistance);
    const Column& values = Read(source);
    Column& out = Make(channel); // written whole by either call
    if (!SmoothByDistance(out.data(), values.data(), total.data(), out.size(), kSmoothAverage,
                          kSmoothingWindow, kNoValue))
        SmoothByDistance(out.data(), values.data(), total.data(), out.size(), kSmoothCopy, kSmoothingWindow,
                         kNoValue);
    Mark({channel});
}

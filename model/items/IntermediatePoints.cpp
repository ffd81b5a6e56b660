// Densifying, milestones and budgeted insertion of points along point lists.
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "model/geo/GeoLine.h"
#include "model/items/MetaItem.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "model/items/Wpts.h"

namespace {

// A new point with only a position: `distance` metres from `from` on `azimuthDeg`.
std::unique_ptr<Waypoint> PointAlong(const Waypoint& from, double distance, double azimuthDeg, int method)
{
    auto point = std::make_unique<Waypoint>();
    GeoDestination(from.m_lon, from.m_lat, distance, azimuthDeg, point->m_lon, point->m_lat, method);
    return point;
}

// Steps of a non-positive, NaN or infinite limit are never split.
bool IsUsableStep(double step)
{
    return step > 0 && std::isfinite(step);
}

} // namespace

// Copies the list's points and puts evenly spaced points into steps longer than maxStep. A step of
// 250 m with maxStep 100 gives n = 3, so points go in at 83.3 and 166.7 m. The result counts
// copies and new points alike.
unsigned Wpts::Densify(SmartArray<Waypoint>& out, double maxStep, int method, const Waypoint* previous) const
{
    const bool split = IsUsableStep(maxStep);
    unsigned appended = 0;
    for (unsigned i = 0; i < m_points.GetCount(); ++i) {
        const Waypoint* p = m_points.GetAt(i);
        // Without a previous point the first point has no step before it; a caller that passes one
        // gets the step leading into this list split as well.
        if (previous && split) {
            double d = 0, azimuth = 0;
            GeoDistanceAzimuth(previous->m_lon, previous->m_lat, p->m_lon, p->m_lat, d, azimuth, method);
            const double n = std::ceil(d / maxStep);
            // The loop stops before n because the step's end is copied below. Coinciding points
            // give n = 0 and steps up to maxStep give 1, so neither adds anything.
            for (double k = 1; k < n; ++k, ++appended)
                out.Add(PointAlong(*previous, k * d / n, azimuth, method));
        }
        out.Add(std::make_unique<Waypoint>(*p));
        ++appended;
        previous = p;
    }
    return appended;
}

// Runs the segments one after another into the same output. With joinSegments the gap between two
// segments is split like a step; otherwise each segment starts afresh.
unsigned Track::Densify(SmartArray<Waypoint>& out, double maxStep, int method, bool joinSegments) const
{
    unsigned appended = 0;
    const Waypoint* last = nullptr;
    for (unsigned i = 0; i < m_segments.GetCount(); ++i) {
        const TrkSeg* segment = m_segments.GetAt(i);
        appended += segment->Densify(out, maxStep, method, joinSegments ? last : nullptr);
        // An empty segment leaves `last` alone, so the gap is measured from the last point
        // actually present.
        if (!segment->m_points.IsEmpty())
            last = segment->m_points.GetAt(segment->m_points.GetCount() - 1);
    }
    return appended;
}

// Point lists are split on their own, a track with its gaps filled. Other kinds return 0 and leave
// `out` untouched.
unsigned MetaItem::Densify(SmartArray<Waypoint>& out, double maxStep, int method) const
{
    if (const Wpts* points = GetPointList())
        return points->Densify(out, maxStep, method, nullptr);
    if (const Track* track = GetTrack())
        return track->Densify(out, maxStep, method, true);
    return 0;
}

// The target is not emptied first; the points are added to those it already holds.
unsigned MetaItem::Resample(Wpts& target, double spacing, int method) const
{
    return Densify(target.m_points, spacing, method);
}

// Lets a caller chain lists by passing the same two variables each time. Both are optional, and an
// unusable interval leaves them unchanged.
unsigned Wpts::Milestones(SmartArray<Waypoint>& out, double interval, int method, const Waypoint** previous,
                          double* carried) const
{
    if (!IsUsableStep(interval))
        return 0;
    MilestoneWalk walk;
    walk.previous = previous ? *previous : nullptr;
    walk.carried = carried ? *carried : 0;
    const unsigned appended = Milestones(out, interval, method, walk);
    if (previous)
        *previous = walk.previous;
    if (carried)
        *carried = walk.carried;
    return appended;
}

// Sets a point at each full interval along the path, carrying the remainder from leg to leg and
// list to list. With interval 100, carried 30 and a leg of 250 m, s is 280: points go in 70 and
// 170 m into the leg, and 80 m are carried on.
unsigned Wpts::Milestones(SmartArray<Waypoint>& out, double interval, int method, MilestoneWalk& walk) const
{
    if (!IsUsableStep(interval) || walk.stopped)
        return 0;
    double c = walk.carried;
    double k = 1;
    unsigned appended = 0;
    const Waypoint* q = walk.previous;
    // Each point's own part of the inverse problem once, not for both legs it ends.
    GeoStepper stepper(method);
    if (q)
        stepper.Start(q->m_lon, q->m_lat);
    for (unsigned i = 0; i < m_points.GetCount(); ++i) {
        const Waypoint* p = m_points.GetAt(i);
        // Only the very start of a walk is copied; later source points serve as leg ends and do
        // not appear in the output.
        if (!q) {
            out.Add(std::make_unique<Waypoint>(*p));
            ++appended;
            stepper.Start(p->m_lon, p->m_lat);
        } else {
            double d = 0, azimuth = 0;
            stepper.Step(p->m_lon, p->m_lat, d, azimuth);
            const double along = walk.along + d;
            // Tested before the leg adds anything, so the leg that would reach the limit is
            // dropped whole and walk.previous stays at its start.
            if (along / interval >= walk.maxIntervals) {
                walk.stopped = true;
                break;
            }
            walk.along = along;
            const double s = c + d;
            // Both k * interval and c count from the last milestone before this call, so their
            // difference is the distance from q. k runs on across legs and must not be reset here.
            for (; s >= k * interval; ++k, ++appended)
                out.Add(PointAlong(*q, k * interval - c, azimuth, method));
            c = s;
        }
        q = p;
    }
    walk.previous = q;
    // Takes off the k - 1 intervals already marked, leaving the metres since the last milestone.
    walk.carried = c - (k - 1) * interval;
    return appended;
}

unsigned Track::Milestones(SmartArray<Waypoint>& out, double interval, int method) const
{
    MilestoneWalk walk;
    return Milestones(out, interval, method, walk);
}

// The shared walk carries the last point and remainder into the next segment, so the gap between
// segments counts as part of the distance.
unsigned Track::Milestones(SmartArray<Waypoint>& out, double interval, int method, MilestoneWalk& walk) const
{
    unsigned appended = 0;
    for (unsigned i = 0; i < m_segments.GetCount() && !walk.stopped; ++i)
        appended += m_segments.GetAt(i)->Milestones(out, interval, method, walk);
    return appended;
}

namespace {

using WorkList = std::list<std::unique_ptr<Waypoint>>;

// A step still too long. Its start is not stored but found as the element before `end`; list
// iterators survive insertions, so waiting entries stay valid.
struct Gap {
    WorkList::iterator end; // the point that ends the step
    double distance;
    double azimuthDeg;
};

// Ordering by "shorter" makes the standard heap functions keep the longest step at the front.
bool ShorterGap(const Gap& a, const Gap& b)
{
    return a.distance < b.distance;
}

} // namespace

// The working list is linked so that each insertion costs the same whatever the list's
// length; the heap always hands out the longest step left.
unsigned Wpts::InsertIntermediatePoints(Wpts& target, double maxStep, int method, int maxCount) const
{
    WorkList work;
    for (unsigned i = 0; i < m_points.GetCount(); ++i)
        work.push_back(std::make_unique<Waypoint>(*m_points.GetAt(i)));
    unsigned count = m_points.GetCount();
    // A negative maxCount becomes a huge unsigned number and so hardly limits anything.
    const auto limit = static_cast<unsigned>(maxCount);

    std::vector<Gap> heap;
    if (IsUsableStep(maxStep) && !work.empty()) {
        // Walks neighbouring pairs. The list must not be empty, since std::next would then step
        // past its end.
        for (auto q = work.begin(), p = std::next(q); p != work.end(); q = p++) {
            Gap gap{p, 0, 0};
            GeoDistanceAzimuth((*q)->m_lon, (*q)->m_lat, (*p)->m_lon, (*p)->m_lat, gap.distance,
                               gap.azimuthDeg, method);
            if (gap.distance > maxStep) {
                heap.push_back(gap);
                std::push_heap(heap.begin(), heap.end(), ShorterGap);
            }
        }
    }
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), ShorterGap);
        const Gap gap = heap.back();
        heap.pop_back();
        // One point is inserted per round, one nth along, and the rest goes back into the heap.
        // 250 m with maxStep 100 gives 83.3 and a rest of 166.7, which is halved to 83.3 again, so
        // the spacing stays even.
        const double n = std::ceil(gap.distance / maxStep);
        if (n <= 1)
            continue;
        const double e = gap.distance / n;
        const Waypoint& q = **std::prev(gap.end);
        const Waypoint& p = **gap.end;
        // The limit covers source points too, but those are all kept. Counting on lets the result
        // show how many points would be needed; it stops at UINT_MAX instead of wrapping.
        if (count >= limit) {
            // Past the limit the step's n - 1 points are only counted.
            const double total = static_cast<double>(count) + (n - 1);
            count = total >= static_cast<double>(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(total);
            continue;
        }
        ++count;
        auto point = PointAlong(q, e, gap.azimuthDeg, method);
        const double f = e / gap.distance;
        if (q.HasElevation() && p.HasElevation())
            point->m_ele = q.m_ele + f * (p.m_ele - q.m_ele);
        // Time is interpolated only if both ends have one, then rounded to the nearest whole unit,
        // also for times running backwards: 3.33 becomes 3 and -3.33 becomes -3.
        if (q.HasTime() && p.HasTime()) {
            const double dt = static_cast<double>(p.m_time - q.m_time);
            point->m_time = q.m_time + static_cast<int64_t>(std::floor(f * dt + 0.5));
        }
        // Inserting before the end makes the new point the start of the rest pushed below.
        work.insert(gap.end, std::move(point));
        if (gap.distance - e > maxStep) {
            heap.push_back(Gap{gap.end, gap.distance - e, gap.azimuthDeg});
            std::push_heap(heap.begin(), heap.end(), ShorterGap);
        }
    }

    // The source is no longer read from here on, so the target may be this very list.
    target.m_points.DeleteAll();
    for (auto& point : work)
        target.m_points.Add(std::move(point));
    return count;
}

/*
 * Turns the points of an item into a flat run of records and computes numeric columns over them on
 * demand. A request is mapped to its group, the channels that group reads are computed first, and
 * the group then writes its columns and marks them computed. Long series with several groups to
 * compute go through a small scheduler, whose threads share one mutex-guarded set of bits for what
 * is done and what still waits. The marks alone decide whether a column counts, so new parameters
 * only clear them. Lookups by distance compute the channels they need and search the running
 * total.
 */
#include "model/series/PointSeries.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "model/items/Track.h"
#include "model/items/Waypoint.h"
#include "model/items/Wpts.h"

namespace {

using enum PointSeries::Channel;

// A channel or point index, checked non-negative by the caller, as a container index.
size_t SeriesSlot(int index)
{
    return static_cast<size_t>(index);
}

// One bit per channel, so a set of channels fits in a uint32_t as long as there are at most 32 of
// them.
constexpr uint32_t Bit(int channel)
{
    return uint32_t(1) << channel;
}

// The first channel of the channel's group, which names the group.
constexpr int GroupOf(int channel)
{
    switch (channel) {
    case kDistance:
    case kCourse:
        return kStep;
    case kAverageSpeed:
        return kSpeed;
    case kAverage1000m:
    case kAverage100yd:
    case kAverageMile:
        return kAverage100m;
    case kSplit1000m:
    case kSplit100yd:
    case kSplitMile:
        return kSplit100m;
    case kDescent:
        return kAscent;
    case kGradient:
        return kReducedElevation;
    default:
        return channel;
    }
}

// Groups by their first channels, in the order they start once their reads are done: those
// that most others read first, then the costliest (the gradient, the spline smoothings).
constexpr int kGroupOrder[] = {
    kStep,          kElevation, kHeartRate,   kPower,     kReducedElevation, kHeartRateSmoothed,
    kPowerSmoothed, kSpeed,     kAverage100m, kSplit100m, kAutoSplit,        kAscent,
    kElapsed,       kCadence,   kTemperature};
// A group absent from the order would never be returned by ready(), so its waiting bit would stay
// set and the threads in ComputeConcurrently would sleep forever.
static_assert(
    [] {
        for (int c = 0; c < PointSeries::kChannelCount; ++c) {
            if (std::find(std::begin(kGroupOrder), std::end(kGroupOrder), GroupOf(c)) ==
                std::end(kGroupOrder))
                return false;
        }
        return true;
    }(),
    "every group has its place in the order");
// Threads computing groups side by side, the calling one among them.
constexpr size_t kMaxThreads = 4;

} // namespace

void PointSeries::Reset()
{
    *this = PointSeries();
}

unsigned PointSeries::Build(const MetaItem& item, int method, bool segmentsJoined, double ascentThreshold,
                            double smoothingWidth)
{
    // Comes before the item is read, so `item` must not be this series itself. The records then
    // hold plain pointers to the item's points, which have to outlive them.
    Reset();
    if (const Wpts* list = item.GetPointList()) {
        MetaItem::operator=(item);
        m_records.reserve(list->m_points.GetCount());
        for (unsigned i = 0; i < list->m_points.GetCount(); ++i)
            m_records.push_back({list->m_points.GetAt(i), 0, static_cast<int32_t>(i)});
    } else if (const Track* track = item.GetTrack()) {
        MetaItem::operator=(item);
        m_records.reserve(track->CountPoints());
        // Record numbers run on across segments while m_index restarts in each: segments of 3 and
        // 2 points give the (segment, index) pairs (0,0), (0,1), (0,2), (1,0), (1,1).
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
            const TrkSeg* segment = track->m_segments.GetAt(s);
            for (unsigned i = 0; i < segment->m_points.GetCount(); ++i)
                m_records.push_back(
                    {segment->m_points.GetAt(i), static_cast<int32_t>(s), static_cast<int32_t>(i)});
        }
    }
    return SetParameters(method, segmentsJoined, ascentThreshold, smoothingWidth);
}

unsigned PointSeries::SetParameters(int method, bool segmentsJoined, double ascentThreshold,
                                    double smoothingWidth)
{
    m_method = method;
    m_segmentsJoined = segmentsJoined;
    m_ascentThreshold = ascentThreshold;
    m_smoothingWidth = smoothingWidth;
    // The columns keep their old numbers and their memory; only the marks go, and the next
    // computation writes over what is there.
    m_computed.fill(false);
    m_minGradient = kNoValue;
    m_maxGradient = kNoValue;
    return GetRecordCount();
}

void PointSeries::ComputeChannel(int channel)
{
    if (channel < 0 || channel >= kChannelCount || m_computed[SeriesSlot(channel)])
        return;
    const int group = GroupOf(channel);
    const uint32_t reads = Reads(group);
    // The Compute* methods take their inputs through Read(), which computes nothing, so these must
    // be ready first. On a scheduler thread they already are and each call returns at once, which
    // keeps two threads from computing the same group.
    for (int c = 0; c < kChannelCount; ++c) {
        if (reads & Bit(c))
            ComputeChannel(c);
    }
    switch (group) {
    case kStep:
        ComputeDistances();
        break;
    case kElapsed:
        ComputeElapsed();
        break;
    case kSpeed:
        ComputeSpeeds();
        break;
    case kAverage100m:
        ComputeMovingAverages();
        break;
    case kSplit100m:
        ComputeSplits();
        break;
    case kAutoSplit:
        ComputeAutoSplit();
        break;
    case kAscent:
        ComputeAscent();
        break;
    case kElevation:
        ComputeElevation();
        break;
    case kReducedElevation:
        ComputeGradient();
        break;
    case kHeartRateSmoothed:
        ComputeSmoothed(kHeartRateSmoothed, kHeartRate);
        break;
    case kPowerSmoothed:
        ComputeSmoothed(kPowerSmoothed, kPower);
        break;
    default:
        // Only groups of a single channel get here, so `channel` and `group` are the same number.
        ComputePointValue(channel);
        break;
    }
}

void PointSeries::ComputeChannels(std::span<const int> channels)
{
    // Collects prerequisites too: asking for kAverage100m alone on a fresh series gives three
    // groups, kStep, kSpeed and kAverage100m.
    uint32_t groups = 0;
    for (int channel : channels)
        groups |= GroupsFor(channel);
    if (m_records.size() < kConcurrentRecords || std::popcount(groups) < 2) {
        for (int channel : channels)
            ComputeChannel(channel);
        return;
    }
    ComputeConcurrently(groups);
}

void PointSeries::ComputeChannels(std::initializer_list<int> channels)
{
    ComputeChannels(std::span<const int>(channels.begin(), channels.size()));
}

// Must stay in step with the Compute* methods. A channel left out here could be read while still
// empty, outdated or being written by another thread.
uint32_t PointSeries::Reads(int group) const
{
    // Every channel a group's Compute* takes through Read(), computed before it.
    switch (group) {
    case kSpeed:
        return Bit(kStep);
    case kAverage100m:
    case kAutoSplit:
        return Bit(kStep) | Bit(kSpeed);
    case kSplit100m:
        return Bit(kStep) | Bit(kDistance) | Bit(kSpeed);
    case kAscent:
        return Bit(kElevation);
    case kElevation:
        // ComputeElevation tests the same condition before it reads the distance; the two have to
        // agree.
        return m_smoothingWidth > 0 ? Bit(kDistance) : 0;
    case kReducedElevation:
        return Bit(kDistance) | Bit(kElevation);
    case kHeartRateSmoothed:
        return Bit(kDistance) | Bit(kHeartRate);
    case kPowerSmoothed:
        return Bit(kDistance) | Bit(kPower);
    default:
        return 0;
    }
}

uint32_t PointSeries::GroupsFor(int channel) const
{
    if (channel < 0 || channel >= kChannelCount || m_computed[SeriesSlot(channel)])
        return 0;
    const int group = GroupOf(channel);
    uint32_t groups = Bit(group);
    const uint32_t reads = Reads(group);
    for (int c = 0; c < kChannelCount; ++c) {
        if (reads & Bit(c))
            groups |= GroupsFor(c);
    }
    return groups;
}

void PointSeries::ComputeConcurrently(uint32_t groups)
{
    std::mutex mutex;
    std::condition_variable changed;
    // Under `mutex`: the channels computed, the groups not started yet, the first failure.
    uint32_t done = 0;
    // Channels computed earlier are not among `groups`, so they must count as done from the start,
    // or a group that reads them would never become ready.
    for (int c = 0; c < kChannelCount; ++c)
        done |= m_computed[SeriesSlot(c)] ? Bit(c) : 0;
    uint32_t waiting = groups;
    std::exception_ptr failure;
    // Call with the mutex held. A result of -1 while groups still wait means that their reads are
    // being computed by other threads.
    const auto ready = [&] {
        for (int group : kGroupOrder) {
            if ((waiting & Bit(group)) && (Reads(group) & ~done) == 0)
                return group;
        }
        return -1;
    };
    // Each thread takes the next group whose reads are done until none is left; a group
    // that fails (out of memory) stops the others from starting theirs.
    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            int group = -1;
            // Wakes for a startable group, for nothing left to start, or for a failure; the last
            // two leave `group` at -1 and end the thread.
            changed.wait(lock, [&] {
                group = failure ? -1 : ready();
                return group >= 0 || waiting == 0 || failure;
            });
            if (group < 0)
                return;
            // Cleared under the lock, so no other thread can take the same group once it is
            // released for the computation.
            waiting &= ~Bit(group);
            lock.unlock();
            std::exception_ptr error;
            try {
                ComputeChannel(group);
            } catch (...) {
                // Kept instead of thrown, since an exception leaving a thread's function would
                // terminate the program.
                error = std::current_exception();
            }
            lock.lock();
            if (error && !failure)
                failure = error;
            // Finishing kStep sets the bits of kStep, kDistance and kCourse, because Reads() names
            // channels, not groups.
            for (int c = 0; c < kChannelCount; ++c)
                done |= GroupOf(c) == group ? Bit(c) : 0;
            // Wakes all sleepers, as one finished group can make several others ready.
            changed.notify_all();
        }
    };
    // hardware_concurrency() may return 0, hence the lower bound of 1. With 8 cores and 3 groups
    // this gives 3 threads: two helpers and the caller.
    const size_t threads =
        std::min<size_t>(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads),
                         static_cast<size_t>(std::popcount(groups)));
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(threads);
        for (size_t i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // the threads made so far take every group
            }
        }
        work();
    } // joined
    if (failure)
        std::rethrow_exception(failure);
}

bool PointSeries::IsComputed(int channel) const
{
    return channel >= 0 && channel < kChannelCount && m_computed[SeriesSlot(channel)];
}

std::span<const double> PointSeries::GetChannel(int channel) const
{
    // An unmarked column may still hold numbers from earlier parameters, so its size says nothing
    // about whether it is valid.
    if (!IsComputed(channel))
        return {};
    return m_columns[SeriesSlot(channel)];
}

double PointSeries::GetValue(unsigned index, int channel) const
{
    if (!IsComputed(channel) || index >= m_records.size())
        return kNoValue;
    return m_columns[SeriesSlot(channel)][index];
}

PointSeries::Column& PointSeries::Fill(int channel)
{
    Column& column = m_columns[SeriesSlot(channel)];
    // Overwrites leftovers as well, so a group may skip the records for which it has no value.
    column.assign(m_records.size(), kNoValue);
    return column;
}

PointSeries::Column& PointSeries::Make(int channel)
{
    Column& column = m_columns[SeriesSlot(channel)];
    // Numbers from an earlier computation may remain here, and new elements are indeterminate, so
    // the caller must write each one before marking the channel.
    column.resize(m_records.size());
    return column;
}

void PointSeries::Mark(std::initializer_list<int> channels)
{
    for (int channel : channels)
        m_computed[SeriesSlot(channel)] = true;
}

// The reference stays good while other channels are computed, because the columns sit in a fixed
// array; TimeAtDistance holds three at once.
const PointSeries::Column& PointSeries::Values(int channel)
{
    ComputeChannel(channel);
    return m_columns[SeriesSlot(channel)];
}

int PointSeries::FindByDistance(double distance)
{
    const Column& total = Values(kDistance);
    // Written as a negated comparison so that a NaN distance is turned away too.
    if (total.empty() || !(distance >= total.front()))
        return -1;
    const int last = static_cast<int>(total.size()) - 1;
    if (distance > total.back())
        return last;
    // Finds the first of equal totals. With totals 0, 10, 10, 30, a distance of 10 gives record 1,
    // while 20 lands on record 3, ties at 10 m either way and gives record 2. The checks above
    // keep i in range, and i is at least 1 when there is no exact match.
    int i = static_cast<int>(std::lower_bound(total.begin(), total.end(), distance) - total.begin());
    if (total[SeriesSlot(i)] == distance)
        return i;
    // total[i - 1] < distance < total[i]: the nearer one, the lower on a tie.
    return distance - total[SeriesSlot(i - 1)] <= total[SeriesSlot(i)] - distance ? i - 1 : i;
}

int PointSeries::IndexOfPoint(const Waypoint* point) const
{
    if (!point)
        return -1;
    // Compares addresses, so a copy of a point with equal contents is not found.
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].m_point == point)
            return static_cast<int>(i);
    }
    return -1;
}

bool PointSeries::GetPointItem(int index, MetaItem& container, int& pointIndex) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_records.size())
        return false;
    const Record& record = m_records[SeriesSlot(index)];
    // Outside tracks a record's number is already its index in the list; in a track it has to be
    // translated to the segment and the index there. When false is returned, the outputs are left
    // untouched.
    switch (GetKind()) {
    case kWaypointList:
    case kRoute:
    case kTrackSegment:
        container = static_cast<const MetaItem&>(*this);
        pointIndex = index;
        return true;
    case kTrack: {
        Track* track = GetTrack();
        container.SetTrackSegment(track->m_segments.GetAt(SeriesSlot(record.m_segment)), track);
        pointIndex = record.m_index;
        return true;
    }
    default:
        return false;
    }
}

double PointSeries::TimeAtDistance(double distance)
{
    if (m_records.empty())
        return -1;
    if (!m_records.front().m_point->HasTime() || !(distance >= 0))
        return kNoValue;
    const Column& total = Values(kDistance);
    const Column& step = Values(kStep);
    const Column& elapsed = Values(kElapsed);
    if (distance > total.back())
        return kNoValue;
    int i = FindByDistance(distance);
    if (i < 0)
        return kNoValue;
    const size_t at = SeriesSlot(i);
    // Where the item stood still, this is the first record at that distance, so the result is the
    // time of arrival there.
    if (total[at] == distance)
        return elapsed[at];
    // The nearest record may lie on either side of the distance. The range checks above ensure
    // that both neighbours exist.
    const size_t lower = total[at] < distance ? at : at - 1;
    const size_t upper = lower + 1;
    if (!HasValue(elapsed[lower]) || !HasValue(elapsed[upper]))
        return kNoValue;
    // step[upper] is the gap between the two totals. Between 100 m at 20 s and 150 m at 40 s, a
    // distance of 110 m gives 10 / 50 = 0.2 and so 24 s.
    double fraction = (distance - total[lower]) / step[upper];
    return elapsed[lower] + fraction * (elapsed[upper] - elapsed[lower]);
}

bool PointSeries::StepMeasurable(size_t index) const
{
    // Decides whether the step into a record may have a speed: in a track of several unjoined
    // segments, the step from one segment to the next may not, though its length still counts in
    // the distance. The index must be at least 1, since the record before it is read.
    if (m_segmentsJoined || GetKind() != kTrack || GetTrack()->m_segments.GetCount() < 2)
        return true;
    return m_records[index - 1].m_segment == m_records[index].m_segment;
}

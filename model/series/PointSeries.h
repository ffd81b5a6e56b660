// The per-point values of one item (the waypoint list, a route, a track or one segment):
// one record per point and 26 numeric channels, each computed on first request together
// with the channels it depends on, and kept until the series is rebuilt or its parameters
// change. A channel value without a value is kNoValue.
//
// Channels are stored column by column and a column exists only once computed, so asking
// for the distance of a million points does not pay for the other 25 channels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "model/items/MetaItem.h"
#include "model/series/HugePageAllocator.h"
#include "model/items/NoValue.h"

struct Waypoint;

class PointSeries : public MetaItem {
public:
    enum Channel : int {
        kStep = 0,              // m from the previous record's point (0 for the first)
        kDistance = 1,          // m from the first point
        kElapsed = 2,           // s since the first point
        kSpeed = 3,             // m/s of the step
        kAverageSpeed = 4,      // m/s so far, standing still left out
        kAverage100m = 5,       // m/s over the last 100 m
        kAverage1000m = 6,      // m/s over the last 1000 m
        kAverage100yd = 7,      // m/s over the last 91.44 m
        kAverageMile = 8,       // m/s over the last 1609.344 m
        kSplit100m = 9,         // m/s of the 100 m split the point lies in
        kSplit1000m = 10,       // m/s, splits of 1000 m
        kSplit100yd = 11,       // m/s, splits of 91.44 m
        kSplitMile = 12,        // m/s, splits of 1609.344 m
        kAutoSplit = 13,        // m/s, one split per track segment
        kCourse = 14,           // degrees of the step
        kAscent = 15,           // m so far
        kDescent = 16,          // m so far, 0 or negative
        kElevation = 17,        // m, smoothed when a width is set
        kReducedElevation = 18, // m of the reduced profile the gradient comes from
        kGradient = 19,         // percent, -1000..1000
        kHeartRate = 20,        // bpm
        kHeartRateSmoothed = 21,
        kPower = 22, // W
        kPowerSmoothed = 23,
        kCadence = 24,     // rpm
        kTemperature = 25, // degrees Celsius
        kChannelCount = 26,
    };

    struct Record {
        Waypoint* m_point;
        int32_t m_segment; // index of the segment in its track; 0 outside tracks
        int32_t m_index;   // index of the point in its segment or list
    };

    PointSeries() = default;
    PointSeries(const PointSeries&) = default;
    PointSeries& operator=(const PointSeries&) = default;

    // Empty: kind none, no records, nothing computed, no gradient limits.
    void Reset();
    // Records for the points of `item`: a waypoint list, route or segment gives one per
    // point, a track one per point of each segment in order; any other kind none (and kind
    // none). Then SetParameters. Returns the record count.
    unsigned Build(const MetaItem& item, int method, bool segmentsJoined, double ascentThreshold,
                   double smoothingWidth);
    // Distance method (GeoMethod), whether a track's segments count as one line, the
    // hysteresis of the ascent (m) and the elevation smoothing width (m, 0 = none). Drops
    // every computed channel. Returns the record count.
    unsigned SetParameters(int method, bool segmentsJoined, double ascentThreshold, double smoothingWidth);

    // Computes the channel's group unless it is computed already or not a channel.
    void ComputeChannel(int channel);
    // The same for each channel. From kConcurrentRecords records on, groups that do not read
    // each other's channels are computed side by side on a few threads, all joined before
    // this returns; every value is the one ComputeChannel gives.
    void ComputeChannels(std::span<const int> channels);
    void ComputeChannels(std::initializer_list<int> channels);
    static constexpr size_t kConcurrentRecords = 100000;
    bool IsComputed(int channel) const;

    unsigned GetRecordCount() const { return static_cast<unsigned>(m_records.size()); }
    const Record& GetRecord(unsigned index) const { return m_records[index]; }
    // The channel's values, one per record; empty until the channel is computed.
    std::span<const double> GetChannel(int channel) const;
    // kNoValue for a channel not computed or an index out of range.
    double GetValue(unsigned index, int channel) const;
    // Percent over all records; kNoValue until the gradient is computed or when none exists.
    double GetMinGradient() const { return m_minGradient; }
    double GetMaxGradient() const { return m_maxGradient; }

    int GetMethod() const { return m_method; }
    bool GetSegmentsJoined() const { return m_segmentsJoined; }
    double GetAscentThreshold() const { return m_ascentThreshold; }
    double GetSmoothingWidth() const { return m_smoothingWidth; }

    // The record whose total distance is nearest to `distance` (the lower one on a tie);
    // -1 without records or before the first, the last index beyond the last. Computes
    // the distance channel when needed.
    int FindByDistance(double distance);
    // The record of a point; -1 for none.
    int IndexOfPoint(const Waypoint* point) const;
    // The point list holding a record's point and its index there: the series' own item,
    // or for a track the segment (with the track as parent). False for an index out of range.
    bool GetPointItem(int index, MetaItem& container, int& pointIndex) const;
    // Seconds after the first point at which the item passes `distance`, interpolated
    // linearly between the records around it; -1 without records; kNoValue when the first
    // point has no time, the distance lies outside 0..total or a record around it has no
    // time. Computes the channels it needs.
    double TimeAtDistance(double distance);
    // The same, for comparing the elapsed times of two items along their distance.
    double ElapsedAtDistance(double distance) { return TimeAtDistance(distance); }

private:
    using Column = std::vector<double, HugePageAllocator<double>>;

    // The channel's column with one kNoValue per record.
    Column& Fill(int channel);
    // The channel's column with one number per record, unwritten: for a group that writes
    // every one.
    Column& Make(int channel);
    void Mark(std::initializer_list<int> channels);
    // The channels, as bits, that the group named `group` reads from other groups.
    uint32_t Reads(int group) const;
    // The groups, as bits of their first channels, that computing the channel computes: its
    // own and those it reads, unless computed already.
    uint32_t GroupsFor(int channel) const;
    // Computes the groups (bits of their first channels, their reads among them) on a few
    // threads, each group once its reads are done.
    void ComputeConcurrently(uint32_t groups);
    // The channel, computed first when needed.
    const Column& Values(int channel);
    // A channel the group being computed reads: one that Reads names, computed before it.
    const Column& Read(int channel) const { return m_columns[static_cast<size_t>(channel)]; }
    bool StepMeasurable(size_t index) const;

    // One per group of channels; PointSeriesChannels.cpp.
    void ComputeDistances();
    void ComputeElapsed();
    void ComputeSpeeds();
    void ComputeMovingAverages();
    void ComputeSplits();
    void ComputeAutoSplit();
    void ComputeAscent();
    void ComputeElevation();
    void ComputeGradient();
    void ComputePointValue(int channel);
    void ComputeSmoothed(int channel, int source);

    int m_method = 0;
    bool m_segmentsJoined = false;
    double m_ascentThreshold = 0;
    double m_smoothingWidth = 0;
    std::vector<Record, HugePageAllocator<Record>> m_records;
    std::array<Column, kChannelCount> m_columns;
    std::array<bool, kChannelCount> m_computed{};
    double m_minGradient = kNoValue;
    double m_maxGradient = kNoValue;
};

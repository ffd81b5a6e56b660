// The parameters of the time planner and the planning itself: the time at which a
// traveller reaches every point of a route or track, from a start time and a speed on the
// level, optionally with the gradient's effort through an equivalent-flat-distance model,
// periodic rests and rests at points of interest (the project's waypoints).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/items/MetaItem.h"
#include "model/series/EquivalentFlatDistance.h"

class Wpts;

// The plain values of the planner, in the order the dialog keeps them.
struct TimePlannerValues {
    int64_t m_StartTime = 0;   // seconds since 1970, UTC; 0 unset
    double m_AverageSpeed = 0; // m/s on the level
    bool m_EquivalentFlatDistanceEnabled = false;
    bool m_ExtraTimeEnabled = false;
    double m_ExtraTime = 0;         // s per periodic rest
    double m_ExtraTimeDistance = 0; // m between periodic rests; 0 not by distance
    double m_ExtraTimePeriod = 0;   // s of planned time between periodic rests; 0 not by time
    bool m_ExtraTimePoiEnabled = false;
    double m_ExtraTimePoi = 0;          // s per rest at a point of interest
    double m_ExtraTimePoiProximity = 0; // m from a waypoint that count as at it
    double m_ExtraTimePoiMinperiod = 0; // s of planned time at least between two such rests
    std::wstring m_Summary;             // lines for the item's comment; empty: none
};

class TimePlannerSettings : public TimePlannerValues {
public:
    // Every number and flag 0, no summary, no model.
    TimePlannerSettings() = default;
    // Copies every field; the copy gets its own clone of the model.
    TimePlannerSettings(const TimePlannerSettings& other);
    TimePlannerSettings& operator=(const TimePlannerSettings& other);
    ~TimePlannerSettings() = default;

    void Reset();
    // Takes the model, releasing the one held before.
    void SetEquivalentFlatDistanceProfile(std::unique_ptr<EquivalentFlatDistance> model);
    const EquivalentFlatDistance* GetEquivalentFlatDistanceProfile() const
    {
        return m_EquivalentFlatDistanceProfile.get();
    }

    // A start time and a speed above 0; a ready model when the gradient counts; no
    // negative rest value among the rests that are on.
    bool IsValid() const;

    // One time per point of `item` (a route, a segment or the waypoint list, or a track over
    // all its segments in order), in `times`. `gradients` (percent, one per point) are
    // needed only with the gradient on. False, `times` unspecified, when the settings are
    // not valid, the gradients do not fit, a point needed for the gradient has no value or
    // a time falls outside the time field.
    bool Plan(const MetaItem& item, const Wpts& waypoints, std::span<const double> gradients,
              std::vector<int64_t>& times) const;

    // Puts "Time Planner\n", the summary and "--\n" into `comment`: in place of the block
    // already there, else at its end on a line of its own. Nothing without a summary.
    void AddSummaryToComment(std::wstring& comment) const;

private:
    std::unique_ptr<EquivalentFlatDistance> m_EquivalentFlatDistanceProfile;
};

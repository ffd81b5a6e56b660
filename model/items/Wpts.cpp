/*
 * Walks a point list step by step to get its length and its time, heart-rate, cadence and power
 * figures, and feeds its elevations to an accumulator. The ByParts methods give the same as the
 * plain ones, since a single list has no gaps between parts.
 */
#include "model/items/Wpts.h"

#include "model/items/AscentAccumulator.h"

// Times are checked in order: a missing or decreasing time makes every time figure of the
// list unknown, while the distance still counts in full. The heart-rate, cadence and power
// sums take each step on its own, with the values of its later point.
void Wpts::ComputeStatistics(TrackStatistics& s, double minMovingSpeed, GeoDistanceFn distance) const
{
    s = TrackStatistics();
    const unsigned count = m_points.GetCount();
    if (count == 0)
        return;
    const Waypoint* prev = m_points.GetAt(0);
    if (count == 1) {
        // A lone point with a time lasts 0 s, which is a known value, so it does not make the
        // times of a whole track unknown.
        if (prev->HasTime())
            s.m_duration = s.m_speedTime = s.m_movingTime = 0;
        return;
    }
    bool timesValid = prev->HasTime();
    double slowTime = 0;
    double slowDistance = 0;
    for (unsigned i = 1; i < count; ++i) {
        const Waypoint* p = m_points.GetAt(i);
        double d = distance(prev->m_lon, prev->m_lat, p->m_lon, p->m_lat);
        s.m_distance += d;
        if (timesValid) {
            if (!p->HasTime() || p->m_time < prev->m_time) {
                timesValid = false;
            } else if (p->m_time != prev->m_time) {
                // Equal times never get here, as dt would be 0; such a step stays in the moving
                // distance. With a minimum of 0.5, a step of 2 m in 10 s has speed 0.2 and counts
                // as slow.
                auto dt = static_cast<double>(p->m_time - prev->m_time);
                if (d / dt < minMovingSpeed) {
                    slowTime += dt;
                    slowDistance += d;
                }
            }
        }
        // Independent of timesValid: a step with good times counts even after a bad one. A heart
        // rate of 120 over 30 s adds 60 beats.
        if (prev->HasTime() && p->HasTime() && p->m_time > prev->m_time) {
            auto dt = static_cast<double>(p->m_time - prev->m_time);
            if (p->m_heartRate != Waypoint::kNoHeartRate) {
                s.m_heartbeats += p->m_heartRate * dt / 60;
                s.m_heartRateTime += dt;
            }
            // A cadence of 0 adds no time here, while a power of 0 below does.
            if (p->m_cadence != Waypoint::kNoCadence && p->m_cadence != 0) {
                s.m_revolutions += p->m_cadence * dt / 60;
                s.m_cadenceTime += dt;
            }
            if (p->m_power != Waypoint::kNoPower) {
                s.m_energy += p->m_power * dt;
                s.m_powerTime += dt;
            }
        }
        prev = p;
    }
    // With the times in order, the steps add up to last minus first. Otherwise the speed and
    // moving distances stay 0 beside the unknown times.
    if (timesValid) {
        s.m_duration = static_cast<double>(prev->m_time - m_points.GetAt(0)->m_time);
        s.m_speedTime = s.m_duration;
        s.m_movingTime = s.m_duration - slowTime;
        s.m_speedDistance = s.m_distance;
        s.m_movingDistance = s.m_distance - slowDistance;
    }
}

double Wpts::GetLength(GeoDistanceFn distance) const
{
    double length = 0;
    for (unsigned i = 1; i < m_points.GetCount(); ++i) {
        const Waypoint* a = m_points.GetAt(i - 1);
        const Waypoint* b = m_points.GetAt(i);
        length += distance(a->m_lon, a->m_lat, b->m_lon, b->m_lat);
    }
    return length;
}

double Wpts::GetLengthByParts(GeoDistanceFn distance) const
{
    return GetLength(distance);
}

void Wpts::FeedElevations(AscentAccumulator& accumulator) const
{
    for (unsigned i = 0; i < m_points.GetCount(); ++i)
        accumulator.Add(m_points.GetAt(i)->m_ele);
}

void Wpts::FeedElevationsByParts(AscentAccumulator& accumulator) const
{
    FeedElevations(accumulator);
}

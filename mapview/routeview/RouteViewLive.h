// Live tracking in the route map view: a tracker of the receiver the NMEA settings name,
// its last fix polled on the view's timer 3 and handed, with the course and an information
// text, to the position marker. A fix older than 5 seconds counts as none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "device/IGpsTracker.h"

class CAppDoc;
class CommandTarget;
class CRouteMapView;
class Settings;

class RouteViewLive {
public:
    using TrackerFactory = std::function<std::unique_ptr<IGpsTracker>(const Settings& settings)>;

    // Both must outlive it: the view owns it.
    RouteViewLive(CRouteMapView& view, CAppDoc& doc);

    // Makes the trackers (the program's own by NmeaInterface without one: tests give fakes).
    void SetTrackerFactory(TrackerFactory factory) { m_trackerFactory = std::move(factory); }
    // The clock fixes are judged by and logs named after (the system's without one).
    void SetLiveClock(std::function<int64_t()> clock) { m_liveClock = std::move(clock); }
    void StartLiveTracking();
    void StopLiveTracking();
    void UpdateLiveTracking();
    bool IsLiveTracking() const { return m_tracker != nullptr; }
    void RegisterCommands(CommandTarget& commands);

private:
    // Seconds since 1970 by the live clock.
    int64_t Now() const;

    CRouteMapView& m_view;
    CAppDoc& m_doc;
    std::unique_ptr<IGpsTracker> m_tracker;
    TrackerFactory m_trackerFactory;
    std::function<int64_t()> m_liveClock;
};

// NMEA logs: the RMC and GGA sentences of a log become the points of one track; the track
// points of a project are written as RMC sentences.
#pragma once

#include <memory>
#include <string>

#include "formats/Filter.h"

struct Waypoint;

class FilterNmea : public Filter {
public:
    explicit FilterNmea(const DeviceTraits* traits = nullptr);

    void Reset() override {}
    // Appends one track of the fixes (none when the log has none) without emptying the
    // project: an RMC and a GGA of the same second make one point, with the time of the one
    // and the elevation of the other; a GGA alone takes its date from the RMC or ZDA before
    // it (the next day when its time of day goes back), or dates back from the first one
    // when none came before. Damaged lines are skipped. The track is named
    // "LOGyymmdd" after the log's last-write date in UTC. Error 2 when the file cannot be
    // opened.
    bool Import(const std::wstring& path, ProjectData& project) override;
    // Every point of every track segment as an RMC sentence with CR LF; waypoints and
    // routes are not written. Errors 2 (no path, cannot create) and 5 (write failed).
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    // A sentence that parses comes before the end of the file and before any damage.
    bool Probe(const std::wstring& path) override;
    std::unique_ptr<Filter> Clone() const override;

    // Appends the RMC sentence of one point.
    virtual bool WritePoint(const Waypoint& point, std::string& out);
};

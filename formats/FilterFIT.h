// FIT activity and course files (read only). An activity becomes a track per session,
// a course one track; laps and course points may become waypoints.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "formats/Filter.h"

class FitSystemTime;
namespace fit {
class MesgBroadcaster;
}

class FilterFIT : public Filter {
public:
    // The options come from the settings FitImportLapToWaypoint, FitImportCptToWaypoint
    // and FitImportIndoorSupport; the defaults are theirs.
    explicit FilterFIT(const DeviceTraits* traits = nullptr, bool lapToWaypoint = false,
                       bool cptToWaypoint = false, bool indoorSupport = true);

    void Reset() override {}
    // Errors: 2 (no path, unreadable file), 6 (not a FIT file), 4 (the integrity test
    // fails, or the content cannot be decoded: the project then holds what was read
    // before the fault). A FIT file of another kind imports as an empty project.
    bool Import(const std::wstring& path, ProjectData& project) override;
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    // The file starts with a FIT header.
    bool Probe(const std::wstring& path) override;
    bool CanExport() const override { return false; }
    std::unique_ptr<Filter> Clone() const override;

    // Decodes a whole file held in memory into the project (emptied first); the error
    // code of a failure, 0 on success.
    int Read(std::string_view bytes, ProjectData& project) const;

    bool GetLapToWaypoint() const { return m_lapToWaypoint; }
    bool GetCptToWaypoint() const { return m_cptToWaypoint; }
    bool GetIndoorSupport() const { return m_indoorSupport; }

private:
    // Runs the broadcaster over the file from its start.
    using Pass = std::function<void(fit::MesgBroadcaster&)>;

    // The file, found whole, into the project (emptied first): a second pass when the
    // first learnt the system-time correlation too late.
    int DecodePasses(const Pass& pass, ProjectData& project) const;
    // One reading of the file into the project, through the system-time converter.
    int Decode(const Pass& pass, FitSystemTime& systemTime, ProjectData& project) const;

    bool m_lapToWaypoint;
    bool m_cptToWaypoint;
    bool m_indoorSupport;
};

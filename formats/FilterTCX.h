// Training Center XML (TrainingCenterDatabase v2): activities with their laps, multisport
// sessions and courses with course points. Each activity and course becomes a track, each
// lap a segment and a waypoint summing it up, each course point a waypoint.
#pragma once

#include <memory>
#include <string>

#include "formats/Filter.h"

class FilterTCX : public Filter {
public:
    explicit FilterTCX(const DeviceTraits* traits = nullptr);

    void Reset() override {}
    // Empties the project, then reads the file; a project the file names nothing takes the
    // file's title. Errors 2 (no path, unreadable file) and 4 (not a TCX v2 document, or
    // a point without a usable position).
    bool Import(const std::wstring& path, ProjectData& project) override;
    bool Export(const std::wstring&, const ProjectData&) override { return NotSupported(); }
    bool CanExport() const override { return false; }
    std::wstring GetFileTypes() const override;
    // The root element declares the TrainingCenterDatabase v2 namespace as its default.
    bool Probe(const std::wstring& path) override;
    std::unique_ptr<Filter> Clone() const override;

    // Reads a whole document from memory and appends its items to the project (and names
    // it after the author, when there is one). On failure the project is unchanged.
    static bool Parse(ProjectData& project, const char* begin, const char* end);

    static const char kNamespace[];
};

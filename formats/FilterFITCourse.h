// Routes and tracks written as a FIT course file, the form in which a GPS device loads a
// course to follow. Only the course wizard (and lvtool) make one; it cannot import and is
// not in the document's filter list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/Filter.h"

class MetaItem;

namespace fit {
class Encode;
}

class FilterFITCourse : public Filter {
public:
    explicit FilterFITCourse(const DeviceTraits* traits = nullptr);

    void Reset() override {}
    bool Import(const std::wstring&, ProjectData&) override { return NotSupported(); }
    // file_id, then one course block per route, then per track. Errors 2 (no path, cannot
    // create) and 5 (encoding or writing failed); a failed export leaves an existing file
    // as it was.
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    bool Probe(const std::wstring&) override { return false; }
    bool CanImport() const override { return false; }
    std::unique_ptr<Filter> Clone() const override;

    // The whole file's bytes; `now` (seconds since 1970) becomes file_id's time_created.
    // False when the encoder refuses a message.
    static bool Write(const ProjectData& project, int64_t now, std::string& out);
    // Every route, then every track; false as soon as one fails.
    static bool WriteItems(fit::Encode& encode, const ProjectData& project);
    // course, lap, event start, a record per point, event stop_all; nothing for an item
    // without points.
    static bool WriteCourse(fit::Encode& encode, const MetaItem& item);
};

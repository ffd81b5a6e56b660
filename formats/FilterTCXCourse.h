// Routes and tracks written as the courses of a Training Center XML file, for sports
// devices that follow a course. Only the course wizard makes one; it cannot import and is
// not in the document's filter list.
#pragma once

#include <memory>
#include <string>

#include "formats/Filter.h"

class MetaItem;
class XmlIndent;

class FilterTCXCourse : public Filter {
public:
    explicit FilterTCXCourse(const DeviceTraits* traits = nullptr);

    void Reset() override {}
    bool Import(const std::wstring&, ProjectData&) override { return NotSupported(); }
    // One course per route, then one per track. Errors 2 (no path, cannot create) and 5
    // (write failed); a failed export leaves an existing file as it was.
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    bool Probe(const std::wstring&) override { return false; }
    bool CanImport() const override { return false; }
    std::unique_ptr<Filter> Clone() const override;

    // The whole document, appended to `out`.
    static void Write(const ProjectData& project, std::string& out, const XmlIndent& indent);
    // One <Course> of a route or track: its name, a lap with total time and distance when
    // the points have times, and every point with time, position and elevation.
    static void WriteCourse(std::string& out, const XmlIndent& indent, const MetaItem& item);
};

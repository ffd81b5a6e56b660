// GPX, the native project format: reads GPX 1.0 and 1.1, writes GPX 1.1 with Garmin's
// extensions (display colours and modes, heart rate, cadence, temperature, power), the
// gpx_style line colour and our own `gpxlv` namespace for item visibility and line types.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "formats/Filter.h"

class XmlIndent;

class FilterGPX : public Filter {
public:
    explicit FilterGPX(const DeviceTraits* traits = nullptr);

    void Reset() override {}
    // Empties the project, then reads the file; a project the file names nothing takes
    // the file's title. Errors 2 (no path, unreadable file) and 4 (not a GPX document,
    // or a point without a usable position).
    bool Import(const std::wstring& path, ProjectData& project) override;
    // Writes the whole file to a temporary name beside it and renames it over the target:
    // a failed export leaves the old file as it was. Errors 2 (no path, or the file cannot
    // be created there) and 5 (the write failed).
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    // The root element declares GPX 1.0 or 1.1 as its default namespace.
    bool Probe(const std::wstring& path) override;
    std::unique_ptr<Filter> Clone() const override;

    // Appends the whole document to `out`, one line per element, each line the indent,
    // the content and a line feed; elements nest one indent step per level below the
    // level `indent` has. False only when memory ran out.
    static bool Write(std::string& out, XmlIndent& indent, const ProjectData& project);
    // The same document handed to `take` in pieces of about a megabyte as it is made, so
    // that a large export never holds its whole text. False when memory ran out or `take`
    // refused a piece.
    static bool Write(XmlIndent& indent, const ProjectData& project,
                      const std::function<bool(std::string_view piece)>& take);
    // Reads a whole document from memory and appends its items to the project (and sets
    // its name, description and waypoint visibility where the document has them). On
    // failure the project is unchanged.
    static bool Parse(ProjectData& project, const char* begin, const char* end);

    // The namespace of our own extensions.
    static const char kOwnNamespace[];
};

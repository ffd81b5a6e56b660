// Project files: convert, dump.
#include <cstdio>
#include <string>

#include "ItemFile.h"
#include "Lvtool.h"
#include "ProjectDump.h"
#include "formats/FilterFITCourse.h"
#include "formats/FilterList.h"
#include "formats/FilterTCXCourse.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"

namespace {

// Converts project files between formats, or reads one and prints its item counts or its full
// contents. All three commands load the input through ReadItemFile into a ProjectData of their own
// and stop with its error text if that fails. Converting also needs an exporting filter, which is
// looked up by extension or description in the document's filter list, extended by two course
// writers.
const char kConvertUsage[] =
    "convert IN OUT [--format NAME]   (reads IN as the program opens a file; writes OUT with the "
    "exporting filter named by NAME or else by OUT's extension: NAME is an extension such as gpx, "
    "or the description the file dialog shows)";
const char kReadUsage[] =
    "read FILE   (reads FILE as the program opens a file and prints one line: read, then the counts of "
    "waypoints, routes, route points, tracks and track points)";
const char kDumpUsage[] =
    "dump FILE   (one line per waypoint, route point and track point: kind, item, segment, index, "
    "lat, lon, ele, time, name, comment, symbol, display mode, heart rate, cadence, power, "
    "temperature; empty where there is no value)";

// Changes only A to Z and leaves other letters as they are, so the result does not depend on the
// locale. Descriptions that differ in the case of an accented letter therefore do not match.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    return text;
}

// The description and the extension of a file-type text "description(*.ext)|*.ext|".
void SplitFileTypes(const std::wstring& types, std::wstring& description, std::wstring& extension)
{
    // For "abc(*.gpx)|*.gpx|" the bracket is at 3 and its end at 9, which gives "abc" and, from
    // position 6, the 3 characters "gpx". Without "(*." the whole text becomes the description and
    // the extension stays empty.
    const size_t open = types.find(L"(*.");
    description = Lower(types.substr(0, open));
    extension.clear();
    if (open != std::wstring::npos) {
        const size_t close = types.find(L')', open);
        if (close != std::wstring::npos)
            extension = Lower(types.substr(open + 3, close - open - 3));
    }
}

// The first exporting filter whose extension or description is `name`.
Filter* FindExportFilter(const FilterList& filters, const std::wstring& name)
{
    const std::wstring wanted = Lower(name);
    for (const auto& filter : filters) {
        std::wstring description, extension;
        SplitFileTypes(filter->GetFileTypes(), description, extension);
        // The order of the list decides when several filters match. The pointer returned still
        // belongs to the list, which must outlive its use.
        if (filter->CanExport() && (wanted == extension || wanted == description))
            return filter.get();
    }
    return nullptr;
}

int Convert(const lvtool::Args& args)
{
    std::string in, out, format;
    for (size_t i = 0; i < args.size(); ++i) {
        // The option may stand anywhere among the paths, and a later one replaces an earlier one.
        if (args[i] == "--format" && i + 1 < args.size())
            format = args[++i];
        else if (in.empty())
            in = args[i];
        else if (out.empty())
            out = args[i];
        else
            return lvtool::Usage(kConvertUsage);
    }
    if (in.empty() || out.empty())
        return lvtool::Usage(kConvertUsage);
    if (format.empty()) {
        const size_t dot = out.rfind('.');
        const size_t slash = out.rfind('/');
        // A dot before the last slash belongs to a directory: in "/tmp/a.b/out" the dot is at 6
        // and the slash at 8, so there is no extension.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return lvtool::Fail(out + ": no extension to choose a format by; give --format");
        format = out.substr(dot + 1);
    }
    // The course writers stand outside the document's list: only the course wizard uses them.
    FilterList filters = CreateFilterList(nullptr);
    filters.push_back(std::make_unique<FilterTCXCourse>(nullptr));
    filters.push_back(std::make_unique<FilterFITCourse>(nullptr));
    // The filter is chosen before the input is read, so an unknown format ends the command without
    // touching either file. The course writers were appended last, so a filter of the document's
    // list wins if both match the name.
    Filter* filter = FindExportFilter(filters, Utf8ToWide(format));
    if (!filter)
        return lvtool::Fail("no format writes '" + format + "'");
    ProjectData project;
    std::string error;
    if (!lvtool::ReadItemFile(in, project, error))
        return lvtool::Fail(error);
    if (!filter->Export(lvtool::PathArg(out), project))
        return lvtool::Fail(out + ": cannot write (filter error " + std::to_string(filter->GetLastError()) +
                            ")");
    return 0;
}

// Reading alone, for timing a reader as a whole process beside another program's.
int Read(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage(kReadUsage);
    ProjectData project;
    std::string error;
    if (!lvtool::ReadItemFile(args[0], project, error))
        return lvtool::Fail(error);
    // Route points and track points are summed over all routes and tracks; a project without any
    // prints 0.
    size_t routePoints = 0, trackPoints = 0;
    for (unsigned i = 0; i < project.m_routes.GetCount(); ++i)
        routePoints += project.m_routes.GetAt(i)->m_points.GetCount();
    for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i)
        trackPoints += project.m_tracks.GetAt(i)->CountPoints();
    std::printf("read %u %u %zu %u %zu\n", project.m_waypoints.m_points.GetCount(),
                project.m_routes.GetCount(), routePoints, project.m_tracks.GetCount(), trackPoints);
    return 0;
}

int Dump(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage(kDumpUsage);
    ProjectData project;
    std::string error;
    if (!lvtool::ReadItemFile(args[0], project, error))
        return lvtool::Fail(error);
    const std::string out = lvtool::DumpProject(project);
    // Written by length, so a zero byte in the text would not cut the output short.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("convert", kConvertUsage, Convert);
LV_TOOL_COMMAND("dump", kDumpUsage, Dump);
LV_TOOL_COMMAND("read", kReadUsage, Read);

// Project files: convert, dump.
#include <cstdio>
#include <string>

#include "ItemFile.h"
#include "Lvtool.h"
#include "formats/FilterList.h"
#include "formats/FilterTCXCourse.h"
#include "formats/IsoTime.h"
#include "model/text/Format.h"
#include "model/items/ProjectData.h"
#include "model/text/TextEncoding.h"

namespace {

const char kConvertUsage[] =
    "convert IN OUT [--format NAME]   (reads IN as the program opens a file; writes OUT with the "
    "exporting filter named by NAME or else by OUT's extension: NAME is an extension such as gpx, "
    "or the description the file dialog shows)";
const char kDumpUsage[] =
    "dump FILE   (one line per waypoint, route point and track point: kind, item, segment, index, "
    "lat, lon, ele, time, name, comment, symbol, display mode, heart rate, cadence, power, "
    "temperature; empty where there is no value)";

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    return text;
}

// The description and the extension of a file-type text "description(*.ext)|*.ext|".
void SplitFileTypes(const std::wstring& types, std::wstring& description, std::wstring& extension)
{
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
        if (filter->CanExport() && (wanted == extension || wanted == description))
            return filter.get();
    }
    return nullptr;
}

int Convert(const lvtool::Args& args)
{
    std::string in, out, format;
    for (size_t i = 0; i < args.size(); ++i) {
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
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return lvtool::Fail(out + ": no extension to choose a format by; give --format");
        format = out.substr(dot + 1);
    }
    // The course writers stand outside the document's list: only the course wizard uses them.
    FilterList filters = CreateFilterList(nullptr);
    filters.push_back(std::make_unique<FilterTCXCourse>(nullptr));
    Filter* filter = FindExportFilter(filters, Utf8ToWide(format));
    if (!filter)
        return lvtool::Fail("no format writes '" + format + "'");
    ProjectData project;
    std::string error;
    if (!lvtool::ReadItemFile(in, project, error))
        return lvtool::Fail(error);
    if (!filter->Export(Utf8ToWide(out), project))
        return lvtool::Fail(out + ": cannot write (filter error " + std::to_string(filter->GetLastError()) +
                            ")");
    return 0;
}

std::string Field(const std::wstring& text)
{
    std::string out;
    lvtool::AppendEscaped(out, WideToUtf8(text));
    return out;
}

std::string Index(long index)
{
    return index < 0 ? std::string() : std::to_string(index);
}

void DumpPoint(std::string& out, const char* kind, long item, long segment, long index, const Waypoint& p)
{
    // Each optional value: a tab, then the value when there is one.
    auto optional = [&out](bool has, const std::string& value) {
        out += '\t';
        if (has)
            out += value;
    };
    out += kind;
    out += '\t' + Index(item) + '\t' + Index(segment) + '\t' + Index(index);
    out += StrFormatA("\t%.8f\t%.8f", p.m_lat, p.m_lon);
    optional(p.HasElevation(), StrFormatA("%.3f", p.m_ele));
    optional(p.HasTime(), FormatIsoTime(p.m_time));
    out += '\t' + Field(p.m_name) + '\t' + Field(p.m_comment);
    optional(p.m_symbol != Waypoint::kNoSymbol, std::to_string(p.m_symbol));
    optional(p.m_displayMode != Waypoint::kNoDisplayMode, std::to_string(p.m_displayMode));
    optional(p.m_heartRate != Waypoint::kNoHeartRate, std::to_string(p.m_heartRate));
    optional(p.m_cadence != Waypoint::kNoCadence, std::to_string(p.m_cadence));
    optional(p.m_power != Waypoint::kNoPower, std::to_string(p.m_power));
    optional(p.HasTemperature(), StrFormatA("%.3f", p.m_temperature));
    out += '\n';
}

int Dump(const lvtool::Args& args)
{
    if (args.size() != 1)
        return lvtool::Usage(kDumpUsage);
    ProjectData project;
    std::string error;
    if (!lvtool::ReadItemFile(args[0], project, error))
        return lvtool::Fail(error);
    std::string out = "kind\titem\tsegment\tindex\tlat\tlon\tele\ttime\tname\tcomment\tsymbol\tdisplay\t"
                      "hr\tcad\tpower\ttemp\n";
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i)
        DumpPoint(out, "wpt", -1, -1, i, *waypoints.GetAt(i));
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        for (unsigned i = 0; i < route.m_points.GetCount(); ++i)
            DumpPoint(out, "rtept", r, -1, i, *route.m_points.GetAt(i));
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            for (unsigned i = 0; i < segment.m_points.GetCount(); ++i)
                DumpPoint(out, "trkpt", t, s, i, *segment.m_points.GetAt(i));
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

} // namespace

LV_TOOL_COMMAND("convert", kConvertUsage, Convert);
LV_TOOL_COMMAND("dump", kDumpUsage, Dump);

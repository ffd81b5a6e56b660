/*
 * Turns a project into tab-separated text, one row per point below a header line. DumpProject
 * walks waypoints, routes and tracks in that order and hands each point to DumpPoint, which
 * appends its row to one growing string. Header and DumpPoint must agree on the sixteen columns
 * and their order.
 */
#include "ProjectDump.h"

#include "Lvtool.h"
#include "formats/IsoTime.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

std::string Field(const std::wstring& text)
{
    std::string out;
    lvtool::AppendEscaped(out, WideToUtf8(text));
    return out;
}

// A negative index marks a level the point doesn't have and gives an empty column: waypoint 4
// starts "wpt", empty, empty, "4".
std::string Index(long index)
{
    return index < 0 ? std::string() : std::to_string(index);
}

void DumpPoint(std::string& out, const char* kind, long item, long segment, long index, const Waypoint& p)
{
    // Each optional value: a tab, then the value when there is one.
    auto optional = [&out](bool has, const std::string& value) {
        // The tab is written even without a value, so that the later columns keep their places.
        out += '\t';
        if (has)
            out += value;
    };
    out += kind;
    out += '\t' + Index(item) + '\t' + Index(segment) + '\t' + Index(index);
    // Eight decimals of a degree are about a millimetre of latitude.
    out += StrFormatA("\t%.8f\t%.8f", p.m_lat, p.m_lon);
    optional(p.HasElevation(), StrFormatA("%.3f", p.m_ele));
    // The text argument is built before the call, so FormatIsoTime runs for a point without a time
    // as well; its result is then dropped.
    optional(p.HasTime(), FormatIsoTime(p.m_time));
    out += '\t' + Field(p.Name()) + '\t' + Field(p.Comment());
    optional(p.Symbol() != Waypoint::kNoSymbol, std::to_string(p.Symbol()));
    optional(p.DisplayMode() != Waypoint::kNoDisplayMode, std::to_string(p.DisplayMode()));
    optional(p.m_heartRate != Waypoint::kNoHeartRate, std::to_string(p.m_heartRate));
    optional(p.m_cadence != Waypoint::kNoCadence, std::to_string(p.m_cadence));
    optional(p.m_power != Waypoint::kNoPower, std::to_string(p.m_power));
    optional(p.HasTemperature(), StrFormatA("%.3f", p.m_temperature));
    out += '\n';
}

} // namespace

std::string DumpProject(const ProjectData& project)
{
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
    // Point indices restart in each segment: the first point of the first track's second segment
    // is "trkpt", 0, 1, 0.
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            for (unsigned i = 0; i < segment.m_points.GetCount(); ++i)
                DumpPoint(out, "trkpt", t, s, i, *segment.m_points.GetAt(i));
        }
    }
    return out;
}

} // namespace lvtool

/*
 * Writes a project as tab-separated text, so that tests can compare two states as plain strings.
 * DumpProject emits the project line and the waypoints, then each route and each track segment
 * followed by its points, for which it calls DumpPoints. Items appear in list order with their
 * point index, so a reordering shows as well as a changed value. A field left out here would
 * change without these comparisons noticing.
 */
#include "ReshapeCmdTestUtil.h"

#include <cstdio>

#include "model/text/TextEncoding.h"

namespace lvtest {

namespace {

void DumpPoints(std::string& out, const char* prefix, const SmartArray<Waypoint>& points)
{
    char line[400];
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        const Waypoint& p = *points.GetAt(i);
        // 17 significant digits tell any two different doubles apart, so even a change in the last
        // bit shows. The names and comments are appended outside the buffer, where their length is
        // not limited by its 400 characters.
        std::snprintf(line, sizeof line, "%s\t%u\t%.17g\t%.17g\t%.17g\t%lld\t%d\t%d\t%u\t%u\t%u\t%.17g\t",
                      prefix, i, p.m_lat, p.m_lon, p.m_ele, static_cast<long long>(p.m_time), p.Symbol(),
                      p.DisplayMode(), p.m_heartRate, p.m_cadence, p.m_power, p.m_temperature);
        out += line + WideToUtf8(p.Name()) + '\t' + WideToUtf8(p.Comment()) + '\n';
    }
}

} // namespace

std::string DumpProject(const ProjectData& project)
{
    auto flag = [](bool visible) { return std::to_string(visible); };
    std::string out = "project\t" + WideToUtf8(project.m_name) + '\t' + WideToUtf8(project.m_description) +
                      '\t' + flag(project.m_waypoints.m_visible) + '\n';
    DumpPoints(out, "wpt", project.m_waypoints.m_points);
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        out += "route\t" + WideToUtf8(route.m_name) + '\t' + WideToUtf8(route.m_comment) + '\t' +
               std::to_string(route.m_color) + '\t' + flag(route.m_visible) + '\n';
        DumpPoints(out, "rtept", route.m_points);
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        out += "track\t" + WideToUtf8(track.m_name) + '\t' + WideToUtf8(track.m_comment) + '\t' +
               std::to_string(track.m_color) + '\t' + flag(track.m_visible) + '\t' +
               std::to_string(track.m_lineType) + '\n';
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            out += "trkseg\t" + WideToUtf8(segment.m_name) + '\t' + flag(segment.m_visible) + '\n';
            DumpPoints(out, "trkpt", segment.m_points);
        }
    }
    return out;
}

} // namespace lvtest

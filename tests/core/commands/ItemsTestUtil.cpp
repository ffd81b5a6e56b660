/*
 * Builds points, routes and tracks with predictable contents, and turns projects, point lists and
 * announcements into text that tests compare as strings. The values come from a seed that the
 * builders derive from an item's place in the project, so points differ from each other and a
 * swapped one is noticed. A test fills a project, takes a snapshot, runs a command and compares;
 * the recording view collects the announcements until they are taken.
 */
#include "ItemsTestUtil.h"

#include <memory>

#include "core/services/UpdateHint.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace itemtest {

// Fills every measured field, so that a field lost in a copy or a conversion is visible. Seed 7
// gives latitude 47.007, elevation 507 and heart rate 107; the sensor values repeat after 50, 20
// and 100 seeds, which keeps them in a small range.
Waypoint MakePoint(const std::wstring& name, int seed)
{
    Waypoint p;
    p.SetName(name);
    p.m_lat = 47.0 + seed * 0.001;
    p.m_lon = 11.0 + seed * 0.002;
    p.m_ele = 500.0 + seed;
    p.m_time = 1700000000 + seed * 10;
    p.m_heartRate = static_cast<uint16_t>(100 + seed % 50);
    p.m_cadence = static_cast<uint16_t>(80 + seed % 20);
    p.m_power = static_cast<uint16_t>(200 + seed % 100);
    p.m_temperature = 15.0 + seed % 10;
    return p;
}

void AddPoints(Wpts& list, const std::wstring& prefix, int count, int seed)
{
    for (int i = 0; i < count; ++i)
        list.m_points.Add(std::make_unique<Waypoint>(MakePoint(prefix + std::to_wstring(i), seed + i)));
}

// The project owns the route, and the returned pointer is a plain reference to it. The route is
// added before its count is read, so the first one gets colour 0x00112234 and point seeds from
// 100.
Route* AddRoute(ProjectData& project, const std::wstring& name, int points)
{
    Route* route = project.m_routes.Add(std::make_unique<Route>());
    route->m_name = name;
    route->m_comment = name + L" comment";
    route->m_color = 0x00112233u + project.m_routes.GetCount();
    AddPoints(*route, name + L".", points, static_cast<int>(project.m_routes.GetCount()) * 100);
    return route;
}

// Each entry of segments is a point count, and 0 makes an empty segment. In the first track,
// segment 1 starts at seed 1000 + 100 = 1100.
Track* AddTrack(ProjectData& project, const std::wstring& name, const std::vector<int>& segments)
{
    Track* track = project.m_tracks.Add(std::make_unique<Track>());
    track->m_name = name;
    track->m_comment = name + L" comment";
    track->m_color = 0x00445566u + project.m_tracks.GetCount();
    track->m_lineType = Track::kLineDotted;
    for (size_t s = 0; s < segments.size(); ++s) {
        TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
        segment->m_name = name + L"/" + std::to_wstring(s);
        AddPoints(*segment, segment->m_name + L".", segments[s],
                  static_cast<int>(project.m_tracks.GetCount() * 1000 + s * 100));
    }
    return track;
}

namespace {

void PointLines(std::string& out, const char* indent, const SmartArray<Waypoint>& points)
{
    for (unsigned i = 0; i < points.GetCount(); ++i) {
        const Waypoint& p = *points.GetAt(i);
        // Elevation and temperature use 17 significant digits, which tell any two different
        // doubles apart, so an undo has to restore them exactly.
        out +=
            StrFormatA("%s%u %s|%s %.9f %.9f %.17g %lld %d %d %u %u %u %.17g\n", indent, i,
                       WideToUtf8(p.Name()).c_str(), WideToUtf8(p.Comment()).c_str(), p.m_lat, p.m_lon,
                       p.m_ele, static_cast<long long>(p.m_time), p.Symbol(), p.DisplayMode(),
                       unsigned{p.m_heartRate}, unsigned{p.m_cadence}, unsigned{p.m_power}, p.m_temperature);
    }
}

} // namespace

// Tests take equal text to mean an unchanged project, so a field that is not printed here can
// change without a test noticing. A new field that commands may touch has to be added. Object
// identity is not part of the text.
std::string Snapshot(const ProjectData& project)
{
    std::string out =
        "project " + WideToUtf8(project.m_name) + "|" + WideToUtf8(project.m_description) + "\n";
    out += StrFormatA("wpts visible=%d\n", project.m_waypoints.m_visible ? 1 : 0);
    PointLines(out, "  ", project.m_waypoints.m_points);
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        out += StrFormatA("rte %u %s|%s color=%08x visible=%d\n", r, WideToUtf8(route.m_name).c_str(),
                          WideToUtf8(route.m_comment).c_str(), route.m_color, route.m_visible ? 1 : 0);
        PointLines(out, "  ", route.m_points);
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        out += StrFormatA("trk %u %s|%s color=%08x visible=%d line=%d\n", t, WideToUtf8(track.m_name).c_str(),
                          WideToUtf8(track.m_comment).c_str(), track.m_color, track.m_visible ? 1 : 0,
                          track.m_lineType);
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            out += StrFormatA("  seg %u %s visible=%d\n", s, WideToUtf8(segment.m_name).c_str(),
                              segment.m_visible ? 1 : 0);
            PointLines(out, "    ", segment.m_points);
        }
    }
    return out;
}

std::string Names(const SmartArray<Waypoint>& points)
{
    std::string out;
    for (unsigned i = 0; i < points.GetCount(); ++i)
        out += (i ? " " : "") + WideToUtf8(points.GetAt(i)->Name());
    return out;
}

// Turns the announcement into text at once, such as "31 rte {1,2}", and keeps no pointer to the
// hint. Without a hint the text is the code alone.
void RecordingView::Notify(UpdateCode code, CUpdateHint* hint)
{
    // Indexed by the item's kind, so the order must follow the values of the MetaItem kinds; a
    // value outside the table prints as "?".
    static const char* const kKinds[] = {"none", "project", "wpts", "rtes", "rte",
                                         "trks", "trk",     "seg",  "pt"};
    std::string text = std::to_string(static_cast<int>(code));
    if (hint) {
        const int kind = hint->GetItem().GetKind();
        text += std::string(" ") + (kind >= 0 && kind <= 8 ? kKinds[kind] : "?") + " {";
        bool first = true;
        for (int32_t i : hint->GetIndices()) {
            text += (first ? "" : ",") + std::to_string(i);
            first = false;
        }
        text += "}";
    }
    updates.push_back(text);
}

// Empties the record as it reads it, so each call returns what came since the last one, and an
// empty string means that nothing was announced.
std::string RecordingView::Take()
{
    std::string out;
    for (const std::string& u : updates)
        out += (out.empty() ? "" : "; ") + u;
    updates.clear();
    return out;
}

} // namespace itemtest

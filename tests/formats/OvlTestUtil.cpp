/*
 * Builds the binary input of overlay tests and turns a project into text that can be compared.
 * Block lays strings, such as those from U16, U32 and F64, over zero bytes. Summary walks
 * waypoints, routes and tracks in that order, sending routes and track segments through one line
 * formatter.
 */
#include "formats/OvlTestUtil.h"

#include <bit>

#include "formats/GpxTestUtil.h"
#include "model/binary/Endian.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace ovltest {

namespace {

std::string Le(uint64_t value, size_t width)
{
    std::string out;
    model::binary::AppendLe(out, value, width);
    return out;
}

void DescribeLine(std::string& out, const char* prefix, const std::wstring& name, uint32_t color,
                  const Wpts& list)
{
    out += prefix + WideToUtf8(name) + StrFormatA(" #%06x:", color);
    // The comma goes before each point but the first, so two points read "R #000000: 1.000000
    // 2.000000, 3.000000 4.000000"; an empty list ends at the colon.
    for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
        const Waypoint& p = *list.m_points.GetAt(i);
        out += StrFormatA("%s %.6f %.6f", i ? "," : "", p.m_lat, p.m_lon);
    }
    out += '\n';
}

} // namespace

std::string U16(uint16_t value)
{
    return Le(value, 2);
}

std::string U32(uint32_t value)
{
    return Le(value, 4);
}

std::string F64(double value)
{
    // The double's bits are kept unchanged: 1.0 is 0x3FF0000000000000, so its last two bytes are
    // F0 3F.
    return Le(std::bit_cast<uint64_t>(value), 8);
}

std::string Block(size_t size, std::initializer_list<std::pair<size_t, std::string>> fields)
{
    std::string block(size, '\0');
    // Later fields overwrite earlier ones. A field must end within `size`, or the block grows; an
    // offset beyond the end throws.
    for (const auto& [offset, bytes] : fields)
        block.replace(offset, bytes.size(), bytes);
    return block;
}

std::string Summary(const ProjectData& project)
{
    std::string out;
    const SmartArray<Waypoint>& waypoints = project.m_waypoints.m_points;
    for (unsigned i = 0; i < waypoints.GetCount(); ++i) {
        const Waypoint& p = *waypoints.GetAt(i);
        out += WideToUtf8(p.Name()) + StrFormatA(" %.6f %.6f\n", p.m_lat, p.m_lon);
    }
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r) {
        const Route& route = *project.m_routes.GetAt(r);
        DescribeLine(out, "R", route.m_name, route.m_color, route);
    }
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        const Track& track = *project.m_tracks.GetAt(t);
        // Segments of one track repeat its name and colour; a track without segments leaves no
        // line.
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
            DescribeLine(out, "", track.m_name, track.m_color, *track.m_segments.GetAt(s));
    }
    return out;
}

ProjectData SmallProject()
{
    ProjectData project;
    // Summary prints neither this elevation nor the time set below, so tests must check both
    // separately.
    gpxtest::AddPoint(project.m_waypoints, 47.5, 8.25, L"Café")->m_ele = 500;
    gpxtest::AddPoint(project.m_waypoints, -33.875, 151.2125);
    auto route = std::make_unique<Route>();
    route->m_name = L"route";
    route->m_color = 0x000000;
    gpxtest::AddPoint(*route, 47.1, -8.1, L"a");
    gpxtest::AddPoint(*route, -47.2, 8.2);
    // Zero latitude and the 180 meridian; the track ends at the opposite limits, -90 and -180.
    gpxtest::AddPoint(*route, 0, 180);
    project.m_routes.Add(std::move(route));
    auto track = std::make_unique<Track>();
    track->m_name = L"track";
    gpxtest::AddPoint(*track->m_segments.Add(std::make_unique<TrkSeg>()), 46.1, 7.1)->m_time = 1000;
    TrkSeg* second = track->m_segments.Add(std::make_unique<TrkSeg>());
    gpxtest::AddPoint(*second, 46.2, 7.2);
    gpxtest::AddPoint(*second, -90, -180);
    project.m_tracks.Add(std::move(track));
    return project;
}

} // namespace ovltest

/*
 * Serves a track's segments as the parts of an outline and fills them from big-endian polyline
 * data. LoadBinaryMap finds the data by id and hands it to ReadBinaryMap, which walks through it
 * with one running position.
 */
#include "model/items/TrackOutline.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "model/binary/Endian.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "resources/BinaryMaps.h"

int TrackOutline::GetPartCount() const
{
    return static_cast<int>(m_segments.GetCount());
}

int TrackOutline::GetPartPointCount(int part) const
{
    if (part < 0 || static_cast<unsigned>(part) >= m_segments.GetCount())
        return 0;
    return static_cast<int>(m_segments.GetAt(static_cast<size_t>(part))->m_points.GetCount());
}

bool TrackOutline::GetPartPoint(int part, int index, double& lon, double& lat) const
{
    // A bad part counts 0 points, so this one test covers both indices; lon and lat stay untouched
    // on false.
    if (index < 0 || index >= GetPartPointCount(part))
        return false;
    const Waypoint* point =
        m_segments.GetAt(static_cast<size_t>(part))->m_points.GetAt(static_cast<size_t>(index));
    lon = point->m_lon;
    lat = point->m_lat;
    return true;
}

namespace {

constexpr size_t kHeaderSize = 22;
constexpr size_t kPointSize = 8;

// A big-endian float at a position the caller has checked.
float ReadFloat(const char* p)
{
    return std::bit_cast<float>(model::binary::LoadU32Be(p));
}

} // namespace

void ReadBinaryMap(std::string_view data, TrackOutline& outline)
{
    outline.m_segments.DeleteAll();
    size_t pos = 0;
    // Each advance of pos is checked against the bytes left, so the unsigned subtraction cannot
    // wrap.
    while (data.size() - pos >= kHeaderSize) {
        const unsigned count = model::binary::LoadU16Be(data.data() + pos);
        pos += kHeaderSize;
        auto segment = std::make_unique<TrkSeg>();
        // With a count of 3 but 20 bytes left, two points are read and the 4 bytes over end the
        // outer loop.
        for (unsigned i = 0; i < count && data.size() - pos >= kPointSize; ++i, pos += kPointSize) {
            const double lat = ReadFloat(data.data() + pos);
            const double lon = ReadFloat(data.data() + pos + 4);
            // Negated so that NaN, which fails both comparisons, is dropped too.
            if (!(std::fabs(lat) <= 90 && std::fabs(lon) <= 180))
                continue;
            auto point = std::make_unique<Waypoint>();
            point->m_lat = lat;
            point->m_lon = lon;
            segment->m_points.Add(std::move(point));
        }
        // Added even without points, so part numbers follow the order of the polylines.
        outline.m_segments.Add(std::move(segment));
    }
}

bool LoadBinaryMap(int id, TrackOutline& outline)
{
    std::string_view data;
    // Looked up before anything is deleted, which keeps the outline as it was on failure.
    if (!FindBinaryMap(id, data))
        return false;
    ReadBinaryMap(data, outline);
    return true;
}

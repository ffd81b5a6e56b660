#include "mapview/items/MapItemBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/services/IMapServer.h"
#include "mapview/servers/PlaneProjection.h"
#include "mapview/items/MapSymbolServer.h"
#include "model/items/Wpts.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/gui/DC.h"

namespace {

constexpr int kScratchPoints = 16;
// Positions converted per call while drawing a line.
constexpr unsigned kBatchPoints = 256;
// Markers closer than this to the one before, in both directions, are drawn once.
constexpr int kMarkerSpacing = 2;

} // namespace

int PixelRuns::RunSize(int run) const
{
    const size_t next = static_cast<size_t>(run) + 1;
    const int end = next < starts.size() ? starts[next] : static_cast<int>(points.size());
    return end - starts[static_cast<size_t>(run)];
}

MapItemBase::MapItemBase(IDocCtrl* doc, const MetaItem& item, int lineWidth)
    : m_doc(doc), m_item(item), m_lineWidth(lineWidth), m_life(std::make_shared<bool>(true)),
      m_scratch(kScratchPoints)
{
}

MapItemBase::~MapItemBase() = default;

bool MapItemBase::SetSelected(bool selected)
{
    const bool old = m_selected;
    m_selected = selected;
    if (!selected)
        CancelDrag();
    return old;
}

int MapItemBase::SetHitTolerance(int pixels)
{
    const int old = m_tolerance;
    m_tolerance = pixels;
    return old;
}

bool MapItemBase::IsNear(CPoint a, CPoint b) const
{
    return IsWithinRadius(a, b, m_tolerance);
}

int MapItemBase::OnePoint(IMapServer* server, double lon, double lat, CPoint* out, int capacity)
{
    if (!out)
        return 1;
    if (capacity < 1)
        return 0;
    if (!server->GeoToClientPt(lon, lat, out, 1))
        *out = kNoPixel;
    return 1;
}

int MapItemBase::DrawWpts(CDC& dc, IMapServer* server, const Wpts& points, bool continued, PixelRuns* keep)
{
    PixelRuns local;
    PixelRuns& runs = keep ? *keep : local;
    runs.Clear();
    runs.points.reserve(points.m_points.GetCount());
    bool runOpen = false;
    const auto add = [&runs, &runOpen](CPoint p) {
        if (p == kNoPixel) {
            runOpen = false;
        } else if (!runOpen) {
            runs.starts.push_back(static_cast<int>(runs.points.size()));
            runs.points.push_back(p);
            runOpen = true;
        } else if (runs.points.back() != p) {
            runs.points.push_back(p);
        }
    };
    const unsigned count = points.m_points.GetCount();
    if (m_state == kIdle) {
        // Every point stands for itself: whole blocks convert in one call.
        const auto* projection = dynamic_cast<const IPlaneProjection*>(server);
        PlaneCache* cache = projection ? &Planes(points, count, *projection) : nullptr;
        double lonLat[2 * kBatchPoints];
        CPoint pixels[kBatchPoints];
        bool converted[kBatchPoints];
        for (unsigned first = 0; first < count; first += kBatchPoints) {
            const unsigned n = std::min(count - first, kBatchPoints);
            if (cache) {
                PlaneBlock(*cache, *projection, points, first, n, pixels, converted);
            } else {
                for (unsigned k = 0; k < n; ++k) {
                    const Waypoint* w = points.m_points.GetAt(first + k);
                    lonLat[2 * k] = w->m_lon;
                    lonLat[2 * k + 1] = w->m_lat;
                }
                server->GeoToClientPts(lonLat, static_cast<int>(n), pixels, converted, 1);
            }
            for (unsigned k = 0; k < n; ++k)
                add(converted[k] ? pixels[k] : kNoPixel);
        }
    }
    for (unsigned i = 0; i < count && m_state != kIdle; ++i) {
        const Waypoint* w = points.m_points.GetAt(i);
        int n = PointToClient(server, w, m_scratch.data(), static_cast<int>(m_scratch.size()));
        if (n == 0) {
            n = PointToClient(server, w, nullptr, 0);
            if (n <= 0)
                continue;
            m_scratch.resize(static_cast<size_t>(n));
            n = PointToClient(server, w, m_scratch.data(), n);
        }
        for (int k = 0; k < n; ++k)
            add(m_scratch[static_cast<size_t>(k)]);
    }
    for (int run = 0; run < runs.RunCount(); ++run)
        DrawPolyline(dc, server, runs.RunPoints(run), runs.RunSize(run), continued && run == 0);
    return static_cast<int>(runs.points.size());
}

MapItemBase::PlaneCache& MapItemBase::Planes(const Wpts& points, unsigned count,
                                             const IPlaneProjection& projection)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    PlaneCache& cache = m_planes[&points];
    const uint64_t key = projection.GetPlaneKey();
    if (cache.key != key) {
        cache.key = key;
        cache.geo.clear();
    }
    // NaN never equals a position: new places project on first use.
    cache.geo.resize(2 * size_t(count), kNaN);
    cache.plane.resize(2 * size_t(count), kNaN);
    cache.used = true;
    m_planesUsed = true;
    return cache;
}

void MapItemBase::PlaneBlock(PlaneCache& cache, const IPlaneProjection& projection, const Wpts& points,
                             unsigned first, unsigned n, CPoint* pixels, bool* converted)
{
    double lonLat[2 * kBatchPoints];
    double xy[2 * kBatchPoints];
    unsigned changed[kBatchPoints];
    unsigned misses = 0;
    double* geo = cache.geo.data() + 2 * size_t(first);
    double* plane = cache.plane.data() + 2 * size_t(first);
    for (unsigned k = 0; k < n; ++k) {
        const Waypoint* w = points.m_points.GetAt(first + k);
        if (geo[2 * k] == w->m_lon && geo[2 * k + 1] == w->m_lat)
            continue;
        geo[2 * k] = w->m_lon;
        geo[2 * k + 1] = w->m_lat;
        lonLat[2 * misses] = w->m_lon;
        lonLat[2 * misses + 1] = w->m_lat;
        changed[misses++] = k;
    }
    if (misses > 0) {
        projection.ToPlane(lonLat, static_cast<int>(misses), xy);
        for (unsigned m = 0; m < misses; ++m) {
            plane[2 * changed[m]] = xy[2 * m];
            plane[2 * changed[m] + 1] = xy[2 * m + 1];
        }
    }
    projection.PlaneToClientPts(plane, static_cast<int>(n), pixels, converted);
}

void MapItemBase::ForgetUndrawnPlanes()
{
    if (!m_planesUsed)
        return;
    m_planesUsed = false;
    std::erase_if(m_planes, [](const auto& entry) { return !entry.second.used; });
    for (auto& entry : m_planes)
        entry.second.used = false;
}

int MapItemBase::DrawPointMarkers(CDC& dc, IMapServer* server, const Wpts& points, MapSymbolServer* symbols)
{
    int drawn = 0;
    bool haveLast = false;
    CPoint last;
    int lastSymbol = 0;
    const unsigned count = points.m_points.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const Waypoint* w = points.m_points.GetAt(i);
        int n = PointToClient(server, w, m_scratch.data(), static_cast<int>(m_scratch.size()));
        if (n == 0) {
            n = PointToClient(server, w, nullptr, 0);
            if (n <= 0)
                continue;
            m_scratch.resize(static_cast<size_t>(n));
            n = PointToClient(server, w, m_scratch.data(), n);
        }
        // A point that stands for several (a rubber band) carries its symbol on the last,
        // its own position; the others are new points.
        for (int k = 0; k < n; ++k) {
            const CPoint p = m_scratch[static_cast<size_t>(k)];
            if (p == kNoPixel)
                continue;
            const int symbol = k == n - 1 ? w->Symbol() : -1;
            if (haveLast && std::abs(p.x - last.x) <= kMarkerSpacing &&
                std::abs(p.y - last.y) <= kMarkerSpacing && symbol == lastSymbol)
                continue;
            haveLast = true;
            last = p;
            lastSymbol = symbol;
            CPoint at = p;
            if (DrawPoint(dc, &at, symbols, symbol))
                ++drawn;
        }
    }
    return drawn;
}

namespace {

// Longitude and latitude bounds, in degrees.
struct GeoBox {
    double west, south, east, north;
};

// The points of a line a click tests are taken in runs of this many: a run whose
// positions lie far from the click is not converted to client pixels at all.
constexpr unsigned kHitRun = 256;

// Whether the click may fall on a line whose points and straight steps lie in `box`: the
// box's corners and edge middles are converted to pixels, and the click tested against
// their bounds, widened by the tolerance and a quarter of their size for the curvature
// of the projection between them. Boxes of more than a few degrees (and any that does
// not convert) are always tested point by point. Only conversions to pixels are used:
// those back may snap to what is near.
bool MayHit(IMapServer* server, CPoint point, int tolerance, const GeoBox& box)
{
    constexpr double kMaxSpan = 5;
    if (!(box.east - box.west <= kMaxSpan && box.north - box.south <= kMaxSpan))
        return true;
    const double midLon = 0.5 * (box.west + box.east);
    const double midLat = 0.5 * (box.south + box.north);
    const double samples[][2] = {{box.west, box.south}, {midLon, box.south},  {box.east, box.south},
                                 {box.west, midLat},    {box.east, midLat},   {box.west, box.north},
                                 {midLon, box.north},   {box.east, box.north}};
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const auto& g : samples) {
        double x = 0, y = 0;
        if (!server->GeoToClient(g[0], g[1], &x, &y, 1) || !std::isfinite(x) || !std::isfinite(y))
            return true;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const double margin = tolerance + 1 + 0.25 * std::max(right - left, bottom - top);
    return point.x >= left - margin && point.x <= right + margin && point.y >= top - margin &&
           point.y <= bottom + margin;
}

// The box of the points [first, end) (and of `before`, when given), widened by their
// longest step: a straight line on the screen between two points stays that close to
// their box, and a step across the antimeridian widens it to the whole world.
GeoBox RunBox(const Wpts& points, const Waypoint* before, unsigned first, unsigned end)
{
    const Waypoint* w = before ? before : points.m_points.GetAt(first);
    GeoBox box{w->m_lon, w->m_lat, w->m_lon, w->m_lat};
    double previous[2] = {w->m_lon, w->m_lat};
    double step = 0;
    for (unsigned i = first; i < end; ++i) {
        w = points.m_points.GetAt(i);
        box = {std::min(box.west, w->m_lon), std::min(box.south, w->m_lat), std::max(box.east, w->m_lon),
               std::max(box.north, w->m_lat)};
        step = std::max({step, std::abs(w->m_lon - previous[0]), std::abs(w->m_lat - previous[1])});
        previous[0] = w->m_lon;
        previous[1] = w->m_lat;
    }
    return {box.west - step, box.south - step, box.east + step, box.north + step};
}

} // namespace

bool MapItemBase::HitPolyline(IMapServer* server, CPoint point, const Wpts& points, const Waypoint* preceding)
{
    const unsigned count = points.m_points.GetCount();
    if (count == 0)
        return false;
    CPoint a;
    bool haveA = false;
    if (preceding)
        haveA = server->GeoToClientPt(preceding->m_lon, preceding->m_lat, &a, 1);
    else if (count == 1) {
        const Waypoint* w = points.m_points.GetAt(0);
        return server->GeoToClientPt(w->m_lon, w->m_lat, &a, 1) && IsNear(a, point);
    }
    // Converting every point is what a click costs on a long track: runs far from the
    // click are skipped, and the point before the next run converted when it is needed.
    const bool filter = count > kHitRun;
    bool skipped = false;
    for (unsigned first = 0; first < count; first += kHitRun) {
        const unsigned end = std::min(count, first + kHitRun);
        const Waypoint* before = first ? points.m_points.GetAt(first - 1) : preceding;
        if (filter && !MayHit(server, point, m_tolerance, RunBox(points, before, first, end))) {
            skipped = true;
            continue;
        }
        if (skipped) {
            haveA = before && server->GeoToClientPt(before->m_lon, before->m_lat, &a, 1);
            skipped = false;
        }
        for (unsigned i = first; i < end; ++i) {
            const Waypoint* w = points.m_points.GetAt(i);
            CPoint b;
            const bool haveB = server->GeoToClientPt(w->m_lon, w->m_lat, &b, 1);
            if (haveA && haveB &&
                (IsNear(a, point) || IsNear(b, point) || PerpendicularFootInt(point, a, b, m_tolerance)))
                return true;
            a = b;
            haveA = haveB;
        }
    }
    return false;
}

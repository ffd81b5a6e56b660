#include "mapview/items/MapItemBase.h"

#include <cstdlib>

#include "core/services/IMapServer.h"
#include "mapview/view/MapSymbolServer.h"
#include "model/items/Wpts.h"
#include "model/ui/PlaneGeometry.h"
#include "platform/gui/DC.h"

namespace {

constexpr int kScratchPoints = 16;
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
        for (int k = 0; k < n; ++k) {
            const CPoint p = m_scratch[static_cast<size_t>(k)];
            if (p == kNoPixel) {
                runOpen = false;
                continue;
            }
            if (!runOpen) {
                runs.starts.push_back(static_cast<int>(runs.points.size()));
                runs.points.push_back(p);
                runOpen = true;
            } else if (runs.points.back() != p) {
                runs.points.push_back(p);
            }
        }
    }
    for (int run = 0; run < runs.RunCount(); ++run)
        DrawPolyline(dc, server, runs.RunPoints(run), runs.RunSize(run), continued && run == 0);
    return static_cast<int>(runs.points.size());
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
    for (unsigned i = 0; i < count; ++i) {
        const Waypoint* w = points.m_points.GetAt(i);
        CPoint b;
        const bool haveB = server->GeoToClientPt(w->m_lon, w->m_lat, &b, 1);
        if (haveA && haveB &&
            (IsNear(a, point) || IsNear(b, point) || PerpendicularFootInt(point, a, b, m_tolerance)))
            return true;
        a = b;
        haveA = haveB;
    }
    return false;
}

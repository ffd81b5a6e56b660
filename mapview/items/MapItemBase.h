// What the route, track and waypoint items share: the object's path, the document they edit
// through, the selected flag, the hit tolerance, the line width and the edit state, and the
// drawing and hit helpers over point lists.
//
// Client points come from PointToClient, which stands for a point with the points the item
// wants drawn there (a rubber band while a point is dragged). A point whose position does
// not convert is given as kNoPixel: the polyline ends before it and starts again after it,
// so that nothing is stroked to the window's corner.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mapview/items/CMapItem.h"

class IDocCtrl;
class IPlaneProjection;
class Wpts;

// Stands for a point that has no client position.
inline constexpr CPoint kNoPixel{INT_MIN, INT_MIN};

// The client points of one drawn list, split into runs where points did not convert.
struct PixelRuns {
    std::vector<CPoint> points;
    // The index in `points` where each run starts.
    std::vector<int> starts;

    void Clear()
    {
        points.clear();
        starts.clear();
    }
    int RunCount() const { return static_cast<int>(starts.size()); }
    const CPoint* RunPoints(int run) const { return points.data() + starts[static_cast<size_t>(run)]; }
    int RunSize(int run) const;
};

class MapItemBase : public CMapItem {
public:
    enum EditState : int { kIdle = 0, kDragging = 1, kInserting = 2 };
    static constexpr COLORREF kHighlightColor = 0x7FFF7F;
    static constexpr COLORREF kDefaultItemColor = 0xFF0000;

    MapItemBase(IDocCtrl* doc, const MetaItem& item, int lineWidth);
    ~MapItemBase() override;

    const MetaItem& GetMetaItem() const override { return m_item; }
    bool SetSelected(bool selected) override;
    bool IsSelected() const override { return m_selected; }
    int SetHitTolerance(int pixels) override;
    int GetHitTolerance() const override { return m_tolerance; }
    COLORREF GetHighlightColor() override { return kHighlightColor; }
    int GetEditState() const { return m_state; }

protected:
    // Whether the item still exists: a commit may make the view rebuild its items and
    // delete this one before the document call returns. Take it before the call.
    std::weak_ptr<bool> Life() const { return m_life; }

    // Draws the points as a polyline (DrawPolyline per run; the first run with
    // `continued`), dropping each point on the pixel of the one kept before it. Returns
    // the count kept; the pixels go to `keep` when given. An idle item's PointToClient
    // must be OnePoint of the point's own position: the points then convert in blocks.
    int DrawWpts(CDC& dc, IMapServer* server, const Wpts& points, bool continued, PixelRuns* keep);
    // A DrawPoint per point (the symbol of its Waypoint; -1 for a point the item adds),
    // skipping one that lies within 2 pixels of the last kept point in both directions
    // with the same symbol.
    int DrawPointMarkers(CDC& dc, IMapServer* server, const Wpts& points, MapSymbolServer* symbols);
    // Whether the point lies within the tolerance of the list's line (of its only point
    // when it has one and nothing precedes it). `preceding` joins the line from an earlier
    // list. Points that do not convert leave out their steps.
    bool HitPolyline(IMapServer* server, CPoint point, const Wpts& points, const Waypoint* preceding);
    bool IsNear(CPoint a, CPoint b) const;
    // The client points of one position, or kNoPixel; written as PointToClient writes them.
    static int OnePoint(IMapServer* server, double lon, double lat, CPoint* out, int capacity);
    // Ends a drawing: the plane coordinates kept for point lists it did not draw go. Does
    // nothing when the drawing kept none (a server without a plane, a printout).
    void ForgetUndrawnPlanes();

    IDocCtrl* m_doc;
    MetaItem m_item;
    bool m_selected = false;
    int m_tolerance = 5;
    int m_lineWidth;
    int m_state = kIdle;

private:
    // The plane coordinates of one point list, kept from paint to paint. Each point keeps
    // the position it was projected from: a point edited since, or a list that grew or
    // shrank, projects again without any notice from the document.
    struct PlaneCache {
        uint64_t key = 0;          // the server's plane key they were made under
        std::vector<double> geo;   // longitude, latitude pairs last projected
        std::vector<double> plane; // their plane x, y pairs (NaN: does not project)
        bool used = false;
    };
    // The kept coordinates of a list of `count` points under the projection's key.
    PlaneCache& Planes(const Wpts& points, unsigned count, const IPlaneProjection& projection);
    // Points first .. first + n of the list to client pixels through the kept coordinates,
    // projecting those whose position changed.
    static void PlaneBlock(PlaneCache& cache, const IPlaneProjection& projection, const Wpts& points,
                           unsigned first, unsigned n, CPoint* pixels, bool* converted);

    std::shared_ptr<bool> m_life;
    // Reused from one drawing to the next.
    std::vector<CPoint> m_scratch;
    std::unordered_map<const Wpts*, PlaneCache> m_planes;
    bool m_planesUsed = false;
};

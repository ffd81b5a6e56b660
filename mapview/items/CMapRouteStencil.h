// The route tool: the clicked (and routed) points become a new route, or are appended to
// the route that took the tool, each point named by the device's waypoint pattern.
#pragma once

#include "mapview/items/CMapWayStencil.h"

class Route;

class CMapRouteStencil : public CMapWayStencil {
public:
    using CMapWayStencil::CMapWayStencil;

    Kind GetKind() const override { return Kind::Route; }
    COLORREF GetColor() override;
    bool Finish() override;
    bool ContinueItem(const MetaItem& item) override;
    // Draws on from the end of the route (null: a new one).
    void SetContinuedRoute(Route* route);
    Route* GetContinuedRoute() const { return m_continued; }

protected:
    void DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count) override;
    void DrawVertex(CDC& dc, const CPoint& point) override;
    double GetBaseLength() const override { return m_baseLength; }
    bool GetAnchor(LonLat& anchor) const override;
    void DropContinued() override { SetContinuedRoute(nullptr); }

private:
    Route* m_continued = nullptr;
    double m_baseLength = 0;
};

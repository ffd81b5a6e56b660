// The track tool: the clicked (and routed) points become a new track of one segment, or a
// segment's worth of points appended to the last segment of the track that took the tool.
#pragma once

#include "mapview/items/CMapWayStencil.h"

class Track;

class CMapTrackStencil : public CMapWayStencil {
public:
    using CMapWayStencil::CMapWayStencil;

    Kind GetKind() const override { return Kind::Track; }
    COLORREF GetColor() override;
    bool Finish() override;
    bool ContinueItem(const MetaItem& item) override;
    // Draws on from the end of the track (null: a new one).
    void SetContinuedTrack(Track* track);
    Track* GetContinuedTrack() const { return m_continued; }

protected:
    void DrawPolyline(CDC& dc, IMapServer* server, const CPoint* points, int count) override;
    void DrawVertex(CDC& dc, const CPoint& point) override;
    double GetBaseLength() const override { return m_baseLength; }
    bool GetAnchor(LonLat& anchor) const override;
    void DropContinued() override { SetContinuedTrack(nullptr); }

private:
    Track* m_continued = nullptr;
    double m_baseLength = 0;
};

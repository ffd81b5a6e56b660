// What the route and track items share as lines of points: the label at the first point
// in view, the ends that link and branch, and taking the drawing tool.
#pragma once

#include <string>

#include "mapview/items/CMapStencil.h"
#include "mapview/items/MapItemBase.h"

class LabelList;

class MapLineItem : public MapItemBase {
public:
    // `kind`: the kind of item a link or branch may join; `stencil`: the tool that continues it.
    MapLineItem(IDocCtrl* doc, const MetaItem& item, int lineWidth, MetaItem::Kind kind,
                CMapStencil::Kind stencil);

    const CRect& GetLabelRect() const { return m_labelRect; }

    // The first point.
    bool GetPosition(double out[2]) override;
    bool CanLink(IMapServer* server, CPoint point, Waypoint** end) override;
    bool CanLinkTo(IMapServer* server, CPoint point, CMapItem* other, Waypoint* otherEnd) override;
    bool CanBranch(IMapServer* server, CPoint point, Waypoint** end) override;
    bool CanBranchTo(IMapServer* server, CPoint point, CMapItem* other) override;
    bool TakeStencil(IMapServer* server, CPoint point, CMapStencil* stencil) override;

protected:
    // The points the line has, over all its parts.
    virtual unsigned CountLinePoints() const = 0;
    // Places the wanted label at the first of the points inside the client rectangle, once
    // a drawing.
    void PlaceLabel(CDC& dc, IMapServer* server, const CPoint* points, int count, const std::wstring& name);

    bool m_labelWanted = false;
    CRect m_labelRect;
    LabelList* m_labels = nullptr;

private:
    MetaItem::Kind m_kind;
    CMapStencil::Kind m_stencil;
};

// A drawing tool: turns clicks on the map into a new route, track or waypoint, or
// continues the route or track that took it (CMapItem::TakeStencil). The map view holds at
// most one and drives it: Begin on the first press, Click on each release (false asks the
// view to finish), Move, UndoPoint on Backspace, Finish to commit through the document,
// Reset to drop the drawing, Draw in every paint.
//
// Positions come from the server the view passes, which is its edit server while drawing.
#pragma once

#include <memory>
#include <string>

#include "garmin/img/routing/IPathProfile.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Gdi.h"

class CDC;
class IMapServer;

class CMapStencil {
public:
    // What a tool makes, so that an item can tell whether it may continue with it.
    enum class Kind { Other, Route, Track, Waypoint };

    virtual Kind GetKind() const = 0;
    virtual ~CMapStencil() = default;
    // The tool routes from its last point to the mouse with the profile (null: never).
    virtual void SetRouting(std::unique_ptr<IPathProfile> profile, CursorId ready, CursorId busy) = 0;
    virtual COLORREF GetColor() = 0;
    // Draws into the white mask that the view blends onto the map; every tool answers false.
    virtual bool DrawOverlay(CDC& mask, IMapServer* server, bool* pending) = 0;
    virtual bool Draw(CDC& dc, IMapServer* server, bool* pending) = 0;
    // True while nothing is being drawn.
    virtual bool IsIdle() = 0;
    virtual bool Begin(IMapServer* server, CPoint point) = 0;
    virtual bool Click(IMapServer* server, CPoint point) = 0;
    // Drawing, with at least two points.
    virtual bool CanFinish() = 0;
    // True when a point was taken back.
    virtual bool UndoPoint() = 0;
    virtual bool Move(IMapServer* server, CPoint point) = 0;
    // Commits what was drawn through the document and resets.
    virtual bool Finish() = 0;
    virtual void Reset() = 0;
    // "%s (%i)": the length drawn and the number of points.
    virtual bool GetStatusText(std::wstring& out) = 0;
    virtual CursorId GetCursor() = 0;
    virtual int GetCommandId() = 0;
};

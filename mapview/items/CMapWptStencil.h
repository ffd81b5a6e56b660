// The waypoint tool: one click makes one waypoint at the release position in the project's
// waypoint list (shown first when hidden). It draws nothing and never routes.
#pragma once

#include "mapview/items/CMapStencil.h"

class IDocCtrl;

class CMapWptStencil : public CMapStencil {
public:
    CMapWptStencil(IDocCtrl* doc, CursorId cursor, int commandId)
        : m_doc(doc), m_cursor(cursor), m_commandId(commandId)
    {
    }

    Kind GetKind() const override { return Kind::Waypoint; }
    void SetRouting(std::unique_ptr<IPathProfile>, CursorId, CursorId) override {}
    COLORREF GetColor() override;
    bool DrawOverlay(CDC&, IMapServer*, bool*) override { return false; }
    bool Draw(CDC&, IMapServer*, bool*) override { return false; }
    bool IsIdle() override { return !m_clicked; }
    bool Begin(IMapServer* server, CPoint point) override;
    bool Click(IMapServer* server, CPoint point) override;
    bool CanFinish() override { return false; }
    bool UndoPoint() override { return false; }
    bool Move(IMapServer*, CPoint) override { return false; }
    bool Finish() override;
    void Reset() override { m_clicked = false; }
    bool GetStatusText(std::wstring&) override { return false; }
    CursorId GetCursor() override { return m_cursor; }
    int GetCommandId() override { return m_commandId; }

    double GetLon() const { return m_lon; }
    double GetLat() const { return m_lat; }

private:
    IDocCtrl* m_doc;
    CursorId m_cursor;
    int m_commandId;
    double m_lon = 0;
    double m_lat = 0;
    bool m_clicked = false;
    // The release converted; a press alone places nothing.
    bool m_placed = false;
};

// The world map control without its window: the projected world map it owns, the raster
// map outlines over it with the selection, panning and zooming by keys, wheel and drags,
// the clicks that propose a map, the view state as text and the drawing. The widget
// (CWorldMapCtrl) forwards its events here and turns the answers into repaints, cursors
// and the selection signal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mapview/servers/ProjMapServer.h"
#include "platform/gui/Gdi.h"

class CDC;
class Sheetline;
class Top50Map;

class WorldMapModel {
public:
    enum class DragMode { Select = 0, Pan = 1 };
    static constexpr COLORREF kSelectedColor = RGB(255, 160, 160);
    static constexpr COLORREF kOutlineColor = RGB(255, 196, 196);
    static constexpr int kHitTolerance = 5;
    // A press that moves further than this on either axis is no click.
    static constexpr int kClickSlop = 3;
    static constexpr int kKeyScroll = 50;

    // The outline of a map; the default reads the map's present tiles (Top50MapSheetline).
    using SheetlineMaker = std::function<std::unique_ptr<Sheetline>(const Top50Map&)>;

    WorldMapModel();
    ~WorldMapModel();
    WorldMapModel(const WorldMapModel&) = delete;
    WorldMapModel& operator=(const WorldMapModel&) = delete;

    void SetSheetlineMaker(SheetlineMaker maker) { m_maker = std::move(maker); }
    ProjMapServer& GetMapServer() { return m_server; }

    // Each answers whether the view changed and wants a repaint.
    bool AddOutline(Top50Map* map);
    bool RemoveOutline(Top50Map* map);
    bool SetSelection(Top50Map* map);
    Top50Map* GetSelection() const { return m_selection; }
    const std::vector<Top50Map*>& GetOutlines() const { return m_outlines; }

    // Zoom on a grid of tenths of a decade: steps > 0 zoom out. With an anchor (client
    // pixel) the position under it stays where it is.
    bool ZoomSteps(int steps, const CPoint* anchor);
    bool ScrollBy(int dx, int dy) { return m_server.ScrollBy(dx, dy); }
    // A key press by virtual-key code; true when the view changed.
    bool KeyDown(uint16_t virtualKey, bool ctrl, bool shift);
    // Whole notches (multiples of 120, positive away from the user) at a client point;
    // the point anchors the zoom only inside the client rectangle.
    bool Wheel(int delta, CPoint point);

    // "lat,lon,scale,zoom,extra" in the C form; empty when the server has no state.
    std::wstring GetViewStateText();
    // False, leaving the view, unless the text holds exactly those five finite fields
    // and the server takes them.
    bool SetViewStateText(const std::wstring& text);

    // Drags: mode Select collects the outlines under the press; Pan scrolls.
    void BeginDrag(int x, int y, DragMode mode);
    // True when the view moved.
    bool DragTo(int x, int y);
    // Ends a drag: in Select mode the map a click proposes; `propose` says whether it
    // differs from the selection (and so is to be announced). Then CancelDrag.
    void EndDrag(Top50Map** proposed, bool* propose);
    // True when a drag ran.
    bool CancelDrag();
    bool IsDragging() const { return m_dragging; }
    DragMode GetMode() const { return m_mode; }
    const std::vector<Top50Map*>& GetHitList() const { return m_hits; }

    // Background, world, outlines and (with `focus`) the focus rectangle.
    void Draw(CDC* dc, bool focus);
    // One map's outline as a closed line in the selected pen; corners that do not project
    // break the line rather than join across the map.
    void DrawOutline(CDC* dc, const Top50Map& map);

private:
    ProjMapServer m_server;
    SheetlineMaker m_maker;
    std::vector<Top50Map*> m_outlines;
    Top50Map* m_selection = nullptr;
    std::vector<Top50Map*> m_hits;
    bool m_dragging = false;
    CPoint m_last;
    DragMode m_mode = DragMode::Select;
    DragMode m_savedMode = DragMode::Select;
};

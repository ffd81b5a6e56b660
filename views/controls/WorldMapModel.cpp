/*
 * Turns keys, wheel notches and drags into scrolls and zooms of one map server, and draws raster
 * map outlines over its picture. A drag runs from BeginDrag through DragTo to EndDrag or
 * CancelDrag; a select press gathers the outlines under the point, and the release proposes one
 * but leaves the selection to the caller. The map pointers are stored without being deleted here,
 * so a map has to be taken out with RemoveOutline before it is freed.
 */
#include "views/controls/WorldMapModel.h"

#include <algorithm>
#include <cmath>

#include "core/services/IMapServer.h"
#include "model/text/Format.h"
#include "model/text/NumberScan.h"
#include "platform/Accel.h"
#include "platform/gui/DC.h"
#include "raster/top50/Top50MapSheetline.h"

namespace {

// The page step: 500 pixels give 400, so a fifth of the old view stays visible.
int MulDiv8of10(int value)
{
    return static_cast<int>(std::lround(value * 0.8));
}

} // namespace

WorldMapModel::WorldMapModel()
    : m_maker([](const Top50Map& map) { return std::make_unique<Top50MapSheetline>(map); })
{
}

WorldMapModel::~WorldMapModel() = default;

bool WorldMapModel::AddOutline(Top50Map* map)
{
    if (!map || std::find(m_outlines.begin(), m_outlines.end(), map) != m_outlines.end())
        return false;
    m_outlines.push_back(map);
    return true;
}

bool WorldMapModel::RemoveOutline(Top50Map* map)
{
    const auto it = std::find(m_outlines.begin(), m_outlines.end(), map);
    if (!map || it == m_outlines.end())
        return false;
    m_outlines.erase(it);
    // A map freed while a press is held must not come back as the proposal.
    m_hits.erase(std::remove(m_hits.begin(), m_hits.end(), map), m_hits.end());
    // A selection that is not null is always among the outlines: SetSelection adds it and this
    // clears it.
    if (m_selection == map)
        m_selection = nullptr;
    return true;
}

bool WorldMapModel::SetSelection(Top50Map* map)
{
    if (map == m_selection)
        return false;
    // AddOutline ignores null and maps already listed, so a null map simply clears the selection.
    AddOutline(map);
    m_selection = map;
    return true;
}

bool WorldMapModel::ZoomSteps(int steps, const CPoint* anchor)
{
    if (steps == 0)
        return false;
    const double zoom = m_server.GetZoom();
    // Rounding to the nearest tenth of a decade brings an off-grid zoom onto the grid: 2.2 gives r
    // = 3, and one step out gives 10^0.4, about 2.51.
    const int r = static_cast<int>(std::floor(10 * std::log10(zoom) + 0.5));
    const double next = std::pow(10.0, (r + steps) / 10.0);
    if (next == zoom)
        return false;
    if (!anchor)
        return m_server.SetZoom(next);
    const CRect* client = m_server.GetClientRect();
    // The offset from the client's centre: in a client 400 wide starting at 0, an anchor at x 300
    // gives dx 100. The view scrolls by it, zooms, and scrolls back by the same pixels. If the
    // first scroll is refused, the zoom is left alone.
    const int dx = anchor->x - (client->left + client->right) / 2;
    const int dy = anchor->y - (client->top + client->bottom) / 2;
    if (!m_server.ScrollBy(dx, dy))
        return false;
    m_server.SetZoom(next);
    m_server.ScrollBy(-dx, -dy);
    return true;
}

bool WorldMapModel::KeyDown(uint16_t key, bool ctrl, bool shift)
{
    // Shift alone leaves the key unhandled; together with Ctrl it is ignored and the key acts as
    // with Ctrl.
    if (shift && !ctrl)
        return false;
    const CRect* client = m_server.GetClientRect();
    const int pageX = MulDiv8of10(client->Width());
    const int pageY = MulDiv8of10(client->Height());
    switch (key) {
    case VK_LEFT:
        return ScrollBy(ctrl ? -pageX : -kKeyScroll, 0);
    case VK_RIGHT:
        return ScrollBy(ctrl ? pageX : kKeyScroll, 0);
    case VK_UP:
        return ScrollBy(0, ctrl ? -pageY : -kKeyScroll);
    case VK_DOWN:
        return ScrollBy(0, ctrl ? pageY : kKeyScroll);
    case VK_PRIOR:
        return ScrollBy(0, -pageY);
    case VK_NEXT:
        return ScrollBy(0, pageY);
    case VK_ADD:
    case VK_OEM_PLUS:
        return ZoomSteps(-1, nullptr);
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        return ZoomSteps(1, nullptr);
    default:
        return false;
    }
}

bool WorldMapModel::Wheel(int delta, CPoint point)
{
    // The division drops part notches: 60 gives no step, while 240 gives -2, which zooms in.
    const int steps = -(delta / 120);
    const CRect* client = m_server.GetClientRect();
    const bool inside = point.x >= client->left && point.x < client->right && point.y >= client->top &&
                        point.y < client->bottom;
    return ZoomSteps(steps, inside ? &point : nullptr);
}

std::wstring WorldMapModel::GetViewStateText()
{
    MapViewState state;
    if (!m_server.GetViewState(state))
        return {};
    // The last field is written unsigned, so -1 appears as 4294967295; SetViewStateText accepts
    // that range and casts it back.
    return StrFormat(L"%lf,%lf,%li,%lf,%u", state.m_lat, state.m_lon, static_cast<long>(state.m_scale),
                     state.m_zoom, static_cast<unsigned>(static_cast<uint32_t>(state.m_extra)));
}

bool WorldMapModel::SetViewStateText(const std::wstring& text)
{
    size_t pos = 0;
    double lat = 0, lon = 0, zoom = 0;
    int64_t scale = 0, extra = 0;
    auto comma = [&] {
        if (pos < text.size() && text[pos] == L',') {
            ++pos;
            return true;
        }
        return false;
    };
    if (!ScanDouble(text, pos, lat) || !comma() || !ScanDouble(text, pos, lon) || !comma() ||
        !ScanInteger(text, pos, 10, scale) || !comma() || !ScanDouble(text, pos, zoom) || !comma() ||
        !ScanInteger(text, pos, 10, extra))
        return false;
    while (pos < text.size() &&
           (text[pos] == L' ' || text[pos] == L'\t' || text[pos] == L'\r' || text[pos] == L'\n'))
        ++pos;
    // The range checks come before the narrowing casts below, which would otherwise change the
    // numbers silently.
    if (pos != text.size() || !std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(zoom) ||
        scale < INT32_MIN || scale > INT32_MAX || extra < 0 || extra > UINT32_MAX)
        return false;
    MapViewState state;
    state.m_lat = lat;
    state.m_lon = lon;
    state.m_scale = static_cast<int32_t>(scale);
    state.m_zoom = zoom;
    state.m_extra = static_cast<int32_t>(static_cast<uint32_t>(extra));
    return m_server.SetViewState(state);
}

void WorldMapModel::BeginDrag(int x, int y, DragMode mode)
{
    // Kept so that CancelDrag can put back the mode from before the press.
    m_savedMode = m_mode;
    m_mode = mode;
    m_last = CPoint(x, y);
    m_dragging = true;
    m_hits.clear();
    if (mode != DragMode::Select)
        return;
    const CPoint point(x, y);
    // Hits keep the order of the outlines, which is the order in which EndDrag steps through them.
    for (Top50Map* map : m_outlines) {
        const std::unique_ptr<Sheetline> line = m_maker(*map);
        if (line && line->HitTest(&m_server, &point, kHitTolerance))
            m_hits.push_back(map);
    }
}

bool WorldMapModel::DragTo(int x, int y)
{
    if (!m_dragging)
        return false;
    if (m_mode == DragMode::Pan) {
        if (x == m_last.x && y == m_last.y)
            return false;
        if (!ScrollBy(m_last.x - x, m_last.y - y))
            return false;
        // The point moves on only after a successful scroll, so a refused move is added to the
        // next one.
        m_last = CPoint(x, y);
        return true;
    }
    // In Select mode m_last stays at the press, so the distance is measured from there: 3 pixels
    // still count as a click, 4 do not, and moving back does not restore the hits.
    if (std::abs(x - m_last.x) > kClickSlop || std::abs(y - m_last.y) > kClickSlop)
        m_hits.clear();
    return false;
}

void WorldMapModel::EndDrag(Top50Map** proposed, bool* propose)
{
    Top50Map* next = nullptr;
    bool differs = false;
    if (m_dragging && m_mode == DragMode::Select) {
        if (!m_hits.empty()) {
            // Repeated clicks cycle through overlapping maps: with hits A, B, C and B selected, C
            // is proposed; with C or a map outside the list selected, A is.
            const auto it = std::find(m_hits.begin(), m_hits.end(), m_selection);
            next = it == m_hits.end() || it + 1 == m_hits.end() ? m_hits.front() : *(it + 1);
        }
        differs = next != m_selection;
    }
    // This comes after the proposal is worked out, because it restores m_mode, which the test
    // above reads.
    CancelDrag();
    if (proposed)
        *proposed = next;
    if (propose)
        *propose = differs;
}

bool WorldMapModel::CancelDrag()
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    m_mode = m_savedMode;
    return true;
}

void WorldMapModel::Draw(CDC* dc, bool focus)
{
    const CRect client = *m_server.GetClientRect();
    dc->FillSolidRect(client, RGB(255, 255, 255));
    m_server.Draw(dc, nullptr);
    CPen selectedPen(PS_SOLID, 3, kSelectedColor);
    CPen pen(PS_SOLID, 1, kOutlineColor);
    CPen* old = dc->SelectObject(&pen);
    for (Top50Map* map : m_outlines) {
        dc->SelectObject(map == m_selection ? &selectedPen : &pen);
        DrawOutline(dc, *map);
    }
    // The old pen goes back before the two local pens are destroyed, since a pen must not be
    // deleted while selected into a DC.
    dc->SelectObject(old);
    if (focus)
        dc->DrawFocusRect(client);
}

void WorldMapModel::DrawOutline(CDC* dc, const Top50Map& map)
{
    const std::unique_ptr<Sheetline> line = m_maker(map);
    const int count = line ? line->GetPointCount() : 0;
    if (count <= 0)
        return;
    // Walks the corners and back to the first; a segment is drawn only between two corners
    // that both project.
    bool previous = false;
    // The index runs up to count itself and wraps: four corners are visited as 0, 1, 2, 3, 0,
    // which closes the outline.
    for (int i = 0; i <= count; ++i) {
        double lat = 0, lon = 0;
        CPoint point;
        // GetPoint fills latitude first, while GeoToClientPt takes longitude first.
        const bool ok = line->GetPoint(static_cast<unsigned>(i % count), &lat, &lon) &&
                        m_server.GeoToClientPt(lon, lat, &point, IMapServer::kAllowOutside);
        if (ok && previous)
            dc->LineTo(point);
        else if (ok)
            dc->MoveTo(point);
        previous = ok;
    }
}

/*
 * Serves the route map view's context menu, coordinate copies, status panes, map download and box
 * tools. A box tool runs through press, move, draw and release, which share the two corners kept
 * as client points and, except for the snapshot, as positions. Release then turns the corners into
 * a download area, a coordinates text or a picture on the clipboard. The download and its box tool
 * feed each other: the dialog may ask for a box, and the finished box opens the dialog again with
 * its area.
 */
#include "mapview/routeview/RouteViewTools.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/CAppDoc.h"
#include "core/services/AppConstants.h"
#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/RouteViewMapCommands.h"
#include "mapview/routeview/RouteViewServers.h"
#include "mapview/routeview/detail/RouteViewHelpers.h"
#include "mapview/view/MapViewWindow.h"
#include "mapview/view/MemoryDC.h"
#include "model/geo/FormatLatLon.h"
#include "model/text/Format.h"
#include "model/text/NumberTexts.h"
#include "platform/gui/Clipboard.h"
#include "platform/Accel.h"
#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MenuIterator.h"
#include "platform/gui/WindowLayer.h"
#include "raster/download/IMapDownload.h"
#include "resources/MainMenu.h"
#include "resources/MapViewImages.h"
#include "resources/CommandIds.h"

namespace {

// These are zero-based positions of popups in the main menu resource, so moving a menu there means
// changing them here.
constexpr int kEditPopup = 1;
constexpr int kProjectPopup = 2;
constexpr int kMapPopup = 5;
// A COLORREF holds blue, green and red from high to low, so this is red 255, green 196, blue 196.
// Combined with the map by AND, it turns white into that pale red and leaves black as it is.
constexpr COLORREF kBoxColor = 0xC4C4FF;
constexpr wchar_t kNoText[] = L"---";
constexpr wchar_t kMapItemInfo[] = L"Map Item Info...";
constexpr wchar_t kCalibrateQuestion[] = L"%s\n\nWould you like to calibrate recent saved map?";

// Puts the text or the image on the clipboard of the window layer, emptying it first.
bool PutOnClipboard(const std::wstring* text, const ClipboardImage* image)
{
    // The shared pointer keeps the layer alive while its clipboard is in use.
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    IClipboard* clipboard = layer ? layer->GetClipboard() : nullptr;
    if (!clipboard || !clipboard->Open(nullptr))
        return false;
    // Each step runs only if the one before it succeeded, but Close follows every successful Open,
    // so that a failure does not leave the clipboard locked for other programs.
    bool done = clipboard->Empty();
    if (done && text)
        done = clipboard->SetUnicodeText(*text);
    if (done && image)
        done = clipboard->SetImage(*image);
    clipboard->Close();
    return done;
}

CRect Normalised(CPoint a, CPoint b)
{
    // The corners may come from a drag in any direction: (30,40) and (10,50) give left 10, top 40,
    // right 30, bottom 50.
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

} // namespace

// The icons lie side by side in one picture, so the width of one is the picture's width divided by
// their count.
RouteViewTools::RouteViewTools(CRouteMapView& view, CAppDoc& doc, const RouteViewServers& servers,
                               RouteViewMapCommands& mapCommands)
    : m_view(view), m_doc(doc), m_servers(servers), m_mapCommands(mapCommands),
      m_profileIconWidth(mapview::routeview::detail::PngSize(kRoutingProfileIcons).cx /
                         kRoutingProfileIconCount)
{
}

void RouteViewTools::RegisterCommands(CommandTarget& commands)
{
    commands.OnCommand(kCmdCopyCoordinates, [this](unsigned) { CopyPositionText(nullptr); });
    commands.OnCommand(kCmdCopyCursorCoordinates, [this](unsigned) {
        CPoint cursor;
        // With the cursor off the map, the null point makes CopyPositionText take the centre of
        // the view.
        const bool inside = m_view.GetCursorClientPos(&cursor) && m_view.GetClientRect().PtInRect(cursor);
        CopyPositionText(inside ? &cursor : nullptr);
    });
    commands.OnCommand(kCmdCopyCoordinatesBox,
                       [this](unsigned) { m_view.SetModeTool(CRouteMapView::kBoxCoordinates); });
    commands.OnCommand(kCmdCopyMapSnapshot,
                       [this](unsigned) { m_view.SetModeTool(CRouteMapView::kBoxSnapshot); });
    commands.OnUpdateRange(kPaneMapName, kPaneProfile, [this](CCmdUI& ui) {
        // The lock pane's text is fixed, so only its enabled state follows the map. The other
        // panes in the range are always enabled and get fresh text.
        if (ui.GetID() == kPaneLock) {
            ui.Enable(m_servers.IsMapLocked());
            return;
        }
        ui.Enable(true);
        ui.SetText(GetPaneText(ui.GetID()));
    });
    commands.OnCommand(kCmdDownloadMap, [this](unsigned) { DownloadMap(nullptr); });
    commands.OnUpdate(kCmdDownloadMap, [this](CCmdUI& ui) { ui.Enable(m_download != nullptr); });
}

void RouteViewTools::OnContextMenu(CPoint screen)
{
    IMapViewWindow* window = m_view.GetWindow();
    // Windows sends (-1, -1) when the menu is opened from the keyboard. There is no clicked point
    // then, so the menu opens at the view's corner and the commands below get null instead of a
    // point.
    const bool keyboard = screen == CPoint(-1, -1);
    if (keyboard)
        screen = window ? window->ClientToScreen(CPoint(0, 0)) : CPoint(0, 0);
    const CPoint client = window ? window->ScreenToClient(screen) : screen;

    MenuPtr menu = LoadMenuResource(kMainMenu);
    if (!menu)
        return;
    // This must come before the popups are taken out and the item text is copied below, so that
    // both show the current shortcuts.
    m_doc.GetShortcuts().UpdateMenuTexts(*menu);
    MenuPtr popup = menu->GetSubMenuPtr(kMapPopup);
    if (!popup)
        return;
    // The Edit and Project menus go to positions 0 and 1 and the separator to 2, which leaves the
    // Map menu's own items after them.
    popup->InsertPopup(0, menu->GetSubMenuPtr(kEditPopup), menu->GetMenuString(kEditPopup));
    popup->InsertPopup(1, menu->GetSubMenuPtr(kProjectPopup), menu->GetMenuString(kProjectPopup));
    popup->InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
    if (!keyboard) {
        std::wstring name;
        // The info item is offered only on a Garmin map that can give its name.
        if (m_servers.IsGarminCurrent() && m_view.GetServer()->GetName(name))
            popup->AppendMenu(MF_STRING, kCmdMapItemInfo, kMapItemInfo);
        double lon = 0, lat = 0;
        // The copy item is added only where the clicked point has a position on the map. Its text
        // is looked up in the main menu by command id, so both menus read the same.
        if (m_view.GetServer()->ClientToGeo(client.x, client.y, &lon, &lat, 0)) {
            CMenuIterator it(*menu);
            while (it.Next()) {
                std::wstring text;
                if (it.GetItemID() == static_cast<int>(kCmdCopyCoordinates) && it.GetItemText(text)) {
                    popup->AppendMenu(MF_SEPARATOR);
                    popup->AppendMenu(MF_STRING, kCmdCopyCoordinates, text);
                    break;
                }
            }
        }
    }
    // The resource's items are all enabled: the frame greys them as its commands stand.
    if (IMainFrame* frame = m_doc.GetFrame())
        frame->UpdateMenuStates(*popup);
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    // The chosen command is returned here, and 0 means that the menu was closed without a choice.
    const unsigned command = layer ? layer->TrackPopupMenu(*popup, POINT{screen.x, screen.y}, nullptr) : 0;
    // These commands can use the clicked point, which SendCommand cannot carry, so they are run
    // here. All others go to the frame as if chosen from the main menu.
    switch (command) {
    case 0:
        return;
    case kCmdCopyCoordinates:
        CopyPositionText(keyboard ? nullptr : &client);
        return;
    case kCmdMapItemInfo:
        if (!keyboard)
            m_mapCommands.ShowMapItemInfo(&client);
        return;
    case kCmdSetHome:
        m_mapCommands.SetHome(keyboard ? nullptr : &client);
        return;
    case kCmdToggleBookmark:
        m_view.ToggleBookmark(keyboard ? nullptr : &client);
        return;
    default:
        break;
    }
    if (IMainFrame* frame = m_doc.GetFrame())
        frame->SendCommand(command);
}

bool RouteViewTools::FormatPositionText(std::wstring& out, CPoint point, bool keepLatitudeFirst,
                                        bool withElevation)
{
    double lon = 0, lat = 0;
    // The point must lie inside the view and on the map. Otherwise the result is false and the
    // text is left as it was.
    if (!m_view.GetServer()->GetClientRect()->PtInRect(point) ||
        !m_view.GetServer()->ClientToGeoPt(&point, &lon, &lat, 0))
        return false;
    const Settings& s = m_doc.GetSettings();
    // The user's longitude-first setting counts only if the caller does not insist on latitude
    // first, as the copies and the position pane do.
    out = FormatLatLon(lat, lon, s.m_UnitsSwapLatLon && !keepLatitudeFirst, s.m_UnitsLatFormat,
                       s.m_UnitsLonFormat);
    double elevation = 0;
    // Local sources only: the pane follows every move of the mouse.
    if (withElevation && m_doc.QueryElevation(&elevation, lat, lon, true))
        out += StrFormat(L", %s", m_view.GetUnitSystem().FormatElevation(elevation).c_str());
    return true;
}

bool RouteViewTools::CopyPositionText(const CPoint* point)
{
    const CPoint centre = mapview::routeview::detail::CentreOf(*m_view.GetServer()->GetClientRect());
    std::wstring text;
    // A null point, or one without a position, falls back to the centre of the view. Nothing is
    // copied if the centre has no position either.
    if (!(point && FormatPositionText(text, *point, true, false)) &&
        !FormatPositionText(text, centre, true, false))
        return false;
    return PutOnClipboard(&text, nullptr);
}

void RouteViewTools::DownloadMap(const MapArea* given)
{
    // A running drag or drawing ends first, because the dialog or the box tool takes over from
    // here.
    m_view.CancelTrack();
    m_view.EndStencil();
    MapArea area;
    if (given) {
        area = *given;
    } else {
        const CRect& client = *m_view.GetServer()->GetClientRect();
        double lon = 0, lat = 0;
        // The whole view is the area if its centre is known and it is more than 10 pixels each
        // way. Otherwise the area starts at latitude 0, longitude 0 and zoom level 1.
        if (m_view.GetServer()->GetCenter(&lon, &lat) && client.Width() > 10 && client.Height() > 10)
            area.Set(lat, lon, client.Width(), client.Height(),
                     ScaleToZoom(m_view.GetServer()->GetScale() * m_view.GetServer()->GetZoom()));
        else
            area.Set(0, 0, client.Width(), client.Height(), 1);
    }
    if (!m_download)
        return;
    const IMapDownload::Result result = m_download->Run(area, m_doc.GetSettings(), m_doc);
    // The user wants to draw the area. The frame is repainted at once to clear the closed dialog
    // from the map, then the box tool is armed; its release calls DownloadMap again with the drawn
    // area.
    if (result.code == CRouteMapView::kDownloadDrawBox) {
        if (IMainFrame* frame = m_doc.GetFrame())
            frame->RedrawNow();
        m_view.SetModeSelect();
        m_view.SetModeTool(CRouteMapView::kBoxDownload);
        return;
    }
    // An empty path means that no map was saved, so there is nothing to show or calibrate.
    if (result.savedPath.empty())
        return;
    m_view.Invalidate();
    if (m_doc.GetSettings().m_DownloadCalibrate &&
        m_doc.MessageBox(StrFormat(kCalibrateQuestion, result.savedPath.c_str()), BoxIcon::Question,
                         BoxButtons::YesNoCancel) == BoxAnswer::Yes)
        m_doc.RecalibrateMap(result.savedPath);
}

std::wstring RouteViewTools::GetPaneText(unsigned id)
{
    switch (id) {
    case kPaneMapName: {
        // While map areas are being selected, the pane names the chosen area instead of the map.
        if (m_view.GetMouseMode() == CMapView::kModeMapSelect && m_view.GetCurrentOverlay())
            return L"Sel: " + m_view.GetCurrentOverlay()->GetName();
        std::wstring name;
        return m_view.GetServer()->GetName(name) ? name : kNoText;
    }
    case kPanePosition: {
        CPoint cursor;
        std::wstring text;
        if (m_view.GetCursorClientPos(&cursor) && FormatPositionText(text, cursor, true, true))
            return text;
        return kNoText;
    }
    case kPaneScale: {
        const double zoom = m_view.GetServer()->GetZoom();
        const int scale = m_view.GetServer()->GetScale();
        // Zero marks an unknown value, and the text uses whichever of the two is known. The
        // percentage is the inverse of the zoom: scale 50000 with zoom 0.5 reads "1:50 000
        // (200%)".
        if (zoom == 0 && scale == 0)
            return L"";
        const std::wstring thousands = FormatThousands(static_cast<uint64_t>(std::max(scale, 0)), L' ');
        if (zoom == 0)
            return StrFormat(L"1:%s", thousands.c_str());
        if (scale == 0)
            return StrFormat(L"%.0lf%%", 100 / zoom);
        return StrFormat(L"1:%s (%.0lf%%)", thousands.c_str(), 100 / zoom);
    }
    case kPaneObject: {
        std::wstring text;
        // A drawing in progress comes first. Otherwise the pane names the selected item, but only
        // if exactly one is selected.
        if (m_view.IsDrawing() && m_view.GetStencil()) {
            m_view.GetStencil()->GetStatusText(text);
        } else if (m_view.GetSelection().size() == 1) {
            (*m_view.GetSelection().begin())->GetLabel(text);
        }
        return text;
    }
    case kPaneLock:
        return L" MAP LOCKED";
    default:
        return L"";
    }
}

int RouteViewTools::GetProfileIconIndex() const
{
    const int profile = m_doc.GetSettings().m_RoutingProfileType;
    // A profile outside 0 to 5 gives -1, so the result never points past those six icons.
    return profile >= 0 && profile <= 5 ? profile : -1;
}

int RouteViewTools::TakeProfilePaneWidth()
{
    // Only the first call gets the width, and later ones get 0.
    return std::exchange(m_profileIconWidth, 0);
}

void RouteViewTools::OnToolPress(CPoint point, int tool)
{
    // The range check needs the three box tools to keep adjacent ids, from kBoxDownload to
    // kBoxSnapshot.
    if (tool < CRouteMapView::kBoxDownload || tool > CRouteMapView::kBoxSnapshot)
        return;
    m_view.SetPressMode(CMapView::kModeSelect);
    // The download and coordinates boxes need a position at the press. Without one the press is
    // dropped and the tool armed again for another try. A snapshot works in pixels and needs none.
    if (tool != CRouteMapView::kBoxSnapshot &&
        !m_view.GetServer()->ClientToGeoPt(&point, &m_boxPress[0], &m_boxPress[1],
                                           IMapServer::kAllowOutside)) {
        m_view.SetModeTool(tool);
        return;
    }
    if (tool != CRouteMapView::kBoxSnapshot) {
        // Equal corners mean an empty box, which OnToolDraw skips until the mouse moves.
        m_boxCurrent[0] = m_boxPress[0];
        m_boxCurrent[1] = m_boxPress[1];
    }
    m_ptBoxPress = point;
    m_ptBoxCurrent = point;
}

void RouteViewTools::OnToolMove(CPoint point, int tool)
{
    if (tool == CRouteMapView::kBoxSnapshot) {
        m_ptBoxCurrent = point;
        return;
    }
    double lon = 0, lat = 0;
    // Where the point has no position, the box keeps its last good corner.
    if ((tool == CRouteMapView::kBoxDownload || tool == CRouteMapView::kBoxCoordinates) &&
        m_view.GetServer()->ClientToGeoPt(&point, &lon, &lat, IMapServer::kAllowOutside)) {
        m_ptBoxCurrent = point;
        m_boxCurrent[0] = lon;
        m_boxCurrent[1] = lat;
    }
}

void RouteViewTools::OnToolSetCursor(int tool)
{
    if (tool >= CRouteMapView::kBoxDownload && tool <= CRouteMapView::kBoxSnapshot && m_view.GetWindow())
        m_view.GetWindow()->SetCursor(CursorId::MapSelect);
}

void RouteViewTools::OnToolDraw(CDC& dc, int tool)
{
    CRect box;
    if (tool == CRouteMapView::kBoxSnapshot) {
        box = Normalised(m_ptBoxPress, m_ptBoxCurrent);
    } else if (tool == CRouteMapView::kBoxDownload || tool == CRouteMapView::kBoxCoordinates) {
        if (m_boxPress[0] == m_boxCurrent[0] && m_boxPress[1] == m_boxCurrent[1])
            return;
        const CRect& client = *m_view.GetServer()->GetClientRect();
        CPoint a, b;
        // The corners are projected anew at each drawing, so the box stays on its ground if the
        // map moves. A press corner that cannot be projected goes to the view's edge on its own
        // side: if the current corner lies to the north-east, the press corner goes to the bottom
        // left.
        if (!m_view.GetServer()->GeoToClientPt(m_boxPress[0], m_boxPress[1], &a, IMapServer::kAllowOutside)) {
            a.x = m_boxCurrent[0] > m_boxPress[0] ? client.left : client.right;
            a.y = m_boxCurrent[1] > m_boxPress[1] ? client.bottom : client.top;
        }
        if (!m_view.GetServer()->GeoToClientPt(m_boxCurrent[0], m_boxCurrent[1], &b,
                                               IMapServer::kAllowOutside))
            b = CPoint(client.right, client.top);
        box = Normalised(a, b);
    } else {
        return;
    }
    // The box tints the map under it.
    CMemoryDCOverlay overlay(&dc, &box);
    overlay.FillSolidRect(box, kBoxColor);
    overlay.Flush(SRCAND, false);
}

void RouteViewTools::ReleaseBox(CPoint point, int tool)
{
    double lon = 0, lat = 0;
    switch (tool) {
    case CRouteMapView::kBoxDownload: {
        // A release at a point without a position keeps the corner of the last move.
        if (m_view.GetServer()->ClientToGeoPt(&point, &lon, &lat, IMapServer::kAllowOutside)) {
            m_ptBoxCurrent = point;
            m_boxCurrent[0] = lon;
            m_boxCurrent[1] = lat;
        }
        // The mean of the two positions is only a first choice. On a projected map the middle of
        // the box on screen can lie elsewhere, so that point replaces it when both corners and the
        // middle can be converted. The pixel corners are then replaced too, so that size and
        // centre come from the same projection.
        double centre[2] = {(m_boxPress[0] + m_boxCurrent[0]) / 2, (m_boxPress[1] + m_boxCurrent[1]) / 2};
        CPoint a = m_ptBoxPress, b = m_ptBoxCurrent;
        CPoint pa, pb;
        if (m_view.GetServer()->GeoToClientPt(m_boxPress[0], m_boxPress[1], &pa, 0) &&
            m_view.GetServer()->GeoToClientPt(m_boxCurrent[0], m_boxCurrent[1], &pb, 0)) {
            const CPoint middle((pa.x + pb.x) / 2, (pa.y + pb.y) / 2);
            double clon = 0, clat = 0;
            if (m_view.GetServer()->ClientToGeoPt(&middle, &clon, &clat, 0)) {
                centre[0] = clon;
                centre[1] = clat;
                a = pa;
                b = pb;
            }
        }
        const int w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
        const CRect& client = *m_view.GetServer()->GetClientRect();
        // A click without a drag, or a box with no width or height, means the whole view. This
        // also keeps the divisions below away from an empty view.
        if (w == 0 || h == 0 || client.IsRectEmpty()) {
            DownloadMap(nullptr);
            return;
        }
        // The larger share of the view decides, so that the whole box fits. In a view of 1000 by
        // 800, a box of 250 by 400 gives shares of 0.25 and 0.5, so the ratio is 0.5 and the
        // percentage 50.
        const double ratio =
            std::max(static_cast<double>(w) / client.Width(), static_cast<double>(h) / client.Height());
        const int percent = static_cast<int>(ratio * 100);
        // A box under 1 % of the view both ways would divide by zero: the whole view then.
        if (percent == 0) {
            DownloadMap(nullptr);
            return;
        }
        MapArea area;
        // The box is enlarged to about the view's size and the scale shrinks to match. The 250 by
        // 400 box at 50 percent asks for 500 by 800 pixels at half the scale number, so the same
        // ground comes in more detail.
        area.Set(centre[1], centre[0], MulDiv(w, 100, percent), MulDiv(h, 100, percent),
                 ScaleToZoom(m_view.GetServer()->GetZoom() * m_view.GetServer()->GetScale() * ratio));
        DownloadMap(&area);
        return;
    }
    case CRouteMapView::kBoxCoordinates: {
        if (!m_view.GetServer()->ClientToGeoPt(&point, &lon, &lat, IMapServer::kAllowOutside))
            return;
        m_ptBoxCurrent = point;
        m_boxCurrent[0] = lon;
        m_boxCurrent[1] = lat;
        // The corners are sorted into the order north, west, south, east, whichever way the box
        // was dragged.
        const std::wstring text =
            StrFormat(L"BOX: %.6lf,%.6lf, %.6lf,%6lf", std::max(m_boxPress[1], m_boxCurrent[1]),
                      std::min(m_boxPress[0], m_boxCurrent[0]), std::min(m_boxPress[1], m_boxCurrent[1]),
                      std::max(m_boxPress[0], m_boxCurrent[0]));
        PutOnClipboard(&text, nullptr);
        return;
    }
    case CRouteMapView::kBoxSnapshot:
        m_ptBoxCurrent = point;
        CopySnapshot();
        return;
    default:
        return;
    }
}

void RouteViewTools::CopySnapshot()
{
    CRect box = Normalised(m_ptBoxPress, m_ptBoxCurrent);
    // Only the part of the box inside the view can be drawn. A box with no such part copies
    // nothing.
    if (!box.IntersectRect(box, *m_view.GetServer()->GetClientRect()) || !m_view.GetWindow())
        return;
    std::unique_ptr<CDC> dc = m_view.GetWindow()->CreateCompatibleDC();
    std::unique_ptr<CBitmap> bitmap = dc ? dc->CreateDIBSection(box.Width(), box.Height()) : nullptr;
    if (!bitmap || !bitmap->GetBits())
        return;
    // The old bitmap must be selected again before this method ends: the new one is declared after
    // the DC, so it is destroyed first and must not still be selected then.
    CBitmap* old = dc->SelectBitmap(bitmap.get());
    dc->FillSolidRect(CRect(0, 0, box.Width(), box.Height()), RGB(255, 255, 255));
    // The view draws in its own client coordinates. Moving the origin puts the box's top left
    // corner at pixel (0, 0) of the bitmap.
    dc->SetWindowOrg(CPoint(box.left, box.top));
    // The whole view, however long its items take.
    const MapViewOptions options = m_view.GetOptions();
    MapViewOptions unlimited = options;
    unlimited.drawBudgetMs = 0;
    m_view.SetOptions(unlimited);
    m_view.OnDraw(*dc);
    // The drawing limit was lifted for this one picture, so the user's options come back right
    // after it.
    m_view.SetOptions(options);
    dc->SelectBitmap(old);
    ClipboardImage image;
    image.width = box.Width();
    image.height = box.Height();
    const uint32_t* bits = bitmap->GetBits();
    image.pixels.assign(bits, bits + static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    // GDI drawing generally leaves the top byte at 0, which readers of the image could take as
    // transparent. Setting it makes each pixel opaque: 0x00FFFFFF becomes 0xFFFFFFFF.
    for (uint32_t& pixel : image.pixels)
        pixel |= 0xFF000000u;
    PutOnClipboard(nullptr, &image);
}

/*
 * Joins the map window to the document by sharing the work among helper objects that the
 * constructor creates. Most methods pass their call straight to one helper; what is done here is
 * mainly the drawing of home icon, bookmark flags and messages, the timers, and the settings that
 * the base class asks for. Helpers hold references to this view, the document and one another, so
 * their order of creation matters. Ending the view stops tracking and saves its state in
 * OnDestroy, and the destructor then removes the items.
 */
#include "mapview/routeview/CRouteMapView.h"

#include "core/CAppDoc.h"
#include "core/services/UpdateCode.h"
#include "mapview/routeview/RouteViewBookmarks.h"
#include "mapview/routeview/RouteViewEditing.h"
#include "mapview/routeview/RouteViewGestures.h"
#include "mapview/routeview/RouteViewLive.h"
#include "mapview/routeview/RouteViewMapCommands.h"
#include "mapview/routeview/RouteViewRasterMaps.h"
#include "mapview/routeview/RouteViewSelection.h"
#include "mapview/routeview/RouteViewServers.h"
#include "mapview/routeview/RouteViewShading.h"
#include "mapview/routeview/RouteViewTools.h"
#include "mapview/routeview/RouteViewUpdates.h"
#include "mapview/routeview/detail/RouteViewHelpers.h"
#include "mapview/view/MapViewWindow.h"
#include "platform/gui/DC.h"
#include "platform/gui/PngResource.h"
#include "resources/MapViewImages.h"

using mapview::routeview::detail::IsValidPosition;

namespace {

// The line break gives two lines, which OnDrawOutOfMemory measures and centres as one block.
constexpr wchar_t kOutOfMemory[] = L"Not enough memory to show map.\nZoom in or choose another map.";

} // namespace

// Each helper is built after those it refers to: the servers come before the raster maps,
// bookmarks, shading and map commands, the bookmarks before the editing, and the map commands
// before the tools. Reordering these lines would dereference an empty pointer.
CRouteMapView::CRouteMapView(CAppDoc& doc) : m_doc(doc), m_ctrl(&doc)
{
    m_servers = std::make_unique<RouteViewServers>(*this, doc);
    m_raster = std::make_unique<RouteViewRasterMaps>(*this, doc, *m_servers);
    m_bookmarks = std::make_unique<RouteViewBookmarks>(*this, *m_servers);
    m_editing = std::make_unique<RouteViewEditing>(*this, doc, *m_bookmarks);
    m_shading = std::make_unique<RouteViewShading>(*this, doc, *m_servers);
    m_mapCommands = std::make_unique<RouteViewMapCommands>(*this, doc, *m_servers);
    m_tools = std::make_unique<RouteViewTools>(*this, doc, *m_servers, *m_mapCommands);
    m_selectionCommands = std::make_unique<RouteViewSelection>(*this, doc);
    m_live = std::make_unique<RouteViewLive>(*this, doc);
    m_gestures = std::make_unique<RouteViewGestures>(*this, doc);
    // Created last, because its targets are references to five of the helpers above as well as to
    // the units and the scale bar.
    m_updates = std::make_unique<RouteViewUpdates>(
        *this, doc,
        RouteViewUpdates::Targets{*m_servers, *m_raster, *m_editing, *m_shading, *m_gestures, m_units,
                                  m_scaleBar});
    // The snap server belongs to the editing helper, so this has to follow its creation.
    SetSnapServer(&m_editing->GetSnapServer());
    m_messageFont.CreateFontIndirect(GetMessageLogFont());
    // The options are read, changed and written back whole, so the other fields keep their values.
    MapViewOptions options = GetOptions();
    options.focusRect = true;
    SetOptions(options);
    // Eight helpers add their commands to the one table m_commands; editing, gestures and updates
    // register none.
    m_tools->RegisterCommands(m_commands);
    m_servers->RegisterCommands(m_commands);
    m_selectionCommands->RegisterCommands(m_commands);
    m_mapCommands->RegisterCommands(m_commands);
    m_bookmarks->RegisterCommands(m_commands);
    m_live->RegisterCommands(m_commands);
    m_raster->RegisterCommands(m_commands);
    m_shading->RegisterCommands(m_commands);
}

// Items are removed here, while the helpers still exist: members are destroyed only after this
// body has run.
CRouteMapView::~CRouteMapView()
{
    SetWindow(nullptr);
    RemoveAllItems();
}

// Null brings back the document itself, so the call never leaves m_ctrl null.
void CRouteMapView::SetDocCtrl(IDocCtrl* ctrl)
{
    m_ctrl = ctrl ? ctrl : &m_doc;
}

void CRouteMapView::OnDestroy()
{
    // Tracking is stopped whether or not the view was initialised, but map context and bookmarks
    // are saved only if it was. A view closed earlier thus does not write a state it never set up.
    StopLiveTracking();
    if (IsInitialised()) {
        SaveMapContext();
        SaveBookmarks();
    }
}

bool CRouteMapView::BeginStencil(CPoint point)
{
    // The profile is applied before the base class begins the tool, so the tool starts with the
    // current routing setting.
    m_editing->ApplyRoutingProfile();
    return CMapView::BeginStencil(point);
}

bool CRouteMapView::AreOverlaysShown() const
{
    // Both conditions must hold: the base class allows overlays and the current map is not the
    // Garmin one.
    return CMapView::AreOverlaysShown() && !m_servers->IsGarminCurrent();
}

MapSymbolServer* CRouteMapView::GetSymbolServer()
{
    // The setting is read at each call, so a change takes effect the next time an item asks.
    // Callers must be ready for null, and the object returned stays owned by the view.
    return m_doc.GetSettings().m_SymbolsShow ? &m_symbols : nullptr;
}

void CRouteMapView::OnStencilBegin()
{
    // Begin and end bracket one use of a drawing tool, and both name this view as the sender.
    m_doc.BroadcastUpdate(this, UpdateCode::MapOperationBegin, nullptr);
}

void CRouteMapView::OnStencilEnd()
{
    m_doc.BroadcastUpdate(this, UpdateCode::MapOperationEnd, nullptr);
}

bool CRouteMapView::IsPrintFitToPages()
{
    return m_doc.GetSettings().m_PrintMapPreserveAspectRatio;
}

CSize CRouteMapView::GetPrintPages()
{
    const Settings& settings = m_doc.GetSettings();
    // At least one page each way: settings of 0 and 3 give 1 by 3.
    return CSize(std::max(settings.m_PrintMapTilesX, 1), std::max(settings.m_PrintMapTilesY, 1));
}

bool CRouteMapView::GetTooltipText(CPoint point, std::wstring& text)
{
    // Cleared first, so that no old text remains when tips are switched off and the server is not
    // asked.
    text.clear();
    return m_doc.GetSettings().m_MapTipsShow && m_pServer->GetTooltip(&point, text);
}

bool CRouteMapView::IsWindowVisible() const
{
    // A view without a window counts as not visible.
    return GetWindow() && GetWindow()->IsVisible();
}

bool CRouteMapView::PressToGeo(CPoint point, int mode)
{
    // The snapshot box works anywhere, on the map or off it.
    if (mode == kModeTool && GetToolId() == kBoxSnapshot)
        return true;
    return CMapView::PressToGeo(point, mode);
}

void CRouteMapView::OnToolRelease(CPoint point, int tool)
{
    // The tracking ends before the box is acted on; ReleaseBox works from the point and tool
    // passed in.
    CancelTrack();
    m_tools->ReleaseBox(point, tool);
}

void CRouteMapView::CycleMapAt(const CPoint* anchor, bool previous)
{
    // StepMap takes the opposite sense, forward instead of previous, hence the negation.
    m_mapCommands->StepMap(anchor, !previous, false);
}

void CRouteMapView::OnTimer(unsigned id)
{
    // This timer also goes on to the base class, while the gesture status timer below is used up
    // here.
    if (id == kTimerLiveTracking)
        UpdateLiveTracking();
    if (id == kTimerGestureStatus) {
        m_gestures->ShowGestureStatus(nullptr, false);
        return;
    }
    CMapView::OnTimer(id);
}

// The image is loaded at its first use and kept in the caller's pointer for later drawings. If
// loading fails the pointer stays null, nothing is drawn and the next call tries again.
void CRouteMapView::DrawImage(CDC& dc, int id, std::unique_ptr<CBitmap>& image, CPoint centre)
{
    std::string_view png;
    if (!image && FindPngResource(id, png))
        LoadPngResource(dc, png, image);
    if (!image)
        return;
    std::unique_ptr<CDC> source = dc.CreateCompatibleDC();
    if (!source)
        return;
    CBitmap* old = source->SelectBitmap(image.get());
    const int w = image->GetWidth(), h = image->GetHeight();
    BLENDFUNCTION blend;
    // A constant alpha of 255 adds no transparency of its own, so each pixel's alpha alone decides
    // the blend.
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    // The centre becomes the top left corner: a 16 by 16 image centred on (100, 50) starts at (92,
    // 42).
    dc.AlphaBlend(centre.x - w / 2, centre.y - h / 2, w, h, source.get(), 0, 0, w, h, blend);
    // Selecting the old bitmap back frees the image from the temporary context, since a bitmap
    // cannot be deleted, or selected elsewhere, while a context holds it.
    source->SelectBitmap(old);
}

void CRouteMapView::DrawAfterMap(CDC& dc)
{
    CPoint point;
    // The position is checked before it is projected, and the icon is left out of prints and
    // wherever the server cannot place it.
    if (IsPrinting() || !m_doc.GetSettings().m_HomeShowIcon ||
        !IsValidPosition(GetOptions().homeLon, GetOptions().homeLat) ||
        !m_pServer->GeoToClientPt(GetOptions().homeLon, GetOptions().homeLat, &point, 0))
        return;
    DrawImage(dc, kHomeImage, m_homeImage, point);
}

void CRouteMapView::DrawItems(CDC& dc, CMemoryDCOverlay* mask, IMapServer* server, bool* pending)
{
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectFont(&m_messageFont);
    CMapView::DrawItems(dc, mask, server, pending);
    // Font and background mode are put back, so later drawing on this context does not inherit
    // them and m_messageFont is no longer selected.
    dc.SelectFont(oldFont);
    dc.SetBkMode(oldMode);
}

bool CRouteMapView::DrawDecorations(CDC& dc)
{
    // The flag stands on the point: its left edge at x - 1, its foot at y.
    const CSize flag = mapview::routeview::detail::PngSize(kBookmarkImage);
    // With a 16 by 16 flag and the point (100, 50) the centre passed on is (107, 43). DrawImage
    // then starts at (99, 35), so the flag's left column is x - 1 and its last row is y = 50.
    for (const MapBookmark& bookmark : GetBookmarks()) {
        CPoint point;
        // Only bookmarks made on the current kind of map get a flag, and prints get none.
        if (!IsPrinting() && bookmark.kind == m_pServer->GetKind() &&
            m_pServer->GeoToClientPt(bookmark.state.m_lon, bookmark.state.m_lat, &point, 0))
            DrawImage(dc, kBookmarkImage, m_bookmarkImage,
                      CPoint(point.x - 1 + flag.cx / 2, point.y - flag.cy + 1 + flag.cy / 2));
    }
    return CMapView::DrawDecorations(dc);
}

void CRouteMapView::OnDrawOutOfMemory(CDC& dc)
{
    const CRect& client = *m_pServer->GetClientRect();
    CRect text(0, 0, 0, 0);
    // This call only measures: it sets the rectangle to the size of the text and draws nothing.
    dc.DrawText(kOutOfMemory, text, DT_CALCRECT);
    // Centres the measured box: with a client area from 0 to 800 and a text 200 wide, it moves to
    // 300 to 500.
    text.OffsetRect((client.left + client.right - text.Width()) / 2 - text.left,
                    (client.top + client.bottom - text.Height()) / 2 - text.top);
    dc.DrawText(kOutOfMemory, text, DT_CENTER);
}

// The map sources and the map context.

void CRouteMapView::AddMapServer(IMapServer* server)
{
    m_servers->AddMapServer(server);
}

const std::vector<IMapServer*>& CRouteMapView::GetServers() const
{
    return m_servers->GetServers();
}

ProjMapServer& CRouteMapView::GetWorldServer()
{
    return m_servers->GetWorldServer();
}

GarminMapServer& CRouteMapView::GetGarminServer()
{
    return m_servers->GetGarminServer();
}

Top50MapServer& CRouteMapView::GetRasterServer()
{
    return m_servers->GetRasterServer();
}

bool CRouteMapView::SwitchServer(IMapServer* server, bool keepCentre)
{
    return m_servers->SwitchServer(server, keepCentre);
}

void CRouteMapView::RestoreMapContext(bool restoreMap, bool restoreMapPos)
{
    // The two flags travel separately, so a caller can ask for the map and its position
    // independently.
    m_servers->RestoreMapContext(restoreMap, restoreMapPos);
}

void CRouteMapView::SaveMapContext()
{
    m_servers->SaveMapContext();
}

// The raster maps.

void CRouteMapView::SetMapExplorer(MapExplorerFn explorer)
{
    m_raster->SetMapExplorer(std::move(explorer));
}

// Edits on the map.

std::unique_ptr<RoutingContext> CRouteMapView::CreateDragContext()
{
    // The caller receives ownership of the context.
    return m_editing->CreateDragContext();
}

bool CRouteMapView::ConfirmLeaveMode(int reason)
{
    return m_editing->ConfirmLeaveMode(reason);
}

// Relief shading.

bool CRouteMapView::IsBaseMapUnderShading() const
{
    return m_shading->IsBaseMapUnderShading();
}

ReliefShading& CRouteMapView::GetReliefShading()
{
    return m_shading->GetReliefShading();
}

bool CRouteMapView::DrawMap(CDC& dc, bool* pending)
{
    // The map is drawn through the shading helper, which passes back both the result and the
    // pending flag.
    return m_shading->DrawMap(dc, pending);
}

// Document updates.

void CRouteMapView::SetItemFactory(MapItemFactory factory)
{
    m_updates->SetItemFactory(std::move(factory));
}

bool CRouteMapView::IsInitialised() const
{
    // OnDestroy relies on this answer to decide whether there is a state to save.
    return m_updates->IsInitialised();
}

void CRouteMapView::OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    // The updates helper holds references to servers, raster maps, editing, shading and gestures,
    // and so can carry a document change to them itself.
    m_updates->OnUpdate(sender, code, hint);
}

void CRouteMapView::SyncItems()
{
    m_updates->SyncItems();
}

void CRouteMapView::RebuildAllItems()
{
    m_updates->RebuildAllItems();
}

CMapItem* CRouteMapView::FindMapItem(const MetaItem& item) const
{
    return m_updates->FindMapItem(item);
}

void CRouteMapView::SelectItems(const std::list<CMapItem*>& items)
{
    m_updates->SelectItems(items);
}

bool CRouteMapView::ToggleSelection(CMapItem* item)
{
    return m_updates->ToggleSelection(item);
}

// The commands on the map selection and the item hooks.

void CRouteMapView::OnPickItems(const std::list<CMapItem*>& items)
{
    m_selectionCommands->OnPickItems(items);
}

void CRouteMapView::OnActivateItems(const std::list<CMapItem*>& items)
{
    m_selectionCommands->OnActivateItems(items);
}

void CRouteMapView::OnDeleteItems(const std::list<CMapItem*>& items, bool cut)
{
    m_selectionCommands->OnDeleteItems(items, cut);
}

void CRouteMapView::OnCopyItems(const std::list<CMapItem*>& items)
{
    m_selectionCommands->OnCopyItems(items);
}

std::list<CMapItem*> CRouteMapView::GetSelectedItems() const
{
    // The list is returned by value, so later changes of the selection do not alter it; its
    // pointers do not own the items.
    return m_selectionCommands->GetSelectedItems();
}

// The context menu, coordinates, panes and box tools.

void CRouteMapView::SetMapDownload(IMapDownload* download)
{
    m_tools->SetMapDownload(download);
}

void CRouteMapView::OnContextMenu(CPoint screen)
{
    m_tools->OnContextMenu(screen);
}

bool CRouteMapView::FormatPositionText(std::wstring& out, CPoint point, bool keepLatitudeFirst,
                                       bool withElevation)
{
    return m_tools->FormatPositionText(out, point, keepLatitudeFirst, withElevation);
}

bool CRouteMapView::CopyPositionText(const CPoint* point)
{
    return m_tools->CopyPositionText(point);
}

void CRouteMapView::DownloadMap(const MapArea* area)
{
    m_tools->DownloadMap(area);
}

std::wstring CRouteMapView::GetPaneText(unsigned id)
{
    return m_tools->GetPaneText(id);
}

int CRouteMapView::GetProfileIconIndex() const
{
    return m_tools->GetProfileIconIndex();
}

int CRouteMapView::TakeProfilePaneWidth()
{
    return m_tools->TakeProfilePaneWidth();
}

void CRouteMapView::OnToolPress(CPoint point, int tool)
{
    // Press, move, cursor and drawing of the box tools go straight to the helper; only the release
    // has a step of its own, in OnToolRelease.
    m_tools->OnToolPress(point, tool);
}

void CRouteMapView::OnToolMove(CPoint point, int tool)
{
    m_tools->OnToolMove(point, tool);
}

void CRouteMapView::OnToolSetCursor(int tool)
{
    m_tools->OnToolSetCursor(tool);
}

void CRouteMapView::OnToolDraw(CDC& dc, int tool)
{
    m_tools->OnToolDraw(dc, tool);
}

// The Map menu.

bool CRouteMapView::ExportMap(const std::wstring& path, int filterIndex)
{
    return m_mapCommands->ExportMap(path, filterIndex);
}

bool CRouteMapView::OnActivateOverlay(Sheetline* overlay)
{
    return m_mapCommands->OnActivateOverlay(overlay);
}

// Bookmarks.

const std::list<MapBookmark>& CRouteMapView::GetBookmarks() const
{
    return m_bookmarks->GetBookmarks();
}

std::list<MapBookmark>& CRouteMapView::GetBookmarks()
{
    // This overload lets the caller change the helper's own list, not a copy.
    return m_bookmarks->GetBookmarks();
}

CRouteMapView::BookmarkPos CRouteMapView::GetCurrentBookmark() const
{
    return m_bookmarks->GetCurrentBookmark();
}

void CRouteMapView::ToggleBookmark(const CPoint* point)
{
    m_bookmarks->ToggleBookmark(point);
}

void CRouteMapView::StepBookmark(bool forward, bool onlyThisMap)
{
    m_bookmarks->StepBookmark(forward, onlyThisMap);
}

void CRouteMapView::LoadBookmarks()
{
    m_bookmarks->LoadBookmarks();
}

void CRouteMapView::SaveBookmarks()
{
    // Also runs from OnDestroy, so bookmarks of an initialised view are saved without a command.
    m_bookmarks->SaveBookmarks();
}

// Live tracking.

void CRouteMapView::SetTrackerFactory(TrackerFactory factory)
{
    m_live->SetTrackerFactory(std::move(factory));
}

void CRouteMapView::SetLiveClock(std::function<int64_t()> clock)
{
    m_live->SetLiveClock(std::move(clock));
}

void CRouteMapView::StartLiveTracking()
{
    m_live->StartLiveTracking();
}

void CRouteMapView::StopLiveTracking()
{
    // OnDestroy calls this without asking IsLiveTracking, so the helper has to accept a stop when
    // nothing is running.
    m_live->StopLiveTracking();
}

void CRouteMapView::UpdateLiveTracking()
{
    // Called from OnTimer at each tick of the live tracking timer.
    m_live->UpdateLiveTracking();
}

bool CRouteMapView::IsLiveTracking() const
{
    return m_live->IsLiveTracking();
}

// Mouse gestures.

void CRouteMapView::OnGestureBegin(CPoint point)
{
    // The helper that follows the gesture also shows its status text, which OnTimer later removes
    // through ShowGestureStatus.
    m_gestures->OnGestureBegin(point);
}

void CRouteMapView::OnGestureMove(CPoint point)
{
    m_gestures->OnGestureMove(point);
}

void CRouteMapView::OnGestureEnd(CPoint point)
{
    m_gestures->OnGestureEnd(point);
}

void CRouteMapView::OnGestureCancel()
{
    m_gestures->OnGestureCancel();
}

// How CRouteMapView follows the document: settings groups reach the servers and the view,
// the map items follow the project, selections and focused points are shown, and the
// question codes are answered. A selection made on the map is reported back.
#include <unordered_map>

#include "core/CAppDoc.h"
#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "garmin/img/GarminMapPathList.h"
#include "mapview/items/CMapItem.h"
#include "mapview/items/CMapStencil.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/view/MapViewWindow.h"
#include "model/items/ProjectData.h"
#include "platform/gui/WindowLayer.h"

namespace {

// Takes the document's update codes in OnUpdate and passes each to the part of the view it
// concerns. Settings codes are pushed into the servers and fields, and codes about the project's
// lists lead to SyncItems, which compares the map items with the project and uses this hash to
// find those out of step. A reload of maps follows a fixed order: StopRouting, then the reload,
// then ApplyRoutingProfile. Selection runs both ways: ToggleSelection and SelectItems report to
// m_ctrl, while the SelectItem code uses the base class method, so that a selection coming from
// the document is not reported back.
struct MetaItemHash {
    size_t operator()(const MetaItem& item) const
    {
        const size_t object = std::hash<const void*>()(item.GetObject());
        // Mixing in the kind separates items that name the same object in different roles. The
        // large odd factor spreads the small kind numbers over the whole word.
        return object ^ (static_cast<size_t>(item.GetKind()) * 0x9E3779B97F4A7C15ull);
    }
};

// Hints about these lists concern the objects that map items stand for, so OnUpdate lets only them
// remove or synchronise items.
bool IsProjectList(int kind)
{
    return kind == MetaItem::kWaypointList || kind == MetaItem::kRouteList || kind == MetaItem::kTrackList;
}

} // namespace

bool CRouteMapView::IsWindowVisible() const
{
    return GetWindow() && GetWindow()->IsVisible();
}

// Must be called before a map set closes or reloads. The reload cases in OnUpdate call
// ApplyRoutingProfile once the maps are back.
void CRouteMapView::StopRouting()
{
    // Item drags re-route their legs on a worker, and so does a drawing tool: both stop
    // before the map set they route on closes.
    CancelTrack();
    if (m_bDrawing && GetStencil())
        GetStencil()->SetRouting(nullptr, CursorId::Default, CursorId::Default);
}

// Closes the Garmin maps and loads them again from the settings, keeping the visible place. The
// caller must have stopped routing first, as OnUpdate does.
void CRouteMapView::ApplyGarminSettings()
{
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    if (layer)
        layer->BeginWaitCursor();
    const Settings& s = m_doc.GetSettings();
    const GarminMapConfig& config = s.m_GarminMap;
    GarminMapServer& garmin = m_garminServer;
    // The device context for measuring text is made once. If there is no window yet, a later call
    // tries again.
    if (!garmin.HasMeasureDC() && GetWindow())
        if (std::unique_ptr<CDC> dc = GetWindow()->CreateCompatibleDC())
            garmin.SetMeasureDC(std::move(dc));
    if (config.m_MapFile.empty()) {
        garmin.Close();
    } else {
        MapViewState state;
        // The view state has to be read before Close and is put back only after the new maps and
        // the client rectangle are set.
        garmin.GetViewState(state);
        garmin.Close();
        const MapProjectionSettings& proj = s.m_GarminMapProj;
        garmin.SetProjection(proj.m_Parms.c_str(), proj.m_LonMin, proj.m_LonMax, proj.m_LatMin,
                             proj.m_LatMax);
        garmin.SetShowOutlines(proj.m_Shorelines);
        garmin.SetShowGraticule(proj.m_Graticule);
        // The modes 1 and 2 exclude each other: 1 is passed on to LoadMaps as a flag, while 2
        // loads a separate TYP file once the maps are in. Any other mode does neither.
        garmin.LoadMaps(config.m_MapFile, config.m_TileFilter, config.m_TypMode == 1);
        if (config.m_TypMode == 2) {
            GarminMapPathList paths;
            // The path list is parsed again here because the TYP file's path may refer to a map
            // directory, which ExpandMapDir resolves from that list.
            paths.Parse(config.m_MapFile);
            garmin.LoadTypFile(paths.ExpandMapDir(config.m_TypFile));
        }
        garmin.SetTypFilter(config.m_TypFilter);
        const CRect client = GetClientRect();
        garmin.SetClientRect(&client);
        garmin.SetViewState(state);
        // Only the low byte is kept, so a setting of 260 would arrive as 4.
        garmin.SetDetail(static_cast<unsigned>(config.m_Detail) & 0xFF);
        // The setting is a percentage and the server takes a factor: 150 becomes 1.5.
        garmin.SetFontScale(config.m_FontScale / 100.0);
        // The label flags are single bits, so a value of 5, which is 4 + 1, labels lines and
        // points but not polygons.
        garmin.SetPolygonLabels((config.m_LabelFlags & 2) != 0);
        garmin.SetPolylineLabels((config.m_LabelFlags & 4) != 0);
        garmin.SetPointLabels((config.m_LabelFlags & 1) != 0);
        garmin.SetTypIdTips((config.m_LabelFlags & 8) != 0);
    }
    if (layer)
        layer->EndWaitCursor();
}

void CRouteMapView::ApplyMouseSettings()
{
    const Settings& s = m_doc.GetSettings();
    // A key that is switched off is stored as 0, which saves the mouse code a second test for the
    // enabled flag.
    m_nKeyLeft = s.m_MapMouseLButtonKeyEnabled ? s.m_MapMouseLButtonKeyCode : 0;
    m_nKeyMiddle = s.m_MapMouseMButtonKeyEnabled ? s.m_MapMouseMButtonKeyCode : 0;
    m_nKeyRight = s.m_MapMouseRButtonKeyEnabled ? s.m_MapMouseRButtonKeyCode : 0;
    // A value other than 0 or 1 leaves the wheel mode as it was.
    if (s.m_MouseMoveZoomMode == 0 || s.m_MouseMoveZoomMode == 1)
        m_nWheelMode = s.m_MouseMoveZoomMode;
}

// A case that breaks ends in a repaint, while one that returns skips it. The hint may be null, and
// the cases that read it test for that. Some cases call this method again with another code, so it
// must stay re-entrant.
void CRouteMapView::OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    const Settings& s = m_doc.GetSettings();
    const int kind = hint ? hint->GetItem().GetKind() : MetaItem::kNone;
    switch (code) {
    case UpdateCode::ProjectReplaced:
        if (!m_bInitialised) {
            // Every settings group reaches the servers once.
            for (UpdateCode group : {UpdateCode::SettingsTop50Maps, UpdateCode::SettingsWorldProjections, UpdateCode::SettingsGarminMap, UpdateCode::SettingsHome, UpdateCode::SettingsScaleBar, UpdateCode::SettingsGestures, UpdateCode::SettingsPositionMarker, UpdateCode::SettingsSheetLines, UpdateCode::SettingsMapItems, UpdateCode::SettingsReliefShading, UpdateCode::ElevationSources, UpdateCode::SettingsUnits, UpdateCode::SettingsMapMouse})
                OnUpdate(sender, group, nullptr);
            // The map context can be restored only now, after the settings groups above have
            // loaded the maps it may refer to.
            RestoreMapContext(s.m_StartupRestoreMap, s.m_StartupRestoreMapPos);
            LoadBookmarks();
            // A restored raster source without any map would show nothing, so the world map takes
            // its place.
            if (RasterServer() && m_pServer == RasterServer() && RasterServer()->GetMaps(nullptr) == 0)
                SetServer(&m_worldServer);
            m_bInitialised = true;
        }
        // This runs for each replaced project, not just the first, and after the restored context,
        // so the home position wins over a restored one.
        if (s.m_StartupRestorePosHome)
            m_pServer->SetCenter(m_dHomeLon, m_dHomeLat);
        RebuildAllItems();
        break;
    case UpdateCode::SettingsNmea:
        // The receiver's settings changed: a running tracking starts again with them.
        if (IsLiveTracking()) {
            // Tracking is restarted only if it was running; a change of settings does not start
            // it.
            StopLiveTracking();
            StartLiveTracking();
        }
        break;
    case UpdateCode::SettingsGarminMap:
        // Nothing may route on the Garmin maps while they close and reload.
        StopRouting();
        ApplyGarminSettings();
        // The profile is applied last, when the maps to route on are loaded again.
        ApplyRoutingProfile();
        break;
    case UpdateCode::SettingsTop50Maps:
        // The raster map source joins here; before it closes or reloads its maps, nothing
        // may route on them.
        StopRouting();
        ApplyRasterSettings();
        ApplyRoutingProfile();
        break;
    case UpdateCode::SettingsGestures:
        LoadGestureSettings();
        break;
    case UpdateCode::SettingsHome:
        m_dHomeLon = s.m_HomeLon;
        m_dHomeLat = s.m_HomeLat;
        break;
    case UpdateCode::SettingsMapMouse:
        ApplyMouseSettings();
        break;
    case UpdateCode::SettingsPositionMarker:
        SetMarkerColor(s.m_PosTrackerColor);
        // An unknown look keeps the present style, while the colour above is taken over
        // regardless.
        if (s.m_PosTrackerLook == 0 || s.m_PosTrackerLook == 1)
            SetMarkerStyle(s.m_PosTrackerLook);
        break;
    case UpdateCode::SettingsRouting:
        ApplyRoutingProfile();
        break;
    case UpdateCode::SettingsScaleBar:
        SetExtraPainter(s.m_ScaleBarEnable ? &m_scaleBar : nullptr);
        break;
    case UpdateCode::SettingsReliefShading:
        ApplyShadingSettings();
        break;
    case UpdateCode::ElevationSources:
        ApplyElevationSource();
        break;
    case UpdateCode::SettingsSheetLines:
        ShowOverlays(s.m_SheetlinesShow);
        break;
    case UpdateCode::SettingsMapItems:
        m_nDrawBudgetMs = s.m_MapDrawItemsTimeout;
        break;
    case UpdateCode::SettingsUnits:
        m_units.Init(s.m_SystemOfMeasurement);
        m_scaleBar.SetUnitSystem(s.m_SystemOfMeasurement);
        break;
    case UpdateCode::SettingsWorldProjections: {
        const MapProjectionSettings& proj = s.m_WorldProj1;
        m_worldServer.SetProjection(proj.m_Parms.c_str(), proj.m_LonMin, proj.m_LonMax, proj.m_LatMin,
                                    proj.m_LatMax);
        m_worldServer.SetShowGraticule(proj.m_Graticule);
        m_worldServer.SetShowOutlines(proj.m_Shorelines);
        break;
    }
    case UpdateCode::MapReload:
        // The reload is passed on as the settings code of the current source, which does the
        // stopping and loading. The nested call repaints too, hence the return.
        if (IsGarminCurrent()) {
            OnUpdate(sender, UpdateCode::SettingsGarminMap, hint);
            return;
        }
        if (RasterServer() && m_pServer == RasterServer()) {
            OnUpdate(sender, UpdateCode::SettingsTop50Maps, hint);
            return;
        }
        // The world map has nothing to route on and is merely repainted. Other sources get their
        // routing stopped and set up afresh.
        if (m_pServer->GetKind() != kWorldMapServerKind) {
            StopRouting();
            ApplyRoutingProfile();
        }
        break;
    case UpdateCode::ConcatTrackSegments:
        // SyncItems would not do here: the objects are the same, so it would match them and keep
        // the old items. They have to be removed and built again.
        RebuildAllItems();
        break;
    case UpdateCode::SelectItem:
        // Cleared even without a hint, so an empty message means that nothing is selected.
        ClearSelection();
        if (hint)
            CMapView::ToggleSelection(FindMapItem(hint->GetItem()));
        break;
    case UpdateCode::Removing:
        // The indices are resolved through the list, so this code must arrive while the objects
        // are still in it.
        if (hint && IsProjectList(kind)) {
            for (int32_t index : hint->GetIndices()) {
                MetaItem child;
                child.SetChild(hint->GetItem(), index);
                if (CMapItem* item = FindMapItem(child))
                    RemoveItem(item, true);
            }
        }
        break;
    case UpdateCode::Inserted:
    case UpdateCode::Changed:
    case UpdateCode::Reordered:
    case UpdateCode::VisibleState:
        // SyncItems compares the whole project, so it needs neither the indices nor the kind of
        // change. Hints about other kinds cause just a repaint.
        if (hint && IsProjectList(kind))
            SyncItems();
        break;
    case UpdateCode::Tracker:
        ShowPoint(hint);
        break;
    case UpdateCode::FocusPoint:
        FocusPoint(hint);
        break;
    case UpdateCode::ShowPosition:
        // The hint's Y is the longitude and its X the latitude, while the marker takes the
        // longitude first.
        if (hint)
            hint->OrFlag(SetMarker({hint->GetY(), hint->GetX(), true, true}));
        break;
    case UpdateCode::MapUpdateBegin:
        // A raster map file is rewritten: the raster source releases it once it exists.
        StopRouting();
        if (hint)
            hint->OrFlag(ReleaseRasterMap(hint->GetText()));
        break;
    case UpdateCode::MapUpdateEnd: {
        StopRouting();
        // The update is finished even without a hint; the hint only carries the answer back.
        const bool done = FinishRasterMapUpdate(hint);
        if (hint)
            hint->SetFlag(done);
        break;
    }
    case UpdateCode::AskPosition:
        if (hint) {
            double lat = 0, lon = 0;
            // The position is written to the hint only if the centre has one, so an answer already
            // there is not overwritten by zeros.
            const bool known = GetCenterLatLon(&lat, &lon);
            if (known)
                hint->SetPosition(lat, lon);
            hint->OrFlag(known);
        }
        break;
    case UpdateCode::AskRoutableMap:
        if (hint) {
            // Only maps that are loaded are handed over: without them there is nothing to
            // route on, and the document says so.
            IMapServer* garmin = FindServer(kGarminMapServerKind);
            if (garmin == &m_garminServer && !m_garminServer.GetMap().HasMaps())
                garmin = nullptr;
            if (garmin) {
                // The server travels as an integer in the hint, so the receiver must cast it back
                // to the same IMapServer pointer type.
                hint->SetValue(reinterpret_cast<intptr_t>(garmin));
                hint->SetFlag(true);
            }
        }
        break;
    case UpdateCode::MayClose:
        // A set flag means that closing is still allowed. If an earlier receiver has refused, the
        // user is not asked again. Agreement ends the drawing tool, refusal clears the flag, and
        // neither repaints.
        if (hint && hint->GetFlag() && m_bDrawing) {
            if (ConfirmLeaveMode(0))
                EndStencil();
            else
                hint->SetFlag(false);
        }
        return;
    default:
        break;
    }
    Invalidate();
}

// Sets the marker on the point that the hint names by list and index. Without a hint, with another
// kind of item or with an index outside the list, the marker is hidden.
void CRouteMapView::ShowPoint(CUpdateHint* hint)
{
    const MetaItem* item = hint ? &hint->GetItem() : nullptr;
    const int kind = item ? item->GetKind() : MetaItem::kNone;
    const Wpts* points = item ? item->GetPointList() : nullptr;
    const int index = hint ? hint->GetIndex() : -1;
    // The negative index is ruled out before the cast to unsigned. In a list of 3 points the
    // indices 0 to 2 are valid, and 3 hides the marker.
    if ((kind != MetaItem::kWaypointList && kind != MetaItem::kRoute && kind != MetaItem::kTrackSegment) ||
        !points || index < 0 || static_cast<unsigned>(index) >= points->m_points.GetCount()) {
        ShowMarker(false);
        return;
    }
    const Waypoint& point = *points->m_points.GetAt(static_cast<size_t>(index));
    double lon = 0, lat = 0;
    bool shown = false;
    GetMarker(&lon, &lat, &shown, nullptr);
    // A point the cursor marks already does not scroll the map again.
    const bool same = shown && lon == point.m_lon && lat == point.m_lat;
    // The last value asks for the marker to be made visible, and is false when it already stands
    // on this point.
    SetMarker({point.m_lon, point.m_lat, true, !same});
}

// Selects the item that owns the point and then sends the same hint on as a Tracker code, which
// ShowPoint handles. The selection comes first, so the marker is placed when the item is already
// selected.
void CRouteMapView::FocusPoint(CUpdateHint* hint)
{
    if (!hint)
        return;
    const MetaItem& item = hint->GetItem();
    switch (item.GetKind()) {
    case MetaItem::kWaypointList:
    case MetaItem::kRoute:
        m_ctrl->SelectItem(item, this);
        break;
    case MetaItem::kTrackSegment:
        // With joined segments the map treats the track as a whole, so the parent track is
        // selected in place of the segment.
        if (m_doc.GetSettings().m_ConcatTrkSeg) {
            MetaItem track;
            track.SetTrack(item.GetParent());
            m_ctrl->SelectItem(track, this);
        } else {
            m_ctrl->SelectItem(item, this);
        }
        break;
    default:
        break;
    }
    m_doc.BroadcastUpdate(nullptr, UpdateCode::Tracker, hint);
}

// With the old items gone, SyncItems finds nothing to reuse and creates an item for each visible
// object.
void CRouteMapView::RebuildAllItems()
{
    RemoveAllItems();
    SyncItems();
}

void CRouteMapView::SyncItems()
{
    // The old items are walked alongside the project's objects: while they match in order
    // (an update seldom changes more than a few objects) nothing is looked up; from the
    // first mismatch on, the rest are found through a hash of their objects' paths.
    const std::list<CMapItem*>& oldItems = GetItems();
    auto next = oldItems.begin();
    bool inOrder = true;
    std::unordered_map<MetaItem, CMapItem*, MetaItemHash> rest;
    std::list<CMapItem*> items;
    bool changed = false;
    const auto visit = [&](const MetaItem& item, bool visible) {
        CMapItem* existing = nullptr;
        // With the old items A, B, C, D and B deleted, A matches in order. C then meets B, so B, C
        // and D go into the hash, where C and D are found. B is left over and does not enter the
        // new list.
        if (inOrder && next != oldItems.end() && (*next)->GetMetaItem() == item) {
            existing = *next++;
        } else {
            if (inOrder) {
                inOrder = false;
                rest.reserve(static_cast<size_t>(std::distance(next, oldItems.end())));
                for (auto it = next; it != oldItems.end(); ++it)
                    rest.emplace((*it)->GetMetaItem(), *it);
            }
            auto it = rest.find(item);
            if (it != rest.end()) {
                existing = it->second;
                // A found item is taken out, so that it cannot be used for a second object.
                rest.erase(it);
            }
            // Set even if the item was found, because a changed order alone needs a new list.
            changed = true;
        }
        // A hidden object's item goes with the items of vanished objects below.
        if (!visible) {
            changed = changed || existing;
            return;
        }
        if (existing) {
            // The same item object is carried over, so its state, such as being selected, survives
            // the update.
            items.push_back(existing);
        } else if (std::unique_ptr<CMapItem> made = CreateMapItem(*m_ctrl, item)) {
            // The list holds plain pointers, so ownership is released here and passes on with the
            // list to ReplaceItems.
            items.push_back(made.release());
            changed = true;
        }
    };
    ProjectData& project = m_doc.GetProject();
    MetaItem item;
    for (unsigned i = 0; i < project.m_waypoints.m_points.GetCount(); ++i) {
        item.SetPoint(project.m_waypoints.m_points.GetAt(i));
        // Waypoints share the visibility of their list, whereas a route or track has its own.
        visit(item, project.m_waypoints.m_visible);
    }
    for (unsigned i = 0; i < project.m_routes.GetCount(); ++i) {
        Route* route = project.m_routes.GetAt(i);
        item.SetRoute(route);
        visit(item, route->m_visible);
    }
    for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i) {
        Track* track = project.m_tracks.GetAt(i);
        item.SetTrack(track);
        visit(item, track->m_visible);
    }
    // Both tests are needed. If only the last track was deleted, the other objects match and
    // changed stays false, but next still points at the item left over.
    if (!changed && next == oldItems.end())
        return;
    // Items of hidden or vanished objects are not in the new list: they go.
    ReplaceItems(std::move(items));
}

// Returns null without a factory and for kinds that have no item on the map; SyncItems then leaves
// the object out.
std::unique_ptr<CMapItem> CRouteMapView::CreateMapItem(IDocCtrl& doc, const MetaItem& item)
{
    const int kind = item.GetKind();
    if (!m_factory || (kind != MetaItem::kRoute && kind != MetaItem::kTrack && kind != MetaItem::kPoint))
        return nullptr;
    std::unique_ptr<CMapItem> made = m_factory(doc, item);
    if (made)
        made->SetHitTolerance(GetHitTolerance());
    return made;
}

// A plain walk through the items, good for single lookups; SyncItems uses its hash for many.
CMapItem* CRouteMapView::FindMapItem(const MetaItem& item) const
{
    for (CMapItem* mapItem : GetItems()) {
        if (mapItem->GetMetaItem() == item)
            return mapItem;
    }
    return nullptr;
}

namespace {

// What the document is told of a selected map item: a waypoint stands for the waypoint list.
MetaItem Reported(CMapItem* item, ProjectData& project)
{
    MetaItem reported = item->GetMetaItem();
    if (reported.GetKind() == MetaItem::kPoint)
        reported.SetWaypointList(&project.m_waypoints);
    return reported;
}

} // namespace

void CRouteMapView::SelectItems(const std::list<CMapItem*>& items)
{
    // One report for the whole list, not one per item.
    for (CMapItem* item : items)
        CMapView::ToggleSelection(item);
    // Toggling may also have deselected an item, so the walk looks from the back for one that is
    // selected now. For A and B, where B was selected before, B is now off and A is reported. If
    // none is selected, nothing is reported.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->IsSelected()) {
            m_ctrl->SelectItem(Reported(*it, m_doc.GetProject()), this);
            return;
        }
    }
}

// Adds the report to the base class method and passes on its result. Deselecting is not reported,
// and a null item returns false.
bool CRouteMapView::ToggleSelection(CMapItem* item)
{
    if (!item)
        return false;
    const bool deselected = CMapView::ToggleSelection(item);
    if (item->IsSelected())
        m_ctrl->SelectItem(Reported(item, m_doc.GetProject()), this);
    return deselected;
}

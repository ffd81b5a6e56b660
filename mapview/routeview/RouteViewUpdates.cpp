/*
 * Turns the document's update codes into changes of the route map view and keeps its map items in
 * step with the project. OnUpdate hands each code to the part concerned, and most codes end in a
 * repaint. The first ProjectReplaced also sends every settings group through the view once, before
 * the remembered map is restored. Project changes go to SyncItems, which reuses the items whose
 * objects are still there, or to RebuildAllItems when old items may not be kept. Selections travel
 * both ways, so those coming from the document use the base class toggle, which does not report
 * back.
 */
#include "mapview/routeview/RouteViewUpdates.h"

#include <unordered_map>

#include "core/CAppDoc.h"
#include "core/services/AppConstants.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "mapview/items/CMapItem.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/routeview/RouteViewEditing.h"
#include "mapview/routeview/RouteViewGestures.h"
#include "mapview/routeview/RouteViewRasterMaps.h"
#include "mapview/routeview/RouteViewServers.h"
#include "mapview/routeview/RouteViewShading.h"
#include "model/items/ProjectData.h"

namespace {

struct MetaItemHash {
    size_t operator()(const MetaItem& item) const
    {
        // Items that compare equal must give the same hash, so only the object and the kind go in.
        // The kind is multiplied to spread it over the bits, which keeps apart items of different
        // kinds on one object.
        const size_t object = std::hash<const void*>()(item.GetObject());
        return object ^ (static_cast<size_t>(item.GetKind()) * 0x9E3779B97F4A7C15ull);
    }
};

bool IsProjectList(int kind)
{
    return kind == MetaItem::kWaypointList || kind == MetaItem::kRouteList || kind == MetaItem::kTrackList;
}

} // namespace

// Map items are made by MakeMapItem unless another factory is set.
RouteViewUpdates::RouteViewUpdates(CRouteMapView& view, CAppDoc& doc, Targets targets)
    : m_view(view), m_doc(doc), m_targets(targets), m_factory(&MakeMapItem)
{
}

void RouteViewUpdates::ApplyMouseSettings()
{
    const Settings& s = m_doc.GetSettings();
    MapViewOptions options = m_view.GetOptions();
    // A button whose key is switched off gets key code 0.
    options.keyLeft = s.m_MapMouseLButtonKeyEnabled ? s.m_MapMouseLButtonKeyCode : 0;
    options.keyMiddle = s.m_MapMouseMButtonKeyEnabled ? s.m_MapMouseMButtonKeyCode : 0;
    options.keyRight = s.m_MapMouseRButtonKeyEnabled ? s.m_MapMouseRButtonKeyCode : 0;
    // A wheel mode other than 0 or 1 is ignored, and the view keeps the one it has.
    if (s.m_MouseMoveZoomMode == 0 || s.m_MouseMoveZoomMode == 1)
        options.wheelMode = s.m_MouseMoveZoomMode;
    m_view.SetOptions(options);
}

void RouteViewUpdates::OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint)
{
    const Settings& s = m_doc.GetSettings();
    const int kind = hint ? hint->GetItem().GetKind() : MetaItem::kNone;
    switch (code) {
    case UpdateCode::ProjectReplaced:
        // This runs only for the first project. The groups come before RestoreMapContext because
        // the raster source joins the list in the first of them, and a source that is not listed
        // cannot be restored.
        if (!m_bInitialised) {
            // Every settings group reaches the servers once.
            for (UpdateCode group :
                 {UpdateCode::SettingsTop50Maps, UpdateCode::SettingsWorldProjections,
                  UpdateCode::SettingsGarminMap, UpdateCode::SettingsHome, UpdateCode::SettingsScaleBar,
                  UpdateCode::SettingsGestures, UpdateCode::SettingsPositionMarker,
                  UpdateCode::SettingsSheetLines, UpdateCode::SettingsMapItems,
                  UpdateCode::SettingsReliefShading, UpdateCode::ElevationSources, UpdateCode::SettingsUnits,
                  UpdateCode::SettingsMapMouse})
                m_view.OnUpdate(sender, group, nullptr);
            m_targets.servers.RestoreMapContext(s.m_StartupRestoreMap, s.m_StartupRestoreMapPos);
            m_view.LoadBookmarks();
            Top50MapServer* raster = m_targets.servers.RasterServer();
            // The restored source may be the raster one with no maps left to show. The world map
            // needs no files and takes its place.
            if (raster && m_view.GetServer() == raster && raster->GetMaps(nullptr) == 0)
                m_view.SetServer(&m_targets.servers.GetWorldServer());
            m_bInitialised = true;
        }
        // The home position wins over the restored one, and it applies to each new project, not
        // just the first. It is read from the view's options, where SettingsHome has put it.
        if (s.m_StartupRestorePosHome)
            m_view.GetServer()->SetCenter(m_view.GetOptions().homeLon, m_view.GetOptions().homeLat);
        // The old items belong to objects of the former project, so none of them may be reused.
        RebuildAllItems();
        break;
    case UpdateCode::SettingsNmea:
        // The receiver's settings changed: a running tracking starts again with them.
        if (m_view.IsLiveTracking()) {
            m_view.StopLiveTracking();
            m_view.StartLiveTracking();
        }
        break;
    case UpdateCode::SettingsGarminMap:
        // Nothing may route on the Garmin maps while they close and reload.
        m_targets.editing.StopRouting();
        m_targets.servers.ApplyGarminSettings();
        // The profile comes after the reload so that routing starts from the maps as they are now.
        // The raster case below keeps the same order.
        m_targets.editing.ApplyRoutingProfile();
        break;
    case UpdateCode::SettingsTop50Maps:
        // The raster map source joins here; before it closes or reloads its maps, nothing
        // may route on them.
        m_targets.editing.StopRouting();
        m_targets.raster.ApplyRasterSettings();
        m_targets.editing.ApplyRoutingProfile();
        break;
    case UpdateCode::SettingsGestures:
        m_targets.gestures.LoadGestureSettings();
        break;
    case UpdateCode::SettingsHome: {
        // The options are read, changed and written back whole, so that the fields set by other
        // groups survive.
        MapViewOptions options = m_view.GetOptions();
        options.homeLon = s.m_HomeLon;
        options.homeLat = s.m_HomeLat;
        m_view.SetOptions(options);
        break;
    }
    case UpdateCode::SettingsMapMouse:
        ApplyMouseSettings();
        break;
    case UpdateCode::SettingsPositionMarker:
        m_view.SetMarkerColor(s.m_PosTrackerColor);
        // A look other than 0 or 1 leaves the marker's style as it is.
        if (s.m_PosTrackerLook == 0 || s.m_PosTrackerLook == 1)
            m_view.SetMarkerStyle(s.m_PosTrackerLook);
        break;
    case UpdateCode::SettingsRouting:
        m_targets.editing.ApplyRoutingProfile();
        break;
    case UpdateCode::SettingsScaleBar:
        // A null painter takes the scale bar off the view.
        m_view.SetExtraPainter(s.m_ScaleBarEnable ? &m_targets.scaleBar : nullptr);
        break;
    case UpdateCode::SettingsReliefShading:
        m_targets.shading.ApplyShadingSettings();
        break;
    case UpdateCode::ElevationSources:
        m_targets.shading.ApplyElevationSource();
        break;
    case UpdateCode::SettingsSheetLines:
        m_view.ShowOverlays(s.m_SheetlinesShow);
        break;
    case UpdateCode::SettingsMapItems: {
        MapViewOptions options = m_view.GetOptions();
        options.drawBudgetMs = s.m_MapDrawItemsTimeout;
        m_view.SetOptions(options);
        break;
    }
    case UpdateCode::SettingsUnits:
        // The view's texts and the scale bar hold their units separately, so both must be told.
        m_targets.units.Init(s.m_SystemOfMeasurement);
        m_targets.scaleBar.SetUnitSystem(s.m_SystemOfMeasurement);
        break;
    case UpdateCode::SettingsWorldProjections:
        m_targets.servers.ApplyWorldSettings();
        break;
    case UpdateCode::MapReload:
        // Reloading the Garmin or the raster maps is the same work as applying their settings, so
        // the matching code is sent through the view and nothing more is done here.
        if (m_targets.servers.IsGarminCurrent()) {
            m_view.OnUpdate(sender, UpdateCode::SettingsGarminMap, hint);
            return;
        }
        if (m_targets.servers.RasterServer() && m_view.GetServer() == m_targets.servers.RasterServer()) {
            m_view.OnUpdate(sender, UpdateCode::SettingsTop50Maps, hint);
            return;
        }
        // Another map source has no reload of its own here, but routing is stopped and set up
        // again. The world map needs neither.
        if (m_view.GetServer()->GetKind() != kWorldMapServerKind) {
            m_targets.editing.StopRouting();
            m_targets.editing.ApplyRoutingProfile();
        }
        break;
    case UpdateCode::ConcatTrackSegments:
        // SyncItems would keep the track items, since their objects are the same, yet the setting
        // changes how segments are grouped. The items are therefore made anew.
        RebuildAllItems();
        break;
    case UpdateCode::SelectItem:
        m_view.ClearSelection();
        // The selection comes from the document. ToggleSelection of this class would report it
        // straight back, so the base class version is called.
        if (hint)
            m_view.CMapView::ToggleSelection(FindMapItem(hint->GetItem()));
        break;
    case UpdateCode::Removing:
        if (hint && IsProjectList(kind)) {
            // The indices are resolved through the list itself, so this has to happen while the
            // objects are still in it.
            for (int32_t index : hint->GetIndices()) {
                MetaItem child;
                child.SetChild(hint->GetItem(), index);
                if (CMapItem* item = FindMapItem(child))
                    m_view.RemoveItem(item, true);
            }
        }
        break;
    case UpdateCode::Inserted:
    case UpdateCode::Changed:
    case UpdateCode::Reordered:
    case UpdateCode::VisibleState:
        // Only changes to the three project lists can add, remove, hide or reorder map items.
        // Other changes need just the repaint.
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
        // The marker is placed at the hint's position, with x as longitude and y as latitude, and
        // the map scrolls to it. OrFlag keeps a success that another receiver has already noted.
        if (hint)
            hint->OrFlag(m_view.SetMarker({hint->GetY(), hint->GetX(), true, true}));
        break;
    case UpdateCode::MapUpdateBegin:
        // A raster map file is rewritten: the raster source releases it once it exists.
        m_targets.editing.StopRouting();
        if (hint)
            hint->OrFlag(m_targets.raster.ReleaseRasterMap(hint->GetText()));
        break;
    case UpdateCode::MapUpdateEnd: {
        m_targets.editing.StopRouting();
        const bool done = m_targets.raster.FinishRasterMapUpdate(hint);
        // Unlike the codes that use OrFlag, this one overwrites the flag with its own result.
        if (hint)
            hint->SetFlag(done);
        break;
    }
    case UpdateCode::AskPosition:
        if (hint) {
            double lat = 0, lon = 0;
            const bool known = m_view.GetCenterLatLon(&lat, &lon);
            if (known)
                hint->SetPosition(lat, lon);
            hint->OrFlag(known);
        }
        break;
    case UpdateCode::AskRoutableMap:
        if (hint) {
            // Only maps that are loaded are handed over: without them there is nothing to
            // route on, and the document says so.
            IMapServer* garmin = m_targets.servers.FindServer(kGarminMapServerKind);
            // The check for loaded maps applies only to our own Garmin server. Another server
            // listed under that kind is handed over as it is.
            if (garmin == &m_targets.servers.GetGarminServer() &&
                !m_targets.servers.GetGarminServer().GetMap().HasMaps())
                garmin = nullptr;
            if (garmin) {
                // The value carries an IMapServer pointer, so the receiver must cast it back to
                // exactly that type.
                hint->SetValue(reinterpret_cast<intptr_t>(garmin));
                hint->SetFlag(true);
            }
        }
        break;
    case UpdateCode::MayClose:
        // The flag says whether closing is still allowed, so the user is asked only if nobody has
        // refused yet and a drawing is open. Agreeing ends the drawing, and refusing clears the
        // flag. Nothing on the map needs a repaint here.
        if (hint && hint->GetFlag() && m_view.IsDrawing()) {
            if (m_view.ConfirmLeaveMode(0))
                m_view.EndStencil();
            else
                hint->SetFlag(false);
        }
        return;
    default:
        break;
    }
    m_view.Invalidate();
}

void RouteViewUpdates::ShowPoint(CUpdateHint* hint)
{
    const MetaItem* item = hint ? &hint->GetItem() : nullptr;
    const int kind = item ? item->GetKind() : MetaItem::kNone;
    const Wpts* points = item ? item->GetPointList() : nullptr;
    const int index = hint ? hint->GetIndex() : -1;
    // The marker can follow only a point of a waypoint list, a route or a track segment, with an
    // index inside its list. Anything else, a null hint included, hides the marker.
    if ((kind != MetaItem::kWaypointList && kind != MetaItem::kRoute && kind != MetaItem::kTrackSegment) ||
        !points || index < 0 || static_cast<unsigned>(index) >= points->m_points.GetCount()) {
        m_view.ShowMarker(false);
        return;
    }
    const Waypoint& point = *points->m_points.GetAt(static_cast<size_t>(index));
    double lon = 0, lat = 0;
    bool shown = false;
    m_view.GetMarker(&lon, &lat, &shown, nullptr);
    // A point the cursor marks already does not scroll the map again.
    const bool same = shown && lon == point.m_lon && lat == point.m_lat;
    m_view.SetMarker({point.m_lon, point.m_lat, true, !same});
}

void RouteViewUpdates::FocusPoint(CUpdateHint* hint)
{
    if (!hint)
        return;
    const MetaItem& item = hint->GetItem();
    switch (item.GetKind()) {
    case MetaItem::kWaypointList:
    case MetaItem::kRoute:
        // The object is selected first, and the Tracker update at the end then marks the point
        // itself, which in this view happens in ShowPoint.
        m_view.GetDocCtrl().SelectItem(item, &m_view);
        break;
    case MetaItem::kTrackSegment:
        // With segments joined, the map treats the track as one object, so the parent track is
        // selected instead of the segment.
        if (m_doc.GetSettings().m_ConcatTrkSeg) {
            MetaItem track;
            track.SetTrack(item.GetParent());
            m_view.GetDocCtrl().SelectItem(track, &m_view);
        } else {
            m_view.GetDocCtrl().SelectItem(item, &m_view);
        }
        break;
    default:
        break;
    }
    m_doc.BroadcastUpdate(nullptr, UpdateCode::Tracker, hint);
}

void RouteViewUpdates::RebuildAllItems()
{
    // With the list emptied first, SyncItems finds nothing to reuse and makes every visible item
    // anew.
    m_view.RemoveAllItems();
    SyncItems();
}

void RouteViewUpdates::SyncItems()
{
    // The old items are walked alongside the project's objects: while they match in order
    // (an update seldom changes more than a few objects) nothing is looked up; from the
    // first mismatch on, the rest are found through a hash of their objects' paths.
    const std::list<CMapItem*>& oldItems = m_view.GetItems();
    // This walks the view's own list, so that list must stay untouched until ReplaceItems at the
    // end. New and kept items are gathered in a separate list.
    auto next = oldItems.begin();
    bool inOrder = true;
    std::unordered_map<MetaItem, CMapItem*, MetaItemHash> rest;
    std::list<CMapItem*> items;
    bool changed = false;
    const auto visit = [&](const MetaItem& item, bool visible) {
        CMapItem* existing = nullptr;
        // With old items A, B, C and a project of A, C, the first A matches in order. C then meets
        // B, so B and C go into the hash and C is found there. B is left over and drops out when
        // the list is replaced.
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
                // An item found is taken out of the hash so that it cannot be used twice.
                rest.erase(it);
            }
            changed = true;
        }
        // A hidden object's item goes with the items of vanished objects below.
        if (!visible) {
            changed = changed || existing;
            return;
        }
        if (existing) {
            items.push_back(existing);
        } else if (std::unique_ptr<CMapItem> made = CreateMapItem(m_view.GetDocCtrl(), item)) {
            // The list holds plain pointers, so ownership leaves the unique pointer here and
            // passes to the view with ReplaceItems.
            items.push_back(made.release());
            changed = true;
        }
    };
    // Waypoints, then routes, then tracks: this order becomes the order of the view's items, and
    // the in-order match relies on it being the same each time.
    ProjectData& project = m_doc.GetProject();
    MetaItem item;
    for (unsigned i = 0; i < project.m_waypoints.m_points.GetCount(); ++i) {
        item.SetPoint(project.m_waypoints.m_points.GetAt(i));
        // Waypoints share the visibility of their list, while each route and track has its own.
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
    // Old items left at the end count as a change too. With old items A, B and a project of only
    // A, everything matched, but B still has to go.
    if (!changed && next == oldItems.end())
        return;
    // Items of hidden or vanished objects are not in the new list: they go.
    m_view.ReplaceItems(std::move(items));
}

std::unique_ptr<CMapItem> RouteViewUpdates::CreateMapItem(IDocCtrl& doc, const MetaItem& item)
{
    const int kind = item.GetKind();
    // Only routes, tracks and single waypoints become map items. Lists, segments and other kinds
    // give null, as does a missing factory.
    if (!m_factory || (kind != MetaItem::kRoute && kind != MetaItem::kTrack && kind != MetaItem::kPoint))
        return nullptr;
    std::unique_ptr<CMapItem> made = m_factory(doc, item);
    // A new item takes the view's current hit tolerance, so it reacts to the mouse like the items
    // already there.
    if (made)
        made->SetHitTolerance(m_view.GetHitTolerance());
    return made;
}

CMapItem* RouteViewUpdates::FindMapItem(const MetaItem& item) const
{
    // The items are searched one by one, and null means that the object has no item, for instance
    // because it is hidden.
    for (CMapItem* mapItem : m_view.GetItems()) {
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

void RouteViewUpdates::SelectItems(const std::list<CMapItem*>& items)
{
    // One report for the whole list, not one per item.
    for (CMapItem* item : items)
        m_view.CMapView::ToggleSelection(item);
    // The document is told of one object only, the last in the list that is selected after the
    // toggling. If the toggling left none selected, nothing is reported.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->IsSelected()) {
            m_view.GetDocCtrl().SelectItem(Reported(*it, m_doc.GetProject()), &m_view);
            return;
        }
    }
}

bool RouteViewUpdates::ToggleSelection(CMapItem* item)
{
    if (!item)
        return false;
    const bool deselected = m_view.CMapView::ToggleSelection(item);
    // Only an item that is selected after the toggle is reported. Deselecting shows in the return
    // value and leaves the document uninformed.
    if (item->IsSelected())
        m_view.GetDocCtrl().SelectItem(Reported(item, m_doc.GetProject()), &m_view);
    return deselected;
}

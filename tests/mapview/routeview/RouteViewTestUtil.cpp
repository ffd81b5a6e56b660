/*
 * Builds the surroundings of the map view tests: a document with two views, a fake window, and a
 * window layer that replaces the real one for the length of a test. FillProject supplies objects
 * at positions that can be worked out from their indices, and the item factory turns them into
 * fakes that draw the points given by Positions. TearDown undoes the steps of SetUp in the reverse
 * order.
 */
#include "mapview/routeview/RouteViewTestUtil.h"

#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "platform/gui/MessageBox.h"
#include "support/SettingsText.h"

namespace routeviewtest {

// Points come out as longitude, latitude. The segments of a track are run together without a mark
// between them, and an item that is no point, route or track gives an empty list.
std::vector<std::pair<double, double>> Positions(const MetaItem& item)
{
    std::vector<std::pair<double, double>> out;
    const auto add = [&](const Wpts& list) {
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i)
            out.emplace_back(list.m_points.GetAt(i)->m_lon, list.m_points.GetAt(i)->m_lat);
    };
    if (const Waypoint* point = item.GetPoint())
        out.emplace_back(point->m_lon, point->m_lat);
    else if (const Route* route = item.GetRoute())
        add(*route);
    else if (const Track* track = item.GetTrack())
        for (unsigned i = 0; i < track->m_segments.GetCount(); ++i)
            add(*track->m_segments.GetAt(i));
    return out;
}

// Names are the indices within each kind. The kinds are kept apart by latitude: waypoints at 40,
// routes from 0 to 1, tracks from -10 downwards. Segment 1 of track 0, for example, runs from (0,
// -11) to (0.5, -11.5).
void FillProject(ProjectData& project, int waypoints, int routes, int tracks)
{
    const auto point = [](double lon, double lat) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = lon;
        p->m_lat = lat;
        return p;
    };
    for (int i = 0; i < waypoints; ++i) {
        auto p = point(-20 + 0.001 * i, 40);
        p->SetName(std::to_wstring(i));
        project.m_waypoints.m_points.Add(std::move(p));
    }
    for (int i = 0; i < routes; ++i) {
        auto route = std::make_unique<Route>();
        route->m_name = std::to_wstring(i);
        route->m_points.Add(point(i, 0));
        route->m_points.Add(point(i + 0.5, 1));
        project.m_routes.Add(std::move(route));
    }
    for (int i = 0; i < tracks; ++i) {
        auto track = std::make_unique<Track>();
        track->m_name = std::to_wstring(i);
        for (int s = 0; s < 2; ++s) {
            auto segment = std::make_unique<TrkSeg>();
            segment->m_points.Add(point(i, -10 - s));
            segment->m_points.Add(point(i + 0.5, -10.5 - s));
            track->m_segments.Add(std::move(segment));
        }
        project.m_tracks.Add(std::move(track));
    }
}

void RouteViewTest::SetUp()
{
    GetKeyStateTracker().Reset();
    DocFixture::SetUp();
    m_previousLayer = SetWindowLayer(layer);
    view = std::make_unique<CRouteMapView>(*doc);
    view->SetWindow(&window);
    view->OnSize(800, 600);
    // Set before the view joins the document, so that no real item is made. The name is narrowed
    // character by character, which suits the plain digits of FillProject.
    view->SetItemFactory([this](IDocCtrl&, const MetaItem& item) -> std::unique_ptr<CMapItem> {
        ++made;
        std::wstring name;
        item.GetName(name);
        const char kind = item.GetKind() == MetaItem::kPoint   ? 'W'
                          : item.GetKind() == MetaItem::kRoute ? 'R'
                                                               : 'T';
        auto fake = std::make_unique<lvtest::FakeMapItem>(kind + std::string(name.begin(), name.end()),
                                                          Positions(item), &log);
        fake->meta = item;
        return fake;
    });
    doc->AddView(&other);
    doc->AddView(view.get());
}

// The views leave the document before the map view is destroyed, and that happens while the
// document it refers to still exists. The earlier window layer comes back once the view is gone.
void RouteViewTest::TearDown()
{
    doc->RemoveView(view.get());
    doc->RemoveView(&other);
    view.reset();
    SetWindowLayer(m_previousLayer);
    DocFixture::TearDown();
    GetKeyStateTracker().Reset();
}

CPoint RouteViewTest::Px(double lon, double lat)
{
    CPoint p;
    EXPECT_TRUE(view->GetServer()->GeoToClientPt(lon, lat, &p, 0));
    return p;
}

std::vector<std::string> RouteViewTest::ItemNames()
{
    std::vector<std::string> names;
    for (CMapItem* item : view->GetItems())
        names.push_back(static_cast<lvtest::FakeMapItem*>(item)->Name());
    return names;
}

// Changes a copy and hands it to the document, so that the change takes the same path as one made
// by the user. A failed assertion leaves just this helper; the calling test goes on with the old
// settings.
void RouteViewTest::ApplySetting(const wchar_t* key, const wchar_t* value)
{
    Settings copy = doc->GetSettings();
    ASSERT_TRUE(lvtest::SetSettingFromText(copy, key, value)) << std::string(key, key + wcslen(key));
    doc->ApplySettings(copy);
}

} // namespace routeviewtest

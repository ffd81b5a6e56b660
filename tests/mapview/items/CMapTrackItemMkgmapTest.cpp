// A Ctrl drag of a track point on a map that mkgmap compiled with --route from
// tests/data/garmin/town.osm (a 5 x 5 grid of junctions, node id = row and column digit),
// routed by the real router: every point the drag leaves in the track lies on the roads
// of the source, within one map unit of one of its way nodes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/routing/GarminRouter.h"
#include "garmin/img/routing/PathProfileFoot.h"
#include "garmin/img/routing/RouteJob.h"
#include "mapview/items/CMapTrackItem.h"
#include "mapview/items/MapItemTestUtil.h"
#include "model/items/Track.h"
#include "support/ScriptedMapServer.h"
#include "support/TestSupport.h"

namespace {

// Routes on the fixture's map with the router the map view's Garmin source runs.
class RoutedMap : public lvtest::ScriptedMapServer {
public:
    explicit RoutedMap(GarminSubImage* image) { m_router.AddSubImage(image); }
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override
    {
        ++routed;
        return ::ComputeRoute(m_router, from, to, profile, callback, data);
    }
    int routed = 0;

private:
    GarminRouter m_router;
};

// A number of the .osm, whatever the locale.
double Number(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// Longitude and latitude of every node a way of the .osm refers to.
std::vector<std::pair<double, double>> WayNodes(const std::filesystem::path& osm)
{
    const std::string text = lvtest::ReadFileBytes(osm);
    std::map<std::string, std::pair<double, double>> nodes;
    const std::regex node(R"(<node id='(\d+)'[^>]*lat='([-.0-9]+)' lon='([-.0-9]+)')");
    for (std::sregex_iterator it(text.begin(), text.end(), node), end; it != end; ++it)
        nodes[(*it)[1]] = {Number((*it)[3]), Number((*it)[2])};
    std::set<std::string> used;
    const std::regex ref(R"(<nd ref='(\d+)')");
    for (std::sregex_iterator it(text.begin(), text.end(), ref), end; it != end; ++it)
        used.insert((*it)[1]);
    std::vector<std::pair<double, double>> out;
    for (const std::string& id : used) {
        EXPECT_TRUE(nodes.count(id)) << "node " << id;
        if (nodes.count(id))
            out.push_back(nodes[id]);
    }
    return out;
}

class TrackItemMkgmap : public itemtest::ItemTest {};

TEST_F(TrackItemMkgmap, CtrlDragFollowsTheRoadsOfTheSource)
{
    LV_REQUIRE_GARMIN_FIXTURE(files, lvtest::GarminFixture::Routable);
    lvtest::GarminFixtureMap map = lvtest::OpenGarminFixtureMap(files.img);
    ASSERT_NE(map.image, nullptr);
    const auto nodes = WayNodes(files.osm);
    ASSERT_GT(nodes.size(), 25u);

    // Junctions fall on whole pixels: town.osm's positions are whole thousandths.
    server.lon0 = 8.5;
    server.lat0 = 47.52;
    const auto pixel = [](double lon, double lat) {
        return CPoint(
            static_cast<int>(std::lround((lon - 8.5) / itemtest::LinearServer::kDegreesPerPixel)),
            static_cast<int>(std::lround((47.52 - lat) / itemtest::LinearServer::kDegreesPerPixel)));
    };
    // Junctions 21, 23 and 25 in a straight track; 23 is dragged with Ctrl onto 43.
    auto track = std::make_unique<Track>();
    track->m_segments.Add(std::make_unique<TrkSeg>());
    for (double lon : {8.5020, 8.5150, 8.5280}) {
        auto point = std::make_unique<Waypoint>();
        point->m_lon = lon;
        point->m_lat = 47.5060;
        track->m_segments.GetAt(0)->m_points.Add(std::move(point));
    }
    CMapTrackItem item(ctrl.get(), Project().m_tracks.Add(std::move(track)));
    item.SetSelected(true);

    RoutedMap routing(map.image.get());
    itemtest::LinearServer edit(&routing);
    edit.lon0 = server.lon0;
    edit.lat0 = server.lat0;
    auto context = std::make_unique<RoutingContext>();
    context->profile = std::make_unique<PathProfileFoot>();
    const CPoint from = pixel(8.5150, 47.5060);
    const CPoint to = pixel(8.5150, 47.5140);
    bool alone = false;
    ASSERT_TRUE(item.CanDrag(&server, from, &alone));
    ASSERT_TRUE(alone);
    ASSERT_TRUE(item.BeginDrag(&server, from, context));
    item.DragMove(&edit, to, true);
    item.GetRerouter().Wait();
    ASSERT_EQ(item.GetRerouter().GetState(), TrackRerouter::kDone);
    ASSERT_TRUE(item.EndDrag(&server, to));
    EXPECT_EQ(routing.routed, 2) << "one leg on either side of the point";

    const TrkSeg* seg = Project().m_tracks.GetAt(0)->m_segments.GetAt(0);
    ASSERT_GT(seg->m_points.GetCount(), 5u) << "the legs follow the grid's roads";
    bool passes = false;
    for (unsigned i = 0; i < seg->m_points.GetCount(); ++i) {
        const Waypoint* p = seg->m_points.GetAt(i);
        double nearest = std::numeric_limits<double>::max();
        for (const auto& [lon, lat] : nodes)
            nearest = std::min(nearest, std::max(std::abs(p->m_lon - lon), std::abs(p->m_lat - lat)));
        EXPECT_LE(nearest, lvtest::kMapUnit) << "point " << i << " at " << p->m_lon << ", " << p->m_lat;
        passes |= std::abs(p->m_lon - 8.5150) <= lvtest::kMapUnit &&
                  std::abs(p->m_lat - 47.5140) <= lvtest::kMapUnit;
    }
    EXPECT_TRUE(passes) << "the track goes through junction 43";
}

} // namespace

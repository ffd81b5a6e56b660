// Routing an item on a scripted map server: the questions before any leg, the legs joined
// without doubled points, Cancel, and the track that is inserted.
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "support/DocTestFixture.h"
#include "support/ScriptedMapServer.h"

namespace {

const wchar_t kCaption[] = L"Command 33008";
const wchar_t kNoMap[] = L"The Garmin map is not available.\n"
                         L"Please proceed to preferences and enter a valid Garmin map path.";
const wchar_t kNoPath[] =
    L"Routing failed.\nNo valid path found to connect the wanted points using the current "
    L"profile.";

using LatLon = std::pair<double, double>;

class RouteItemTest : public lvtest::DocFixture {
protected:
    void SetUp() override
    {
        // The base part has to run first, because the lines below already use doc. The view gets
        // its server before it is added, and profile 1 is set last, so a test starts ready to
        // route unless it changes one of the two.
        DocFixture::SetUp();
        view.server = &map;
        doc->AddView(&view);
        SetProfile(1);
    }
    void SetProfile(int type)
    {
        // Works on a copy of the whole settings, so applying it changes the profile and leaves the
        // other values as they were.
        Settings settings = doc->GetSettings();
        settings.m_RoutingProfileType = type;
        doc->ApplySettings(settings);
    }
    Route* AddRoute(const std::wstring& name, const std::vector<LatLon>& points)
    {
        Route* route = doc->GetProject().m_routes.Add(std::make_unique<Route>());
        route->m_name = name;
        for (const auto& [lat, lon] : points) {
            auto point = std::make_unique<Waypoint>();
            // The name uses the count before this point is added, so three points become p0, p1
            // and p2.
            point->SetName(L"p" + std::to_wstring(route->m_points.GetCount()));
            point->m_lat = lat;
            point->m_lon = lon;
            route->m_points.Add(std::move(point));
        }
        return route;
    }
    static MetaItem Item(Route* route)
    {
        MetaItem item;
        item.SetRoute(route);
        return item;
    }
    // Checks caption and icon of each recorded box on the way and returns just the texts, so a
    // test compares one list. It has to use EXPECT, since a gtest ASSERT does not compile in a
    // function that returns a value.
    std::vector<std::wstring> Boxes() const
    {
        std::vector<std::wstring> texts;
        for (const auto& box : fakes.frame.boxes) {
            EXPECT_EQ(box.caption, kCaption);
            EXPECT_EQ(box.icon, BoxIcon::Warning);
            texts.push_back(box.text);
        }
        return texts;
    }
    const SmartArray<Track>& Tracks() const { return doc->GetProject().m_tracks; }
    // Flattens the segments into one list in track order. The borders between segments are lost,
    // so a test that cares about them has to check the segment count itself.
    static std::vector<LatLon> Points(const Track& track)
    {
        std::vector<LatLon> out;
        for (unsigned s = 0; s < track.m_segments.GetCount(); ++s) {
            const TrkSeg& segment = *track.m_segments.GetAt(s);
            for (unsigned i = 0; i < segment.m_points.GetCount(); ++i)
                out.emplace_back(segment.m_points.GetAt(i)->m_lat, segment.m_points.GetAt(i)->m_lon);
        }
        return out;
    }

    lvtest::ScriptedMapServer map;
    lvtest::RoutableMapView view;
};

} // namespace

TEST_F(RouteItemTest, NothingIsRoutedWithoutAMapOrAProfile)
{
    Route* route = AddRoute(L"R", {{47, 11}, {47.01, 11.01}});
    lvtest::ScriptedMapServer empty(false);
    struct Case {
        const char* name;
        IMapServer* server;
        int profile;
        const wchar_t* box;
    };
    // The first two cases have a valid profile and the third has a usable map, so each box can
    // have only one cause.
    const Case cases[] = {
        {"no view answers", nullptr, 1, kNoMap},
        {"the map holds no map", &empty, 1, kNoMap},
        {"routing off", &map, 0,
         L"Routing is currently disabled.\nPlease select a routing profile from "
         L"Menu-Options-Preferences-Routing "
         L"and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes() is compared as a whole list, so a box left from the case before would fail this
        // one.
        fakes.frame.boxes.clear();
        view.server = c.server;
        SetProfile(c.profile);
        EXPECT_FALSE(doc->RouteItem(Item(route)));
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{c.box});
    }
    // The refusals come before the work: neither server was asked for a leg and no progress was
    // started.
    EXPECT_TRUE(map.requests.empty());
    EXPECT_EQ(empty.requests.size(), 0u);
    EXPECT_EQ(fakes.progress.started, 0);
    EXPECT_TRUE(Tracks().IsEmpty());
}

TEST_F(RouteItemTest, ASinglePointFindsNoPath)
{
    // One point makes 1 - 1 = 0 legs, so there is nothing to ask the server, yet the user still
    // gets the no-path warning.
    Route* route = AddRoute(L"R", {{47, 11}});
    EXPECT_FALSE(doc->RouteItem(Item(route)));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{kNoPath});
    EXPECT_TRUE(map.requests.empty());
    EXPECT_TRUE(Tracks().IsEmpty());
}

TEST_F(RouteItemTest, AFailedLegShowsItsStatus)
{
    struct Case {
        RouteStatus status;
        const wchar_t* box; // empty: none
    };
    const Case cases[] = {
        {RouteStatus::NoRoutingData,
         L"Routing failed.\nYour current map doesn't contain routing information."},
        {RouteStatus::OutOfMemory,
         L"Routing failed.\nThere is not enough memory available to calculate the path. To solve the problem "
         L"please use a smaller map or reduce the routing distance."},
        {RouteStatus::NoPath, kNoPath},
        {RouteStatus::Cancelled, L""},
    };
    // Three points make two legs. The status sits on the second one, so the failure comes after a
    // leg that went through, and what that leg found must not stay behind as a track.
    Route* route = AddRoute(L"R", {{47, 11}, {47.01, 11}, {47.02, 11}});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        fakes.frame.boxes.clear();
        // The script is used up as legs are requested, so each case has to fill it again.
        map.legs = {{}, {{}, true, c.status}};
        EXPECT_FALSE(doc->RouteItem(Item(route)));
        EXPECT_EQ(Boxes(), std::wstring(c.box).empty() ? std::vector<std::wstring>{}
                                                       : std::vector<std::wstring>{c.box});
    }
    // Checked once after the loop: nothing removes tracks between the cases, so one left by any of
    // the four would still show here.
    EXPECT_TRUE(Tracks().IsEmpty());
}

TEST_F(RouteItemTest, CancelDuringTheSecondLegInsertsNothingAndSaysNothing)
{
    Route* route = AddRoute(L"R", {{47, 11}, {47.01, 11}, {47.02, 11}, {47.03, 11}});
    // Pumps: point 0, point 1, leg 1's poll, point 2, then leg 2's polls.
    map.legs = {{}, {{}, false, RouteStatus::NoPath, 1000}};
    // Pumps count from 1: 1 and 2 are points 0 and 1, 3 is leg 1's poll, 4 is point 2, and 5 and 6
    // are leg 2's first two polls. The cancel therefore lands while leg 2 is still being
    // calculated.
    fakes.progress.cancelAtPump = 6;
    EXPECT_FALSE(doc->RouteItem(Item(route)));
    // Four points need three legs. Two requests and an empty script show that the third leg was
    // not asked for after the cancel.
    EXPECT_EQ(map.requests.size(), 2u);
    EXPECT_TRUE(map.legs.empty());
    EXPECT_TRUE(fakes.frame.boxes.empty());
    EXPECT_TRUE(Tracks().IsEmpty());
    EXPECT_FALSE(doc->GetCmdProcessor().CanUndo());
}

TEST_F(RouteItemTest, LegsJoinWithoutDoubledPoints)
{
    Route* route = AddRoute(L"R", {{47, 11}, {47.01, 11.01}, {47.02, 11}});
    route->m_points.GetAt(2)->SetName(L"goal");
    // Leg 1 ends a hair off its goal, leg 2 starts there; leg 2 stops short of the last
    // point, which is then added whole.
    map.legs = {{{{47, 11}, {47.005, 11.002}, {47.01 + 1e-8, 11.01}}},
                {{{47.01, 11.01 - 1e-8}, {47.015, 11.008}, {47.0199, 11}}}};
    ASSERT_TRUE(doc->RouteItem(Item(route)));
    ASSERT_EQ(Tracks().GetCount(), 1u);
    const Track& track = *Tracks().GetAt(0);
    ASSERT_EQ(track.m_segments.GetCount(), 1u);
    // Leg 1 gives three points. Leg 2's first point is 1e-8 off the one before and is dropped, so
    // the joint keeps leg 1's value and two more points follow. The last of them, 47.0199, is 1e-4
    // short of the goal, so the route's own 47.02 is added: 3 + 2 + 1 = 6.
    EXPECT_EQ(Points(track), (std::vector<LatLon>{{47, 11},
                                                  {47.005, 11.002},
                                                  {47.01 + 1e-8, 11.01},
                                                  {47.015, 11.008},
                                                  {47.0199, 11},
                                                  {47.02, 11}}));
    const SmartArray<Waypoint>& points = track.m_segments.GetAt(0)->m_points;
    EXPECT_EQ(points.GetAt(0)->Name(), L"p0") << "the first point is a copy";
    EXPECT_EQ(points.GetAt(5)->Name(), L"goal") << "so is a last point the legs did not reach";
    EXPECT_TRUE(points.GetAt(1)->Name().empty());
    // Latitude first, from each point to the next.
    ASSERT_EQ(map.requests.size(), 2u);
    // The second request starts at the route's own point, 47.01 exactly, and not at 47.01 + 1e-8
    // where leg 1 ended. A small miss in one leg is therefore not carried into the next.
    EXPECT_EQ(map.requests[1].from[0], 47.01);
    EXPECT_EQ(map.requests[1].to[1], 11);
    EXPECT_EQ(map.requests[1].profile, L"Car");
    // The count is of legs, starting at 1, not of points: three points give 1/2 and 2/2.
    EXPECT_EQ(fakes.progress.texts, (std::vector<std::wstring>{L"Calculating route segment 1/2.",
                                                               L"Calculating route segment 2/2."}));
    EXPECT_TRUE(fakes.frame.boxes.empty());
}

TEST_F(RouteItemTest, TheNewTrackIsNamedAfterItemAndProfile)
{
    struct Case {
        int profile;
        const wchar_t* name;
    };
    // Types 1 and 5 add the name of their profile; 9 has no such name here and falls back to
    // "routed". As 9 comes last, it is still set when the segment is routed further down.
    const Case cases[] = {{1, L"Tour.Car"}, {5, L"Tour.Pedestrian"}, {9, L"Tour.routed"}};
    Track* tour = doc->GetProject().m_tracks.Add(std::make_unique<Track>());
    tour->m_name = L"Tour";
    tour->m_color = 0x123456;
    tour->m_lineType = Track::kLineDotted;
    auto segment = std::make_unique<TrkSeg>();
    for (int i = 0; i < 3; ++i) {
        auto point = std::make_unique<Waypoint>();
        point->m_lat = 47 + i * 0.01;
        point->m_lon = 11;
        segment->m_points.Add(std::move(point));
    }
    tour->m_segments.Add(std::move(segment));
    MetaItem item;
    item.SetTrack(tour);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        SetProfile(c.profile);
        ASSERT_TRUE(doc->RouteItem(item));
        const Track& routed = *Tracks().GetAt(Tracks().GetCount() - 1);
        EXPECT_EQ(routed.m_name, c.name);
        EXPECT_EQ(routed.m_color, 0x123456u) << "the default RoutingTrackColor takes the item's";
        EXPECT_EQ(routed.m_lineType, Track::kLineDotted);
    }
    EXPECT_EQ(Tracks().GetCount(), 4u) << "appended after the tracks";
    // Each of the three routings is one undo step of its own. With the tour itself that makes the
    // four tracks counted above.
    EXPECT_EQ(lvtest::UndoNames(*doc), std::vector<std::wstring>(3, kCaption));

    Settings settings = doc->GetSettings();
    // A colour and line of the settings' own now win over the item's 0x123456 and dotted line,
    // which the loop above saw copied.
    settings.m_RoutingTrackColor = 0xFF;
    settings.m_RoutingTrackLine = Track::kLineSolid;
    doc->ApplySettings(settings);
    MetaItem first;
    // The item carries the segment together with its track, because the new name is built from the
    // track's: "Tour" becomes "Tour(Segment)" before the profile suffix.
    first.SetTrackSegment(tour->m_segments.GetAt(0), tour);
    ASSERT_TRUE(doc->RouteItem(first));
    const Track& routed = *Tracks().GetAt(Tracks().GetCount() - 1);
    EXPECT_EQ(routed.m_name, L"Tour(Segment).routed");
    EXPECT_EQ(routed.m_color, 0xFFu);
    EXPECT_EQ(routed.m_lineType, Track::kLineSolid);
}

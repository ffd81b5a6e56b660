// Items keep the plane coordinates of their lines between paints. Whatever changed since
// the last paint (the view, the projection, the points), a kept item must draw exactly
// what an item drawing for the first time draws.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapview/items/CMapTrackItem.h"
#include "mapview/items/ItemDrawingTestUtil.h"
#include "mapview/items/LabelList.h"
#include "mapview/items/MapItemTestUtil.h"
#include "mapview/servers/ProjMapServer.h"
#include "model/items/Track.h"

namespace {

// The polylines drawn, each with the points of one call.
class PolylineLog : public itemtest::ShapeRecordingDC {
public:
    bool Polyline(const CPoint* points, int count) override
    {
        lines.emplace_back(points, points + count);
        return true;
    }
    bool PolylineTo(const CPoint* points, int count) override
    {
        // The marker starts a new entry, so a line drawn in one Polyline call and the same line
        // continued with PolylineTo do not compare equal. The comparison thus covers how the calls
        // are split as well as the points.
        lines.emplace_back(1, CPoint(-1, -1)); // marks the join
        lines.back().insert(lines.back().end(), points, points + count);
        return true;
    }
    std::vector<std::vector<CPoint>> lines;
};

// Writes one bracketed row for each recorded call, so a failed comparison shows which call and
// which pixel differ.
std::string Show(const std::vector<std::vector<CPoint>>& lines)
{
    std::string out;
    for (const auto& line : lines) {
        out += "[";
        for (const CPoint& p : line)
            out += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
        out += "]\n";
    }
    return out;
}

// A winding line of `count` points about (lon, lat), about `reach` degrees each way.
std::unique_ptr<TrkSeg> Winding(int count, double lon, double lat, double reach, int seed)
{
    auto segment = std::make_unique<TrkSeg>();
    for (int i = 0; i < count; ++i) {
        auto point = std::make_unique<Waypoint>();
        // The shape depends only on the arguments, so each run draws the same line. The seed
        // shifts the phase, which gives segments different shapes. With 400 points and seed 0, t
        // runs from 0 to 19.95.
        const double t = i * 0.05 + seed;
        point->m_lon = lon + reach * std::sin(t) * std::cos(0.37 * t);
        // Latitude swings 0.6 as far as longitude. About (10, 45) with reach 1.0, the line stays
        // within longitudes 9 to 11 and latitudes 44.4 to 45.6.
        point->m_lat = lat + reach * std::cos(1.3 * t) * 0.6;
        segment->m_points.Add(std::move(point));
    }
    return segment;
}

class PlaneCacheTest : public itemtest::ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        auto track = std::make_unique<Track>();
        track->m_name = L"T";
        track->m_segments.Add(Winding(400, 10, 45, 1.0, 0));
        track->m_segments.Add(Winding(300, 10.5, 45.3, 0.8, 7));
        // The track is moved into the project and m_track points at it there, so the steps of a
        // test edit the same track that the items draw.
        m_track = Project().m_tracks.Add(std::move(track));
        m_server.SetClientRect(&m_rect);
        m_server.SetScale(2000000, 1);
        m_server.SetCenter(10, 45);
    }
    std::vector<std::vector<CPoint>> Draw(CMapTrackItem& item)
    {
        // A new recorder for each draw keeps the calls of earlier paints out of the comparison.
        PolylineLog dc;
        LabelList labels;
        item.Draw(dc, &m_server, nullptr, nullptr, labels);
        return dc.lines;
    }
    TrkSeg& Segment(unsigned s) { return *m_track->m_segments.GetAt(s); }

    CRect m_rect{0, 0, 800, 600};
    ProjMapServer m_server;
    Track* m_track = nullptr;
};

TEST_F(PlaneCacheTest, AKeptItemDrawsAsANewOneAfterEachChange)
{
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, so their order matters. Moving a point to longitude 9.0 takes
    // it out of view only because the step before last narrowed the window to start at 9.8, and
    // the last step lets it convert again.
    const Step steps[] = {
        {"first paint", [] {}},
        {"again unchanged", [] {}},
        {"panned", [&] { m_server.SetCenter(10.4, 45.2); }},
        {"zoomed", [&] { m_server.SetScale(1000000, 1.7); }},
        {"resized",
         [&] {
             const CRect rect(0, 0, 500, 700);
             m_server.SetClientRect(&rect);
         }},
        {"other projection",
         [&] { ASSERT_TRUE(m_server.SetProjection(L"+proj=merc +ellps=WGS84", -180, 180, -85, 85)); }},
        // Points west of 9.8 no longer convert: the lines break there.
        {"narrower window", [&] { ASSERT_TRUE(m_server.SetProjection(nullptr, 9.8, 180, -90, 90)); }},
        {"a point moved", [&] { Segment(0).m_points.GetAt(10)->m_lon += 0.3; }},
        {"a point moved out of the window", [&] { Segment(1).m_points.GetAt(5)->m_lon = 9.0; }},
        {"points appended",
         [&] {
             // Segment 1 grows from 300 to 350 points while its first 300 stay as they were at the
             // last paint. Coordinates kept for those alone would leave out the new tail.
             auto more = Winding(50, 11, 45.5, 0.2, 3);
             for (unsigned i = 0; i < more->m_points.GetCount(); ++i)
                 Segment(1).m_points.Add(std::make_unique<Waypoint>(*more->m_points.GetAt(i)));
         }},
        {"the list made anew, shorter",
         [&] {
             // The same list object goes from 400 points to 120 different ones, so neither the
             // list's address nor its old length can vouch for coordinates kept from before.
             Segment(0).m_points.DeleteAll();
             auto fresh = Winding(120, 10.2, 44.9, 0.5, 11);
             for (unsigned i = 0; i < fresh->m_points.GetCount(); ++i)
                 Segment(0).m_points.Add(std::make_unique<Waypoint>(*fresh->m_points.GetAt(i)));
         }},
        {"a segment added", [&] { m_track->m_segments.Add(Winding(80, 10.1, 45.1, 0.3, 5)); }},
        {"back to the first projection",
         [&] { ASSERT_TRUE(m_server.SetProjection(nullptr, -180, 180, -90, 90)); }},
    };
    // This one item lives through all the steps and carries over whatever it kept. The item it is
    // compared with is made after each change and has no earlier paint to draw on.
    CMapTrackItem kept(ctrl.get(), m_track);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const auto drawn = Draw(kept);
        CMapTrackItem fresh(ctrl.get(), m_track);
        const auto expected = Draw(fresh);
        // Two empty recordings would be equal, so the step must have drawn something for the
        // comparison to mean anything.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Show(drawn), Show(expected));
    }
}

// The first paint through the kept coordinates gives the server's own conversion.
TEST_F(PlaneCacheTest, PlanePointsAreTheServersClientPoints)
{
    // Segment 0 winds between about 9 and 11 degrees, so a window starting at 9.8 makes some
    // points convert and others fail, and both outcomes are compared.
    ASSERT_TRUE(m_server.SetProjection(nullptr, 9.8, 180, -90, 90));
    const TrkSeg& segment = Segment(0);
    const unsigned count = segment.m_points.GetCount();
    std::vector<double> lonLat;
    // Longitude and latitude alternate: point i has its longitude at 2 * i and its latitude at 2 *
    // i + 1.
    for (unsigned i = 0; i < count; ++i)
        lonLat.insert(lonLat.end(), {segment.m_points.GetAt(i)->m_lon, segment.m_points.GetAt(i)->m_lat});
    std::vector<CPoint> direct(count), planar(count);
    // Plain bool arrays are used because std::vector<bool> packs its elements and has no bool
    // pointer to hand out.
    auto directOk = std::make_unique<bool[]>(count), planarOk = std::make_unique<bool[]>(count);
    const int n = m_server.GeoToClientPts(lonLat.data(), int(count), direct.data(), directOk.get(), 1);
    std::vector<double> xy(2 * count);
    // The two-step way, first to the plane and then to client pixels, must give the same count,
    // flags and pixels as the direct call above.
    m_server.ToPlane(lonLat.data(), int(count), xy.data());
    EXPECT_EQ(m_server.PlaneToClientPts(xy.data(), int(count), planar.data(), planarOk.get()), n);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, int(count)); // some lie west of the window
    for (unsigned i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // The flags must agree for each point, but pixels are compared only where the conversion
        // succeeded. The single-point call serves as a third witness.
        ASSERT_EQ(planarOk[i], directOk[i]);
        if (directOk[i]) {
            CPoint one;
            ASSERT_TRUE(m_server.GeoToClientPt(lonLat[2 * i], lonLat[2 * i + 1], &one, 1));
            EXPECT_EQ(planar[i], direct[i]);
            EXPECT_EQ(planar[i], one);
        }
    }
}

} // namespace

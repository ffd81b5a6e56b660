/*
 * Exercises the two stages of ProjMapServer: a projection with its longitude and latitude window
 * turns degrees into metres, then scale, zoom and centre turn metres into client pixels, and back.
 * Metres per pixel come to scale x zoom / 3000, so 50000000 x 3 gives 50000. Each test builds its
 * own servers, so no state carries over. Drawing is observed through a recording device context
 * and through the extent the server reports. Tests of refused calls compare the view before and
 * after, since a failure has to leave it as it was.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mapview/MapViewTestUtil.h"
#include "mapview/servers/ProjMapServer.h"
#include "model/items/TrackOutline.h"
#include "resources/BinaryMaps.h"

using mapviewtest::PartsOutline;
using mapviewtest::RecordingDC;

namespace {

// The map's centre lands in the middle, (400, 300); the expected pixels below are offsets from
// that point.
const CRect kClient(0, 0, 800, 600);

// A server over an 800 x 600 view at its initial state (1 pixel = 50 km, centre 0, 0).
struct Server : ProjMapServer {
    Server() { SetClientRect(&kClient); }
};

void AddLine(ProjMapServer& server, PartsOutline::Part points, COLORREF color = 0x0000FF)
{
    // The range from 0 to the largest double keeps the line visible at whatever scale a test sets.
    server.AddOutline(std::make_unique<PartsOutline>(std::vector<PartsOutline::Part>{std::move(points)}), 0,
                      std::numeric_limits<double>::max(), color);
}

} // namespace

TEST(ProjMapServer, InitialStateProjectsAroundTheCentre)
{
    Server server;
    EXPECT_DOUBLE_EQ(server.GetUnitsPerPixelX(), 50000);
    EXPECT_EQ(server.GetScale(), 50000000);
    EXPECT_DOUBLE_EQ(server.GetZoom(), 3.0);
    // echo "0 45" | proj +proj=eqc +ellps=WGS84 +over +lat_0=0 +lon_0=-90: 5009377.085697 m north.
    double x = 0, y = 0;
    ASSERT_TRUE(server.GeoToClient(0, 45, &x, &y, 0));
    EXPECT_NEAR(x, 400, 1e-9);
    // 5009377.085697 m / 50000 m per pixel = 100.18754171 pixels. Client y grows downwards, so the
    // distance north is 300 - y.
    EXPECT_NEAR(300 - y, 100.18754171, 1e-8);
    double lon = 0, lat = 0;
    ASSERT_TRUE(server.ClientToGeo(x, y, &lon, &lat, 0));
    EXPECT_NEAR(lon, 0, 1e-12);
    EXPECT_NEAR(lat, 45, 1e-12);

    std::wstring name;
    ASSERT_TRUE(server.GetName(name));
    EXPECT_EQ(name, L"World (Equidistant Cylindrical (Plate Carree))");
    MapInfo info;
    ASSERT_TRUE(server.GetInfo(info));
    EXPECT_EQ(info.m_source, L"built in");
    EXPECT_EQ(info.m_bitsPerPixel, 24);
    EXPECT_EQ(info.m_scale, 50000000);
    EXPECT_EQ(server.GetKind(), L"cbc6bb23-034d-4bf8-9d0c-d25a586c3cb1");
    EXPECT_EQ(server.ComputeRoute(nullptr, nullptr, nullptr, nullptr, nullptr).status,
              RouteStatus::NoRoutingData);
}

// In a window wider than one world, a longitude outside it is shifted by 360 degrees to get
// inside: 190 in -540..180 is taken as -170. In a window of exactly one world 190 is refused
// rather than folded. A longitude already inside keeps its own place, so 400 in -180..540 stays
// one world east of 40.
TEST(ProjMapServer, WorldCopiesBothWays)
{
    struct Case {
        double lonMin, lonMax, lon;
        bool ok;
        double same; // the longitude it projects as
    };
    const Case cases[] = {
        {-180, 180, 190, false, 0},  {-540, 180, 190, true, -170},  {-180, 540, -200, true, 160},
        {-180, 540, 400, true, 400}, {-180, 180, -180, true, -180}, {-180, 180, -181, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lonMin << ".." << c.lonMax << " lon " << c.lon);
        Server server;
        ASSERT_TRUE(server.SetProjection(nullptr, c.lonMin, c.lonMax, -90, 90));
        double x = 0, y = 0, sx = 0, sy = 0;
        ASSERT_EQ(server.Forward(c.lon, 10, &x, &y), c.ok);
        if (!c.ok)
            continue;
        // Projecting the equivalent longitude through the same server gives the expected metres
        // without repeating the projection's formula. Refused rows never read `same`.
        ASSERT_TRUE(server.Forward(c.same, 10, &sx, &sy));
        EXPECT_DOUBLE_EQ(x, sx);
        EXPECT_DOUBLE_EQ(y, sy);
    }
}

TEST(ProjMapServer, InverseFoldsIntoTheWorld)
{
    // Longitude 180 comes back as -180; beyond the window there is no position.
    Server server;
    ASSERT_TRUE(server.SetProjection(L"+proj=eqc +ellps=WGS84 +over +lon_0=0", -180, 540, -90, 90));
    // Along the equator one degree is a x pi / 180 = 111319.49 m, so x can be written as a number
    // of degrees: 400 * degree lies in the second world and comes back as 400 - 360 = 40.
    const double a = 6378137.0, degree = a * M_PI / 180;
    struct Case {
        double x;
        bool ok;
        double lon;
    };
    const Case cases[] = {{180 * degree, true, -180}, {400 * degree, true, 40}, {-90 * degree, true, -90},
                          {539 * degree, true, 179},  {541 * degree, false, 0}, {-181 * degree, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x / degree);
        double lon = 0, lat = 0;
        ASSERT_EQ(server.Inverse(c.x, 0, &lon, &lat), c.ok);
        if (c.ok) {
            EXPECT_NEAR(lon, c.lon, 1e-9);
        }
    }
}

// SetZoom may trade zoom for scale but keeps their product, and with it the metres per pixel:
// 25000 x 25 = 625000 becomes 100000 x 6.25, and 25000 x 0.5 = 12500 becomes 2500 x 5. At the end
// scales 2500 and 50000000 there is nothing further to move to, so the zoom stays as given. The
// refused zooms 0.05, 150 and NaN change neither value.
TEST(ProjMapServer, ZoomNormalisation)
{
    struct Case {
        int scale;
        double zoomBefore, zoom;
        bool ok;
        int scaleAfter;
        double zoomAfter;
    };
    const Case cases[] = {
        {2500, 1, 0.05, false, 2500, 1},         {2500, 1, 0.5, true, 2500, 0.5},
        {25000, 1, 25, true, 100000, 6.25},      {25000, 1, 0.5, true, 2500, 5},
        {50000000, 3, 100, true, 50000000, 100}, {50000000, 3, 150, false, 50000000, 3},
        {50000000, 3, NAN, false, 50000000, 3},  {1000000, 2, 20, true, 2000000, 10},
        {3000, 2, 0.5, true, 3000, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " x " << c.zoom);
        Server server;
        ASSERT_TRUE(server.SetScale(c.scale, c.zoomBefore));
        EXPECT_EQ(server.SetZoom(c.zoom), c.ok);
        EXPECT_EQ(server.GetScale(), c.scaleAfter);
        EXPECT_DOUBLE_EQ(server.GetZoom(), c.zoomAfter);
    }
    // SetScale refuses a zero denominator and a zoom of 0.001, and the initial 50000000 x 3 stays.
    Server server;
    EXPECT_FALSE(server.SetScale(0, 1));
    EXPECT_FALSE(server.SetScale(25000, 0.001));
    EXPECT_EQ(server.GetScale(), 50000000);
    EXPECT_DOUBLE_EQ(server.GetZoom(), 3);
}

// Here `larger` asks for the larger denominator, which shows more ground. The start need not be a
// scale of the table: 3000 goes to its neighbours 5000 and 2500, 1 goes up to 2500, and 60000000
// goes down to 50000000. Going up from 50000000 or down from 2500 fails.
TEST(ProjMapServer, NextScale)
{
    struct Case {
        int from;
        bool larger, ok;
        int next;
    };
    const Case cases[] = {{50000000, true, false, 0}, {2500, false, false, 0},
                          {3000, true, true, 5000},   {3000, false, true, 2500},
                          {5000, true, true, 12500},  {5000, false, true, 2500},
                          {1, true, true, 2500},      {60000000, false, true, 50000000}};
    Server server;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.larger ? " up" : " down"));
        // -1 is no scale, so a success that wrote nothing would fail the comparison below.
        int next = -1;
        EXPECT_EQ(server.NextScale(c.from, c.larger, &next), c.ok);
        // The output pointer may be null when the caller wants just the yes or no.
        EXPECT_EQ(server.NextScaleAt(45, 45, c.from, c.larger, nullptr), c.ok);
        if (c.ok) {
            EXPECT_EQ(next, c.next);
        }
    }
}

// The sign of the rectangle's width carries the direction of the drag: left 600 and right 200
// zooms out from 3 to 6, left 200 and right 600 zooms in to 1.5. The middle of the rectangle
// becomes the new centre.
TEST(ProjMapServer, ZoomToRect)
{
    struct Case {
        CRect rect;
        bool ok;
        double zoom;
        double lon; // of the new centre
    };
    // Dragged right to left over half the width zooms out by 2; left to right, in by 2.
    const Case cases[] = {
        {CRect(600, 150, 200, 450), true, 6, 0},
        {CRect(200, 150, 600, 450), true, 1.5, 0},
        {CRect(400, 150, 800, 450), true, 1.5, 200 * 50000 / 111319.49079327357},
        {CRect(400, 300, 400, 300), false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << " " << c.rect.right);
        Server server;
        EXPECT_EQ(server.ZoomToRect(&c.rect), c.ok);
        EXPECT_DOUBLE_EQ(server.GetZoom(), c.zoom);
        EXPECT_EQ(server.GetScale(), 50000000);
        double lon = 0, lat = 0;
        server.GetCenter(&lon, &lat);
        // In the third row the rectangle's middle is x = 600, 200 pixels right of the old centre:
        // 200 x 50000 m = 10000 km, or 89.83 degrees.
        EXPECT_NEAR(lon, c.lon, 1e-6);
    }
    // An empty client area has no width or height to measure the rectangle against.
    Server empty;
    const CRect none;
    empty.SetClientRect(&none);
    EXPECT_FALSE(empty.ZoomToRect(&kClient));
}

TEST(ProjMapServer, ScrollByMovesTheCentreUnderAPixel)
{
    Server server;
    ASSERT_TRUE(server.SetScale(5000000, 3)); // 5 km per pixel
    double lon = 0, lat = 0, x = 0, y = 0;
    // Scrolling by (100, -50) has to bring the ground under pixel (400 + 100, 300 - 50) to the
    // middle. It is read before the scroll, because afterwards that pixel shows other ground.
    ASSERT_TRUE(server.ClientToGeo(500, 250, &lon, &lat, 0));
    ASSERT_TRUE(server.ScrollBy(100, -50));
    double clon = 0, clat = 0;
    ASSERT_TRUE(server.GetCenter(&clon, &clat));
    EXPECT_NEAR(clon, lon, 1e-9);
    EXPECT_NEAR(clat, lat, 1e-9);
    ASSERT_TRUE(server.GeoToClient(lon, lat, &x, &y, 0));
    EXPECT_NEAR(x, 400, 1e-6);
    EXPECT_NEAR(y, 300, 1e-6);
    // Beyond the pole there is no position: nothing moves.
    EXPECT_FALSE(server.ScrollBy(0, -5000));
    ASSERT_TRUE(server.GetCenter(&clon, &clat));
    EXPECT_NEAR(clat, lat, 1e-9);
}

// A view state is applied as a whole or not at all. The last two refused rows carry a centre that
// is fine in itself, (30, 40), so a server that takes the centre before it meets the bad scale or
// zoom has to put the old one back.
TEST(ProjMapServer, SetViewStateRestoresOnFailure)
{
    Server server;
    ASSERT_TRUE(server.SetCenter(10, 20));
    ASSERT_TRUE(server.SetScale(100000, 2));
    MapViewState before;
    ASSERT_TRUE(server.GetViewState(before));
    double x0 = 0, y0 = 0;
    ASSERT_TRUE(server.GeoToClient(11, 21, &x0, &y0, 0));

    const MapViewState refused[] = {
        {95, 10, 1, 5000, 0},  // outside the projection window
        {30, 40, 1, 0, 0},     // no denominator
        {30, 40, 1e6, 5000, 0} // a zoom beyond the limits
    };
    for (const MapViewState& state : refused) {
        SCOPED_TRACE(state.m_lat);
        EXPECT_FALSE(server.SetViewState(state));
        MapViewState after;
        ASSERT_TRUE(server.GetViewState(after));
        EXPECT_TRUE(after.IsEqual(before));
        double x = 0, y = 0;
        // The pixel of a fixed position depends on the projected centre and the metres per pixel,
        // so it would reveal either of them left over from the refused state.
        ASSERT_TRUE(server.GeoToClient(11, 21, &x, &y, 0));
        EXPECT_DOUBLE_EQ(x, x0);
        EXPECT_DOUBLE_EQ(y, y0);
    }
    const MapViewState good{30, 40, 2.5, 25000, 7};
    ASSERT_TRUE(server.SetViewState(good));
    MapViewState after;
    ASSERT_TRUE(server.GetViewState(after));
    // The expected state has 0 where 7 was given; the other four values are as set.
    EXPECT_TRUE(after.IsEqual({30, 40, 2.5, 25000, 0}));
}

// Turning a pixel position into integers drops the fraction: -0.7 becomes 0 and -1.5 becomes -1,
// where rounding down would give -1 and -2.
TEST(ProjMapServer, IntegerPointsTruncateTowardZero)
{
    Server server;
    ASSERT_TRUE(server.SetScale(5000000, 3)); // 5 km per pixel
    struct Case {
        double x, y;
        CPoint expected;
    };
    const Case cases[] = {{-0.7, 300.2, {0, 300}}, {-1.5, 250.6, {-1, 250}}, {799.9, 499.99, {799, 499}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        double lon = 0, lat = 0;
        ASSERT_TRUE(server.ClientToGeo(c.x, c.y, &lon, &lat, 0));
        CPoint point;
        ASSERT_TRUE(server.GeoToClientPt(lon, lat, &point, 0));
        EXPECT_EQ(point, c.expected);
        double lon2 = 0, lat2 = 0;
        ASSERT_TRUE(server.ClientToGeoPt(&point, &lon2, &lat2, 0));
        // Dropping the fraction moves the point by less than one pixel, 5 km or about 0.045
        // degrees, well within this tolerance.
        EXPECT_NEAR(lon2, lon, 0.5);
    }
}

// Clamping scales both coordinates by one factor, so the point keeps its direction from the client
// origin (0, 0). For 20 east, 10 north the raw x is about 26.7 million and the factor 16777215 /
// 26.7 million = 0.63, which shrinks y as well. Cutting off x alone would turn a line drawn to the
// point.
TEST(ProjMapServer, FarPointsAreClamped)
{
    // 1 pixel = 8.3 cm: 20 degrees east lies 27 million pixels away.
    Server server;
    ASSERT_TRUE(server.SetScale(2500, 0.1));
    const double u = server.GetUnitsPerPixelX();
    struct Case {
        double lon, lat;
        // True when x is the coordinate that ends on the limit, false when y is; the other one is
        // scaled to match.
        bool clampX;
        double limit;
    };
    const Case cases[] = {{20, 10, true, 16777215},
                          {-20, -5, true, -16777216},
                          {1, 60, false, -16777216},
                          {-2, -50, false, 16777215}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat);
        double px = 0, py = 0, cx = 0, cy = 0;
        ASSERT_TRUE(server.Forward(c.lon, c.lat, &px, &py));
        ASSERT_TRUE(server.Forward(0, 0, &cx, &cy));
        // The pixel before clamping, worked out from metres relative to the map centre at (400,
        // 300). The y difference is turned round because metres grow northwards.
        const double rawX = (px - cx) / u + 400, rawY = 300 + (cy - py) / u;
        double x = 0, y = 0;
        ASSERT_TRUE(server.GeoToClient(c.lon, c.lat, &x, &y, 0));
        if (c.clampX) {
            EXPECT_EQ(x, c.limit);
            EXPECT_NEAR(y, c.limit / rawX * rawY, 1e-6);
        } else {
            EXPECT_EQ(y, c.limit);
            EXPECT_NEAR(x, c.limit / rawY * rawX, 1e-6);
        }
    }
}

// The first seven rows pair a definition accepted further down with a bad window, so the window
// alone causes the refusal: bounds must be finite, ascending, unequal and not too far out, as
// 540.5 is refused where 540 is taken. The others pair a good window with a definition that is
// refused.
TEST(ProjMapServer, RefusedDefinitionsAndWindowsKeepTheProjection)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const wchar_t* definition;
        double lonMin, lonMax, latMin, latMax;
    };
    const Case refused[] = {
        {L"+proj=merc", nan, 180, -90, 90},
        {L"+proj=merc", -180, 180, -90, inf},
        {L"+proj=merc", 10, 10, -90, 90},
        {L"+proj=merc", 20, 10, -90, 90},
        {L"+proj=merc", -180, 180, 0, 0},
        {L"+proj=merc", -1e9, 180, -90, 90},
        {L"+proj=merc", -180, 540.5, -90, 90},
        {L"+proj=bogus", -180, 180, -90, 90},
        {L"", -180, 180, -90, 90},
        {L"  \t ", -180, 180, -90, 90},
        {L"EPSG:4326", -180, 180, -90, 90},
        {L"+proj=isea", -180, 180, -90, 90},
        {L"+proj=eqc +lat_ts=95", -180, 180, -90, 90},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.lonMin << " " << c.lonMax);
        Server server;
        double x0 = 0, y0 = 0;
        ASSERT_TRUE(server.GeoToClient(30, 30, &x0, &y0, 0));
        EXPECT_FALSE(server.SetProjection(c.definition, c.lonMin, c.lonMax, c.latMin, c.latMax));
        EXPECT_EQ(server.GetProjection(), ProjMapServer::kDefaultProjection);
        double x = 0, y = 0;
        ASSERT_TRUE(server.GeoToClient(30, 30, &x, &y, 0));
        EXPECT_EQ(x, x0);
        EXPECT_EQ(y, y0);
        // Longitude 200 is outside the old window of -180..180. It would project if, for example,
        // the refused window up to 540.5 had been kept.
        EXPECT_FALSE(server.Forward(200, 0, &x, &y));
    }
    Server server;
    // This window of three worlds is accepted. Longitude 530 lies inside it, latitude 85 beyond
    // its limit of 80.
    EXPECT_TRUE(server.SetProjection(L"+proj=merc", -540, 540, -80, 80));
    double x = 0, y = 0;
    EXPECT_TRUE(server.Forward(530, 0, &x, &y));
    EXPECT_FALSE(server.Forward(0, 85, &x, &y));
}

TEST(ProjMapServer, NewProjectionKeepsACentreItCanShow)
{
    Server server;
    ASSERT_TRUE(server.SetCenter(-100, 30));
    // Transverse Mercator over -45..45: the old centre is outside, the window's middle takes over.
    ASSERT_TRUE(server.SetProjection(L"+proj=tmerc +ellps=WGS84 +over +lon_0=0", -45, 45, -90, 90));
    // Starting at 1 makes sure that the zeros expected below were written by GetCenter.
    double lon = 1, lat = 1, x = 0, y = 0;
    ASSERT_TRUE(server.GetCenter(&lon, &lat));
    EXPECT_EQ(lon, 0);
    EXPECT_EQ(lat, 0);
    ASSERT_TRUE(server.GeoToClient(0, 0, &x, &y, 0));
    EXPECT_NEAR(x, 400, 1e-9);
    EXPECT_NEAR(y, 300, 1e-9);
    // A centre the new window shows stays.
    ASSERT_TRUE(server.SetCenter(10, 20));
    ASSERT_TRUE(server.SetProjection(nullptr, -180, 180, -90, 90));
    ASSERT_TRUE(server.GetCenter(&lon, &lat));
    // Compared exactly: the centre has to come back as it was set, without the rounding of a trip
    // through metres.
    EXPECT_EQ(lon, 10);
    EXPECT_EQ(lat, 20);
    ASSERT_TRUE(server.GeoToClient(10, 20, &x, &y, 0));
    EXPECT_NEAR(x, 400, 1e-9);
}

// Lines are drawn in pieces of up to 1024 points, and each later piece starts with the last point
// of the one before, so no gap opens. The 2500 points split into 1024, then 1023 new ones, then
// 453 new ones, which makes the last piece 1 + 453 = 454 long.
TEST(ProjMapServer, LongLineDrawsInBufferFulls)
{
    Server server;
    // The graticule would add its own polylines to the count.
    server.SetShowGraticule(false);
    PartsOutline::Part line;
    // Points 0.1 degrees apart are 0.22 pixels apart in x, so the full count also shows that
    // neighbours on the same pixel are not dropped.
    for (int i = 0; i < 2500; ++i)
        line.emplace_back(-170 + i * 0.1, std::sin(i * 0.01) * 40);
    AddLine(server, line, 0x123456);
    RecordingDC dc;
    ASSERT_TRUE(server.Draw(&dc, nullptr));
    ASSERT_EQ(dc.m_polylines.size(), 3u);
    EXPECT_EQ(dc.m_polylines[0].points.size(), 1024u);
    EXPECT_EQ(dc.m_polylines[1].points.size(), 1024u);
    EXPECT_EQ(dc.m_polylines[2].points.size(), 454u);
    EXPECT_EQ(dc.m_polylines[1].points.front(), dc.m_polylines[0].points.back());
    EXPECT_EQ(dc.m_polylines[2].points.front(), dc.m_polylines[1].points.back());
    for (const auto& polyline : dc.m_polylines)
        EXPECT_EQ(polyline.color, 0x123456u);
}

// In -180..180 the points 185 and 190 fall outside, which leaves 170..175 and -175..-170: 2
// polylines. In -180..540 the first copy holds 170..190 and -175..-170, and the copy 360 degrees
// east holds 530..535 and 185..190: 4. The window -540..180 gets its second copy 360 degrees west
// instead.
TEST(ProjMapServer, OutlinesBreakAtTheWindowAndRepeatPerCopy)
{
    struct Case {
        double lonMin, lonMax;
        size_t polylines;
    };
    // One part leaving the window at 180 and coming back at -180; the step from 190 to
    // -175 wraps round the world and breaks the line in every copy.
    const PartsOutline::Part part = {{170, 0}, {175, 1}, {185, 2}, {190, 3}, {-175, 4}, {-170, 5}};
    const Case cases[] = {{-180, 180, 2}, {-540, 180, 4}, {-180, 540, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lonMin);
        Server server;
        server.SetShowGraticule(false);
        ASSERT_TRUE(server.SetProjection(nullptr, c.lonMin, c.lonMax, -90, 90));
        AddLine(server, part);
        RecordingDC dc;
        ASSERT_TRUE(server.Draw(&dc, nullptr));
        EXPECT_EQ(dc.m_polylines.size(), c.polylines);
    }
}

TEST(ProjMapServer, OutlinesByUnitsPerPixelAndTheGraticule)
{
    Server server;
    server.SetShowGraticule(false);
    // Visible from 0 to 20000 units per pixel: left out at the initial 50000, drawn at the 5000
    // set below.
    server.AddOutline(std::make_unique<PartsOutline>(std::vector<PartsOutline::Part>{{{0, 0}, {10, 10}}}), 0,
                      20000, 0x0000FF);
    AddLine(server, {{0, 0}, {-10, -10}}, 0x00FF00);
    RecordingDC far;
    server.Draw(&far, nullptr);
    ASSERT_EQ(far.m_polylines.size(), 1u);
    EXPECT_EQ(far.m_polylines[0].color, 0x00FF00u);

    ASSERT_TRUE(server.SetScale(5000000, 3)); // 5 km per pixel
    RecordingDC near;
    server.Draw(&near, nullptr);
    EXPECT_EQ(near.m_polylines.size(), 2u);

    // 13 meridians and 7 parallels, in grey; nothing without a dc but the drawn extent.
    Server graticule;
    graticule.SetShowOutlines(false);
    RecordingDC dc;
    ASSERT_TRUE(graticule.Draw(&dc, nullptr));
    EXPECT_EQ(dc.m_polylines.size(), 20u);
    for (const auto& polyline : dc.m_polylines)
        EXPECT_EQ(polyline.color, 0xBFBFBFu);
    const CRect drawn = graticule.GetDrawnRect();
    // Without a device context Draw still measures the extent, so a caller can learn it without
    // painting.
    ASSERT_TRUE(graticule.Draw(nullptr, nullptr));
    EXPECT_EQ(graticule.GetDrawnRect(), drawn);
    // The world is 40,075 km = 801.5 pixels wide and 400.75 high around (400, 300);
    // -0.75 truncates to 0.
    EXPECT_EQ(drawn, CRect(0, 99, 800, 500));
}

TEST(ProjMapServer, FitToOutlinesFillsNinetyPercent)
{
    struct Case {
        const wchar_t* definition;
        double lonMin, lonMax, latMin, latMax;
    };
    const Case cases[] = {{nullptr, -180, 180, -90, 90},
                          {L"+proj=ortho +ellps=WGS84 +over +lat_0=45 +lon_0=0", -180, 180, -90, 90},
                          {L"+proj=utm +ellps=WGS84 +over +lon_0=0", -45, 45, -90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.definition ? c.definition : L"default"));
        Server server;
        ASSERT_TRUE(server.SetProjection(c.definition, c.lonMin, c.lonMax, c.latMin, c.latMax));
        server.SetShowGraticule(false);
        // The coastlines are loaded first, because the outline is handed over to the server by the
        // move below.
        auto coast = std::make_unique<TrackOutline>();
        ASSERT_TRUE(LoadBinaryMap(kWorldCoastlines, *coast));
        server.AddOutline(std::move(coast), 0, std::numeric_limits<double>::max(), 0xBFBFBF);
        ASSERT_TRUE(server.FitToOutlines());
        ASSERT_TRUE(server.Draw(nullptr, nullptr));
        const CRect drawn = server.GetDrawnRect();
        // The tighter side decides the fit, so the larger of the two ratios is the one that should
        // reach 0.9.
        const double fill = std::max(drawn.Width() / 800.0, drawn.Height() / 600.0);
        EXPECT_NEAR(fill, 0.9, 0.011);
        EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 400, 8);
        EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, 300, 8);
    }
    Server nothing;
    nothing.SetShowGraticule(false);
    EXPECT_FALSE(nothing.FitToOutlines());
}

// One thread works out the reference, then two threads repeat the conversions on the same server
// and have to match it exactly. Working state shared between conversions could show up here as a
// mismatch.
TEST(ProjMapServer, ConversionsFromTwoThreadsAtOnce)
{
    Server server;
    ASSERT_TRUE(
        server.SetProjection(L"+proj=ortho +ellps=WGS84 +over +lat_0=45 +lon_0=0", -180, 180, -90, 90));
    ASSERT_TRUE(server.SetScale(10000000, 3));
    std::vector<std::pair<double, double>> positions;
    for (int i = 0; i < 4000; ++i)
        positions.emplace_back(std::fmod(i * 7.31, 180) - 90, std::fmod(i * 3.17, 90));
    std::vector<double> expected;
    for (const auto& [lon, lat] : positions) {
        // A position that does not convert keeps NAN in its slots, so success and failure are
        // compared along with the values.
        double x = NAN, y = NAN, back = NAN, lat2 = NAN;
        if (server.GeoToClient(lon, lat, &x, &y, 0))
            server.ClientToGeo(x, y, &back, &lat2, 0);
        expected.insert(expected.end(), {x, y, back});
    }
    auto run = [&](int& mismatches) {
        for (int round = 0; round < 5; ++round) {
            for (size_t i = 0; i < positions.size(); ++i) {
                double x = NAN, y = NAN, back = NAN, lat2 = NAN;
                if (server.GeoToClient(positions[i].first, positions[i].second, &x, &y, 0))
                    server.ClientToGeo(x, y, &back, &lat2, 0);
                // Three numbers are stored per position: x, y and the longitude found on the way
                // back.
                const double* e = &expected[3 * i];
                // NaN is unequal even to itself, so two NaNs need a test of their own.
                auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
                if (!same(x, e[0]) || !same(y, e[1]) || !same(back, e[2]))
                    ++mismatches;
            }
        }
    };
    // Each thread counts into its own variable, and `second` is read after the join, so the test
    // itself adds no race. std::ref is needed because std::thread copies its arguments.
    int first = 0, second = 0;
    std::thread other(run, std::ref(second));
    run(first);
    other.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

// Converting a block has to agree with converting its points one by one: the same answer for each
// point, the same pixel and the same count.
TEST(ProjMapServer, BlocksConvertAsSinglePoints)
{
    struct Case {
        const wchar_t* definition;
        double lonMin, lonMax, latMin, latMax;
        int scale;
        double zoom, lon, lat; // the view
    };
    const Case cases[] = {
        {nullptr, -180, 540, -90, 90, 50000000, 3, 0, 0},
        {L"+proj=utm +zone=32 +ellps=WGS84", -180, 180, -80, 84, 1000000, 2, 9, 48},
        {L"+proj=webmerc +datum=WGS84", -180, 180, -85.0511, 85.0511, 50000000, 2, 0, 0},
        {L"+proj=ortho +ellps=WGS84 +over +lat_0=45 +lon_0=0", -180, 180, -90, 90, 10000000, 3, 0, 45},
        // 1 pixel = 8 cm: most points lie beyond the client limits and are held there.
        {nullptr, -180, 180, -90, 90, 2500, 0.1, 10, 45},
    };
    // The window's edges and just beyond, the poles, world copies, NaN, and a spread of
    // more than one block of points.
    std::vector<double> lonLat;
    const double lons[] = {-540,     -180.0001, -180,     -179.9999, -90, 0,  9,
                           179.9999, 180,       180.0001, 360,       540, NAN};
    const double lats[] = {-90, -85.0511, -84.9, -80, 0, 45, 84, 85.0511, 89.9999, 90, NAN};
    for (double lon : lons) {
        for (double lat : lats)
            lonLat.insert(lonLat.end(), {lon, lat});
    }
    // Longitudes spread over -360..360 and latitudes over -100..100, so some points lie past the
    // poles.
    for (int i = 0; i < 700; ++i)
        lonLat.insert(lonLat.end(), {std::fmod(i * 7.31, 720) - 360, std::fmod(i * 3.17, 200) - 100});
    // 13 x 11 pairs from the lists and 700 more make 843, stored as longitude, latitude.
    const int count = static_cast<int>(lonLat.size() / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition ? c.definition : L"default");
        Server server;
        ASSERT_TRUE(server.SetProjection(c.definition, c.lonMin, c.lonMax, c.latMin, c.latMax));
        ASSERT_TRUE(server.SetScale(c.scale, c.zoom));
        // The centre is set last, since SetProjection can replace a centre that its window does
        // not show.
        ASSERT_TRUE(server.SetCenter(c.lon, c.lat));
        // Both results start at (-7, -7), so the comparison also covers what each call leaves
        // behind for a point it refuses.
        std::vector<CPoint> points(static_cast<size_t>(count), CPoint(-7, -7));
        // A std::vector<bool> packs its bits and cannot supply a pointer to bool, hence the plain
        // array.
        std::unique_ptr<bool[]> converted(new bool[static_cast<size_t>(count)]);
        const int done = server.GeoToClientPts(lonLat.data(), count, points.data(), converted.get(), 1);
        int expectedDone = 0, clamped = 0;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << lonLat[2 * i] << " " << lonLat[2 * i + 1]);
            CPoint single(-7, -7);
            const bool ok = server.GeoToClientPt(lonLat[2 * i], lonLat[2 * i + 1], &single, 1);
            expectedDone += ok;
            // The limits are 16777215 and -16777216, so >= on the absolute value catches both
            // ends.
            clamped += ok && (std::abs(single.x) >= 16777215 || std::abs(single.y) >= 16777215);
            ASSERT_EQ(converted[i], ok);
            EXPECT_EQ(points[static_cast<size_t>(i)], single);
        }
        EXPECT_EQ(done, expectedDone);
        // Both kinds of points occur: the table tests something.
        EXPECT_GT(done, 0);
        EXPECT_LT(done, count);
        if (c.scale == 2500) {
            EXPECT_GT(clamped, 0);
        }
    }
}

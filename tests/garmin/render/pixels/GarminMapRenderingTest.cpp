// The Garmin map server drawing a map mkgmap compiled, on memory device contexts: one
// rendering per view, repaints that only copy, levels without objects, the subdivision
// overlay, and the render thread under scrolling, zooming, style changes, printing and
// closing while it draws.
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/MkgmapFixture.h"
#include "garmin/render/GarminMapServer.h"
#include "garmin/render/TypFixture.h"
#include "platform/NativePath.h"
#include "platform/qt/BitmapDC.h"
#include "support/TestSupport.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr const wchar_t* kMercator = L"+proj=merc +ellps=WGS84 +over +lon_0=0";

class GarminMapRenderingTest : public ::testing::Test {
protected:
    // The town map centred in a 400 x 300 view at 1:10,000.
    void Load(GarminMapServer& server, const lvtest::GarminFixtureFiles& fixture)
    {
        server.SetMeasureDC(std::make_unique<CBitmapDC>(1, 1, nullptr, kWhite));
        ASSERT_TRUE(server.SetProjection(kMercator, -180, 180, -90, 90));
        server.SetShowGraticule(false);
        ASSERT_TRUE(server.LoadMaps(L"\"" + WidePath(fixture.img) + L"\"", L"", false));
        const CRect client(0, 0, 400, 300);
        server.SetClientRect(&client);
        ASSERT_TRUE(server.SetCenter(8.515, 47.51));
        ASSERT_TRUE(server.SetScale(10000, 1));
    }

    // Paints as the view does: again 20 ms later while the picture is pending (the view
    // waits 200 ms).
    static void PaintUntilDone(GarminMapServer& server, CDC& dc)
    {
        bool pending = true;
        for (int i = 0; i < 1500 && pending; ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            server.Draw(&dc, &pending);
        }
        ASSERT_FALSE(pending);
    }

    static bool SamePixels(const CBitmapDC& a, const CBitmapDC& b) { return *a.GetImage() == *b.GetImage(); }
};

TEST_F(GarminMapRenderingTest, OneRenderingPerView)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    GarminMapServer server;
    Load(server, fixture);
    GarminMapRendering& rendering = server.GetRendering();
    CBitmapDC first(400, 300, nullptr, kWhite);
    PaintUntilDone(server, first);
    const uint64_t renderings = rendering.GetRenderCount();
    const GarminMapRendering::Counts counts = rendering.GetLastCounts();
    EXPECT_GT(counts.polylines, 0u);
    EXPECT_GT(counts.points, 0u);
    EXPECT_GT(counts.labels, 0u);

    // A repaint of the same view copies the same picture and wakes nothing.
    CBitmapDC again(400, 300, nullptr, kWhite);
    bool pending = true;
    ASSERT_TRUE(server.Draw(&again, &pending));
    EXPECT_FALSE(pending);
    EXPECT_EQ(rendering.GetRenderCount(), renderings);
    EXPECT_TRUE(SamePixels(first, again));

    // Refresh, a scroll and the labels switched off each render anew.
    server.Refresh();
    PaintUntilDone(server, again);
    EXPECT_EQ(rendering.GetRenderCount(), renderings + 1);
    EXPECT_TRUE(SamePixels(first, again));
    ASSERT_TRUE(server.ScrollBy(40, 0));
    PaintUntilDone(server, again);
    EXPECT_EQ(rendering.GetRenderCount(), renderings + 2);
    EXPECT_FALSE(SamePixels(first, again));
    server.SetPointLabels(false);
    server.SetPolygonLabels(false);
    server.SetPolylineLabels(false);
    // What the view shows already is the background: each paint starts on a fresh one.
    CBitmapDC unlabelled(400, 300, nullptr, kWhite);
    PaintUntilDone(server, unlabelled);
    EXPECT_EQ(rendering.GetLastCounts().labels, 0u);

    // Without a pending flag the call waits for the whole picture.
    server.Refresh();
    CBitmapDC whole(400, 300, nullptr, kWhite);
    ASSERT_TRUE(server.Draw(&whole, nullptr));
    EXPECT_TRUE(SamePixels(unlabelled, whole));
}

TEST_F(GarminMapRenderingTest, EmptyLevelsShowTheMapFrames)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    GarminMapServer server;
    Load(server, fixture);
    ASSERT_TRUE(server.SetScale(50000, 1)); // the whole map in view
    CBitmapDC dc(400, 300, nullptr, kWhite);
    // Level 20 is drawn as 15; neither holds a subdivision of this map.
    for (unsigned level : {15u, 20u}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(server.GetRendering().Draw(&dc, &server, level, nullptr));
        const GarminMapRendering::Counts counts = server.GetRendering().GetLastCounts();
        EXPECT_EQ(counts.points + counts.polygons + counts.polylines, 0u);
        EXPECT_EQ(counts.frames, server.GetMap().GetSubImages().size());
    }
    EXPECT_NE(dc.GetImage()->pixel(200, 150), 0u);
}

TEST_F(GarminMapRenderingTest, OverlayFramesEverySubdivisionInView)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    GarminMapServer server;
    Load(server, fixture);
    ASSERT_TRUE(server.SetScale(50000, 1));
    server.SetLevel(0);
    server.LockLevel(true);
    CBitmapDC plain(400, 300, nullptr, kWhite);
    PaintUntilDone(server, plain);
    const GarminMapRendering::Counts without = server.GetRendering().GetLastCounts();
    EXPECT_EQ(without.frames, 0u);
    server.SetShowSubdivisions(true, nullptr);
    CBitmapDC overlay(400, 300, nullptr, kWhite);
    PaintUntilDone(server, overlay);
    const GarminMapRendering::Counts with = server.GetRendering().GetLastCounts();
    uint32_t subdivisions = 0;
    for (const auto& image : server.GetMap().GetSubImages())
        subdivisions += image->GetSubdivisionCount(0);
    // Only subdivisions whose north-west corner lies in the hot area draw their objects;
    // with none there the view is empty and shows the maps' frames as well.
    ASSERT_GT(without.polylines, 0u);
    EXPECT_EQ(with.polylines, 0u);
    EXPECT_EQ(with.frames, subdivisions + server.GetMap().GetSubImages().size());
    // Scrolled so that the map's north-west corner lies in the hot area, it is drawn.
    const GarminTre& tre = *server.GetMap().GetSubImages().front()->GetTre();
    CPoint corner;
    ASSERT_TRUE(server.GeoToClientPt(tre.GetWest(), tre.GetNorth(), &corner, 1));
    ASSERT_TRUE(server.ScrollBy(corner.x - 20, corner.y - 20));
    PaintUntilDone(server, overlay);
    EXPECT_GT(server.GetRendering().GetLastCounts().polylines, 0u);
    EXPECT_EQ(overlay.GetPixel(39, 1), RGB(0xC0, 0xC0, 0xC0));
}

// Scrolls, zooms, style changes, printouts and closes while the render thread draws:
// under the sanitizers nothing is used after it was freed, and the end is a whole picture.
TEST_F(GarminMapRenderingTest, RenderThreadSurvivesChangesWhileDrawing)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Plain);
    const lvtest::TypFixture typ = lvtest::GetTypFixture(11);
    GarminMapServer server;
    Load(server, fixture);
    CBitmapDC dc(400, 300, nullptr, kWhite);
    CBitmapDC printed(400, 300, nullptr, kWhite);
    std::mt19937 random(62);
    std::uniform_int_distribution<int> action(0, 7), shift(-60, 60);
    const int scales[] = {5000, 10000, 25000, 50000};
    for (int i = 0; i < 120; ++i) {
        switch (action(random)) {
        case 0:
            server.ScrollBy(shift(random), shift(random));
            break;
        case 1:
            server.SetScale(scales[shift(random) & 3], 1 + (shift(random) & 3));
            break;
        case 2:
            if (typ.error.empty())
                server.LoadTypFile(WidePath(typ.typ));
            break;
        case 3:
            server.GetRendering().DrawPrinted(&printed, &server, server.GetLevel());
            break;
        case 4:
            server.SetFontScale(1 + (shift(random) & 1) * 0.5);
            break;
        case 5:
            if (i % 3 == 0) {
                server.Close();
                Load(server, fixture);
            }
            break;
        default:
            break;
        }
        bool pending = false;
        server.Draw(&dc, &pending);
    }
    PaintUntilDone(server, dc);
    EXPECT_GT(server.GetRendering().GetLastCounts().polylines, 0u);
}

} // namespace

#include <string>

#include <gtest/gtest.h>

#include "mapview/servers/ProjMapServer.h"
#include "mapview/view/SimpleScaleBar.h"
#include "platform/qt/BitmapDC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The world map over 800 x 600 pixels at the equator, `metres` to a pixel.
struct EquatorServer : ProjMapServer {
    explicit EquatorServer(double metres)
    {
        const CRect client(0, 0, 800, 600);
        SetClientRect(&client);
        SetScale(1000000, metres * 3 / 1000);
    }
};

} // namespace

TEST(SimpleScaleBar, RoundsTheMeasuredLength)
{
    struct Case {
        double metresPerPixel;
        int system;
        double measured; // geod +ellps=WGS84 -I +units=m along the equator
        const wchar_t* label;
        int length;
    };
    const Case cases[] = {
        {1000, 0, 100000, L"100 km", 100},
        {1300, 0, 130000, L"150 km", 115},
        {30, 0, 3000, L"2.5 km", 83},
        {1000, 1, 100000, L"50 mi", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metresPerPixel);
        EquatorServer server(c.metresPerPixel);
        CSimpleScaleBar bar;
        bar.SetUnitSystem(c.system);
        CSimpleScaleBar::Measure measure;
        ASSERT_TRUE(bar.MeasureView(server, measure));
        EXPECT_NEAR(measure.metres, c.measured, 1e-6);
        EXPECT_EQ(measure.label, c.label);
        EXPECT_EQ(measure.length, c.length);
    }
}

TEST(SimpleScaleBar, DrawsItsBoxAndBar)
{
    EquatorServer server(1000);
    CBitmapDC dc(800, 600, nullptr, kWhite);
    CSimpleScaleBar bar;
    ASSERT_TRUE(bar.Draw(&dc, &server));
    // Box from (10, top) to (120, 590); the bar 100 pixels from x = 15 at y = 579, 2 wide,
    // with ticks from 584 up to 573.
    EXPECT_EQ(dc.GetPixel(10, 589), kBlack);
    EXPECT_EQ(dc.GetPixel(119, 589), kBlack);
    EXPECT_EQ(dc.GetPixel(120, 589), kWhite);
    EXPECT_EQ(dc.GetPixel(10, 590), kWhite);
    EXPECT_EQ(dc.GetPixel(9, 589), kWhite);
    for (int x : {16, 40, 65, 90, 114})
        EXPECT_EQ(dc.GetPixel(x, 579), kBlack) << x;
    EXPECT_EQ(dc.GetPixel(15, 574), kBlack);
    EXPECT_EQ(dc.GetPixel(115, 583), kBlack);
    EXPECT_EQ(dc.GetPixel(40, 584), kWhite);
    EXPECT_EQ(dc.GetPixel(40, 586), kWhite);
    // The label lies inside the box above the bar.
    int ink = 0;
    for (int y = 560; y < 577; ++y)
        for (int x = 30; x < 100; ++x)
            ink += dc.GetPixel(x, y) == kBlack;
    EXPECT_GT(ink, 20);
    EXPECT_EQ(dc.GetPixel(400, 300), kWhite);
}

TEST(SimpleScaleBar, NothingWithoutPositions)
{
    // Orthographic, zoomed out so far that both points lie off the globe.
    ProjMapServer server;
    const CRect client(0, 0, 800, 600);
    server.SetClientRect(&client);
    ASSERT_TRUE(
        server.SetProjection(L"+proj=ortho +ellps=WGS84 +over +lat_0=45 +lon_0=0", -180, 180, -90, 90));
    ASSERT_TRUE(server.SetCenter(0, 45));
    ASSERT_TRUE(server.SetScale(50000000, 100));
    CBitmapDC dc(800, 600, nullptr, kWhite);
    CSimpleScaleBar bar;
    CSimpleScaleBar::Measure measure;
    EXPECT_FALSE(bar.MeasureView(server, measure));
    EXPECT_FALSE(bar.Draw(&dc, &server));
    EXPECT_EQ(dc.GetPixel(10, 589), kWhite);
}

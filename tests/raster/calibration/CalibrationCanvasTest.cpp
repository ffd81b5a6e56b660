// The calibration view's logic without a window: what clicks, drags, wheel turns and keys
// do to the points and the view, and what the owner hears.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Accel.h"
#include "raster/calibration/CalibrationCanvas.h"
#include "raster/download/TileCanvas.h"
#include "tests/raster/calibration/CalibrationTestUtil.h"
#include "tests/raster/RasterTestUtil.h"

namespace {

using BlankImage = rastertest::PlainImage;

// Stands in for the canvas's owner and turns each callback into one line of text, so a test
// compares order, count and index in a single vector.
struct Recorder : ICalibrationEvents {
    std::vector<std::string> heard;
    bool editAnswer = false;
    void PointMoved(int i) override { heard.push_back("moved " + std::to_string(i)); }
    void PointRemoved(int i) override { heard.push_back("removed " + std::to_string(i)); }
    void PointAdded(int i) override { heard.push_back("added " + std::to_string(i)); }
    bool PointEditRequested(int i) override
    {
        heard.push_back("edit " + std::to_string(i));
        return editAnswer;
    }
};

// The canvas holds the address of `events`, so `events` and `image` are declared before it and
// outlive it.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas.SetImage(&image);
        // The edge cases below count from this size: a drag is outside once x passes 200 or y
        // passes 150.
        canvas.SetClientSize(200, 150);
    }
    // A left press, the moves, and the release at the last of them.
    void Drag(std::vector<POINT> path)
    {
        // The last argument says the view already has the focus. With a path of one point the loop
        // never runs, and press and release at the same spot make a click; an empty path is not
        // allowed.
        canvas.LeftDown(path[0].x, path[0].y, true);
        for (std::size_t i = 1; i < path.size(); ++i)
            canvas.MouseMove(path[i].x, path[i].y);
        canvas.LeftUp(path.back().x, path.back().y);
    }
    BlankImage image;
    Recorder events;
    CalibrationCanvas canvas{&events};
};

TEST_F(CanvasTest, ClickAddsOnePointAndPressOnUnfocusedViewOnlyFocuses)
{
    // Without the focus the press is swallowed, and its release must not add a point either.
    canvas.LeftDown(50, 40, false);
    canvas.LeftUp(50, 40);
    EXPECT_TRUE(events.heard.empty());
    Drag({{50, 40}});
    EXPECT_EQ(events.heard, (std::vector<std::string>{"added 0"}));
    ASSERT_EQ(canvas.GetPointCount(), 1);
    EXPECT_EQ(canvas.GetPointPtr(0)->x, 50);
    EXPECT_FALSE(canvas.IsGeoreferenced(0));
}

TEST_F(CanvasTest, MovingAPointNotifiesOnlyWhenItLandsElsewhere)
{
    canvas.AddPoint(POINT{50, 40});
    for (const rastertest::PointDragCase& c : rastertest::PointDragCases()) {
        SCOPED_TRACE(c.name);
        // The cases share one point, and the last of them leaves it at x 70, so log and position
        // are put back before each drag.
        events.heard.clear();
        canvas.GetPointPtr(0)->x = 50;
        canvas.GetPointPtr(0)->y = 40;
        Drag(c.path);
        EXPECT_EQ(events.heard, c.heard);
        EXPECT_EQ(canvas.GetPointPtr(0)->x, c.x);
        EXPECT_FALSE(canvas.IsDragging());
    }
}

TEST_F(CanvasTest, DragOutsideScrollsByOvershootAndDropRemovesWithTwoNotices)
{
    canvas.AddPoint(POINT{190, 140});
    // The drag moves the point, but leaving the client area also scrolls, on each axis by a fifth
    // of the overshoot plus 5.
    canvas.LeftDown(190, 140, true);
    canvas.MouseMove(230, 140); // 30 beyond the right edge at 200: 30 / 5 + 5
    EXPECT_EQ(canvas.GetScrollX(), 11);
    canvas.MouseMove(210, 170); // 10 right and 20 below: 7 more and 9
    EXPECT_EQ(canvas.GetScrollX(), 18);
    EXPECT_EQ(canvas.GetScrollY(), 9);
    // Released beyond both edges, the point is removed instead of moved, and the owner is told
    // twice with the same index.
    canvas.LeftUp(210, 170);
    EXPECT_EQ(events.heard, (std::vector<std::string>{"removed 0", "removed 0"}));
    EXPECT_EQ(canvas.GetPointCount(), 0);
}

TEST_F(CanvasTest, EscapeAndRightButtonCancelADrag)
{
    canvas.AddPoint(POINT{50, 40});
    canvas.LeftDown(50, 40, true);
    canvas.MouseMove(90, 90);
    EXPECT_TRUE(canvas.KeyDown(VK_ESCAPE, false, false));
    // The release after a cancel must neither move the point nor count as a click that adds one.
    canvas.LeftUp(90, 90);
    // Pressing at (50, 40) again finds the point only because Escape put it back there.
    canvas.LeftDown(50, 40, true);
    canvas.MouseMove(90, 90);
    canvas.RightDown(true);
    canvas.LeftUp(90, 90);
    EXPECT_TRUE(events.heard.empty());
    EXPECT_EQ(canvas.GetPointPtr(0)->x, 50);
}

TEST_F(CanvasTest, WheelZoomKeepsThePixelUnderTheCursorKeysKeepOffsets)
{
    canvas.Wheel(240, 100, 80, false); // two notches at once: 2 x 1.3
    EXPECT_DOUBLE_EQ(canvas.GetZoom(), 2.6);
    POINT p{100, 80};
    // Zooming alone would carry image pixel (100, 80) away from the cursor, so the wheel has to
    // adjust the scroll offsets too.
    ASSERT_TRUE(canvas.ClientToImage(p));
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 80);
    canvas.Wheel(60, 10, 10, false); // half a notch: nothing
    canvas.Wheel(120, 10, 10, true); // middle button held: nothing
    EXPECT_DOUBLE_EQ(canvas.GetZoom(), 2.6);
    const int sx = canvas.GetScrollX();
    // One key step divides by 1.3, 2.6 / 1.3 = 2.0, and unlike the wheel leaves the scroll offset
    // alone.
    canvas.KeyDown(VK_SUBTRACT, false, false);
    EXPECT_DOUBLE_EQ(canvas.GetZoom(), 2.0);
    EXPECT_EQ(canvas.GetScrollX(), sx);
    canvas.KeyDown(VK_RIGHT, false, false);
    EXPECT_EQ(canvas.GetScrollX(), sx + 50);
    EXPECT_FALSE(canvas.KeyDown(VK_RIGHT, true, false));
    // Zoom is capped at 20, whatever is asked for.
    canvas.SetZoom(1000);
    EXPECT_DOUBLE_EQ(canvas.GetZoom(), 20);
}

TEST_F(CanvasTest, HitTestTakesTheNearestWithinTenAndTheEarlierOnATie)
{
    canvas.AddPoint(POINT{50, 40});
    canvas.AddPoint(POINT{56, 40});
    canvas.AddPoint(POINT{53, 40});
    // Distances are 5, 1 and 2, so the second point wins.
    EXPECT_EQ(canvas.HitTest(55, 40), 1);
    // Distance is the larger of the x and y differences: (3, 6), (3, 6) and (0, 6) all give 6. A
    // straight-line measure would pick the third point instead.
    EXPECT_EQ(canvas.HitTest(53, 46), 0);  // 6 from each: the earlier wins
    EXPECT_EQ(canvas.HitTest(50, 52), -1); // 12 from the nearest
    EXPECT_EQ(canvas.HitTest(150, 40), -1);
    canvas.LeftDoubleClick(56, 40);
    EXPECT_EQ(events.heard, (std::vector<std::string>{"edit 1"}));
}

TEST_F(CanvasTest, NewImageDropsPointsAndResetsZoomAndScroll)
{
    CalibrationPoint red;
    red.x = 10;
    red.georeferenced = true;
    canvas.AddPoint(red);
    canvas.AddPoint(POINT{20, 20});
    // x 400 lies outside the image, so the point is refused with -1 and the count stays at two.
    EXPECT_EQ(canvas.AddPoint(POINT{400, 0}), -1);
    EXPECT_EQ(canvas.GetGeoreferencedCount(), 1);
    canvas.RemoveUnreferencedPoints();
    EXPECT_EQ(canvas.GetPointCount(), 1);
    // Moves zoom and scroll off their defaults, so that the reset below can be seen.
    canvas.Wheel(120, 100, 100, false);
    // Even the same image pointer counts as a new image.
    canvas.SetImage(&image);
    EXPECT_EQ(canvas.GetPointCount(), 0);
    EXPECT_EQ(canvas.GetGeoreferencedCount(), 0);
    EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1.0);
    EXPECT_EQ(canvas.GetScrollX(), 0);
}

TEST(CalibrationLabels, BoxesFlipNearTheEdgesAndTextsShowFiveDecimals)
{
    const CRect client(0, 0, 200, 150);
    // The box starts 12 right of and below the point and is the text size plus 8 by 4: 62 + 38 =
    // 100, 52 + 16 = 68.
    EXPECT_EQ(CalibrationCanvas::LabelBox(client, 50, 40, CSize(30, 12)), CRect(62, 52, 100, 68));
    // To the right the box would end at 230 and below at 168, both past the client, so it goes 12
    // left of and above the point: right 168, bottom 128.
    EXPECT_EQ(CalibrationCanvas::LabelBox(client, 180, 140, CSize(30, 12)), CRect(130, 112, 168, 128));
    CalibrationPoint p;
    EXPECT_EQ(CalibrationCanvas::LabelText(p, 3), L"3");
    p.georeferenced = true;
    p.latitude = 47.5;
    p.longitude = -8.123456;
    EXPECT_EQ(CalibrationCanvas::LabelText(p, 3), L"3 (47.50000,-8.12346)");
    // A label of its own replaces the coordinates in the brackets.
    p.label = L"N 47.5";
    EXPECT_EQ(CalibrationCanvas::LabelText(p, 3), L"3 (N 47.5)");
}

TEST(TileCanvasZoom, ScalesByWholeThousandthsAndRefusesAnEmptySize)
{
    TileCanvas tiles;
    // There is nothing to zoom until a size has been set.
    EXPECT_FALSE(tiles.SetZoom(2));
    ASSERT_TRUE(tiles.SetSize(1000, 1000, 0.05, 4));
    TileBitmap tile;
    tile.width = tile.height = 2;
    tile.bgr.assign(12, 0);
    tiles.AddTile(tile, 0, 0);
    // A refused size must leave the canvas as it was, with the tile added before.
    EXPECT_FALSE(tiles.SetSize(0, 10, 0.05, 4));
    EXPECT_EQ(tiles.Store().GetTileCount(), 1);
    tiles.SetZoom(0.333);
    const int k = static_cast<int>(tiles.GetZoom() * 1000);
    EXPECT_EQ(k, 333);
    EXPECT_EQ(TileCanvas::Scaled(1000, k), 333);
    // 256 x 333 / 1000 is 85.248, cut to 85.
    EXPECT_EQ(TileCanvas::Scaled(256, k), 85);
}

} // namespace

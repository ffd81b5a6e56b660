/*
 * Draws lines, polygons and filled rectangles into a memory bitmap and compares the resulting
 * pixels, either one by one, as a count of black ones, or as a text picture. The drawing uses
 * whatever pen and brush are selected at that moment, so the order of SelectObject calls decides
 * each shape's look. Other tests cover a bitmap that outlives its device context and contexts that
 * never got one.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/qt/BitmapDC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The pixels as rows: '.' white, '#' black, 'o' red, '?' anything else.
std::string Picture(const CBitmapDC& dc, int width, int height)
{
    std::string picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            picture += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'o' : '?';
        }
        picture += '\n';
    }
    return picture;
}

// Ignores where the pixels lie, so a line's length can be checked whatever its slope.
int CountBlack(const CBitmapDC& dc, int width, int height)
{
    int n = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            n += dc.GetPixel(x, y) == kBlack;
    }
    return n;
}

} // namespace

// A one pixel line covers its first pixel and not its last, in every direction, so that
// the lines of a polyline meet without a pixel drawn twice.
TEST(BitmapDC, LinesLeaveOutTheirLastPixel)
{
    // From (10, 10) the end points range from 3 to 17, so no line touches the border of the 20 by
    // 20 bitmap and clipping plays no part.
    for (int dx = -7; dx <= 7; ++dx) {
        for (int dy = -7; dy <= 7; ++dy) {
            if (!dx && !dy)
                continue;
            SCOPED_TRACE(testing::Message() << dx << "," << dy);
            CBitmapDC dc(20, 20, nullptr, kWhite);
            // MoveTo returns the position it replaces, which is the origin in a new context.
            EXPECT_EQ(dc.MoveTo({10, 10}), CPoint(0, 0));
            ASSERT_TRUE(dc.LineTo({10 + dx, 10 + dy}));
            EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10 + dx, 10 + dy));
            EXPECT_EQ(dc.GetPixel(10, 10), kBlack);
            EXPECT_EQ(dc.GetPixel(10 + dx, 10 + dy), kWhite);
            // One pixel is drawn per step along the longer axis: an offset of (7, 3) gives 7
            // pixels, the end point left out.
            EXPECT_EQ(CountBlack(dc, 20, 20), std::max(std::abs(dx), std::abs(dy)));
        }
    }
    // Far beyond the bitmap: cut to it, not walked pixel by pixel.
    CBitmapDC dc(30, 8, nullptr, kWhite);
    dc.MoveTo({-2000000000, 3});
    dc.LineTo({2000000000, 3});
    EXPECT_EQ(CountBlack(dc, 30, 8), 30);
    // This line stays left of the bitmap, with x at most -5, so the count remains the 30 pixels of
    // the line before. Its height of 4000000000 does not fit a 32-bit int, which the cutting has
    // to cope with.
    dc.MoveTo({-2000000000, -2000000000});
    dc.LineTo({-5, 2000000000});
    EXPECT_EQ(CountBlack(dc, 30, 8), 30);
}

TEST(BitmapDC, PolygonsFilledAndOutlined)
{
    CBitmapDC dc(20, 12, nullptr, kWhite);
    CBrush red(kRed);
    dc.SelectObject(&red);
    // With the default black pen the outline includes the far edges: x 1 to 6 and y 1 to 5 make 6
    // by 5 pixels, with 4 by 3 red ones inside.
    const CPoint rectangle[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
    EXPECT_TRUE(dc.Polygon(rectangle, 4));
    const CPoint triangle[] = {{9, 1}, {15, 10}, {8, 8}};
    EXPECT_TRUE(dc.Polygon(triangle, 3));
    // No outline with the null pen, no fill with a hollow brush.
    CPen none(PS_NULL, 0, kBlack);
    dc.SelectObject(&none);
    // Without an outline the right and bottom edges are missing, so 1 to 5 across and 7 to 11 down
    // fill 4 by 4 pixels.
    const CPoint filled[] = {{1, 7}, {5, 7}, {5, 11}, {1, 11}};
    dc.Polygon(filled, 4);
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush hollow;
    dc.SelectObject(&pen);
    dc.SelectObject(&hollow);
    // The hollow brush leaves the middle pixel at (17, 2) white.
    const CPoint outline[] = {{16, 1}, {18, 1}, {18, 3}, {16, 3}};
    dc.Polygon(outline, 4);
    // Every vertex shows; a null pen leaves the right and bottom edges unfilled.
    EXPECT_EQ(Picture(dc, 20, 12), "....................\n"
                                   ".######..#......###.\n"
                                   ".#oooo#..##.....#.#.\n"
                                   ".#oooo#..##.....###.\n"
                                   ".#oooo#..#o#........\n"
                                   ".######.#ooo#.......\n"
                                   "........#ooo#.......\n"
                                   ".oooo...#oooo#......\n"
                                   ".oooo...##oooo#.....\n"
                                   ".oooo.....#####.....\n"
                                   ".oooo.........##....\n"
                                   "....................\n");
}

TEST(BitmapDC, WidePenAndFillSolidRect)
{
    CBitmapDC dc(12, 9, nullptr, RGB(0, 128, 0));
    // The far corner shows that the constructor's colour fills the whole bitmap.
    EXPECT_EQ(dc.GetPixel(11, 8), RGB(0, 128, 0));
    dc.FillSolidRect(CRect(0, 0, 12, 9), kWhite);
    // Right and bottom are not part of the rectangle, so this colours columns 8 and 9 in rows 6
    // and 7.
    dc.FillSolidRect(CRect(8, 6, 10, 8), kRed);
    dc.FillSolidRect(CRect(5, 5, 5, 9), kBlack); // empty
    CPen wide(PS_SOLID, 3, kBlack);
    dc.SelectObject(&wide);
    // The body covers columns 2 to 6 in rows 1 to 3, and the round ends add columns 1 and 7 in row
    // 2. Unlike a one pixel line, this one covers its end point.
    dc.MoveTo({2, 2});
    dc.LineTo({6, 2});
    // Round ends half the width beyond the end points: the graphics interface's disc of
    // three pixels is a cross.
    EXPECT_EQ(Picture(dc, 12, 9), "............\n"
                                  "..#####.....\n"
                                  ".#######....\n"
                                  "..#####.....\n"
                                  "............\n"
                                  "............\n"
                                  "........oo..\n"
                                  "........oo..\n"
                                  "............\n");
}

TEST(BitmapDC, DetachedBitmapOutlivesTheDeviceContext)
{
    // Declared outside the block so that it is still there once the context is destroyed.
    std::unique_ptr<CBitmap> bitmap;
    {
        CBitmapDC dc(50, 20, nullptr, kWhite);
        ASSERT_TRUE(dc.IsValid());
        dc.FillSolidRect(CRect(10, 5, 11, 6), kRed);
        // Ownership moves to the caller. The context is left without a bitmap, so reading, drawing
        // and a second detach all fail from here on.
        bitmap = dc.DetachBitmap();
        EXPECT_FALSE(dc.IsValid());
        EXPECT_EQ(dc.GetPixel(10, 5), CLR_INVALID);
        dc.MoveTo({0, 0});
        EXPECT_FALSE(dc.LineTo({5, 5}));
        EXPECT_EQ(dc.DetachBitmap(), nullptr);
    }
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 50);
    EXPECT_EQ(bitmap->GetHeight(), 20);
    EXPECT_EQ(bitmap->GetPixel(10, 5), kRed);
    EXPECT_EQ(bitmap->GetPixel(11, 5), kWhite);
    // Valid columns run from 0 to 49, so 50 is the first one outside.
    EXPECT_EQ(bitmap->GetPixel(50, 0), CLR_INVALID);
}

TEST(BitmapDC, NoBitmapDrawsNothing)
{
    // A zero width, a negative height and a size of 800 million pixels each leave the context
    // without a bitmap.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{40000, 20000}}) {
        CBitmapDC dc(w, h, nullptr, kWhite);
        EXPECT_FALSE(dc.IsValid());
        const CPoint points[] = {{0, 0}, {3, 0}, {0, 3}};
        EXPECT_FALSE(dc.Polygon(points, 3));
        // The fill returns nothing to check, so GetPixel below shows that no pixel exists.
        dc.FillSolidRect(CRect(0, 0, 2, 2), kRed);
        EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
        EXPECT_EQ(dc.DetachBitmap(), nullptr);
    }
}

TEST(BitmapDC, SelectedObjectsAndMappingMode)
{
    CBitmapDC reference(4, 4, nullptr, kWhite);
    CBitmapDC dc(4, 4, &reference, kWhite);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.SetMapMode(99), 0); // no such mode
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);

    CPen red(PS_SOLID, 1, kRed);
    // Selecting returns the pen that was in use, here the default black one, which is kept so that
    // it can be selected again.
    CPen* original = dc.SelectObject(&red);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->GetColor(), kBlack);
    // Selecting null is refused and changes nothing: the next line is still drawn in red.
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
    dc.MoveTo({0, 1});
    dc.LineTo({3, 1});
    EXPECT_EQ(dc.GetPixel(0, 1), kRed);
    EXPECT_EQ(dc.SelectObject(original), &red);
    dc.MoveTo({0, 2});
    dc.LineTo({3, 2});
    EXPECT_EQ(dc.GetPixel(0, 2), kBlack);
}

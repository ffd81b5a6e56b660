/*
 * Pins the drawing helpers that work on plain values: scaled integer division, pens, brushes,
 * stock objects, rectangles and premultiplied pixels. No window or drawing surface is needed, and
 * the cases share no state. Most of them sit on an edge, such as a half, an overflow, an empty
 * pattern or touching rectangles.
 */
#include <climits>

#include <gtest/gtest.h>

#include "platform/gui/Gdi.h"
#include "platform/gui/PngResource.h"

// MulDiv rounds halves away from zero in 64 bits and answers -1 on overflow or a zero
// divisor.
TEST(Gdi, MulDiv)
{
    struct Case {
        int a, b, c, expected;
    };
    // 5 * 1 / -2 is -2.5 and becomes -3. INT_MAX * 2 / 2 fits only because the product is held in
    // 64 bits, while INT_MIN is refused even as an exact result. A caller can't tell failure from
    // a true -1, as -1 * 1 / 2 gives.
    const Case cases[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {10, 3, 4, 8},
        {-10, 3, 4, -8},
        {300, 96, 72, 400},
        {7, 0, 3, 0},
        {1, 1, 0, -1},
        {INT_MAX, 2, 2, INT_MAX},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 1, 1, -1},
        {-INT_MAX, 1, 1, -INT_MAX},
        {65536, 65536, 65536, 65536},
        {1 << 30, 4, 2, -1},
        {2000000000, 3, 4, 1500000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

// Pens wider than one pixel from CreatePen are geometric, round and solid; ExtCreatePen
// refuses what the graphics interface refuses.
TEST(Gdi, PensAndBrushes)
{
    CPen thin(PS_DASH, 1, 0x123456);
    EXPECT_FALSE(thin.IsGeometric());
    EXPECT_EQ(thin.GetStyle(), PS_DASH);
    CPen wide(PS_DASH, 3, 0x123456);
    EXPECT_TRUE(wide.IsGeometric());
    EXPECT_EQ(wide.GetStyle(), PS_SOLID);
    EXPECT_EQ(wide.GetFullStyle() & PS_ENDCAP_MASK, PS_ENDCAP_ROUND);
    CPen user;
    // A user style needs a pattern, and a cosmetic pen can't be 3 wide; the same pen object still
    // accepts a valid call afterwards.
    EXPECT_FALSE(user.ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 4, 0, {}));
    EXPECT_FALSE(user.ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, 0));
    EXPECT_TRUE(user.ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, 0xFF, {28, 28}));
    EXPECT_EQ(user.GetUserStyle().size(), 2u);
    CBrush hatch;
    EXPECT_FALSE(hatch.CreateHatchBrush(9, 0));
    EXPECT_TRUE(hatch.IsHollow());
    EXPECT_TRUE(hatch.CreateHatchBrush(HS_CROSS, 0));
    EXPECT_EQ(hatch.GetStyle(), BS_HATCHED);
    EXPECT_EQ(static_cast<CBrush*>(GetStockObject(DC_BRUSH))->IsDcBrush(), true);
    EXPECT_EQ(GetStockObject(99), nullptr);
    CRect r;
    // Right and bottom edges are exclusive, so rectangles that only meet at x = 5 share nothing.
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 5, 5), CRect(5, 0, 9, 5)));
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 5, 5), CRect(3, -1, 9, 4)));
    EXPECT_EQ(r, CRect(3, 0, 5, 4));
}

// Premultiplying rounds (c * a + 127) / 255 and leaves opaque pixels alone.
TEST(Gdi, PremultiplyAlpha)
{
    std::vector<uint32_t> pixels = {0xFFFF8000u, 0x80C86432u, 0x00FFFFFFu, 0x0180FE1Eu};
    PremultiplyAlpha(pixels);
    // In the second pixel alpha is 128, so 200 becomes (25600 + 127) / 255 = 100, or 0x64. In the
    // last alpha is 1: 128 gives 255 / 255 = 1, but 30 gives 157 / 255 = 0.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFFFF8000u, 0x80643219u, 0x00000000u, 0x01010100u}));
}

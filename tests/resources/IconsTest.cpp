// The built-in icons come at every size asked for, the same picture at each.
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "resources/Icons.h"

namespace {

int Channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// The pixel of a 2n x 2n image averaged down to n x n (alpha-weighted colour).
uint32_t HalvedPixel(const IconImage& big, int x, int y)
{
    int alpha = 0, rgb[3] = {0, 0, 0};
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const uint32_t p = big.pixels[static_cast<size_t>((2 * y + dy) * big.width + 2 * x + dx)];
            const int a = Channel(p, 24);
            alpha += a;
            for (int c = 0; c < 3; ++c)
                rgb[c] += a * Channel(p, 16 - 8 * c);
        }
    }
    uint32_t out = static_cast<uint32_t>(alpha / 4) << 24;
    for (int c = 0; c < 3; ++c)
        out |= static_cast<uint32_t>(alpha ? rgb[c] / alpha : 0) << (16 - 8 * c);
    return out;
}

} // namespace

TEST(Icons, EverySizeOfEveryIcon)
{
    for (int id : {kAppIcon, kCalculatorIcon}) {
        for (int side : {16, 24, 32, 48, 64, kMaxIconSide}) {
            SCOPED_TRACE(testing::Message() << id << " at " << side);
            const IconImage icon = LoadIconResource(id, side, side);
            ASSERT_EQ(icon.width, side);
            ASSERT_EQ(icon.height, side);
            ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(side * side));
            // Transparent in the corner, opaque in the middle.
            EXPECT_EQ(Channel(icon.pixels[0], 24), 0);
            EXPECT_EQ(Channel(icon.pixels[static_cast<size_t>(side / 2 * side + side / 2)], 24), 255);
        }
        const IconImage wide = LoadIconResource(id, 32, 16);
        EXPECT_EQ(wide.pixels.size(), 32u * 16u);
    }
    EXPECT_NE(LoadIconResource(kAppIcon, 32, 32).pixels, LoadIconResource(kCalculatorIcon, 32, 32).pixels);
}

// Drawn at 32 and halved, or drawn at 16: the same picture, but for the smoothing of edges.
TEST(Icons, SmallSizesShowTheSamePicture)
{
    for (int id : {kAppIcon, kCalculatorIcon}) {
        SCOPED_TRACE(id);
        const IconImage big = LoadIconResource(id, 32, 32), small = LoadIconResource(id, 16, 16);
        int far = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const uint32_t a = HalvedPixel(big, x, y), b = small.pixels[static_cast<size_t>(y * 16 + x)];
                int worst = std::abs(Channel(a, 24) - Channel(b, 24));
                if (Channel(a, 24) > 128 && Channel(b, 24) > 128) {
                    for (int shift : {0, 8, 16})
                        worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
                }
                far += worst > 96;
            }
        }
        EXPECT_LE(far, 16) << "of 256 pixels differ much"; // edges only
    }
}

TEST(Icons, UnknownIdsAndSizesGiveNothing)
{
    EXPECT_TRUE(LoadIconResource(999, 16, 16).IsEmpty());
    EXPECT_TRUE(LoadIconResource(kAppIcon, 0, 16).IsEmpty());
    EXPECT_TRUE(LoadIconResource(kAppIcon, 16, -1).IsEmpty());
    EXPECT_TRUE(LoadIconResource(kAppIcon, kMaxIconSide + 1, 16).IsEmpty());
}

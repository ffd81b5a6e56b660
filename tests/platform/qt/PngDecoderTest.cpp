#include <gtest/gtest.h>

#include "platform/gui/PngResource.h"
#include "platform/qt/BitmapDC.h"
#include "platform/qt/PngDecoder.h"
#include "support/TestSupport.h"

// A PNG written with zlib alone (tests/data/dc/make-alpha-png.py) comes out as a DIB
// section premultiplied as (c * a + 127) / 255, ready for AlphaBlend.
TEST(PngResource, DecodesAndPremultiplies)
{
    CBitmapDC dc(1, 1, nullptr, RGB(0, 0, 0));
    const std::string png = lvtest::ReadFileBytes(lvtest::DataPath("dc/alpha.png"));
    std::unique_ptr<CBitmap> image;
    const PngDecoder before = SetPngDecoder(nullptr);
    EXPECT_FALSE(LoadPngResource(dc, png, image));
    platform::qt::InstallPngDecoder();
    EXPECT_FALSE(LoadPngResource(dc, "not a png", image));
    EXPECT_EQ(image, nullptr);
    ASSERT_TRUE(LoadPngResource(dc, png, image));
    ASSERT_EQ(image->GetWidth(), 4);
    ASSERT_EQ(image->GetHeight(), 1);
    const uint32_t* bits = image->GetBits();
    EXPECT_EQ(bits[0], 0xFFFF8000u);
    EXPECT_EQ(bits[1], 0x80643219u);
    EXPECT_EQ(bits[2], 0x00000000u);
    EXPECT_EQ(bits[3], 0x01010100u);
    SetPngDecoder(before);
}

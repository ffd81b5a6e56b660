// The JPEG segment walk the decoder process runs before FreeImage sees a JPEG: the frame
// header of files FreeImage writes, the coefficient buffer libjpeg keeps for a multi-scan
// image, and the metadata segments dropped wherever they stand.
#include "formats/detail/JpegSegments.h"

#include <memory>
#include <string>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "support/ImageReproducers.h"

namespace {

using formats::detail::JpegFrame;
using lvtest::images::Gradient;

std::string Segment(uint8_t code, const std::string& body)
{
    return std::string{'\xFF', static_cast<char>(code)} +
           lvtest::images::Be16(static_cast<uint32_t>(body.size() + 2)) + body;
}

// A progressive grey JPEG (FreeImage's 8-bit bitmaps start with a grey palette).
std::string Grey(int width, int height)
{
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_Allocate(width, height, 8),
                                                                  &FreeImage_Unload);
    return lvtest::images::Encode(bitmap.get(), FIF_JPEG, JPEG_PROGRESSIVE);
}

} // namespace

TEST(JpegSegments, FrameOfWhatFreeImageWrites)
{
    const struct {
        const char* name;
        std::string jpeg;
        uint32_t components;
        uint8_t h0, v0; // the first component's sampling; the others are 1 x 1
        bool progressive;
    } rows[] = {
        {"baseline 4:2:0", Gradient(100, 60, 24, FIF_JPEG, JPEG_SUBSAMPLING_420), 3, 2, 2, false},
        {"baseline 4:2:2", Gradient(100, 60, 24, FIF_JPEG, JPEG_SUBSAMPLING_422), 3, 2, 1, false},
        {"progressive 4:4:4", Gradient(100, 60, 24, FIF_JPEG, JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444), 3, 1,
         1, true},
        {"progressive grey", Grey(100, 60), 1, 1, 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        JpegFrame frame;
        ASSERT_TRUE(formats::detail::ReadJpegFrame(row.jpeg, frame));
        EXPECT_EQ(frame.width, 100u);
        EXPECT_EQ(frame.height, 60u);
        EXPECT_EQ(frame.components, row.components);
        EXPECT_EQ(frame.hSampling[0], row.h0);
        EXPECT_EQ(frame.vSampling[0], row.v0);
        for (uint32_t c = 1; c < frame.components; ++c)
            EXPECT_EQ(frame.hSampling[c] * frame.vSampling[c], 1);
        EXPECT_EQ(frame.progressive, row.progressive);
        EXPECT_EQ(frame.multiScan, row.progressive);
        // Cut inside the frame header, there is none.
        const size_t sof = row.jpeg.find(row.progressive ? "\xFF\xC2" : "\xFF\xC0");
        ASSERT_NE(sof, std::string::npos);
        EXPECT_FALSE(formats::detail::ReadJpegFrame(row.jpeg.substr(0, sof + 8), frame));
    }
}

// The coefficients are what a multi-scan image needs beyond its strips: two bytes for each of
// 64 coefficients a block, blocks padded to whole MCUs. 100 x 60 in 4:2:0 has MCUs of 16 x 16:
// luma 14 x 8 blocks (13 rounded up to 2), each chroma 7 x 4.
TEST(JpegSegments, CoefficientsPaddedToTheMcu)
{
    JpegFrame frame;
    frame.width = 100;
    frame.height = 60;
    frame.components = 3;
    const uint8_t h[] = {2, 1, 1}, v[] = {2, 1, 1};
    for (int c = 0; c < 3; ++c) {
        frame.hSampling[c] = h[c];
        frame.vSampling[c] = v[c];
    }
    const uint64_t strips = formats::detail::JpegWorkBytes(frame);
    frame.multiScan = true;
    EXPECT_EQ(formats::detail::JpegWorkBytes(frame) - strips, (14u * 8 + 2 * 7 * 4) * 64 * 2);
    // The largest frame a JPEG can announce does not overflow: 65535^2 x 4 components.
    frame.width = frame.height = 65535;
    frame.components = 4;
    for (int c = 0; c < 4; ++c)
        frame.hSampling[c] = frame.vSampling[c] = 4;
    EXPECT_GT(formats::detail::JpegWorkBytes(frame), uint64_t{65535} * 65535 * 4 * 2);
}

// Exif (with its thumbnail), ICC, comments and APPn between the scans go; JFIF, Adobe and
// every byte of the scans stay as they were.
TEST(JpegSegments, MetadataDroppedPixelsKept)
{
    const std::string jpeg = Gradient(64, 48, 24, FIF_JPEG, JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444);
    const size_t secondScan = jpeg.find("\xFF\xDA", jpeg.find("\xFF\xDA") + 2);
    ASSERT_NE(secondScan, std::string::npos);
    ASSERT_EQ(jpeg.substr(2, 2), "\xFF\xE0");
    const std::string adobe = Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\1", 12));
    const std::string thumbnail = lvtest::JpegWithExifThumbnail(4000);
    const size_t exifAt = thumbnail.find("\xFF\xE1");
    ASSERT_NE(exifAt, std::string::npos);
    const std::string exif =
        thumbnail.substr(exifAt, 2 + (uint8_t(thumbnail[exifAt + 2]) << 8 | uint8_t(thumbnail[exifAt + 3])));
    std::string with = jpeg.substr(0, 2) + exif + Segment(0xFE, "a comment") + adobe +
                       Segment(0xE2, "ICC_PROFILE") + jpeg.substr(2, secondScan - 2) + "\xFF\xFF" +
                       Segment(0xE1, "http://ns.adobe.com/xap/1.0/") + jpeg.substr(secondScan);
    with.resize(formats::detail::StripJpegMetadata(with.data(), with.size()));
    EXPECT_EQ(with, jpeg.substr(0, 2) + adobe + jpeg.substr(2));

    // What cannot be walked is kept: a length past the end, bytes that are no JPEG.
    std::string cut = jpeg.substr(0, 2) + Segment(0xE1, "Exif") + "\xFF\xE1\x7F\xFF" + "rest";
    EXPECT_EQ(formats::detail::StripJpegMetadata(cut.data(), cut.size()), cut.size() - 8);
    EXPECT_EQ(cut.substr(0, cut.size() - 8), jpeg.substr(0, 2) + "\xFF\xE1\x7F\xFF" + "rest");
    std::string png = Gradient(4, 4, 24, FIF_PNG);
    EXPECT_EQ(formats::detail::StripJpegMetadata(png.data(), png.size()), png.size());
}

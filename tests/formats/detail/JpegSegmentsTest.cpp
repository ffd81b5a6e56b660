// The JPEG segment walk the decoder process runs before FreeImage sees a JPEG: the frame
// header of files FreeImage writes, the layouts libjpeg's own header reader reads or
// refuses, the coefficient buffer libjpeg keeps for a multi-scan image, and the metadata
// segments dropped wherever they stand.
#include "formats/detail/JpegSegments.h"

#include <cstring>
#include <memory>
#include <string>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "formats/LibjpegTestUtil.h"
#include "support/ImageReproducers.h"

namespace {

using formats::detail::JpegFrame;
using lvtest::LibjpegHeader;
using lvtest::images::Gradient;

constexpr int kProgressive444 = JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444;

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

void ExpectSameFrame(const JpegFrame& walked, const JpegFrame& reference)
{
    EXPECT_EQ(walked.width, reference.width);
    EXPECT_EQ(walked.height, reference.height);
    ASSERT_EQ(walked.components, reference.components);
    for (uint32_t c = 0; c < walked.components; ++c) {
        EXPECT_EQ(walked.hSampling[c], reference.hSampling[c]) << c;
        EXPECT_EQ(walked.vSampling[c], reference.vSampling[c]) << c;
    }
    EXPECT_EQ(walked.progressive, reference.progressive);
    EXPECT_EQ(walked.multiScan, reference.multiScan);
}

// The walk reads the bytes as libjpeg's header reader does: the same frame, or a refusal.
void ExpectWalkedAsLibjpeg(const std::string& jpeg, bool read)
{
    JpegFrame walked, reference;
    const LibjpegHeader libjpeg = lvtest::ReadHeaderWithLibjpeg(jpeg, reference);
    EXPECT_EQ(libjpeg, read ? LibjpegHeader::kRead : LibjpegHeader::kRefused);
    ASSERT_EQ(formats::detail::ReadJpegFrame(jpeg, walked), read);
    if (read)
        ExpectSameFrame(walked, reference);
}

bool SamePixels(const std::string& a, const std::string& b)
{
    const lvtest::images::Bitmap one = lvtest::images::DecodeHere(a, FIF_JPEG);
    const lvtest::images::Bitmap two = lvtest::images::DecodeHere(b, FIF_JPEG);
    if (!one || !two || FreeImage_GetBPP(one.get()) != FreeImage_GetBPP(two.get()) ||
        FreeImage_GetWidth(one.get()) != FreeImage_GetWidth(two.get()) ||
        FreeImage_GetHeight(one.get()) != FreeImage_GetHeight(two.get()))
        return false;
    for (unsigned y = 0; y < FreeImage_GetHeight(one.get()); ++y) {
        if (std::memcmp(FreeImage_GetScanLine(one.get(), y), FreeImage_GetScanLine(two.get(), y),
                        FreeImage_GetLine(one.get())) != 0)
            return false;
    }
    return true;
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

// libjpeg reads an APPn or COM segment whose length is 0 or 1 as an empty one (as it reads
// one of length 2) and looks for the next marker right after the length field; so does the
// walk, for the frame and for the stripping, before the frame, after it and between scans.
// A comment behind the short segment shows that stripping goes on past it.
TEST(JpegSegments, ShortSegmentsReadAsLibjpegReadsThem)
{
    const std::string jpeg = Gradient(64, 48, 24, FIF_JPEG, kProgressive444);
    const size_t frameEnd = jpeg.find("\xFF\xC4", jpeg.find("\xFF\xC2"));
    const size_t secondScan = jpeg.find("\xFF\xDA", jpeg.find("\xFF\xDA") + 2);
    ASSERT_NE(frameEnd, std::string::npos);
    ASSERT_NE(secondScan, std::string::npos);
    const std::string comment = Segment(0xFE, "behind the short one");
    const struct {
        const char* name;
        size_t at;
    } places[] = {{"after the SOI", 2}, {"after the frame", frameEnd}, {"between the scans", secondScan}};
    for (const auto& place : places) {
        for (const uint8_t code : {0xE0, 0xE1, 0xEE, 0xFE}) {
            for (const char length : {'\0', '\1', '\2'}) {
                SCOPED_TRACE(testing::Message() << place.name << ", marker " << std::hex << int{code}
                                                << ", length " << int{length});
                const std::string segment = std::string{'\xFF', static_cast<char>(code), '\0', length};
                const std::string with = jpeg.substr(0, place.at) + segment + comment + jpeg.substr(place.at);
                ExpectWalkedAsLibjpeg(with, true);
                std::string stripped = with;
                stripped.resize(formats::detail::StripJpegMetadata(stripped.data(), stripped.size()));
                const bool metadata = code == 0xE1 || code == 0xFE;
                EXPECT_EQ(stripped.size(), with.size() - comment.size() - (metadata ? segment.size() : 0));
                ExpectWalkedAsLibjpeg(stripped, true);
                EXPECT_TRUE(SamePixels(stripped, jpeg));
            }
        }
    }
}

// Layouts libjpeg reads and refuses, made from a file FreeImage writes: the walk agrees on
// each. Unknown markers stand alone (FreeImage lets libjpeg go on past them).
TEST(JpegSegments, ReadsAndRefusesWhatLibjpegDoes)
{
    const std::string jpeg = Gradient(40, 24, 24, FIF_JPEG, JPEG_SUBSAMPLING_420);
    const size_t sof = jpeg.find("\xFF\xC0"), dqt = jpeg.find("\xFF\xDB"), dht = jpeg.find("\xFF\xC4"),
                 sos = jpeg.find("\xFF\xDA");
    ASSERT_TRUE(sof != std::string::npos && dqt != std::string::npos && dht != std::string::npos &&
                sos != std::string::npos);
    const auto insert = [&jpeg](size_t at, const std::string& bytes) {
        return jpeg.substr(0, at) + bytes + jpeg.substr(at);
    };
    const auto patch = [&jpeg](size_t at, const std::string& bytes) {
        std::string patched = jpeg;
        patched.replace(at, bytes.size(), bytes);
        return patched;
    };
    const std::string twoFrames = insert(sos, jpeg.substr(sof, 2 + 8 + 3 * 3));
    const struct {
        const char* name;
        std::string jpeg;
        bool read;
    } rows[] = {
        {"as written", jpeg, true},
        {"unknown marker", insert(sos, "\xFF\x02\x00\x10"), true},
        {"reserved JPG7 and DHP", insert(dqt, "\xFF\xF7\xFF\xDE"), true},
        {"restart marker and TEM before the frame", insert(sof, "\xFF\xD3\xFF\x01"), true},
        {"DNL of length 0", insert(sof, std::string("\xFF\xDC\0\0", 4)), true},
        {"garbage and fill bytes", insert(sos, "junk\xFF\xFF\xFF"), true},
        {"stuffed zero before the frame", insert(sof, std::string("\xFF\0", 2)), true},
        {"DRI of length 4", insert(sos, std::string("\xFF\xDD\0\4\0\x10", 6)), true},
        {"DAC", insert(sos, std::string("\xFF\xCC\0\4\x10\x05", 6)), true},
        {"fill before the SOI", "\xFF" + jpeg, false},
        {"second SOI", insert(sof, "\xFF\xD8"), false},
        {"EOI before the scan", insert(sos, "\xFF\xD9"), false},
        {"second frame", twoFrames, false},
        {"lossless frame", patch(sof + 1, "\xC3"), false},
        {"hierarchical progressive frame", patch(sof + 1, "\xCE"), false},
        {"precision 12", patch(sof + 4, "\x0C"), false},
        {"width 65501", patch(sof + 7, "\xFF\xDD"), false},
        {"width 65500", patch(sof + 7, "\xFF\xDC"), true},
        {"height 0", patch(sof + 5, std::string("\0\0", 2)), false},
        {"sampling 5", patch(sof + 11, "\x51"), false},
        {"frame length one short", patch(sof + 3, "\x10"), false},
        {"DQT of index 4", patch(dqt + 4, "\x04"), false},
        {"DQT one byte long", patch(dqt + 3, "\x44"), false},
        {"DHT of index 4", patch(dht + 4, "\x04"), false},
        {"DHT of length 3", patch(dht + 2, std::string("\0\3", 2)), false},
        {"DRI of length 5", insert(sos, std::string("\xFF\xDD\0\5\0\x10\0", 7)), false},
        {"DAC below its lower bound", insert(sos, std::string("\xFF\xCC\0\4\x01\x5A", 6)), false},
        {"DQT of length 0", insert(sos, std::string("\xFF\xDB\0\0", 4)), false},
        {"scan naming no frame component", patch(sos + 5, "\x09"), false},
        {"scan naming a component twice", patch(sos + 7, "\x01"), false},
        {"scan of 5 components", patch(sos + 4, "\x05"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectWalkedAsLibjpeg(row.jpeg, row.read);
    }
    // Cut inside the first scan header, libjpeg goes on with bytes it makes up; the walk stops.
    JpegFrame frame;
    EXPECT_NE(lvtest::ReadHeaderWithLibjpeg(jpeg.substr(0, sos + 9), frame), LibjpegHeader::kRead);
    EXPECT_FALSE(formats::detail::ReadJpegFrame(jpeg.substr(0, sos + 9), frame));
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

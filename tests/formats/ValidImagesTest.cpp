// Valid images whose size crosses one of a reader's own thresholds decode through ImageGuard,
// with the limits of the caller that reads them, to the pixels FreeImage gives in this
// process: a progressive JPEG's coefficient buffer (libjpeg allocates it whole, from about
// 17 megapixels in 4:4:4 and 33 in 4:2:0 past the decoder's fixed working room), libwebp's
// worker thread (lossy images from 512 pixels wide) and its ARGB copy of a lossless image,
// and the other readers' own layouts (interlaced PNG, tiled and LZW TIFF, RLE Targa and
// Photoshop, 16 bits a channel); a JNG's JPEG and its alpha layer.
#include "formats/ImageGuard.h"

#include <cstring>
#include <memory>
#include <string>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "formats/detail/JngChunks.h"
#include "support/ImageReproducers.h"
#include "support/TestSupport.h"

namespace {

using Verdict = ImageGuard::Verdict;
using lvtest::images::Be16;
using lvtest::images::Be32;
using lvtest::images::Encode;
using lvtest::images::Gradient;

using lvtest::images::Bitmap;
using lvtest::images::DecodeHere;

// The callers' limits: the tile server's (online/GeoMapTileServer.cpp) and the TYP importer's
// (garmin/render/tools/GarminTypImageImporter.h), which this library's tests cannot link.
constexpr ImageGuard::Limits kTile{256 * 256 * (8 + 8 + 6), 256, 6};
constexpr ImageGuard::Limits kTyp{1024 * 1024 * (16 + 8), 1024, 8};

std::string Chunk(const std::string& type, const std::string& data)
{
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(lvtest::images::Crc32(type + data));
}

// zlib's format with stored blocks only: no compressor needed for a small image.
std::string Stored(const std::string& raw)
{
    std::string out("\x78\x01", 2);
    size_t at = 0;
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        out += static_cast<char>(at + length == raw.size() ? 1 : 0);
        out += lvtest::images::Le16(static_cast<uint32_t>(length));
        out += lvtest::images::Le16(static_cast<uint32_t>(~length & 0xFFFF));
        out += raw.substr(at, length);
        at += length;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (const unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + Be32(b << 16 | a);
}

// An 8-bit RGB PNG in Adam7 interlace (FreeImage writes none) of a gradient.
std::string InterlacedPng(uint32_t width, uint32_t height)
{
    static const uint32_t kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::string raw;
    for (const auto& [x0, y0, dx, dy] : kPass) {
        if (x0 >= width)
            continue;
        for (uint32_t y = y0; y < height; y += dy) {
            raw += '\0';
            for (uint32_t x = x0; x < width; x += dx)
                raw += {static_cast<char>(x * 3), static_cast<char>(y * 5), static_cast<char>(x + y)};
        }
    }
    const std::string header = Be32(width) + Be32(height) + std::string("\x08\x02\x00\x00\x01", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", Stored(raw)) +
           Chunk("IEND", "");
}

// An uncompressed RGB TIFF in tiles of 16 x 16 (FreeImage writes strips only), little-endian.
std::string TiledTiff(uint32_t width, uint32_t height)
{
    using lvtest::images::Le16;
    using lvtest::images::Le32;
    constexpr uint32_t kSide = 16;
    const uint32_t across = (width + kSide - 1) / kSide, down = (height + kSide - 1) / kSide;
    const uint32_t tiles = across * down, tileBytes = kSide * kSide * 3;
    const uint32_t entries = 11, ifd = 8;
    const uint32_t extra = ifd + 2 + entries * 12 + 4; // bits, offsets, counts follow
    const uint32_t offsets = extra + 6, counts = offsets + 4 * tiles, data = counts + 4 * tiles;
    std::string tiff = std::string("II*\0", 4) + Le32(ifd) + Le16(entries);
    const auto entry = [&tiff](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        tiff += Le16(tag) + Le16(type) + Le32(count) + Le32(value);
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 3, extra);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(277, 3, 1, 3);
    entry(284, 3, 1, 1);
    entry(322, 4, 1, kSide);
    entry(323, 4, 1, kSide);
    entry(324, 4, tiles, offsets);
    entry(325, 4, tiles, counts);
    tiff += Le32(0) + Le16(8) + Le16(8) + Le16(8);
    for (uint32_t t = 0; t < tiles; ++t)
        tiff += Le32(data + t * tileBytes);
    for (uint32_t t = 0; t < tiles; ++t)
        tiff += Le32(tileBytes);
    for (uint32_t t = 0; t < tiles; ++t)
        for (uint32_t i = 0; i < kSide * kSide; ++i) {
            const uint32_t x = t % across * kSide + i % kSide, y = t / across * kSide + i / kSide;
            tiff += {static_cast<char>(x * 3), static_cast<char>(y * 5), static_cast<char>(x ^ y)};
        }
    return tiff;
}

std::string Rgb16Png(int width, int height)
{
    Bitmap bitmap(FreeImage_AllocateT(FIT_RGB16, width, height));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(bitmap.get(), y));
        for (int x = 0; x < width; ++x)
            row[x] = {static_cast<WORD>(x * 97), static_cast<WORD>(y * 131), static_cast<WORD>(x * y)};
    }
    return Encode(bitmap.get(), FIF_PNG);
}

// A lossless WebP of one colour, written bit by bit (FreeImage's encoder takes seconds over
// 36 M pixels): no transform, no colour cache, one group of five one-symbol prefix codes, so
// every pixel takes no bits and libwebp still decodes the whole image into ARGB.
std::string LosslessWebpOfOneColour(uint32_t width, uint32_t height, uint8_t red, uint8_t green, uint8_t blue)
{
    std::string bits(1, '\x2F');
    uint32_t pending = 0, count = 0;
    const auto put = [&](uint32_t value, uint32_t length) {
        for (uint32_t i = 0; i < length; ++i) {
            pending |= (value >> i & 1) << count;
            if (++count == 8) {
                bits += static_cast<char>(pending);
                pending = count = 0;
            }
        }
    };
    put(width - 1, 14);
    put(height - 1, 14);
    put(0, 1); // no alpha
    put(0, 3); // version
    put(0, 1); // no transform
    put(0, 1); // no colour cache
    put(0, 1); // no meta prefix codes
    for (const uint8_t symbol : {green, red, blue, uint8_t{255}, uint8_t{0}}) {
        put(1, 1); // a simple code
        put(0, 1); // of one symbol
        put(1, 1); // of 8 bits
        put(symbol, 8);
    }
    if (count)
        bits += static_cast<char>(pending);
    if (bits.size() % 2)
        bits += '\0';
    const std::string chunk = "VP8L" + lvtest::images::Le32(static_cast<uint32_t>(bits.size())) + bits;
    return "RIFF" + lvtest::images::Le32(static_cast<uint32_t>(4 + chunk.size())) + "WEBP" + chunk;
}

struct Row {
    const char* name;
    FREE_IMAGE_FORMAT format;
    std::string bytes;
    ImageGuard::Limits limits;
};

// The row's image through ImageGuard gives FreeImage's bitmap here. Map images come from
// files (streamed to the decoder), tiles and TYP images from bytes.
void ExpectDecodedAsHere(const Row& row)
{
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(row.bytes.empty());
    const Bitmap here = DecodeHere(row.bytes, row.format);
    ASSERT_NE(here, nullptr);
    Verdict verdict = Verdict::kNotDecoded;
    Bitmap there;
    if (row.limits.maxSide == ImageGuard::kMapImage.maxSide) {
        lvtest::TempDir dir;
        const auto path = dir / "image";
        lvtest::WriteFileBytes(path, row.bytes);
        there.reset(ImageGuard::LoadFile(path, row.limits, verdict));
    } else {
        there.reset(ImageGuard::LoadMemory(row.bytes, row.format, row.limits, verdict));
    }
    ASSERT_NE(there, nullptr) << static_cast<int>(verdict);
    EXPECT_EQ(FreeImage_GetImageType(there.get()), FreeImage_GetImageType(here.get()));
    ASSERT_EQ(FreeImage_GetBPP(there.get()), FreeImage_GetBPP(here.get()));
    ASSERT_EQ(FreeImage_GetWidth(there.get()), FreeImage_GetWidth(here.get()));
    ASSERT_EQ(FreeImage_GetHeight(there.get()), FreeImage_GetHeight(here.get()));
    const unsigned line = FreeImage_GetLine(here.get());
    for (unsigned y = 0; y < FreeImage_GetHeight(here.get()); ++y)
        ASSERT_EQ(
            std::memcmp(FreeImage_GetScanLine(there.get(), y), FreeImage_GetScanLine(here.get(), y), line), 0)
            << "row " << y;
}

// A smooth image (FreeImage's encoders are quick on it), encoded.
std::string Smooth(int width, int height, int bits, FREE_IMAGE_FORMAT format, int flags = 0)
{
    Bitmap bitmap(FreeImage_Allocate(width, height, bits));
    const unsigned pitch = FreeImage_GetLine(bitmap.get());
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), y);
        for (unsigned i = 0; i < pitch; ++i)
            line[i] = static_cast<BYTE>(i / 64 * 3 + static_cast<unsigned>(y) / 64 * 5 + i % 3 * 80);
    }
    return Encode(bitmap.get(), format, flags);
}

constexpr int kProgressive444 = JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_444;
constexpr int kProgressive420 = JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_420;

} // namespace

// libjpeg allocates a progressive image's coefficients whole, even for a header-only load:
// past the decoder's fixed working room of 96 MiB from 16.8 M pixels in 4:4:4 and from 33.6 M
// in 4:2:0 (a 6000 x 4000 image in 4:2:0 stays below it; 6000^2 crosses it). Small caps count
// the coefficients too, and still take a progressive tile and TYP image.
TEST(ValidImages, Progressive444Jpegs)
{
    const std::string map = Smooth(4096, 4096, 24, FIF_JPEG, kProgressive444);
    ExpectDecodedAsHere({"progressive 4:4:4 4096^2", FIF_JPEG, map, ImageGuard::kMapImage});
    // libjpeg reads an APP0 of length 0 as empty; a walk that stopped there measured nothing.
    ExpectDecodedAsHere({"progressive 4:4:4 4096^2 behind an empty APP0", FIF_JPEG,
                         map.substr(0, 2) + std::string("\xFF\xE0\0\0", 4) + map.substr(2),
                         ImageGuard::kMapImage});
    ExpectDecodedAsHere(
        {"progressive 4:4:4 tile", FIF_JPEG, Gradient(256, 256, 24, FIF_JPEG, kProgressive444), kTile});
    ExpectDecodedAsHere(
        {"progressive 4:4:4 typ", FIF_JPEG, Gradient(1024, 1024, 24, FIF_JPEG, kProgressive444), kTyp});
}

TEST(ValidImages, Progressive420Jpeg)
{
    ExpectDecodedAsHere({"progressive 4:2:0 6000^2", FIF_JPEG,
                         Smooth(6000, 6000, 24, FIF_JPEG, kProgressive420), ImageGuard::kMapImage});
}

// libwebp decodes a lossless image whole into 32-bit ARGB before its output: 4 bytes a pixel
// beyond the bitmap and the output.
TEST(ValidImages, LosslessWebp)
{
    ExpectDecodedAsHere({"lossless webp 6000^2", FIF_WEBP, LosslessWebpOfOneColour(6000, 6000, 10, 200, 30),
                         ImageGuard::kMapImage});
    ExpectDecodedAsHere(
        {"lossless webp tile", FIF_WEBP, Gradient(256, 256, 32, FIF_WEBP, WEBP_LOSSLESS), kTile});
}

// A progressive image whose coefficients, bitmap and copy pass the cap is too large, not
// damaged: 2048^2 in 4:4:4 takes 24 MiB of coefficients and 12 MiB each of bitmap and copy.
// Its baseline twin fits.
TEST(ValidImages, ProgressiveOverTheCapIsTooLarge)
{
    constexpr ImageGuard::Limits kCap{uint64_t{40} << 20, 4096, 3};
    Verdict verdict = Verdict::kLoaded;
    EXPECT_EQ(Bitmap(ImageGuard::LoadMemory(Smooth(2048, 2048, 24, FIF_JPEG, kProgressive444), FIF_JPEG, kCap,
                                            verdict)),
              nullptr);
    EXPECT_EQ(verdict, Verdict::kTooLarge);
    EXPECT_NE(Bitmap(ImageGuard::LoadMemory(Smooth(2048, 2048, 24, FIF_JPEG, JPEG_SUBSAMPLING_444), FIF_JPEG,
                                            kCap, verdict)),
              nullptr);
    EXPECT_EQ(verdict, Verdict::kLoaded);
}

// libwebp decodes lossy images from 512 pixels wide with a worker thread; the other readers
// have layouts of their own.
TEST(ValidImages, OtherReaders)
{
    const Row rows[] = {
        {"lossy webp 511", FIF_WEBP, Gradient(511, 64, 24, FIF_WEBP), ImageGuard::kMapImage},
        {"lossy webp 512", FIF_WEBP, Gradient(512, 64, 24, FIF_WEBP), ImageGuard::kMapImage},
        {"lossy webp 2048^2", FIF_WEBP, Smooth(2048, 2048, 24, FIF_WEBP), ImageGuard::kMapImage},
        {"lossy webp tile", FIF_WEBP, Gradient(256, 256, 32, FIF_WEBP), kTile},
        {"interlaced png", FIF_PNG, InterlacedPng(301, 203), ImageGuard::kMapImage},
        {"interlaced png typ", FIF_PNG, InterlacedPng(37, 29), kTyp},
        {"16-bit png", FIF_PNG, Rgb16Png(1000, 700), ImageGuard::kMapImage},
        {"tiled tiff", FIF_TIFF, TiledTiff(70, 50), ImageGuard::kMapImage},
        {"lzw tiff", FIF_TIFF, Gradient(700, 500, 24, FIF_TIFF, TIFF_LZW), ImageGuard::kMapImage},
        {"rle targa", FIF_TARGA, Gradient(700, 500, 24, FIF_TARGA, TARGA_SAVE_RLE), ImageGuard::kMapImage},
        {"rle psd", FIF_PSD, lvtest::RlePsd(128, 300), ImageGuard::kMapImage},
    };
    for (const Row& row : rows)
        ExpectDecodedAsHere(row);
}

// The JNG reader hands its JPEG (the JDAT chunks) to the JPEG reader, which allocates a
// progressive image's coefficients as in a JPEG file, and then decodes an alpha layer (IDAT
// chunks, a grey PNG's) and puts it into a 32-bit copy of the image. FreeImage writes a JNG's
// JPEG with the flags it is given, its alpha layer 8 bits deep.
TEST(ValidImages, Jngs)
{
    const std::string progressive = Smooth(4096, 4096, 24, FIF_JNG, kProgressive444);
    formats::detail::JngImage image;
    std::string jpeg;
    formats::detail::JpegFrame frame;
    ASSERT_TRUE(formats::detail::ReadJng(progressive, image, &jpeg));
    ASSERT_TRUE(formats::detail::ReadJpegFrame(jpeg, frame) && frame.progressive);
    ExpectDecodedAsHere({"progressive 4:4:4 jng 4096^2", FIF_JNG, progressive, ImageGuard::kMapImage});
    ExpectDecodedAsHere({"jng with alpha tile", FIF_JNG, Gradient(256, 256, 32, FIF_JNG), kTile});
}

// ImageMagick's JNG puts a 16-bit alpha layer before the JPEG. Beside a grey baseline image's
// 8-bit bitmap, the alpha layer, its 8-bit copy and the 32-bit image take seven bytes a pixel,
// where the decoder gave the room of a second bitmap and its fixed 96 MiB: too little from
// about 17 M pixels.
TEST(ValidImages, JngOfImageMagick)
{
    LV_REQUIRE_TOOL("convert");
    lvtest::TempDir dir;
    const auto path = dir / "grey-alpha.jng";
    ASSERT_EQ(
        lvtest::RunCommand("convert -size 4500x4500 gradient:white-black -colorspace Gray "
                           "\\( -size 4500x4500 gradient:black-white \\) -alpha off -compose copy_opacity "
                           "-composite jng:" +
                           path.string()),
        0);
    ExpectDecodedAsHere(
        {"grey jng with 16-bit alpha 4500^2", FIF_JNG, lvtest::ReadFileBytes(path), ImageGuard::kMapImage});
}

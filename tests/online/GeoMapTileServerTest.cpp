#include "online/GeoMapTileServer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "online/LoopbackServerTestUtil.h"
#include "support/FuzzReplay.h"
#include "support/ImageReproducers.h"
#include "support/MissingDecoder.h"

namespace onlinetest {
namespace {

std::size_t CountTileRequests(const LoopbackServer& server)
{
    const auto requests = server.Requests();
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [](const LoggedRequest& r) {
            return r.target.rfind("/tile/", 0) == 0 || r.target.rfind("/files/", 0) == 0;
        }));
}

// An image of side x side pixels in the format asked, as FreeImage writes it.
void WriteImage(const std::filesystem::path& path, FREE_IMAGE_FORMAT format, int bits, int side = 256)
{
    FIBITMAP* bitmap = FreeImage_Allocate(side, side, bits);
    ASSERT_TRUE(bitmap);
    ASSERT_TRUE(FreeImage_Save(format, bitmap, path.c_str(), 0));
    FreeImage_Unload(bitmap);
}

TEST(GeoMapTileServerTest, MakeUrlReplacesEveryPlaceholder)
{
    GeoMapTileServer server(L"http://h/{{z}}/{{x}}/{{y}}?again={{x}}&Z={{Z}}");
    std::string url;
    ASSERT_TRUE(server.MakeUrl(5, 7, 3, url));
    EXPECT_EQ(url, "http://h/3/5/7?again=5&Z={{Z}}");
    GeoMapTileServer plain(L"http://h/fixed.png");
    ASSERT_TRUE(plain.MakeUrl(1, 2, 3, url));
    EXPECT_EQ(url, "http://h/fixed.png");
    for (const auto& [x, y, z] : {std::tuple{-1, 0, 3}, {0, -1, 3}, {0, 0, -1}})
        EXPECT_FALSE(server.MakeUrl(x, y, z, url));
}

TEST(GeoMapTileServerTest, TilesDecodeAndCacheOverHttps)
{
    lvtest::TempDir dir;
    std::string cert, key;
    ASSERT_TRUE(MakeLoopbackCertificate(dir.Path(), cert, key));
    LoopbackServer loopback(cert, key);
    ASSERT_TRUE(loopback.IsRunning());
    GeoMapTileServer server(std::wstring(L"https://127.0.0.1:") + std::to_wstring(loopback.Port()) +
                            L"/tile/{{z}}/{{x}}/{{y}}.png");
    server.SetCaFile(cert);
    TileBitmap tile;
    ASSERT_TRUE(server.GetTile(tile, 300, 7, 9));
    ASSERT_EQ(tile.width, 256);
    ASSERT_EQ(tile.height, 256);
    // (x mod 256, y mod 256, z) as red, green, blue; the tile keeps blue first.
    EXPECT_EQ(tile.Row(100)[100 * 3 + 2], 300 % 256);
    EXPECT_EQ(tile.Row(100)[100 * 3 + 1], 7);
    EXPECT_EQ(tile.Row(100)[100 * 3 + 0], 9);
    EXPECT_EQ(CountTileRequests(loopback), 1u);

    // A second fetch comes from the cache.
    TileBitmap again;
    ASSERT_TRUE(server.GetTile(again, 300, 7, 9));
    EXPECT_EQ(again.bgr, tile.bgr);
    EXPECT_EQ(CountTileRequests(loopback), 1u);

    // 32 tiles are kept: the 33rd replaces the oldest, the first one.
    for (int x = 1; x < 33; ++x)
        ASSERT_TRUE(server.GetTile(tile, x, 0, 1));
    EXPECT_EQ(server.GetCachedCount(), GeoMapTileServer::kCacheSize);
    EXPECT_EQ(CountTileRequests(loopback), 33u);
    ASSERT_TRUE(server.GetTile(tile, 32, 0, 1)); // the newest is still there
    EXPECT_EQ(CountTileRequests(loopback), 33u);
    ASSERT_TRUE(server.GetTile(tile, 300, 7, 9)); // the first is gone
    EXPECT_EQ(CountTileRequests(loopback), 34u);
    EXPECT_EQ(tile.Row(0)[2], 300 % 256);
}

// A tile missed for want of a decoder is told apart from a bad tile.
TEST(GeoMapTileServerTest, MissingDecoderIsTold)
{
    const std::string png = lvtest::images::Gradient(256, 256, 24, FIF_PNG);
    TileBitmap tile;
    bool decoderMissing = true;
    EXPECT_TRUE(GeoMapTileServer::Decode(png, tile, &decoderMissing));
    EXPECT_FALSE(decoderMissing);
    const lvtest::MissingDecoder missing;
    EXPECT_FALSE(GeoMapTileServer::Decode(png, tile, &decoderMissing));
    EXPECT_TRUE(decoderMissing);
}

TEST(GeoMapTileServerTest, OnlyWebImageFormatsOfBoundedSizeAreDecoded)
{
    lvtest::TempDir dir;
    WriteImage(dir / "tile.tif", FIF_TIFF, 24);
    WriteImage(dir / "tile.bmp", FIF_BMP, 24);
    WriteImage(dir / "tile.gif", FIF_GIF, 8);
    WriteImage(dir / "tile.jpg", FIF_JPEG, 24);
    WriteImage(dir / "small.png", FIF_PNG, 24, 4);
    WriteImage(dir / "double.png", FIF_PNG, 24, 512);
    WriteImage(dir / "small.gif", FIF_GIF, 8, 255);
    std::ofstream(dir / "tile.txt") << "<html>not a tile</html>";
    LoopbackServer loopback(dir.Path(), "", "");
    ASSERT_TRUE(loopback.IsRunning());
    struct Row {
        const char* path;
        bool decoded;
    } rows[] = {
        {"/files/plain/tile.gif", true},
        {"/files/plain/tile.jpg", true},
        {"/files/plain/small.png", false}, // not the grid's size
        {"/files/plain/double.png", false},
        {"/files/plain/small.gif", false},
        {"/files/plain/tile.tif", false}, // a reader with a record of memory faults
        {"/files/plain/tile.bmp", false},
        {"/files/plain/tile.txt", false},
        {"/files/plain/missing.png", false}, // 404
        {"/chunked/20000000", false},        // beyond the size bound
        {"/garbage", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string url = loopback.Url(row.path);
        GeoMapTileServer server(std::wstring(url.begin(), url.end()));
        TileBitmap tile;
        EXPECT_EQ(server.GetTile(tile, 0, 0, 0), row.decoded);
        EXPECT_EQ(server.GetCachedCount(), row.decoded ? 1u : 0u);
    }
}

// A 16384 x 16384 PNG of 1-bit grey: 2 MiB of bytes that would decode to 768 MiB at 24 bits.
// It is refused from its header; a GIF whose screen or frame announces another size too.
TEST(GeoMapTileServerTest, TilesOfAnotherSizeAreRefusedBeforeDecoding)
{
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> huge(FreeImage_Allocate(16384, 16384, 1),
                                                                &FreeImage_Unload);
    ASSERT_TRUE(huge);
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(FreeImage_OpenMemory(),
                                                                       &FreeImage_CloseMemory);
    ASSERT_TRUE(FreeImage_SaveToMemory(FIF_PNG, huge.get(), memory.get(), 0));
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(FreeImage_AcquireMemory(memory.get(), &data, &size));
    const std::string png(reinterpret_cast<const char*>(data), size);
    ASSERT_LT(png.size(), GeoMapTileServer::kMaxTileBytes);
    TileBitmap tile;
    EXPECT_FALSE(GeoMapTileServer::Decode(png, tile));
    EXPECT_TRUE(tile.bgr.empty());

    // A GIF of a 256-pixel screen whose one frame announces 60000 x 60000.
    std::string gif("GIF89a\x00\x01\x00\x01\x00\x00\x00", 13);
    gif += std::string("\x2c\0\0\0\0\x60\xea\x60\xea\x00\x02\x02\x4c\x01\x00\x3b", 16);
    EXPECT_FALSE(GeoMapTileServer::Decode(gif, tile));
    // The same with a frame of the grid's size decodes.
    gif[18] = gif[20] = '\x00';
    gif[19] = gif[21] = '\x01';
    EXPECT_TRUE(GeoMapTileServer::Decode(gif, tile));
    EXPECT_EQ(tile.width, 256);
}

namespace {

// The colour of a tile's pixel: 256 colours, so that a palette holds them all.
uint8_t Channel(int x, int y, int channel)
{
    return static_cast<uint8_t>(channel == 0 ? x / 16 * 16 : channel == 1 ? y / 16 * 16 + 8 : 200 - x / 16);
}

uint8_t Grey(int x, int y)
{
    return static_cast<uint8_t>((x + y) / 2);
}

// A 256 x 256 PNG: `channels` of 1 (grey), 3 or 4 of `bits` (8 or 16) each, or (channels 0)
// 8-bit indices into a palette.
std::string TilePng(int channels, int bits)
{
    const FREE_IMAGE_TYPE type = bits == 8       ? FIT_BITMAP
                                 : channels == 1 ? FIT_UINT16
                                 : channels == 3 ? FIT_RGB16
                                                 : FIT_RGBA16;
    const int bpp = bits == 8 ? (channels == 0 ? 8 : channels * 8) : channels * 16;
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_AllocateT(type, 256, 256, bpp),
                                                                  &FreeImage_Unload);
    if (!bitmap)
        return {};
    if (RGBQUAD* palette = FreeImage_GetPalette(bitmap.get())) {
        for (int i = 0; i < 256; ++i) {
            const int x = i % 16 * 16, y = i / 16 * 16;
            palette[i] = channels == 0
                             ? RGBQUAD{Channel(x, y, 2), Channel(x, y, 1), Channel(x, y, 0), 0}
                             : RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
    }
    for (int y = 0; y < 256; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), 255 - y);
        auto* wide = reinterpret_cast<uint16_t*>(line);
        for (int x = 0; x < 256; ++x) {
            if (channels == 0) {
                line[x] = static_cast<BYTE>(y / 16 * 16 + x / 16);
            } else if (channels == 1) {
                if (bits == 8)
                    line[x] = Grey(x, y);
                else
                    wide[x] = static_cast<uint16_t>(Grey(x, y) * 257);
            } else {
                // FreeImage keeps 8-bit pixels as blue, green, red and 16-bit ones as red,
                // green, blue.
                for (int c = 0; c < channels; ++c) {
                    const uint8_t value = c == 3 ? 255 : Channel(x, y, bits == 8 ? 2 - c : c);
                    if (bits == 8)
                        line[x * channels + c] = value;
                    else
                        wide[x * channels + c] = static_cast<uint16_t>(value * 257 + (value < 255 ? 100 : 0));
                }
            }
        }
    }
    return lvtest::images::Encode(bitmap.get(), FIF_PNG);
}

} // namespace

// Tiles served as PNG of 8 or 16 bits a channel, RGB, RGBA, grey or with a palette, decode to
// the same 24-bit pixels (16-bit channels keep their high byte).
TEST(GeoMapTileServerTest, EveryPngDepthDecodesToTheSamePixels)
{
    const struct {
        const char* name;
        int channels, bits;
    } rows[] = {{"rgb 8", 3, 8},  {"rgb 16", 3, 16},  {"rgba 8", 4, 8}, {"rgba 16", 4, 16},
                {"grey 8", 1, 8}, {"grey 16", 1, 16}, {"palette", 0, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string png = TilePng(row.channels, row.bits);
        ASSERT_FALSE(png.empty());
        TileBitmap tile;
        ASSERT_TRUE(GeoMapTileServer::Decode(png, tile));
        ASSERT_EQ(tile.width, 256);
        ASSERT_EQ(tile.height, 256);
        int worst = 0;
        for (int y = 0; y < 256; ++y) {
            const uint8_t* pixel = tile.Row(y);
            for (int x = 0; x < 256; ++x, pixel += 3) {
                for (int c = 0; c < 3; ++c) {
                    const int want = row.channels == 1 ? Grey(x, y) : Channel(x, y, 2 - c);
                    worst = std::max(worst, std::abs(pixel[c] - want));
                }
            }
        }
        EXPECT_LE(worst, 1);
    }
}

// A 1.1 KB tile whose Exif thumbnail announces 16384 x 16384 decodes as a tile: the thumbnail
// is dropped before any reader sees it. A PNG announcing that size is refused; neither makes
// this process grow, and tiles after them decode.
TEST(GeoMapTileServerTest, HugeThumbnailsCostNothing)
{
    lvtest::MemoryGauge gauge;
    TileBitmap tile;
    EXPECT_TRUE(GeoMapTileServer::Decode(lvtest::JpegWithExifThumbnail(16384), tile));
    EXPECT_FALSE(GeoMapTileServer::Decode(lvtest::Png16Announcing(16384), tile));
    EXPECT_LT(gauge.Growth(), uint64_t{100} << 20);
    EXPECT_TRUE(GeoMapTileServer::Decode(lvtest::JpegWithExifThumbnail(64), tile));
}

// The fuzz target's entry replayed on tiles of the web's formats: a decoded tile always
// has the grid's size.
TEST(GeoMapTileServerTest, DecodeFuzzReplay)
{
    lvtest::TempDir dir;
    std::vector<std::string> seeds;
    for (const auto& [format, bits, side] :
         {std::tuple{FIF_PNG, 24, 256}, {FIF_JPEG, 24, 256}, {FIF_GIF, 8, 256}, {FIF_PNG, 8, 16}}) {
        const std::filesystem::path seed = dir / "seed";
        WriteImage(seed, format, bits, side);
        seeds.push_back(lvtest::ReadFileBytes(seed));
    }
    lvtest::FuzzOptions options;
    options.mutantsPerSeed = 100;
    options.mutations.focusBytes = 48;
    options.mutations.focusPercent = 80;
    const auto entry = [](const uint8_t* data, size_t size) {
        TileBitmap tile;
        if (!GeoMapTileServer::Decode(std::string(reinterpret_cast<const char*>(data), size), tile))
            return 0;
        return tile.width == 256 && tile.height == 256 && tile.bgr.size() == 256u * 256 * 3 ? 0 : 1;
    };
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, entry, options));
}

TEST(GeoMapTileServerTest, FactoryPointsTemplatesAtTheBaseUrl)
{
    LoopbackServer loopback;
    ASSERT_TRUE(loopback.IsRunning());
    GeoMapTileServerFactory factory;
    const std::string base = loopback.Url();
    factory.SetBaseUrl(std::wstring(base.begin(), base.end()));
    std::unique_ptr<IMapTileServer> server =
        factory.CreateTileServer(L"https://tiles.example.org/tile/{{z}}/{{x}}/{{y}}.png", {});
    ASSERT_TRUE(server);
    TileBitmap tile;
    ASSERT_TRUE(server->GetTile(tile, 1, 2, 3));
    EXPECT_EQ(tile.Row(0)[0], 3);
    // Cancel ends a slow request.
    std::unique_ptr<IMapTileServer> slow =
        factory.CreateTileServer(L"https://tiles.example.org/tile/{{z}}/{{x}}/{{y}}.png?ms=5000", {});
    slow->SetCancelHook([] { return true; });
    EXPECT_FALSE(slow->GetTile(tile, 0, 0, 0));
}

} // namespace
} // namespace onlinetest

// Fuzz entry points of the Top50 readers, in libFuzzer's shape, replayed on the fixtures
// under tests/data/raster and mutations of them, so that the sanitizer build checks every
// path of bad input on each run.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/binary/Endian.h"
#include "raster/top50/Top50Header.h"
#include "raster/top50/Top50Map.h"
#include "raster/top50/Top50TileCodec.h"
#include "support/FuzzReplay.h"
#include "support/TestSupport.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// Headers: parsing never reads out of bounds, and what parses writes back to the same
// identity (less the two fields the binary form does not carry).
int FuzzTop50Header(const std::uint8_t* data, std::size_t size)
{
    Top50Header h;
    if (!h.Parse(data, data + size))
        return 0;
    EXPECT_TRUE(h.Validate());
    if (h.projection == Top50Header::POLYNOMIAL)
        return 0; // coefficients past the used terms are not written
    h.bigEndian = 0;
    h.sheetInfo = 0;
    if (h.pxPerMm == 0)
        h.pxPerMm = 0; // -0.0 counts as unset and is not written
    const Bytes written = h.WriteBinary();
    Top50Header back;
    EXPECT_TRUE(back.Parse(written.data(), written.data() + written.size()));
    EXPECT_EQ(back.Identity(), h.Identity());
    return 0;
}

// Tiles: decoding stays inside both buffers, and the length it reports does not depend
// on how much of the tile the caller wants.
int FuzzTop50TileDecode(const std::uint8_t* data, std::size_t size)
{
    static Top50TileCodec codec;
    const auto length = static_cast<std::uint32_t>(size);
    std::vector<std::uint8_t> stored(data, data + size); // exact size: ASan sees overreads
    std::vector<std::uint8_t> big(4096), small(7);
    const std::uint32_t full = codec.Decode(big.data(), 4096, stored.data(), length);
    EXPECT_EQ(codec.Decode(small.data(), 7, stored.data(), length), full);
    EXPECT_EQ(codec.Decode(nullptr, 0, stored.data(), length), full);
    return 0;
}

// Maps: a u32 (little-endian) length of the header, the header, then the raster file.
int FuzzTop50Map(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t headerLength = std::min<std::size_t>(size - 4, model::binary::LoadU32Le(data));
    static lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "f.mph", std::string(data + 4, data + 4 + headerLength));
    lvtest::WriteFileBytes(dir / "f.mpr", std::string(data + 4 + headerLength, data + size));
    Top50Map map;
    if (!map.Open((dir / "f.mpr").wstring()))
        return 0;
    const Top50Header& h = map.Header();
    std::vector<std::uint8_t> tile(std::min<std::uint32_t>(h.tileBytes, 1u << 20));
    for (std::uint32_t row = 0; row < h.tilesY; ++row) {
        for (std::uint32_t column = 0; column < h.tilesX; ++column) {
            EXPECT_LE(map.ReadTile(tile.data(), static_cast<std::uint32_t>(tile.size()), column, row),
                      tile.size());
            map.HasTile(column, row);
        }
    }
    return 0;
}

// Bits flipped, bytes set to small, large and text-syntax values, words to the limits of
// counts and offsets, cut short, random bytes inserted, ranges repeated.
lvtest::FuzzOptions Top50Options(unsigned mutants)
{
    lvtest::FuzzOptions options;
    options.randomSeed = 1234;
    options.mutantsPerSeed = mutants;
    lvtest::FuzzMutations& how = options.mutations;
    how.kinds = {lvtest::FuzzChange::FlipBit,      lvtest::FuzzChange::ExtremeByte,
                 lvtest::FuzzChange::RandomByte,   lvtest::FuzzChange::Truncate,
                 lvtest::FuzzChange::InsertRandom, lvtest::FuzzChange::Copy,
                 lvtest::FuzzChange::ExtremeWord};
    how.extremeBytes = {0, 1, 2, 7, 0x7F, 0x80, 0xFF, '[', '=', '\n', ' '};
    how.extremeWords = {0, 1, 0xFF, 0x100, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    return options;
}

std::string AsInput(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

Bytes Fixture(const char* name)
{
    const std::string s = lvtest::ReadFileBytes(lvtest::DataPath(std::string("raster/") + name));
    EXPECT_FALSE(s.empty()) << name;
    return Bytes(s.begin(), s.end());
}

std::vector<std::string> HeaderSeeds()
{
    Top50Header poly = top50test::SmallHeader(2, 2, 4);
    poly.projection = Top50Header::POLYNOMIAL;
    poly.polyTerms = 10, poly.polyRows = 4;
    poly.refPointCount = 3;
    Top50Header lambert = top50test::SmallHeader(1, 1, 24);
    lambert.projection = Top50Header::CON_LAMBERT;
    lambert.scale = 50000, lambert.pxPerMm = 10, lambert.dhmX = 20;
    return {AsInput(Fixture("text-header.mph")), AsInput(Fixture("sample.mph")), AsInput(poly.WriteBinary()),
            AsInput(lambert.WriteBinary())};
}

} // namespace

TEST(Top50Fuzz, HeadersReplay)
{
    ASSERT_TRUE(lvtest::FuzzReplay(HeaderSeeds(), FuzzTop50Header, Top50Options(4000)));
}

TEST(Top50Fuzz, TilesReplay)
{
    const Bytes mpr = Fixture("sample.mpr");
    std::vector<std::string> seeds;
    for (std::size_t i = 0; i + 8 <= 32 && i + 8 <= mpr.size(); i += 8) {
        const std::uint32_t offset = model::binary::LoadU32Le(&mpr[i]);
        const std::uint32_t length = model::binary::LoadU32Le(&mpr[i + 4]);
        if (length != 0 && length != 512 && offset + length <= mpr.size())
            seeds.emplace_back(mpr.begin() + offset, mpr.begin() + offset + length);
    }
    ASSERT_EQ(seeds.size(), 2u);
    // Tiles with many run symbols and long codes.
    Bytes runs;
    for (int length = 2; length < 200; length += 3)
        runs.insert(runs.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(length * 7));
    seeds.push_back(AsInput(top50test::EncodeTile(runs)));
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, FuzzTop50TileDecode, Top50Options(4000)));
}

TEST(Top50Fuzz, MapsReplay)
{
    auto pack = [](const Bytes& mph, const Bytes& mpr) {
        std::string b = {static_cast<char>(mph.size()), static_cast<char>(mph.size() >> 8), 0, 0};
        return b + AsInput(mph) + AsInput(mpr);
    };
    const Bytes mpr = Fixture("sample.mpr");
    const Bytes text = Fixture("text-header.mph");
    const std::string small =
        "[General]\nEndian=MM\nKompMode=KOMP_LZW2\n[Pixel]\nKlen_XY=32 16\nKacheln_XY=2 2\n"
        "BitsProPixel=8\n";
    ASSERT_TRUE(lvtest::FuzzReplay(
        {pack(Fixture("sample.mph"), mpr), pack(Bytes(small.begin(), small.end()), mpr), pack(text, mpr)},
        FuzzTop50Map, Top50Options(400)));
}

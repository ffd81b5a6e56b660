// Fuzz entry points of the Top50 readers, in libFuzzer's shape, and a replay that feeds
// them the fixtures under tests/data/raster and mutations of them, so that the sanitizer
// build checks every path of bad input on each run.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raster/Top50Header.h"
#include "raster/Top50Map.h"
#include "raster/Top50TileCodec.h"
#include "support/TestSupport.h"
#include "tests/raster/Top50TestUtil.h"

using top50test::Bytes;

namespace {

// Headers: parsing never reads out of bounds, and what parses writes back to the same
// identity (less the two fields the binary form does not carry).
int FuzzTop50Header(const std::uint8_t* data, std::size_t size)
{
    Top50Header h;
    if (!h.Parse(data, data + size))
        return 0;
    // Whatever Parse accepts must also pass Validate, so callers need no second check after
    // parsing.
    EXPECT_TRUE(h.Validate());
    if (h.projection == Top50Header::POLYNOMIAL)
        return 0;  // coefficients past the used terms are not written
    // Cleared on this side because the header read back cannot have them; otherwise the identities
    // would differ.
    h.bigEndian = 0;
    h.sheetInfo = 0;
    if (h.pxPerMm == 0)
        h.pxPerMm = 0;  // -0.0 counts as unset and is not written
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
    // One codec serves all inputs, so anything a damaged tile leaves behind in it carries over
    // into the next call.
    static Top50TileCodec codec;
    const auto length = static_cast<std::uint32_t>(size);
    std::vector<std::uint8_t> stored(data, data + size);  // exact size: ASan sees overreads
    std::vector<std::uint8_t> big(4096), small(7);
    // The same tile is decoded into 4096, 7 and 0 bytes, and all three calls must return the same
    // length.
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
    // The stored length is cut to what follows the four length bytes. A length of 0xFFFFFFFF thus
    // makes everything header and leaves an empty raster file. The top byte is widened before its
    // shift so that it cannot reach the sign bit of an int.
    const std::size_t headerLength = std::min<std::size_t>(
        size - 4, data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::size_t>(data[3]) << 24);
    // The folder is created once, and each input goes into the same two file names.
    static lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "f.mph", std::string(data + 4, data + 4 + headerLength));
    lvtest::WriteFileBytes(dir / "f.mpr", std::string(data + 4 + headerLength, data + size));
    Top50Map map;
    if (!map.Open((dir / "f.mpr").wstring()))
        return 0;
    const Top50Header& h = map.Header();
    // The tile size comes from the fuzzed header, so the buffer is capped at 1 MiB. ReadTile gets
    // the real buffer size and must not return more than that.
    std::vector<std::uint8_t> tile(std::min<std::uint32_t>(h.tileBytes, 1u << 20));
    for (std::uint32_t row = 0; row < h.tilesY; ++row) {
        for (std::uint32_t column = 0; column < h.tilesX; ++column) {
            EXPECT_LE(map.ReadTile(tile.data(), static_cast<std::uint32_t>(tile.size()), column, row),
                      tile.size());
            // The answer does not matter here; the call only has to get through a damaged tile
            // index.
            map.HasTile(column, row);
        }
    }
    return 0;
}

// Applies one to three random edits to its own copy of the input. An empty input is allowed: the
// position is then 0, the edits that overwrite bytes do nothing, and inserting can make it grow
// again.
Bytes Mutate(Bytes b, std::mt19937& random)
{
    const int rounds = 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < rounds; ++r) {
        const std::size_t at = b.empty() ? 0 : random() % b.size();
        switch (random() % 6) {
        case 0:
            if (!b.empty())
                b[at] = static_cast<std::uint8_t>(b[at] ^ (1u << (random() % 8)));
            break;
        case 1: {
            // Two times in three the byte comes from this table of edge values and of characters
            // that have a meaning in the text header; otherwise it is random.
            static const std::uint8_t values[] = {0, 1, 2, 7, 0x7F, 0x80, 0xFF, '[', '=', '\n', ' '};
            if (!b.empty())
                b[at] = random() % 3 ? values[random() % std::size(values)] : static_cast<std::uint8_t>(random());
            break;
        }
        // Cuts the input off at the chosen position, which may leave nothing.
        case 2: b.resize(at); break;
        case 3: {
            const std::size_t n = 1 + random() % 16;
            Bytes extra(n);
            for (auto& v : extra)
                v = static_cast<std::uint8_t>(random());
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
            break;
        }
        case 4: {
            // Repeats up to 64 bytes of the input at another place, so that well-formed pieces
            // turn up twice or shifted.
            const std::size_t n = std::min<std::size_t>(b.size() - at, 1 + random() % 64);
            // Copied out first, because a vector must not be given a range of itself to insert.
            const Bytes chunk(b.begin() + static_cast<std::ptrdiff_t>(at),
                              b.begin() + static_cast<std::ptrdiff_t>(at + n));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(random() % (b.size() + 1)), chunk.begin(), chunk.end());
            break;
        }
        default: {
            // Limits of 32-bit and signed arithmetic, aimed at lengths, counts and offsets.
            static const std::uint32_t values[] = {0, 1, 0xFF, 0x100, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
            const std::uint32_t v = values[random() % std::size(values)];
            // Written low byte first, so 0x100 becomes 00 01 00 00. Near the end of the input only
            // the bytes that fit are replaced, and the size never changes.
            for (std::size_t i = 0; i < 4 && at + i < b.size(); ++i)
                b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            break;
        }
        }
    }
    return b;
}

// A missing or empty fixture fails the test but still returns, because the ASSERT macros work only
// in functions that return void.
Bytes Fixture(const char* name)
{
    const std::string s = lvtest::ReadFileBytes(lvtest::DataPath(std::string("raster/") + name));
    EXPECT_FALSE(s.empty()) << name;
    return Bytes(s.begin(), s.end());
}

// Runs each seed unchanged, then mutations that each start from the seed and not from the previous
// mutation. The generator has a fixed seed, so a failing run can be repeated. After the first
// failure no more mutations are tried, which keeps the log short.
template <typename Fn>
void Replay(const std::vector<Bytes>& seeds, int mutations, Fn fuzz)
{
    std::mt19937 random(1234);
    for (const Bytes& seed : seeds) {
        fuzz(seed.data(), seed.size());
        for (int i = 0; i < mutations && !testing::Test::HasFailure(); ++i) {
            const Bytes input = Mutate(seed, random);
            fuzz(input.data(), input.size());
        }
    }
}

// Mixes stored headers with built ones, so that mutations start from the text form, the binary
// form and two projections.
std::vector<Bytes> HeaderSeeds()
{
    Top50Header poly = top50test::SmallHeader(2, 2, 4);
    // A seed that stays polynomial tests only parsing and validation, as the fuzz function returns
    // before the write-back.
    poly.projection = Top50Header::POLYNOMIAL;
    poly.polyTerms = 10, poly.polyRows = 4;
    poly.refPointCount = 3;
    Top50Header lambert = top50test::SmallHeader(1, 1, 24);
    lambert.projection = Top50Header::CON_LAMBERT;
    lambert.scale = 50000, lambert.pxPerMm = 10, lambert.dhmX = 20;
    return {Fixture("text-header.mph"), Fixture("sample.mph"), poly.WriteBinary(), lambert.WriteBinary()};
}

} // namespace

TEST(Top50Fuzz, HeadersReplay)
{
    Replay(HeaderSeeds(), 4000, FuzzTop50Header);
}

TEST(Top50Fuzz, TilesReplay)
{
    const Bytes mpr = Fixture("sample.mpr");
    std::vector<Bytes> seeds;
    // The raster file begins with eight bytes per tile, offset then length, both little-endian.
    // The first 32 bytes cover the four tiles of the 2 x 2 sample.
    for (std::size_t i = 0; i + 8 <= 32 && i + 8 <= mpr.size(); i += 8) {
        const std::uint32_t offset = mpr[i] | mpr[i + 1] << 8 | mpr[i + 2] << 16 | mpr[i + 3] << 24;
        const std::uint32_t length = mpr[i + 4] | mpr[i + 5] << 8 | mpr[i + 6] << 16 | mpr[i + 7] << 24;
        // Passes over entries of length 0 or 512 and those that end past the file; the sample must
        // leave exactly two.
        if (length != 0 && length != 512 && offset + length <= mpr.size())
            seeds.emplace_back(mpr.begin() + offset, mpr.begin() + offset + length);
    }
    ASSERT_EQ(seeds.size(), 2u);
    // Tiles with many run symbols and long codes.
    Bytes runs;
    // Runs of 2, 5, 8 and so on up to 197 equal bytes. The value is length * 7 cut to a byte, so 2
    // gives 14 and 38 gives 266 - 256 = 10.
    for (int length = 2; length < 200; length += 3)
        runs.insert(runs.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(length * 7));
    seeds.push_back(top50test::EncodeTile(runs));
    Replay(seeds, 4000, FuzzTop50TileDecode);
}

TEST(Top50Fuzz, MapsReplay)
{
    // Builds the layout FuzzTop50Map takes apart. Only the low two length bytes are filled in, so
    // a header must stay below 65536 bytes.
    auto pack = [](const Bytes& mph, const Bytes& mpr) {
        Bytes b = {static_cast<std::uint8_t>(mph.size()), static_cast<std::uint8_t>(mph.size() >> 8), 0, 0};
        b.insert(b.end(), mph.begin(), mph.end());
        b.insert(b.end(), mpr.begin(), mpr.end());
        return b;
    };
    const Bytes mpr = Fixture("sample.mpr");
    const Bytes text = Fixture("text-header.mph");
    // A short text header with the 2 x 2 tiles of 32 x 16 pixels that the sample raster file has.
    const std::string small = "[General]\nEndian=MM\nKompMode=KOMP_LZW2\n[Pixel]\nKlen_XY=32 16\nKacheln_XY=2 2\n"
                              "BitsProPixel=8\n";
    Replay({pack(Fixture("sample.mph"), mpr), pack(Bytes(small.begin(), small.end()), mpr), pack(text, mpr)},
           400, FuzzTop50Map);
}

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raster/top50/Top50TileCodec.h"
#include "tests/raster/top50/Top50TestUtil.h"

using top50test::Bytes;
using top50test::EncodeTile;

namespace {

Bytes Decode(const Bytes& stored, std::uint32_t capacity, std::uint32_t* full = nullptr)
{
    Top50TileCodec codec;
    Bytes out(capacity);
    const std::uint32_t n =
        codec.Decode(out.data(), capacity, stored.data(), static_cast<std::uint32_t>(stored.size()));
    if (full)
        *full = n;
    out.resize(std::min(n, capacity));
    return out;
}

Bytes FromText(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// A sequence in which no two neighbours are equal and no pair of neighbours repeats, so
// the encoder sends one plain byte code per byte and enters a new code after each: for
// every odd step d, the walk 0, d, 2d, ... (mod 256) back to 0 (32769 bytes in all).
Bytes DistinctPairs(std::size_t length)
{
    Bytes out = {0};
    for (unsigned d = 1; d < 256 && out.size() < length; d += 2) {
        for (unsigned i = 1; i <= 256 && out.size() < length; ++i)
            out.push_back(static_cast<std::uint8_t>(i * d));
    }
    return out;
}

} // namespace

TEST(Top50TileCodec, KnownEncodings)
{
    struct Case {
        const char* text;
        Bytes code;
    };
    const Case cases[] = {
        // No run symbols; codes 0x61, 0x62, 0x63 of 9 bits.
        {"abc", {0x00, 0x30, 0x98, 0x8C, 0x60}},
        // Runs (a,5) as symbol 0, never used, and (b,3) as symbol 1 whose length goes out
        // in the 4 bits of the width of 5; codes 0x61, 258, 258, 257.
        {"aaaaabbb", {0x02, 0x61, 0x05, 0x62, 0x30, 0x30, 0xC0, 0xA0, 0x50, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes tile = FromText(c.text);
        EXPECT_EQ(EncodeTile(tile), c.code);
        EXPECT_EQ(Decode(c.code, 64), tile);
    }
}

TEST(Top50TileCodec, UniformTileUsesPlainLzwBecauseSymbolZeroIsNeverSent)
{
    const Bytes tile(65536, 0x2A);
    const Bytes code = EncodeTile(tile);
    EXPECT_EQ(code.size(), 424u);
    ASSERT_GE(code.size(), 3u);
    EXPECT_EQ(code[0], 1);    // one run symbol
    EXPECT_EQ(code[1], 0x2A); // its byte
    EXPECT_EQ(code[2], 255);  // its length
    EXPECT_EQ(Decode(code, 65536), tile);
}

TEST(Top50TileCodec, RunCensusCutsLongRunsAt255)
{
    // 300 equal bytes are runs of 255 and 45: two symbols, the second sent as 45 in the
    // 8 bits that a length of 255 calls for.
    Bytes tile(300, 7);
    tile.push_back(9);
    const Bytes code = EncodeTile(tile);
    ASSERT_GE(code.size(), 6u);
    EXPECT_EQ(code[0], 2);
    EXPECT_EQ(code[1], 7);
    EXPECT_EQ(code[2], 255);
    EXPECT_EQ(code[3], 7);
    EXPECT_EQ(code[4], 45);
    EXPECT_EQ(Decode(code, 1000), tile);
}

TEST(Top50TileCodec, SymbolTableLengthCodingRoundTrips)
{
    // Runs chosen to reach every way a length is sent: 8 bits for the first and for
    // lengths from 128, one bit for a repeat, the previous width otherwise, and the
    // aligned 2 after longer runs (then nothing for further 2s).
    const std::vector<std::pair<int, int>> runs = {{200, 1}, {200, 2}, {130, 3}, {100, 4}, {100, 5}, {17, 6},
                                                   {9, 7},   {9, 8},   {3, 9},   {3, 10},  {2, 11},  {2, 12},
                                                   {2, 13},  {1, 14},  {5, 1},   {40, 3},  {2, 200}};
    Bytes tile;
    for (auto [length, byte] : runs)
        tile.insert(tile.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(byte));
    const Bytes code = EncodeTile(tile);
    EXPECT_LT(code.size(), tile.size());
    EXPECT_EQ(Decode(code, static_cast<std::uint32_t>(tile.size())), tile);
}

TEST(Top50TileCodec, MoreThan255DistinctRunsKeepTheLongest)
{
    // Runs of lengths 2..4 for every byte: 768 pairs, of which the 255 longest get
    // symbols (all of length 4, then length 3 from byte 0 up) and the rest stay bytes.
    Bytes tile;
    for (int length = 2; length <= 4; ++length) {
        for (int b = 0; b < 256; ++b) {
            tile.insert(tile.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(b));
            tile.push_back(static_cast<std::uint8_t>(b ^ 0x80));
        }
    }
    const Bytes code = EncodeTile(tile);
    ASSERT_GE(code.size(), 3u);
    EXPECT_EQ(code[0], 255);
    EXPECT_EQ(code[1], 0); // first symbol: byte 0 ...
    EXPECT_EQ(code[2], 4); // ... length 4
    EXPECT_EQ(Decode(code, static_cast<std::uint32_t>(tile.size())), tile);
}

TEST(Top50TileCodec, CodeWidthGrowsRightAfterEntering512And1024And2048)
{
    const Bytes tile = DistinctPairs(5000);
    ASSERT_EQ(tile.size(), 5000u);
    const Bytes code = EncodeTile(tile);
    // Code i is sent after entry 255 + i; the entry 512 comes after code 256, so codes
    // 0..256 are 9 bits, 257..768 are 10, 769..1792 are 11 and the rest 12, each group
    // starting on a byte boundary.
    const std::size_t n = tile.size();
    const std::size_t expected =
        1 + (257 * 9 + 7) / 8 + (512 * 10 + 7) / 8 + (1024 * 11 + 7) / 8 + ((n - 1793) * 12 + 7) / 8;
    EXPECT_EQ(code.size(), expected);
    // The first 10-bit code starts on the byte after the 9-bit group.
    const std::size_t at = 1 + (257 * 9 + 7) / 8;
    ASSERT_GT(code.size(), at + 2);
    EXPECT_EQ((code[at] << 2) | (code[at + 1] >> 6), tile[257]);
    EXPECT_EQ(Decode(code, static_cast<std::uint32_t>(n)), tile);
}

TEST(Top50TileCodec, RoundTripsTilesOfEveryKind)
{
    std::mt19937 random(17);
    auto noise = [&](std::size_t n, int values) {
        Bytes b(n);
        for (auto& v : b)
            v = static_cast<std::uint8_t>(random() % values);
        return b;
    };
    auto blocks = [&](std::size_t n) {
        Bytes b;
        while (b.size() < n)
            b.insert(b.end(), 1 + random() % 300, static_cast<std::uint8_t>(random() % 6));
        b.resize(n);
        return b;
    };
    const std::vector<Bytes> tiles = {Bytes{42},     noise(65536, 256), noise(65536, 4),
                                      blocks(65536), blocks(196608),    DistinctPairs(60000),
                                      Bytes(255, 1), Bytes(256, 1),     Bytes(2, 1)};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes code = EncodeTile(tiles[i]);
        EXPECT_EQ(Decode(code, static_cast<std::uint32_t>(tiles[i].size())), tiles[i]);
    }
}

TEST(Top50TileCodec, EncodeReportsTheSizeBeyondASmallBuffer)
{
    const Bytes tile = FromText("the quick brown fox jumps over the lazy dog");
    const Bytes full = EncodeTile(tile);
    Top50TileCodec codec;
    Bytes small(8, 0xEE);
    EXPECT_EQ(codec.Encode(small.data(), 8, tile.data(), static_cast<std::uint32_t>(tile.size())),
              full.size());
    EXPECT_EQ(small, Bytes(full.begin(), full.begin() + 8));
    EXPECT_EQ(codec.Encode(small.data(), 8, tile.data(), 0), 0u);
}

TEST(Top50TileCodec, EncodeGivesUpBeyondTheCapacityOnlyWhenAsked)
{
    Bytes noise(3 * 256 * 256);
    std::uint32_t state = 78;
    for (auto& b : noise) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    const auto size = static_cast<std::uint32_t>(noise.size());
    Top50TileCodec codec;
    Bytes out(size);
    EXPECT_GT(codec.Encode(out.data(), size - 1, noise.data(), size), size); // the whole code
    EXPECT_EQ(codec.Encode(out.data(), size - 1, noise.data(), size, true), size);
    // A tile whose code just fits gives the same code either way.
    Bytes tile;
    for (int i = 0; i < 4000; ++i)
        tile.push_back(static_cast<std::uint8_t>("the quick brown fox "[i % 20]));
    const Bytes full = EncodeTile(tile);
    const auto capacity = static_cast<std::uint32_t>(full.size());
    ASSERT_LT(capacity, tile.size());
    EXPECT_EQ(codec.Encode(out.data(), capacity, tile.data(), static_cast<std::uint32_t>(tile.size()), true),
              capacity);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + capacity), full);
}

TEST(Top50TileCodec, DecodeIntoAShortBufferCountsTheFullLength)
{
    const Bytes tile = FromText("aaaaabbbabcabcabcabc");
    const Bytes code = EncodeTile(tile);
    std::uint32_t full = 0;
    const Bytes part = Decode(code, 7, &full);
    EXPECT_EQ(full, tile.size());
    EXPECT_EQ(part, Bytes(tile.begin(), tile.begin() + 7));
}

// Output cut at any length is the tile's beginning, and nothing past the capacity is
// touched, whether the cut falls in a run, a plain byte or a long string.
TEST(Top50TileCodec, DecodeCutAnywhereWritesTheTilesBeginningOnly)
{
    Bytes tile;
    std::mt19937 random(5);
    while (tile.size() < 3000) {
        if (random() % 4 == 0)
            tile.insert(tile.end(), 2 + random() % 40, static_cast<std::uint8_t>(random() % 3));
        else
            tile.push_back(static_cast<std::uint8_t>(random() % 5));
    }
    const Bytes code = EncodeTile(tile);
    Top50TileCodec codec;
    for (std::uint32_t capacity = 0; capacity <= tile.size(); ++capacity) {
        Bytes out(tile.size() + 16, 0xEE);
        ASSERT_EQ(codec.Decode(out.data(), capacity, code.data(), static_cast<std::uint32_t>(code.size())),
                  tile.size());
        ASSERT_TRUE(std::equal(tile.begin(), tile.begin() + capacity, out.begin())) << capacity;
        ASSERT_TRUE(std::all_of(out.begin() + capacity, out.end(), [](std::uint8_t b) { return b == 0xEE; }))
            << capacity;
    }
}

TEST(Top50TileCodec, MalformedInputDecodesToNothing)
{
    struct Case {
        const char* why;
        Bytes stored;
    };
    const Case cases[] = {
        {"empty", {}},
        {"run table with no code bits after it", {0x01, 0x41, 0x05}},
        {"symbol table cut short", {0x03, 0x41, 0x05, 0x42}},
        {"first code not yet defined", {0x00, 0x80, 0x00}}, // code 256 with no symbols
        {"run of length 0", {0x01, 0x41, 0x00, 0x20, 0x80}},
        {"fewer than 9 bits of codes", {0x00, 0x30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::uint32_t full = 1;
        EXPECT_TRUE(Decode(c.stored, 64, &full).empty());
        EXPECT_EQ(full, 0u);
    }
}

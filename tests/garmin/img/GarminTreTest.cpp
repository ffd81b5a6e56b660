/*
 * Builds small TRE sub-files in memory and checks how GarminTre reads bounds, levels, subdivisions
 * and extended-type records from them, damaged bytes included. Level and Subdivision values go
 * through BuildTre, which lays out header and sections in a string; Parse hands the bytes to a
 * GarminTre, which the tests query by level and index. The bytes must stay alive until the last
 * query, so the tests keep them in named variables. Subdivisions are numbered from 0 across the
 * levels in file order, and LocateSubdivision turns that global index back into level and index.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/img/GarminTre.h"
#include "garmin/img/ImgBuilder.h"

using lvtest::PutLe;

namespace {

// A signed 24-bit coordinate runs from -0x800000, which is -180 degrees, to just under 180;
// 0x400000 is 90.
constexpr double kUnit = 360.0 / 16777216.0;

// Sizes are half extents in level units, so 10 covers 2 * 10 + 1 = 21 units. The tests build an
// unused level by setting kinds to 0.
struct Subdivision {
    uint8_t kinds = 0x10;
    int32_t lon = 0, lat = 0; // centre in map units
    uint16_t halfWidth = 10, halfHeight = 10;
};

struct Level {
    uint8_t number;
    uint8_t bits;
    std::vector<Subdivision> subdivisions;
};

// A TRE sub-file: header, level records (least detailed first), subdivision records (14
// bytes for the last level) and, with a long header, one extended-type record per
// subdivision whose first byte is its global index.
std::string BuildTre(const std::vector<Level>& levels, int32_t north, int32_t east, int32_t south,
                     int32_t west, uint16_t headerLength = 188)
{
    std::string s(headerLength, '\0');
    PutLe(s, 0, headerLength, 2);
    // The cast keeps the two's complement bits and the low 3 bytes are stored: -0x100000 becomes
    // 0xFFF00000 and then the bytes 00 00 F0.
    PutLe(s, 0x15, static_cast<uint32_t>(north), 3);
    PutLe(s, 0x18, static_cast<uint32_t>(east), 3);
    PutLe(s, 0x1B, static_cast<uint32_t>(south), 3);
    PutLe(s, 0x1E, static_cast<uint32_t>(west), 3);
    std::string records, subdivisions, ext;
    uint32_t index = 0;
    for (size_t k = 0; k < levels.size(); ++k) {
        const Level& level = levels[k];
        std::string r(4, '\0');
        r[0] = static_cast<char>(level.number);
        r[1] = static_cast<char>(level.bits);
        PutLe(r, 2, static_cast<uint32_t>(level.subdivisions.size()), 2);
        records += r;
        for (const Subdivision& d : level.subdivisions) {
            std::string rec(k + 1 == levels.size() ? 14 : 16, '\0');
            rec[3] = static_cast<char>(d.kinds);
            PutLe(rec, 4, static_cast<uint32_t>(d.lon), 3);
            PutLe(rec, 7, static_cast<uint32_t>(d.lat), 3);
            PutLe(rec, 10, d.halfWidth, 2);
            PutLe(rec, 12, d.halfHeight, 2);
            subdivisions += rec;
            std::string e(13, '\0');
            e[0] = static_cast<char>(index++);
            e[12] = 1;
            ext += e;
        }
    }
    // Offsets count from the start of the sub-file, and the sections follow the header without
    // gaps. With 188 header bytes and two levels, the level records are at 188 and the
    // subdivisions at 188 + 2 * 4 = 196. s must still be just the header here, as its size is the
    // base.
    PutLe(s, 0x21, static_cast<uint32_t>(s.size()), 4);
    PutLe(s, 0x25, static_cast<uint32_t>(records.size()), 4);
    PutLe(s, 0x29, static_cast<uint32_t>(s.size() + records.size()), 4);
    PutLe(s, 0x2D, static_cast<uint32_t>(subdivisions.size()), 4);
    // The last of these fields starts at 0x84 and takes 2 bytes, so a header shorter than 0x86 has
    // no room for it.
    if (headerLength >= 0x86) {
        PutLe(s, 0x7C, static_cast<uint32_t>(s.size() + records.size() + subdivisions.size()), 4);
        PutLe(s, 0x80, static_cast<uint32_t>(ext.size()), 4);
        PutLe(s, 0x84, 13, 2);
    }
    return s + records + subdivisions + (headerLength >= 0x86 ? ext : "");
}

// The bytes must outlive the result.
GarminTre Parse(const std::string& bytes)
{
    GarminTre tre;
    tre.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    return tre;
}

Level MakeLevel(uint8_t number, uint8_t bits, int count, uint8_t kinds = 0x10)
{
    Level level{number, bits, {}};
    for (int i = 0; i < count; ++i)
        level.subdivisions.push_back({kinds, 1000 * i, 2000 * i, 10, 10});
    return level;
}

TEST(GarminTreTest, BoundsAndTheDateLine)
{
    const int32_t deg170 = static_cast<int32_t>(std::lround(170 / kUnit));
    // Signed 24-bit values end at 0x7FFFFF, so +180 cannot be written and an east edge there is
    // stored as -180.
    const int32_t minus180 = -0x800000;
    struct Case {
        int32_t east, west;
        double wantEast;
    } cases[] = {
        {minus180, deg170, 180.0},    // east of the date line written as -180
        {minus180, minus180, -180.0}, // both -180: left as they are
        {deg170, minus180, 170.0},
    };
    for (const Case& c : cases) {
        const std::string treBytes = BuildTre({MakeLevel(0, 24, 1)}, 0x200000, c.east, -0x100000, c.west);
        GarminTre tre = Parse(treBytes);
        EXPECT_NEAR(tre.GetEast(), c.wantEast, kUnit);
        EXPECT_DOUBLE_EQ(tre.GetNorth(), 0x200000 * kUnit);
        EXPECT_DOUBLE_EQ(tre.GetSouth(), -0x100000 * kUnit);
    }
}

TEST(GarminTreTest, FirstUsedLevelSkipsEmptyTopLevels)
{
    // The counts 1, 2, 3, 4 and 5 give levels 4 down to 0 the index bases 0, 1, 3, 6 and 10, with
    // 15 subdivisions in all. Global index 12 is therefore index 2 of level 0.
    const std::string treBytes = BuildTre({MakeLevel(4, 16, 1, 0), MakeLevel(3, 18, 2), MakeLevel(2, 20, 3),
                                           MakeLevel(1, 22, 4), MakeLevel(0, 24, 5)},
                                          100, 100, 0, 0);
    GarminTre tre = Parse(treBytes);
    EXPECT_EQ(tre.GetFirstUsedLevel(), 3);
    // Slots above the topmost level in the file hold a copy of level 4, so they answer like it
    // without counting as present.
    for (unsigned level = 5; level < 16; ++level) {
        EXPECT_FALSE(tre.IsLevelPresent(level));
        EXPECT_EQ(tre.GetLevel(level).levelRecord, tre.GetLevel(4).levelRecord) << level;
        EXPECT_EQ(tre.GetLevelBits(level), 16u);
        EXPECT_EQ(tre.GetLevel(level).indexBase, 0u);
    }
    EXPECT_EQ(tre.GetLevel(4).next, 3);
    EXPECT_EQ(tre.GetLevel(0).next, -1);
    EXPECT_EQ(tre.GetLevel(0).indexBase, 10u);
    EXPECT_EQ(tre.GetSubdivisionCount(2), 3u);
    EXPECT_EQ(tre.GetSubdivisionRecordSize(0), 14u);
    EXPECT_EQ(tre.GetSubdivisionRecordSize(1), 16u);
    EXPECT_EQ(tre.GetSubdivision(0, 1) - tre.GetSubdivision(0, 0), 14);
    EXPECT_EQ(tre.GetSubdivision(1, 1) - tre.GetSubdivision(1, 0), 16);
    EXPECT_EQ(tre.GetSubdivision(0, 5), nullptr);
    EXPECT_EQ(tre.GetSubdivision(16, 0), nullptr);

    unsigned level = 99;
    uint32_t index = 99;
    ASSERT_TRUE(tre.LocateSubdivision(12, level, index));
    EXPECT_EQ(level, 0u);
    EXPECT_EQ(index, 2u);
    ASSERT_TRUE(tre.LocateSubdivision(7, level, index));
    EXPECT_EQ(level, 1u);
    EXPECT_EQ(index, 1u);
    ASSERT_TRUE(tre.LocateSubdivision(3, level, index));
    EXPECT_EQ(level, 2u);
    // The first used level and the empty level above it are searched too: city records
    // of a map with one used level point there.
    ASSERT_TRUE(tre.LocateSubdivision(1, level, index));
    EXPECT_EQ(level, 3u);
    EXPECT_EQ(index, 0u);
    ASSERT_TRUE(tre.LocateSubdivision(0, level, index));
    EXPECT_EQ(level, 4u);
    EXPECT_FALSE(tre.LocateSubdivision(15, level, index));

    ASSERT_NE(tre.GetExtTypeRecord(0, 4), nullptr);
    // Level 0 starts at global index 10, so its index 4 is record 14.
    EXPECT_EQ(tre.GetExtTypeRecord(0, 4)[0], 14);
    EXPECT_EQ(tre.GetExtTypeRecord(3, 1)[0], 2);
    EXPECT_EQ(tre.GetExtTypeRecord(0, 5), nullptr);
}

TEST(GarminTreTest, MissingLevelsCopyTheNearestLowerOne)
{
    const std::string treBytes = BuildTre({MakeLevel(3, 20, 1), MakeLevel(1, 24, 2)}, 100, 100, 0, 0);
    GarminTre tre = Parse(treBytes);
    EXPECT_EQ(tre.GetFirstUsedLevel(), 3);
    // Level 2 takes its data from level 1 below it. Level 0 has nothing below, so it copies level
    // 1 too.
    for (unsigned level : {0u, 2u})
        EXPECT_EQ(tre.GetLevel(level).levelRecord, tre.GetLevel(1).levelRecord) << level;
    for (unsigned level = 4; level < 16; ++level)
        EXPECT_EQ(tre.GetLevel(level).levelRecord, tre.GetLevel(3).levelRecord) << level;
    EXPECT_TRUE(tre.IsLevelPresent(1));
    EXPECT_FALSE(tre.IsLevelPresent(2));
    EXPECT_EQ(tre.GetSubdivisionCount(0), 2u);
    EXPECT_EQ(tre.GetSubdivisionRecordSize(2), 14u); // a copy of the last level read

    // A copied slot is never the answer: its index base is not its own.
    unsigned level = 99;
    uint32_t index = 99;
    // Global index 0 is the one subdivision of level 3; 1 and 2 belong to level 1. Slots 0 and 2
    // show the same subdivisions, yet the answer must name level 1.
    ASSERT_TRUE(tre.LocateSubdivision(0, level, index));
    EXPECT_EQ(level, 3u);
    ASSERT_TRUE(tre.LocateSubdivision(2, level, index));
    EXPECT_EQ(level, 1u);
    EXPECT_EQ(index, 1u);
}

TEST(GarminTreTest, SubdivisionGeometry)
{
    Level level{0, 24, {}};
    level.subdivisions.push_back({0x10, 1000, 2000, 0x8005, 5});      // flag bit of the width
    level.subdivisions.push_back({0x10, 0, 0x3FFFF0, 0x100, 0x100});  // reaches past the pole
    level.subdivisions.push_back({0x10, -0x7FFFF0, 0, 0x100, 0x100}); // past the date line
    const std::string treBytes = BuildTre({level}, 0x400000, 0x400000, -0x400000, -0x800000);
    GarminTre tre = Parse(treBytes);

    double lat, lon, width, height;
    ASSERT_TRUE(tre.GetSubdivisionCentre(0, 0, lat, lon, width, height));
    EXPECT_DOUBLE_EQ(lon, 1000 * kUnit);
    EXPECT_DOUBLE_EQ(lat, 2000 * kUnit);
    // Without the flag bit the half width is 5, and 2 * 5 + 1 is 11. The bounds lie half of that,
    // 5.5 units, to each side of the centre.
    EXPECT_DOUBLE_EQ(width, 11 * kUnit);
    EXPECT_DOUBLE_EQ(height, 11 * kUnit);

    double n, e, s, w;
    ASSERT_TRUE(tre.GetSubdivisionBounds(0, 0, n, e, s, w));
    EXPECT_DOUBLE_EQ(n, 2005.5 * kUnit);
    EXPECT_DOUBLE_EQ(s, 1994.5 * kUnit);
    EXPECT_DOUBLE_EQ(w, 994.5 * kUnit);
    EXPECT_DOUBLE_EQ(e, 1005.5 * kUnit);
    // This centre is 16 units below the pole and its half height is over 256, so the north edge is
    // clamped to 90. The next one is clamped at -180 in the same way.
    ASSERT_TRUE(tre.GetSubdivisionBounds(0, 1, n, e, s, w));
    EXPECT_EQ(n, 90.0);
    ASSERT_TRUE(tre.GetSubdivisionBounds(0, 2, n, e, s, w));
    EXPECT_EQ(w, -180.0);
    EXPECT_FALSE(tre.GetSubdivisionBounds(0, 3, n, e, s, w));

    // At 20 bits a level unit is 16 map units.
    Level coarse{0, 20, {{0x10, 0, 0, 2, 3}}};
    const std::string tre20Bytes = BuildTre({coarse}, 100, 100, 0, 0);
    GarminTre tre20 = Parse(tre20Bytes);
    ASSERT_TRUE(tre20.GetSubdivisionCentre(0, 0, lat, lon, width, height));
    // Half sizes 2 and 3 give 5 and 7 level units, of 2^(24 - 20) = 16 map units each.
    EXPECT_DOUBLE_EQ(width, 5 * 16 * kUnit);
    EXPECT_DOUBLE_EQ(height, 7 * 16 * kUnit);
}

TEST(GarminTreTest, ShortHeaderHasNoExtendedTypes)
{
    const std::string treBytes = BuildTre({MakeLevel(1, 22, 1), MakeLevel(0, 24, 2)}, 100, 100, 0, 0, 0x74);
    GarminTre tre = Parse(treBytes);
    EXPECT_EQ(tre.GetHeaderLength(), 0x74);
    for (unsigned level : {0u, 1u})
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(tre.GetExtTypeRecord(level, i), nullptr);
    EXPECT_NE(tre.GetSubdivision(0, 1), nullptr);
}

// Offsets and lengths that point outside the sub-file give empty answers, never reads
// outside it (AddressSanitizer watches the copies made here).
TEST(GarminTreTest, DamagedSectionsStayInside)
{
    const std::string good =
        BuildTre({MakeLevel(2, 20, 1, 0), MakeLevel(1, 22, 3), MakeLevel(0, 24, 4)}, 100, 100, 0, 0);
    // 0xFFFFFFF0 as an offset can also make a 32-bit sum with the length wrap: with the 120
    // subdivision bytes it comes to 0x68, which looks valid. The 40 bytes of the short case end 8
    // bytes into the second record of level 1.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"level offset past the end", 0x21, 0xFFFFFFF0u},
        {"level length past the end", 0x25, 0xFFFFFFF0u},
        {"subdivision offset past the end", 0x29, 0xFFFFFFF0u},
        {"subdivision length past the end", 0x2D, 0x7FFFFFFFu},
        {"subdivisions cut short", 0x2D, 40},
        {"ext offset past the end", 0x7C, 0xFFFFFFF0u},
        {"ext length past the end", 0x80, 0xFFFFFFF0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        PutLe(bytes, c.at, c.value, 4);
        std::vector<uint8_t> exact(bytes.begin(), bytes.end()); // no slack after the end
        GarminTre tre;
        tre.Parse(exact.data(), static_cast<uint32_t>(exact.size()));
        for (unsigned level = 0; level < 16; ++level) {
            // The loop goes two indexes past the count, so out-of-range queries run on the damaged
            // data too.
            for (uint32_t i = 0; i < tre.GetSubdivisionCount(level) + 2; ++i) {
                double a, b, c2, d;
                if (const uint8_t* r = tre.GetSubdivision(level, i)) {
                    EXPECT_LE(r + 14, exact.data() + exact.size());
                }
                // The result does not matter here; the call is made for the bytes it reads.
                tre.GetSubdivisionBounds(level, i, a, b, c2, d);
                if (const uint8_t* r = tre.GetExtTypeRecord(level, i)) {
                    EXPECT_LE(r + 13, exact.data() + exact.size());
                }
            }
        }
    }
    // A header cut anywhere, down to nothing.
    for (size_t size = 0; size < 0x40; ++size) {
        // From size 2 on, the length field still claims 188 bytes, and from 0x31 on the
        // subdivision offset and length are present too, so they must be compared with the real
        // size.
        std::vector<uint8_t> cut(good.begin(), good.begin() + size);
        GarminTre tre;
        tre.Parse(cut.data(), static_cast<uint32_t>(cut.size()));
        EXPECT_EQ(tre.GetSubdivision(0, 0), nullptr) << size;
    }
    GarminTre none;
    // A null pointer with a nonzero length counts as no data.
    none.Parse(nullptr, 100);
    EXPECT_EQ(none.GetFirstUsedLevel(), 0);
    EXPECT_EQ(none.GetSubdivisionCount(0), 0u);
}

TEST(GarminTreTest, RepeatedLevelNumberEndsTheLevels)
{
    const std::string treBytes =
        BuildTre({MakeLevel(1, 22, 1), MakeLevel(0, 24, 1), MakeLevel(1, 23, 1)}, 100, 100, 0, 0);
    GarminTre tre = Parse(treBytes);
    // Reading stops at the second record for level 1, so that level keeps its 22 bits instead of
    // 23 and the chain runs 1, 0, end without a loop.
    EXPECT_EQ(tre.GetLevel(1).next, 0);
    EXPECT_EQ(tre.GetLevel(0).next, -1);
    EXPECT_EQ(tre.GetLevelBits(1), 22u);
}

} // namespace

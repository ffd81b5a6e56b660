// The Garmin map server's level table and choice, its view-state word, its name and the
// scale it measures, without maps and without a window.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/render/GarminMapServer.h"

namespace {

// PROJ's +over keeps it from wrapping longitudes at ±180. The ellipsoid is WGS84, which matters
// for the tolerance in the scale test below.
constexpr const wchar_t* kMercator = L"+proj=merc +ellps=WGS84 +over +lon_0=0";

// Turns the steps into plain pairs, which gtest can compare and print as a whole table, so a
// mismatch shows every row.
std::vector<std::pair<int32_t, int>> Rows(unsigned n)
{
    std::vector<std::pair<int32_t, int>> rows;
    for (const GarminLevelStep& step : GarminMapServer::MakeLevelTable(n))
        rows.emplace_back(step.threshold, step.level);
    return rows;
}

TEST(GarminMapServerTest, LevelTables)
{
    using R = std::vector<std::pair<int32_t, int>>;
    EXPECT_EQ(Rows(1), (R{{2100000, 0}}));
    EXPECT_EQ(Rows(2), (R{{2100000, 1}, {2100, 0}}));
    // Rows run from the coarsest threshold down, and the level number falls with them to 0 at
    // 2100. With 5 and with 7 levels the middle row is the same 15248.
    EXPECT_EQ(Rows(5), (R{{2100000, 4}, {120079, 3}, {15248, 2}, {3957, 1}, {2100, 0}}));
    EXPECT_EQ(Rows(7),
              (R{{2100000, 6}, {280039, 5}, {55746, 4}, {15248, 3}, {5730, 2}, {2959, 1}, {2100, 0}}));
}

TEST(GarminMapServerTest, LevelChoice)
{
    // The expected rows agree with thresholds stretched by 10^(0.012 × detail). D50 gives 10^0.6 =
    // 3.981, so 2100000 reaches 8360250 and 1:8360251 is already beyond it. D100 gives 15.849, so
    // level 0 ends at 2100 × 15.849 = 33282. D0 leaves the table as it is. Beyond the coarsest row
    // the answer is 15.
    const auto five = GarminMapServer::MakeLevelTable(5);
    const auto one = GarminMapServer::MakeLevelTable(1);
    struct Row {
        const std::vector<GarminLevelStep>* table;
        unsigned detail;
        double scale;
        int level;
    } rows[] = {
        {&five, 50, 25000, 2},   {&five, 50, 5000, 0},     {&five, 50, 1000000, 4}, {&five, 50, 20000000, 15},
        {&five, 50, 8360250, 4}, {&five, 50, 8360251, 15}, {&five, 100, 50000, 1},  {&five, 100, 33282, 0},
        {&five, 0, 2100, 0},     {&five, 0, 2101, 1},      {&one, 50, 8360250, 0},  {&one, 50, 8360251, 15},
        {&one, 0, 2100000, 0},   {&one, 0, 2100001, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.table->size() << " levels, D" << row.detail << ", 1:" << row.scale);
        EXPECT_EQ(GarminMapServer::ChooseLevel(*row.table, row.detail, row.scale), row.level);
    }
    EXPECT_EQ(GarminMapServer::ChooseLevel({}, 50, 100), 15);
}

TEST(GarminMapServerTest, ViewStateWord)
{
    GarminMapServer server;
    ASSERT_TRUE(server.SetDetail(75));
    ASSERT_TRUE(server.SetLevel(3));
    MapViewState state;
    ASSERT_TRUE(server.GetViewState(state));
    // Bit 31 is set, the level 3 starts at bit 16 and the low byte 0x4B is the detail 75.
    EXPECT_EQ(static_cast<uint32_t>(state.m_extra), 0x8003004Bu);

    // Only the low bytes count; out of range changes nothing.
    EXPECT_TRUE(server.SetDetail(0x100 + 20));
    EXPECT_EQ(server.GetDetail(), 20u);
    EXPECT_FALSE(server.SetDetail(101));
    EXPECT_FALSE(server.SetLevel(16));
    EXPECT_EQ(server.GetDetail(), 20u);
    EXPECT_EQ(server.GetLevel(), 3u);

    // Refused words leave detail, level and view as they were.
    for (uint32_t word : {0x80030065u, 0x80100032u}) {
        SCOPED_TRACE(word);
        MapViewState refused = state;
        // A changed latitude would show if the view were applied before the word was checked.
        refused.m_lat = 10;
        refused.m_extra = static_cast<int32_t>(word);
        EXPECT_FALSE(server.SetViewState(refused));
        EXPECT_EQ(server.GetDetail(), 20u);
        EXPECT_EQ(server.GetLevel(), 3u);
        double lon = 0, lat = 0;
        server.GetCenter(&lon, &lat);
        EXPECT_EQ(lat, state.m_lat);
    }
    // Without bit 31 only the detail is taken.
    MapViewState detailOnly = state;
    // The word carries level 7 and detail 0x21 = 33; the level must stay 3.
    detailOnly.m_extra = 0x00070021;
    EXPECT_TRUE(server.SetViewState(detailOnly));
    EXPECT_EQ(server.GetDetail(), 33u);
    EXPECT_EQ(server.GetLevel(), 3u);
    // A state the projection refuses takes nothing back.
    MapViewState offMap = state;
    offMap.m_scale = 0;
    // Level 5 and detail 16 are valid here, so the refusal comes from the zero scale and neither
    // value may stick.
    offMap.m_extra = static_cast<int32_t>(0x80050010u);
    EXPECT_FALSE(server.SetViewState(offMap));
    EXPECT_EQ(server.GetDetail(), 33u);
    EXPECT_EQ(server.GetLevel(), 3u);
}

TEST(GarminMapServerTest, LockReturnsThePreviousState)
{
    GarminMapServer server;
    EXPECT_FALSE(server.LockLevel(true));
    EXPECT_TRUE(server.IsLevelLocked());
    // True here means that it was already locked, not that the call succeeded.
    EXPECT_TRUE(server.LockLevel(true));
    EXPECT_TRUE(server.LockLevel(false));
    EXPECT_FALSE(server.IsLevelLocked());
}

TEST(GarminMapServerTest, NameAndKind)
{
    GarminMapServer server;
    ASSERT_TRUE(server.SetProjection(kMercator, -180, 180, -90, 90));
    std::wstring name;
    ASSERT_TRUE(server.GetName(name));
    // Neither detail nor level was set, so D50 and L15 are the starting values.
    EXPECT_EQ(name, L"Garmin Maps (Mercator,D50,L15)");
    EXPECT_EQ(server.GetKind(), L"ac810161-df8d-4379-a8e5-542b56a935aa");
    MapInfo info;
    info.m_note = L"kept";
    ASSERT_TRUE(server.GetInfo(info));
    EXPECT_EQ(info.m_bitsPerPixel, 24);
    EXPECT_EQ(info.m_note, L"kept");
    EXPECT_FALSE(server.LoadMaps(L"", L"", false));
    EXPECT_FALSE(server.GetMap().HasMaps());
}

// On Mercator the ground scale shrinks with the cosine of the latitude.
TEST(GarminMapServerTest, MeasuredScaleAtTheCentre)
{
    GarminMapServer server;
    ASSERT_TRUE(server.SetProjection(kMercator, -180, 180, -90, 90));
    const CRect client(0, 0, 400, 300);
    server.SetClientRect(&client);
    ASSERT_TRUE(server.SetScale(25000, 2));
    for (double latitude : {0.0, 45.0, 60.0}) {
        SCOPED_TRACE(latitude);
        ASSERT_TRUE(server.SetCenter(10, latitude));
        // SetScale(25000, 2) stands for 1:50000 at the equator, and the cosine halves that to
        // 25000 at 60 degrees. The cosine is exact only on a sphere; on the WGS84 ellipsoid it is
        // off by about 0.25% there, which the 0.6% tolerance takes in.
        const double expected = 50000 * std::cos(latitude * M_PI / 180);
        EXPECT_NEAR(server.MeasureCenterScale(), expected, expected * 0.006);
    }
}

} // namespace

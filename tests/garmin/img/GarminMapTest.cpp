// What the map set answers without maps: box visibility for the renderer and the
// subdivision overlay switch.
#include <string>

#include <gtest/gtest.h>

#include "garmin/img/GarminMap.h"
#include "garmin/img/ImgBuilder.h"
#include "support/TestSupport.h"

TEST(GarminMapTest, BoxVisibilityOnAClientRectangle)
{
    // Ten pixels a degree, longitude 175 at the left edge, latitude 50 at the top.
    const GarminMap::GeoToClient toClient = [](double lon, double lat, double& x, double& y) {
        x = (lon - 175) * 10;
        y = (50 - lat) * 10;
        return true;
    };
    const struct {
        const char* what;
        double north, east, south, west;
        bool visible;
    } cases[] = {
        {"inside", 49, 180, 48, 176, true},
        {"overlapping the left edge", 49, 176, 48, 170, true},
        {"left of it", 49, 174, 48, 170, false},
        {"below it", 30, 180, 20, 176, false},
        {"above it", 70, 180, 60, 176, false},
        {"across the date line, east a whole turn on", 49, -170, 48, 170, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GarminMap::IsBoxVisible(toClient, 100, 100, c.north, c.east, c.south, c.west), c.visible)
            << c.what;

    const GarminMap::GeoToClient failing = [](double, double, double&, double&) { return false; };
    EXPECT_FALSE(GarminMap::IsBoxVisible(failing, 100, 100, 49, 180, 48, 176));
    EXPECT_FALSE(GarminMap::IsBoxVisible(nullptr, 100, 100, 49, 180, 48, 176));
}

TEST(GarminMapTest, EmptyMapSetAnswersNothing)
{
    GarminMap map;
    EXPECT_FALSE(map.Open(L"", L"", true));
    EXPECT_FALSE(map.Open(L"a||b", L"", true));
    EXPECT_FALSE(map.HasMaps());
    std::wstring description, warning;
    EXPECT_FALSE(map.GetInfoText(description, warning));
    EXPECT_EQ(map.GetEmbeddedTypCount(), 0u);
    const uint8_t* data = nullptr;
    EXPECT_EQ(map.GetEmbeddedTyp(0, &data), 0u);

    // Switching the overlay on asks for a redraw; a caption given alone is kept.
    const std::wstring caption = L"Subdivisions";
    map.SetSubdivisionOverlay(false, &caption);
    EXPECT_FALSE(map.IsDirty());
    EXPECT_EQ(map.GetSubdivisionCaption(), caption);
    map.SetSubdivisionOverlay(true);
    EXPECT_TRUE(map.IsDirty());
    EXPECT_TRUE(map.GetSubdivisionOverlay());
    map.SetDirty(false);
    map.SetSubdivisionOverlay(false);
    EXPECT_FALSE(map.IsDirty());
}

// A container that lost a sub-file says so in the info text, one line for each loss.
TEST(GarminMapTest, InfoTextNamesWhatADamagedContainerLost)
{
    lvtest::ImgBuilder b;
    b.Description("Damaged town");
    b.Add("00000001", "TRE", lvtest::SubFileBytes(0x74, 0x80));
    b.Add("00000001", "NOD", lvtest::SubFileBytes(0x1F, 3000));
    b.Add("00000001", "RGN", lvtest::SubFileBytes(0x7D, 300));
    std::string bytes = b.Build();
    lvtest::PutLe(bytes, b.EntryOffset(1) + 0x20, 0xFFF0, 2); // NOD's block beyond the end
    lvtest::TempDir dir;
    const std::string path = lvtest::WriteTempFile(dir.Path().string(), "damaged.img", bytes);
    GarminMap map;
    ASSERT_TRUE(map.Open(std::wstring(path.begin(), path.end()), L"", false));
    std::wstring description, warning = L"before";
    ASSERT_TRUE(map.GetInfoText(description, warning));
    EXPECT_EQ(description, L"Damaged town");
    EXPECT_EQ(warning.rfind(L"Warning: the map is damaged", 0), 0u)
        << std::string(warning.begin(), warning.end());
    EXPECT_NE(warning.find(L"\n00000001 NOD: "), std::wstring::npos)
        << std::string(warning.begin(), warning.end());
}

// The style set a map set sees: TYP images loaded over the built-in styles, and back.
#include <string>

#include <gtest/gtest.h>

#include "garmin/render/GarminTypStyleSet.h"
#include "garmin/render/TypBuilder.h"

namespace {

using lvtest::Bgr;
using lvtest::Bytes;
using lvtest::TypLabel;
using lvtest::operator+;

// Keeps the lookups below short. A null result means there is no name, so the test asserts on the
// pointer before it reads the string.
const std::wstring* Name(const GarminTypStyleSet& styles, GarminHitKind kind, uint32_t type)
{
    return styles.GetStyleName(kind, type);
}

} // namespace

TEST(GarminTypStyleSetTest, LoadsTypImagesOverTheBuiltInStylesAndResets)
{
    lvtest::TypContents c;
    // The type word keeps the type above five subtype bits: 0x2F << 5 | 1 is 0x05E1. The same
    // point is looked up below as 0x2F01, with the type in the high byte and the subtype in the
    // low one.
    c.points = {{static_cast<uint16_t>(0x2F << 5 | 1), Bytes{0x04, 0, 0} + TypLabel({{0, "Fuel"}})}};
    c.lines = {{0x02 << 5, Bytes{0x06, 0x01} + Bgr(0x00FF00) + Bytes{4} + TypLabel({{0, "Road"}})}};
    c.polygons = {{0x04 << 5, Bytes{0x06 | 0x10} + Bgr(0x123456) + TypLabel({{0, "Wood"}})}};
    const Bytes image = lvtest::BuildTyp(c);

    GarminTypStyleSet styles;
    const std::wstring* city = Name(styles, GarminHitKind::Point, 0x0300);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(*city, L"City (pop. 2-4M)");

    ASSERT_TRUE(styles.LoadTyp(image.data(), static_cast<uint32_t>(image.size())));
    // The last row is not in the image: a code the TYP does not define must keep its built-in name
    // after loading.
    const struct {
        GarminHitKind kind;
        uint32_t type;
        const wchar_t* name;
    } loaded[] = {
        {GarminHitKind::Point, 0x2F01, L"Fuel"},
        {GarminHitKind::Polyline, 0x02, L"Road"},
        {GarminHitKind::Polygon, 0x04, L"Wood"},
        {GarminHitKind::Point, 0x0300, L"City (pop. 2-4M)"},
    };
    for (const auto& row : loaded) {
        const std::wstring* name = Name(styles, row.kind, row.type);
        ASSERT_NE(name, nullptr) << row.name;
        EXPECT_EQ(*name, row.name);
    }

    styles.ResetToDefaults();
    const std::wstring* road = Name(styles, GarminHitKind::Polyline, 0x02);
    ASSERT_NE(road, nullptr);
    EXPECT_NE(*road, L"Road");
    // Forty bytes are fewer than the 92 that BuildTyp writes for the header alone.
    const Bytes rubbish(40, 0x5A);
    EXPECT_FALSE(styles.LoadTyp(rubbish.data(), static_cast<uint32_t>(rubbish.size())));
    EXPECT_FALSE(styles.LoadTyp(nullptr, 0));
}

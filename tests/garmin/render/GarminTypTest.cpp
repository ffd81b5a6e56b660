// The style set: built-in styles and names, table slots and extended codes, level masks
// from the TYP filter, label fonts and their scale, contour labels, polygon order, and
// packed bitmaps. Drawing on memory device contexts is in pixels/GarminTypDrawingTest.cpp.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/render/GarminPens.h"
#include "garmin/render/GarminTyp.h"

namespace {

// Passed as the level when a test wants the style itself: the lookup then finds it even if its
// level mask is narrowed. Tests of the mask pass real levels.
constexpr uint8_t kAny = GarminTyp::kNoLevel;

struct Counts {
    int points = 0, lines = 0, polygons = 0;
};

// Counts what the visitors reach, one call per style. The codes are ignored, so a style stored
// twice would show up as a higher count.
Counts Count(const GarminTyp& typ)
{
    Counts c;
    typ.ForEachPointStyle([&](uint32_t, const GarminPointStyle&) { ++c.points; });
    typ.ForEachLineStyle([&](uint32_t, const GarminLineStyle&) { ++c.lines; });
    typ.ForEachPolygonStyle([&](uint32_t, const GarminPolygonStyle&) { ++c.polygons; });
    return c;
}

// A negative lfHeight gives the character height, so the sign is turned to compare plain sizes. A
// missing font yields 0 and fails a size check instead of crashing the test.
int FontSize(const CFont* font)
{
    return font ? -font->GetLogFont().lfHeight : 0;
}

TEST(GarminTypTest, BuiltInStyles)
{
    GarminTyp typ;
    const Counts c = Count(typ);
    EXPECT_EQ(c.points, 20);
    EXPECT_EQ(c.lines, 34);
    EXPECT_EQ(c.polygons, 55);
    EXPECT_TRUE(typ.DefaultsEnabled());

    const GarminPointStyle* city = typ.FindPointStyle(0x0300, kAny);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->name, L"City (pop. 2-4M)");
    EXPECT_EQ(city->GetDotRadius(), 3);
    EXPECT_EQ(FontSize(city->font), 16);
    EXPECT_EQ(typ.FindPointStyle(0x1400, kAny)->GetDotRadius(), 0);

    const GarminLineStyle* highway = typ.FindLineStyle(0x01, kAny);
    ASSERT_NE(highway, nullptr);
    EXPECT_EQ(highway->name, L"Major highway");
    // Both pens are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(highway->firstPen && highway->secondPen);
    EXPECT_EQ(highway->firstPen->GetWidth(), 5);
    EXPECT_EQ(highway->firstPen->GetColor(), RGB(0, 0, 0));
    // The full style packs several pen properties into one value; the mask leaves just the end cap
    // for the comparison.
    EXPECT_EQ(highway->firstPen->GetFullStyle() & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
    EXPECT_EQ(highway->secondPen->GetColor(), RGB(0x00, 0x80, 0xFF));
    const GarminLineStyle* rail = typ.FindLineStyle(0x14, kAny);
    // User styles alternate dash and gap lengths: here 21 on and 21 off, and for the power line
    // below 1 on and 9 off.
    EXPECT_EQ(rail->secondPen->GetUserStyle(), (std::vector<uint32_t>{21, 21}));
    const GarminLineStyle* power = typ.FindLineStyle(0x29, kAny);
    EXPECT_EQ(power->firstPen->GetUserStyle(), (std::vector<uint32_t>{1, 9}));
    EXPECT_EQ(power->firstPen->GetFullStyle() & PS_ENDCAP_MASK, PS_ENDCAP_ROUND);
    EXPECT_EQ(typ.FindLineStyle(0x1E, kAny)->firstPen->GetWidth(), 5);
    EXPECT_EQ(typ.FindLineStyle(0x3F, kAny)->name, L"");

    const GarminPolygonStyle* cemetery = typ.FindPolygonStyle(0x1A, kAny);
    EXPECT_EQ(cemetery->name, L"Cemetery");
    EXPECT_EQ(cemetery->GetFillBrush()->GetStyle(), BS_HATCHED);
    EXPECT_EQ(cemetery->GetFillBrush()->GetHatch(), HS_DIAGCROSS);
    EXPECT_EQ(cemetery->GetFillBrush()->GetColor(), RGB(0, 0x80, 0));
    const GarminPolygonStyle* coverage = typ.FindPolygonStyle(0x4A, kAny);
    EXPECT_TRUE(coverage->GetFillBrush()->IsHollow());
    EXPECT_FALSE(coverage->twoPass);
    EXPECT_EQ(typ.FindPolygonStyle(0x28, kAny)->name, L"Ocean");
    EXPECT_EQ(FontSize(typ.FindPolygonStyle(0x28, kAny)->font), 16);
    EXPECT_EQ(typ.FindPolygonStyle(0x7F, kAny)->GetFillBrush()->GetColor(), RGB(0xFE, 0xF8, 0xE0));

    // Codes without a row get the default styles while the built-in set is in use.
    const GarminPolygonStyle* other = typ.FindPolygonStyle(0x60, kAny);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetFillBrush()->GetHatch(), HS_CROSS);
    EXPECT_EQ(typ.FindPointStyle(0x2F01, kAny)->GetDotRadius(), 2);
    EXPECT_EQ(typ.FindLineStyle(0x30, kAny)->firstPen->GetUserStyle(), (std::vector<uint32_t>{7, 7}));
}

TEST(GarminTypTest, SlotsAndExtendedCodes)
{
    GarminTyp typ;
    // Makes a point style that is told apart by its name, so that a lookup shows which of the
    // stored styles it returned.
    auto point = [](const wchar_t* name) {
        auto s = std::make_unique<GarminPointStyle>();
        s->Init(nullptr, name, 1, nullptr, {}, kTypDefaultLabelColour);
        return s;
    };
    ASSERT_TRUE(typ.SetPointStyle(0x2F0A, point(L"a")));
    EXPECT_EQ(typ.FindPointStyle(0x2F2A, kAny)->name, L"a"); // subtype modulo 32
    // Line codes wrap as well: 0x41 modulo 0x40 is 0x01. Comparing the pointers shows that both
    // codes share one slot, not merely equal styles.
    EXPECT_EQ(typ.FindLineStyle(0x41, kAny), typ.FindLineStyle(0x01, kAny));
    // A null style is refused, and the style already in the slot stays.
    EXPECT_FALSE(typ.SetPointStyle(0x2F0A, nullptr));
    EXPECT_EQ(typ.FindPointStyle(0x2F0A, kAny)->name, L"a");

    ASSERT_TRUE(typ.SetPointStyle(0x11001, point(L"ext")));
    ASSERT_TRUE(typ.SetPointStyle(0x11001, point(L"ext2")));
    EXPECT_EQ(typ.FindPointStyle(0x11001, kAny)->name, L"ext2");
    // The 20 built-in points plus 0x2F0A and 0x11001 make 22; the second style for 0x11001 took
    // the place of the first.
    EXPECT_EQ(Count(typ).points, 22); // replaced, not duplicated
    // An extended code without its own style: the default in the built-in state.
    EXPECT_EQ(typ.FindPointStyle(0x11002, kAny)->GetDotRadius(), 2);
}

TEST(GarminTypTest, LevelMasksFromTheTypFilter)
{
    GarminTyp typ;
    size_t position = 0;
    // Levels 0 to 2 set bits 0, 1 and 2, hence the mask 0x0007 below. The NOT rule works the other
    // way round: it starts from all polygons and takes away 0x4A and 0x4B, so 0x01 still shows at
    // level 15. Points have no rule and stay visible.
    ASSERT_TRUE(typ.SetTypFilter(L"PLN: 0x01(0-2), PGN: NOT 0x4A-0x4B", &position));
    EXPECT_EQ(typ.FindLineStyle(0x01, kAny)->levelMask, 0x0007);
    EXPECT_NE(typ.FindLineStyle(0x01, 2), nullptr);
    EXPECT_EQ(typ.FindLineStyle(0x01, 3), nullptr);
    EXPECT_EQ(typ.FindLineStyle(0x02, 0), nullptr); // a positive rule starts from nothing
    EXPECT_EQ(typ.FindPolygonStyle(0x4A, 0), nullptr);
    EXPECT_NE(typ.FindPolygonStyle(0x01, 15), nullptr);
    EXPECT_NE(typ.FindPointStyle(0x0100, 7), nullptr);

    // The mask has 16 bits, so 15 is the highest level and 16 is an error. The position is the
    // zero-based index of the offending number: character 10 is the 1 of 16.
    EXPECT_FALSE(typ.SetTypFilter(L"PLN: 0x01(16)", &position));
    EXPECT_EQ(position, 10u);
    // A failed parse empties the rules but does not touch the styles; their masks change when the
    // filter is applied.
    EXPECT_TRUE(typ.GetTypFilter().GetRules().empty());
    EXPECT_EQ(typ.FindLineStyle(0x01, kAny)->levelMask, 0x0007); // until applied again
    typ.ApplyTypFilter();
    EXPECT_EQ(typ.FindLineStyle(0x01, kAny)->levelMask, 0xFFFF);

    // The error position is optional. A reset must drop the rules and also reopen the masks they
    // narrowed.
    ASSERT_TRUE(typ.SetTypFilter(L"PLN: 0x20", nullptr));
    typ.ResetToDefaults();
    EXPECT_TRUE(typ.GetTypFilter().GetRules().empty());
    EXPECT_EQ(typ.FindLineStyle(0x01, kAny)->levelMask, 0xFFFF);
}

TEST(GarminTypTest, FontScale)
{
    GarminTyp typ;
    for (int k = 0; k < GarminTyp::kFontCount; ++k) {
        // Each font is one unit smaller than the one before it: 18 for index 0, 17 for index 1,
        // and so on.
        EXPECT_EQ(FontSize(typ.GetPointFont(k)), 18 - k);
        EXPECT_EQ(typ.GetPolygonFont(k)->GetLogFont().lfWeight, FW_BOLD);
        EXPECT_EQ(typ.GetLineFont(k)->GetLogFont().lfWeight, FW_NORMAL);
        EXPECT_EQ(typ.GetLineFont(k)->GetLogFont().lfFaceName[0], L'\0');
        EXPECT_EQ(typ.GetLineFont(k)->GetLogFont().lfQuality, 5);
    }
    // Taken before scaling, to show afterwards that the style still points to the same font
    // object.
    const CFont* cityFont = typ.FindPointStyle(0x0100, kAny)->font;
    // The scale must be positive; zero and negative values are refused before the valid one is
    // set.
    EXPECT_FALSE(typ.SetFontScale(0));
    EXPECT_FALSE(typ.SetFontScale(-1));
    ASSERT_TRUE(typ.SetFontScale(1.5));
    for (int k = 0; k < GarminTyp::kFontCount; ++k) {
        // Integer division gives the rounding: for k = 1, 17 * 1.5 is 25.5 and 27 - 3 / 2 is 26;
        // for k = 2, 16 * 1.5 is 24 and 27 - 3 is 24.
        EXPECT_EQ(FontSize(typ.GetPointFont(k)), 27 - (3 * k) / 2) << k; // halves round up
        EXPECT_EQ(FontSize(typ.GetLineFont(k)), FontSize(typ.GetPointFont(k)));
        EXPECT_EQ(FontSize(typ.GetPolygonFont(k)), FontSize(typ.GetPointFont(k)));
    }
    // Styles keep their font objects and follow the new sizes.
    EXPECT_EQ(typ.FindPointStyle(0x0100, kAny)->font, cityFont);
    EXPECT_EQ(FontSize(cityFont), 27);
}

TEST(GarminTypTest, ContourLabels)
{
    struct Row {
        const wchar_t* in;
        bool changed;
        const wchar_t* out;
    };
    // Feet become whole metres: 1000 ft is 304.8 m, so 305m; 12.5 ft is 3.81 m, so 4m; -100 ft is
    // -30.48 m, so -30m. The whole label must be a number, which is why a unit after it leaves it
    // alone. Infinity and 3000000000 are left as they are too.
    const Row rows[] = {
        {L"1000", true, L"305m"}, {L"12.5", true, L"4m"},   {L"1000 ft", false, L"1000 ft"},
        {L"", false, L""},        {L"-100", true, L"-30m"}, {L"abc", false, L"abc"},
        {L"1e3", true, L"305m"},  {L"inf", false, L"inf"},  {L"3000000000", false, L"3000000000"},
        {L"0", true, L"0m"},
    };
    for (const Row& row : rows) {
        std::wstring label = row.in;
        EXPECT_EQ(FormatContourLabel(label), row.changed) << testing::PrintToString(std::wstring(row.in));
        EXPECT_EQ(label, row.out);
    }
    GarminTyp typ;
    // The conversion belongs to the styles of these six codes; the major highway below must refuse
    // the same label.
    for (uint32_t code = 0x20; code <= 0x25; ++code) {
        std::wstring label = L"1000";
        EXPECT_TRUE(typ.FindLineStyle(code, kAny)->FormatLabel(label));
        EXPECT_EQ(label, L"305m");
    }
    std::wstring label = L"1000";
    EXPECT_FALSE(typ.FindLineStyle(0x01, kAny)->FormatLabel(label));
}

TEST(GarminTypTest, PolygonOrder)
{
    GarminTyp typ;
    // The lookup returns the stored style, so an order written here is what the comparison reads.
    // The lower order sorts first: 0x02 with 1 comes before 0x01 with 3.
    typ.FindPolygonStyle(0x01, kAny)->drawOrder = 3;
    typ.FindPolygonStyle(0x02, kAny)->drawOrder = 1;
    EXPECT_EQ(typ.ComparePolygonOrder(0x01, 0x01), 0);
    EXPECT_EQ(typ.ComparePolygonOrder(0x02, 0x01), -1);
    EXPECT_EQ(typ.ComparePolygonOrder(0x01, 0x02), 1);
    EXPECT_EQ(typ.ComparePolygonOrder(0x03, 0x04), -1); // equal orders: by code
    EXPECT_EQ(typ.ComparePolygonOrder(0x04, 0x03), 1);
    // An extended code without a style of its own sorts after every styled one only in the
    // TYP state; in the built-in state it takes the default style (order 0).
    EXPECT_EQ(typ.ComparePolygonOrder(0x10100, 0x01), -1);
}

TEST(GarminPensTest, CopyPackedDib)
{
    // A 40-byte header, two colours of 4 bytes and 4 bytes of pixels: 52 in all. The size of the
    // copy must follow from the header fields, not from the length passed in.
    PackedDib dib(40 + 8 + 4, 0);
    BITMAPINFOHEADER header;
    header.biClrUsed = 2;
    header.biSizeImage = 4;
    std::memcpy(dib.data(), &header, 40);
    // Byte 47 is the last one of the colour table (40 + 8 - 1), so finding it in the copy shows
    // that the table came along.
    dib[47] = 7;
    dib.push_back(99); // past the block
    const PackedDib copy = CopyPackedDib(dib.data(), dib.size());
    EXPECT_EQ(copy.size(), 52u);
    EXPECT_EQ(copy[47], 7);
    EXPECT_TRUE(CopyPackedDib(nullptr, 0).empty());
    EXPECT_TRUE(CopyPackedDib(dib.data(), 51).empty()); // the fields claim more than there is
}

} // namespace

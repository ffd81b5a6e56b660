/*
 * Checks the search from the typed text to the sorted list of hits. ClassifySearchText turns the
 * text into a query with a kind and its patterns; GarminSearch is set up with a category, a
 * subcategory and the text, and then decides which objects fit and keeps the hits with names and
 * distances. Setup comes before any other call, and the reference point is set before hits whose
 * distance matters. The remaining tests cover the order of the hits, the category lists and the
 * distance formula.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garmin/render/tools/GarminSearch.h"

namespace {

// The enum value is the index, so the names must follow the order of GarminSearchKind, and a new
// kind needs a name here or the index runs past the array. The returned pointer stays valid
// because it points to a literal, not into the local array.
const wchar_t* KindName(GarminSearchKind k)
{
    const wchar_t* names[] = {L"text", L"hex", L"type", L"address", L"zip"};
    return names[static_cast<int>(k)];
}

} // namespace

// The text is tried as a code, a typed code, a postal code or an address, and what fits none of
// these is plain text in lower case. An address needs three parts separated by commas: "one, two"
// stays text, and in "A\, B, C, D" the escaped comma belongs to the first part. A house number is
// taken from either end of the street or from a fourth part, where "12a" gives 12.
TEST(GarminSearchTest, ClassifiesTheFindText)
{
    const struct {
        const wchar_t* typed;
        GarminSearchKind kind;
        const wchar_t* a; // text, or country pattern
        const wchar_t* b; // city or postal-code pattern
        const wchar_t* c; // street pattern
        // Checked for addresses only; kNoNumber says that the text has no house number.
        int number;
    } rows[] = {
        {L"", GarminSearchKind::Text, L"", L"", L"", GarminAddressRecord::kNoNumber},
        {L"Café", GarminSearchKind::Text, L"café", L"", L"", GarminAddressRecord::kNoNumber},
        {L"0x2a00", GarminSearchKind::Hex, L"", L"", L"", GarminAddressRecord::kNoNumber},
        {L"0x1f ", GarminSearchKind::Text, L"0x1f ", L"", L"", GarminAddressRecord::kNoNumber},
        {L"0xFFFFFFFF", GarminSearchKind::Text, L"0xffffffff", L"", L"", GarminAddressRecord::kNoNumber},
        {L"0x1FFFFFFFF", GarminSearchKind::Text, L"0x1ffffffff", L"", L"", GarminAddressRecord::kNoNumber},
        {L"POI: 0x2f08", GarminSearchKind::Type, L"", L"", L"", GarminAddressRecord::kNoNumber},
        {L"Deu, 'München', Bahn 4", GarminSearchKind::Address, L"deu", L"münchen", L"bahn", 4},
        {L"Deu, München, 4 Bahnhofstr", GarminSearchKind::Address, L"deu", L"münchen", L"bahnhofstr", 4},
        {L"Deu, München, Bahn 4, 12a", GarminSearchKind::Address, L"deu", L"münchen", L"bahn 4", 12},
        {L"Deu, München, Markt", GarminSearchKind::Address, L"deu", L"münchen", L"markt",
         GarminAddressRecord::kNoNumber},
        {L"A\\, B, C, D", GarminSearchKind::Address, L"a, b", L"c", L"d", GarminAddressRecord::kNoNumber},
        {L"zip: nederl, 56 11 CA", GarminSearchKind::Zip, L"nederl", L"5611ca", L"",
         GarminAddressRecord::kNoNumber},
        {L"ZIP:8471", GarminSearchKind::Zip, L"", L"8471", L"", GarminAddressRecord::kNoNumber},
        {L"zip:", GarminSearchKind::Text, L"zip:", L"", L"", GarminAddressRecord::kNoNumber},
        {L"one, two", GarminSearchKind::Text, L"one, two", L"", L"", GarminAddressRecord::kNoNumber},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        GarminSearchQuery q;
        ClassifySearchText(row.typed, q);
        EXPECT_STREQ(KindName(q.kind), KindName(row.kind));
        // Only the fields that belong to the kind are compared. Rows of the kind Type have no more
        // than their kind checked here; the test of accepted objects covers their code.
        switch (row.kind) {
        case GarminSearchKind::Text:
            EXPECT_EQ(q.text, row.a);
            break;
        case GarminSearchKind::Hex:
            // A fixed number, as the table has one row of this kind. Another hex row needs a
            // column for its value.
            EXPECT_EQ(q.hex, 0x2A00u);
            break;
        case GarminSearchKind::Address:
            EXPECT_EQ(q.country.GetPattern(), row.a);
            EXPECT_EQ(q.city.GetPattern(), row.b);
            EXPECT_EQ(q.street.GetPattern(), row.c);
            EXPECT_EQ(q.houseNumber, row.number);
            break;
        case GarminSearchKind::Zip:
            EXPECT_EQ(q.country.GetPattern(), row.a);
            EXPECT_EQ(q.zip.GetPattern(), row.b);
            break;
        default:
            break;
        }
    }
    // Single quotes ask for an exact match. They are removed from the pattern, so the difference
    // shows only in IsExact: the quoted city has it, the country does not.
    GarminSearchQuery q;
    ClassifySearchText(L"Deu, 'München', Bahn 4", q);
    EXPECT_FALSE(q.country.IsExact());
    EXPECT_TRUE(q.city.IsExact());
}

TEST(GarminSearchTest, ExpressionsMatchContainedExactAndTransliterated)
{
    GarminSearchExpression e;
    // Without quotes the pattern may stand anywhere in the name. The sharp s is compared as "ss",
    // so both spellings are found.
    e.Set(L"strasse");
    EXPECT_TRUE(e.Match(L"Hauptstraße"));
    EXPECT_TRUE(e.Match(L"Bahnhofstrasse"));
    // In quotes the whole name must match, so "Müllerweg" fails, but letters are still compared
    // without their accents. Set replaces the expression used before.
    e.Set(L"'Muller'");
    EXPECT_TRUE(e.Match(L"Müller"));
    EXPECT_FALSE(e.Match(L"Müllerweg"));
    GarminZipExpression z;
    // Blanks are ignored on both sides: "56 11 CA" and "5611 CA" both come down to the same
    // characters.
    z.Set(L"56 11 CA");
    EXPECT_TRUE(z.Match(L"5611 CA"));
    EXPECT_FALSE(z.Match(L"5612 CA"));
}

// An object must pass the category, the subcategory and the typed text. A subcategory of 0 leaves
// the whole category open, while 0x2A01 rejects a point of type 0x2A00 even though the typed code
// fits. Typed text is looked for in the label and in the style's name for the type, so "fancy"
// finds a point only when the style is passed.
TEST(GarminSearchTest, AcceptsByCategorySubcategoryAndKind)
{
    const std::wstring style = L"Fancy Dining";
    const struct {
        size_t category;
        uint32_t sub;
        const wchar_t* typed;
        GarminHitKind kind;
        uint32_t type;
        // Null means that the style has no entry for the type.
        const std::wstring* style;
        const wchar_t* label;
        // The last row is false although its label contains the street: an address query accepts
        // no object by its label.
        bool accepted;
    } rows[] = {
        {4, 0, L"0x2a00", GarminHitKind::Point, 0x2A00, &style, L"", true},
        {4, 0, L"0x2a00", GarminHitKind::Point, 0x2A01, &style, L"", false},
        {4, 0x2A01, L"0x2a00", GarminHitKind::Point, 0x2A00, &style, L"", false},
        {4, 0, L"", GarminHitKind::Polyline, 0x2A00, &style, L"", false},
        {0, 0, L"", GarminHitKind::Polygon, 0x50, nullptr, L"", true},
        {0, 0, L"zurich", GarminHitKind::Point, 0x2A0E, nullptr, L"Café Zürich", true},
        {0, 0, L"fancy", GarminHitKind::Point, 0x2A00, &style, L"Zum Hirschen", true},
        {0, 0, L"fancy", GarminHitKind::Point, 0x2A00, nullptr, L"Zum Hirschen", false},
        {0, 0, L"POI: 0x2f08", GarminHitKind::Point, 0x2F08, nullptr, L"", true},
        {0, 0, L"POI: 0x2f08", GarminHitKind::Point, 0x2F09, nullptr, L"", false},
        {0, 0, L"POI: 0x2f08", GarminHitKind::Polyline, 0x2F08 >> 8, nullptr, L"", false},
        {19, 0, L"", GarminHitKind::Polyline, 0x06, nullptr, L"", true},
        {24, 0, L"", GarminHitKind::Polyline, 0x06, nullptr, L"", false},
        {0, 0, L"Deu, Lom, Weg", GarminHitKind::Point, 0x2A00, nullptr, L"Weg", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::wstring(row.typed) + L" / " + std::to_wstring(row.type));
        GarminSearch s;
        s.Setup(row.category, row.sub, row.typed, false);
        EXPECT_EQ(s.AcceptObject(row.kind, row.type, row.style, row.label), row.accepted);
    }
}

TEST(GarminSearchTest, HitsNamesLimitAndStatus)
{
    GarminSearch s;
    // The last argument puts type codes into the names of the hits. It is off here and on for the
    // second search below.
    s.Setup(0, 0, L"", false);
    s.SetReferencePoint(47.5, 8.5);
    const std::wstring style = L"Inn";
    EXPECT_EQ(s.StatusText(), L"Hits: 0");
    // A style's name wins over the built-in one. With a null style the built-in name is used and
    // marked as invisible.
    EXPECT_TRUE(s.AddHit(0, GarminHitKind::Point, 0x2B01, &style, L"A", {47.51, 8.5}));
    EXPECT_TRUE(s.AddHit(1, GarminHitKind::Point, 0x2B01, nullptr, L"B", {47.52, 8.5}));
    const std::wstring unnamed;
    // A style entry without a name is different from no entry: the built-in name is used without
    // the invisible mark, or "Unknown" if there is none.
    EXPECT_TRUE(s.AddHit(2, GarminHitKind::Polygon, 0x7E, &unnamed, L"C", {47.5, 8.5}));
    ASSERT_EQ(s.GetHits().size(), 3u);
    EXPECT_EQ(s.GetHits()[0].typeName, L"Inn");
    EXPECT_EQ(s.GetHits()[0].className, L"Point");
    EXPECT_EQ(s.GetHits()[1].typeName, L"Lodging - Hotel/Motel (invisible)");
    EXPECT_EQ(s.GetHits()[2].typeName, L"Unknown");
    EXPECT_EQ(s.GetHits()[2].className, L"Area");
    // echo "47.5 8.5 47.51 8.5" | geod -I +ellps=WGS84 -f %.6f gives 1111.807 m
    EXPECT_NEAR(s.GetHits()[0].distance, 1111.807, 0.001);
    // The range runs over all three hits: the polygon lies on the reference point, and the
    // farthest is 0.02 degrees away, about 2224 m.
    EXPECT_EQ(s.StatusText(), L"Hits: 3\nDistance: 0.0 km - 2.2 km");
    // The first argument, counted from 0, decides the result: 48 lets the search go on and 49, the
    // fiftieth, ends it, although far fewer hits were added here.
    EXPECT_TRUE(s.AddHit(48, GarminHitKind::Point, 0x2B01, nullptr, L"D", {47.5, 8.5}));
    EXPECT_FALSE(s.AddHit(49, GarminHitKind::Point, 0x2B01, nullptr, L"E", {47.5, 8.5}));

    GarminSearch ids;
    ids.Setup(0, 0, L"", true);
    ids.AddHit(0, GarminHitKind::Polyline, 0x06, nullptr, L"", {0, 0});
    ids.AddHit(1, GarminHitKind::Point, 0x2F06, &style, L"", {0, 0});
    ids.AddHit(2, GarminHitKind::Point, 0x2F06, &unnamed, L"", {0, 0});
    // With codes switched on, the invisible mark and the code share one pair of brackets. A name
    // from the style stays without a code.
    EXPECT_EQ(ids.GetHits()[0].typeName, L"Roads - Road (thin) (invisible:0x06)");
    EXPECT_EQ(ids.GetHits()[1].typeName, L"Inn");
    EXPECT_EQ(ids.GetHits()[2].typeName, L"Services - Bank/ATM (0x2f06)");
}

TEST(GarminSearchTest, NearerPrecedesAndSortsKeepDistanceOrderForTies)
{
    GarminSearch s;
    s.Setup(0, 0, L"", false);
    s.SetReferencePoint(47.5, 8.5);
    // Precedes compares distances to the reference point: 0.001 degrees against 0.1 degrees.
    EXPECT_TRUE(s.Precedes({47.501, 8.5}, {47.6, 8.5}));
    EXPECT_FALSE(s.Precedes({47.6, 8.5}, {47.501, 8.5}));

    // Numbered in the order added, the distances rise as 2, 1, 0, 3. The two hits named B are
    // added with the farther one first, so an order that merely kept ties as added would show up.
    s.AddHit(0, GarminHitKind::Point, 1, nullptr, L"B", {47.53, 8.5});
    s.AddHit(1, GarminHitKind::Point, 1, nullptr, L"A", {47.52, 8.5});
    s.AddHit(2, GarminHitKind::Point, 1, nullptr, L"B", {47.51, 8.5});
    s.AddHit(3, GarminHitKind::Point, 1, nullptr, L"C", {47.54, 8.5});
    const auto& hits = s.GetHits();
    // SortHits returns indices and leaves the hits in place. Of the two hits named B, number 2 is
    // nearer and comes first.
    EXPECT_EQ(SortHits(hits, GarminHitColumn::Name, true), (std::vector<size_t>{1, 2, 0, 3}));
    // Descending turns the names round but not the ties: 2 still stands before 0. Reversing the
    // ascending result would give 3, 0, 2, 1.
    EXPECT_EQ(SortHits(hits, GarminHitColumn::Name, false), (std::vector<size_t>{3, 2, 0, 1}));
    EXPECT_EQ(SortHits(hits, GarminHitColumn::Distance, true), (std::vector<size_t>{2, 1, 0, 3}));
    EXPECT_EQ(SortHits(hits, GarminHitColumn::No, false), (std::vector<size_t>{3, 2, 1, 0}));
    EXPECT_EQ(SortHits(hits, GarminHitColumn::Latitude, false), (std::vector<size_t>{3, 0, 1, 2}));
}

TEST(GarminSearchTest, SubcategoriesAndCategoryIndex)
{
    const auto& categories = GarminSearchCategories();
    // Fixes the size of the list because the tests pick categories by index, and a category added
    // in the middle would shift them.
    ASSERT_EQ(categories.size(), 31u);
    auto food = BuildSubcategories(categories[4], false);
    ASSERT_GE(food.size(), 3u);
    // The first entry stands for the whole category; the real subcategories start at index 1.
    EXPECT_EQ(food[0].text, L"All Subcategories");
    EXPECT_EQ(food[1].text, L"Dining");
    EXPECT_EQ(food[1].code, 0x2A00u);
    auto areas = BuildSubcategories(categories[27], true);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[1].text, L"Shopping center (0x08)");
    // Category 0 has no subcategories, so only the entry for all of them is left.
    EXPECT_EQ(BuildSubcategories(categories[0], false).size(), 1u);
    // An index out of range falls back to the first category, not to the nearest one: 31 gives 0,
    // not 30.
    EXPECT_EQ(ClampCategoryIndex(31), 0u);
    EXPECT_EQ(ClampCategoryIndex(-1), 0u);
    EXPECT_EQ(ClampCategoryIndex(30), 30u);
}

// Longitude comes before latitude in the arguments, the reverse of the positions passed to the
// hits. The expected distance is 111120 m; with the two swapped, the points would lie a degree of
// longitude apart and be nearer to each other.
TEST(GarminSearchTest, HaversineMatchesTheSphere)
{
    // One degree of latitude on the sphere of 2.00016e7/pi metres per radian.
    EXPECT_NEAR(HaversineDistance(8, 47, 8, 48), 2.00016e7 / 180, 1e-6);
    // The same point twice must give exactly 0.
    EXPECT_DOUBLE_EQ(HaversineDistance(8, 47, 8, 47), 0);
}

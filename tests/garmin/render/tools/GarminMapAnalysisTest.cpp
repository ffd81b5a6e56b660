// Map analysis on the town compiled by mkgmap: the item report at each road's midpoint,
// the tooltip lines, and the type counts of the scan.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "garmin/img/GarminMap.h"
#include "garmin/img/GarminPointIterator.h"
#include "garmin/img/GarminPolygonIterator.h"
#include "garmin/img/GarminPolylineIterator.h"
#include "garmin/img/GarminTre.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/img/OsmSource.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "garmin/render/PlaneMapServer.h"
#include "garmin/render/tools/GarminMapAnalysis.h"
#include "model/text/TextEncoding.h"
#include "model/text/TransliterateToAscii.h"
#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace {

// Opens the compiled town and compares what the analysis says with the OSM source the fixture
// provides. Positions go from degrees to client pixels through one fixed scale, shared by the
// plane server and the helper that picks the points to query. The road and tooltip tests query
// single points, while the scan test counts types over the whole map and checks them against its
// own walk. The formatting of tooltip lines is tested without a map.
constexpr double kPixelsPerDegree = 20000;

// The map is given a pointer to the style set, so styles is declared first and destroyed last.
// Keep that order, and declare an analysis after the town it refers to.
struct LoadedTown {
    GarminTypStyleSet styles;
    GarminMap map;
    rendertest::PlaneMapServer server{CRect(0, 0, 200000, 1000000), kPixelsPerDegree};
};

// Uses the scale of the plane server, with no flip of the y axis: longitude 8.5 and latitude 48
// give (170000, 960000). The server's rectangle reaches to 10 degrees east and 50 north; a
// position beyond that would lie outside the client area.
CPoint ToClient(double lon, double lat)
{
    return CPoint(static_cast<int>(lon * kPixelsPerDegree), static_cast<int>(lat * kPixelsPerDegree));
}

// The block of the report that names the item, from its "----" line to the empty line.
std::wstring BlockOf(const std::wstring& report, const std::wstring& name)
{
    // The newline after the name keeps "Main" from matching "Main Street".
    size_t at = report.find(L"Item Name:   " + name + L"\n");
    if (at == std::wstring::npos)
        return L"";
    // Searching backwards meets the closing dashes of the header line first, so the next step goes
    // back to the line break before it to get the whole header.
    size_t begin = report.rfind(L"----", at);
    begin = report.rfind(L"\n", begin);
    size_t end = report.find(L"\n\n", at);
    // The length reaches one character past the last line's text, so that line keeps its newline
    // and checks ending in "\n" work on it too. For a block at the very start, the unsigned
    // subtraction wraps to end + 1, which gives the same result.
    return report.substr(begin == std::wstring::npos ? 0 : begin + 1, end - begin);
}

} // namespace

TEST(GarminMapAnalysisTest, RoadReportsAtEachRoadsMidpoint)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    LoadedTown town;
    town.map.SetStyleSet(&town.styles);
    ASSERT_TRUE(town.map.Open(L"\"" + WidePath(fixture.img) + L"\"", L"", false));
    GarminMapAnalysis analysis(town.map, town.styles.GetTyp());
    const lvtest::OsmSource osm = lvtest::ReadOsmSource(fixture.osm);
    int checked = 0;
    for (const lvtest::OsmWay& way : osm.ways) {
        auto highway = way.tags.find("highway");
        auto name = way.tags.find("name");
        if (highway == way.tags.end() || name == way.tags.end() || way.nodes.size() < 2)
            continue;
        SCOPED_TRACE(name->second);
        // Takes the middle segment, not the middle between the road's ends, so the point lies on
        // the line even when the road bends. Five nodes give k = 2 and the segment from node 1 to
        // node 2; the check for two nodes above keeps k - 1 from wrapping.
        size_t k = way.nodes.size() / 2;
        const lvtest::OsmNode& a = osm.nodes.at(way.nodes[k - 1]);
        const lvtest::OsmNode& b = osm.nodes.at(way.nodes[k]);
        std::wstring report;
        ASSERT_TRUE(analysis.DescribeItemsAt(&town.server, 0,
                                             ToClient((a.lon + b.lon) / 2, (a.lat + b.lat) / 2), report));
        // The plain fixture's labels are 6-bit: mkgmap writes them in ASCII.
        std::wstring ascii;
        TransliterateToAscii(ascii, Utf8ToWide(name->second), false);
        const std::wstring block = BlockOf(report, ascii);
        ASSERT_FALSE(block.empty()) << WideToUtf8(report);
        EXPECT_EQ(block.rfind(L"---- Line ----\n", 0), 0u) << WideToUtf8(block);
        EXPECT_NE(block.find(L"Routable:    Yes\n"), std::wstring::npos) << WideToUtf8(block);
        // mkgmap makes motorways one-way.
        const bool oneway =
            (way.tags.count("oneway") && way.tags.at("oneway") == "yes") || highway->second == "motorway";
        EXPECT_NE(block.find(oneway ? L"Oneway:      Yes\n" : L"Oneway:      No\n"), std::wstring::npos)
            << WideToUtf8(block);
        EXPECT_NE(block.find(L"Toll:        No\n"), std::wstring::npos) << WideToUtf8(block);
        const bool closed = way.tags.count("access") && way.tags.at("access") == "no";
        // Other highway classes pass without a check of their access line.
        if (closed) {
            EXPECT_NE(block.find(L"Access:      Not accessible for: Car"), std::wstring::npos)
                << WideToUtf8(block);
        } else if (highway->second == "residential" || highway->second == "primary" ||
                   highway->second == "secondary" || highway->second == "tertiary") {
            EXPECT_NE(block.find(L"Access:      No restrictions\n"), std::wstring::npos) << WideToUtf8(block);
        }
        EXPECT_NE(block.find(L"Category:    "), std::wstring::npos);
        EXPECT_NE(block.find(L"Speed:       "), std::wstring::npos);
        ++checked;
    }
    // Guards against a loop that skipped the ways and so tested nothing.
    EXPECT_GE(checked, 10);
    // Where nothing is found, the call returns false and leaves the caller's string as it was.
    std::wstring untouched = L"x";
    EXPECT_FALSE(analysis.DescribeItemsAt(&town.server, 0, CPoint(10, 10), untouched));
    EXPECT_EQ(untouched, L"x");
}

TEST(GarminMapAnalysisTest, TooltipLines)
{
    EXPECT_EQ(EscapeTooltipText(L"a<b>&c"), L"a&lt;b&gt;&amp;c");
    // With ids, the code appears in lower-case hex, padded to the given digits: 0x06 with 2 gives
    // "06". An empty type drops the parentheses, and the control character before A1 is removed.
    // That literal is split because the compiler would otherwise read A1 as part of the hex
    // escape.
    const struct {
        const wchar_t* label;
        uint32_t code;
        int digits;
        const wchar_t* type;
        bool ids;
        const wchar_t* line;
    } rows[] = {
        {L"Residential street", 0x06, 2, L"Residential street", false,
         L"<b>Residential street</b> (Residential street)"},
        {L"Café", 0x2F06, 4, L"Bank", true, L"<b>Café</b> (2f06:Bank)"},
        {L"Main", 0x06, 2, L"Road", true, L"<b>Main</b> (06:Road)"},
        {L"\x02"
         L"A1",
         0x01, 2, L"", false, L"<b>A1</b>"},
        {L"a<b", 0x01, 2, L"R&D", false, L"<b>a&lt;b</b> (R&amp;D)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        std::wstring out;
        GarminMapAnalysis::FormatTooltipLine(out, row.label, row.code, row.digits, row.type, row.ids);
        EXPECT_EQ(out, row.line);
    }
}

TEST(GarminMapAnalysisTest, TooltipOnTheTown)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    LoadedTown town;
    town.map.SetStyleSet(&town.styles);
    ASSERT_TRUE(town.map.Open(L"\"" + WidePath(fixture.img) + L"\"", L"", false));
    town.map.SetLabelFlag(GarminMap::kTypeTips, false);
    GarminMapAnalysis analysis(town.map, town.styles.GetTyp());
    const lvtest::OsmSource osm = lvtest::ReadOsmSource(fixture.osm);
    // The restaurant: one point line, the areas beneath it left out.
    const lvtest::OsmNode& inn = osm.nodes.at(903);
    std::wstring tip;
    ASSERT_TRUE(analysis.GetTooltipText(&town.server, 0, ToClient(inn.lon, inn.lat), tip));
    EXPECT_NE(tip.find(L"<b>Zum Hirschen</b>"), std::wstring::npos) << WideToUtf8(tip);
    EXPECT_EQ(tip.find(L"\n\n"), std::wstring::npos);
    // With the overlay, the subdivisions come first, an empty line before the objects.
    town.map.SetSubdivisionOverlay(true);
    // The analysis built before the switch is used again, so it has to take the overlay setting
    // from the map at the time of the call.
    std::wstring overlay;
    ASSERT_TRUE(analysis.GetTooltipText(&town.server, 0, ToClient(inn.lon, inn.lat), overlay));
    EXPECT_EQ(overlay.rfind(L"<b>Subdivisions(", 0), 0u) << WideToUtf8(overlay);
    EXPECT_NE(overlay.find(L"\n\n<b>Zum Hirschen</b>"), std::wstring::npos) << WideToUtf8(overlay);
    // Outside the client rectangle nothing but the hot-area hint.
    std::wstring none;
    EXPECT_FALSE(analysis.GetTooltipText(&town.server, 0, CPoint(-5, -5), none));
}

TEST(GarminMapAnalysisTest, ScanCountsEveryObjectOncePerLevel)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    LoadedTown town;
    town.map.SetStyleSet(&town.styles);
    ASSERT_TRUE(town.map.Open(L"\"" + WidePath(fixture.img) + L"\"", L"", false));
    GarminMapAnalysis analysis(town.map, town.styles.GetTyp());
    // The counts by an independent walk of the same iterators per level.
    GarminTypeCounts points, polygons, lines;
    // Goes from the first used level down to 0, with fresh iterators for each subdivision. An
    // object stored at several levels is counted once at each of them, and the scan must count the
    // same way.
    for (const auto& image : town.map.GetSubImages())
        for (int level = image->GetTre()->GetFirstUsedLevel(); level >= 0; --level)
            for (uint32_t i = 0; i < image->GetSubdivisionCount(level); ++i) {
                GarminPointIterator p;
                for (p.Begin(image.get(), level, i); !p.AtEnd(); p.Next())
                    ++points[p.Current().GetType()];
                GarminPolygonIterator g;
                for (g.Begin(image.get(), level, i); !g.AtEnd(); g.Next())
                    ++polygons[g.Current().GetType()];
                GarminPolylineIterator l;
                for (l.Begin(image.get(), level, i); !l.AtEnd(); l.Next())
                    ++lines[l.Current().GetType()];
            }
    GarminTypeCounts sp, sg, sl;
    int calls = 0;
    // The lambda captures nothing; its counter travels through the data pointer. Returning true
    // lets the scan go on.
    auto progress = [](unsigned, unsigned, void* data) {
        ++*static_cast<int*>(data);
        return true;
    };
    ASSERT_TRUE(analysis.ScanElementTypes(&sp, &sg, &sl, false, progress, &calls));
    EXPECT_EQ(sp, points);
    EXPECT_EQ(sg, polygons);
    EXPECT_EQ(sl, lines);
    EXPECT_FALSE(sp.empty());
    EXPECT_GE(calls, 2);
    // Every code has a built-in style, so none is undefined.
    ASSERT_TRUE(analysis.ScanElementTypes(&sp, &sg, &sl, true, nullptr, nullptr));
    // The three counters still hold the first scan's results when passed in, so this also shows
    // that a scan leaves no old counts behind.
    EXPECT_TRUE(sp.empty() && sg.empty() && sl.empty());
    auto cancel = [](unsigned, unsigned, void*) { return false; };
    // Only points are asked for here, with null for the other two counters; the refusing callback
    // turns the result to false.
    EXPECT_FALSE(analysis.ScanElementTypes(&sp, nullptr, nullptr, false, cancel, nullptr));
}

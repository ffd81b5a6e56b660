// The reports of the map analysis window on maps compiled by mkgmap.
#include <string>

#include <gtest/gtest.h>

#include "garmin/img/MkgmapFixture.h"
#include "garmin/render/tools/GarminAnalysisReports.h"
#include "model/text/TextEncoding.h"
#include "platform/NativePath.h"
#include "support/TestSupport.h"

// Each report function takes a map path and returns its findings as text, with a focus value that
// tells which input to correct. Failures such as a wrong path or a cancelled run arrive in the
// same text, so the tests search it for fixed phrases, newlines included where the layout matters.
// The town serves the element lists and the two-tile map the tile lists; checking box input and
// cleaning file names need no map.
TEST(GarminAnalysisReportsTest, ElementListsOfTheTown)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    const std::wstring path = WidePath(fixture.img);
    GarminReport covered = ListElements(path, L"", GarminTypMode::Defaults, false);
    EXPECT_EQ(covered.focus, GarminReportFocus::None);
    EXPECT_NE(covered.text.find(L"typ mode: \"default typ definitions\""), std::wstring::npos);
    EXPECT_NE(covered.text.find(L"\nCovered point types:\n<typ-id>  <count> <general name>"),
              std::wstring::npos)
        << WideToUtf8(covered.text);
    EXPECT_NE(covered.text.find(L"\n0x2a00:  "), std::wstring::npos) << WideToUtf8(covered.text);
    // The built-in styles cover every code: each undefined list is its title alone.
    GarminReport undefined = ListElements(path, L"", GarminTypMode::Defaults, true);
    EXPECT_NE(undefined.text.find(L"\nUndefined point types:\n\nUndefined polygon types:\n\nUndefined line "
                                  L"types:\n"),
              std::wstring::npos)
        << WideToUtf8(undefined.text);
    GarminReport noTyp = ListElements(path, L"", GarminTypMode::Embedded, false);
    EXPECT_NE(noTyp.text.find(L"No typ file included in map.\n"), std::wstring::npos);
    GarminReport badTyp = ListElements(path, L"/nonexistent.typ", GarminTypMode::File, false);
    EXPECT_NE(badTyp.text.find(L"Unable to open typ-file, check typ file path.\n"), std::wstring::npos);
    EXPECT_EQ(badTyp.focus, GarminReportFocus::TypPath);
    auto cancel = [](unsigned, unsigned, void*) { return false; };
    // The callback returns false at once, which stops the listing; the report then sets its
    // cancelled flag and still carries text.
    GarminReport aborted = ListElements(path, L"", GarminTypMode::Defaults, false, cancel, nullptr);
    EXPECT_TRUE(aborted.cancelled);
    // 19 is the length of the expected closing sentence, so the message must be the very end of
    // the text. A text shorter than that would make substr throw.
    EXPECT_EQ(aborted.text.substr(aborted.text.size() - 19), L"Processing aborted.");
}

TEST(GarminAnalysisReportsTest, TileListsAndFailures)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::TwoTiles);
    const std::wstring path = WidePath(fixture.img);
    GarminReport tiles = ListTiles(path);
    EXPECT_NE(tiles.text.find(L"\n\n10000011\n10000012\n"), std::wstring::npos) << WideToUtf8(tiles.text);
    // The box spans latitudes 90 to -90 and longitudes -180 to 180, so both tiles must be listed.
    // The inline form puts them on one line, with a space after the last name too.
    GarminReport box = ListBoxTiles(path, L"BOX: 90,-180,-90,180");
    EXPECT_NE(box.text.find(L"\nInline (doublets removed):\n10000011.img 10000012.img \n"),
              std::wstring::npos)
        << WideToUtf8(box.text);
    GarminReport missing = ListTiles(L"/nonexistent/map.img");
    EXPECT_NE(missing.text.find(L"Unable to open map, check map path.\n"), std::wstring::npos);
    EXPECT_EQ(missing.focus, GarminReportFocus::MapPath);
    GarminReport bounds = ListSubdivBoundaries(path);
    EXPECT_NE(bounds.text.find(L"  Level0(Subdivs:"), std::wstring::npos) << WideToUtf8(bounds.text);
    EXPECT_NE(bounds.text.find(L"Boundaries[n,w,s,e], Hdr:"), std::wstring::npos);
    GarminReport extract = ExtractTypFile(path, GarminTypMode::Defaults, "/tmp/never-written.typ");
    EXPECT_NE(extract.text.find(L"No typ file included in map.\n"), std::wstring::npos);
}

TEST(GarminAnalysisReportsTest, BoxInputAndFileNames)
{
    EXPECT_EQ(ValidateBoxInput(L"BOX: 50,5,45,15"), L"");
    EXPECT_EQ(ValidateBoxInput(L""), L"");
    // An empty result means the input is valid, and empty input counts as valid. Otherwise the
    // message quotes the input from the place where reading stopped: a bad second number leaves
    // "x,45,15", while a missing fourth one leaves nothing to quote.
    EXPECT_EQ(ValidateBoxInput(L"BOX: 50,5,45"), L"Syntax error in boundary box:\n>>>unexpected end");
    EXPECT_EQ(ValidateBoxInput(L"BOX: 50,x,45,15"), L"Syntax error in boundary box:\n>>>x,45,15");
    // Each of the nine special characters becomes one underscore, so the ten letters keep their
    // positions.
    EXPECT_EQ(SanitizeFileName(L"a:b/c<d>e\"f\\g|h?i*j"), L"a_b_c_d_e_f_g_h_i_j");
}

// Wide paths become UTF-8 names whatever the locale (this binary also runs under
// de_DE.UTF-8), and names of map sets made on Windows are found whatever their case.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/NativePath.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(NativePath, WidePathBecomesUtf8Name)
{
    EXPECT_EQ(NativePath(L"/tmp/Stra\u00DFe/\u20AC \U0001D11E.gpx").native(),
              "/tmp/Stra\xC3\x9F"
              "e/\xE2\x82\xAC \xF0\x9D\x84\x9E.gpx");
    EXPECT_EQ(NativePath(L"").native(), "");
}

// A name from the file system that is not UTF-8 (Latin-1 from an old archive) comes back
// to the same bytes, and one that is shows as text.
TEST(NativePath, WidePathKeepsTheBytesOfEveryName)
{
    for (const char* name : {"/tmp/K\xE4se.gpx",
                             "/tmp/Stra\xC3\x9F"
                             "e/\xFF\xFE",
                             "relative/a.gpx", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NativePath(WidePath(fs::path(name))).native(), name);
    }
    EXPECT_EQ(WidePath(fs::path("/tmp/Stra\xC3\x9F"
                                "e")),
              L"/tmp/Stra\u00DF"
              L"e");
}

TEST(NativePath, ResolveCaseFindsTheOneNameThatDiffersInAsciiCaseOnly)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "Karte.MPH", "h");
    lvtest::WriteFileBytes(dir / "\xC3\xA4.mpr", "r"); // ä
    const struct {
        const char* asked;
        const char* found; // null: the path comes back unchanged
    } rows[] = {
        {"Karte.MPH", "Karte.MPH"},       {"karte.mph", "Karte.MPH"},
        {"KARTE.mph", "Karte.MPH"},       {"Karte.mpr", nullptr}, // no such name in any case
        {"\xC3\x84.mpr", nullptr},                                // Ä: only ASCII letters fold
        {"\xC3\xA4.MPR", "\xC3\xA4.mpr"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asked);
        const fs::path asked = dir / row.asked;
        EXPECT_EQ(ResolveCase(asked), row.found ? dir / row.found : asked);
    }
    // A missing folder or a path that ends in a separator is left as it is.
    EXPECT_EQ(ResolveCase(dir / "missing" / "karte.mph"), dir / "missing" / "karte.mph");
    EXPECT_EQ(ResolveCase(dir.Path() / ""), dir.Path() / "");
}

TEST(NativePath, EndsWithNoCase)
{
    const struct {
        const wchar_t* text;
        const wchar_t* suffix;
        bool ends;
    } rows[] = {
        {L"map.MPH", L".mph", true}, {L"map.mph", L".MPH", true}, {L"map.mpr", L".mph", false},
        {L"mph", L".mph", false},    {L"x", L"", true},           {L"\u00C4", L"\u00E4", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " " << row.suffix);
        EXPECT_EQ(EndsWithNoCase(row.text, row.suffix), row.ends);
    }
}

// The ASCII overlay filter: the text it writes, the symbols it reads, texts naming markers,
// files that are not sound, and the map section it keeps from one file for the next.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "formats/FilterTop50OvlAscii.h"
#include "formats/GpxTestUtil.h"
#include "formats/OvlTestUtil.h"
#include "model/items/StandardDeviceTraits.h"
#include "model/text/TextEncoding.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

using ovltest::Summary;
using ovltest::Wide;

namespace {

// CR LF line ends for a text written with LF.
std::string CrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Each LF gets a CR without a look at what stands before it, so the text passed in must
        // not have CR LF already.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// One import's outcome, with the error code copied at once because the next call on the same
// filter may change it.
struct Imported {
    bool ok;
    int error;
    ProjectData project;
};

// The text goes through a real file named in.ovl, which is why the imported projects are called
// "in". The filter is the caller's, so the map section it remembers carries over from one call to
// the next.
Imported ImportText(FilterTop50OvlAscii& filter, const std::string& text)
{
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "in.ovl", text);
    Imported result;
    result.ok = filter.Import(Wide(dir / "in.ovl"), result.project);
    result.error = filter.GetLastError();
    return result;
}

// X is the longitude and Y the latitude. Both are texts, so a test can also give empty,
// overflowing or non-numeric coordinates.
std::string Marker(int number, const char* x, const char* y)
{
    return "[Symbol " + std::to_string(number) + "]\nTyp=6\nXKoord=" + x + "\nYKoord=" + y + "\n";
}

// A text has a position of its own but no link to a marker; the reader has to match them by
// distance.
std::string TextSymbol(int number, const char* x, const char* y, const char* text)
{
    return "[Symbol " + std::to_string(number) + "]\nTyp=2\nXKoord=" + x + "\nYKoord=" + y +
           "\nText=" + text + "\n";
}

} // namespace

TEST(FilterTop50OvlAscii, WritesTheDocumentedText)
{
    ProjectData project = ovltest::SmallProject();
    // A line break in a name would start a line of its own; € is in the code page, ✓ is not.
    gpxtest::AddPoint(project.m_waypoints, 1, 2, L"a\r\nb € ✓");
    // A named waypoint becomes two symbols at the same place, first the text and then the marker;
    // the unnamed one is a marker alone, symbol 3. Both characters of the line break turn into
    // blanks, hence the two in "a  b", and a character outside the code page becomes '?'. The
    // count in the last section equals the highest symbol number.
    const std::string text =
        std::string("[Symbol 1]\nTyp=2\nGroup=1\nCol=1\nArea=2\nZoom=1\nSize=130\nFont=1\nDir=100\n"
                    "XKoord=8.25000000\nYKoord=47.50000000\nText=Caf\xE9\n") +
        "[Symbol 2]\nTyp=6\nGroup=1\nWidth=10\nHeight=10\nDir=100\nCol=1\nZoom=1\nSize=103\nArea=2\n"
        "XKoord=8.25000000\nYKoord=47.50000000\n"
        "[Symbol 3]\nTyp=6\nGroup=1\nWidth=10\nHeight=10\nDir=100\nCol=1\nZoom=1\nSize=103\nArea=2\n"
        "XKoord=151.21250000\nYKoord=-33.87500000\n"
        "[Symbol 4]\nTyp=2\nGroup=1\nCol=1\nArea=2\nZoom=1\nSize=130\nFont=1\nDir=100\n"
        "XKoord=2.00000000\nYKoord=1.00000000\nText=a  b \x80 ?\n"
        "[Symbol 5]\nTyp=6\nGroup=1\nWidth=10\nHeight=10\nDir=100\nCol=1\nZoom=1\nSize=103\nArea=2\n"
        "XKoord=2.00000000\nYKoord=1.00000000\n"
        // The black route is colour 5; the track in the default colour 1.
        "[Symbol 6]\nTyp=3\nGroup=1\nCol=5\nZoom=1\nSize=104\nArt=1\nPunkte=3\n"
        "XKoord0=-8.10000000\nYKoord0=47.10000000\nXKoord1=8.20000000\nYKoord1=-47.20000000\n"
        "XKoord2=180.00000000\nYKoord2=0.00000000\n"
        "[Symbol 7]\nTyp=3\nGroup=1\nCol=1\nZoom=1\nSize=104\nArt=1\nPunkte=3\n"
        "XKoord0=7.10000000\nYKoord0=46.10000000\nXKoord1=7.20000000\nYKoord1=46.20000000\n"
        "XKoord2=-180.00000000\nYKoord2=-90.00000000\n"
        "[Overlay]\nSymbols=7\n";
    // The text and the file must agree byte for byte, CR LF line ends included.
    FilterTop50OvlAscii filter;
    EXPECT_EQ(filter.ExportText(project), CrLf(text));

    lvtest::TempDir dir;
    ASSERT_TRUE(filter.Export(Wide(dir / "out.ovl"), project));
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "out.ovl"), CrLf(text));
    EXPECT_TRUE(filter.Probe(Wide(dir / "out.ovl")));
    // Read back: the texts name their markers, every point is numbered on from the markers.
    ProjectData back;
    ASSERT_TRUE(filter.Import(Wide(dir / "out.ovl"), back));
    // The format has no project name here, so the file's name without its extension is used.
    EXPECT_EQ(back.m_name, L"out");
    // Routes and tracks are both written as Typ=3, so the route comes back as the first track, T0,
    // and keeps its black. The replaced characters in the third name stay replaced.
    EXPECT_EQ(Summary(back), "Café 47.500000 8.250000\n"
                             "W001 -33.875000 151.212500\n"
                             "a  b € ? 1.000000 2.000000\n"
                             "T0 #000000: 47.100000 -8.100000, -47.200000 8.200000, 0.000000 180.000000\n"
                             "T1 #0000ff: 46.100000 7.100000, 46.200000 7.200000, -90.000000 -180.000000\n");
    // One counter runs over all points: the three markers take W000 to W002, the route W003 to
    // W005 and the second line W006 to W008, so its last point is W008.
    EXPECT_EQ(back.m_tracks.GetAt(1)->m_segments.GetAt(0)->m_points.GetAt(2)->Name(), L"W008");
}

// The reader refuses a polyline of fewer than two points with the whole file, so an empty
// or one-point route or track is not written: what is saved always opens again.
TEST(FilterTop50OvlAscii, ShortLinesAreNotWritten)
{
    ProjectData project;
    gpxtest::AddPoint(project.m_waypoints, 47.5, 8.25, L"kept");
    project.m_routes.Add(std::make_unique<Route>());
    gpxtest::AddPoint(*project.m_routes.Add(std::make_unique<Route>()), 1, 2);
    auto track = std::make_unique<Track>();
    gpxtest::AddPoint(*track->m_segments.Add(std::make_unique<TrkSeg>()), 3, 4);
    project.m_tracks.Add(std::move(track));
    // Neither segment has two points, but the track does. Its segments are joined into one
    // polyline, so it must be written.
    auto two = std::make_unique<Track>();
    gpxtest::AddPoint(*two->m_segments.Add(std::make_unique<TrkSeg>()), 5, 6);
    gpxtest::AddPoint(*two->m_segments.Add(std::make_unique<TrkSeg>()), 7, 8);
    project.m_tracks.Add(std::move(two));

    FilterTop50OvlAscii filter;
    const std::string text = filter.ExportText(project);
    // Symbols 1 and 2 are the text and marker of "kept". The only line comes next as number 3, so
    // the dropped ones leave no gap in the numbering.
    EXPECT_NE(text.find("[Symbol 3]\r\nTyp=3"), std::string::npos);
    EXPECT_EQ(text.find("Punkte=0"), std::string::npos);
    // The CR belongs to the search, or a count such as 10 would match as well.
    EXPECT_EQ(text.find("Punkte=1\r"), std::string::npos);
    EXPECT_NE(text.find("Symbols=3\r\n"), std::string::npos);
    const Imported back = ImportText(filter, text);
    ASSERT_TRUE(back.ok) << back.error;
    // The two segments return as a single line from 5, 6 to 7, 8: the division between them is not
    // kept.
    EXPECT_EQ(Summary(back.project),
              "kept 47.500000 8.250000\nT0 #0000ff: 5.000000 6.000000, 7.000000 8.000000\n");
}

TEST(FilterTop50OvlAscii, ReadsFixtures)
{
    FilterTop50OvlAscii filter;
    ProjectData project;
    // Skipped: a missing section, a kind that is not read; an empty text renames nothing.
    ASSERT_TRUE(filter.Import(Wide(lvtest::DataPath("ovl/ascii_records.ovl")), project));
    EXPECT_EQ(Summary(project),
              "Köln 47.000000 8.000000\n"
              "W003 48.000000 9.000000\n"
              "T0 #00ff00: 46.500000 7.500000, 46.600000 7.600000\n"
              "T1 #ff000000: -2.500000 -1.250000, -2.750000 -1.500000, -3.000000 -1.750000\n");
    // The map section is held by the filter as "key=value" lines, not stored in the project.
    EXPECT_EQ(filter.GetMapPosition(), (std::vector<std::wstring>{L"MapName=Top50 Test", L"CenterLat=47.5"}));

    // Written by gpsbabel: LF line ends, a map section of its own.
    ASSERT_TRUE(filter.Import(Wide(lvtest::DataPath("ovl/ascii_gpsbabel.ovl")), project));
    // The same project is imported into again and shows only the second file's items, so an import
    // replaces what was there. The remembered map section is replaced likewise.
    EXPECT_EQ(Summary(project),
              "W003 47.500000 8.250000\n"
              "W004 -33.875123 151.212501\n"
              "T0 #ff00ff: 46.100000 7.100000, 46.200000 7.200000, -89.500000 -179.500000\n");
    ASSERT_EQ(filter.GetMapPosition().size(), 6u);
    EXPECT_EQ(filter.GetMapPosition()[0], L"MapName=Bundesrepublik 1:1 Mio");
}

TEST(FilterTop50OvlAscii, TextsNameTheNearestMarker)
{
    // The first text lies one degree from both marker 1 and marker 2, so only the order decides,
    // and marker 1 gets the name. Even that distance does not stop a text from naming a marker.
    // Marker 2 is hit exactly by the empty text and keeps its number, W001.
    const std::string file = Marker(1, "1", "0") + Marker(2, "-1", "0") + Marker(3, "50", "50") +
                             TextSymbol(4, "0", "0", "halfway") + // the first listed wins
                             TextSymbol(5, "50.1", "50", "first") +
                             TextSymbol(6, "49.9", "50", "second") + // the later text's name stays
                             TextSymbol(7, "-1", "0", "") +          // renames nothing
                             "[Overlay]\nSymbols=7\n";
    FilterTop50OvlAscii filter;
    Imported in = ImportText(filter, file);
    ASSERT_TRUE(in.ok);
    // The summary puts latitude first, the reverse of the arguments given to Marker.
    EXPECT_EQ(Summary(in.project),
              "halfway 0.000000 1.000000\nW001 0.000000 -1.000000\nsecond 50.000000 50.000000\n");

    // Texts without markers are dropped; they never become items themselves.
    in = ImportText(filter, TextSymbol(1, "1", "1", "alone") + "[Overlay]\nSymbols=1\n");
    ASSERT_TRUE(in.ok);
    EXPECT_TRUE(in.project.IsEmpty());
}

TEST(FilterTop50OvlAscii, SoundAndUnsoundSymbols)
{
    // A sound line of two points, numbered from 0 in the keys while its symbol is numbered from 1.
    const std::string polyline = "[Symbol 1]\nTyp=3\nPunkte=2\nXKoord0=1\nYKoord0=2\nXKoord1=3\nYKoord1=4\n";
    // A missing or negative count spoils the file, but a count of 0 is sound and simply hides
    // every symbol. Sections numbered above the count, or spelled like "Symbol 02", are passed
    // over. A coordinate is read up to the first character that does not fit, so " 12.5xyz" is
    // 12.5, but one with no number at all, out of range or overflowing refuses the file.
    const struct {
        const char* what;
        std::string file;
        bool ok;
        size_t waypoints, tracks;
    } rows[] = {
        {"no symbol count", Marker(1, "1", "2"), false, 0, 0},
        {"a negative count", Marker(1, "1", "2") + "[Overlay]\nSymbols=-1\n", false, 0, 0},
        {"a count of 0", Marker(1, "1", "2") + "[Overlay]\nSymbols=0\n", true, 0, 0},
        {"a symbol beyond the count", Marker(1, "1", "2") + Marker(2, "1", "2") + "[Overlay]\nSymbols=1\n",
         true, 1, 0},
        {"a huge count over sparse numbers", Marker(1999999999, "1", "2") + "[Overlay]\nSymbols=2000000000\n",
         true, 1, 0},
        {"names in other case, numbers not as written",
         "[SYMBOL 1]\nTyp=6\nXKoord=1\nYKoord=2\n" + Marker(0, "1", "2") +
             "[Symbol 02]\nTyp=6\nXKoord=1\nYKoord=2\n[Overlay]\nsymbols=9\n",
         true, 1, 0},
        {"kinds 4, 5, 7 and none",
         "[Symbol 1]\nTyp=4\n[Symbol 2]\nTyp=5\n[Symbol 3]\nTyp=7\n[Symbol 4]\nCol=1\n"
         "[Overlay]\nSymbols=4\n",
         true, 0, 0},
        {"numbers read as far as they go", Marker(1, " 12.5xyz", "-0.5e1") + "[Overlay]\nSymbols=1\n", true,
         1, 0},
        {"a polyline", polyline + "[Overlay]\nSymbols=1\n", true, 0, 1},
        {"a polyline of 1 point", "[Symbol 1]\nTyp=3\nPunkte=1\nXKoord0=1\nYKoord0=2\n[Overlay]\nSymbols=1\n",
         false, 0, 0},
        {"a polyline with no count", "[Symbol 1]\nTyp=3\nXKoord0=1\nYKoord0=2\n[Overlay]\nSymbols=1\n", false,
         0, 0},
        {"a polyline counting more points than it has",
         "[Symbol "
         "1]\nTyp=3\nPunkte=2000000000\nXKoord0=1\nYKoord0=2\nXKoord1=3\nYKoord1=4\n[Overlay]\nSymbols=1\n",
         false, 0, 0},
        {"a marker without a latitude", "[Symbol 1]\nTyp=6\nXKoord=1\n[Overlay]\nSymbols=1\n", false, 0, 0},
        {"a marker with an empty longitude", Marker(1, "", "2") + "[Overlay]\nSymbols=1\n", false, 0, 0},
        {"a marker at a word", Marker(1, "east", "2") + "[Overlay]\nSymbols=1\n", false, 0, 0},
        {"a marker beyond the pole", Marker(1, "1", "90.001") + "[Overlay]\nSymbols=1\n", false, 0, 0},
        {"a text without a position", "[Symbol 1]\nTyp=1\nText=x\n[Overlay]\nSymbols=1\n", false, 0, 0},
        {"a valid symbol before an unsound one",
         Marker(1, "1", "2") + Marker(2, "1e999", "2") + "[Overlay]\nSymbols=2\n", false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FilterTop50OvlAscii filter;
        // The rows with a count of 2000000000 are the reason for the clock: looping up to the
        // claimed number would take far too long, so the work must follow what the file really
        // has.
        const auto start = std::chrono::steady_clock::now();
        Imported in = ImportText(filter, CrLf(row.file));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)); // nothing counts to 2e9
        EXPECT_EQ(in.ok, row.ok);
        EXPECT_EQ(in.error, row.ok ? kFilterOk : kFilterParseError);
        // Refused files expect 0 and 0 even when a good marker comes before the bad one: no
        // half-read project is left behind.
        EXPECT_EQ(in.project.m_waypoints.m_points.GetCount(), row.waypoints);
        EXPECT_EQ(in.project.m_tracks.GetCount(), row.tracks);
        // The name is set from the file whether or not the import succeeds.
        EXPECT_EQ(in.project.m_name, L"in");
    }
}

TEST(FilterTop50OvlAscii, KeepsTheMapSectionForTheNextExport)
{
    // The comment line and the blanks around the last value are there to be lost: the section is
    // written back as clean "key=value" lines.
    const std::string map = "[Overlay]\nSymbols=0\n[MapLage]\nMapName=Karte\n; note\nCenterLat = 47.5 \n";
    FilterTop50OvlAscii filter;
    ProjectData empty;
    // A filter that has read nothing writes no map section at all.
    EXPECT_EQ(filter.ExportText(empty), CrLf("[Overlay]\nSymbols=0\n"));
    ASSERT_TRUE(ImportText(filter, CrLf(map)).ok);
    EXPECT_EQ(filter.ExportText(empty),
              CrLf("[Overlay]\nSymbols=0\n[MapLage]\nMapName=Karte\nCenterLat=47.5\n"));
    // A failed import keeps it; a clone starts without; Reset forgets it.
    EXPECT_FALSE(ImportText(filter, "[Overlay]\nSymbols=-1\n").ok);
    EXPECT_EQ(filter.GetMapPosition().size(), 2u);
    // The cast is needed because Clone returns the filter through its general type, while the map
    // section belongs to this one.
    EXPECT_TRUE(static_cast<FilterTop50OvlAscii&>(*filter.Clone()).GetMapPosition().empty());
    filter.Reset();
    EXPECT_EQ(filter.ExportText(empty), CrLf("[Overlay]\nSymbols=0\n"));

    // 512 characters with a terminator after each line: a line that does not fit is cut.
    std::string longMap = "[Overlay]\nSymbols=0\n[MapLage]\n";
    for (int i = 0; i < 30; ++i)
        longMap += "Key" + std::to_string(i) + "=" + std::string(20, 'v') + "\n";
    ASSERT_TRUE(ImportText(filter, longMap).ok);
    size_t used = 1;
    for (const std::wstring& line : filter.GetMapPosition())
        used += line.size() + 1;
    EXPECT_EQ(used, 512u);
    EXPECT_EQ(filter.GetMapPosition().size(), 20u);
    EXPECT_EQ(filter.GetMapPosition().back(), L"Key19=v");
}

namespace {

// The text as UTF-16 in either byte order.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes;
    for (wchar_t c : text) {
        // Only the low 16 bits of a character are kept, which suits the ASCII text and the
        // byte-order mark used here; a character above U+FFFF would need a surrogate pair. '['
        // gives 5B 00 in little-endian order and 00 5B in big-endian.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

TEST(FilterTop50OvlAscii, ProbesAndErrorCodes)
{
    lvtest::TempDir dir;
    FilterTop50OvlAscii filter;
    // Probing wants an Overlay section with a count that is not negative, in any case and with
    // blanks around the names. It does not compare the count with the symbols present: 12 is
    // accepted with none. The NUL in one row is added as a character because a literal would end
    // there when made into a string.
    const struct {
        std::string text;
        bool accepted;
    } rows[] = {
        {"[Overlay]\r\nSymbols=0\r\n", true},
        {"[overlay]\nsymbols = 12\n", true},
        {"[Overlay]\nSymbols=-1\n", false},
        {"[Overlay]\nSymbols=\n", false},
        {"[Overlay]\n", false},
        {" [ Overlay ] \nSymbols=1\n", true},
        {"[Overlay\nSymbols=1\n", true}, // the reader takes the line's rest as the name
        // The word alone is not the section: no ini parse for a file that mentions it.
        {"an overlay\n[Overlays]\nSymbols=1\n[x]overlay]\n", false},
        {std::string("DOMGVCRD Ovlfile V2.0:") + '\0' + "\x60", false},
        {"", false},
        // UTF-16 either way, with and without a byte-order mark.
        {Utf16(L"\xFEFF[OverLay]\r\nSymbols=3\r\n", false), true},
        {Utf16(L"[Overlay]\nSymbols=3\n", false), true},
        {Utf16(L"\xFEFF[Overlay]\nSymbols=3\n", true), true},
        {Utf16(L"[Overlay]\nSymbols=3\n", true), true},
        {Utf16(L"[Overla]\nSymbols=3\n", false), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        lvtest::WriteFileBytes(dir / "p.ovl", row.text);
        EXPECT_EQ(filter.Probe(Wide(dir / "p.ovl")), row.accepted);
    }
    // No path, no file and a directory are all answered with a plain no.
    EXPECT_FALSE(filter.Probe(L""));
    EXPECT_FALSE(filter.Probe(Wide(dir / "missing.ovl")));
    EXPECT_FALSE(filter.Probe(Wide(dir.Path())));
    EXPECT_EQ(filter.GetFileTypes(), L"Top50 ASCII(*.ovl)|*.ovl|");
    const StandardDeviceTraits traits;
    filter.SetDeviceTraits(&traits);
    // A clone takes over the device traits, unlike the map section, which it starts without.
    EXPECT_EQ(filter.Clone()->GetDeviceTraits(), &traits);

    ProjectData project = ovltest::SmallProject();
    ProjectData target;
    // Whatever cannot be opened as a file, a directory included, counts as an open error and not
    // as a parse error.
    EXPECT_FALSE(filter.Import(L"", target));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Import(Wide(dir / "missing.ovl"), target));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Import(Wide(dir.Path()), target));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(filter.Export(L"", project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    // The parent directory does not exist, and the export does not create it.
    EXPECT_FALSE(filter.Export(Wide(dir / "no" / "such.ovl"), project));
    EXPECT_EQ(filter.GetLastError(), kFilterOpenError);
    lvtest::WriteFileBytes(dir / "kept.ovl", "old");
    {
        // The project's text is much longer than 100 bytes, so the file opens but cannot be
        // written in full. The block ends the limit before the results are checked.
        lvtest::FileSizeLimit limit(100);
        EXPECT_FALSE(filter.Export(Wide(dir / "kept.ovl"), project));
    }
    EXPECT_EQ(filter.GetLastError(), kFilterWriteError);
    // A failed export must leave the earlier file whole, so the target may not be emptied before
    // the new text is completely written.
    EXPECT_EQ(lvtest::ReadFileBytes(dir / "kept.ovl"), "old");
}

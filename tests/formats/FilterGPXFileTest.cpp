// FilterGPX on files: import and export with their error codes, damaged files, and a
// replay of mutated fixtures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/FilterGPX.h"
#include "formats/FilterList.h"
#include "formats/FormatsTestUtil.h"
#include "formats/GpxTestUtil.h"
#include "formats/IsoTime.h"
#include "support/FileSizeLimit.h"
#include "support/FuzzReplay.h"
#include "support/TestSupport.h"

using gpxtest::Describe;

namespace {

using formatstest::Wide;

// Sums waypoints, route points and the track points of every segment into one number, so two
// projects can be compared by size. Positions and names play no part: a point that moved still
// counts the same.
size_t CountPoints(const ProjectData& project)
{
    size_t n = project.m_waypoints.m_points.GetCount();
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r)
        n += project.m_routes.GetAt(r)->m_points.GetCount();
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t)
        n += project.m_tracks.GetAt(t)->CountPoints();
    return n;
}

// 0 when every invariant holds. The shape of a libFuzzer entry point.
int GpxFuzzOne(const uint8_t* data, size_t size)
{
    // A copy of its own, so that the sanitizer sees any read beyond the input.
    const std::vector<char> buffer(data, data + size);
    ProjectData project;
    // One point is present before the read, so comparing the descriptions shows both kinds of
    // damage a failed read could do: points added and points lost. An empty project could only
    // show the first.
    gpxtest::AddPoint(project.m_waypoints, 1, 2, L"kept");
    const std::string before = Describe(project);
    // Most mutated input may well be refused, and that is a good result here. Only a refusal that
    // leaves the project changed counts as a broken invariant.
    if (!FilterGPX::Parse(project, buffer.data(), buffer.data() + buffer.size()))
        return Describe(project) == before ? 0 : 1; // a failed read adds nothing
    // Whatever was read is sound, and what we write of it reads back with the same points.
    bool sound = true;
    // Captures sound by reference, so one bad point in any list keeps it false for the rest of the
    // run. The range tests also catch NaN, since fabs(NaN) <= 90 is false. Elevation and
    // temperature have no range here, so they need isfinite to refuse NaN and infinity.
    auto check = [&](const Wpts& list) {
        for (unsigned i = 0; i < list.m_points.GetCount(); ++i) {
            const Waypoint& p = *list.m_points.GetAt(i);
            sound = sound && std::fabs(p.m_lat) <= 90 && std::fabs(p.m_lon) <= 180 &&
                    std::isfinite(p.m_ele) && std::isfinite(p.m_temperature);
        }
    };
    check(project.m_waypoints);
    for (unsigned r = 0; r < project.m_routes.GetCount(); ++r)
        check(*project.m_routes.GetAt(r));
    for (unsigned t = 0; t < project.m_tracks.GetCount(); ++t) {
        for (unsigned s = 0; s < project.m_tracks.GetAt(t)->m_segments.GetCount(); ++s)
            check(*project.m_tracks.GetAt(t)->m_segments.GetAt(s));
    }
    if (!sound)
        return 1;
    // The written text is read into a fresh project, so the count below comes only from what was
    // written and not from points that were there before.
    ProjectData again;
    if (!gpxtest::ParseText(gpxtest::WriteText(project), again))
        return 1;
    // Only the number of points is compared. Rounding of coordinates when writing therefore can't
    // fail the replay, but a point that is dropped or doubled does.
    return CountPoints(again) == CountPoints(project) ? 0 : 1;
}

// Pieces of GPX and XML syntax, numbers past the limits and broken UTF-8 inserted; ranges
// removed or repeated; bytes changed; the file cut.
lvtest::FuzzMutations GpxMutations()
{
    lvtest::FuzzMutations how;
    how.kinds = {lvtest::FuzzChange::RandomByte, lvtest::FuzzChange::InsertToken, lvtest::FuzzChange::Erase,
                 lvtest::FuzzChange::Copy, lvtest::FuzzChange::Truncate};
    how.maxSteps = 4;
    // Several tokens aim at one check each: lat 91 lies just past the limit of 90, 1e999 is too
    // large for a double, \xC3 opens a two-byte UTF-8 sequence without its second byte, and \xFF
    // never occurs in UTF-8. Lone quotes, brackets and comment marks upset the nesting around the
    // place where they land.
    static const char* const kTokens[] = {"<",
                                          ">",
                                          "/",
                                          "\"",
                                          "'",
                                          "&",
                                          ";",
                                          "<![CDATA[",
                                          "]]>",
                                          "<!--",
                                          "-->",
                                          "</",
                                          "/>",
                                          "<wpt lat=\"1\" lon=\"2\">",
                                          "</wpt>",
                                          "<trkseg>",
                                          "</trkseg>",
                                          "<trkpt lat=\"91\" lon=\"0\"/>",
                                          "nan",
                                          "1e999",
                                          "-",
                                          ".",
                                          "&#x20AC;",
                                          "<extensions>",
                                          "</extensions>",
                                          "\xC3",
                                          "\xFF",
                                          " version=\"1.0\"",
                                          "encoding=\"latin1\""};
    how.tokens.assign(std::begin(kTokens), std::end(kTokens));
    how.maxErase = 48;
    how.maxCopy = 200;
    return how;
}

} // namespace

TEST(FilterGPXFile, ExportThenImport)
{
    lvtest::TempDir dir;
    // The name holds a letter outside ASCII, so export, probe and import all have to carry such a
    // path through, and the title check at the end needs it intact.
    const auto path = dir / "Tour Süd.gpx";
    FilterGPX gpx;
    ProjectData project = gpxtest::SampleProject();
    ASSERT_TRUE(gpx.Export(Wide(path), project));
    // The export must match the fixture byte for byte, so a deliberate change to the written
    // format needs a new written.gpx too. TruncatedAtEveryByte cuts the same fixture.
    EXPECT_EQ(lvtest::ReadFileBytes(path), lvtest::ReadFileBytes(lvtest::DataPath("gpx/written.gpx")));
    EXPECT_TRUE(gpx.Probe(Wide(path)));

    ProjectData read;
    // Import has to replace the content, not append to it: with this point kept, the count below
    // would be 4 instead of 3.
    gpxtest::AddPoint(read.m_waypoints, 5, 5, L"emptied first");
    ASSERT_TRUE(gpx.Import(Wide(path), read));
    EXPECT_EQ(read.m_name, project.m_name);
    EXPECT_EQ(read.m_waypoints.m_points.GetCount(), 3u);

    // A project the file does not name takes the file's title.
    project.m_name.clear();
    ASSERT_TRUE(gpx.Export(Wide(path), project));
    ASSERT_TRUE(gpx.Import(Wide(path), read));
    // The title is the file name without folder and extension: "Tour Süd.gpx" gives "Tour Süd".
    EXPECT_EQ(read.m_name, L"Tour Süd");
    EXPECT_EQ(gpx.GetLastError(), kFilterOk);
}

// The root decides: GPX 1.0 or 1.1 by its namespace, or a bare "gpx" root of either
// version or of none that declares no namespace (some loggers write one) and reads as GPX.
TEST(FilterGPXFile, ProbeTakesTheGpxRootWithOrWithoutNamespace)
{
    lvtest::TempDir dir;
    // The rows pair up to separate the rules: a missing version passes while 1.2 fails, and a
    // foreign namespace fails even beside version 1.1. Single quotes and line breaks between
    // attributes must make no difference.
    const struct {
        const char* root;
        bool accepted;
    } rows[] = {
        {"<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">", true},
        {"<gpx creator='x' version='1.0'>", true},
        {"<gpx\n  version=\"1.1\"\n  creator=\"logger\">", true},
        {"<gpx version=\"1.2\">", false},
        {"<gpx creator=\"x\">", true},
        {"<gpx>", true},
        {"<gpx version=\"1.1\" xmlns=\"http://example.com/other\">", false},
        {"<gpx creator=\"x\" xmlns=\"http://example.com/other\">", false},
        {"<gpxx version=\"1.1\">", false},
        {"<trk version=\"1.1\">", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.root);
        const auto path = dir / "probe.gpx";
        // Every row gets the same ending, so "gpxx" and "trk" are closed by a tag that doesn't
        // match. Those rows are only probed; the accepted ones are complete documents and can be
        // imported as well.
        lvtest::WriteFileBytes(path, std::string("<?xml version=\"1.0\"?>\n") + row.root +
                                         "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>\n");
        FilterGPX gpx;
        EXPECT_EQ(gpx.Probe(Wide(path)), row.accepted);
        // Probe and Import must agree: a root that Probe accepts also has to import, with its
        // single track point found.
        if (row.accepted) {
            ProjectData project;
            ASSERT_TRUE(gpx.Import(Wide(path), project));
            EXPECT_EQ(project.m_tracks.GetAt(0)->CountPoints(), 1u);
        }
    }
}

// Some exporters write GPX 1.0's elements under a bare root, without namespace or
// version: the program opens it as GPX (gpsbabel reads the same points).
TEST(FilterGPXFile, BareRootOfGpx10ElementsOpens)
{
    lvtest::TempDir dir;
    const auto path = dir / "bare.gpx";
    // In GPX 1.0 the name, author and time stand directly under the root, where 1.1 puts them in a
    // metadata element, and course and speed are children of the track point. With no version
    // given, the reader has to take them as they come.
    lvtest::WriteFileBytes(path,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<gpx creator=\"exporter\">\n"
                           "<name>Morning ride</name><author>Someone</author>\n"
                           "<time>2022-06-12T07:30:00Z</time>\n"
                           "<wpt lat=\"47.37\" lon=\"8.54\"><name>Start</name></wpt>\n"
                           "<trk><name>Ride</name><trkseg>\n"
                           "<trkpt lat=\"47.37\" lon=\"8.54\"><ele>410</ele>"
                           "<time>2022-06-12T07:30:00Z</time><course>45</course><speed>5.5</speed></trkpt>\n"
                           "<trkpt lat=\"47.371\" lon=\"8.541\"><ele>412</ele>"
                           "<time>2022-06-12T07:30:05Z</time><speed>6.0</speed></trkpt>\n"
                           "</trkseg></trk></gpx>\n");
    // Goes through the filter list instead of a FilterGPX of its own, so the test also covers
    // which filter is chosen for the file. The file type text below tells that it was the GPX one.
    const FilterList filters = CreateFilterList(nullptr);
    Filter* filter = FindImportFilter(filters, Wide(path));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetFileTypes(), L"GPS Exchange Format(*.gpx)|*.gpx|");
    ProjectData project;
    ASSERT_TRUE(filter->Import(Wide(path), project));
    EXPECT_EQ(project.m_name, L"Morning ride");
    ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 1u);
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const SmartArray<Waypoint>& points = project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points;
    ASSERT_EQ(points.GetCount(), 2u);
    // The second point is the one checked, as it shows that reading went on past the course and
    // speed elements of the first.
    EXPECT_EQ(points.GetAt(1)->m_ele, 412);
    EXPECT_EQ(points.GetAt(1)->m_time, ParseIsoTime("2022-06-12T07:30:05Z"));

    // A root that is not gpx still is no GPX file, with or without the elements.
    lvtest::WriteFileBytes(dir / "other.gpx", "<?xml version=\"1.0\"?>\n<track><trk><trkseg>"
                                              "<trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></track>\n");
    EXPECT_EQ(FindImportFilter(filters, Wide(dir / "other.gpx")), nullptr);
    EXPECT_FALSE(FilterGPX().Import(Wide(dir / "other.gpx"), project));
    // The project still held the track from the import above, so zero tracks means that a failed
    // import empties the project too.
    EXPECT_EQ(project.m_tracks.GetCount(), 0u);
}

TEST(FilterGPXFile, ErrorCodes)
{
    lvtest::TempDir dir;
    FilterGPX gpx;
    ProjectData project;
    gpxtest::AddPoint(project.m_waypoints, 5, 5);
    EXPECT_FALSE(gpx.Import(L"", project));
    EXPECT_EQ(gpx.GetLastError(), kFilterOpenError);
    const struct {
        const char* why;
        std::wstring path;
        int code;
    } imports[] = {
        {"missing file", Wide(dir / "missing.gpx"), kFilterOpenError},
        {"a folder", Wide(dir.Path()), kFilterOpenError},
        {"not GPX", Wide(lvtest::DataPath("xml/course.tcx")), kFilterParseError},
    };
    for (const auto& row : imports) {
        SCOPED_TRACE(row.why);
        ProjectData read;
        // Each row starts with a point in the project, so IsEmpty below shows that the import
        // clears it on every one of these failures, even where the file can't be opened.
        gpxtest::AddPoint(read.m_waypoints, 5, 5);
        EXPECT_FALSE(gpx.Import(row.path, read));
        EXPECT_EQ(gpx.GetLastError(), row.code);
        EXPECT_TRUE(read.IsEmpty());
    }
    // The last row above left kFilterParseError behind, so the code checked here must have been
    // set by this export.
    EXPECT_FALSE(gpx.Export(L"", project));
    EXPECT_EQ(gpx.GetLastError(), kFilterOpenError);
    // Export doesn't create missing folders; a path below one fails as an open error, not as a
    // write error.
    EXPECT_FALSE(gpx.Export(Wide(dir / "missing" / "a.gpx"), project));
    EXPECT_EQ(gpx.GetLastError(), kFilterOpenError);
    EXPECT_FALSE(gpx.Export(Wide(dir.Path()), project));
    EXPECT_EQ(gpx.GetLastError(), kFilterOpenError);
}

// A disk that fills up halfway: the export fails with 5 and the last good file stays.
TEST(FilterGPXFile, FailedExportKeepsOldFile)
{
    lvtest::TempDir dir;
    const auto path = dir / "keep.gpx";
    lvtest::WriteFileBytes(path, "the last good project");
    FilterGPX gpx;
    {
        // The limit lasts only as long as this block, so the checks after it run without it. The
        // sample project has to need more than 100 bytes, or the export would succeed.
        lvtest::FileSizeLimit limit(100);
        EXPECT_FALSE(gpx.Export(Wide(path), gpxtest::SampleProject()));
    }
    EXPECT_EQ(gpx.GetLastError(), kFilterWriteError);
    // The old content can only survive if the export leaves the target untouched until the new
    // file is complete.
    EXPECT_EQ(lvtest::ReadFileBytes(path), "the last good project");
    // Exactly one entry in the folder means that the failed export left no partial or temporary
    // file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A document cut at any byte reads either whole (only the trailing line end is missing)
// or fails and leaves nothing in the project; through a file, the failure is error 4.
TEST(FilterGPXFile, TruncatedAtEveryByte)
{
    lvtest::TempDir dir;
    const auto path = dir / "cut.gpx";
    const std::string whole = lvtest::ReadFileBytes(lvtest::DataPath("gpx/written.gpx"));
    // The closing tag is 6 characters long, so end is the smallest size that still holds the
    // complete document. A cut at end - 1 lacks only the final ">" and must fail.
    const size_t end = whole.rfind("</gpx>") + 6;
    FilterGPX gpx;
    // Starts at 0, the empty input, and stops one byte short of the whole file. If a single line
    // break follows the closing tag, size == end is the only cut that reads.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        ProjectData read;
        const bool ok = gpxtest::ParseText(whole.substr(0, size), read);
        ASSERT_EQ(ok, size >= end);
        if (!ok) {
            ASSERT_TRUE(read.IsEmpty());
            ASSERT_TRUE(read.m_name.empty());
        }
        // Going through a file for every size would be slow, so only every 101st is written, plus
        // end - 1, the longest cut that must fail. Size 0 is among them: an empty file opens but
        // gives a parse error.
        if (size % 101 == 0 || size == end - 1) {
            lvtest::WriteFileBytes(path, whole.substr(0, size));
            ASSERT_EQ(gpx.Import(Wide(path), read), ok);
            if (!ok) {
                ASSERT_EQ(gpx.GetLastError(), kFilterParseError);
            }
        }
    }
}

TEST(FilterGPXFile, HugeNamesAndDeepNesting)
{
    lvtest::TempDir dir;
    const auto path = dir / "huge.gpx";
    // The name has 3 << 20 = 3,145,728 characters, and the character reference after it decodes to
    // one more, so 3,145,729 are expected below. Both the length and the last character are
    // checked, to catch a name cut short at some buffer size.
    const std::string name(3 << 20, 'n');
    const std::string tag(1 << 20, 't');
    std::string text = "<gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"><name>" + name + "&#x20AC;</name><" +
                       tag + "/></wpt><wpt lat=\"3\" lon=\"4\"><cmt>";
    // 20,000 open elements inside the comment would use up the stack of a reader that calls itself
    // for each level. The second waypoint must still be counted afterwards.
    for (int i = 0; i < 20000; ++i)
        text += "<d>";
    for (int i = 0; i < 20000; ++i)
        text += "</d>";
    text += "</cmt></wpt></gpx>";
    lvtest::WriteFileBytes(path, text);
    FilterGPX gpx;
    ProjectData read;
    ASSERT_TRUE(gpx.Import(Wide(path), read));
    ASSERT_EQ(read.m_waypoints.m_points.GetCount(), 2u);
    EXPECT_EQ(read.m_waypoints.m_points.GetAt(0)->Name().size(), name.size() + 1);
    EXPECT_EQ(read.m_waypoints.m_points.GetAt(0)->Name().back(), L'\u20AC');

    // The same with an element name that never ends.
    lvtest::WriteFileBytes(path, "<gpx version=\"1.1\"><" + tag);
    EXPECT_FALSE(gpx.Import(Wide(path), read));
    EXPECT_EQ(gpx.GetLastError(), kFilterParseError);
}

TEST(FilterGPXFile, ReplaysFixturesAndMutations)
{
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(lvtest::DataPath("gpx")))
        seeds.push_back(lvtest::ReadFileBytes(entry.path()));
    // A directory is listed in no fixed order. Sorting by content gives the same seed order
    // everywhere, so the fixed random seed can lead to the same mutants on each machine.
    std::sort(seeds.begin(), seeds.end());
    lvtest::FuzzOptions options;
    options.randomSeed = 20240510;
    options.mutantsPerSeed = 400;
    options.mutations = GpxMutations();
    size_t runs = 0;
    ASSERT_TRUE(lvtest::FuzzReplay(seeds, GpxFuzzOne, options, &runs));
    // Guards against a replay that passes because it found hardly any fixtures: at 400 mutants per
    // seed, 2000 runs take about five files.
    EXPECT_GE(runs, 2000u);
}

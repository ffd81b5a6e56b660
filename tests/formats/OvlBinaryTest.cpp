// The binary overlay filters, versions 2.0, 3.0 and 4.0: the bytes they write, every kind
// of record they read, damaged headers and records, long lines and their error codes.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "formats/FilterTop50Ovl2.h"
#include "formats/FilterTop50Ovl34.h"
#include "formats/GpxTestUtil.h"
#include "formats/OvlColors.h"
#include "formats/OvlTestUtil.h"
#include "model/items/NoValue.h"
#include "model/items/StandardDeviceTraits.h"
#include "model/text/TextEncoding.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

using ovltest::Block;
using ovltest::F64;
using ovltest::Summary;
using ovltest::U16;
using ovltest::U32;
using ovltest::Wide;

namespace {

// The zero byte is appended by hand because a std::string built from a literal stops before the
// terminator. With it the magic is 23 bytes long, and ProbesByMagic shows that a file without it
// is not recognised.
const std::string kMagic2 = std::string("DOMGVCRD Ovlfile V2.0:") + '\0';

// Version 2 points are two doubles with the longitude first, 16 bytes each. That is the reverse of
// the latitude-first order in the Summary texts, so take care when comparing the two.
std::string Points2(std::initializer_list<std::pair<double, double>> lonLat)
{
    std::string out;
    for (const auto& [lon, lat] : lonLat)
        out += F64(lon) + F64(lat);
    return out;
}

// Version 3 and 4 points carry a third double, zero here, which makes 24 bytes each. Using Points2
// in such a record would misplace everything after the first pair.
std::string Points3(std::initializer_list<std::pair<double, double>> lonLat)
{
    std::string out;
    for (const auto& [lon, lat] : lonLat)
        out += F64(lon) + F64(lat) + F64(0);
    return out;
}

// A version 2 file of the header and the records given.
std::string File2(const std::string& records, uint16_t infoLength = 96)
{
    // infoLength sets both the length field and the number of bytes that follow, so the two agree.
    // A test that needs them to differ has to build the header by hand from kMagic2.
    return kMagic2 + U16(infoLength) + std::string(infoLength, 'i') + records;
}

// A version 3 or 4 header with the counts given.
std::string Header34(int version, uint32_t groups, uint32_t objects, uint32_t size)
{
    const std::string magic = version == 3 ? "DOMGVCRD Ovlfile V3.0:" : "DOMGVCRD Ovlfile V4.0:";
    // The length at offset 58 covers the fixed 68 bytes and the name block but not the 64-byte
    // tail. With 351 the name block is 283 bytes and the records start at 351 + 64 = 415. The size
    // must be at least 68, because size - 68 is unsigned and would wrap to a huge length.
    return Block(68, {{0, magic}, {31, U32(groups)}, {35, U32(objects)}, {58, U32(size)}}) +
           std::string(size - 68, '\0') + std::string(64, 't');
}

// Eight 16-bit words, 16 bytes, come before the points. The count is passed apart from the points
// so that a test can claim more points than it supplies.
std::string Line2(uint16_t type, uint16_t colour, const std::string& points, uint16_t count)
{
    return U16(type) + U16(1) + U16(1) + U16(1) + U16(colour) + U16(4) + U16(1) + U16(count) + points;
}

std::string Circle3(double lon, double lat)
{
    // The record is 80 bytes: 2 + 22 + 2 + 54. Offset 20 of the 22-byte block is the name length,
    // so the zeros mean that no name follows.
    return U16(6) + std::string(22, '\0') + U16(1) + Block(54, {{30, F64(lon)}, {38, F64(lat)}});
}

// The latitude rises by 0.00001 from point to point, so a lost or repeated point shows in the
// values. With 70000 points the last latitude is 45.69999, still well short of the pole.
ProjectData LongTrack(int points)
{
    ProjectData project;
    auto track = std::make_unique<Track>();
    TrkSeg* segment = track->m_segments.Add(std::make_unique<TrkSeg>());
    for (int i = 0; i < points; ++i)
        gpxtest::AddPoint(*segment, 45 + i * 1e-5, 7);
    project.m_tracks.Add(std::move(track));
    return project;
}

} // namespace

TEST(OvlColors, NumbersAndColours)
{
    // Red is the low byte: number 1 is 0x0000FF, red, and number 3 is 0xFF0000, blue. Numbers 5
    // and 7 are both black, so the table cannot be reversed one to one.
    const struct {
        int index;
        uint32_t color;
    } table[] = {{1, 0x0000FF}, {2, 0x00FF00}, {3, 0xFF0000}, {4, 0x00FFFF}, {5, 0x000000},
                 {6, 0xFFFFFF}, {7, 0x000000}, {8, 0xFF00FF}, {9, 0xFFFF00}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(OvlIndexToColor(row.index), row.color);
        // The fallback 42 is not a number of the table, so getting it back would show that the
        // lookup missed a colour it should know.
        EXPECT_EQ(OvlColorToIndex(row.color, 42), row.color == 0 ? 5 : row.index); // black is 5, never 7
    }
    // Valid numbers run from 1 to 9. The values just outside, 0 and 10, and a negative one give
    // the default colour.
    EXPECT_EQ(OvlIndexToColor(0), kDefaultColor);
    EXPECT_EQ(OvlIndexToColor(10), kDefaultColor);
    EXPECT_EQ(OvlIndexToColor(-1), kDefaultColor);
    // The second argument comes back for the default colour and for any colour the table lacks, so
    // the caller decides what those become. The version 2 files below hold 1 for such routes and 3
    // for such tracks.
    EXPECT_EQ(OvlColorToIndex(kDefaultColor, 3), 3);
    EXPECT_EQ(OvlColorToIndex(0x123456, 1), 1);
}

TEST(FilterTop50Ovl2, WritesTheDocumentedBytes)
{
    // Offsets count from the end of the length word, so the first record of the file starts at 23
    // + 2 + 96 = 121.
    const std::string info = Block(96, {{0, U16(2)},
                                        {2, U16(5)},
                                        {4, "Lomvarendo Generic Map"},
                                        {36, U32(100)},
                                        {40, U32(100)},
                                        {76, U32(255)},
                                        {80, U16(50)},
                                        {82, U16(3)},
                                        {92, U16(480)},
                                        {94, U16(640)}});
    // A version 2 circle is 36 bytes: four words and a 28-byte block that ends with the longitude
    // at 12 and the latitude at 20.
    auto circle = [](double lon, double lat) {
        return U16(6) + U16(1) + U16(1) + U16(1) +
               Block(28, {{0, U16(1)},
                          {2, U16(10)},
                          {4, U16(10)},
                          {6, U16(1)},
                          {8, U16(4)},
                          {10, U16(2)},
                          {12, F64(lon)},
                          {20, F64(lat)}});
    };
    // Records come in a fixed order: waypoints, then routes, then tracks. The comparison is of
    // whole strings, so one wrong filler byte fails the test.
    const std::string expected =
        kMagic2 + U16(96) + info + circle(8.25, 47.5) + circle(151.2125, -33.875) +
        Line2(23, 5, Points2({{-8.1, 47.1}, {8.2, -47.2}, {180, 0}}), 3) + // black: 5
        Line2(23, 3, Points2({{7.1, 46.1}, {7.2, 46.2}, {-180, -90}}), 3); // default: blue, segments joined
    EXPECT_EQ(FilterTop50Ovl2::ExportBytes(ovltest::SmallProject()), expected);

    // A route in the default colour is red, one in a colour the table lacks as well.
    ProjectData project;
    // These routes have no points, yet each is still written as a line record with a count of 0,
    // and both take the fallback number 1.
    for (uint32_t color : {kDefaultColor, 0x123456u}) {
        auto route = std::make_unique<Route>();
        route->m_color = color;
        project.m_routes.Add(std::move(route));
    }
    EXPECT_EQ(FilterTop50Ovl2::ExportBytes(project),
              kMagic2 + U16(96) + info + Line2(23, 1, "", 0) + Line2(23, 1, "", 0));
}

TEST(FilterTop50Ovl34, WritesTheDocumentedBytes)
{
    const std::string common = Block(22, {{0, U16(1)}, {16, U16(2)}}) + U16(1);
    // The colour at offset 10 is left out for the lambda below to fill in. The count at offset 18
    // is fixed at 3, so the block only suits lines of three points.
    const std::string lineBlock = Block(
        20,
        {{0, U16(1)}, {2, U16(1)}, {4, U32(58)}, {8, U16(30)}, {14, U16(104)}, {16, U16(1)}, {18, U16(3)}});
    auto line = [&](uint32_t color, const std::string& points) {
        std::string block = lineBlock;
        // Four bytes replace four bytes, which keeps the block at 20 bytes and the count in its
        // place.
        block.replace(10, 4, U32(color));
        return U16(23) + common + block + points;
    };
    auto circle = [&](double lon, double lat) {
        return U16(6) + common +
               Block(54, {{0, U16(1)},
                          {2, U16(27280)},
                          {4, U32(44)},
                          {8, U16(30)},
                          {10, U32(0x800000FF)},
                          {14, U32(10)},
                          {18, U32(10)},
                          {22, U32(1)},
                          {26, U16(104)},
                          {28, U16(2)},
                          {30, F64(lon)},
                          {38, F64(lat)}});
    };
    // The black route and the track in the default colour give the same colour word here, whereas
    // version 2 writes 5 for the one and 3 for the other.
    const std::string records = circle(8.25, 47.5) + circle(151.2125, -33.875) +
                                line(0x80000000, Points3({{-8.1, 47.1}, {8.2, -47.2}, {180, 0}})) +
                                line(0x80000000, Points3({{7.1, 46.1}, {7.2, 46.2}, {-180, -90}}));
    const std::string tail = Block(64, {{4, U32(100)},
                                        {8, U32(100)},
                                        {44, U32(255)},
                                        {48, U16(50)},
                                        {50, U16(3)},
                                        {54, U16(5)},
                                        {60, U16(480)},
                                        {62, U16(640)}});
    for (int version : {3, 4}) {
        SCOPED_TRACE(version);
        // The header length is the only size that differs between the versions. It leaves a name
        // block of 351 - 68 = 283 bytes in version 3 and 575 - 68 = 507 bytes in version 4.
        const uint32_t size = version == 3 ? 351 : 575;
        // The object count at 35 is 4, for two circles and two lines, and has to match the records
        // that follow. The text at 41 is 11 characters, as the word at 39 says, and ends right
        // where the field at 52 begins.
        const std::string fixed =
            Block(68, {{0, version == 3 ? "DOMGVCRD Ovlfile V3.0:" : "DOMGVCRD Ovlfile V4.0:"},
                       {23, U16(23)},
                       {25, U32(8)},
                       {29, U16(30)},
                       {31, U32(0)},
                       {35, U32(4)},
                       {39, U16(11)},
                       {41, "Arbeitslage"},
                       {52, U16(1)},
                       {54, U16(1)},
                       {58, U32(size)},
                       {62, U16(30)},
                       {64, U16(3)},
                       {66, U16(2)}});
        const std::string name = Block(size - 68, {{0, "Lomvarendo Generic Map"}});
        EXPECT_EQ(FilterTop50Ovl34(nullptr, version).ExportBytes(ovltest::SmallProject()),
                  fixed + name + tail + records);
    }
}

TEST(FilterTop50Ovl2, ReadsEveryRecordKind)
{
    FilterTop50Ovl2 filter;
    ProjectData project;
    ASSERT_TRUE(filter.Import(Wide(lvtest::DataPath("ovl/v2_records.ovl")), project));
    // The project is named after the file, without folder or extension.
    EXPECT_EQ(project.m_name, L"v2_records");
    // Text and bitmap records are read past; the byte after the last record is ignored.
    EXPECT_EQ(Summary(project), "W000 48.500000 9.500000\n"
                                "W001 -33.500000 -70.250000\n"
                                "W002 0.000000 0.000000\n"
                                "T0 #00ff00: 47.100000 8.100000, 47.200000 8.200000, 47.300000 8.300000\n"
                                "T1 #ffff00: -47.500000 -8.500000, -47.250000 -8.250000\n"
                                "T2 #ff0000: 1.000000 1.000000, 1.000000 2.000000, 2.000000 2.000000\n");
}

TEST(FilterTop50Ovl34, ReadsEveryRecordKind)
{
    // Groups, texts and bitmaps are read past; a polygon flagged as closed (3 points) gets
    // its first point again, one of 2 points does not; records past the counts are not read.
    const std::string common = "W000 -33.500000 -70.250000\n";
    // The colour #123456 is not one of the nine in the version 2 table. These versions store the
    // colour itself, so it survives.
    const std::string lines =
        "T0 #0000ff: 47.100000 8.100000, 47.200000 8.200000\n"
        "T1 #00ff00: 1.000000 1.000000, 1.000000 2.000000, 2.000000 2.000000, 1.000000 1.000000\n"
        "T2 #123456: 3.000000 3.000000, 4.000000 4.000000\n";
    for (int instance : {3, 4}) {
        SCOPED_TRACE(instance);
        // The number given here decides which version is written and probed for, but not which one
        // can be read.
        FilterTop50Ovl34 filter(nullptr, instance);
        ProjectData project;
        ASSERT_TRUE(filter.Import(Wide(lvtest::DataPath("ovl/v3_records.ovl")), project));
        EXPECT_EQ(Summary(project), common + lines);
        // Either instance reads either version.
        ASSERT_TRUE(filter.Import(Wide(lvtest::DataPath("ovl/v4_records.ovl")), project));
        EXPECT_EQ(project.m_name, L"v4_records");
        // The second import goes into the same project, so this also checks that the first one's
        // contents are replaced. Otherwise the common waypoint and the three lines would appear
        // twice.
        EXPECT_EQ(Summary(project), common + "W001 48.500000 9.500000\n" + lines +
                                        "T3 #ffff00: -47.500000 -8.500000, -47.250000 -8.250000\n");
    }
}

TEST(FilterTop50Ovl34, PolygonsCloseOnlyWithTheStyleBitAndThreePoints)
{
    // The style word is at offset 16 of the first block and the point count at offset 18 of the
    // second. The count is taken from the list, so it agrees with the points that follow.
    auto polygon = [](uint16_t style, std::initializer_list<std::pair<double, double>> points) {
        return U16(4) + Block(22, {{16, U16(style)}}) + U16(1) +
               Block(22, {{18, U16(static_cast<uint16_t>(points.size()))}}) + Points3(points);
    };
    // The style bit is 0x1000. The second polygon sets every bit below it and must stay open, and
    // the third has the bit but only 2 points.
    const std::string records = polygon(0x1000, {{1, 1}, {2, 1}, {2, 2}}) +
                                polygon(0x0FFF, {{1, 1}, {2, 1}, {2, 2}}) +
                                polygon(0xF000, {{1, 1}, {2, 1}}) + polygon(0x1000, {});
    // The object count must be the number of polygons above. A smaller one would leave the last
    // ones unread, and a larger one would make the import fail.
    const std::string file = Header34(3, 0, 4, 351) + records;
    FilterTop50Ovl34 filter(nullptr, 3);
    ProjectData project;
    ASSERT_TRUE(filter.ImportBytes(file.data(), file.data() + file.size(), project));
    ASSERT_EQ(project.m_tracks.GetCount(), 4u);
    // In order: 3 points with the bit become 4, 3 without it stay 3, 2 with it stay 2, and an
    // empty polygon stays empty instead of repeating a first point it does not have.
    const unsigned expected[] = {4, 3, 2, 0};
    for (unsigned t = 0; t < 4; ++t)
        EXPECT_EQ(project.m_tracks.GetAt(t)->CountPoints(), expected[t]) << t;
    EXPECT_EQ(project.m_tracks.GetAt(3)->m_segments.GetCount(), 1u); // one empty segment
}

TEST(OvlBinary, ExportThenImport)
{
    const ProjectData source = ovltest::SmallProject();
    lvtest::TempDir dir;
    // Names, elevations and times are not kept; routes come back as tracks, named as the
    // device names them, and colours as the format holds them.
    const std::string points = "W000 47.500000 8.250000\n"
                               "W001 -33.875000 151.212500\n";
    // The texts start at the colon because the colour before them depends on the format. The rows
    // below put the track number and colour in front.
    const std::string route = ": 47.100000 -8.100000, -47.200000 8.200000, 0.000000 180.000000\n";
    const std::string track = ": 46.100000 7.100000, 46.200000 7.200000, -90.000000 -180.000000\n";
    FilterTop50Ovl2 v2;
    FilterTop50Ovl34 v3(nullptr, 3), v4(nullptr, 4);
    // Summary prints the colour as the plain number, with blue in the high byte, so #ff0000 in the
    // first row is blue and not red.
    const struct {
        Filter* filter;
        std::string expected;
    } rows[] = {
        {&v2, points + "T0 #000000" + route + "T1 #ff0000" + track}, // default track colour: blue
        {&v3, points + "T0 #000000" + route + "T1 #000000" + track}, // default colour: black
        {&v4, points + "T0 #000000" + route + "T1 #000000" + track},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.filter->GetFileTypes()));
        const std::wstring path = Wide(dir / "round.ovl");
        ASSERT_TRUE(row.filter->Export(path, source));
        // A file that a filter has just written must be recognised by that same filter.
        EXPECT_TRUE(row.filter->Probe(path));
        ProjectData back;
        gpxtest::AddPoint(back.m_waypoints, 1, 1, L"old"); // cleared by the import
        ASSERT_TRUE(row.filter->Import(path, back));
        EXPECT_EQ(back.m_name, L"round");
        EXPECT_EQ(Summary(back), row.expected);
    }
}

TEST(OvlBinary, LongLinesBecomeSeveralLines)
{
    // A line record holds its point count in 16 bits, so 65535 points is the most one line can
    // take. 70000 points therefore need two.
    const ProjectData project = LongTrack(70000);
    FilterTop50Ovl2 v2;
    FilterTop50Ovl34 v4(nullptr, 4);
    const std::string bytes2 = FilterTop50Ovl2::ExportBytes(project);
    const std::string bytes4 = v4.ExportBytes(project);
    for (auto [filter, bytes] : {std::pair<Filter*, const std::string*>{&v2, &bytes2}, {&v4, &bytes4}}) {
        SCOPED_TRACE(WideToUtf8(filter->GetFileTypes()));
        ProjectData back;
        // The pair holds only the base pointer, so comparing it with &v2 picks the concrete filter
        // whose ImportBytes reads the bytes.
        const bool ok = filter == &v2 ? v2.ImportBytes(bytes->data(), bytes->data() + bytes->size(), back)
                                      : v4.ImportBytes(bytes->data(), bytes->data() + bytes->size(), back);
        ASSERT_TRUE(ok);
        ASSERT_EQ(back.m_tracks.GetCount(), 2u);
        const Wpts& first = *back.m_tracks.GetAt(0)->m_segments.GetAt(0);
        const Wpts& second = *back.m_tracks.GetAt(1)->m_segments.GetAt(0);
        ASSERT_EQ(first.m_points.GetCount(), 65535u);
        // The repeated joining point adds one: 70000 - 65535 + 1 = 4466.
        ASSERT_EQ(second.m_points.GetCount(), 70000u - 65535u + 1);
        // The second line starts where the first ends.
        EXPECT_EQ(second.m_points.GetAt(0)->m_lat, first.m_points.GetAt(65534)->m_lat);
        // Index 0 of the second line is source point 65534, so index 4465 is 65534 + 4465 = 69999,
        // the last one. Exact equality is right because the coordinates are stored as full
        // doubles.
        EXPECT_EQ(second.m_points.GetAt(4465)->m_lat,
                  project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(69999)->m_lat);
    }
    // Exactly 65535 points stay one line.
    ProjectData back;
    // This is the largest count that fits, so a split here would mean that the limit is off by
    // one.
    const std::string bytes = FilterTop50Ovl2::ExportBytes(LongTrack(65535));
    ASSERT_TRUE(v2.ImportBytes(bytes.data(), bytes.data() + bytes.size(), back));
    EXPECT_EQ(back.m_tracks.GetCount(), 1u);
}

TEST(FilterTop50Ovl2, HeadersAndDamagedRecords)
{
    // A good record of 32 bytes, 16 before the point and 16 for it. The rows below damage it or
    // place it next to a bad one.
    const std::string line = Line2(3, 2, Points2({{8, 47}}), 1);
    // A failed import adds nothing: the unknown type follows a good line, yet 0 tracks are
    // expected. A single byte at the end cannot hold a 16-bit type, so it ends the reading without
    // an error. A count of 0xFFFF would need 65535 * 16 = 1048560 bytes where the file has 16. The
    // limits are 90 for the latitude and 180 for the longitude, and the rows go half a degree past
    // them.
    const struct {
        const char* what;
        std::string file;
        bool ok;
        size_t tracks;
    } rows[] = {
        {"header only", File2(""), true, 0},
        {"no information block", File2(line, 0), true, 1},
        {"an information block of another length", File2(line, 10), true, 1},
        {"an information block beyond the end", kMagic2 + U16(96) + std::string(95, 'i'), false, 0},
        {"a short magic block", kMagic2 + "\x60", false, 0},
        {"a single byte after the last record", File2(line + "x"), true, 1},
        {"an unknown type among good records", File2(line + U16(8) + line), false, 0},
        {"a negative type", File2(U16(0xFFFF)), false, 0},
        {"a record cut short", File2(line.substr(0, line.size() - 1)), false, 0},
        {"a text longer than the file", File2(U16(2) + U16(1) + U16(1) + U16(0) + U32(0xFFFFFFFF)), false, 0},
        {"a bitmap longer than the file",
         File2(U16(9) + U16(1) + U16(1) + U16(1) + Block(28, {{24, U32(1000)}})), false, 0},
        {"more points than the file holds", File2(Line2(23, 1, Points2({{8, 47}}), 0xFFFF)), false, 0},
        {"a latitude beyond the pole", File2(Line2(23, 1, Points2({{8, 90.5}}), 1)), false, 0},
        {"a position that is not a number", File2(Line2(23, 1, Points2({{NAN, 47}}), 1)), false, 0},
        {"a shape beyond the date line",
         File2(U16(5) + U16(1) + U16(1) + U16(1) + Block(28, {{12, F64(180.5)}})), false, 0},
        {"texts only", File2(U16(2) + U16(1) + U16(1) + U16(1) + Block(28, {{26, U16(2)}}) + "ab"), true, 0},
    };
    lvtest::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        lvtest::WriteFileBytes(dir / "damaged.ovl", row.file);
        // A new filter for each row keeps an error left by the row before from being taken for
        // this one's.
        FilterTop50Ovl2 filter;
        ProjectData project;
        EXPECT_EQ(filter.Import(Wide(dir / "damaged.ovl"), project), row.ok);
        EXPECT_EQ(filter.GetLastError(), row.ok ? kFilterOk : kFilterParseError);
        EXPECT_EQ(project.m_tracks.GetCount(), row.tracks);
        EXPECT_EQ(project.m_name, L"damaged"); // named after the file even when it fails
    }
}

TEST(FilterTop50Ovl34, HeadersAndCounts)
{
    const std::string circle = Circle3(8, 47);
    // The type word 0x1234 is no known record type, and the group is still read past. Groups are
    // told by their place, the first records up to the group count, and not by their type. The
    // word at 26 gives the 3 letters of the name.
    const std::string group = U16(0x1234) + Block(28, {{26, U16(3)}}) + "abc" + U32(7);
    // The lengths 67 and 0xFFFFFFFF are built with Block, because Header34 would wrap below 68 or
    // try to make a name block of about 4 GB. The missing tail is cut at 351 + 63 = 414, one byte
    // short of the 415 needed. With 2 groups and 3 objects exactly five records are read, which
    // leaves the fourth circle out. Good circles ahead of a bad record are not kept.
    const struct {
        const char* what;
        std::string file;
        bool ok;
        size_t waypoints;
    } rows[] = {
        {"no records, whatever follows", Header34(3, 0, 0, 351) + "\xFF\xFF garbage", true, 0},
        {"2 groups and 3 objects, a sixth record not read",
         Header34(4, 2, 3, 575) + group + group + circle + circle + circle + circle, true, 3},
        {"a header length of 68: no name block", Header34(3, 0, 0, 68), true, 0},
        {"a header length of 67", Block(68, {{58, U32(67)}}) + std::string(200, '\0'), false, 0},
        {"a header length beyond the end", Block(68, {{58, U32(0xFFFFFFFF)}}) + std::string(200, '\0'), false,
         0},
        {"no tail block", Header34(3, 0, 0, 351).substr(0, 351 + 63), false, 0},
        {"more objects than the file holds", Header34(3, 0, 0xFFFFFFFF, 351) + circle, false, 0},
        {"more groups than the file holds", Header34(3, 0xFFFFFFFF, 0xFFFFFFFF, 351) + group, false, 0},
        {"an unknown type", Header34(3, 0, 2, 351) + circle + U16(8) + circle, false, 0},
        {"a group whose name runs past the end",
         Header34(3, 1, 0, 351) + U16(0) + Block(28, {{26, U16(100)}}), false, 0},
        {"a second text past the end",
         Header34(3, 0, 1, 351) + U16(6) + std::string(22, '\0') + U16(7) + U32(1000), false, 0},
        {"a name past the end", Header34(3, 0, 1, 351) + U16(6) + Block(22, {{20, U16(1000)}}), false, 0},
        {"a latitude not a number", Header34(3, 0, 1, 351) + Circle3(8, NAN), false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FilterTop50Ovl34 filter(nullptr, 3);
        ProjectData project;
        EXPECT_EQ(filter.ImportBytes(row.file.data(), row.file.data() + row.file.size(), project), row.ok);
        EXPECT_EQ(filter.GetLastError(), row.ok ? kFilterOk : kFilterParseError);
        EXPECT_EQ(project.m_waypoints.m_points.GetCount(), row.waypoints);
    }
}

TEST(OvlBinary, ProbesByMagic)
{
    lvtest::TempDir dir;
    FilterTop50Ovl2 v2;
    FilterTop50Ovl34 v3(nullptr, 3), v4(nullptr, 4);
    // Letter case does not matter and whatever follows the zero byte is ignored, but the zero byte
    // itself and the version must match. Each filter answers only for its own version, although
    // the version 3 and 4 filters can read each other's files.
    const struct {
        std::string start;
        bool v2, v3, v4;
    } rows[] = {
        {std::string("DOMGVCRD Ovlfile V2.0:") + '\0', true, false, false},
        {std::string("domgvcrd OVLFILE v3.0:") + '\0' + "more", false, true, false},
        {std::string("DOMGVCRD Ovlfile V4.0:") + '\0', false, false, true},
        {"DOMGVCRD Ovlfile V4.0:", false, false, false}, // no zero byte
        {"DOMGVCRD Ovlfile V4.0:x", false, false, false},
        {std::string("DOMGVCRD Ovlfile V5.0:") + '\0', false, false, false},
        {"[Overlay]\r\nSymbols=0\r\n", false, false, false},
        {"", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        lvtest::WriteFileBytes(dir / "p.ovl", row.start);
        EXPECT_EQ(v2.Probe(Wide(dir / "p.ovl")), row.v2);
        EXPECT_EQ(v3.Probe(Wide(dir / "p.ovl")), row.v3);
        EXPECT_EQ(v4.Probe(Wide(dir / "p.ovl")), row.v4);
    }
    // An empty path, a missing file and a folder are answered with false.
    for (Filter* filter : std::initializer_list<Filter*>{&v2, &v3, &v4}) {
        EXPECT_FALSE(filter->Probe(L""));
        EXPECT_FALSE(filter->Probe(Wide(dir / "missing.ovl")));
        EXPECT_FALSE(filter->Probe(Wide(dir.Path())));
    }
}

TEST(OvlBinary, ErrorCodesAndClones)
{
    lvtest::TempDir dir;
    const ProjectData project = ovltest::SmallProject();
    // The filters and their clones keep this very pointer, so the traits must outlive them.
    // Declaring them first makes them the last to be destroyed.
    const StandardDeviceTraits traits;
    FilterTop50Ovl2 v2(&traits);
    FilterTop50Ovl34 v3(&traits, 3), v4(&traits, 4), odd(&traits, 7);
    // The unknown version 7 falls back to 4.
    EXPECT_EQ(odd.GetVersion(), 4);
    EXPECT_EQ(v2.GetFileTypes(), L"Top50 binary 2.0(*.ovl)|*.ovl|");
    EXPECT_EQ(v3.GetFileTypes(), L"Top50 binary 3.0(*.ovl)|*.ovl|");
    EXPECT_EQ(v4.GetFileTypes(), L"Top50 binary 4.0(*.ovl)|*.ovl|");
    for (Filter* filter : std::initializer_list<Filter*>{&v2, &v3, &v4}) {
        SCOPED_TRACE(WideToUtf8(filter->GetFileTypes()));
        // The file type text contains the version, so comparing it shows that the clone of a
        // version 3 filter is still version 3.
        const std::unique_ptr<Filter> clone = filter->Clone();
        EXPECT_EQ(clone->GetFileTypes(), filter->GetFileTypes());
        EXPECT_EQ(clone->GetDeviceTraits(), &traits);

        ProjectData target;
        EXPECT_FALSE(filter->Import(L"", target));
        EXPECT_EQ(filter->GetLastError(), kFilterOpenError);
        EXPECT_FALSE(filter->Import(Wide(dir / "missing.ovl"), target));
        EXPECT_EQ(filter->GetLastError(), kFilterOpenError);
        // The name is set even though the file could not be opened.
        EXPECT_EQ(target.m_name, L"missing");
        EXPECT_FALSE(filter->Import(Wide(dir.Path()), target));
        EXPECT_EQ(filter->GetLastError(), kFilterOpenError);

        EXPECT_FALSE(filter->Export(L"", project));
        EXPECT_EQ(filter->GetLastError(), kFilterOpenError);
        // The folder "no" does not exist, and the export reports an open error instead of creating
        // it.
        EXPECT_FALSE(filter->Export(Wide(dir / "no" / "such.ovl"), project));
        EXPECT_EQ(filter->GetLastError(), kFilterOpenError);

        // A write that fails on the way leaves the old file as it was.
        const std::filesystem::path path = dir / "kept.ovl";
        lvtest::WriteFileBytes(path, "old");
        {
            // The limit must be smaller than the smallest output. Version 2 already needs 121
            // bytes before its first record, so 100 stops all three filters partway. The inner
            // block ends the limit before the next file is written.
            lvtest::FileSizeLimit limit(100);
            EXPECT_FALSE(filter->Export(Wide(path), project));
        }
        // The file could be opened here, so the code is the write error and not the open error.
        EXPECT_EQ(filter->GetLastError(), kFilterWriteError);
        EXPECT_EQ(lvtest::ReadFileBytes(path), "old");
    }
}

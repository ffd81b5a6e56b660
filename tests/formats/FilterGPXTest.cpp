/*
 * Exercises FilterGPX in both directions: sample projects are written and compared with a stored
 * document, then GPX text is parsed and the resulting project is checked. Read parses a text into
 * a fresh ProjectData and marks the test as failed if the parse is refused; Gpx supplies the
 * envelope for short hand-written bodies. Larger comparisons go through Describe, which turns a
 * project into text, so one string comparison covers its items together. Parsing adds to the
 * project it is given, and a refused parse has to leave that project as it was; several tests rest
 * on these two rules.
 */
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "formats/FilterGPX.h"
#include "formats/GpxTestUtil.h"
#include "model/items/GarminSymbolTable.h"
#include "model/text/XmlIndent.h"
#include "support/TestSupport.h"

using gpxtest::Describe;
using gpxtest::ParseText;
using gpxtest::WriteText;

namespace {

// A GPX 1.1 document around `body`.
std::string Gpx(const std::string& body, const std::string& version = "1.1")
{
    // The tail after `body` is a line break, "</gpx>" and another line break. The "cut short" row
    // further down relies on it: dropping the last seven characters takes away exactly the closing
    // tag and the final line break.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"" + version +
           "\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n" + body + "\n</gpx>\n";
}

// EXPECT is used because an ASSERT needs a function that returns void. After a refused parse the
// caller goes on with the project as it is, so a test that then uses GetAt should first assert the
// counts if the items may be absent.
ProjectData Read(const std::string& text)
{
    ProjectData project;
    EXPECT_TRUE(ParseText(text, project)) << text;
    return project;
}

// The reference points into `project`, which must outlive it. Nothing is checked here: the project
// needs a track whose first segment holds at least one point.
const Waypoint& FirstTrackPoint(const ProjectData& project)
{
    return *project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(0);
}

} // namespace

// The whole written document, byte for byte; numbers must not follow the locale (this
// binary runs once more under de_DE.UTF-8).
TEST(FilterGPX, WritesGoldenDocument)
{
    const std::string golden = lvtest::ReadFileBytes(lvtest::DataPath("gpx/written.gpx"));
    // Stops before the comparison when there is no golden text, so that the next line reports a
    // real difference in the output.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(WriteText(gpxtest::SampleProject()), golden);
}

// The writer has to start at the level it is given and come back to it. With these indent
// arguments a level is one tab: two in front of gpx, three in front of wpt.
TEST(FilterGPX, WritesAtTheCallersIndent)
{
    ProjectData project;
    gpxtest::AddPoint(project.m_waypoints, 1, 2);
    // Text already in the string must survive, since Write appends. The last check finds the "x"
    // followed directly by the two tabs of the first written line.
    std::string text = "x";
    XmlIndent indent(2, 0);
    ASSERT_TRUE(FilterGPX::Write(text, indent, project));
    // A level other than 2 here would mean that an element was opened without being closed again,
    // and whatever the caller writes next would be shifted.
    EXPECT_EQ(indent.GetLevel(), 2);
    EXPECT_NE(text.find("\n\t\t<gpx version"), std::string::npos);
    // A point with nothing but a position still gets an opening and a closing tag on separate
    // lines, and its coordinates are written with eight decimals.
    EXPECT_NE(text.find("\n\t\t\t<wpt lat=\"1.00000000\" lon=\"2.00000000\">\n\t\t\t</wpt>\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(0, 3), "x\t\t");
}

// A large export is handed over in pieces as it is made: together they are the document,
// and a refused piece stops the hand-over and fails the write.
TEST(FilterGPX, WritesTheSameDocumentInPieces)
{
    ProjectData project = gpxtest::SampleProject();
    auto track = std::make_unique<Track>();
    auto segment = std::make_unique<TrkSeg>();
    // Enough points to make the writer hand over more than once. The values differ from point to
    // point, so a lost, doubled or swapped piece changes the text: latitude runs from 47 to
    // 47.11999, the elevation repeats after 100 points and the heart rate after 50.
    for (int i = 0; i < 12000; ++i) {
        auto point = std::make_unique<Waypoint>();
        point->m_lat = 47 + i * 1e-5;
        point->m_lon = 11 - i * 1e-5;
        point->m_ele = 500 + i % 100;
        point->m_time = 1700000000 + i;
        point->m_heartRate = static_cast<uint16_t>(100 + i % 50);
        segment->m_points.Add(std::move(point));
    }
    track->m_segments.Add(std::move(segment));
    project.m_tracks.Add(std::move(track));

    std::string joined;
    int pieces = 0;
    // This indent has to give the same layout as the one inside WriteText, or the comparison below
    // would fail on white space alone.
    XmlIndent indent(0, 2);
    ASSERT_TRUE(FilterGPX::Write(indent, project, [&](std::string_view piece) {
        // The piece is a view of the writer's text, so its bytes are copied before the callback
        // returns.
        joined += piece;
        ++pieces;
        return true;
    }));
    // With a single piece the comparison below would pass without testing how pieces join.
    EXPECT_GE(pieces, 2);
    // A plain bool keeps a failure short; EXPECT_EQ would print both documents with their 12000
    // points.
    EXPECT_TRUE(joined == WriteText(project)) << "the pieces differ from the whole document";

    // The second run needs its own count and its own indent, so that nothing left over from the
    // first can affect it.
    pieces = 0;
    XmlIndent again(0, 2);
    EXPECT_FALSE(FilterGPX::Write(again, project, [&](std::string_view) {
        ++pieces;
        return false;
    }));
    EXPECT_EQ(pieces, 1) << "no piece is offered after a refused one";
}

TEST(FilterGPX, ReadsBackWhatItWrites)
{
    const ProjectData original = gpxtest::SampleProject();
    ProjectData read = Read(WriteText(original));

    // What the format does not keep: empty segments, and a display mode other than the
    // two named ones. Positions and elevations keep eight decimals.
    ProjectData expected = gpxtest::SampleProject();
    // This has to come before the temperature line below: once the segment is deleted, index 0
    // means the next segment, and that is the one whose fifth point is changed.
    expected.m_tracks.GetAt(0)->m_segments.DeleteAt(IndexSet(0, 1));
    expected.m_waypoints.m_points.GetAt(0)->m_lat = 47.12345679;
    // Minus zero equals zero as a double, but usual number formatting prints its sign. Since the
    // comparison is made on text, the sign has to be set here as well.
    expected.m_waypoints.m_points.GetAt(2)->m_lon = -0.0;
    expected.m_waypoints.m_points.GetAt(2)->SetDisplayMode(Waypoint::kNoDisplayMode);
    // The temperature is expected with four decimals, unlike the eight of a position.
    expected.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(4)->m_temperature = 21.1235;
    EXPECT_EQ(Describe(read), Describe(expected));

    // Appending: a second parse adds the items again and keeps the first.
    ASSERT_TRUE(ParseText(WriteText(original), read));
    // Twice the three waypoints, two routes and two tracks of one parse. `read` is not const
    // because this second parse goes into it.
    EXPECT_EQ(read.m_waypoints.m_points.GetCount(), 6u);
    EXPECT_EQ(read.m_routes.GetCount(), 4u);
    EXPECT_EQ(read.m_tracks.GetCount(), 4u);
}

TEST(FilterGPX, ReadsGpx10)
{
    const ProjectData project = Read(lvtest::ReadFileBytes(lvtest::DataPath("gpx/gpx10.gpx")));
    // An empty segment survives reading: the first "trkseg" line has no point below it. The
    // writer, by contrast, drops empty segments.
    EXPECT_EQ(
        Describe(project),
        "project\tAlte Datei\tvon 2004\tvisible\n"
        "wpt\t47.250000000\t8.750000000\t432.100000000\t1085403600\tHütte\tnur "
        "desc\t-1\t-1\t0\t65535\t65535\t-\n"
        "wpt\t47.300000000\t8.800000000\t-\t0\tcmt gewinnt\tcomment\t64\t-1\t0\t65535\t65535\t-\n"
        "rte\tWeg\t\tff000000\t1\n"
        "rtept\t47.000000000\t8.000000000\t-\t0\t\t\t-1\t-1\t0\t65535\t65535\t-\n"
        "trk\tSpur 1.0\t\tff000000\t1\t0\n"
        "trkseg\n"
        "trkseg\n"
        "trkpt\t47.100000000\t8.100000000\t500.000000000\t1085403601\tP\t\t-1\t-1\t0\t65535\t65535\t-\n");
}

TEST(FilterGPX, MetadataBeforeGpx10Fields)
{
    // The metadata follows the older fields here, so its name wins by rank and not by being read
    // first. An empty value does not replace one that is there, and the reference &#77; is the
    // letter M.
    const ProjectData project = Read(Gpx("<name>old</name><desc>old desc</desc>"
                                         "<metadata><name>&#77;eta</name><desc></desc></metadata>"));
    EXPECT_EQ(project.m_name, L"Meta");
    EXPECT_EQ(project.m_description, L"old desc"); // metadata's desc was empty
}

// A declared encoding other than UTF-8 reads the bytes as Windows-1252; character
// references still give their characters, not their UTF-8 bytes read as ANSI.
TEST(FilterGPX, ReadsAnsiFiles)
{
    const ProjectData latin = Read(lvtest::ReadFileBytes(lvtest::DataPath("gpx/ansi.gpx")));
    EXPECT_EQ(latin.m_name, L"Gr\u00FC\u00DFe \u20AC \u20AC \u00E9 <>");
    ASSERT_EQ(latin.m_waypoints.m_points.GetCount(), 1u);
    EXPECT_EQ(latin.m_waypoints.m_points.GetAt(0)->Name(), L"K\u00F6ln \u0160 \u0160");
    EXPECT_EQ(latin.m_waypoints.m_points.GetAt(0)->Comment(), L"\u00C4 <![CDATA[x]]>");

    // Each row reads the same two bytes, C3 BC. As UTF-8 they are the one character U+00FC; as
    // Windows-1252 they are the two characters U+00C3 and U+00BC. "UTF8" without the hyphen does
    // not count as UTF-8.
    const struct {
        const char* declaration;
        const wchar_t* name;
    } rows[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", L"\u00FC"}, // any case of UTF-8
        {"<?XML version='1.0' encoding='UTF-8' ?>", L"\u00FC"},
        {"", L"\u00FC"},                        // no declaration: UTF-8
        {"<?xml version=\"1.0\"?>", L"\u00FC"}, // no encoding: UTF-8
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", L"\u00C3\u00BC"},
        {"<?xml version=\"1.0\" encoding=\"UTF8\"?>", L"\u00C3\u00BC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.declaration);
        // Gpx cannot be used here because it brings its own declaration. The declaration goes
        // directly in front of the gpx element, so the row without one starts with that element.
        const ProjectData project =
            Read(std::string(row.declaration) +
                 "<gpx version=\"1.1\"><metadata><name>\xC3\xBC</name></metadata></gpx>");
        EXPECT_EQ(project.m_name, row.name);
    }
}

TEST(FilterGPX, ReadsPointFields)
{
    // Numbers are read from the front of the text: a leading space and a plus sign are accepted
    // and trailing characters ignored, so " +47.5" gives 47.5 and "+12.5 m" gives 12.5. Extension
    // elements are recognised under different prefixes and under none.
    const ProjectData project = Read(Gpx(
        "<wpt lat=' +47.5' lon=\"-8.25abc\"><ele>+12.5 m</ele><cmt></cmt><desc>x</desc><sym>Flag</sym>"
        "  <extensions><gpxx:WaypointExtension><gpxx:DisplayMode>SymbolAndName</gpxx:DisplayMode>"
        "  "
        "</gpxx:WaypointExtension><x:WaypointExtension><x:DisplayMode>Other</x:DisplayMode></"
        "x:WaypointExtension>"
        "  </extensions></wpt>"
        "<wpt lat=\"1\" lon=\"2\"><ele></ele><sym>No such symbol</sym><time>2020-13-01T00:00:00Z</time>"
        "  "
        "<extensions><WaypointExtension><DisplayMode>SymbolOnly</DisplayMode></WaypointExtension></"
        "extensions></wpt>"
        "<rte><rtept lat=\"1\" "
        "lon=\"2\"><sym>Flag</sym><extensions><WaypointExtension><DisplayMode>SymbolOnly"
        "</DisplayMode></WaypointExtension></extensions></rtept></rte>"
        "<trk><trkseg><trkpt lat=\"3\" lon=\"4\"><cmt>dropped</cmt><sym>Flag</sym><extensions>"
        "  "
        "<gpxtpx:TrackPointExtension><gpxtpx:hr>300</gpxtpx:hr><gpxtpx:cad>255</gpxtpx:cad></"
        "gpxtpx:TrackPointExtension>"
        "  <gpxpx:PowerInWatts>65536</gpxpx:PowerInWatts>"
        "  <gpxx:TrackPointExtension><gpxx:Temperature>warm</gpxx:Temperature></gpxx:TrackPointExtension>"
        "</extensions></trkpt>"
        "<trkpt lat=\"5\" lon=\"6\"><extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>0</gpxtpx:hr>"
        "<gpxtpx:cad>254</gpxtpx:cad></gpxtpx:TrackPointExtension><PowerInWatts>0</PowerInWatts></extensions>"
        "<extensions><TrackPointExtension><hr>255</hr><Temperature>-40.5</Temperature></TrackPointExtension>"
        "<TrackPointExtension><hr>1</hr></TrackPointExtension></extensions></trkpt></trkseg></trk>"));
    const Waypoint& a = *project.m_waypoints.m_points.GetAt(0);
    // Exact comparison works for the numbers in this test, as 47.5, -8.25, 12.5 and -40.5 have
    // exact binary values.
    EXPECT_EQ(a.m_lat, 47.5);
    EXPECT_EQ(a.m_lon, -8.25);
    EXPECT_EQ(a.m_ele, 12.5);
    EXPECT_EQ(a.Comment(), L"x"); // desc stands in for an empty cmt
    EXPECT_EQ(a.Symbol(), GarminSymbolTable::kFlagIndex);
    EXPECT_EQ(a.DisplayMode(), 0); // an unknown mode leaves the one read before
    // The second waypoint shows the lenient side: an empty elevation, an unknown symbol name and a
    // time in month 13 each leave their field unset, and the point is still read. An elevation
    // with text that is no number fails the whole read instead, as a later test shows.
    const Waypoint& b = *project.m_waypoints.m_points.GetAt(1);
    EXPECT_FALSE(b.HasElevation());
    EXPECT_EQ(b.Symbol(), Waypoint::kNoSymbol);
    EXPECT_FALSE(b.HasTime());
    EXPECT_EQ(b.DisplayMode(), 1);
    const Waypoint& r = *project.m_routes.GetAt(0)->m_points.GetAt(0);
    EXPECT_EQ(r.Symbol(), GarminSymbolTable::kFlagIndex);
    EXPECT_EQ(r.DisplayMode(), Waypoint::kNoDisplayMode); // route points have none
    // Track points take neither comment nor symbol. Sensor values that do not fit are dropped
    // without failing the read: 300 for the heart rate, 255 for the cadence, and 65536 for the
    // power, one more than 16 bits hold. The temperature "warm" is dropped too.
    const Waypoint& t = FirstTrackPoint(project);
    EXPECT_EQ(t.Comment(), L"");
    EXPECT_EQ(t.Symbol(), Waypoint::kNoSymbol);
    EXPECT_EQ(t.m_heartRate, Waypoint::kNoHeartRate);
    EXPECT_EQ(t.m_cadence, Waypoint::kNoCadence);
    EXPECT_EQ(t.m_power, Waypoint::kNoPower);
    EXPECT_FALSE(t.HasTemperature());
    const Waypoint& u = *project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(1);
    // The heart rate appears as 0, 255 and 1, spread over three blocks in two extensions elements,
    // and the last one stays.
    EXPECT_EQ(u.m_heartRate, 1); // the later value wins
    // 254 is kept where 255 was refused for the point before.
    EXPECT_EQ(u.m_cadence, 254);
    // A power of 0 is a measured value and has to stay distinct from kNoPower.
    EXPECT_EQ(u.m_power, 0);
    EXPECT_EQ(u.m_temperature, -40.5);
}

TEST(FilterGPX, ReadsItemExtensions)
{
    const ProjectData project = Read(lvtest::ReadFileBytes(lvtest::DataPath("gpx/extensions.gpx")));
    EXPECT_FALSE(project.m_waypoints.m_visible);
    // One row type serves both tables. Routes are not compared by line type, so the 0 in their
    // rows only fills the field. The last row of each table expects the default colour and a
    // visible item.
    const struct {
        uint32_t color;
        bool visible;
        int32_t lineType;
    } routes[] = {{0x0000FF, false, 0}, {0x008080, true, 0}, {0x563412, true, 0}, {kDefaultColor, true, 0}},
      tracks[] = {{0x008080, false, Track::kLineDotted},
                  {0xC0C0C0, true, Track::kLineSolid},
                  {kDefaultColor, true, Track::kLineDefault}};
    // The count is asserted first because the loop below takes each index from the table and would
    // otherwise reach past the routes that were read.
    ASSERT_EQ(project.m_routes.GetCount(), std::size(routes));
    for (unsigned i = 0; i < std::size(routes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(project.m_routes.GetAt(i)->m_color, routes[i].color);
        EXPECT_EQ(project.m_routes.GetAt(i)->m_visible, routes[i].visible);
    }
    ASSERT_EQ(project.m_tracks.GetCount(), std::size(tracks));
    for (unsigned i = 0; i < std::size(tracks); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(project.m_tracks.GetAt(i)->m_color, tracks[i].color);
        EXPECT_EQ(project.m_tracks.GetAt(i)->m_visible, tracks[i].visible);
        EXPECT_EQ(project.m_tracks.GetAt(i)->m_lineType, tracks[i].lineType);
    }
}

// gpsbabel -i unicsv -f in.csv -x transform,trk=wpt -x transform,rte=wpt
//          -o gpx,gpxver=1.1,garminextensions -F gpsbabel_garmin.gpx
// with in.csv: lat,lon,alt,name,date,time,heartrate,cadence,temp
TEST(FilterGPX, ReadsGpsbabelGarminFile)
{
    const ProjectData project = Read(lvtest::ReadFileBytes(lvtest::DataPath("gpx/gpsbabel_garmin.gpx")));
    ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 2u);
    ASSERT_EQ(project.m_routes.GetCount(), 1u);
    ASSERT_EQ(project.m_tracks.GetCount(), 1u);
    const Waypoint& w = *project.m_waypoints.m_points.GetAt(1);
    EXPECT_EQ(w.Name(), L"Bärengrube & <2>");
    EXPECT_EQ(w.Comment(), L"Bärengrube & <2>");
    EXPECT_EQ(w.m_lat, -33.9);
    EXPECT_EQ(w.m_lon, 151.2);
    EXPECT_EQ(w.m_ele, 3.25);
    EXPECT_EQ(w.m_time, 1714557905);
    const Waypoint& t = *project.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(1);
    // A track point keeps its name, although its comment and symbol are dropped.
    EXPECT_EQ(t.Name(), L"Bärengrube & <2>");
    EXPECT_EQ(t.m_heartRate, 121);
    EXPECT_EQ(t.m_cadence, 81);
    EXPECT_EQ(t.m_temperature, 22.0); // gpsbabel writes Garmin's gpxtpx:atemp
    EXPECT_EQ(project.m_routes.GetAt(0)->m_points.GetCount(), 2u);
}

// Anything that is not a GPX 1.0 or 1.1 document with usable points fails the whole read
// and adds nothing to the project.
TEST(FilterGPX, RefusesDocumentsAndLeavesProjectAlone)
{
    // A good point for the rows whose fault lies in the document around it, so that the point
    // cannot be the reason for the refusal.
    const std::string point = "<wpt lat=\"1\" lon=\"2\"/>";
    // The limits are tested just outside: 90.000001 is refused where 90 is accepted. 1e999 is
    // beyond the largest double, about 1.8e308. In "bad route point" a good point comes before the
    // broken one, so an item that was already read must not reach the project either.
    const struct {
        const char* why;
        std::string text;
    } rows[] = {
        {"version 1.2", Gpx(point, "1.2")},
        {"no gpx element", "<gpx:gpx version=\"1.1\"/>"},
        {"not XML", "lat,lon\n1,2\n"},
        {"empty", ""},
        {"cut short", Gpx(point).substr(0, Gpx(point).size() - 7)},
        {"bad nesting", Gpx("<trk><trkseg></trk></trkseg>")},
        {"lat not a number", Gpx("<wpt lat=\"abc\" lon=\"2\"/>")},
        {"lat empty", Gpx("<wpt lat=\"\" lon=\"2\"/>")},
        {"no lon", Gpx("<wpt lat=\"1\"/>")},
        {"lat beyond the pole", Gpx("<wpt lat=\"90.000001\" lon=\"2\"/>")},
        {"lon beyond the date line", Gpx("<wpt lat=\"1\" lon=\"-180.5\"/>")},
        {"lat infinite", Gpx("<wpt lat=\"inf\" lon=\"2\"/>")},
        {"lon too large for a double", Gpx("<wpt lat=\"1\" lon=\"1e999\"/>")},
        {"lat NaN", Gpx("<wpt lat=\"nan\" lon=\"2\"/>")},
        {"ele not a number", Gpx("<wpt lat=\"1\" lon=\"2\"><ele>high</ele></wpt>")},
        {"ele NaN", Gpx("<wpt lat=\"1\" lon=\"2\"><ele>NaN</ele></wpt>")},
        {"bad route point", Gpx("<rte><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"x\" lon=\"2\"/></rte>")},
        {"bad track point", Gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"999\"/></trkseg></trk>")},
        {"temperature infinite",
         Gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><extensions><TrackPointExtension><Temperature>-inf"
             "</Temperature></TrackPointExtension></extensions></trkpt></trkseg></trk>")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // A filled project shows both kinds of damage, items added and items lost. It is made anew
        // for each row, so one failing row does not spoil the next.
        ProjectData project = gpxtest::SampleProject();
        const std::string before = Describe(project);
        EXPECT_FALSE(ParseText(row.text, project));
        EXPECT_EQ(Describe(project), before);
    }
}

TEST(FilterGPX, AcceptsPositionsOnTheEdges)
{
    // Both ends of both ranges belong to them, in either sign.
    const ProjectData project =
        Read(Gpx("<wpt lat=\"-90\" lon=\"180\"/><wpt lat=\"90.0\" lon=\"-180.000\"/>"));
    ASSERT_EQ(project.m_waypoints.m_points.GetCount(), 2u);
    // -180 stays as written and is not turned into the equal meridian 180.
    EXPECT_EQ(project.m_waypoints.m_points.GetAt(1)->m_lon, -180);
}

// Items are read where they belong and nowhere else, and items elsewhere (even broken
// ones) are ignored: wpt, rte and trk directly in the first gpx element, rtept directly in
// such an rte, trkseg directly in such a trk and trkpt directly in such a trkseg.
TEST(FilterGPX, ReadsItemsOnlyWhereTheyBelong)
{
    const std::string p = "lat=\"1\" lon=\"2\"";
    // An example of the notation: "1 r1 r0 t(0,2) t()" is one waypoint, a route with one point, an
    // empty route, a track whose segments have no point and two points, and a track without
    // segments. The ignored parts must not fail the read, not even the waypoint in extensions with
    // latitude "x" or the second document behind the first.
    const struct {
        const char* why;
        std::string text;
        const char* items; // waypoints, then "r" and the points of each route, "t" and each segment's
    } rows[] = {
        {"trkpt outside a trkseg", Gpx("<trk><trkpt " + p + "/></trk>"), "0 t()"},
        {"rtept in a trkseg", Gpx("<trk><trkseg><rtept " + p + "/></trkseg></trk>"), "0 t(0)"},
        {"wpt in a route", Gpx("<rte><wpt " + p + "/><rtept " + p + "/></rte>"), "0 r1"},
        {"nested segment",
         Gpx("<trk><trkseg><trkpt " + p + "/><trkseg><trkpt " + p + "/></trkseg></trkseg></trk>"), "0 t(1)"},
        {"items in extensions",
         Gpx("<extensions><wpt lat=\"x\"/><trk><trkseg/></trk></extensions><wpt " + p + "/>"), "1"},
        {"a second gpx element", Gpx("<wpt " + p + "/>") + Gpx("<wpt " + p + "/><rte/>"), "1"},
        {"gpx after another element",
         "<other><gpx version=\"1.1\"><wpt " + p + "/></gpx></other><gpx version=\"1.1\"><wpt " + p +
             "/><wpt " + p + "/></gpx>",
         "2"},
        {"names after the points",
         Gpx("<rte><rtept " + p + "/><name>R</name></rte><trk><trkseg/><name>T</name></trk>"), "0 r1 t(0)"},
        {"items in order",
         Gpx("<trk><trkseg/><trkseg><trkpt " + p + "/><trkpt " + p + "/></trkseg></trk><wpt " + p +
             "/><rte><rtept " + p + "/></rte><rte/><trk/>"),
         "1 r1 r0 t(0,2) t()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const ProjectData project = Read(row.text);
        std::string items = std::to_string(project.m_waypoints.m_points.GetCount());
        // Items of a kind are listed in the order in which they were read. The order between kinds
        // is fixed by these loops, so a waypoint after a track in the file still comes first here.
        for (unsigned i = 0; i < project.m_routes.GetCount(); ++i)
            items += " r" + std::to_string(project.m_routes.GetAt(i)->m_points.GetCount());
        for (unsigned i = 0; i < project.m_tracks.GetCount(); ++i) {
            const Track& track = *project.m_tracks.GetAt(i);
            items += " t(";
            // The comma goes in front of each segment but the first, so a track without segments
            // gives "t()" and one empty segment gives "t(0)".
            for (unsigned s = 0; s < track.m_segments.GetCount(); ++s)
                items += (s ? "," : "") + std::to_string(track.m_segments.GetAt(s)->m_points.GetCount());
            items += ")";
        }
        EXPECT_EQ(items, row.items);
    }
    // The names stay with their items when they follow the points.
    const ProjectData named =
        Read(Gpx("<rte><rtept " + p + "/><name>R</name></rte><trk><trkseg/><name>T</name></trk>"));
    EXPECT_EQ(named.m_routes.GetAt(0)->m_name, L"R");
    EXPECT_EQ(named.m_tracks.GetAt(0)->m_name, L"T");
}

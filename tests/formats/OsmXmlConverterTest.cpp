// OsmXmlConverter: nodes shared by nearby positions, ways over them, tags from comments and
// the report.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "formats/OsmXmlConverter.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"

namespace {

// The name and comment can be left plain or loaded: the converter takes a node's name tag from the
// one and its other tags from the other. The project owns the point once it is added.
void AddWaypoint(ProjectData& project, double lat, double lon, const wchar_t* name,
                 const wchar_t* comment = L"")
{
    auto point = std::make_unique<Waypoint>();
    point->m_lat = lat;
    point->m_lon = lon;
    point->SetName(name);
    point->SetComment(comment);
    project.m_waypoints.m_points.Add(std::move(point));
}

// The track gets exactly one segment even when the list is empty, so a caller can fill segment 0
// afterwards. The project owns the track; the returned pointer only borrows it.
Track* AddTrack(ProjectData& project, const wchar_t* name,
                std::initializer_list<std::pair<double, double>> points, const wchar_t* comment = L"")
{
    auto track = std::make_unique<Track>();
    track->m_name = name;
    track->m_comment = comment;
    auto segment = std::make_unique<TrkSeg>();
    for (const auto& [lat, lon] : points) {
        auto point = std::make_unique<Waypoint>();
        point->m_lat = lat;
        point->m_lon = lon;
        segment->m_points.Add(std::move(point));
    }
    track->m_segments.Add(std::move(segment));
    return project.m_tracks.Add(std::move(track));
}

struct Result {
    bool ok;
    std::string xml, report;
};

// The item only points at the caller's project, so the project has to outlive the call. The texts
// come back beside the return value, which lets a test check what was written together with
// whether it succeeded.
Result Convert(ProjectData& project)
{
    MetaItem item;
    item.SetProject(&project);
    Result result;
    result.ok = OsmXmlConverter::Convert(item, result.xml, result.report);
    return result;
}

} // namespace

TEST(OsmXmlConverterTest, EmptyProjectAndWrongItem)
{
    ProjectData project;
    const Result empty = Convert(project);
    EXPECT_TRUE(empty.ok);
    // No items still make a complete document: the declaration and an osm element with nothing in
    // it.
    EXPECT_EQ(empty.xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<osm version=\"0.6\" generator=\"Lomvarendo\">\n</osm>\n");
    EXPECT_EQ(empty.report, "Lomvarendo project to OpenStreetMap xml conversion:\nNodes: 0\nWays:  0\n"
                            "Problem report:\nno problems\n\n\n");

    // A named track stands in for any item that is not a project; the name must turn up in the
    // error text.
    auto track = std::make_unique<Track>();
    track->m_name = L"Runde";
    MetaItem item;
    item.SetTrack(track.get());
    // The text starts as "old" so that the check below proves a refused conversion empties it and
    // does not leave an earlier result standing.
    std::string xml = "old", report;
    EXPECT_FALSE(OsmXmlConverter::Convert(item, xml, report));
    EXPECT_TRUE(xml.empty());
    EXPECT_EQ(report,
              "Fatal Error: Unable to convert 'Runde' - wrong map item type. A project type is expected");
}

TEST(OsmXmlConverterTest, NodesWaysAndSharedPositions)
{
    ProjectData project;
    // The name has characters that XML reserves, and the second pair has blanks around its colon.
    // The output shows '&' as a numeric reference, the angle brackets as entities, and both pairs
    // as tags.
    AddWaypoint(project, 47.5, 8.25, L"Bach & <Brücke>", L"\"highway\":\"bus_stop\", \"shelter\" : \"yes\"");
    // 0.00001° away in both: the same node, whose name and tags it loses.
    AddWaypoint(project, 47.50001, 8.25001, L"lost", L"\"lost\":\"yes\"");
    // Words that are no tag list make the report complain, yet the node is still written with its
    // name.
    AddWaypoint(project, 47.6, 8.3, L"Worte", L"plain words");
    // A route with a point of its own adds neither a node nor a way: the expected counts below are
    // 3 nodes and 2 ways, all from waypoints and tracks.
    auto route = std::make_unique<Route>();
    route->m_points.Add(std::make_unique<Waypoint>());
    project.m_routes.Add(std::move(route));
    // Through the first waypoint, then twice the same new position.
    AddTrack(project, L"Weg", {{47.500015, 8.249985}, {47.7, 8.4}, {47.7, 8.4}}, L"\"highway\":\"path\"");
    // Without a name the way gets no name tag, and the unclosed quote gives it no other tags. Its
    // only point lies exactly on the second waypoint and so refers to node -2.
    AddTrack(project, L"", {{47.6, 8.3}}, L"\"broken");

    const Result result = Convert(project);
    ASSERT_TRUE(result.ok);
    // Node ids count down from -1 and way ids from -1000000, so the two ranges stay apart here. A
    // shared node keeps the position of the first point that made it: 47.500015 joins node -1,
    // which still says 47.500000. The repeated position makes one node but two references, so a
    // way keeps all its points.
    EXPECT_EQ(result.xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<osm version=\"0.6\" generator=\"Lomvarendo\">\n"
                          "  <node id=\"-1\" lat=\"47.500000\" lon=\"8.250000\">\n"
                          "   <tag k=\"name\" v=\"Bach &#38; &lt;Brücke&gt;\"/>\n"
                          "   <tag k=\"highway\" v=\"bus_stop\"/>\n"
                          "   <tag k=\"shelter\" v=\"yes\"/>\n"
                          "  </node>\n"
                          "  <node id=\"-2\" lat=\"47.600000\" lon=\"8.300000\">\n"
                          "   <tag k=\"name\" v=\"Worte\"/>\n"
                          "  </node>\n"
                          "  <node id=\"-3\" lat=\"47.700000\" lon=\"8.400000\"/>\n"
                          "  <way id=\"-1000000\" visible=\"true\">\n"
                          "   <tag k=\"name\" v=\"Weg\"/>\n"
                          "   <tag k=\"highway\" v=\"path\"/>\n"
                          "   <nd ref=\"-1\"/>\n"
                          "   <nd ref=\"-3\"/>\n"
                          "   <nd ref=\"-3\"/>\n"
                          "  </way>\n"
                          "  <way id=\"-1000001\" visible=\"true\">\n"
                          "   <nd ref=\"-2\"/>\n"
                          "  </way>\n"
                          "</osm>\n");
    // Bad tags are reported per item, waypoints before tracks, without failing the conversion. The
    // waypoint that was merged away is not mentioned.
    EXPECT_EQ(result.report, "Lomvarendo project to OpenStreetMap xml conversion:\nNodes: 3\nWays:  2\n"
                             "Problem report:\nWaypoint 'Worte': Invalid tags\nTrack '': Invalid tags\n\n\n");
}

// A chain of positions each closer than the limit to the next: every position stays within
// the limit of the node it is put on, whatever the order.
TEST(OsmXmlConverterTest, ChainsStayNearTheirNode)
{
    // Which point founds a node depends on the order of arrival, so the chain is run from both
    // ends.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        ProjectData project;
        std::vector<std::pair<double, double>> chain;
        // Over 39 steps the latitude moves by 0.000585°. If each point were compared with the one
        // before it and not with the node, the whole chain would slide onto a single node far away
        // from its end.
        for (int i = 0; i < 40; ++i)
            chain.emplace_back(-33.0 + i * 0.000015, -70.0 - i * 0.000007);
        if (reversed)
            std::reverse(chain.begin(), chain.end());
        // Only the empty segment is wanted here: AddTrack takes a braced list, and these points
        // are computed at run time.
        Track* track = AddTrack(project, L"chain", {});
        for (const auto& [lat, lon] : chain) {
            auto point = std::make_unique<Waypoint>();
            point->m_lat = lat;
            point->m_lon = lon;
            track->m_segments.GetAt(0)->m_points.Add(std::move(point));
        }
        const Result result = Convert(project);
        std::map<long, std::pair<double, double>> nodes;
        size_t pos = 0;
        while ((pos = result.xml.find("<node id=\"", pos)) != std::string::npos) {
            // The attributes as written, read whatever the test's locale.
            const char* text = result.xml.c_str() + pos + 10;
            const char* end = result.xml.c_str() + result.xml.size();
            long id = 0;
            double lat = 0, lon = 0;
            auto read = std::from_chars(text, end, id);
            // The number stops at its closing quote, so these seven characters must be the quote
            // and the next attribute's opening. Checking them first keeps the step of 7 honest.
            ASSERT_EQ(std::string_view(read.ptr, 7), "\" lat=\"");
            read = std::from_chars(read.ptr + 7, end, lat);
            ASSERT_EQ(std::string_view(read.ptr, 7), "\" lon=\"");
            read = std::from_chars(read.ptr + 7, end, lon);
            ASSERT_EQ(read.ec, std::errc());
            nodes[id] = {lat, lon};
            // One character past this match is enough for the next search to find the following
            // node.
            ++pos;
        }
        // References stand in the order of the track's points, so the n-th one found belongs to
        // the n-th position of the chain.
        pos = 0;
        for (const auto& [lat, lon] : chain) {
            pos = result.xml.find("<nd ref=\"", pos);
            ASSERT_NE(pos, std::string::npos);
            const long id = std::stol(result.xml.substr(pos + 9));
            ++pos;
            ASSERT_EQ(nodes.count(id), 1u);
            // Coordinates are written with six decimals, which can shift them by up to 0.0000005°;
            // the extra 1e-6 absorbs that.
            EXPECT_LT(std::fabs(nodes[id].first - lat), OsmXmlConverter::kSameNode + 1e-6);
            EXPECT_LT(std::fabs(nodes[id].second - lon), OsmXmlConverter::kSameNode + 1e-6);
        }
        // More than one node shows that the chain did not collapse, fewer than 40 that neighbours
        // really do share.
        EXPECT_GT(nodes.size(), 1u);
        EXPECT_LT(nodes.size(), chain.size());
    }
}

TEST(OsmXmlConverterTest, TagSyntax)
{
    struct Case {
        const wchar_t* comment;
        bool ok;
        const char* lines;
    };
    // Blanks, tabs and line ends may stand between the parts, and a comma may end the list. A
    // missing comma, another sign in place of the colon, an open quote or an unquoted key is
    // refused.
    const Case cases[] = {
        {L"", true, ""},
        {L" \r\n\t", true, ""},
        {L"\"a\":\"1\",\r\n\"b\" :\t\"x & y\"", true,
         "   <tag k=\"a\" v=\"1\"/>\n   <tag k=\"b\" v=\"x &#38; y\"/>\n"},
        {L"\"a\":\"1\",", true, "   <tag k=\"a\" v=\"1\"/>\n"},
        {L"\"a\":", true, ""},                                        // a key whose value never came
        {L"\"a\":\"1\" \"b\"", false, "   <tag k=\"a\" v=\"1\"/>\n"}, // the lines before stay
        {L"\"a\"=\"1\"", false, ""},
        {L"\"a\":\"1", false, ""},
        {L"\"a", false, ""},
        {L"a:b", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lines));
        std::string out;
        EXPECT_EQ(OsmXmlConverter::WriteTags(out, c.comment), c.ok);
        // Compared for refused comments too, since the pairs read before the bad spot remain in
        // the output.
        EXPECT_EQ(out, c.lines);
    }
}

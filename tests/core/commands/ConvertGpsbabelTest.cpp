// Conversions checked against gpsbabel's transform filter: routes to tracks with removal
// (transform,trk=R,del) and waypoints to a route (transform,rte=W) must give the same
// points, read back by gpsbabel from the GPX we write, which must also be valid XML.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ItemsTestUtil.h"
#include "core/commands/CmdConvert.h"
#include "formats/FilterGPX.h"
#include "support/TestSupport.h"

namespace {

ProjectData MakeProject()
{
    ProjectData project;
    itemtest::AddPoints(project.m_waypoints, L"W", 3, 7);
    itemtest::AddRoute(project, L"R0", 3)->m_points.GetAt(1)->m_ele = kNoValue;
    itemtest::AddRoute(project, L"R1", 2);
    itemtest::AddTrack(project, L"T", {2});
    return project;
}

std::string Gpsbabel(const std::string& arguments)
{
    std::string out;
    EXPECT_EQ(lvtest::RunCommand("gpsbabel " + arguments + " 2>&1", &out), 0) << arguments << "\n" << out;
    return out;
}

// Writes the project, converts it as the command does, writes the result, and checks the
// result with xmllint; returns the path of the result.
std::string Convert(const lvtest::TempDir& dir, const std::string& input, int targetKind, int sourceKind,
                    bool remove)
{
    ProjectData project;
    FilterGPX gpx;
    EXPECT_TRUE(gpx.Import((dir / input).wstring(), project));
    MetaItem target, source;
    target.SetRouteList(&project.m_routes);
    if (targetKind == MetaItem::kTrackList)
        target.SetTrackList(&project.m_tracks);
    if (sourceKind == MetaItem::kRouteList)
        source.SetRouteList(&project.m_routes);
    else
        source.SetWaypointList(&project.m_waypoints);
    CmdConvert cmd(L"Convert", nullptr, target, source, IndexSet(0, static_cast<int32_t>(source.GetCount())),
                   remove);
    EXPECT_TRUE(cmd.Do());
    const std::string output = "ours-" + input;
    FilterGPX writer;
    EXPECT_TRUE(writer.Export((dir / output).wstring(), project));
    std::string lint;
    EXPECT_EQ(lvtest::RunCommand("xmllint --noout " + (dir / output).string() + " 2>&1", &lint), 0) << lint;
    return (dir / output).string();
}

} // namespace

TEST(ConvertGpsbabel, RoutesToTracksWithRemovalMatchTransformTrkDel)
{
    LV_REQUIRE_TOOL("gpsbabel");
    LV_REQUIRE_TOOL("xmllint");
    lvtest::TempDir dir;
    ASSERT_TRUE(FilterGPX().Export((dir / "in.gpx").wstring(), MakeProject()));
    const std::string ours = Convert(dir, "in.gpx", MetaItem::kTrackList, MetaItem::kRouteList, true);
    const std::string in = (dir / "in.gpx").string();
    const std::string expected = Gpsbabel("-t -i gpx -f " + in + " -x transform,trk=R,del -o unicsv -F -");
    EXPECT_EQ(Gpsbabel("-t -i gpx -f " + ours + " -o unicsv -F -"), expected);
    EXPECT_NE(expected.find("R0.2"), std::string::npos) << "the converted route points are there";
    EXPECT_EQ(Gpsbabel("-r -i gpx -f " + ours + " -o unicsv -F -"),
              Gpsbabel("-r -i gpx -f " + in + " -x transform,trk=R,del -o unicsv -F -"))
        << "no routes left";
}

TEST(ConvertGpsbabel, WaypointsToARouteMatchTransformRte)
{
    LV_REQUIRE_TOOL("gpsbabel");
    LV_REQUIRE_TOOL("xmllint");
    lvtest::TempDir dir;
    ASSERT_TRUE(FilterGPX().Export((dir / "in.gpx").wstring(), MakeProject()));
    const std::string ours = Convert(dir, "in.gpx", MetaItem::kRouteList, MetaItem::kWaypointList, false);
    const std::string in = (dir / "in.gpx").string();
    const std::string expected = Gpsbabel("-r -i gpx -f " + in + " -x transform,rte=W -o unicsv -F -");
    EXPECT_EQ(Gpsbabel("-r -i gpx -f " + ours + " -o unicsv -F -"), expected);
    EXPECT_NE(expected.find("W2"), std::string::npos);
    EXPECT_EQ(Gpsbabel("-w -i gpx -f " + ours + " -o unicsv -F -"),
              Gpsbabel("-w -i gpx -f " + in + " -x transform,rte=W -o unicsv -F -"))
        << "the waypoints stay";
}

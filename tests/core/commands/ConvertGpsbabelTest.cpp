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

// Each row: what the command converts, the transform that does the same, the gpsbabel
// data type whose points must match, and the type that must stay as gpsbabel leaves it.
TEST(ConvertGpsbabel, ConversionsMatchTheTransformFilter)
{
    LV_REQUIRE_TOOL("gpsbabel");
    LV_REQUIRE_TOOL("xmllint");
    struct Row {
        int target, source;
        bool remove;
        const char* transform;
        const char* converted; // gpsbabel's selector of the converted points
        const char* other;     // and of the points that stay (or vanish) alike
        const char* mustHold;  // a point name the converted points include
    };
    const Row rows[] = {
        {MetaItem::kTrackList, MetaItem::kRouteList, true, "transform,trk=R,del", "-t", "-r", "R0.2"},
        {MetaItem::kRouteList, MetaItem::kWaypointList, false, "transform,rte=W", "-r", "-w", "W2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.transform);
        lvtest::TempDir dir;
        ASSERT_TRUE(FilterGPX().Export((dir / "in.gpx").wstring(), MakeProject()));
        const std::string ours = Convert(dir, "in.gpx", row.target, row.source, row.remove);
        const std::string in = (dir / "in.gpx").string();
        for (const char* selector : {row.converted, row.other}) {
            const std::string expected = Gpsbabel(std::string(selector) + " -i gpx -f " + in + " -x " +
                                                  row.transform + " -o unicsv -F -");
            EXPECT_EQ(Gpsbabel(std::string(selector) + " -i gpx -f " + ours + " -o unicsv -F -"), expected)
                << selector;
            if (selector == row.converted) {
                EXPECT_NE(expected.find(row.mustHold), std::string::npos);
            }
        }
    }
}

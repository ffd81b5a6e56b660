// The point list without a window: what it shows for each item and update code, cell
// texts, sorting, the header clicks that select, the selection it hands the document and
// the text of Copy CSV.
#include <numeric>
#include <random>
#include <span>

#include <gtest/gtest.h>

#include "PointListTestUtil.h"
#include "core/commands/ItemsTestUtil.h"
#include "core/services/UpdateHint.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/text/NumberTexts.h"
#include "views/pointlist/PtsViewColumn.h"

namespace ptstest {
namespace {

// Tests the list's logic through text: a test shows an item, then compares cells, selected rows or
// logged calls with strings. The list keeps the shown item, the columns, the focus and the last
// header click between calls, and it follows the document through update codes. Data changed
// directly in the project is therefore set before the item is shown, while changes made through
// the document must show up by themselves. CellText and the header clicks count positions among
// the chosen columns, whereas ColumnText takes the column's number in the table, shown or not.
class PointListTest : public PointListFixture {
protected:
    void SetUp() override
    {
        PointListFixture::SetUp();
        ProjectData project;
        itemtest::AddPoints(project.m_waypoints, L"w", 3);
        itemtest::AddRoute(project, L"R0", 4);
        itemtest::AddRoute(project, L"R1", 2);
        itemtest::AddTrack(project, L"T0", {2, 3, 1});
        Open(std::move(project));
        SetConcat(false);
    }
    // Gives the live point in the project. Writing to it sends no update, so do it before Show.
    Waypoint& Wpt(int i) { return *Project().m_waypoints.m_points.GetAt(static_cast<size_t>(i)); }
};

TEST_F(PointListTest, ColumnTablesHaveKeysAndUnits)
{
    // The keys are what the saved layout stores, so a changed key would make layouts saved earlier
    // unreadable.
    const wchar_t* const* keys = GetPtsViewColumnKeys();
    EXPECT_STREQ(keys[0], L"NO");
    EXPECT_STREQ(keys[17], L"TEMP");
    EXPECT_STREQ(keys[45], L"AUTOSPLIT_PACE_2");
    const struct {
        int column;
        const wchar_t* metric;
        const wchar_t* imperial;
        int metricChannel;
        int imperialChannel;
    } rows[] = {
        {5, L"Elevation [m]", L"Elevation [ft]", 17, 17},
        {7, L"Total [km]", L"Total [mi]", 1, 1},
        {18, L"Cur. Speed [m/s]", L"Cur. Speed [yd/s]", 3, 3},
        {28, L"Avr. 100m Pace [/100m]", L"Avr. 100yd Pace [/100yd]", 5, 7},
        {41, L"Split 1km Pace [/km]", L"Split 1mi Pace [/mi]", 10, 12},
        {45, L"Autosplit Pace [/km]", L"Autosplit Pace [/mi]", 13, 13},
    };
    // A column shares one channel between the unit systems when only the unit differs, as
    // elevation does with 17. A pace over 100 m and one over 100 yd cover different distances, so
    // column 28 reads channel 5 or 7.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.column);
        EXPECT_STREQ(GetPtsViewColumns(0)[row.column].title, row.metric);
        EXPECT_STREQ(GetPtsViewColumns(1)[row.column].title, row.imperial);
        EXPECT_EQ(GetPtsViewColumns(0)[row.column].channel, row.metricChannel);
        EXPECT_EQ(GetPtsViewColumns(1)[row.column].channel, row.imperialChannel);
    }
}

TEST_F(PointListTest, ShowsOnlyPointItemsAndTracksWhileSegmentsAreHidden)
{
    Show("rte 0");
    EXPECT_TRUE(list->IsEnabled());
    EXPECT_EQ(list->GetRowCount(), 4);
    Show("trks");
    EXPECT_FALSE(list->IsEnabled());
    EXPECT_EQ(list->GetRowCount(), 0);
    Show("trk 0"); // segments are shown: a track is no list of points
    EXPECT_EQ(list->GetRowCount(), 0);
    SetConcat(true); // code 26 takes the last selected track
    // The segments have 2, 3 and 1 points, joined to six rows. Row 2 is therefore the first point
    // of segment 1, shown as [1,0].
    EXPECT_EQ(list->GetRowCount(), 6);
    EXPECT_EQ(Column(0), "0 [0,0]|1 [0,1]|2 [1,0]|3 [1,1]|4 [1,2]|5 [2,0]");
    SetConcat(false);
    EXPECT_EQ(list->GetRowCount(), 0);
    Show("trk 0 seg 1");
    EXPECT_EQ(Column(0), "0|1|2");
    SetConcat(true); // a segment stays
    EXPECT_EQ(Column(0), "0|1|2");
}

TEST_F(PointListTest, WaypointListLeavesTrackColumnsEmpty)
{
    Show("wpts");
    // Positions 3 to 6 are the columns 7, 13, 19 and 20, which need a path through the points.
    // Position 2 is the elevation, which a waypoint has on its own.
    list->SetColumns({0, 1, 5, 7, 13, 19, 20}, nullptr);
    for (int row = 0; row < 3; ++row) {
        EXPECT_NE(list->CellText(row, 2), L"");
        for (int position : {3, 4, 5, 6})
            EXPECT_EQ(list->CellText(row, position), L"") << row << " " << position;
    }
    Show("rte 0");
    // The first route point shows a distance of zero and not an empty cell, so the blanks above
    // come from the kind of item and not from the value.
    EXPECT_EQ(list->CellText(0, 3), L"0.000");
    EXPECT_NE(list->CellText(1, 3), L"");
}

TEST_F(PointListTest, CellsFollowTheUnitsAndLeaveMissingValuesEmpty)
{
    Wpt(0).m_temperature = 20;
    Wpt(1).m_ele = kNoValue;
    Wpt(2).m_ele = 100.04;
    Show("wpts");
    list->SetColumns({5, 17}, nullptr);
    // The two other temperatures, 16 and 17, come from the fixture's points. Row 1 stays empty in
    // the elevation column in both unit systems.
    EXPECT_EQ(Cells(), "500.0|20\n|16\n100.0|17\n");
    SetUnits(1);
    EXPECT_EQ(list->GetColumnTitle(1), L"Temperature [\u00b0F]");
    // The conversion starts from the stored value and not from the shown one: 100.04 m gives 328.2
    // ft, while the rounded 100.0 m would give 328.1. Likewise 20 degrees become 20 * 9 / 5 + 32 =
    // 68.0.
    EXPECT_EQ(Cells(), "1640.4|68.0\n|60.8\n328.2|62.6\n");
}

TEST_F(PointListTest, PaceIsEmptyWhereTheSpeedIsZero)
{
    Route& route = *Project().m_routes.GetAt(0);
    *route.m_points.GetAt(1) = *route.m_points.GetAt(0);
    // Point 1 now lies on point 0 but ten seconds later, so the speed is 0 and a pace would need a
    // division by it. Point 2 moves on and has a pace.
    route.m_points.GetAt(1)->m_time += 10;
    Show("rte 0");
    EXPECT_EQ(list->ColumnText(1, 18), L"0.0");
    EXPECT_EQ(list->ColumnText(1, 21), L"");
    EXPECT_NE(list->ColumnText(2, 21), L"");
}

TEST_F(PointListTest, UpdateCodesClearAndFocus)
{
    Show("rte 1");
    ClearLogs();
    // The route list loses route 1: the list empties and tells that nothing is focused.
    doc->record = false;
    IndexSet gone(1);
    // Recording was turned off above so that the route is really deleted; a recorded call would
    // leave the list as it was.
    doc->DeleteItems(At("rtes"), gone, false);
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_FALSE(list->IsEnabled());
    // Searched for anywhere in the log, because the deletion may log other calls around it.
    EXPECT_NE(Log().find("focus none -1"), std::string::npos) << Log();

    Show("rte 0");
    ClearLogs();
    CUpdateHint hint(At("rte 0"), 2);
    // The sender is null, so the list does not take the update for its own and moves its focus to
    // row 2.
    doc->BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
    EXPECT_EQ(list->GetFocusedRow(), 2);
    EXPECT_EQ(Selected(), "2");
    EXPECT_EQ(Log(), ""); // no echo
    CUpdateHint own(At("rte 0"), 3);
    // Here the list itself is the sender. It must ignore the update, so the focus stays on 2 and
    // does not go to 3.
    list->OnUpdate(list.get(), UpdateCode::Tracker, &own);
    EXPECT_EQ(list->GetFocusedRow(), 2);
    // A focus set by the user is reported to the outside, unlike the one that came in with the
    // update.
    list->OnUserFocus(1);
    EXPECT_EQ(Log(), "focus rte 0 1");
}

// A point changed in place through the document (as the point editor and the time planner
// do) shows its new values at once, and its old ones after an undo.
TEST_F(PointListTest, PointsChangedInPlaceShowTheirNewValues)
{
    Wpt(2).m_ele = 100.04;
    Show("wpts");
    list->SetColumns({5}, nullptr);
    const std::string before = Cells();
    // With one column shown, the first six characters are the whole first row including its line
    // end.
    ASSERT_EQ(before.substr(0, 6), "500.0\n");
    doc->record = false;
    // Copies waypoint 2 over waypoint 0, so the first row turns from 500.0 to 100.0 without
    // another Show.
    ASSERT_TRUE(doc->SetItem(At("wpts"), 0, At("wpts"), 2));
    EXPECT_EQ(Cells().substr(0, 6), "100.0\n");
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(Cells(), before);

    // The time planner's times reach the Elapsed column the same way.
    Show("rte 0");
    const std::string elapsed = Column(13);
    // The first point of route 1 only carries the time: 3600 seconds after the start of route 0.
    // Copied to row 3 of route 0, it must read as one hour elapsed.
    Project().m_routes.GetAt(1)->m_points.GetAt(0)->m_time =
        Project().m_routes.GetAt(0)->m_points.GetAt(0)->m_time + 3600;
    ASSERT_TRUE(doc->SetItem(At("rte 0"), 3, At("rte 1"), 0));
    EXPECT_EQ(list->ColumnText(3, 13), L"01:00:00.0") << Column(13);
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(Column(13), elapsed);
}

TEST_F(PointListTest, SortsWaypointsStablyAndOrdinally)
{
    Wpt(0).SetName(L"a");
    Wpt(1).SetName(L"Z");
    Wpt(2).SetName(L"a");
    Wpt(0).m_cadence = 10;
    Wpt(1).m_cadence = Waypoint::kNoCadence;
    Wpt(2).m_cadence = 5;
    Show("wpts");
    list->SetColumns({0, 1, 7, 15}, nullptr);
    // While recording, the points stay where they are, so each expected order counts from the same
    // starting rows and not from the result of the click before.
    doc->record = true;
    const struct {
        int position;
        const char* order;
    } clicks[] = {
        {1, "ReorderItems wpts 1,0,2"}, // name ascending: "Z" before "a"
        {1, "ReorderItems wpts 0,2,1"}, // then descending, equal keys in order
        {3, "ReorderItems wpts 1,2,0"}, // cadence: no value (-1 as 16 bits) first
        {2, "ReorderItems wpts 0,1,2"}, // a distance: no key, still a step
    };
    // The rows depend on each other: the second click on the name column descends only because the
    // first one ascended, so they must run in this order.
    for (const auto& click : clicks) {
        ClearLogs();
        list->OnHeaderClick(click.position, false, false);
        EXPECT_EQ(Log(), click.order);
    }
    // Only waypoints may be reordered, so on a route the click gives a message and no call to the
    // document.
    Show("rte 0");
    ClearLogs();
    list->OnHeaderClick(1, false, false);
    EXPECT_EQ(Log(), "box Sort can only be applied to waypoints.");
}

TEST_F(PointListTest, HeaderClicksSelectExtremesAndEmptyCells)
{
    Wpt(0).m_ele = 300;
    Wpt(1).m_ele = kNoValue;
    Wpt(2).m_ele = 900;
    Show("wpts");
    list->SetColumns({0, 5}, nullptr);
    // Repeated Ctrl-clicks alternate between the smallest and the largest value: row 0 with 300,
    // row 2 with 900, then row 0 again. The empty row 1 counts as neither.
    list->OnHeaderClick(1, true, false);
    EXPECT_EQ(Selected(), "0");
    list->OnHeaderClick(1, true, false);
    EXPECT_EQ(Selected(), "2");
    list->OnHeaderClick(1, true, false);
    EXPECT_EQ(Selected(), "0");
    list->OnHeaderClick(1, false, true);
    EXPECT_EQ(Selected(), "1");
    // Selects another row first, to show that Shift alone replaces the selection by the rows with
    // empty cells.
    list->SetSelected(2, true);
    list->OnHeaderClick(1, false, true);
    EXPECT_EQ(Selected(), "1");
    // With both keys down row 0 stays selected next to the empty row 1, where Shift alone would
    // have dropped it.
    list->SetSelected(0, true);
    list->OnHeaderClick(1, true, true);
    EXPECT_EQ(Selected(), "0,1");
}

// Ctrl-click on the number columns compares the values as their cells show them. The oracle
// reads each cell's text back, as the list once did: the first row of the smallest shown
// value, then the first of the largest. Elevations of two decimals shown with one tie
// often; repeated times give speeds of 0 and empty paces; some cells are empty.
TEST_F(PointListTest, CtrlClickComparesShownNumbers)
{
    // The fixed seed gives the same points at each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> percent(0, 99);
    Route& route = *Project().m_routes.GetAt(0);
    route.m_points.DeleteAll();
    double lat = 47, lon = 11;
    int64_t time = 1700000000;
    for (int i = 0; i < 200; ++i) {
        auto p = std::make_unique<Waypoint>();
        lat += percent(random) < 10 ? 0 : (percent(random) - 50) * 1e-6;
        lon += (percent(random) - 30) * 1e-6;
        // Steps of 0 to 3 seconds; about a quarter are 0 and repeat the time before.
        time += percent(random) % 4;
        p->m_lat = lat;
        p->m_lon = lon;
        // Values run from 100.00 to 100.30 and are shown with one decimal in metres, so the rows
        // with an elevation share only four texts, 100.0 to 100.3.
        p->m_ele = percent(random) < 10 ? kNoValue : 100 + percent(random) % 31 / 100.0;
        p->m_time = percent(random) < 5 ? kNoTime : time;
        p->m_heartRate = static_cast<uint16_t>(100 + percent(random) % 3);
        p->m_power = static_cast<uint16_t>(percent(random) * 7);
        route.m_points.Add(std::move(p));
    }
    // All columns in table order, so a position equals the column's number and the loop below can
    // use one index for both.
    std::vector<int> all(kPtsViewColumnCount);
    std::iota(all.begin(), all.end(), 0);
    for (int units : {0, 1}) {
        SetUnits(units);
        Show("rte 0");
        list->SetColumns(all, nullptr);
        const std::span<const PtsViewColumn> table = GetPtsViewColumns(units);
        for (int column = 3; column < kPtsViewColumnCount; ++column) {
            if (table[column].kind != PtsCellKind::Value)
                continue;
            SCOPED_TRACE(testing::Message() << "units " << units << " column " << column);
            int lo = -1, hi = -1;
            double low = 0, high = 0;
            for (int row = 0; row < list->GetRowCount(); ++row) {
                double v = 0;
                if (!ParseDouble(list->CellText(row, column), v))
                    continue;
                // The strict comparison keeps the first row of equal texts. With 100.1, 100.0 and
                // 100.0 the smallest is row 1, and the list must choose the same one.
                if (lo < 0 || v < low)
                    low = v, lo = row;
                if (hi < 0 || v > high)
                    high = v, hi = row;
            }
            list->OnUpdate(nullptr, UpdateCode::SettingsMapItems,
                           nullptr); // forgets the last Ctrl-click's row
            list->OnHeaderClick(column, true, false);
            // When no cell of the column can be read as a number, neither click may select
            // anything.
            EXPECT_EQ(Selected(), lo < 0 ? "" : std::to_string(lo));
            list->OnHeaderClick(column, true, false);
            EXPECT_EQ(Selected(), lo < 0 ? "" : std::to_string(hi));
        }
    }
}

TEST_F(PointListTest, ElapsedExtremesCompareDurations)
{
    Route& route = *Project().m_routes.GetAt(0);
    // As text, 100:00:00 sorts before 99:59:59, so comparing the cells as strings would take row 1
    // for the largest. Compared as durations, 360001 seconds in row 3 wins.
    route.m_points.GetAt(1)->m_time = route.m_points.GetAt(0)->m_time + 359999; // 99:59:59
    route.m_points.GetAt(2)->m_time = route.m_points.GetAt(0)->m_time + 360000; // 100:00:00
    route.m_points.GetAt(3)->m_time = route.m_points.GetAt(0)->m_time + 360001;
    Show("rte 0");
    list->SetColumns({13}, nullptr);
    list->OnHeaderClick(0, true, false);
    EXPECT_EQ(Selected(), "0");
    list->OnHeaderClick(0, true, false);
    EXPECT_EQ(Selected(), "3");
}

TEST_F(PointListTest, SelectionGroupsRowsByTheirSegment)
{
    SetConcat(true);
    Show("trk 0");
    // With segments of 2, 3 and 1 points, rows 2 and 4 are the points 0 and 2 of segment 1, and
    // row 5 is the only point of segment 2. Each index in the result counts within its own
    // segment.
    SelectRows({0, 2, 4, 5});
    std::string text;
    for (const ItemSelection& s : list->BuildSelection())
        text += doc->Item(s.m_container) + ":" + treetest::Indices(s.m_indexes) + " ";
    EXPECT_EQ(text, "trk 0 seg 0:{0} trk 0 seg 1:{0,2} trk 0 seg 2:{0} ");
}

TEST_F(PointListTest, CsvTextOfSelectedRows)
{
    // The name holds a separator and quotes, so the CSV text must wrap it in quotes and double
    // those inside.
    Wpt(1).SetName(L"a;\"b\"");
    Show("wpts");
    list->SetColumns({0, 1, 5}, nullptr);
    SelectRows({1, 2});
    // The first argument adds the line of titles, and the last one replaces the decimal point.
    // Each field, even the last of a line, is followed by the separator.
    EXPECT_EQ(list->MakeCsvText(true, L";", L","),
              L"No.;Name;Elevation [m];\r\n1;\"a;\"\"b\"\"\";501,0;\r\n2;w2;502,0;\r\n");
    EXPECT_EQ(list->MakeCsvText(false, L"\t", L"."), L"1\t\"a;\"\"b\"\"\"\t501.0\t\r\n2\tw2\t502.0\t\r\n");
}

TEST_F(PointListTest, LayoutIsKeptByKeyAndFallsBackOnAnUnknownKey)
{
    list->SetColumns({13, 0, 45}, nullptr);
    list->SetColumnWidth(1, 42);
    // Detach stores the layout: the columns by their keys and the widths handed in, in the order
    // of the columns.
    list->Detach({100, 42, 70});
    EXPECT_EQ(ProfileGetString(L"Appearance\\PtsView", L"HeaderStr", L""), L"ELAPSED,NO,AUTOSPLIT_PACE_2");
    PtsViewLayout layout;
    EXPECT_TRUE(layout.Load());
    EXPECT_EQ(layout.GetColumns(), (std::vector<int>{13, 0, 45}));
    EXPECT_EQ(layout.GetWidths(), (std::vector<int>{100, 42, 70}));
    // One unknown key among three rejects the whole layout, and the default columns take its
    // place; the two known ones are not kept.
    ProfileWriteString(L"Appearance\\PtsView", L"HeaderStr", L"ELAPSED,NOPE,NO");
    EXPECT_FALSE(layout.Load());
    EXPECT_EQ(layout.GetColumns(), PtsViewLayout::DefaultColumns());
    // A stored length of 0 is a valid layout without columns. It loads although the unknown key is
    // still in the stored string.
    ProfileWriteInt(L"Appearance\\PtsView", L"HeaderLen", 0);
    EXPECT_TRUE(layout.Load());
    EXPECT_EQ(layout.GetCount(), 0);
}

} // namespace
} // namespace ptstest

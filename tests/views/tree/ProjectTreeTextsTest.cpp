// The cell texts of the project tree and the separated text of Copy CSV: which cells stay
// empty, list rows against item rows, the units, and the CSV's quoting and decimal
// separator. Every column against a peer is in tests/peers/tree_columns.sh.
#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "core/services/UpdateCode.h"
#include "model/settings/Settings.h"
#include "views/tree/ProjectTreeRow.h"

namespace treetest {
namespace {

// A degree of the equator in metres on WGS84 (Vincenty's distance along it is exact).
constexpr double kDegree = 111319.49079327357;

// Only metres lacks a default, so {500} is a point without a time, while {500, 0} has one.
struct Pt {
    double metres;        // along the equator
    int64_t seconds = -1; // from 1700000000; -1: no time
    uint16_t heartRate = Waypoint::kNoHeartRate;
    double elevation = kNoValue;
};

// Appends to a route or a segment alike. Dividing by kDegree turns metres into degrees of
// longitude, so points at 0, 1000 and 3000 make a length of 3.000 km.
template <class List> void Fill(List& list, std::initializer_list<Pt> points)
{
    for (const Pt& p : points) {
        auto w = std::make_unique<Waypoint>();
        w->m_lon = p.metres / kDegree;
        w->m_time = p.seconds < 0 ? kNoTime : 1700000000 + p.seconds;
        w->m_heartRate = p.heartRate;
        w->m_ele = p.elevation;
        list.m_points.Add(std::move(w));
    }
}

class ProjectTreeTextsTest : public TreeFixture {
protected:
    // The base class makes the document, so it runs first. Segments stay apart to give "trk 0 seg
    // 0" a row of its own, and with a threshold of 0 the drop from 130 to 110 counts in full.
    void SetUp() override
    {
        TreeFixture::SetUp();
        Settings s = doc->GetSettings();
        s.m_ConcatTrkSeg = false;
        s.m_AscDscThreshold = 0;
        doc->ApplySettings(s);
    }
    // Takes the column's number as SetColumns does and looks up where it stands among the shown
    // ones. The column must be shown and the item must have a row. Refresh comes first because an
    // update only marks the tree dirty.
    std::wstring Cell(const char* words, int column)
    {
        tree->Refresh();
        const int position = tree->GetLayout().PositionOf(column);
        return tree->FindRow(At(words))->cells.at(static_cast<size_t>(position));
    }
};

TEST_F(ProjectTreeTextsTest, EmptyCellsWhereAFigureHasNoValue)
{
    ProjectData p;
    p.m_name = L"Trip";
    Route* timed = p.m_routes.Add(std::make_unique<Route>());
    timed->m_name = L"timed";
    timed->m_comment = L"line one\r\nline two";
    // 3000 m in 300 s is 10 m/s, hence 36.0 km/h, 100 s a kilometre and 10 s for 100 m. A leg
    // counts with the heart rate of its end point, so the 120 of the first point does not enter
    // the average.
    Fill(*timed, {{0, 0, 120, 100}, {1000, 100, 140, 130}, {3000, 300, 160, 110}});
    Route* untimed = p.m_routes.Add(std::make_unique<Route>());
    untimed->m_name = L"untimed";
    Fill(*untimed, {{0}, {500}});
    Route* instant = p.m_routes.Add(std::make_unique<Route>());
    // Equal times give a duration of 0, which is a value and is shown, unlike the missing duration
    // of the route above.
    Fill(*instant, {{0, 10}, {500, 10}});
    Track* track = p.m_tracks.Add(std::make_unique<Track>());
    track->m_name = L"T";
    Fill(*track->m_segments.Add(std::make_unique<TrkSeg>()), {{0, 0}, {2000, 200}});
    Open(std::move(p));
    tree->SetColumns({0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 23, 24}, nullptr);

    // The Routes row adds up its items: 3 + 2 + 2 points are 7, and 3.000 + 0.500 + 0.500 km are
    // 4.000.
    const struct {
        const char* row;
        int column;
        const wchar_t* text;
    } cells[] = {
        {"rte 0", 1, L"line one · line two"},
        {"rte 0", 3, L"3.000"},
        {"rte 0", 4, L"00:05:00.0"},
        {"rte 0", 5, L"36.0"},
        {"rte 0", 7, L"00:00:10.0"},
        {"rte 0", 8, L"00:01:40.0"},
        {"rte 0", 9, L"30"},
        {"rte 0", 10, L"-20"},
        {"rte 0", 23, L"153"}, // (140*100 + 160*200) / 300
        {"rte 0", 24, L""},    // no cadence
        {"rte 1", 3, L"0.500"},
        {"rte 1", 4, L""}, // no times: no duration, speed or pace
        {"rte 1", 5, L""},
        {"rte 1", 8, L""},
        {"rte 1", 9, L""}, // no elevations
        {"rte 1", 23, L""},
        {"rte 2", 0, L""},
        {"rte 2", 4, L"00:00:00.0"},
        {"rte 2", 5, L""}, // a duration of 0 has no speed
        {"rte 2", 8, L"00:00:00.0"},
        {"rtes", 0, L"Routes (3)"},
        {"rtes", 1, L""},
        {"rtes", 2, L"7"},
        {"rtes", 3, L"4.000"},
        {"rtes", 4, L"00:05:00.0"}, // durations without a value are left out of the sum
        {"rtes", 5, L""},           // no speeds and paces on lists
        {"rtes", 8, L""},
        {"rtes", 9, L"30"},
        {"rtes", 23, L"153"},
        {"trk 0", 1, L""},
        {"trk 0 seg 0", 0, L"Segment"}, // an unnamed segment
        {"trk 0 seg 0", 5, L"36.0"},
        {"trks", 0, L"Tracks (1)"},
        {"wpts", 0, L"Waypoints"},
        {"wpts", 2, L"0"},
        {"wpts", 3, L""},
        {"project", 0, L"Trip"},
        {"project", 3, L""},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::string(c.row) + " column " + std::to_string(c.column));
        EXPECT_EQ(Cell(c.row, c.column), c.text);
    }

    // Imperial units change titles and texts.
    Settings s = doc->GetSettings();
    // 3000 m / 1609.344 is 1.864 mi, and 30 m / 0.3048 is 98.4 ft, shown as 98.
    s.m_SystemOfMeasurement = 1;
    doc->ApplySettings(s);
    EXPECT_EQ(tree->GetColumnTitle(tree->GetLayout().PositionOf(3)), L"Total[mi]");
    EXPECT_EQ(Cell("rte 0", 3), L"1.864");
    EXPECT_EQ(Cell("rte 0", 9), L"98");
}

TEST_F(ProjectTreeTextsTest, TextsAreComputedOncePerPaint)
{
    ProjectData p;
    Fill(*p.m_routes.Add(std::make_unique<Route>()), {{0, 0}, {1000, 100}});
    Open(std::move(p));
    EXPECT_TRUE(tree->Refresh());
    EXPECT_FALSE(tree->Refresh()) << "a repaint without an update recomputes nothing";
    // The update does no work on the texts itself; they wait for the next Refresh, which returns
    // true when it has recomputed them.
    doc->BroadcastUpdate(nullptr, UpdateCode::VisibleState, nullptr);
    EXPECT_TRUE(tree->IsDirty());
    EXPECT_TRUE(tree->Refresh());
}

TEST_F(ProjectTreeTextsTest, CsvHasEveryShownFieldQuotedWhereNeeded)
{
    ProjectData p;
    Route* route = p.m_routes.Add(std::make_unique<Route>());
    // The name holds both the separator and quotes, so its field is quoted and each inner quote is
    // doubled.
    route->m_name = L"Walk; part \"2\"";
    Fill(*route, {{0, 0}, {1500, 100}});
    Track* track = p.m_tracks.Add(std::make_unique<Track>());
    track->m_name = L"T";
    Fill(*track->m_segments.Add(std::make_unique<TrkSeg>()), {{0, 0}, {2000, 200}});
    Open(std::move(p));
    tree->SetColumns({0, 3, 4}, nullptr);
    Settings s = doc->GetSettings();
    s.m_CopyCsvSeparator = L";";
    doc->ApplySettings(s);

    // The argument is the decimal separator; the field separator comes from the settings. Every
    // field is followed by a separator, the last one too, and the last row has no line break. With
    // ";" between the fields, 1,500 needs no quotes.
    EXPECT_EQ(tree->MakeCsvText(L","), L"Name;Total[km];Total Time;\r\n"
                                       L"Waypoints;;;\r\n"
                                       L"Routes (1);1,500;00:01:40,0;\r\n"
                                       L"\"Walk; part \"\"2\"\"\";1,500;00:01:40,0;\r\n"
                                       L"Tracks (1);2,000;00:03:20,0;\r\n"
                                       L"T;2,000;00:03:20,0;\r\n"
                                       L"Segment;2,000;00:03:20,0;");
    EXPECT_EQ(Cell("rte 0", 3), L"1.500") << "the tree keeps its decimal point";

    s.m_ConcatTrkSeg = true;
    // The setting holds a backslash and a "t", which come out as one tab. The route's name no
    // longer contains the separator but stays quoted because of its own quotes.
    s.m_CopyCsvSeparator = L"\\t";
    doc->ApplySettings(s);
    doc->BroadcastUpdate(nullptr, UpdateCode::ConcatTrackSegments, nullptr);
    EXPECT_EQ(tree->MakeCsvText(L"."), L"Name\tTotal[km]\tTotal Time\t\r\n"
                                       L"Waypoints\t\t\t\r\n"
                                       L"Routes (1)\t1.500\t00:01:40.0\t\r\n"
                                       L"\"Walk; part \"\"2\"\"\"\t1.500\t00:01:40.0\t\r\n"
                                       L"Tracks (1)\t2.000\t00:03:20.0\t\r\n"
                                       L"T\t2.000\t00:03:20.0\t")
        << "hidden segments give no rows";

    // A decimal comma in a list separated by commas keeps the number in its column.
    s.m_CopyCsvSeparator = L",";
    // Segments are still concatenated here, so there are five rows below the title. The row of the
    // waypoints is an empty field and its separator.
    doc->ApplySettings(s);
    tree->SetColumns({3}, nullptr);
    EXPECT_EQ(tree->MakeCsvText(L","),
              L"Total[km],\r\n,\r\n\"1,500\",\r\n\"1,500\",\r\n\"2,000\",\r\n\"2,000\",");
}

} // namespace
} // namespace treetest

// The diagrams pane's logic: stored kinds, curves per kind in both unit systems,
// histogram weights, added items and cursor texts.
#include <cmath>

#include <gtest/gtest.h>

#include "PaneTestUtil.h"
#include "core/services/UpdateCode.h"
#include "model/items/NoValue.h"
#include "model/items/Track.h"
#include "model/settings/Profile.h"
#include "views/panes/DiagramsPane.h"

using namespace panetest;

namespace {

// Joins one pane to the fixture's document. The pane is a member and so outlives each test body,
// which is why TearDown takes it off the document before the base class tears down.
class DiagramsPaneTest : public lvtest::DocFixture {
protected:
    // Left to each test, because the tests of stored kinds and of the tables need no document.
    // TearDown still calls RemoveObserver after those, so that call has to accept a pane that was
    // not added.
    void Attach() { doc->AddObserver(&pane); }
    void TearDown() override
    {
        doc->RemoveObserver(&pane);
        DocFixture::TearDown();
    }
    // Fills the slots from the first in list order; slots past the end of the list keep their
    // kind. The pane has four slots, so pass four kinds at most. This only lays the slots out:
    // select an item or call Rebuild afterwards to get curves.
    void SetKinds(std::initializer_list<int> kinds)
    {
        int i = 0;
        for (int kind : kinds)
            pane.GetSlot(i++).kind = kind;
        pane.Layout();
    }
    // System 0 is metric, 1 imperial. The units update is handed straight to the pane, so the
    // switch does not depend on Attach having been called.
    void UseSystem(int system)
    {
        Settings settings = doc->GetSettings();
        settings.m_SystemOfMeasurement = system;
        doc->ApplySettings(settings);
        pane.OnUpdate(nullptr, UpdateCode::SettingsUnits, nullptr);
    }
    DiagramsPane pane;
};

} // namespace

// One unknown key or too few keys drop the whole stored list: in the second row ELEVATION and
// GRADIENT are valid, yet all four slots end at 0, which is NONE.
TEST_F(DiagramsPaneTest, StoredKindsNeedFourKnownKeys)
{
    const struct {
        const wchar_t* stored;
        int kinds[4];
    } rows[] = {
        {L"ELEVATION,GRADIENT,CUR_SPEED_2,HISTOGRAM_BPM", {1, 2, 5, 37}},
        {L"ELEVATION,GRADIENT,NO_SUCH_KIND,NONE", {0, 0, 0, 0}},
        {L"ELEVATION", {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << WideToUtf8(row.stored));
        ProfileWriteString(L"Appearance\\DlgDiagrams", L"GraphTypes", row.stored);
        // A new pane for each row, so that kinds loaded for one row cannot show up in the next.
        DiagramsPane fresh;
        fresh.LoadKinds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fresh.GetSlot(i).kind, row.kinds[i]);
    }
    // The fixture's pane has loaded nothing, so its other three slots are still NONE, and saving
    // replaces the list left by the last row.
    pane.GetSlot(2).kind = DiagramKind::kTimeDaytime;
    pane.SaveKinds();
    EXPECT_EQ(ProfileGetString(L"Appearance\\DlgDiagrams", L"GraphTypes", L""),
              L"NONE,NONE,TIME_DAYTIME,NONE");
}

// A slot stores its kind as an index into the table of the current system. Both tables must
// therefore have the same key in the same row, or a change of units would turn a slot into another
// diagram.
TEST_F(DiagramsPaneTest, TablesHaveTheSameRowsInBothSystems)
{
    const auto& metric = DiagramKinds(0);
    const auto& imperial = DiagramKinds(1);
    ASSERT_EQ(metric.size(), 44u);
    ASSERT_EQ(imperial.size(), 44u);
    for (size_t i = 0; i < metric.size(); ++i)
        EXPECT_EQ(metric[i].key, imperial[i].key);
    EXPECT_EQ(metric[19].key, L"AVR3_PACE_2");
    EXPECT_EQ(metric[19].title, L"Avr. 1km Pace [/km]");
    EXPECT_EQ(imperial[20].title, L"Split 100yd Speed [yd/s]");
    EXPECT_EQ(imperial[19].channel, 8);
    EXPECT_NEAR(imperial[19].convert(1), 1609.344, 1e-9); // seconds per mile at 1 m/s
    // Row 5 is CUR_SPEED_2: 10 m/s times 3.6 gives 36 km/h.
    EXPECT_NEAR(metric[5].convert(10), 36, 1e-12);
    EXPECT_TRUE(DiagramKind::IsPace(31));
    EXPECT_FALSE(DiagramKind::IsPace(29));
}

TEST_F(DiagramsPaneTest, NothingShownWithoutKindsOrItem)
{
    Attach();
    Track* track = AddEquatorTrack(*doc, 10, 0.01);
    Select(*doc, ItemOf(track));
    // Stays true for the rest of the test, so the answers of IsPrintable change only with the
    // kinds and the item.
    pane.SetWindowExists(true);
    EXPECT_FALSE(pane.IsPrintable()); // all four NONE
    SetKinds({DiagramKind::kElevation});
    // The track was selected while all kinds were NONE, so the chart for the new kind has to be
    // built by hand here.
    pane.Rebuild(false, false);
    EXPECT_TRUE(pane.IsPrintable());
    Select(*doc, MetaItem());
    EXPECT_FALSE(pane.IsPrintable());
    EXPECT_FALSE(pane.GetSlot(0).chart.m_plotVisible);
}

// The expected values come from the raw series through the convert function of the table in use,
// so the same loop checks both unit systems.
TEST_F(DiagramsPaneTest, CurvesCarryTheConvertedChannel)
{
    Attach();
    Track* track = AddEquatorTrack(*doc, 10, 0.01, 5);
    SetKinds({DiagramKind::kElevation, DiagramKind::kFirstSpeed + 1, DiagramKind::kFirstSpeed + 3,
              DiagramKind::kTimeElapsed});
    Select(*doc, ItemOf(track));
    for (int system : {0, 1}) {
        SCOPED_TRACE(system);
        UseSystem(system);
        PointSeries& series = pane.GetItemSeries();
        const auto& kinds = pane.Kinds();
        for (int slot = 0; slot < 4; ++slot) {
            const DiagramKind& kind = kinds[static_cast<size_t>(pane.GetSlot(slot).kind)];
            const ChartCurve* curve = pane.GetSlot(slot).chart.GetCurve(0);
            ASSERT_NE(curve, nullptr);
            ASSERT_EQ(curve->points.size(), series.GetRecordCount());
            EXPECT_EQ(pane.GetSlot(slot).chart.GetTitle(), kind.title + L" - Track");
            for (unsigned i = 1; i < series.GetRecordCount(); ++i) {
                double v = series.GetValue(i, kind.channel);
                // The tolerance is relative: a converted value of 100 may differ by 1e-7, a value
                // of 0 not at all.
                EXPECT_NEAR(curve->points[i].y, kind.convert(v), 1e-9 * std::fabs(kind.convert(v)));
            }
        }
        // The x axis reads km or mi.
        EXPECT_EQ(pane.GetSlot(0).chart.GetXAxis().title, system ? L"mi" : L"km");
        // Only the last chart shows the x axis.
        EXPECT_FALSE(pane.GetSlot(0).chart.m_axesFlags & ElevationChart::kXAxis);
        EXPECT_TRUE(pane.GetSlot(3).chart.m_axesFlags & ElevationChart::kXAxis);
    }
}

TEST_F(DiagramsPaneTest, HistogramWeightsAddUpToTheDistance)
{
    Attach();
    // Ups and downs: gradients of both signs.
    std::vector<TrackPoint> points;
    // Points are about 111 m apart and their elevations step by +7, -21, +35, -49, +63 and -35 m,
    // then repeat, so climbs and descents of different steepness fall into different bins.
    for (int i = 0; i < 30; ++i)
        points.push_back({i * 0.001, 100.0 + (i % 6) * 7.0 * (i % 2 ? 1 : -1), 0});
    Track* track = AddTrack(*doc, points);
    SetKinds({DiagramKind::kGradientHistogram});
    Select(*doc, ItemOf(track));
    PointSeries& series = pane.GetItemSeries();
    const ElevationChart& chart = pane.GetSlot(0).chart;
    const ChartCurve* curve = chart.GetCurve(0);
    ASSERT_NE(curve, nullptr);
    // Preset 0: eight bounds, seven bins, 5 points each and one more.
    ASSERT_EQ(curve->points.size(), 36u);
    double sum = 0;
    // Reads the second of each bin's five points, indices 1, 6, 11 up to 31. Its x is the distance
    // covered in that bin, so the seven together must give the track's length.
    for (int bin = 0; bin < 7; ++bin)
        sum += curve->points[static_cast<size_t>(5 * bin + 1)].x;
    double total = series.GetValue(series.GetRecordCount() - 1, PointSeries::kDistance);
    EXPECT_NEAR(sum, total, 1e-3);
    EXPECT_EQ(curve->points.back().x, total);
    // Seven bins have six borders between them, and there are six labels.
    EXPECT_EQ(chart.GetLabels().size(), 6u);
    EXPECT_EQ(chart.GetLabels().front().text, L"-12.0 % ");
    EXPECT_EQ(chart.m_axesFlags, ElevationChart::kXAxis); // no left axis, the x axis as the last chart
}

TEST_F(DiagramsPaneTest, AddedItemsKeepThreeAndTakeTheirColours)
{
    Attach();
    SetKinds({DiagramKind::kElevation});
    Track* shown = AddEquatorTrack(*doc, 5, 0.01, 1, L"Shown");
    Select(*doc, ItemOf(shown));
    std::vector<Track*> others;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
        others.push_back(AddEquatorTrack(*doc, 5, 0.01, 2, name));
        pane.AddItem(ItemOf(others.back()));
    }
    // The fourth item pushes out the oldest: after A, B, C and D the list holds B, C and D, so its
    // first entry is others[1].
    ASSERT_EQ(pane.GetAddedItems().size(), 3u);
    EXPECT_TRUE(pane.GetAddedItems()[0] == ItemOf(others[1]));
    const ElevationChart& chart = pane.GetSlot(0).chart;
    ASSERT_EQ(chart.GetCurveCount(), 4);
    // Curve 0 is the selected track and added item i is curve i + 1. The colours are red, green,
    // blue and red again, with red in the low byte.
    EXPECT_EQ(chart.GetCurve(0)->color, 255u);
    EXPECT_EQ(chart.GetCurve(1)->color, 0x8000u);
    EXPECT_EQ(chart.GetCurve(2)->color, 0xFF0000u);
    EXPECT_EQ(chart.GetCurve(3)->color, 255u);
    EXPECT_EQ(chart.GetCurve(1)->name, L"B");
    EXPECT_EQ(chart.m_legendMode, ElevationChart::kLegendAuto);
    EXPECT_EQ(chart.GetTitle(), L"Elevation [m]"); // the last item's rebuild title
}

TEST_F(DiagramsPaneTest, TemperatureCursorInImperialUnits)
{
    Attach();
    UseSystem(1);
    // The middle point has no temperature.
    Track* track = AddTrack(*doc, {{0, 100, 0, 20}, {0.01, 100, 0}, {0.02, 100, 0, 25}});
    SetKinds({DiagramKind::kCurTemperature});
    Select(*doc, ItemOf(track));
    pane.SetCursorToPoint(0, false);
    std::wstring text;
    pane.GetSlot(0).chart.GetCursorLine(nullptr, &text);
    // 20 degrees Celsius times 9/5 plus 32 gives 68.0.
    EXPECT_EQ(text, L"0.0 mi \u00B7 68.0\u00B0F");
    pane.SetCursorToPoint(1, false);
    pane.GetSlot(0).chart.GetCursorLine(nullptr, &text);
    // Point 1 lies about 1113 m along, or 0.7 mi. Its missing temperature is shown as dashes and
    // not interpolated from the 20 and 25 degrees beside it.
    EXPECT_EQ(text, L"0.7 mi \u00B7 -- \u00B0F");
}

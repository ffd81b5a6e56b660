// The elevation pane's logic over a document: curves per toggle, the ground model's
// spacing, waypoint labels, the cursor and the click broadcast.
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "PaneTestUtil.h"
#include "../controls/ChartTestUtil.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/NoValue.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "platform/gui/DC.h"
#include "views/panes/ElevationPane.h"

using namespace panetest;

namespace {

class ElevationPaneTest : public lvtest::DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        doc->AddObserver(&pane);
    }
    void TearDown() override
    {
        doc->RemoveObserver(&pane);
        DocFixture::TearDown();
    }
    std::vector<std::wstring> CurveNames()
    {
        std::vector<std::wstring> names;
        for (int c = 0; c < pane.Chart().GetCurveCount(); ++c)
            names.push_back(pane.Chart().GetCurve(c)->name);
        return names;
    }
    void UseLocalSource()
    {
        Settings settings = doc->GetSettings();
        for (int k = 0; k < kElevSourceCount; ++k)
            settings.m_ElevSources[k] = k == kElevSrtm3Local ? 1 : 0;
        doc->ApplySettings(settings);
        doc->RebuildElevationSources();
    }
    void Change(void (*edit)(Settings&))
    {
        Settings settings = doc->GetSettings();
        edit(settings);
        doc->ApplySettings(settings);
    }

    ElevationPane pane;
};

} // namespace

TEST_F(ElevationPaneTest, CurvesFollowTheToggles)
{
    Track* track = AddEquatorTrack(*doc, 50, 0.01, 3);
    Select(*doc, ItemOf(track));
    ASSERT_EQ(pane.Chart().GetCurveCount(), 1);
    EXPECT_EQ(pane.Chart().GetTitle(), L"Elevation");
    EXPECT_TRUE(pane.Chart().m_plotVisible);
    EXPECT_NE(CurveNames()[0].find(L"Track\n"), std::wstring::npos);
    EXPECT_NE(CurveNames()[0].find(L"+, "), std::wstring::npos);
    EXPECT_NE(CurveNames()[0].find(L"max 247 m, min 100 m"), std::wstring::npos);

    pane.SetToggle(ElevationPane::kGradient, true);
    pane.SetToggle(ElevationPane::kAscent, true);
    EXPECT_EQ(CurveNames().size(), 3u);
    EXPECT_EQ(CurveNames()[1], L"Gradient [%]");
    EXPECT_EQ(CurveNames()[2], L"Ascent");
    EXPECT_TRUE(pane.Chart().m_axesFlags & ElevationChart::kRightAxis);
    EXPECT_EQ(pane.Chart().GetY2Axis().min, -pane.Chart().GetY2Axis().max); // symmetric about 0

    pane.SetToggle(ElevationPane::kSmooth, true);
    EXPECT_EQ(pane.Chart().GetTitle(), L"Elevation (smoothed)");

    // The ground model needs a local source: without one its flag stays off.
    Change([](Settings& s) {
        for (int k = 0; k < kElevSourceCount; ++k)
            s.m_ElevSources[k] = 0;
    });
    doc->RebuildElevationSources();
    pane.SetToggle(ElevationPane::kGroundModel, true);
    EXPECT_FALSE(pane.IsGroundModelAvailable());
    EXPECT_FALSE(pane.GetToggle(ElevationPane::kGroundModel));
}

TEST_F(ElevationPaneTest, ItemsWithoutProfileClearOrShowNoData)
{
    Track* track = AddTrack(*doc, {{0, kNoValue, 0}, {0.01, kNoValue, 0}});
    Select(*doc, ItemOf(track));
    pane.SetToggle(ElevationPane::kGradient, true);
    ASSERT_EQ(pane.Chart().GetCurveCount(), 1); // no gradient without elevations
    EXPECT_NE(CurveNames()[0].find(L"no elevation data"), std::wstring::npos);

    MetaItem waypoints;
    waypoints.SetWaypointList(&doc->GetProject().m_waypoints);
    Select(*doc, waypoints);
    EXPECT_EQ(pane.Chart().GetCurveCount(), 0);
    EXPECT_FALSE(pane.Chart().m_plotVisible);
    EXPECT_EQ(pane.Chart().GetTitle(), L"");
    EXPECT_FALSE(pane.IsPrintable());
}

TEST_F(ElevationPaneTest, FlatProfileGetsARangeOfTwoMetres)
{
    Track* track = AddEquatorTrack(*doc, 5, 0.01, 0);
    Select(*doc, ItemOf(track));
    EXPECT_EQ(pane.Chart().GetYAxis().min, 99);
    EXPECT_EQ(pane.Chart().GetYAxis().max, 101);
}

TEST_F(ElevationPaneTest, GroundModelSpacingCases)
{
    UseLocalSource();
    const struct {
        double spacing;
        int limit;
        int points;      // of the track, 0.01 degrees (about 1113 m) apart
        unsigned expect; // ground-model points
        bool atMost;     // `expect` is a bound
    } rows[] = {
        {300, 10000, 10, 10 + 9 * 3, false}, // every gap of 1113 m cut in 4
        {0, 10000, 10, 10000 + 10, true},    // spacing from the limit: D / (L - n)
        {0, 0, 10, 10, false},               // no limit, no spacing: nothing inserted
        {NAN, 0, 10, 10, false},
        {NAN, 10000, 10, 10, false},
        {300, 5, 10, 10, false},      // more points than the limit
        {300, 20, 10, 10 + 9, false}, // the limit stretches the spacing to D / 10
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.spacing << " " << row.limit);
        Settings settings = doc->GetSettings();
        settings.m_AscDscDist = row.spacing;
        settings.m_AscDscSampleLimit = row.limit;
        doc->ApplySettings(settings);
        Track* track = AddEquatorTrack(*doc, row.points, 0.01);
        Select(*doc, ItemOf(track));
        pane.SetToggle(ElevationPane::kGroundModel, true);
        ASSERT_TRUE(pane.GetToggle(ElevationPane::kGroundModel));
        unsigned count = pane.GetGroundModelPoints().m_points.GetCount();
        if (row.atMost) {
            EXPECT_LE(count, row.expect);
            EXPECT_GT(count, row.expect / 2);
        } else {
            EXPECT_EQ(count, row.expect);
        }
        // The fake local source answers every point.
        EXPECT_NE(CurveNames().back().find(L"DGM"), std::wstring::npos);
    }
}

TEST_F(ElevationPaneTest, WaypointsNearTheTrackBecomeLabels)
{
    Change([](Settings& s) {
        s.m_ElevShowWaypoints = true;
        s.m_ElevProximity = 1000;
        s.m_ElevProximityLimit = 2000;
        s.m_ElevProximityLabel = 500;
    });
    Track* track = AddEquatorTrack(*doc, 11, 0.01);
    const double metresPerDegree = 6366707.0 * M_PI / 180; // the sphere the pane measures on
    const struct {
        const wchar_t* name;
        double lon, offset;
        const wchar_t* label;
    } rows[] = {
        {L"Far", 0.025, 700, L"Far (700 m)"}, {L"Near", 0.065, 300, L"Near"}, {L"Out", 0.05, 1500, nullptr}};
    for (const auto& row : rows) {
        auto p = std::make_unique<Waypoint>();
        p->SetName(row.name);
        p->m_lon = row.lon;
        p->m_lat = row.offset / metresPerDegree;
        doc->GetProject().m_waypoints.m_points.Add(std::move(p));
    }
    Select(*doc, ItemOf(track));
    const auto& labels = pane.Chart().GetLabels();
    ASSERT_EQ(labels.size(), 2u);
    PointSeries& series = pane.GetItemSeries();
    double total = series.GetValue(series.GetRecordCount() - 1, PointSeries::kDistance);
    auto label = labels.begin();
    EXPECT_EQ(label->text, L"Far (700 m)");
    EXPECT_NEAR(label->position, total * 0.25, 1);
    ++label;
    EXPECT_EQ(label->text, L"Near");
    EXPECT_NEAR(label->position, total * 0.65, 1);

    // A segment gets none.
    MetaItem segment;
    segment.SetTrackSegment(track->m_segments.GetAt(0), track);
    Select(*doc, segment);
    EXPECT_TRUE(pane.Chart().GetLabels().empty());
}

TEST_F(ElevationPaneTest, ClickBroadcastsThePointAndFocusMovesTheCursor)
{
    Track* track = AddEquatorTrack(*doc, 11, 0.01);
    Select(*doc, ItemOf(track));
    lvtest::RecordingView view(fakes.log);
    doc->AddView(&view);
    PointSeries& series = pane.GetItemSeries();
    double x = series.GetValue(4, PointSeries::kDistance);
    pane.OnChartNotify({ChartNotify::kPlotClick, x + 10, 0});
    EXPECT_EQ(fakes.log.back(), "update 34");
    double cursor = 0;
    std::wstring text;
    EXPECT_TRUE(pane.Chart().GetCursorLine(&cursor, &text));
    EXPECT_EQ(cursor, x);
    EXPECT_EQ(text.substr(0, 14), L"104 m \u00B7 4.5 km");

    pane.OnChartNotify({ChartNotify::kOtherClick, 0, 0});
    EXPECT_FALSE(pane.Chart().GetCursorLine(nullptr, nullptr));

    // A point focused elsewhere: the cursor goes there.
    MetaItem segment;
    segment.SetTrackSegment(track->m_segments.GetAt(0), track);
    CUpdateHint hint(segment, 7);
    doc->BroadcastUpdate(nullptr, kUpdateTracker, &hint);
    EXPECT_TRUE(pane.Chart().GetCursorLine(&cursor, nullptr));
    EXPECT_EQ(cursor, series.GetValue(7, PointSeries::kDistance));
    doc->RemoveView(&view);
}

TEST_F(ElevationPaneTest, RemovingTheTrackClearsThePane)
{
    Track* track = AddEquatorTrack(*doc, 5, 0.01);
    Select(*doc, ItemOf(track));
    MetaItem tracks;
    tracks.SetTrackList(&doc->GetProject().m_tracks);
    CUpdateHint hint(tracks, IndexSet(0));
    doc->BroadcastUpdate(nullptr, kUpdateRemoving, &hint);
    EXPECT_EQ(pane.GetItem().GetKind(), MetaItem::kNone);
}

TEST_F(ElevationPaneTest, AspectRatioKeepsTheTopLeftCorner)
{
    EXPECT_EQ(ElevationPane::KeepAspect(CRect(10, 20, 410, 420), CSize(200, 100)), CRect(10, 20, 410, 220));
    EXPECT_EQ(ElevationPane::KeepAspect(CRect(10, 20, 410, 120), CSize(200, 100)), CRect(10, 20, 210, 120));
    EXPECT_EQ(ElevationPane::KeepAspect(CRect(0, 0, 50, 50), CSize(0, 0)), CRect(0, 0, 50, 50));
}

TEST_F(ElevationPaneTest, PrintingShowsTheFullRangeUnlessAskedAndKeepsTheZoom)
{
    Track* track = AddEquatorTrack(*doc, 11, 0.01, 10);
    Select(*doc, ItemOf(track));
    pane.SetWindowExists(true);
    ASSERT_TRUE(pane.IsPrintable());
    pane.Chart().SetClientSize(CSize(400, 200));
    double min = 0, max = 0;
    pane.HorizontalSlider().GetMinMax(min, max);
    pane.HorizontalSlider().SetRange(min + 1000, min + 3000, true); // zoomed in
    ASSERT_EQ(pane.Chart().GetXAxis().min, min + 1000);

    for (bool preserveRange : {false, true}) {
        SCOPED_TRACE(preserveRange);
        charttest::RecordingDC printer;
        printer.m_printing = true;
        printer.m_dpi = 300;
        pane.SetPrintOptions(preserveRange, true);
        CPrintInfo info;
        pane.BeginPrinting(printer, info);
        EXPECT_EQ(info.m_nMaxPage, 1u);
        info.m_rectDraw = CRect(300, 300, 2700, 3300);
        pane.PrintPage(printer, info);
        pane.EndPrinting(printer, info);
        // The page frame keeps the chart's aspect (2:1) from the top-left corner.
        ASSERT_FALSE(printer.rectangles.empty());
        EXPECT_EQ(printer.rectangles.back(), CRect(300, 300, 2700, 1500));
        EXPECT_EQ(info.m_rectDraw, CRect(300, 300, 2700, 3300));
        // The first x tick label: the full range starts at 0.0 km, the zoom at 1.0 km.
        bool fullRange = false;
        for (const auto& text : printer.texts)
            fullRange |= text.text == L"0.0";
        EXPECT_EQ(fullRange, !preserveRange);
        EXPECT_EQ(pane.Chart().GetXAxis().min, min + 1000);
        EXPECT_EQ(pane.Chart().GetXAxis().max, min + 3000);
    }
}

// The elevation pane's logic over a document: curves per toggle, the ground model's
// spacing, waypoint labels, the cursor and the click broadcast.
#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "PaneTestUtil.h"
#include "../controls/ChartTestUtil.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/geo/GeoLine.h"
#include "model/items/NoValue.h"
#include "model/items/Track.h"
#include "model/items/TrkSeg.h"
#include "model/items/Waypoint.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"
#include "platform/gui/DC.h"
#include "views/panes/ElevationPane.h"

using namespace panetest;

namespace {

using LatLon = std::pair<double, double>;

// Runs a peer tool on the given input lines and returns its output, split into numbers.
std::vector<double> RunPeer(const lvtest::TempDir& dir, const std::string& command, const std::string& input)
{
    // Every call writes the same file name, so calls in one directory must follow one another. The
    // quotes in the command keep a path with spaces in one piece.
    const std::string in = (dir / "peer.in").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(in) << input;
    std::string output;
    // A failed command marks the test but does not end it: whatever numbers were read are still
    // returned, so callers check the count before they index.
    EXPECT_EQ(lvtest::RunCommand(command + " < '" + in + "'", &output), 0) << command;
    std::istringstream fields(output);
    std::vector<double> numbers;
    // Stops at the first field that is not a number, so unexpected text in the output shows up as
    // a short result.
    for (double v = 0; fields >> v;)
        numbers.push_back(v);
    return numbers;
}

// The lengths of the legs between neighbouring points, in metres, as geod measures them.
std::vector<double> GeodLegs(const lvtest::TempDir& dir, const std::vector<LatLon>& points)
{
    std::ostringstream input;
    // 17 digits carry a double over unchanged. With the default of 6, 47.012345 would be written
    // as 47.0123, about 5 m away, far beyond the millimetre the gaps are compared to.
    input.precision(17);
    for (size_t i = 1; i < points.size(); ++i)
        input << points[i - 1].first << ' ' << points[i - 1].second << ' ' << points[i].first << ' '
              << points[i].second << '\n';
    // Each line: forward azimuth, back azimuth, distance.
    const std::vector<double> numbers = RunPeer(dir, "geod +ellps=WGS84 -I +units=m -f %.9f", input.str());
    std::vector<double> legs;
    // The distances are the third of every three numbers: indices 2, 5, 8 and so on.
    for (size_t i = 2; i < numbers.size(); i += 3)
        legs.push_back(numbers[i]);
    // The subtraction is unsigned, so `points` must hold at least one point.
    EXPECT_EQ(legs.size(), points.size() - 1);
    return legs;
}

// Attaches the pane in SetUp, so selecting an item in the document is enough to rebuild the chart.
// The pane is detached before the document is torn down.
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
    // Names in chart order: the elevation profile is first and the curves of the toggles follow.
    // The ground-model tests rely on this when they look at the last name.
    std::vector<std::wstring> CurveNames()
    {
        std::vector<std::wstring> names;
        for (int c = 0; c < pane.Chart().GetCurveCount(); ++c)
            names.push_back(pane.Chart().GetCurve(c)->name);
        return names;
    }
    // Turns on the local SRTM3 source and sets all others to 0, so the ground model draws on that
    // one alone. The sources are rebuilt after the settings are applied, since they are made from
    // them.
    void UseLocalSource()
    {
        Settings settings = doc->GetSettings();
        for (int k = 0; k < kElevSourceCount; ++k)
            settings.m_ElevSources[k] = k == kElevSrtm3Local ? 1 : 0;
        doc->ApplySettings(settings);
        doc->RebuildElevationSources();
    }
    // Edits a copy of the settings and applies it, so the document sees the change as one step.
    // The parameter is a plain function pointer: a lambda passed here cannot capture anything.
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
    // Elevations start at 100 m and rise 3 m per point, so the last of 50 is at 100 + 49 * 3 = 247
    // m.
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
    // Asking for the toggle is not enough: the request is dropped while no source can answer, so
    // the flag reads false right after it was set to true.
    pane.SetToggle(ElevationPane::kGroundModel, true);
    EXPECT_FALSE(pane.IsGroundModelAvailable());
    EXPECT_FALSE(pane.GetToggle(ElevationPane::kGroundModel));
}

// Two cases are kept apart. A track without elevations still gets its curve, with a note in the
// name, while an item that is no path at all empties the chart, its title included.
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

// All points are at 100 m, so lowest and highest are equal and the axis would have no height. It
// is widened by 1 m on either side, to 99 and 101.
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
    // With limit 20 and 10 points, the 10018 m of track give a spacing of about 1002 m. Each gap
    // of 1113 m is then cut in 2, which adds 9 points and makes 19, still under the limit. With
    // limit 5 the track alone is over it, so nothing is inserted.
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
        // Each row adds its own track and selects it after the settings are applied, so the pane
        // builds its curves with the row's values. The tracks of earlier rows stay in the project
        // unselected.
        Track* track = AddEquatorTrack(*doc, row.points, 0.01);
        Select(*doc, ItemOf(track));
        pane.SetToggle(ElevationPane::kGroundModel, true);
        ASSERT_TRUE(pane.GetToggle(ElevationPane::kGroundModel));
        unsigned count = pane.GetGroundModelPoints().m_points.GetCount();
        // At D / 9990 each of the 9 gaps is exactly 1110 spacings long, so rounding decides
        // between 1110 and 1111 pieces, that is 9991 or 10000 points. Only a bound is checked for
        // that reason, and the lower one makes sure that points were inserted at all.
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

// The ground model cuts each leg of the path into equal gaps no longer than the spacing, on
// the ellipsoid as geod measures it; a sample limit stretches the spacing to D / (L - n).
TEST_F(ElevationPaneTest, GroundModelGapsMatchGeod)
{
    LV_REQUIRE_TOOL("geod");
    UseLocalSource();
    // Uneven legs north-east, then one south.
    const std::vector<LatLon> path = {
        {47.0, 8.0}, {47.012, 8.018}, {47.015, 8.022}, {47.07, 8.09}, {47.0, 8.09}};
    // Measured once, outside the pane, and used for both the stretched spacing and the expected
    // gaps.
    const std::vector<double> legs = GeodLegs(dir, path);
    double length = 0;
    for (double leg : legs)
        length += leg;
    const int n = static_cast<int>(path.size());
    // In the last row the spacing becomes length / 35, about 520 m. Rounding up adds less than one
    // gap on each of the 4 legs, so there are fewer than 35 + 4 = 39 gaps and fewer than 40
    // points: the limit holds although every leg is rounded up.
    const struct {
        double spacing;
        int limit;
        double used; // the spacing the gaps must keep
    } rows[] = {
        {300, 0, 300},
        {1000, 10000, 1000},
        {300, 40, length / (40 - n)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.spacing << " " << row.limit);
        Settings settings = doc->GetSettings();
        // The pane has to measure on the ellipsoid as geod does; lengths taken on a sphere would
        // miss the 1 mm tolerance.
        settings.m_Method = kGeoVincenty;
        settings.m_AscDscDist = row.spacing;
        settings.m_AscDscSampleLimit = row.limit;
        doc->ApplySettings(settings);
        // The helper places points along the equator only, so the track is made with dummy
        // positions, and the latitudes and longitudes are written over them. This must be finished
        // before Select, which makes the pane read the track.
        Track* track = AddTrack(*doc, std::vector<TrackPoint>(path.size(), {0, 500, 0}));
        for (size_t i = 0; i < path.size(); ++i) {
            Waypoint* p = track->m_segments.GetAt(0)->m_points.GetAt(static_cast<unsigned>(i));
            p->m_lat = path[i].first;
            p->m_lon = path[i].second;
        }
        Select(*doc, ItemOf(track));
        pane.SetToggle(ElevationPane::kGroundModel, true);
        ASSERT_TRUE(pane.GetToggle(ElevationPane::kGroundModel));

        std::vector<double> expected;
        for (double leg : legs) {
            // Rounded up, so no gap is longer than the spacing. The second leg, about 450 m at a
            // spacing of 300, gives ceil(1.5) = 2 gaps of about 225 m; at 1000 it stays whole.
            const double pieces = std::ceil(leg / row.used);
            for (int k = 0; k < pieces; ++k)
                expected.push_back(leg / pieces);
        }
        std::vector<LatLon> model;
        const auto& points = pane.GetGroundModelPoints().m_points;
        for (unsigned i = 0; i < points.GetCount(); ++i)
            model.push_back({points.GetAt(i)->m_lat, points.GetAt(i)->m_lon});
        const std::vector<double> gaps = GeodLegs(dir, model);
        // Fatal on a mismatch, because the loop below indexes both vectors with the same i.
        ASSERT_EQ(gaps.size(), expected.size());
        for (size_t i = 0; i < gaps.size(); ++i) {
            EXPECT_NEAR(gaps[i], expected[i], 0.001) << "gap " << i;
            EXPECT_LE(gaps[i], row.used + 0.001) << "gap " << i;
        }
    }
}

// The offsets fall on either side of two thresholds. Near at 300 m is within the label distance of
// 500 and shows its name alone; Far at 700 m is beyond it and adds the distance; Out at 1500 m
// exceeds the proximity of 1000 and gets no label, though it is below the limit of 2000.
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
        // The track lies on the equator, so the latitude alone sets the distance to it: 700 m is
        // 700 / 111120, or about 0.0063 degrees.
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
    // The track runs from longitude 0 to 0.1, so 0.025 is a quarter of the way and 0.065 is 65 %.
    // Both fall midway between two track points, which shows that the label sits at the foot on
    // the leg and not at the nearest point.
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

// Waypoints put beside the track by GeodSolve on both sides get labels at their along-track
// distance as GeodSolve measures it.
TEST_F(ElevationPaneTest, WaypointLabelsSitAtTheirGeodSolveDistance)
{
    LV_REQUIRE_TOOL("GeodSolve");
    Change([](Settings& s) {
        // Puts the pane on the ellipsoid, so its distances can be compared with those of
        // GeodSolve.
        s.m_Method = kGeoVincenty;
        s.m_ElevShowWaypoints = true;
        s.m_ElevProximity = 1000;
        s.m_ElevProximityLimit = 2000;
        s.m_ElevProximityLabel = 500;
    });
    Track* track = AddEquatorTrack(*doc, 11, 0.01);
    // Azimuth 0 goes north and 180 south. Both cross the equator at a right angle, so the chosen
    // foot is also the nearest place on the track.
    const struct {
        const wchar_t* name;
        double footLon, azimuth, offset;
    } rows[] = {{L"Far", 0.025, 0, 700}, {L"Near", 0.0655, 180, 300}};
    std::vector<double> along;
    for (const auto& row : rows) {
        // From the foot on the track, across it: latitude, longitude, back azimuth.
        const std::vector<double> put = RunPeer(
            dir, "GeodSolve -p 9", StrFormatA("0 %.9f %.9f %.9f\n", row.footLon, row.azimuth, row.offset));
        // Fatal, since a failed run of the tool may return fewer numbers than are indexed below.
        ASSERT_EQ(put.size(), 3u);
        auto p = std::make_unique<Waypoint>();
        p->SetName(row.name);
        p->m_lat = put[0];
        p->m_lon = put[1];
        doc->GetProject().m_waypoints.m_points.Add(std::move(p));
        // From the track's start to the foot: azimuths and distance.
        const std::vector<double> inverse =
            RunPeer(dir, "GeodSolve -i -p 9", StrFormatA("0 0 0 %.9f\n", row.footLon));
        ASSERT_EQ(inverse.size(), 3u);
        along.push_back(inverse[2]);
    }
    Select(*doc, ItemOf(track));
    const auto& labels = pane.Chart().GetLabels();
    ASSERT_EQ(labels.size(), 2u);
    auto label = labels.begin();
    // Only the start of the text is compared, so the distance printed after the bracket is not
    // checked here; the position is.
    EXPECT_EQ(label->text.rfind(L"Far (", 0), 0u) << WideToUtf8(label->text);
    EXPECT_NEAR(label->position, along[0], 1);
    ++label;
    EXPECT_EQ(label->text, L"Near");
    EXPECT_NEAR(label->position, along[1], 1);
}

TEST_F(ElevationPaneTest, ClickBroadcastsThePointAndFocusMovesTheCursor)
{
    Track* track = AddEquatorTrack(*doc, 11, 0.01);
    Select(*doc, ItemOf(track));
    lvtest::RecordingView view(fakes.log);
    doc->AddView(&view);
    PointSeries& series = pane.GetItemSeries();
    double x = series.GetValue(4, PointSeries::kDistance);
    // The click lands 10 m past point 4, whose next neighbour is about 1113 m further on. The
    // cursor must snap back to the point itself, so it is compared for equality with x.
    pane.OnChartNotify({ChartNotify::kPlotClick, x + 10, 0});
    EXPECT_EQ(fakes.log.back(), "update 34");
    double cursor = 0;
    std::wstring text;
    EXPECT_TRUE(pane.Chart().GetCursorLine(&cursor, &text));
    EXPECT_EQ(cursor, x);
    // Point 4 is at 100 + 4 = 104 m and 4 * 1113 m = 4.5 km from the start.
    EXPECT_EQ(text.substr(0, 14), L"104 m \u00B7 4.5 km");

    // A click outside the plot takes the cursor away, so GetCursorLine returns false; both results
    // may be null when only that answer is wanted.
    pane.OnChartNotify({ChartNotify::kOtherClick, 0, 0});
    EXPECT_FALSE(pane.Chart().GetCursorLine(nullptr, nullptr));

    // A point focused elsewhere: the cursor goes there.
    MetaItem segment;
    segment.SetTrackSegment(track->m_segments.GetAt(0), track);
    // The hint names the segment while the pane shows the whole track. It is the track's only
    // segment, so its point 7 is also record 7 of the series.
    CUpdateHint hint(segment, 7);
    doc->BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
    EXPECT_TRUE(pane.Chart().GetCursorLine(&cursor, nullptr));
    EXPECT_EQ(cursor, series.GetValue(7, PointSeries::kDistance));
    // The view is a local that dies before the document does, so it has to be taken off here.
    doc->RemoveView(&view);
}

TEST_F(ElevationPaneTest, RemovingTheTrackClearsThePane)
{
    Track* track = AddEquatorTrack(*doc, 5, 0.01);
    Select(*doc, ItemOf(track));
    MetaItem tracks;
    tracks.SetTrackList(&doc->GetProject().m_tracks);
    // The hint names the list and the indices to go, not the track, so the pane has to work out
    // that its item is entry 0. The track still exists during this broadcast: the pane lets go of
    // it before its pointer can dangle.
    CUpdateHint hint(tracks, IndexSet(0));
    doc->BroadcastUpdate(nullptr, UpdateCode::Removing, &hint);
    EXPECT_EQ(pane.GetItem().GetKind(), MetaItem::kNone);
}

TEST_F(ElevationPaneTest, AspectRatioKeepsTheTopLeftCorner)
{
    // The largest 2:1 area that fits is kept. 400 x 400 is bound by its width and becomes 400 x
    // 200; 400 x 100 in the next case is bound by its height and becomes 200 x 100. A size of zero
    // has no ratio, so the rectangle comes back unchanged.
    EXPECT_EQ(KeepAspect(CRect(10, 20, 410, 420), CSize(200, 100)), CRect(10, 20, 410, 220));
    EXPECT_EQ(KeepAspect(CRect(10, 20, 410, 120), CSize(200, 100)), CRect(10, 20, 210, 120));
    EXPECT_EQ(KeepAspect(CRect(0, 0, 50, 50), CSize(0, 0)), CRect(0, 0, 50, 50));
}

TEST_F(ElevationPaneTest, PrintingShowsTheFullRangeUnlessAskedAndKeepsTheZoom)
{
    Track* track = AddEquatorTrack(*doc, 11, 0.01, 10);
    Select(*doc, ItemOf(track));
    pane.SetWindowExists(true);
    ASSERT_TRUE(pane.IsPrintable());
    // Sets the 2:1 shape that the printed frame must take over.
    pane.Chart().SetClientSize(CSize(400, 200));
    double min = 0, max = 0;
    pane.HorizontalSlider().GetMinMax(min, max);
    // The zoom covers 1 to 3 km of a track about 11 km long, so it differs from the full range at
    // both ends.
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
        // The page area is 2400 wide, so at 2:1 the frame is 1200 high and ends at 300 + 1200 =
        // 1500.
        EXPECT_EQ(printer.rectangles.back(), CRect(300, 300, 2700, 1500));
        // The caller's rectangle must come back whole, not shrunk to the frame.
        EXPECT_EQ(info.m_rectDraw, CRect(300, 300, 2700, 3300));
        // The first x tick label: the full range starts at 0.0 km, the zoom at 1.0 km.
        bool fullRange = false;
        for (const auto& text : printer.texts)
            fullRange |= text.text == L"0.0";
        EXPECT_EQ(fullRange, !preserveRange);
        // Checked after both rounds: printing the full range changes the axis for a while, and the
        // zoom on screen has to be back afterwards. The second round also starts from it.
        EXPECT_EQ(pane.Chart().GetXAxis().min, min + 1000);
        EXPECT_EQ(pane.Chart().GetXAxis().max, min + 3000);
    }
}

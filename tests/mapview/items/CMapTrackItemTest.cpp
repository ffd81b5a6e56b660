/*
 * Plays edits on a track item, such as dragging, inserting, splitting and marking points, and
 * checks the track they leave in the project and the call on ctrl that made the change. Add puts a
 * track into the project with a selected item on it, Drag runs a whole press, move and release,
 * and Shape reads the result back as pixels. A Ctrl move hands the legs to the item's re-router,
 * whose worker runs beside the test, so a test waits for it before the release. The recorded calls
 * name the target, the index range and the size of the new content.
 */
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "mapview/items/CMapTrackItem.h"
#include "mapview/items/ItemDrawingTestUtil.h"
#include "mapview/items/LabelList.h"
#include "mapview/items/MapItemTestUtil.h"
#include "model/geo/GeoLine.h"
#include "model/items/Track.h"
#include "model/items/TrackStatistics.h"
#include "platform/gui/MessageBox.h"
#include "support/ScriptedMapServer.h"

using itemtest::Geo;
using itemtest::MakeTrack;

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// The project owns the tracks, and items owns the map items that refer to them, so a test that
// plays several rows has to clear both.
class TrackItemTest : public itemtest::ItemTest {
protected:
    CMapTrackItem& Add(std::unique_ptr<Track> track)
    {
        // The raw pointer stays good after the move, as the project now holds the track.
        Track* added = Project().m_tracks.Add(std::move(track));
        items.push_back(std::make_unique<CMapTrackItem>(ctrl.get(), added));
        items.back()->SetSelected(true);
        // Each item has its own allocation, so the reference survives a later push_back.
        return *items.back();
    }
    // The pixels of every segment's points.
    std::vector<Pixels> Shape(unsigned track = 0)
    {
        // One entry per segment, empty ones included. Positions are rounded, since a truncated
        // 99.9999 would come out as pixel 99.
        std::vector<Pixels> out;
        const Track* t = Project().m_tracks.GetAt(track);
        for (unsigned s = 0; s < t->m_segments.GetCount(); ++s) {
            out.emplace_back();
            const TrkSeg* seg = t->m_segments.GetAt(s);
            for (unsigned i = 0; i < seg->m_points.GetCount(); ++i)
                out.back().emplace_back(
                    static_cast<int>(std::lround(seg->m_points.GetAt(i)->m_lon / 0.001)),
                    static_cast<int>(std::lround((0.6 - seg->m_points.GetAt(i)->m_lat) / 0.001)));
        }
        return out;
    }
    std::unique_ptr<RoutingContext> Routing()
    {
        auto context = std::make_unique<RoutingContext>();
        context->profile = doc->CreatePathProfile();
        return context;
    }
    // Press, move with or without Ctrl (the re-router is waited for), release.
    bool Drag(CMapTrackItem& item, CPoint from, CPoint to, bool withCtrl, IMapServer* edit = nullptr)
    {
        bool alone = false;
        std::unique_ptr<RoutingContext> context = Routing();
        // CanDrag comes before BeginDrag, as for a real press, and the drag starts just when the
        // item also sets alone. On false no move has been made.
        if (!item.CanDrag(&server, from, &alone) || !alone || !item.BeginDrag(&server, from, context))
            return false;
        // edit replaces the map for the move alone; press and release go through the plain grid.
        item.DragMove(edit ? edit : &server, to, withCtrl);
        // Without the wait the release could come while a leg is still being computed, and the
        // outcome would depend on timing.
        item.GetRerouter().Wait();
        return item.EndDrag(&server, to);
    }

    std::vector<std::unique_ptr<CMapTrackItem>> items;
};

// The grid server's own legs run along x first and then along y: from (300, 100) to (400, 150) the
// leg turns at (400, 100), and from there to (500, 100) at (500, 150). These corners are the extra
// points in the Ctrl rows.
TEST_F(TrackItemTest, DragReplacesTheStretchBetweenTheAnchors)
{
    // A call gives the replaced range as the first index and one past the last: 3 4 takes out
    // point 3, 2 4 takes out points 2 and 3. The number in segment(n) says how many points go in.
    struct Row {
        const char* name;
        bool ctrl;
        std::vector<int> marks; // flat indices clicked before the drag
        std::string call;
        std::vector<Pixels> shape;
        std::vector<int> marksAfter;
    };
    // Points at x = 100, 200 ... 600 on y = 100; point 3 (x = 400) goes to (400, 150).
    const Row rows[] = {
        {"plain drag: straight",
         false,
         {},
         "ReplaceRange segment 0.0 3 4 segment(1)",
         {{{100, 100}, {200, 100}, {300, 100}, {400, 150}, {500, 100}, {600, 100}}},
         {}},
        {"ctrl: the two legs follow the map",
         true,
         {},
         "ReplaceRange segment 0.0 3 4 segment(3)",
         {{{100, 100}, {200, 100}, {300, 100}, {400, 100}, {400, 150}, {500, 150}, {500, 100}, {600, 100}}},
         {}},
        {"two marks hide the stretch",
         false,
         {1, 4},
         "ReplaceRange segment 0.0 2 4 segment(1)",
         {{{100, 100}, {200, 100}, {400, 150}, {500, 100}, {600, 100}}},
         {1, 3}},
        {"a mark on the grabbed point starts there",
         true,
         {3},
         "ReplaceRange segment 0.0 3 4 segment(2)",
         {{{100, 100}, {200, 100}, {300, 100}, {400, 150}, {500, 150}, {500, 100}, {600, 100}}},
         {3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Project().m_tracks.DeleteAll();
        // The old items still refer to the track just deleted, so they have to go before the next
        // one is added.
        items.clear();
        ctrl->calls.clear();
        CMapTrackItem& item =
            Add(MakeTrack(L"T", {{{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}, {600, 100}}}));
        // Turns a flat index into its pixel: mark 4 is clicked at x = 500.
        for (int mark : row.marks)
            ASSERT_TRUE(item.ToggleMark(&server, CPoint(100 + 100 * mark, 100)));
        ASSERT_TRUE(Drag(item, CPoint(400, 100), CPoint(400, 150), row.ctrl));
        // The drag commits once, on release. A call made during the move would show up as a second
        // entry.
        EXPECT_EQ(ctrl->calls, std::vector<std::string>{row.call});
        EXPECT_EQ(Shape(), row.shape);
        // Marks on the anchors follow their points.
        std::vector<int> marks;
        for (const TrackPoint& mark : item.GetMarks())
            marks.push_back(mark.index);
        // In the third row two points go out and one comes in, so the mark at 4 is found at 3. The
        // mark at 1 lies before the change and keeps its index.
        EXPECT_EQ(marks, row.marksAfter);
    }
}

TEST_F(TrackItemTest, HiddenPointsAndTheRubberBandWhileDragging)
{
    CMapTrackItem& item =
        Add(MakeTrack(L"T", {{{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}, {600, 100}}}));
    item.ToggleMark(&server, CPoint(200, 100));
    item.ToggleMark(&server, CPoint(500, 100));
    // An empty context is enough for a drag without Ctrl, which asks for no route.
    std::unique_ptr<RoutingContext> context;
    ASSERT_TRUE(item.BeginDrag(&server, CPoint(400, 100), context));
    item.DragMove(&server, CPoint(420, 160), false);
    const TrkSeg* seg = Project().m_tracks.GetAt(0)->m_segments.GetAt(0);
    CPoint out[4];
    EXPECT_EQ(item.PointToClient(&server, seg->m_points.GetAt(2), out, 4), 0) << "hidden between the marks";
    // The result is a count of positions. For the dragged point the item reports the mouse
    // position instead of the pixel at x = 400.
    ASSERT_EQ(item.PointToClient(&server, seg->m_points.GetAt(3), out, 4), 1);
    EXPECT_EQ(out[0], CPoint(420, 160));
    // The marks decide here: without them the previous anchor would be point 2. The next one is 4
    // either way.
    EXPECT_EQ(item.GetPrev().index, 1);
    EXPECT_EQ(item.GetNext().index, 4);
    double length = 0;
    int count = 0;
    item.ComputeLengthAndCount(length, count);
    // Six points less the hidden 2 and 3, plus the mouse position, make five.
    EXPECT_EQ(count, 5) << "the drawn shape counts";
    item.CancelDrag();
    item.ComputeLengthAndCount(length, count);
    // Cancelling brings the hidden points back into the count.
    EXPECT_EQ(count, 6);
}

TEST_F(TrackItemTest, SegmentsJoinOnlyWithTheConcatFlag)
{
    for (bool concat : {false, true}) {
        SCOPED_TRACE(concat);
        Project().m_tracks.DeleteAll();
        items.clear();
        ctrl->calls.clear();
        ctrl->concat = concat;
        CMapTrackItem& item = Add(MakeTrack(L"T", {{{100, 100}, {200, 100}}, {{300, 100}, {400, 100}}}));
        // (250, 101) lies half-way between the end of one segment at 200 and the start of the next
        // at 300, so it can hit just the joining step.
        EXPECT_EQ(item.HitTest(&server, CPoint(250, 101)), concat) << "the step between segments";
        item.ToggleMark(&server, CPoint(100, 100));
        item.ToggleMark(&server, CPoint(400, 100));
        ASSERT_TRUE(Drag(item, CPoint(200, 100), CPoint(250, 150), false));
        if (concat) {
            // The range counts segments here: 0 2 takes out both and puts in a track of a single
            // segment. The points at 200 and 300 lie between the marks and go.
            EXPECT_EQ(ctrl->calls, std::vector<std::string>{"ReplaceRange track 0 0 2 track(1)"});
            EXPECT_EQ(Shape(), (std::vector<Pixels>{{{100, 100}, {250, 150}, {400, 100}}}));
        } else {
            // The mark at (400, 100) is in the other segment and does not reach over, so point 1
            // alone is replaced and the second segment stays as it was.
            EXPECT_EQ(ctrl->calls, std::vector<std::string>{"ReplaceRange segment 0.0 1 2 segment(1)"});
            EXPECT_EQ(Shape(), (std::vector<Pixels>{{{100, 100}, {250, 150}}, {{300, 100}, {400, 100}}}));
        }
    }
}

TEST_F(TrackItemTest, MarksKeepTwoAndDropWhenTheirPointsChange)
{
    CMapTrackItem& item = Add(MakeTrack(L"T", {{{100, 100}, {200, 100}, {300, 100}, {400, 100}}}));
    for (int x : {100, 200, 300})
        item.ToggleMark(&server, CPoint(x, 100));
    ASSERT_EQ(item.GetMarks().size(), 2u);
    EXPECT_EQ(item.GetMarks()[0].index, 1) << "the third mark removes the oldest";
    item.ToggleMark(&server, CPoint(200, 100));
    ASSERT_EQ(item.GetMarks().size(), 1u) << "a click on a marked point removes its mark";
    // Marks go with the selection, which is why Add selects its items.
    item.SetSelected(false);
    EXPECT_TRUE(item.GetMarks().empty());
    item.SetSelected(true);
    // This mark sits on index 2. Once the first point is deleted, index 2 holds the point at x =
    // 400, and keeping the mark would move it to a point the user never clicked.
    item.ToggleMark(&server, CPoint(300, 100));
    // Elsewhere the first point goes: the mark's place holds another point now.
    MetaItem segment;
    segment.SetTrackSegment(Project().m_tracks.GetAt(0)->m_segments.GetAt(0), Project().m_tracks.GetAt(0));
    ASSERT_TRUE(doc->DeleteItems(segment, IndexSet(0), false));
    itemtest::ShapeRecordingDC dc;
    LabelList labels;
    // The track was changed through the document and not through the item, so the item has to
    // notice by its next Draw.
    item.Draw(dc, &server, nullptr, nullptr, labels);
    EXPECT_TRUE(item.GetMarks().empty());
}

TEST_F(TrackItemTest, SplitGivesTheCutWhatWasRecordedThere)
{
    // A recorded ride: time, elevation and heart rate at every point, cadence at all but
    // the point after the cut. The click falls half-way between the second and third.
    std::unique_ptr<Track> track = MakeTrack(L"Ride", {{{100, 100}, {200, 100}, {300, 100}, {400, 100}}});
    TrkSeg* segment = track->m_segments.GetAt(0);
    for (unsigned i = 0; i < 4; ++i) {
        Waypoint* point = segment->m_points.GetAt(i);
        point->m_time = 1700000000 + 1000 * i;
        point->m_ele = 500 + 100.0 * i;
        point->m_heartRate = static_cast<uint16_t>(120 + 10 * i);
        point->m_cadence = i == 2 ? Waypoint::kNoCadence : 80;
    }
    TrackStatistics whole;
    // Computed before Add moves the track away; the two halves are measured against it at the end.
    track->ComputeStatistics(whole, 0.5, GeoDistanceFunction(kGeoGreatCircle));
    CMapTrackItem& item = Add(std::move(track));
    // The click is three pixels below the line. The cut goes on the track, at (250, 100), and not
    // where the click was.
    ASSERT_TRUE(item.Split(&server, CPoint(250, 103)));
    EXPECT_EQ(ctrl->calls, (std::vector<std::string>{"SplitItem tracks 0 tracks(2)", "SelectItem track 0"}));
    ASSERT_EQ(Project().m_tracks.GetCount(), 2u);
    EXPECT_EQ(Shape(0), (std::vector<Pixels>{{{100, 100}, {200, 100}, {250, 100}}}));
    EXPECT_EQ(Shape(1), (std::vector<Pixels>{{{250, 100}, {300, 100}, {400, 100}}}));

    const Waypoint& cutA = *Project().m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(2);
    const Waypoint& cutB = *Project().m_tracks.GetAt(1)->m_segments.GetAt(0)->m_points.GetAt(0);
    // The cut is the last point of one half and the first of the other, with equal contents.
    EXPECT_EQ(cutA, cutB);
    // Half-way between 1700001000 at the second point and 1700002000 at the third.
    EXPECT_EQ(cutA.m_time, 1700001500);
    // 600 and 700 give 650; the tolerance leaves room for a cut that is not exactly half-way along
    // the ground.
    EXPECT_NEAR(cutA.m_ele, 650, 0.5);
    EXPECT_EQ(cutA.m_heartRate, 135);
    EXPECT_EQ(cutA.m_cadence, Waypoint::kNoCadence) << "the point after the cut has no cadence";
    // No temperature was set on the ride's points, so the cut must not gain one.
    EXPECT_FALSE(cutA.HasTemperature());

    // Both halves keep their moving time and their profile.
    TrackStatistics first, second;
    Project().m_tracks.GetAt(0)->ComputeStatistics(first, 0.5, GeoDistanceFunction(kGeoGreatCircle));
    Project().m_tracks.GetAt(1)->ComputeStatistics(second, 0.5, GeoDistanceFunction(kGeoGreatCircle));
    ASSERT_TRUE(HasValue(first.m_movingTime) && HasValue(second.m_movingTime));
    // The ride lasts 3000 s, 1500 on either side of the cut. Without a time on the cut, the
    // stretch from the second point to the third could not be counted in either half.
    EXPECT_NEAR(first.m_movingTime + second.m_movingTime, whole.m_movingTime, 1);
    for (unsigned t = 0; t < 2; ++t) {
        const TrkSeg* half = Project().m_tracks.GetAt(t)->m_segments.GetAt(0);
        for (unsigned i = 0; i < half->m_points.GetCount(); ++i)
            EXPECT_TRUE(half->m_points.GetAt(i)->HasElevation()) << "track " << t << " point " << i;
    }
}

TEST_F(TrackItemTest, InsertRoutesBothLegsAndInsertsBeforeTheEnd)
{
    CMapTrackItem& item = Add(MakeTrack(L"T", {{{100, 100}, {300, 100}}}));
    std::unique_ptr<RoutingContext> context = Routing();
    // Two pixels beside the line still count as on it.
    ASSERT_TRUE(item.CanInsert(&server, CPoint(200, 102)));
    ASSERT_TRUE(item.BeginInsert(&server, CPoint(200, 102), context));
    item.InsertMove(&server, CPoint(200, 150), true);
    item.GetRerouter().Wait();
    ASSERT_TRUE(item.EndInsert(&server, CPoint(200, 150)));
    // Two corners and the mouse position make three points. They go in before index 1, the old end
    // point, and nothing is taken out.
    EXPECT_EQ(ctrl->calls, std::vector<std::string>{"InsertItems segment 0.0 segment(3) 1"});
    EXPECT_EQ(Shape(), (std::vector<Pixels>{{{100, 100}, {200, 100}, {200, 150}, {300, 150}, {300, 100}}}));
}

TEST_F(TrackItemTest, AFailingLegCommitsStraightAndIsShownOnce)
{
    struct Row {
        RouteStatus status;
        std::vector<std::wstring> boxes;
    };
    const Row rows[] = {
        {RouteStatus::NoRoutingData,
         {L"Routing failed.\nYour current map doesn't contain routing information."}},
        {RouteStatus::OutOfMemory, {L"Routing failed.\nThere is not enough memory"}},
        {RouteStatus::NoPath, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.status));
        Project().m_tracks.DeleteAll();
        items.clear();
        lvtest::ScriptedMapServer routing;
        // One failing leg is enough: the whole re-route ends as kFailed, although the drag has a
        // leg on either side of the point.
        routing.legs.push_back({{}, true, row.status, 1});
        itemtest::LinearServer failing(&routing);
        CMapTrackItem& item = Add(MakeTrack(L"T", {{{100, 100}, {200, 100}, {300, 100}}}));
        ScriptedMessageBoxes boxes;
        bool alone = false;
        std::unique_ptr<RoutingContext> context = Routing();
        ASSERT_TRUE(item.CanDrag(&server, CPoint(200, 100), &alone));
        ASSERT_TRUE(item.BeginDrag(&server, CPoint(200, 100), context));
        item.DragMove(&failing, CPoint(200, 150), true);
        item.GetRerouter().Wait();
        EXPECT_EQ(item.GetRerouter().GetState(), TrackRerouter::kFailed);
        std::wstring label;
        item.GetLabel(label);
        // The second call must not open the box again. NoPath opens none at all.
        item.GetLabel(label);
        ASSERT_EQ(boxes.Boxes().size(), row.boxes.size());
        for (size_t i = 0; i < row.boxes.size(); ++i)
            EXPECT_EQ(boxes.Boxes()[i].text.substr(0, row.boxes[i].size()), row.boxes[i]);
        // The release succeeds in spite of the failure and leaves plain steps to and from the new
        // position.
        ASSERT_TRUE(item.EndDrag(&server, CPoint(200, 150)));
        EXPECT_EQ(Shape(), (std::vector<Pixels>{{{100, 100}, {200, 150}, {300, 100}}}));
    }
}

TEST_F(TrackItemTest, ClicksOnALongTrackFindEveryStretch)
{
    // Runs of points far from the click are skipped unconverted: a hit must still be found
    // in any run, at the step from one run to the next, and on a long diagonal step that
    // starts a run after skipped ones, both of its ends far from the click.
    std::vector<std::pair<int, int>> pixels;
    // On this row a point's index is its x, so the clicks at 255 and 256 probe the points with
    // those indices.
    for (int x = 0; x < 512; ++x)
        pixels.emplace_back(x, 100);
    // The step into this row runs from (511, 100) to (100, 400). Its middle is (305.5, 250), which
    // the click at (305, 250) has to find.
    for (int x = 100; x < 500; ++x)
        pixels.emplace_back(x, 400);
    CMapTrackItem& item = Add(MakeTrack(L"T", {pixels}));
    // (250, 250) is level with the middle of the diagonal but some 33 pixels off its line. The
    // other misses lie a hundred pixels or more beyond the end of a row.
    const std::pair<CPoint, bool> clicks[] = {
        {{300, 102}, true},  {{256, 97}, true},   {{255, 100}, true}, {{305, 250}, true},  {{450, 402}, true},
        {{250, 250}, false}, {{600, 400}, false}, {{0, 400}, false},  {{700, 100}, false},
    };
    for (const auto& [click, hit] : clicks) {
        SCOPED_TRACE(::testing::Message() << click.x << "," << click.y);
        EXPECT_EQ(item.HitTest(&server, click), hit);
    }
}

// Legs that take their time: each poll of the continue callback waits 50 us, so that a
// leg of 200 polls is still running when the next move stops it.
class SlowLegs : public lvtest::ScriptedMapServer {
public:
    RouteAnswer ComputeRoute(const double* from, const double* to, const IPathProfile* profile,
                             RouteContinueFn callback, void* data) override
    {
        // Lives on the stack, so the base class may use it just while this call runs.
        Poll poll{callback, data};
        return ScriptedMapServer::ComputeRoute(from, to, profile, &Poll::Slowly, &poll);
    }

private:
    struct Poll {
        RouteContinueFn callback;
        void* data;
        // Static, to fit a plain function pointer; the wrapped callback and its data come in
        // through self.
        static bool Slowly(int a, int b, void* self)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            const Poll* poll = static_cast<const Poll*>(self);
            // No callback means go on. Otherwise the caller's answer is passed through, which is
            // how a later move can stop the leg.
            return !poll->callback || poll->callback(a, b, poll->data);
        }
    };
};

TEST_F(TrackItemTest, ManyCtrlMovesAgainstASlowLeg)
{
    // Every move stops the running leg and starts the next while the item draws the
    // state the worker writes: nothing races (the ThreadSanitizer tree runs this),
    // nothing leaks.
    SlowLegs routing;
    // Two legs for each of the 1000 moves. At 200 polls of 50 us a leg takes 10 ms or more if left
    // to run.
    for (int i = 0; i < 2000; ++i)
        routing.legs.push_back({{}, false, RouteStatus::NoPath, 200});
    itemtest::LinearServer slow(&routing);
    CMapTrackItem& item = Add(MakeTrack(L"T", {{{100, 100}, {200, 100}, {300, 100}}}));
    std::unique_ptr<RoutingContext> context = Routing();
    int cursors = 0;
    // Holds cursors by reference, so the counter has to outlive the drag.
    context->setCursor = [&](CursorId) { ++cursors; };
    ASSERT_TRUE(item.BeginDrag(&server, CPoint(200, 100), context));
    itemtest::ShapeRecordingDC dc;
    LabelList labels;
    for (int i = 0; i < 1000; ++i) {
        // x runs from 200 to 249 over and over; i = 999 gives 249, the pixel of the release below.
        item.DragMove(&slow, CPoint(200 + i % 50, 150), true);
        bool pending = false;
        // Drawing happens on the test's thread while a leg may be running: these are the reads
        // that meet the worker's writes.
        item.DrawHighlight(dc, &server, nullptr, &pending);
        item.Draw(dc, &server, nullptr, &pending, labels);
    }
    // Lets the last legs run to their end, so that the release does not meet one half-way.
    item.GetRerouter().Wait();
    EXPECT_TRUE(item.EndDrag(&server, CPoint(249, 150)));
    EXPECT_GT(cursors, 0);
    // The scripted legs bring no points, so the dragged point is replaced by one and the count
    // stays at three.
    EXPECT_EQ(Project().m_tracks.GetAt(0)->CountPoints(), 3u) << "straight legs add no points";
}

} // namespace

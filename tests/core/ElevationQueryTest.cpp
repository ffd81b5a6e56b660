// The elevation lookup over several sources: its passes, counters, progress text, the
// closing message and Cancel; and CmdObtainElevation on top of it.
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/ItemsTestUtil.h"
#include "core/ElevationQuery.h"
#include "core/commands/CmdObtainElevation.h"
#include "core/services/IElevationProvider.h"

namespace {

// Knows the elevation 1000 + point number for the points the test lets it answer; the
// point number is read back from the longitude.
struct ScriptedSource {
    // Has no base class; the query works with it through the member functions below. Field order
    // matters, because AddSource fills the first three by position.
    std::wstring name;
    bool local = false;
    std::function<bool(int)> knows;
    int asked = 0;

    bool IsLocal() const { return local; }
    const std::wstring& GetName() const { return name; }
    bool GetElevation(double& out, double, double longitude)
    {
        // Counted before the answer is decided, so refused points count too. The tests use this to
        // see which source was asked and how often.
        ++asked;
        // Adding 0.5 before truncating rounds to the nearest whole number, so a longitude stored
        // as 2.9999 still means point 3. This holds for the non-negative longitudes used here.
        const int n = static_cast<int>(longitude + 0.5);
        // An unknown point leaves the output untouched.
        if (!knows(n))
            return false;
        out = 1000 + n;
        return true;
    }
};
using Sources = std::list<std::unique_ptr<ScriptedSource>>;

void AddSource(Sources& sources, const wchar_t* name, std::function<bool(int)> knows, bool local = false)
{
    sources.push_back(std::make_unique<ScriptedSource>(ScriptedSource{name, local, std::move(knows)}));
}

// Point n at longitude n, with an old elevation the query must clear first.
Wpts MakePoints(int count)
{
    Wpts list;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = i;
        p->m_ele = -5;
        list.m_points.Add(std::move(p));
    }
    return list;
}

// Records what the query shows. The query owns the progress object through a unique_ptr, so the
// records live in a Log outside it and can still be read after the run.
struct ScriptedProgress : IPumpProgress {
    struct Log {
        std::vector<std::wstring> texts;
        std::vector<int> positions;
        int pumps = 0;
        // The default -1 never matches, because the counter is raised before it is compared and so
        // starts at 1.
        int cancelAtPump = -1; // the pump (counting from 1) that reports Cancel
        bool started = false, stopped = false;
        std::wstring caption, key;
    };
    explicit ScriptedProgress(Log& l) : log(l) {}
    bool Start(std::wstring_view caption, std::wstring_view key, unsigned) override
    {
        log.started = true;
        log.caption = caption;
        log.key = key;
        return true;
    }
    void SetText(std::wstring_view text, int pos) override
    {
        log.texts.emplace_back(text);
        log.positions.push_back(pos);
    }
    // Adds a text without a position, so texts and positions share an index only while this is not
    // called.
    void SetMessage(std::wstring_view text) override { log.texts.emplace_back(text); }
    bool Pump() override { return ++log.pumps == log.cancelAtPump; }
    void Stop() override { log.stopped = true; }
    Log& log;
};

struct Query : ::testing::Test {
    ScriptedProgress::Log log;
    // Time moves only when the query reads the clock, which makes the refresh of the text
    // repeatable and independent of the machine's speed.
    std::chrono::steady_clock::time_point now{};
    // At 60 ms per reading the 50 ms refresh limit has passed each time, so by default a text
    // appears for each point asked.
    std::chrono::milliseconds tick{60}; // the clock moves this much per reading
    ElevationQuery query{[this] { return std::make_unique<ScriptedProgress>(log); },
                         L"Obtain Elevation Data"};

    void SetUp() override
    {
        query.SetClock([this] {
            now += tick;
            return now;
        });
    }
};

// Expected after the closing message when a single source leaves points open; with two sources it
// is absent.
const wchar_t kHint[] = L"\n\nConsider enabling additional data sources in Preferences (Elevation).";

} // namespace

TEST_F(Query, LaterSourcesAreAskedOnlyForWhatTheEarlierLeftOpen)
{
    Sources sources;
    // Of points 0 to 9 the first source answers 0 to 6 and the second 7 and 8, so point 9 stays
    // open after both passes.
    AddSource(sources, L"SRTM3", [](int n) { return n < 7; });
    AddSource(sources, L"GeoNames", [](int n) { return n == 7 || n == 8; });
    Wpts points = MakePoints(10);
    ASSERT_TRUE(query.Run(sources, points, IndexSet(0, 10), false));
    EXPECT_EQ(query.GetMessage(), L"Unable to obtain elevation for 1 of 10 points.")
        << "two sources: no hint";
    EXPECT_EQ(sources.front()->asked, 10);
    // Only points 7, 8 and 9 were left open by the first pass.
    EXPECT_EQ(sources.back()->asked, 3);
    EXPECT_EQ(query.GetDone(), 9u);
    EXPECT_EQ(query.GetInvalid(), 1u);
    // A point that no source knows ends with kNoValue, not with its old elevation of -5.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(points.m_points.GetAt(i)->m_ele, i == 9 ? kNoValue : 1000 + i) << i;
    EXPECT_EQ(log.caption, L"Obtain Elevation Data");
    EXPECT_EQ(log.key, L"Appearance\\DlgProgress");
    EXPECT_TRUE(log.stopped);
    // Ten texts from the first pass and three from the second, each written before its point is
    // asked.
    ASSERT_EQ(log.texts.size(), 13u);
    EXPECT_EQ(log.texts[0], L"SRTM3\n0 of 10, invalid: 0");
    // Shown before point 9 is asked: 0 to 6 are done, 7 and 8 have failed.
    EXPECT_EQ(log.texts[9], L"SRTM3\n7 of 10, invalid: 2");
    EXPECT_EQ(log.texts[10], L"GeoNames\n7 of 10, invalid: 3");
    // In a later pass an answer moves a point from invalid to done: point 7 turns "7 of 10,
    // invalid: 3" into "8 of 10, invalid: 2".
    EXPECT_EQ(log.texts[11], L"GeoNames\n8 of 10, invalid: 2");
    EXPECT_EQ(log.texts[12], L"GeoNames\n9 of 10, invalid: 1");
    // The position is a percentage of the points done, here 9 of 10.
    EXPECT_EQ(log.positions[12], 90);
}

TEST_F(Query, OneSourceThatLeavesPointsOpenSuggestsMoreSources)
{
    Sources sources;
    // Points 0, 3, 6 and 9 stay open, which gives the 4 of 12 in the message.
    AddSource(sources, L"SRTM3", [](int n) { return n % 3 != 0; });
    Wpts points = MakePoints(12);
    ASSERT_TRUE(query.Run(sources, points, IndexSet(0, 12), false));
    EXPECT_EQ(query.GetMessage(), std::wstring(L"Unable to obtain elevation for 4 of 12 points.") + kHint);
}

TEST_F(Query, EveryPointAnsweredLeavesNoMessage)
{
    Sources sources;
    AddSource(sources, L"SRTM3", [](int) { return true; });
    Wpts points = MakePoints(4);
    // Indices 1 and 3 only, so that points outside the set can be checked for their old elevation.
    IndexSet chosen;
    chosen.Insert(1);
    chosen.Insert(3);
    ASSERT_TRUE(query.Run(sources, points, chosen, false));
    EXPECT_TRUE(query.GetMessage().empty());
    EXPECT_EQ(points.m_points.GetAt(0)->m_ele, -5) << "points not chosen keep theirs";
    EXPECT_EQ(points.m_points.GetAt(3)->m_ele, 1003);
}

TEST_F(Query, CancelStopsBeforeThePointAndReturnsFalseWithoutMessage)
{
    Sources sources;
    AddSource(sources, L"SRTM3", [](int) { return false; });
    AddSource(sources, L"GeoNames", [](int) { return true; });
    // The pump comes before the question, so points 0, 1 and 2 are asked and the fourth pump stops
    // the run before point 3. The second source is never reached.
    log.cancelAtPump = 4;
    Wpts points = MakePoints(10);
    EXPECT_FALSE(query.Run(sources, points, IndexSet(0, 10), false));
    EXPECT_EQ(sources.front()->asked, 3) << "the point whose pump said Cancel is not asked";
    EXPECT_EQ(sources.back()->asked, 0);
    EXPECT_TRUE(query.GetMessage().empty());
    EXPECT_TRUE(log.stopped);
}

TEST_F(Query, WithoutSourcesPointsAreClearedSilently)
{
    Sources sources;
    Wpts points = MakePoints(3);
    // Having no source counts as success, yet the chosen points still lose their old elevation.
    EXPECT_TRUE(query.Run(sources, points, IndexSet(0, 3), false));
    EXPECT_FALSE(log.started) << "no dialog";
    EXPECT_TRUE(query.GetMessage().empty());
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_FALSE(points.m_points.GetAt(i)->HasElevation());
}

TEST_F(Query, TextIsRefreshedAtMostEvery50msButCancelIsCheckedPerPoint)
{
    Sources sources;
    AddSource(sources, L"Local", [](int) { return true; });
    // Shorter than the refresh limit, so some points pass without a new text while the pump still
    // runs for each.
    tick = std::chrono::milliseconds(20);
    Wpts points = MakePoints(10);
    ASSERT_TRUE(query.Run(sources, points, IndexSet(0, 10), false));
    EXPECT_EQ(log.pumps, 10);
    // Readings at 20, 40 … 200 ms: texts at 20, 80, 140, 200.
    ASSERT_EQ(log.texts.size(), 4u);
    // Written at the fourth clock reading, 80 ms, when three points are already done.
    EXPECT_EQ(log.texts[1], L"Local\n3 of 10, invalid: 0");
}

TEST_F(Query, LocalOnlyAsksLocalSourcesWithoutDialog)
{
    Sources sources;
    AddSource(sources, L"Web", [](int) { return true; });
    AddSource(
        sources, L"SRTM1", [](int n) { return n < 2; }, true);
    AddSource(
        sources, L"SRTM3", [](int) { return true; }, true);
    Wpts points = MakePoints(4);
    // The web source would answer everything but is passed over. The first local source is asked
    // for all 4 points and knows 0 and 1, which leaves 2 for the other.
    ASSERT_TRUE(query.Run(sources, points, IndexSet(0, 4), true));
    EXPECT_FALSE(log.started);
    EXPECT_EQ(sources.front()->asked, 0);
    EXPECT_EQ((*std::next(sources.begin()))->asked, 4);
    EXPECT_EQ(sources.back()->asked, 2);
    EXPECT_TRUE(ElevationQuery::HasSource(sources, true));
    double ele = 0;
    // Point 3 is unknown to the first local source, so the answer comes from the second. This call
    // raises the counters as well, which is why they are checked before it.
    EXPECT_TRUE(ElevationQuery::QueryElevation(sources, &ele, 0, 3, true));
    EXPECT_EQ(ele, 1003);
    Sources remote;
    AddSource(remote, L"Web", [](int n) { return n == 1; });
    EXPECT_FALSE(ElevationQuery::HasSource(remote, true));
    EXPECT_TRUE(ElevationQuery::HasSource(remote, false));
    // A marker value to show that a failed lookup does not write to the output.
    ele = 7;
    EXPECT_FALSE(ElevationQuery::QueryElevation(remote, &ele, 0, 3, false));
    EXPECT_EQ(ele, 7) << "untouched";
}

namespace {

// The document's provider over scripted sources.
struct Provider : IElevationProvider {
    virtual ~Provider() = default;
    Sources sources;
    ScriptedProgress::Log log;
    bool HasSource(bool localOnly) override { return ElevationQuery::HasSource(sources, localOnly); }
    bool QueryElevation(double* out, double lat, double lon, bool localOnly) override
    {
        return ElevationQuery::QueryElevation(sources, out, lat, lon, localOnly);
    }
    bool QueryElevations(Wpts& points, const IndexSet& indices, bool localOnly) override
    {
        // Each call gets a fresh query, but all of them write to the same log, so its pump count
        // carries on from one call to the next. No scripted clock is set here.
        ElevationQuery query([this] { return std::make_unique<ScriptedProgress>(log); }, L"Obtain");
        return query.Run(sources, points, indices, localOnly);
    }
};

} // namespace

TEST(ObtainElevation, FillsChosenSegmentsOfATrackAndUndoRestores)
{
    ProjectData project;
    Track* track = itemtest::AddTrack(project, L"T", {2, 3, 1});
    for (unsigned s = 0; s < 3; ++s) {
        // The number encodes segment and point: segment 0 has 0 and 1, segment 1 has 10 to 12,
        // segment 2 has 20. The expected elevations 1001 and 1020 follow from it.
        for (unsigned i = 0; i < track->m_segments.GetAt(s)->m_points.GetCount(); ++i)
            track->m_segments.GetAt(s)->m_points.GetAt(i)->m_lon = s * 10 + i;
    }
    // Taken after the longitudes are set, so that undo is compared with the state the command
    // really started from.
    const std::string before = itemtest::Snapshot(project);
    const double untouched = track->m_segments.GetAt(1)->m_points.GetAt(0)->m_ele;
    Provider provider;
    AddSource(provider.sources, L"S", [](int n) { return n != 21; });
    itemtest::RecordingView view;
    MetaItem item;
    item.SetTrack(track);
    IndexSet segments;
    segments.Insert(0);
    segments.Insert(2);
    CmdObtainElevation cmd(L"Obtain Elevation Data", &view, &provider, item, segments);
    ASSERT_TRUE(cmd.Do());
    EXPECT_EQ(view.Take(), "32 trk {0,2}");
    EXPECT_EQ(track->m_segments.GetAt(0)->m_points.GetAt(1)->m_ele, 1001);
    EXPECT_EQ(track->m_segments.GetAt(2)->m_points.GetAt(0)->m_ele, 1020);
    EXPECT_EQ(track->m_segments.GetAt(1)->m_points.GetAt(0)->m_ele, untouched) << "segment 1 was not chosen";
    ASSERT_TRUE(cmd.Undo());
    EXPECT_EQ(itemtest::Snapshot(project), before);
    ASSERT_TRUE(cmd.Do()) << "redo applies the stored answers";
    // Two points of segment 0 and one of segment 2, all from the first Do; the redo adds no
    // further question.
    EXPECT_EQ(provider.sources.front()->asked, 3) << "asked once";
}

TEST(ObtainElevation, CancelFailsWithNothingApplied)
{
    ProjectData project;
    Route* route = itemtest::AddRoute(project, L"R", 4);
    const std::string before = itemtest::Snapshot(project);
    Provider provider;
    AddSource(provider.sources, L"S", [](int) { return true; });
    // Cancels at the first pump, before any point is asked. The provider then returns false, and
    // the command must fail without notifying the view or changing the route.
    provider.log.cancelAtPump = 1;
    itemtest::RecordingView view;
    MetaItem item;
    item.SetRoute(route);
    CmdObtainElevation cmd(L"Obtain Elevation Data", &view, &provider, item, IndexSet(0, 4));
    EXPECT_FALSE(cmd.Do());
    EXPECT_EQ(cmd.GetState(), Cmd::kFailed);
    EXPECT_EQ(view.Take(), "");
    EXPECT_EQ(itemtest::Snapshot(project), before);
}

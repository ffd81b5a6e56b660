// Random sequences of the item edit commands on random projects, run through the command
// processor: after every step the project must match a snapshot, failed commands must
// leave it untouched, and undoing everything and redoing everything must walk back and
// forth through exactly the same snapshots. AddressSanitizer watches the element moves.
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ItemsTestUtil.h"
#include "core/CmdProcessor.h"
#include "core/ElevationQuery.h"
#include "core/commands/CmdClearElevation.h"
#include "core/commands/CmdConvert.h"
#include "core/commands/CmdDeleteItems.h"
#include "core/commands/CmdImportProj.h"
#include "core/commands/CmdInsertItems.h"
#include "core/commands/CmdInvertOrder.h"
#include "core/commands/CmdMergeItems.h"
#include "core/commands/CmdMultiSplitItem.h"
#include "core/commands/CmdObtainElevation.h"
#include "core/services/IElevationProvider.h"

namespace {

// Knows elevations on half of the map, without a dialog.
struct HalfMapSource {
    bool IsLocal() const { return true; }
    std::wstring GetName() const { return L"half"; }
    bool GetElevation(double& out, double latitude, double longitude) const
    {
        // The cast cuts off the fraction, and an odd number of thousandths has no elevation:
        // 11.0035 gives 11003 and fails with out untouched. 11.0045 gives 11004, and with latitude
        // 47 the result is 470 + 11.0045 = 481.0045.
        if (static_cast<long>(longitude * 1000) % 2 != 0)
            return false;
        out = latitude * 10 + longitude;
        return true;
    }
};

// Hands every request to ElevationQuery together with its own list of sources, so the obtain
// command runs through the real query code while the elevations stay computable and repeatable.
struct Provider : IElevationProvider {
    virtual ~Provider() = default;
    std::list<std::unique_ptr<HalfMapSource>> sources;
    bool HasSource(bool localOnly) override { return ElevationQuery::HasSource(sources, localOnly); }
    bool QueryElevation(double* out, double lat, double lon, bool localOnly) override
    {
        return ElevationQuery::QueryElevation(sources, out, lat, lon, localOnly);
    }
    bool QueryElevations(Wpts& points, const IndexSet& indices, bool localOnly) override
    {
        ElevationQuery query(nullptr, L"Obtain Elevation Data");
        return query.Run(sources, points, indices, localOnly);
    }
};

// Holds the project under test and everything the commands refer to: the view, the elevation
// provider and the clipboard project that inserts draw from. All choices come from one generator,
// so the seed settles the run, and an added or moved draw changes everything after it. The object
// must outlive the commands made by Next.
class RandomHistory {
public:
    explicit RandomHistory(unsigned seed) : m_rng(seed)
    {
        m_provider.sources.push_back(std::make_unique<HalfMapSource>());
        Fill(m_project);
        Fill(m_clipboard);
    }

    ProjectData& Project() { return m_project; }

    // One random command, as the views would build it.
    std::unique_ptr<Cmd> Next()
    {
        // The draw gives 0 to 8, and 8 falls to the default branch. Each command is built from the
        // project as it is now, so the previous one must have run before the next is asked for.
        switch (Pick(9)) {
        case 0: {
            const MetaItem container = AnyContainer(m_project);
            const MetaItem source = SameKind(m_clipboard, container.GetKind());
            // Positions run from -1 to 6, so they also fall before the start and past the end of
            // short containers.
            if (Chance(2))
                return std::make_unique<CmdInsertItems>(L"Insert", &m_view, container, source, Pick(8) - 1);
            return std::make_unique<CmdInsertItems>(L"Insert", &m_view, container, source, Subset(source),
                                                    Pick(8) - 1);
        }
        case 1: {
            const MetaItem container = AnyContainer(m_project);
            return std::make_unique<CmdDeleteItems>(L"Delete", &m_view, container, Subset(container));
        }
        case 2: {
            // One time in three the segments of a track are merged, otherwise a whole list. The
            // kinds 3 and 5 are the route and the track list, as in the name table of
            // RecordingView::Notify.
            const MetaItem container = Chance(3) ? AnyTrack(m_project) : List(m_project, Chance(2) ? 3 : 5);
            return std::make_unique<CmdMergeItems>(L"Merge", &m_view, container, Subset(container));
        }
        case 3:
            return std::make_unique<CmdInvertOrder>(L"Invert", &m_view, AnyContainer(m_project));
        case 4: {
            // Source and target are drawn independently, so they may be of the same kind, which
            // leaves the command nothing to do.
            const MetaItem source = AnyContainer(m_project);
            const MetaItem target = List(m_project, Chance(2) ? 3 : 5);
            return std::make_unique<CmdConvert>(L"Convert", &m_view, target, source, Subset(source),
                                                Chance(2));
        }
        case 5: {
            const MetaItem list = List(m_project, Chance(2) ? 3 : 5);
            const int count = static_cast<int>(list.GetCount());
            // Pick(count + 1) can return count itself, one past the last item, which must fail.
            // The limit runs from 0 to 3, and 0 leaves nothing to split.
            return std::make_unique<CmdMultiSplitItem>(L"Split", &m_view, list, Pick(count + 1),
                                                       static_cast<unsigned>(Pick(4)), Chance(2));
        }
        case 6: {
            auto source = std::make_unique<ProjectData>();
            // One import in five gets a project that was never filled, to cover the command with
            // nothing to import.
            if (!Chance(5))
                Fill(*source);
            return std::make_unique<CmdImportProj>(L"Import", &m_view, m_project, std::move(source));
        }
        case 7: {
            const MetaItem item = AnyContainer(m_project);
            return std::make_unique<CmdClearElevation>(L"Clear", &m_view, item, Subset(item));
        }
        default: {
            const MetaItem item = AnyContainer(m_project);
            return std::make_unique<CmdObtainElevation>(L"Obtain", &m_view, &m_provider, item, Subset(item));
        }
        }
    }

private:
    // Returns 0 to n - 1. For n of zero or less it returns 0 without drawing, since a distribution
    // from 0 to -1 is undefined; callers picking from an empty list therefore ask for child 0.
    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool Chance(int oneIn) { return Pick(oneIn) == 0; }

    // Sizes start at zero, so empty lists, routes and segments occur: up to 4 waypoints, 3 routes
    // of up to 5 points and 3 tracks, each with 1 to 3 segments of up to 4 points. Names take
    // their number from m_items, which keeps them distinct across project, clipboard and imports,
    // so a misplaced item shows in the snapshot.
    void Fill(ProjectData& p)
    {
        const int tag = m_items++;
        itemtest::AddPoints(p.m_waypoints, L"w" + std::to_wstring(tag) + L".", Pick(5), tag * 37);
        for (int r = Pick(4); r > 0; --r)
            itemtest::AddRoute(p, L"r" + std::to_wstring(m_items++), Pick(6));
        for (int t = Pick(4); t > 0; --t) {
            std::vector<int> segments(static_cast<size_t>(1 + Pick(3)));
            for (int& s : segments)
                s = Pick(5);
            itemtest::AddTrack(p, L"t" + std::to_wstring(m_items++), segments);
        }
    }

    // Any kind other than the waypoint and route lists yields the track list.
    static MetaItem List(ProjectData& p, int kind)
    {
        MetaItem m;
        if (kind == MetaItem::kWaypointList)
            m.SetWaypointList(&p.m_waypoints);
        else if (kind == MetaItem::kRouteList)
            m.SetRouteList(&p.m_routes);
        else
            m.SetTrackList(&p.m_tracks);
        return m;
    }

    MetaItem AnyTrack(ProjectData& p)
    {
        MetaItem m;
        m.SetChild(List(p, MetaItem::kTrackList), Pick(static_cast<int>(p.m_tracks.GetCount())));
        return m;
    }

    // A container of the kind, the list itself for the three lists; of kind none when
    // the project holds none.
    MetaItem SameKind(ProjectData& p, int kind)
    {
        MetaItem m;
        switch (kind) {
        case MetaItem::kWaypointList:
        case MetaItem::kRouteList:
        case MetaItem::kTrackList:
            return List(p, kind);
        case MetaItem::kRoute:
            m.SetChild(List(p, MetaItem::kRouteList), Pick(static_cast<int>(p.m_routes.GetCount())));
            return m;
        case MetaItem::kTrack:
            return AnyTrack(p);
        case MetaItem::kTrackSegment: {
            const MetaItem track = AnyTrack(p);
            // Without this check a project with no tracks would have a segment looked up in an
            // item of kind none.
            if (track.GetKind() == MetaItem::kTrack)
                m.SetChild(track, Pick(static_cast<int>(track.GetCount())));
            return m;
        }
        default:
            return m;
        }
    }

    MetaItem AnyContainer(ProjectData& p)
    {
        // Relies on the six container kinds having consecutive values from kWaypointList up to the
        // track segment.
        const int kind = MetaItem::kWaypointList + Pick(6);
        MetaItem m = SameKind(p, kind);
        // The waypoint list is a member of every project, so it can stand in when no route, track
        // or segment exists.
        return m.GetKind() == MetaItem::kNone ? List(p, MetaItem::kWaypointList) : m;
    }

    // Mostly a subset of the container's elements; now and then an index past the end.
    IndexSet Subset(const MetaItem& container)
    {
        const int count = static_cast<int>(container.GetCount());
        IndexSet set;
        for (int i = 0; i < count; ++i) {
            if (Chance(2))
                set.Insert(i);
        }
        // One time in twelve the set also gets count or count + 1. For a container of 3 elements
        // that is 3 or 4, a stale index that should make the command fail.
        if (Chance(12))
            set.Insert(count + Pick(2));
        return set;
    }

    std::mt19937 m_rng;
    ProjectData m_project;
    ProjectData m_clipboard;
    itemtest::RecordingView m_view;
    Provider m_provider;
    // Goes up with each filled project, route and track and is never reset.
    int m_items = 0;
};

size_t UndoCount(const CmdProcessor& processor)
{
    std::list<Cmd*> list;
    return static_cast<size_t>(processor.GetUndoList(list));
}

} // namespace

TEST(ItemEditRandom, UndoAllAndRedoAllWalkThroughTheSameSnapshots)
{
    constexpr unsigned kHistories = 100;
    constexpr int kSteps = 30;
    size_t commands = 0;
    for (unsigned seed = 1; seed <= kHistories; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Declared before the processor so that it is destroyed after it: the commands kept in the
        // processor refer to this object's project and view.
        RandomHistory history(seed);
        CmdProcessor processor;
        // Entry k is the project after k commands on the undo list, with entry 0 the filled
        // project before any command.
        std::vector<std::string> snapshots{itemtest::Snapshot(history.Project())};
        for (int step = 0; step < kSteps; ++step) {
            std::unique_ptr<Cmd> cmd = history.Next();
            // Read before Submit, because the command is moved away there.
            const bool undoable = cmd->GetKind() == Cmd::kUndoable;
            const size_t before = UndoCount(processor);
            const bool ok = processor.Submit(std::move(cmd));
            const std::string now = itemtest::Snapshot(history.Project());
            if (!ok || !undoable) {
                ASSERT_EQ(now, snapshots.back())
                    << "step " << step << ": a failed or empty command changed the project";
                ASSERT_EQ(UndoCount(processor), before);
                continue;
            }
            // A command that found nothing to do when it ran leaves no entry.
            if (UndoCount(processor) == before + 1)
                snapshots.push_back(now);
            else
                ASSERT_EQ(now, snapshots.back());
        }
        commands += snapshots.size() - 1;
        // Going from entry k to k - 1 takes one Undo. With all of them done, CanUndo must be
        // false, which shows that the undo list and the snapshots have the same length.
        for (size_t k = snapshots.size() - 1; k > 0; --k) {
            ASSERT_TRUE(processor.Undo()) << "undo to " << k - 1;
            ASSERT_EQ(itemtest::Snapshot(history.Project()), snapshots[k - 1]) << "undo to " << k - 1;
        }
        EXPECT_FALSE(processor.CanUndo());
        for (size_t k = 1; k < snapshots.size(); ++k) {
            ASSERT_TRUE(processor.Redo()) << "redo to " << k;
            ASSERT_EQ(itemtest::Snapshot(history.Project()), snapshots[k]) << "redo to " << k;
        }
        EXPECT_FALSE(processor.CanRedo());
    }
    // The bound is 100 * 30 / 3 = 1000 of 3000 submitted commands. It keeps the test from passing
    // on a generator whose commands mostly fail or do nothing.
    EXPECT_GT(commands, kHistories * kSteps / 3) << "most random commands should change something";
}

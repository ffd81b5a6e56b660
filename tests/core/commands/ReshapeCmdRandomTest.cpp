// Random histories of set, visibility, reorder, shift, simplify and straighten commands
// over a small project: after undoing all of them the project must read as it did after
// each earlier step, and redoing all must bring every later state back, value for value.
// Histories with and without visibility changes both compare the visible flags: undoing a
// visibility change gives each item its own flag back.
// Commands later in a history act on elements (segments, routes) that earlier commands
// replaced, so any command that lets go of an object another one still names shows here
// (under AddressSanitizer) as well as any value that does not come back.
#include <algorithm>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "ReshapeCmdTestUtil.h"
#include "core/CmdProcessor.h"
#include "core/commands/CmdReorderItems.h"
#include "core/commands/CmdSetItem.h"
#include "core/commands/CmdSetItemVisibleState.h"
#include "core/commands/CmdSetItems.h"
#include "core/commands/CmdSetProj.h"
#include "core/commands/CmdShiftItems.h"
#include "core/commands/CmdSimplify.h"
#include "core/commands/CmdStraighten.h"

using namespace lvtest;

namespace {

class RandomHistory {
public:
    RandomHistory(unsigned seed, bool visibility) : m_random(seed), m_visibility(visibility)
    {
        m_project.m_name = L"P";
        AddPoints(m_project.m_waypoints.m_points, RandomPositions(5));
        for (int r = 0; r < 3; ++r)
            AddRoute(m_project, L"R" + std::to_wstring(r), RandomPositions(Pick(0, 6)));
        for (int t = 0; t < 3; ++t) {
            std::vector<std::vector<std::pair<double, double>>> segments;
            for (int s = Pick(1, 3); s > 0; --s)
                segments.push_back(RandomPositions(Pick(0, 5)));
            AddTrack(m_project, L"T" + std::to_wstring(t), segments);
        }
    }

    void Run(int steps)
    {
        std::vector<std::string> states{Dump()};
        for (int step = 0; step < steps; ++step) {
            Cmd* cmd = RandomCommand();
            const std::wstring name = cmd->GetName();
            const bool ok = m_processor.Submit(std::unique_ptr<Cmd>(cmd));
            const std::string now = Dump();
            if (!ok) {
                ASSERT_EQ(now, states.back()) << "failed command changed the project: " << Narrow(name);
                continue;
            }
            // Kind 0 leaves no entry: it must not have changed anything either.
            std::list<Cmd*> undo;
            if (static_cast<size_t>(m_processor.GetUndoList(undo)) == states.size()) {
                states.push_back(now);
                m_names.push_back(name);
            } else {
                ASSERT_EQ(now, states.back()) << "nothing to do, yet changed: " << Narrow(name);
            }
        }
        for (size_t k = states.size() - 1; k > 0; --k) {
            ASSERT_TRUE(m_processor.Undo()) << Narrow(m_names[k - 1]);
            ASSERT_EQ(Dump(), states[k - 1]) << "undo of " << Narrow(m_names[k - 1]);
        }
        EXPECT_FALSE(m_processor.CanUndo());
        for (size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(m_processor.Redo()) << Narrow(m_names[k - 1]);
            ASSERT_EQ(Dump(), states[k]) << "redo of " << Narrow(m_names[k - 1]);
        }
    }

private:
    std::string Dump() const { return DumpProject(m_project); }

    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // On a coarse grid, so that repeats and spikes occur.
    std::vector<std::pair<double, double>> RandomPositions(int count)
    {
        std::vector<std::pair<double, double>> positions;
        for (int i = 0; i < count; ++i)
            positions.emplace_back(Pick(0, 3) * 0.5, Pick(0, 3) * 0.5);
        return positions;
    }

    // Every container of the project: the three lists, each route, each track, each segment.
    std::vector<MetaItem> Containers()
    {
        std::vector<MetaItem> all(3);
        all[0].SetWaypointList(&m_project.m_waypoints);
        all[1].SetRouteList(&m_project.m_routes);
        all[2].SetTrackList(&m_project.m_tracks);
        for (unsigned r = 0; r < m_project.m_routes.GetCount(); ++r)
            all.push_back(ItemOf(m_project.m_routes.GetAt(r)));
        for (unsigned t = 0; t < m_project.m_tracks.GetCount(); ++t) {
            Track* track = m_project.m_tracks.GetAt(t);
            all.push_back(ItemOf(track));
            for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
                MetaItem segment;
                segment.SetTrackSegment(track->m_segments.GetAt(s), track);
                all.push_back(segment);
            }
        }
        return all;
    }

    MetaItem AnyContainer()
    {
        const std::vector<MetaItem> all = Containers();
        return all[static_cast<size_t>(Pick(0, static_cast<int>(all.size()) - 1))];
    }

    // A container whose elements a command of the same kind may take: a point list for a
    // point list (any of the three kinds), otherwise one of the same kind.
    MetaItem SameKind(const MetaItem& container)
    {
        std::vector<MetaItem> candidates;
        for (const MetaItem& item : Containers()) {
            const bool points = item.GetPointList() && container.GetPointList();
            if (item.GetKind() == container.GetKind() || points)
                candidates.push_back(item);
        }
        return candidates[static_cast<size_t>(Pick(0, static_cast<int>(candidates.size()) - 1))];
    }

    IndexSet RandomSubset(int count)
    {
        IndexSet set;
        for (int i = 0; i < count; ++i) {
            if (Pick(0, 2) == 0)
                set.Insert(i);
        }
        if (Pick(0, 9) == 0)
            set.Insert(count); // now and then one past the end
        return set;
    }

    Cmd* RandomCommand()
    {
        const MetaItem container = AnyContainer();
        const int count = static_cast<int>(container.GetCount());
        int what = Pick(0, 8);
        if (what == 3 && !m_visibility)
            what = 4;
        switch (what) {
        case 0: {
            const MetaItem source = SameKind(container);
            return new CmdSetItem(L"set-item", nullptr, container, Pick(0, count), source,
                                  Pick(0, static_cast<int>(source.GetCount())));
        }
        case 1: {
            const MetaItem source = SameKind(container);
            return new CmdSetItems(L"set-items", nullptr, container, source,
                                   RandomSubset(std::min(count, static_cast<int>(source.GetCount()))));
        }
        case 2: {
            Waypoint values = *MakePoint(Pick(0, 3) * 0.5, Pick(0, 3) * 0.5, L"v");
            values.m_ele = Pick(0, 500);
            values.m_time = 1700000000 + Pick(0, 1000);
            return new CmdSetItems(L"set-fields", nullptr, container, RandomSubset(count), values,
                                   static_cast<uint32_t>(Pick(0, 0x7FF)));
        }
        case 3: {
            MetaItem item = container;
            if (Pick(0, 3) == 0)
                item.SetProject(&m_project);
            else if (Pick(0, 3) == 0 && m_project.m_waypoints.m_points.GetCount() > 0)
                item.SetPoint(m_project.m_waypoints.m_points.GetAt(0));
            return new CmdSetItemVisibleState(L"visible", nullptr, m_project, item, Pick(0, 1) == 1);
        }
        case 4: {
            std::vector<uint32_t> order(static_cast<size_t>(count));
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = static_cast<uint32_t>(i);
            std::shuffle(order.begin(), order.end(), m_random);
            return new CmdReorderItems(L"reorder", nullptr, container, order);
        }
        case 5:
            return new CmdShiftItems(L"shift", nullptr, container, RandomSubset(count), Pick(-1, count + 1));
        case 6: {
            auto properties = std::make_unique<ProjectData>();
            properties->m_name = L"P" + std::to_wstring(Pick(0, 9));
            properties->m_waypoints.m_visible = Pick(0, 1) == 1;
            return new CmdSetProj(L"set-proj", nullptr, m_project, properties.release());
        }
        case 7:
            if (Pick(0, 1) == 0)
                return new CmdSimplify(L"simplify", nullptr, container, static_cast<uint32_t>(Pick(1, 6)));
            return new CmdSimplify(L"simplify-tol", nullptr, container, Pick(0, 30000) * 1.0);
        default:
            return new CmdStraighten(L"straighten", nullptr, container);
        }
    }

    std::mt19937 m_random;
    bool m_visibility; // whether histories hold visibility changes
    ProjectData m_project;
    CmdProcessor m_processor;
    std::vector<std::wstring> m_names;
};

TEST(ReshapeCmdRandomTest, UndoAllAndRedoAllReturnEveryState)
{
    for (bool visibility : {false, true}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (visibility ? " with visibility" : ""));
            RandomHistory history(seed, visibility);
            history.Run(40);
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace

// Ten thousand random histories over a small project: submits (plain commands, commands with
// nothing to do, failing commands, macros and macros whose part fails), undos, redos and
// undo-until/redo-until, with now and then an undo or redo that fails. A plain model of the
// history says after every step what the project must hold, which update codes must have
// been broadcast, and what both lists, the failed command and the marker state must be.
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/CmdMacro.h"
#include "core/CmdProcessor.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/ProjectData.h"

namespace {

// What a test compares of the project: its waypoints' names and elevations, in order.
using Snapshot = std::vector<std::pair<std::wstring, double>>;
// An update as the document saw it: the code and the hint's point index.
using Update = std::pair<UpdateCode, int>;

Snapshot Take(const ProjectData& project)
{
    Snapshot s;
    for (unsigned i = 0; i < project.m_waypoints.m_points.GetCount(); ++i) {
        const Waypoint* p = project.m_waypoints.m_points.GetAt(i);
        s.emplace_back(p->Name(), p->m_ele);
    }
    return s;
}

class RecordingDoc : public IDocView {
public:
    void Notify(UpdateCode code, CUpdateHint* hint) override
    {
        updates.emplace_back(code, hint ? hint->GetIndex() : -2);
    }
    void SetModified() override { ++modified; }

    std::vector<Update> updates;
    int modified = 0;
};

// One change of the waypoint list. The test arms `failNext` to make the next Do or Undo
// fail before it changes anything.
class CmdWaypoint : public Cmd {
public:
    enum class Op { kInsert, kRemove, kSetElevation };

    // The parts of a macro are all made before the first runs: whether a part has nothing
    // to do is decided on the project as the parts before it will leave it.
    CmdWaypoint(ProjectData& project, IDocView* view, Op op, int index, std::wstring name, double ele,
                bool nothingToDo)
        : Cmd(name), m_project(project), m_view(view), m_op(op), m_index(index), m_ele(ele)
    {
        if (nothingToDo)
            m_kind = kNothingToDo;
    }

    bool failNext = false;

    bool Do() override { return Run(m_op == Op::kRemove ? -1 : +1, kDone); }
    bool Undo() override { return Run(m_op == Op::kRemove ? +1 : -1, kUndone); }

private:
    SmartArray<Waypoint>& Points() { return m_project.m_waypoints.m_points; }

    // +1 puts the point in, -1 takes it out (the two halves of insert and remove).
    bool Run(int direction, State done)
    {
        if (failNext) {
            failNext = false;
            m_state = kFailed;
            return false;
        }
        if (m_op == Op::kSetElevation) {
            std::swap(Points().GetAt(static_cast<size_t>(m_index))->m_ele, m_ele);
            Announce(UpdateCode::Changed);
        } else if (direction > 0) {
            if (!m_held) {
                m_held = std::make_unique<Waypoint>();
                m_held->SetName(GetName());
                m_held->m_ele = m_ele;
            }
            Waypoint* p = m_held.release();
            Points().InsertAt(&p, 1, m_index);
            Announce(UpdateCode::Inserted);
        } else {
            Announce(UpdateCode::Removing);
            m_held.reset(Points().GetAt(static_cast<size_t>(m_index)));
            Points().DetachAt(IndexSet(m_index));
            Announce(UpdateCode::Removed);
        }
        m_view->SetModified();
        m_state = done;
        return true;
    }

    void Announce(UpdateCode code)
    {
        MetaItem list;
        list.SetWaypointList(&m_project.m_waypoints);
        CUpdateHint hint(list, m_index);
        m_view->Notify(code, &hint);
    }

    ProjectData& m_project;
    IDocView* m_view;
    Op m_op;
    int m_index;
    double m_ele; // to set, or the one replaced
    std::unique_ptr<Waypoint> m_held;
};

// The model's record of one command: what it turns the project from and into, and what it
// broadcasts either way.
struct Entry {
    Cmd* cmd = nullptr;
    CmdWaypoint* firstPart = nullptr; // fails a redo when armed
    CmdWaypoint* lastPart = nullptr;  // fails an undo when armed
    Snapshot before, after;
    std::vector<Update> doUpdates, undoUpdates;
};

// The updates of one part, and the snapshot after it, from the snapshot before.
struct PartModel {
    CmdWaypoint::Op op;
    int index;
    std::wstring name;
    double ele;
};

Snapshot Apply(Snapshot s, const PartModel& m, std::vector<Update>& doUpdates,
               std::vector<Update>& undoUpdates)
{
    switch (m.op) {
    case CmdWaypoint::Op::kInsert:
        s.insert(s.begin() + m.index, {m.name, m.ele});
        doUpdates = {{UpdateCode::Inserted, m.index}};
        undoUpdates = {{UpdateCode::Removing, m.index}, {UpdateCode::Removed, m.index}};
        break;
    case CmdWaypoint::Op::kRemove:
        s.erase(s.begin() + m.index);
        doUpdates = {{UpdateCode::Removing, m.index}, {UpdateCode::Removed, m.index}};
        undoUpdates = {{UpdateCode::Inserted, m.index}};
        break;
    case CmdWaypoint::Op::kSetElevation:
        s[static_cast<size_t>(m.index)].second = m.ele;
        doUpdates = undoUpdates = {{UpdateCode::Changed, m.index}};
        break;
    }
    return s;
}

std::vector<std::wstring> Names(const std::list<Cmd*>& list)
{
    std::vector<std::wstring> names;
    for (Cmd* cmd : list)
        names.push_back(cmd->GetName());
    return names;
}

class RandomHistory {
public:
    explicit RandomHistory(unsigned seed) : m_random(seed)
    {
        for (const wchar_t* name : {L"A", L"B", L"C"}) {
            auto p = std::make_unique<Waypoint>();
            p->SetName(name);
            p->m_ele = 100;
            m_project.m_waypoints.m_points.Add(std::move(p));
        }
        m_state = Take(m_project);
    }

    // One random step, then every check; false when a check failed.
    bool Step()
    {
        m_doc.updates.clear();
        m_doc.modified = 0;
        m_expectedUpdates.clear();
        m_expectedFailed = nullptr;
        const int what = Pick(0, 99);
        if (what < 45)
            Submit();
        else if (what < 70)
            Move(true);
        else if (what < 90)
            Move(false);
        else
            MoveUntil(what < 95);
        return Check();
    }

    std::string Log() const { return m_log.str(); }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    PartModel RandomPart(const Snapshot& s)
    {
        const int size = static_cast<int>(s.size());
        const int what = Pick(0, 2);
        const std::wstring name = L"#" + std::to_wstring(++m_serial);
        if ((what == 0 && size < 8) || size == 0)
            return {CmdWaypoint::Op::kInsert, Pick(0, size), name, static_cast<double>(Pick(0, 3))};
        if (what == 1)
            return {CmdWaypoint::Op::kRemove, Pick(0, size - 1), name, 0};
        // Often the elevation the point has already: a command with nothing to do.
        return {CmdWaypoint::Op::kSetElevation, Pick(0, size - 1), name, 100.0 + Pick(0, 1)};
    }

    // A part made for the project `s`; setting the elevation a point has is nothing to do.
    CmdWaypoint* Make(const PartModel& m, const Snapshot& s)
    {
        const bool idle =
            m.op == CmdWaypoint::Op::kSetElevation && s[static_cast<size_t>(m.index)].second == m.ele;
        return new CmdWaypoint(m_project, &m_doc, m.op, m.index, m.name, m.ele, idle);
    }

    void Submit()
    {
        Entry e;
        e.before = m_state;
        bool fails = false;
        bool nothingToDo = false;
        if (Pick(0, 3) > 0) {
            const PartModel m = RandomPart(m_state);
            CmdWaypoint* cmd = Make(m, m_state);
            fails = Pick(0, 19) == 0;
            cmd->failNext = fails;
            nothingToDo = cmd->GetKind() == Cmd::kNothingToDo;
            e.after = Apply(m_state, m, e.doUpdates, e.undoUpdates);
            e.cmd = e.firstPart = e.lastPart = cmd;
            m_log << "submit " << static_cast<int>(m.op) << "@" << m.index << (fails ? " failing" : "")
                  << "\n";
        } else {
            // A macro of one to three parts; a part may fail, which rolls back those before.
            auto* macro = new CmdMacro(L"Macro #" + std::to_wstring(++m_serial));
            const int parts = Pick(1, 3);
            const int failing = Pick(0, 4) == 0 ? Pick(0, parts - 1) : -1;
            Snapshot s = m_state;
            std::vector<std::vector<Update>> undoOfDone;
            m_log << "macro of " << parts;
            for (int i = 0; i < parts; ++i) {
                const PartModel m = RandomPart(s);
                CmdWaypoint* part = Make(m, s);
                m_log << " " << static_cast<int>(m.op) << "@" << m.index;
                if (part->GetKind() == Cmd::kNothingToDo) { // dropped by Add, never runs
                    macro->Add(std::unique_ptr<Cmd>(part));
                    continue;
                }
                if (fails) { // parts after a failing one never run, nor change the model
                    macro->Add(std::unique_ptr<Cmd>(part));
                    continue;
                }
                std::vector<Update> doUpdates, undoUpdates;
                Snapshot next = Apply(s, m, doUpdates, undoUpdates);
                if (i == failing) {
                    part->failNext = true;
                    fails = true;
                    m_log << " failing";
                    macro->Add(std::unique_ptr<Cmd>(part));
                    continue;
                }
                macro->Add(std::unique_ptr<Cmd>(part));
                if (!e.firstPart)
                    e.firstPart = part;
                e.lastPart = part;
                s = std::move(next);
                e.doUpdates.insert(e.doUpdates.end(), doUpdates.begin(), doUpdates.end());
                undoOfDone.push_back(undoUpdates);
            }
            m_log << "\n";
            for (auto it = undoOfDone.rbegin(); it != undoOfDone.rend(); ++it)
                e.undoUpdates.insert(e.undoUpdates.end(), it->begin(), it->end());
            nothingToDo = macro->GetKind() == Cmd::kNothingToDo;
            e.after = s;
            e.cmd = macro;
        }
        const bool ok = m_processor.Submit(std::unique_ptr<Cmd>(e.cmd));
        if (nothingToDo) { // deleted unrun: no trace, the redo list kept
            Expect(ok, "a command with nothing to do is accepted");
            return;
        }
        if (fails) {
            Expect(!ok, "a failing command is refused");
            m_expectedFailed = e.cmd;
            // A failing command changes nothing; a macro's parts before the failing one ran
            // and were rolled back.
            if (e.cmd != e.firstPart) {
                m_expectedUpdates = e.doUpdates;
                m_expectedUpdates.insert(m_expectedUpdates.end(), e.undoUpdates.begin(), e.undoUpdates.end());
            }
            return;
        }
        Expect(ok, "a command is accepted");
        m_expectedUpdates = e.doUpdates;
        m_state = e.after;
        m_redo.clear();
        m_undo.push_back(std::move(e));
    }

    // One undo (or redo) of the model; `fail` arms the command to fail, which drops the
    // history. False when nothing was undone (redone).
    bool ModelMove(bool undo, bool fail)
    {
        std::vector<Entry>& from = undo ? m_undo : m_redo;
        std::vector<Entry>& to = undo ? m_redo : m_undo;
        Entry& e = from.back();
        if (fail) {
            // An undo runs the parts from the last, a redo from the first: the armed part
            // fails before anything changed.
            (undo ? e.lastPart : e.firstPart)->failNext = true;
            m_expectedFailed = e.cmd;
            m_undo.clear();
            m_redo.clear();
            m_dropped = true;
            return false;
        }
        const std::vector<Update>& updates = undo ? e.undoUpdates : e.doUpdates;
        m_expectedUpdates.insert(m_expectedUpdates.end(), updates.begin(), updates.end());
        m_state = undo ? e.before : e.after;
        to.push_back(std::move(e));
        from.pop_back();
        return true;
    }

    void Move(bool undo)
    {
        const std::vector<Entry>& from = undo ? m_undo : m_redo;
        const bool expected = !from.empty() && ModelMove(undo, Pick(0, 49) == 0);
        m_log << (undo ? "undo\n" : "redo\n");
        Expect((undo ? m_processor.Undo() : m_processor.Redo()) == expected, "undo's or redo's result");
    }

    void MoveUntil(bool undo)
    {
        const std::vector<Entry>& from = undo ? m_undo : m_redo;
        if (from.empty())
            return Move(undo); // no target to give
        const size_t count = static_cast<size_t>(Pick(1, static_cast<int>(from.size())));
        const Cmd* target = from[from.size() - count].cmd;
        const size_t failAt =
            Pick(0, 9) == 0 ? static_cast<size_t>(Pick(0, static_cast<int>(count) - 1)) : count;
        bool expected = true;
        for (size_t i = 0; i < count && expected; ++i)
            expected = ModelMove(undo, i == failAt);
        m_log << (undo ? "undo" : "redo") << " until " << count << (failAt < count ? " failing\n" : "\n");
        const bool ok = undo ? m_processor.UndoUntil(target) : m_processor.RedoUntil(target);
        Expect(ok == expected, "undo-until's or redo-until's result");
    }

    void Expect(bool condition, const char* what)
    {
        EXPECT_TRUE(condition) << what;
        m_ok = m_ok && condition;
    }

    bool Check()
    {
        Expect(Take(m_project) == m_state, "the project");
        EXPECT_EQ(m_doc.updates, m_expectedUpdates);
        Expect(m_doc.updates == m_expectedUpdates, "the broadcast updates");
        Expect((m_doc.modified > 0) == !m_expectedUpdates.empty(), "the modified calls");
        std::vector<std::wstring> undoNames, redoNames;
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
            undoNames.push_back(it->cmd->GetName());
        for (auto it = m_redo.rbegin(); it != m_redo.rend(); ++it)
            redoNames.push_back(it->cmd->GetName());
        std::list<Cmd*> list;
        EXPECT_EQ(m_processor.GetUndoList(list), static_cast<int>(undoNames.size()));
        Expect(Names(list) == undoNames, "the undo list");
        EXPECT_EQ(m_processor.GetRedoList(list), static_cast<int>(redoNames.size()));
        Expect(Names(list) == redoNames, "the redo list");
        Expect(m_processor.CanUndo() == !m_undo.empty(), "CanUndo");
        Expect(m_processor.CanRedo() == !m_redo.empty(), "CanRedo");
        Expect(m_processor.GetFailedCommand() == m_expectedFailed, "the failed command");
        // The history-start marker stays below the oldest command until a failure drops
        // the whole history, marker included.
        Expect(m_processor.HasChangesSinceMarker() == (m_dropped || !m_undo.empty()), "the marker");
        return m_ok;
    }

    std::mt19937 m_random;
    ProjectData m_project;
    RecordingDoc m_doc;
    CmdProcessor m_processor;
    std::vector<Entry> m_undo; // oldest first
    std::vector<Entry> m_redo; // the next to redo last
    Snapshot m_state;
    std::vector<Update> m_expectedUpdates;
    const Cmd* m_expectedFailed = nullptr;
    bool m_dropped = false;
    bool m_ok = true;
    int m_serial = 0;
    std::ostringstream m_log;
};

} // namespace

TEST(CmdProcessor, RandomHistoriesMatchTheModel)
{
    for (unsigned sequence = 0; sequence < 10000; ++sequence) {
        RandomHistory history(sequence);
        const int steps = 1 + static_cast<int>(sequence % 24);
        for (int step = 0; step < steps; ++step) {
            if (!history.Step()) {
                ADD_FAILURE() << "sequence " << sequence << ", step " << step << ":\n" << history.Log();
                return;
            }
        }
    }
}

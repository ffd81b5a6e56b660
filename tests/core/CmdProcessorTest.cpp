/*
 * Drives the undo/redo processor and the macro command with small commands that append numbers to
 * a list, then checks the list, a log of calls and the names in both histories. A test hands each
 * command over in a unique_ptr and often keeps the raw pointer, so that it can switch on a failure
 * later or compare identities. Undoing takes a value from the end of the list, so a wrong undo
 * order shows up as a failed command. A recording view stands in for the document and keeps the
 * notices that commands send. Projects and views are declared before the processor, because its
 * commands hold references and pointers to them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CmdMacro.h"
#include "core/CmdProcessor.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"

namespace {

// A stand-in project: a list of numbers, and the log of what the commands did to it.
struct Project {
    // Works as a stack: Do pushes at the back and Undo pops from there.
    std::vector<int> values;
    // Gets "do N" or "undo N" at the start of a call, so attempts that fail are listed too.
    std::vector<std::string> log;
    int modified = 0;
};

// The document as commands see it: records what they announce.
class RecordingDoc : public IDocView {
public:
    // Takes the index out of the hint at once, because CmdAppend passes the address of a local
    // hint that is gone after the call. An index of -2 records a notice without a hint.
    void Notify(UpdateCode code, CUpdateHint* hint) override
    {
        codes.push_back(code);
        indexes.push_back(hint ? hint->GetIndex() : -2);
    }
    void SetModified() override { modified = true; }

    std::vector<UpdateCode> codes;
    std::vector<int> indexes;
    bool modified = false;
};

// Appends a value; can be told to fail its Do or Undo, or to find nothing to do.
class CmdAppend : public Cmd {
public:
    // An empty name turns into "Append " plus the value, which is the text the history checks look
    // for. Without a view the command changes the project silently.
    CmdAppend(Project& project, int value, std::wstring name = L"", IDocView* view = nullptr)
        : Cmd(name.empty() ? L"Append " + std::to_wstring(value) : name), m_project(project), m_value(value),
          m_view(view)
    {
    }
    // Read on each run, so a test can set it after a first successful Do and make just the redo
    // fail.
    bool failDo = false;
    bool failUndo = false;
    bool vanishes = false; // finds nothing to do when run

    bool Do() override
    {
        // Logged before the failure check, so a refused run still leaves its "do" entry but no
        // value.
        m_project.log.push_back("do " + std::to_string(m_value));
        if (failDo) {
            m_state = kFailed;
            return false;
        }
        if (vanishes) {
            // Changes the kind during the run yet still ends as done and returns true: the command
            // succeeded, but there is nothing to keep in a history.
            m_kind = kNothingToDo;
        } else {
            m_project.values.push_back(m_value);
            ++m_project.modified;
            if (m_view) {
                CUpdateHint hint(MetaItem(), static_cast<int>(m_project.values.size()) - 1);
                m_view->Notify(UpdateCode::Inserted, &hint);
                m_view->SetModified();
            }
        }
        m_state = kDone;
        return true;
    }
    // Requires its own value to be the last one. With {1, 2} in the list, undoing 1 before 2 fails
    // and leaves the list alone.
    bool Undo() override
    {
        m_project.log.push_back("undo " + std::to_string(m_value));
        // The empty check has to come before back(), which is undefined on an empty vector.
        if (failUndo || m_project.values.empty() || m_project.values.back() != m_value) {
            m_state = kFailed;
            return false;
        }
        // Taken before the pop, so that both notices name the same position. For {1, 2} it is 1,
        // although the list has one element when Removed goes out.
        int index = static_cast<int>(m_project.values.size()) - 1;
        if (m_view) {
            CUpdateHint hint(MetaItem(), index);
            // Sent while the value is still in the list, so a receiver can look at it; Removed
            // follows once it is gone.
            m_view->Notify(UpdateCode::Removing, &hint);
        }
        m_project.values.pop_back();
        ++m_project.modified;
        if (m_view) {
            CUpdateHint hint(MetaItem(), index);
            m_view->Notify(UpdateCode::Removed, &hint);
            m_view->SetModified();
        }
        m_state = kUndone;
        return true;
    }
    // Marks a command as idle before it is submitted, whereas vanishes lets it find that out while
    // running.
    void SetKind(int kind) { m_kind = kind; }

private:
    Project& m_project;
    int m_value;
    IDocView* m_view;
};

std::vector<std::wstring> Names(const std::list<Cmd*>& list)
{
    std::vector<std::wstring> names;
    for (Cmd* cmd : list)
        names.push_back(cmd->GetName());
    return names;
}

// Newest command first, which is the order in which Undo takes them.
std::vector<std::wstring> UndoNames(const CmdProcessor& p)
{
    std::list<Cmd*> list;
    p.GetUndoList(list);
    return Names(list);
}

// The command that Redo would run next comes first.
std::vector<std::wstring> RedoNames(const CmdProcessor& p)
{
    std::list<Cmd*> list;
    p.GetRedoList(list);
    return Names(list);
}

using Strings = std::vector<std::string>;
using WStrings = std::vector<std::wstring>;

} // namespace

// On a new processor Undo and Redo return false rather than fail a command, so no failed command
// is reported.
TEST(CmdProcessor, EmptyHistory)
{
    CmdProcessor p;
    EXPECT_FALSE(p.CanUndo());
    EXPECT_FALSE(p.CanRedo());
    EXPECT_FALSE(p.Undo());
    EXPECT_FALSE(p.Redo());
    EXPECT_TRUE(UndoNames(p).empty());
    EXPECT_TRUE(RedoNames(p).empty());
    EXPECT_FALSE(p.HasChangesSinceMarker()); // only the history-start marker
    EXPECT_EQ(p.GetFailedCommand(), nullptr);
}

// Walks three commands back and forth: one step each way, then all the way down and up again, with
// the lists compared at each stage.
TEST(CmdProcessor, SubmitUndoRedo)
{
    Project project;
    CmdProcessor p;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(p.Submit(std::make_unique<CmdAppend>(project, i)));
    EXPECT_EQ(project.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(UndoNames(p), (WStrings{L"Append 3", L"Append 2", L"Append 1"}));
    EXPECT_TRUE(p.HasChangesSinceMarker());

    ASSERT_TRUE(p.Undo());
    EXPECT_EQ(RedoNames(p), (WStrings{L"Append 3"}));
    ASSERT_TRUE(p.Redo());
    EXPECT_EQ(UndoNames(p), (WStrings{L"Append 3", L"Append 2", L"Append 1"}));
    EXPECT_TRUE(RedoNames(p).empty());

    // Undoing everything moves the history-start marker too, and redo brings it back.
    ASSERT_TRUE(p.UndoUntil(nullptr) == false); // runs out of commands: false
    EXPECT_TRUE(project.values.empty());
    EXPECT_EQ(RedoNames(p), (WStrings{L"Append 1", L"Append 2", L"Append 3"}));
    EXPECT_FALSE(p.CanUndo());
    EXPECT_FALSE(p.HasChangesSinceMarker());
    ASSERT_TRUE(p.Redo());
    ASSERT_TRUE(p.Redo());
    ASSERT_TRUE(p.Redo());
    // The three commands are all redone, so a fourth call has nothing to run.
    EXPECT_FALSE(p.Redo());
    EXPECT_EQ(project.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(UndoNames(p), (WStrings{L"Append 3", L"Append 2", L"Append 1"}));
}

TEST(CmdProcessor, UndoUntilAndRedoUntil)
{
    Project project;
    CmdProcessor p;
    // Raw pointers serve as targets for the Until calls. The processor owns the commands, and they
    // stay the same objects while moving between the two lists.
    auto* a1 = new CmdAppend(project, 1);
    auto* a3 = new CmdAppend(project, 3);
    p.Submit(std::unique_ptr<Cmd>(a1));
    p.Submit(std::make_unique<CmdAppend>(project, 2));
    p.Submit(std::unique_ptr<Cmd>(a3));
    // Drops the three "do" entries so that the log shows the undo order alone.
    project.log.clear();
    // The target itself is undone as well, hence "undo 1" at the end; RedoUntil includes its
    // target in the same way.
    ASSERT_TRUE(p.UndoUntil(a1));
    EXPECT_EQ(project.log, (Strings{"undo 3", "undo 2", "undo 1"}));
    EXPECT_EQ(RedoNames(p), (WStrings{L"Append 1", L"Append 2", L"Append 3"}));
    ASSERT_TRUE(p.RedoUntil(a3));
    EXPECT_EQ(project.values, (std::vector<int>{1, 2, 3}));
}

TEST(CmdProcessor, NewCommandDropsRedoAndNothingToDoLeavesNoTrace)
{
    Project project;
    CmdProcessor p;
    p.Submit(std::make_unique<CmdAppend>(project, 1));
    p.Submit(std::make_unique<CmdAppend>(project, 2));
    // Leaves 1 to undo and 2 to redo, so that the next submissions can show whether they touch the
    // redo list.
    p.Undo();

    auto* idle = new CmdAppend(project, 9);
    // Known to be idle before it runs, so the processor accepts it without dropping the redo list.
    idle->SetKind(Cmd::kNothingToDo);
    EXPECT_TRUE(p.Submit(std::unique_ptr<Cmd>(idle)));
    EXPECT_EQ(RedoNames(p), (WStrings{L"Append 2"})); // untouched

    auto* vanishing = new CmdAppend(project, 8);
    vanishing->vanishes = true;
    EXPECT_TRUE(p.Submit(std::unique_ptr<Cmd>(vanishing))); // ran, then found it did nothing
    EXPECT_EQ(UndoNames(p), (WStrings{L"Append 1"}));

    // A command with a real effect makes the undone 2 unreachable: the history goes from {1} to
    // {1, 3}.
    EXPECT_TRUE(p.Submit(std::make_unique<CmdAppend>(project, 3)));
    EXPECT_TRUE(RedoNames(p).empty());
    EXPECT_EQ(UndoNames(p), (WStrings{L"Append 3", L"Append 1"}));
}

TEST(CmdProcessor, FailedSubmitKeepsHistory)
{
    Project project;
    CmdProcessor p;
    p.Submit(std::make_unique<CmdAppend>(project, 1));
    p.Submit(std::make_unique<CmdAppend>(project, 2));
    p.Undo();
    auto* bad = new CmdAppend(project, 5, L"Bad");
    bad->failDo = true;
    EXPECT_FALSE(p.Submit(std::unique_ptr<Cmd>(bad)));
    // The failed command is in neither list but can still be asked for; the next successful Redo
    // clears it.
    EXPECT_EQ(p.GetFailedCommand(), bad);
    EXPECT_EQ(UndoNames(p), (WStrings{L"Append 1"}));
    EXPECT_EQ(RedoNames(p), (WStrings{L"Append 2"}));
    EXPECT_TRUE(p.Redo());
    EXPECT_EQ(p.GetFailedCommand(), nullptr);
}

TEST(CmdProcessor, FailedUndoOrRedoDropsHistory)
{
    Project project;
    CmdProcessor p;
    p.Submit(std::make_unique<CmdAppend>(project, 1));
    auto* fragile = new CmdAppend(project, 2);
    p.Submit(std::unique_ptr<Cmd>(fragile));
    // Set after submission, so Do has succeeded and the command sits in the history when its Undo
    // fails.
    fragile->failUndo = true;
    EXPECT_FALSE(p.Undo());
    EXPECT_EQ(p.GetFailedCommand(), fragile);
    // Command 1 was fine, yet it goes too: after a half-known state neither list can be relied on
    // to match the project.
    EXPECT_FALSE(p.CanUndo());
    EXPECT_FALSE(p.CanRedo());
    EXPECT_TRUE(p.HasChangesSinceMarker()); // no marker left either

    p.Clear();
    EXPECT_EQ(p.GetFailedCommand(), nullptr);
    // The failed undo left 1 and 2 in the list; the second half starts from an empty one.
    project.values.clear();
    auto* again = new CmdAppend(project, 3);
    p.Submit(std::unique_ptr<Cmd>(again));
    p.Undo();
    // The first Do has already passed, so this hits the redo.
    again->failDo = true;
    EXPECT_FALSE(p.Redo());
    EXPECT_FALSE(p.CanUndo());
    EXPECT_FALSE(p.CanRedo());
}

// Follows two kinds of marker, the history start and the saved state, as they travel with the
// commands through undo and redo.
TEST(CmdProcessor, SavedStateMarker)
{
    Project project;
    CmdProcessor p;
    p.Submit(std::make_unique<CmdAppend>(project, 1), CmdProcessor::kSavedState);
    EXPECT_FALSE(p.HasChangesSinceMarker());
    p.Submit(std::make_unique<CmdAppend>(project, 2), CmdProcessor::kSavedState); // replaces the first
    p.Undo();
    // The position is now between 1 and 2. Had the marker of the first submission stayed there,
    // this would report no changes.
    EXPECT_TRUE(p.HasChangesSinceMarker());
    p.Undo();
    EXPECT_FALSE(p.HasChangesSinceMarker()); // back at the history start
    EXPECT_EQ(RedoNames(p), (WStrings{L"Append 1", L"Append 2"}));
    p.Redo();
    p.Redo();
    EXPECT_FALSE(p.HasChangesSinceMarker()); // the saved-state marker came back on top
}

// The parts run in order and are undone in reverse. CmdAppend insists on this, since undoing 1
// first would find 3 at the end and fail. The history shows the macro as one entry.
TEST(CmdMacro, RunsUndoesAndRedoesItsParts)
{
    Project project;
    CmdProcessor p;
    auto* macro = new CmdMacro(L"Macro");
    for (int i = 1; i <= 3; ++i)
        macro->Add(std::make_unique<CmdAppend>(project, i));
    ASSERT_TRUE(p.Submit(std::unique_ptr<Cmd>(macro)));
    ASSERT_TRUE(p.Undo());
    EXPECT_EQ(project.log, (Strings{"do 1", "do 2", "do 3", "undo 3", "undo 2", "undo 1"}));
    ASSERT_TRUE(p.Redo());
    EXPECT_EQ(project.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(UndoNames(p), (WStrings{L"Macro"}));
}

// Part 2 fails after logging, part 3 is never started, and part 1 is undone, so the project
// returns to {0} and the earlier history stays valid.
TEST(CmdMacro, FailingPartRollsBackTheDoneOnes)
{
    Project project;
    CmdProcessor p;
    p.Submit(std::make_unique<CmdAppend>(project, 0));
    auto* macro = new CmdMacro(L"Macro");
    macro->Add(std::make_unique<CmdAppend>(project, 1));
    auto* b = new CmdAppend(project, 2);
    b->failDo = true;
    macro->Add(std::unique_ptr<Cmd>(b));
    macro->Add(std::make_unique<CmdAppend>(project, 3));
    project.log.clear();
    EXPECT_FALSE(p.Submit(std::unique_ptr<Cmd>(macro)));
    EXPECT_EQ(project.log, (Strings{"do 1", "do 2", "undo 1"}));
    // Reads the macro after the failed Submit, which relies on the processor keeping a failed
    // command alive.
    EXPECT_EQ(macro->GetState(), Cmd::kFailed);
    EXPECT_EQ(p.GetFailedCommand(), macro);
    EXPECT_EQ(project.values, (std::vector<int>{0}));
    EXPECT_EQ(UndoNames(p), (WStrings{L"Append 0"}));
}

// Part 2 fails its Do and part 1 then refuses to be undone. Unlike a plain failed Submit, this
// must empty both lists, including the earlier command.
TEST(CmdMacro, FailedRollBackDropsTheHistory)
{
    Project project;
    CmdProcessor p;
    p.Submit(std::make_unique<CmdAppend>(project, 0));
    auto* macro = new CmdMacro(L"Macro");
    auto* a = new CmdAppend(project, 1);
    a->failUndo = true;
    macro->Add(std::unique_ptr<Cmd>(a));
    auto* b = new CmdAppend(project, 2);
    b->failDo = true;
    macro->Add(std::unique_ptr<Cmd>(b));
    EXPECT_FALSE(p.Submit(std::unique_ptr<Cmd>(macro)));
    // The project still holds the 1 that could not be taken back: no history fits it.
    EXPECT_EQ(project.values, (std::vector<int>{0, 1}));
    EXPECT_FALSE(p.CanUndo());
    EXPECT_FALSE(p.CanRedo());
}

TEST(CmdMacro, PartsWithNothingToDo)
{
    Project project;
    CmdProcessor p;
    auto* empty = new CmdMacro(L"Empty");
    auto* idle = new CmdAppend(project, 1);
    idle->SetKind(Cmd::kNothingToDo);
    empty->Add(std::unique_ptr<Cmd>(idle));
    EXPECT_EQ(empty->GetKind(), Cmd::kNothingToDo);
    // Add did not keep the idle part, so the macro itself counts as having nothing to do.
    EXPECT_EQ(empty->GetPartCount(), 0u);
    EXPECT_TRUE(p.Submit(std::unique_ptr<Cmd>(empty)));
    EXPECT_TRUE(project.log.empty()); // never ran
    EXPECT_FALSE(p.CanUndo());

    auto* macro = new CmdMacro(L"Macro");
    auto* vanishing = new CmdAppend(project, 2);
    vanishing->vanishes = true;
    macro->Add(std::unique_ptr<Cmd>(vanishing));
    macro->Add(std::make_unique<CmdAppend>(project, 3));
    ASSERT_TRUE(p.Submit(std::unique_ptr<Cmd>(macro)));
    EXPECT_EQ(macro->GetPartCount(), 1u); // the part that did nothing is gone
    project.log.clear();
    p.Undo();
    EXPECT_EQ(project.log, (Strings{"undo 3"}));

    // After the Undo the macro is still owned by the processor, in its redo list. Clear takes it
    // back to an unused state without parts.
    macro->Clear();
    EXPECT_EQ(macro->GetKind(), Cmd::kNothingToDo);
    EXPECT_EQ(macro->GetState(), Cmd::kNew);
}

// Checks the order and positions of the notices: two inserts at 0 and 1, the undo's Removing and
// Removed both at 1, and the redo's insert at 1 again.
TEST(CmdProcessor, CommandsReachTheDocumentOnlyThroughItsView)
{
    Project project;
    RecordingDoc doc;
    CmdProcessor p;
    p.Submit(std::make_unique<CmdAppend>(project, 1, L"", &doc));
    p.Submit(std::make_unique<CmdAppend>(project, 2, L"", &doc));
    p.Undo();
    p.Redo();
    EXPECT_EQ(doc.codes,
              (std::vector<UpdateCode>{UpdateCode::Inserted, UpdateCode::Inserted, UpdateCode::Removing,
                                       UpdateCode::Removed, UpdateCode::Inserted}));
    EXPECT_EQ(doc.indexes, (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_TRUE(doc.modified);
}

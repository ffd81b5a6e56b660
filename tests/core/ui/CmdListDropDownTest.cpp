/*
 * Tests the model behind the undo/redo list, without a window, and the function that places its
 * popup. Commands that log their runs go through a real CmdProcessor; a CmdListDropDown then reads
 * the names from it, and its selected row decides how many commands Run undoes or redoes.
 * Comparing the log shows both the number and the order of the commands. Placement is checked
 * separately with a table of rectangles.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CmdProcessor.h"
#include "core/ui/CmdListDropDown.h"
#include "platform/qt/DropDownPopup.h"
#include "resources/CommandIds.h"

namespace {

// A command that logs its runs and undos into a shared list and fails where told.
class LogCmd : public Cmd {
public:
    LogCmd(const std::wstring& name, std::vector<std::wstring>& log, bool failUndo = false)
        : Cmd(name), m_log(log), m_failUndo(failUndo)
    {
    }
    bool Do() override
    {
        m_log.push_back(L"do " + m_name);
        m_state = kDone;
        return true;
    }
    bool Undo() override
    {
        m_log.push_back(L"undo " + m_name);
        // The attempt is logged before it fails. State and return value both report the failure,
        // and Run is expected to turn it into an error text.
        m_state = m_failUndo ? kFailed : kUndone;
        return !m_failUndo;
    }

private:
    std::vector<std::wstring>& m_log;
    bool m_failUndo;
};

class CmdListTest : public ::testing::Test {
protected:
    void Submit(const std::wstring& name, bool failUndo = false)
    {
        // ASSERT_TRUE ends only this helper; the calling test goes on after a failure.
        ASSERT_TRUE(processor.Submit(std::make_unique<LogCmd>(name, log, failUndo)));
    }

    CmdProcessor processor;
    std::vector<std::wstring> log;
};

TEST_F(CmdListTest, ListsNewestFirstAndCountsWhatWillRun)
{
    Submit(L"first");
    Submit(L"second");
    Submit(L"third");
    CmdListDropDown undo(processor, kCmdUndo);
    EXPECT_EQ(undo.GetNames(), (std::vector<std::wstring>{L"third", L"second", L"first"}));
    EXPECT_EQ(undo.GetSelection(), 0);
    EXPECT_EQ(undo.GetCountText(), L"Undo 1 command(s).");
    // A row stands for itself and the rows above it, so row 2 means 2 + 1 = 3 commands.
    undo.Select(2);
    EXPECT_EQ(undo.GetCountText(), L"Undo 3 command(s).");
    undo.Select(3); // beyond the list: the selection stays
    EXPECT_EQ(undo.GetSelection(), 2);
    // Drops the "do" entries from submitting, so that the comparison sees the undos alone.
    log.clear();
    std::wstring error;
    ASSERT_TRUE(undo.Run(error));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"undo third", L"undo second", L"undo first"}));
    EXPECT_FALSE(processor.CanUndo());
    // It runs once.
    ASSERT_TRUE(undo.Run(error));
    // The second Run reports success but adds no entry to the three already logged.
    EXPECT_EQ(log.size(), 3u);

    CmdListDropDown redo(processor, kCmdRedo);
    // Undoing ended with "first", so that is the next command to redo and the order is the reverse
    // of the undo list.
    EXPECT_EQ(redo.GetNames(), (std::vector<std::wstring>{L"first", L"second", L"third"}));
    redo.Select(1);
    EXPECT_EQ(redo.GetCountText(), L"Redo 2 command(s).");
    log.clear();
    ASSERT_TRUE(redo.Run(error));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"do first", L"do second"}));
}

TEST_F(CmdListTest, AFailingUndoNamesTheCommand)
{
    Submit(L"Delete Routepoints", true);
    Submit(L"Insert Route");
    CmdListDropDown undo(processor, kCmdUndo);
    // Row 1 covers both commands. "Insert Route" is undone without trouble, then the older one
    // fails, and the error must name that one and not the top of the list.
    undo.Select(1);
    std::wstring error;
    EXPECT_FALSE(undo.Run(error));
    EXPECT_EQ(error, L"Error in command 'Delete Routepoints'.");
}

TEST_F(CmdListTest, AnEmptyListRunsNothing)
{
    CmdListDropDown redo(processor, kCmdRedo);
    EXPECT_TRUE(redo.GetNames().empty());
    // An index of -1 means no row is selected; Run treats that as success with nothing to do.
    EXPECT_EQ(redo.GetSelection(), -1);
    std::wstring error;
    EXPECT_TRUE(redo.Run(error));
    EXPECT_TRUE(error.empty());
}

// The list keeps its size where it fits, moves inside the work area, and is cut to it.
TEST(CmdListPlacement, StaysInsideTheWorkArea)
{
    const RECT work{0, 0, 800, 570};
    const RECT list{0, 0, 150, 160};
    struct Row {
        const char* what;
        int x, y;
        RECT window;
        RECT expected;
    };
    // For the bottom-right corner, 790 + 150 passes 800, so left becomes 800 - 150 = 650; 560 +
    // 160 passes 570, so top becomes 410. A window larger than the area is cut to it.
    const std::vector<Row> rows = {
        {"fits", 100, 50, list, {100, 50, 250, 210}},
        {"bottom-right corner", 790, 560, list, {650, 410, 800, 570}},
        {"left of the area", -40, 20, list, {0, 20, 150, 180}},
        {"above the area", 300, -10, list, {300, 0, 450, 160}},
        {"taller and wider than the area", 10, 10, RECT{0, 0, 900, 700}, {0, 0, 800, 570}},
        {"second screen", 1700, 1000, list, {1650, 924, 1800, 1084}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The second area starts at x 800, so limits must come from its edges and not its size:
        // 1800 - 150 = 1650 and 1084 - 160 = 924.
        const RECT area = row.x > 1000 ? RECT{800, 0, 1800, 1084} : work;
        EXPECT_EQ(DropDownPopup::Place(row.window, row.x, row.y, area), row.expected);
    }
}

} // namespace

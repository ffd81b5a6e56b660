// The point list's commands: for the shown item, selection, focus and clipboard, whether a
// command is enabled and what it asks of the document; the merge of several points for
// the point editor.
#include <gtest/gtest.h>

#include "PointListTestUtil.h"
#include "core/commands/ItemsTestUtil.h"
#include "platform/gui/Clipboard.h"
#include "model/text/TextEncoding.h"
#include "support/DialogFakes.h"
#include "resources/CommandIds.h"

namespace ptstest {
namespace {

using C = PointListCommands;

// Runs the point list's commands without a window and checks the calls they make on the document.
// Each test shows an item, sets the selected rows and the focus, clears the logs, turns recording
// on and then runs a command, comparing the log's text with the expected calls. That order
// matters, because selecting and focusing can write to the logs as well. For editing, a scripted
// editor takes the dialog's place, and the merging of points is also tested directly.
class PointListCommandsTest : public PointListFixture {
protected:
    void SetUp() override
    {
        PointListFixture::SetUp();
        ProjectData project;
        itemtest::AddPoints(project.m_waypoints, L"w", 3);
        itemtest::AddRoute(project, L"R0", 4);
        itemtest::AddTrack(project, L"T0", {2, 3});
        // Only waypoint 1 has a link, so opening a link is enabled with the focus on row 1 and
        // disabled on row 0.
        project.m_waypoints.m_points.GetAt(1)->SetComment(L"see <https://example.org/>");
        Open(std::move(project));
        SetConcat(false);
    }
};

TEST_F(PointListCommandsTest, CommandTable)
{
    // A focus of -1 means that the test sets none; Insert then passes -1 on. Several expected
    // calls are joined by a semicolon in the order they appear in the log.
    const struct {
        const char* item;
        std::vector<int> rows;
        int focus;
        unsigned id;
        bool enabled;
        const char* calls;
    } cases[] = {
        {"wpts", {}, -1, kCmdInsert, true, "InsertItem wpts -1"},
        {"wpts", {}, 0, kCmdInsert, true, "InsertItem wpts 0"},
        {"wpts", {}, 2, kCmdInsert, true, "ask"}, // the last row asks; Cancel
        {"wpts", {}, -1, kCmdCopy, false, ""},
        {"wpts", {0, 2}, -1, kCmdCopy, true, "CopySelections wpts:{0,2}"},
        {"wpts", {0, 2}, -1, kCmdSendWaypoint, true, "SendToDevice wpts {0,2}"},
        {"rte 0", {1}, -1, kCmdSendWaypoint, false, ""},
        {"rte 0", {}, -1, kCmdSendRoute, true, "SendToDevice rtes {0}"},
        {"trk 0 seg 1", {}, -1, kCmdSendTrack, true, "SendToDevice trks {0}"},
        {"rte 0",
         {0, 1, 3},
         -1,
         kCmdRenamePoints,
         true,
         "CopySelections rte 0:{0,1,3}; RenamePointsMulti rte 0:{0,1,3}"},
        {"rte 0", {2}, -1, kCmdCorrectTimeStamps, true, "CorrectTimeStamps rte 0:{2}"},
        {"rte 0", {}, -1, kCmdCorrectTimeStamps, false, ""},
        {"rte 0", {0}, -1, kCmdPaste, false, ""},      // no waypoints on the clipboard
        {"rte 0", {0}, -1, kCmdProperties, false, ""}, // no point editor installed
        {"wpts", {}, 1, kCmdOpenLink, true, "OpenLink 8"},
        {"wpts", {}, 0, kCmdOpenLink, false, ""},
        {"trks", {}, -1, kCmdSelectAll, false, ""},
        {"trk 0 seg 0", {0}, -1, kCmdClearElevation, true, "ClearElevationMulti trk 0 seg 0:{0}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.id));
        Show(c.item);
        SelectRows(c.rows);
        if (c.focus >= 0)
            list->OnUserFocus(c.focus);
        ClearLogs();
        doc->record = doc->recordMulti = true;
        EXPECT_EQ(commands->IsEnabled(c.id), c.enabled);
        // Disabled commands are run too. Their expected log is empty, so Run itself must refuse
        // them and not rely on the caller to ask first.
        commands->Run(c.id);
        // Recording ends before the next row shows another item and sets its selection.
        doc->record = false;
        EXPECT_EQ(Log(), c.calls);
    }
}

TEST_F(PointListCommandsTest, PasteAndCutFollowTheDocument)
{
    // Paste is enabled only with waypoints on the clipboard; this format name provides them.
    SetClipboard({L"GPX Waypoints"});
    Show("rte 0");
    // Row 3 is the last of four, so pasting asks. With the answer No the document is still called,
    // with row 3, whereas Cancel makes no call.
    list->OnUserFocus(3);
    extras->answer = BoxAnswer::No;
    ClearLogs();
    doc->record = true;
    EXPECT_TRUE(commands->Run(kCmdPaste));
    EXPECT_EQ(Log(), "Paste rte 0 3; ask");
    SelectRows({1, 2});
    ClearLogs();
    doc->recordMulti = true;
    doc->deleteSucceeds = false; // a refused cut keeps the selection
    EXPECT_TRUE(commands->Run(kCmdCut));
    EXPECT_EQ(Selected(), "1,2");
    doc->deleteSucceeds = true;
    ClearLogs();
    EXPECT_TRUE(commands->Run(kCmdCut));
    doc->record = false;
    EXPECT_EQ(Log(), "DeleteSelections rte 0:{1,2} cut");
    EXPECT_FALSE(list->HasSelection());
}

// The editor gets the merged point and mask; its changed fields go to the document.
class ScriptedEditor : public IDlgWptEdit {
public:
    // The log belongs to the test and must outlive the editor, which only keeps a pointer to it.
    explicit ScriptedEditor(std::string* log) : m_log(log) {}
    bool DoModal(unsigned captionId, Waypoint& copy, const WptEditOptions& options,
                 unsigned& changed) override
    {
        *m_log += std::to_string(captionId) + " " + std::to_string(options.fieldMask) + " '" +
                  WideToUtf8(copy.Name()) + "'";
        copy.SetName(L"new");
        // 0x8000 is the flag for several points and 1 the changed field. The document's log ends
        // in 1, so the flag is taken off before the call.
        changed = 0x8001;
        return true;
    }

private:
    std::string* m_log;
};

TEST_F(PointListCommandsTest, PropertiesEditTheMergedPoints)
{
    std::string editorLog;
    extras->editor = [&editorLog] { return std::make_unique<ScriptedEditor>(&editorLog); };
    Show("rte 0");
    SelectRows({1, 2});
    ClearLogs();
    doc->record = doc->recordMulti = true;
    EXPECT_TRUE(commands->Run(kCmdProperties));
    // The name arrives empty because the two points have different names. The mask is 0x85F for
    // route points plus 0x8000.
    EXPECT_EQ(editorLog, "184 34911 ''"); // 0x885F: route points, several
    EXPECT_EQ(Log(), "SetItemsMulti rte 0:{1,2} new 1");
}

TEST_F(PointListCommandsTest, MergedPointsKeepWhatTheyShare)
{
    Show("wpts");
    // Two waypoints and one track point make the count of three.
    ItemSelectionList selection = {{At("wpts"), IndexSet(0, 2)}, {At("trk 0 seg 1"), IndexSet(1)}};
    Waypoint merged;
    // The mask keeps the bits common to both kinds of point: 0x87F for waypoints and 0xFCD for
    // track points share 0x84D.
    const PointEditRequest request = C::MergePoints(selection, merged);
    EXPECT_EQ(request.pointCount, 3);
    EXPECT_EQ(request.captionId, 184u);
    // Name, position, elevation and time: what a waypoint and a track point both allow.
    EXPECT_EQ(request.mask, 0x84Du | C::kSeveralPoints);
    EXPECT_EQ(merged.Name(), L"");
    Waypoint one;
    // A single point gets no flag for several points, and its copy equals the original in every
    // compared field.
    EXPECT_EQ(C::MergePoints({{At("rte 0"), IndexSet(2)}}, one).mask, 0x85Fu);
    EXPECT_EQ(one, *Project().m_routes.GetAt(0)->m_points.GetAt(2));
}

} // namespace
} // namespace ptstest

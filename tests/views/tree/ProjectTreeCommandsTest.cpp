// The commands of the project tree: for each kind of selected row and each clipboard
// content, whether a command is enabled and what it asks of the document.
#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "core/commands/ItemsTestUtil.h"
#include "model/settings/Settings.h"
#include "model/settings/ShortcutTable.h"
#include "platform/gui/Clipboard.h"
#include "views/tree/ProjectTreeRow.h"
#include "resources/CommandIds.h"

namespace treetest {
namespace {

using C = ProjectTreeCommands;

// Opens one sample project for each test: three waypoints, routes of 4, 3 and 5 points, a track
// with segments of 3 and 2 points and a track with one segment of 4. The expected texts below
// follow from these counts, such as {0,1,2} for all routes or {0,1} for both tracks, so a change
// here changes the table.
class ProjectTreeCommandsTest : public TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // Segments have rows of their own only while they are not concatenated; without this there
        // would be no row for "trk 0 seg 1".
        SetConcat(false);
        ProjectData project;
        itemtest::AddPoints(project.m_waypoints, L"w", 3);
        itemtest::AddRoute(project, L"R0", 4);
        itemtest::AddRoute(project, L"R1", 3);
        itemtest::AddRoute(project, L"R2", 5);
        itemtest::AddTrack(project, L"T0", {3, 2});
        itemtest::AddTrack(project, L"T1", {4});
        Open(std::move(project));
    }
    // Selects the row ("none": no row), then answers whether the command is enabled and
    // what running it asked of the document.
    std::pair<bool, std::string> Try(const std::string& row, unsigned id)
    {
        tree->OnUserSelect(row == "none" ? nullptr : tree->FindRow(At(row)));
        // Cleared after the selection, so that nothing the selection itself logged gets into the
        // answer.
        doc->calls.clear();
        doc->record = true;
        // Asked before the command runs, because running can select another row: moving rte 1 up
        // ends with rte 0 selected, where the same command is disabled.
        const bool enabled = commands->IsEnabled(id);
        // Run is called for a disabled command too, so a case with false and "" also checks that
        // Run itself asks nothing of the document.
        commands->Run(id);
        doc->record = false;
        std::string calls;
        for (const std::string& call : doc->calls)
            calls += (calls.empty() ? "" : "; ") + call;
        return {enabled, calls};
    }
};

// One line of the table: the row to select, the clipboard formats present, the command, and the
// exact text of the calls it must lead to, joined with "; " in the order they were made.
struct Case {
    const char* row;
    std::vector<const wchar_t*> clipboard;
    unsigned id;
    bool enabled;
    const char* calls; // "" when nothing is asked
};

const std::vector<const wchar_t*> kNone;
const std::vector<const wchar_t*> kRoutesAndTracks = {L"GPX Routes", L"GPX Tracks"};
const std::vector<const wchar_t*> kSegments = {L"GPX Track Segments"};
// With both formats present a segment row still takes the paste: on "trk 0 seg 1" the expected
// call names the container trk 0 and the index 1, not the list of tracks.
const std::vector<const wchar_t*> kTracksAndSegments = {L"GPX Tracks", L"GPX Track Segments"};

TEST_F(ProjectTreeCommandsTest, EachRowKindEnablesItsCommandsAndAsksTheDocument)
{
    // The expected calls name the container, then the indexes in braces, then a target if there is
    // one. "ShiftItems rtes {1} 0" moves route 1 to index 0, and the selection follows it to rte
    // 0. Merging rte 2 with the previous one joins {1,2} and selects rte 1, where the result lies.
    // The ends of a list have no neighbour, so rte 0 cannot move up or merge with a previous one,
    // and rte 2, the last of three, cannot move down.
    const std::vector<Case> cases = {
        {"rte 1", kNone, kCmdCut, true, "DeleteItems rtes {1} cut"},
        {"trk 0 seg 1", kNone, kCmdCut, true, "DeleteItems trk 0 {1} cut"},
        {"wpts", kNone, kCmdCut, false, ""},
        {"trk 1", kNone, kCmdCopy, true, "CopyItems trks {1}"},
        {"rte 0", kNone, kCmdDelete, true, "DeleteItems rtes {0} delete"},
        {"rtes", kNone, kCmdDelete, false, ""},
        // Paste: before the row when the first format present fits it, else into it.
        {"rte 1", kRoutesAndTracks, kCmdPaste, true, "Paste rtes 1"},
        {"rtes", kRoutesAndTracks, kCmdPaste, true, "Paste rtes -1"},
        {"trk 0", kSegments, kCmdPaste, true, "Paste trk 0 -1"},
        {"trk 0 seg 1", kTracksAndSegments, kCmdPaste, true, "Paste trk 0 1"},
        {"rte 1", kSegments, kCmdPaste, false, ""},
        {"none", kRoutesAndTracks, kCmdPaste, false, ""},
        {"wpts", kNone, kCmdInsert, true, "InsertItem wpts -1"},
        {"trk 0 seg 0", kNone, kCmdInsert, true, "InsertItem trk 0 seg 0 -1"},
        {"project", kNone, kCmdInsert, false, ""},
        {"none", kNone, kCmdCopyCsv, true, ""},
        {"project", kNone, kCmdProperties, true, "EditProperties project"},
        {"trk 1", kNone, kCmdProperties, true, "EditProperties trk 1"},
        {"trks", kNone, kCmdProperties, false, ""},
        {"wpts", kNone, kCmdConvertToRoute, true, "ConvertToRoute wpts {0,1,2} move"},
        {"trks", kNone, kCmdConvertToRoute, true, "ConvertToRoute trks {0,1} move"},
        {"trk 1", kNone, kCmdCopyToRoute, true, "ConvertToRoute trks {1} copy"},
        {"rte 1", kNone, kCmdConvertToRoute, false, ""},
        {"rtes", kNone, kCmdConvertToTrack, true, "ConvertToTrack rtes {0,1,2} move"},
        {"rte 2", kNone, kCmdCopyToTrack, true, "ConvertToTrack rtes {2} copy"},
        {"trk 0", kNone, kCmdCopyToTrack, false, ""},
        {"rte 0", kNone, kCmdMoveUp, false, ""},
        {"rte 1", kNone, kCmdMoveUp, true, "ShiftItems rtes {1} 0; SelectItem rte 0 all"},
        {"rte 2", kNone, kCmdMoveDown, false, ""},
        {"trk 0", kNone, kCmdMoveDown, true, "ShiftItems trks {0} 1; SelectItem trk 1 all"},
        {"trk 0 seg 0", kNone, kCmdMoveDown, false, ""},
        {"rtes", kNone, kCmdMergeAll, true, "MergeItems rtes {0,1,2}"},
        {"trk 0", kNone, kCmdMergeAll, true, "MergeItems trk 0 {0,1}"},
        {"trk 1", kNone, kCmdMergeAll, false, ""},
        {"trk 0", kNone, kCmdMergeSegments, true, "MergeItems trk 0 {0,1}"},
        {"rte 2", kNone, kCmdMergePrevious, true, "MergeItems rtes {1,2}; SelectItem rte 1 all"},
        {"rte 0", kNone, kCmdMergePrevious, false, ""},
        {"rte 0", kNone, kCmdRouting, true, "RouteItem rte 0"},
        {"wpts", kNone, kCmdRouting, false, ""},
        {"trk 0 seg 1", kNone, kCmdInvert, true, "InvertOrder trk 0 seg 1; SelectItem trk 0 seg 1 all"},
        {"rte 1", kNone, kCmdStraighten, true, "Straighten rte 1"},
        {"trk 0 seg 0", kNone, kCmdStraighten, false, ""},
        {"trks", kNone, kCmdShowExclusively, true, "ShowExclusively trks:{0}"},
        {"none", kNone, kCmdShowExclusively, false, ""},
        {"wpts", kNone, kCmdClearElevation, true, "ClearElevation wpts {0,1,2}"},
        {"rtes", kNone, kCmdClearElevation, false, ""},
        {"trk 1", kNone, kCmdObtainElevation, true, "ObtainElevation trk 1 {0}"},
        {"trk 0 seg 0", kNone, kCmdSmoothElevation, true, "SmoothElevation trk 0 seg 0"},
        {"wpts", kNone, kCmdCorrectTimeStamps, true, "CorrectTimeStamps wpts:{0,1,2}"},
        {"rtes", kNone, kCmdCorrectTimeStamps, false, ""},
        {"project", kNone, kCmdRenamePoints, true, "RenamePoints project"},
        {"trk 0", kNone, kCmdCreateMilestones, true, "CreateMilestones trk 0"},
        {"rte 1", kNone, kCmdSimplify, true, "SimplifyItems rtes:{1}"},
        {"trk 1", kNone, kCmdSplit, true, "SplitItem trks:{1}"},
        {"trk 0 seg 1", kNone, kCmdCourseWizard, true, "RunCourseWizard trk 0 seg 1"},
        {"rte 0", kNone, kCmdPlanTimes, true, "PlanTimes rte 0"},
        {"rtes", kNone, kCmdPlanTimes, false, ""},
        {"wpts", kNone, kCmdOsmXmlWizard, true, "OsmXmlWizard project"},
        {"rte 1", kNone, kCmdSendRoute, true, "SendToDevice rtes {1}"},
        {"trk 1", kNone, kCmdSendTrack, true, "SendToDevice trks {1}"},
        {"trk 1", kNone, kCmdSendRoute, false, ""},
        {"project", kNone, kCmdArrangeFields, false, ""}, // no column set-up dialog yet
    };
    // The cases run one after another on the same project. Later ones still expect three routes
    // after an earlier one has cut rte 1, so the table relies on recorded calls leaving the
    // project as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " command " + std::to_string(c.id));
        // Set for each case, also when the list is empty, so that no case depends on the formats
        // of the one before.
        SetClipboard(c.clipboard);
        const auto [enabled, calls] = Try(c.row, c.id);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(ProjectTreeCommandsTest, MergingSegmentsOfAllSubitemsWaitsForShownSegments)
{
    SetConcat(true);
    // The track still has its two segments, but with their rows hidden the general merge is off,
    // while the command that names segments goes on working.
    EXPECT_EQ(Try("trk 0", kCmdMergeAll), std::make_pair(false, std::string()));
    EXPECT_EQ(Try("trk 0", kCmdMergeSegments), std::make_pair(true, std::string("MergeItems trk 0 {0,1}")));
}

TEST_F(ProjectTreeCommandsTest, OsmWizardNeedsAProjectWithItems)
{
    // Replaces the sample with an empty project. The project row can still be selected, so it is
    // the lack of items that turns the command off.
    Open(ProjectData());
    EXPECT_EQ(Try("project", kCmdOsmXmlWizard), std::make_pair(false, std::string()));
}

TEST_F(ProjectTreeCommandsTest, ContextMenuPutsArrangeFieldsAndEditBeforeTheProjectMenu)
{
    // The menu is built from the shortcut table alone, without a tree or a selected row. The
    // expected positions are 0 for the command, 1 and 3 for separators, 2 for Edit and 4 for
    // Convert.
    MenuPtr menu = ProjectTreeCommands::BuildContextMenu(doc->GetShortcuts());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetMenuItemID(0), kCmdArrangeFields);
    EXPECT_EQ(menu->GetMenuString(0), L"Arrange Fields");
    EXPECT_EQ(menu->GetMenuItemID(1), 0) << "separator";
    // Fatal on failure, because the submenu is dereferenced below.
    ASSERT_NE(menu->GetSubMenu(2), nullptr);
    EXPECT_EQ(menu->GetMenuString(2), L"&Edit");
    EXPECT_EQ(menu->GetSubMenu(2)->GetMenuItemID(0), 57643u) << "Undo";
    EXPECT_EQ(menu->GetMenuItemID(3), 0);
    EXPECT_EQ(menu->GetMenuString(4), L"Con&vert");
    // The key texts of the shortcuts are written in.
    bool keyText = false;
    // A tab parts a menu text from its key text. One entry with a tab is enough, so the test does
    // not depend on which command has which key.
    for (int i = 0; i < menu->GetSubMenu(2)->GetMenuItemCount(); ++i)
        keyText = keyText || menu->GetSubMenu(2)->GetMenuString(i).find(L'\t') != std::wstring::npos;
    EXPECT_TRUE(keyText);
}

class ProjectTreeWithoutMilestonesTest : public ProjectTreeCommandsTest {
protected:
    // Takes away just the milestones dialog and leaves the other services as they were passed in.
    void AdjustServices(DocumentServices& services) override { services.dialogs.milestones = nullptr; }
};

TEST_F(ProjectTreeWithoutMilestonesTest, ToolWithoutItsDialogIsGreyed)
{
    EXPECT_EQ(Try("trk 0", kCmdCreateMilestones), std::make_pair(false, std::string()));
    // Another tool on the same row stays enabled, which shows that the missing dialog and not the
    // row turns the first one off.
    EXPECT_EQ(Try("trk 0", kCmdSimplify).first, true);
}

TEST_F(ProjectTreeCommandsTest, RegisteredOnATargetTheRouterAsksTheTreeFirst)
{
    // Declared before the router, which is given its address, so the target is destroyed after the
    // router.
    CommandTarget target;
    commands->Register(target);
    CommandRouter router;
    router.SetTarget(CommandRouter::Slot::View, &target);
    tree->OnUserSelect(tree->FindRow(At("rte 0")));
    // The first of three routes can move down but not up, so the two answers differ only if the
    // router really reaches the tree's commands.
    EXPECT_FALSE(router.IsEnabled(kCmdMoveUp));
    EXPECT_TRUE(router.IsEnabled(kCmdMoveDown));
    doc->record = true;
    EXPECT_TRUE(router.Execute(kCmdMoveDown));
    // Only the first call is compared, since a move is followed by the selection of the moved
    // item.
    EXPECT_EQ(doc->calls.front(), "ShiftItems rtes {0} 1");
}

} // namespace
} // namespace treetest

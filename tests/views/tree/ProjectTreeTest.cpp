// The project tree's rows against the project: their shape, staying in step through every
// kind of edit (equal each time to a tree built afresh), selection to and from the
// document, check boxes and sorting.
#include <random>

#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "core/commands/ItemsTestUtil.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/settings/Settings.h"
#include "resources/CommandIds.h"
#include "views/tree/IProjectTreeObserver.h"
#include "views/tree/ProjectTreeRow.h"

namespace treetest {
namespace {

using itemtest::AddRoute;
using itemtest::AddTrack;

// Tests the tree through a sample project with three waypoints, three routes and two tracks, the
// first track with two segments. Tests either read the rows as text or compare Shown() with
// Fresh(), the same text from a tree built anew, so that a row or cell left stale by an edit shows
// as a difference.
class ProjectTreeTest : public TreeFixture {
protected:
    // With segments shown (they are hidden by default).
    void OpenSample()
    {
        // Settings are applied only when segments are hidden, so opening the sample again within a
        // test does not apply them a second time.
        if (doc->GetSettings().m_ConcatTrkSeg) {
            Settings s = doc->GetSettings();
            s.m_ConcatTrkSeg = false;
            doc->ApplySettings(s);
        }
        ProjectData project;
        project.m_name = L"Sample";
        itemtest::AddPoints(project.m_waypoints, L"w", 3);
        AddRoute(project, L"R0", 4);
        AddRoute(project, L"R1", 3);
        AddRoute(project, L"R2", 5);
        AddTrack(project, L"T0", {3, 2});
        AddTrack(project, L"T1", {4});
        Open(std::move(project));
    }
    // The items of the rows in tree order.
    std::string Rows()
    {
        std::string out;
        // A std::function held in a named variable, because the walk calls itself. Each row is
        // written before its children, which gives the order seen on screen with everything
        // expanded.
        std::function<void(const ProjectTreeRow&)> walk = [&](const ProjectTreeRow& row) {
            out += (out.empty() ? "" : ", ") + Words(Project(), row.item);
            for (const auto& child : row.children)
                walk(*child);
        };
        walk(*tree->GetRoot());
        return out;
    }
    std::string Selected() { return Words(Project(), tree->GetSelectedItem()); }
};

TEST_F(ProjectTreeTest, EmptyProjectShowsTheThreeListsChecked)
{
    // Each line gives the depth, the item, the state of its box and then the cells between bars.
    // There are five cells because the default layout has five columns, and empty ones keep their
    // bar.
    EXPECT_EQ(Shown(), "0 project 2|Project||||\n"
                       "1 wpts 2|Waypoints|0|||\n"
                       "1 rtes 2|Routes (0)|0|0.000||\n"
                       "1 trks 2|Tracks (0)|0|0.000||\n");
    EXPECT_EQ(Selected(), "project");
}

// Counts the fits of the columns; the rest of the window is not there.
class SizingObserver : public IProjectTreeObserver {
public:
    void BeginReset() override {}
    void EndReset() override {}
    void BeginInsertRows(const ProjectTreeRow*, int, int) override {}
    void EndInsertRows() override {}
    void BeginRemoveRows(const ProjectTreeRow*, int, int) override {}
    void EndRemoveRows() override {}
    void Invalidate() override {}
    void ColumnsChanged() override {}
    void AutoSizeColumns() override { ++fits; }
    void Expand(const ProjectTreeRow*) override {}
    void ShowSelection(const ProjectTreeRow*) override {}
    void SetEnabled(bool) override {}
    bool IsVisible() const override { return true; }
    int fits = 0;
};

TEST_F(ProjectTreeTest, ColumnsWithoutAStoredLayoutFitAtTheFirstFill)
{
    SizingObserver observer;
    // Replaces the window for this test, so the observer's count is the number of times the tree
    // asked for its columns to be fitted.
    tree->SetObserver(&observer);
    Shown();
    EXPECT_EQ(observer.fits, 1) << "the three lists' names show whole from the first start";
    OpenSample();
    Shown();
    SetConcat(true);
    Shown();
    EXPECT_EQ(observer.fits, 1) << "once only: later widths are the user's";
    // The observer is a local and the tree outlives it, so it must be detached before the test
    // returns. The checks above do not end the test when they fail, so this line is reached in
    // either case.
    tree->SetObserver(nullptr);
}

TEST_F(ProjectTreeTest, RowsFollowTheProjectWithSegmentsShownOrHidden)
{
    OpenSample();
    EXPECT_EQ(Rows(),
              "project, wpts, rtes, rte 0, rte 1, rte 2, trks, trk 0, trk 0 seg 0, trk 0 seg 1, trk 1, "
              "trk 1 seg 0");
    SetConcat(true);
    EXPECT_EQ(Rows(), "project, wpts, rtes, rte 0, rte 1, rte 2, trks, trk 0, trk 1");
    // Hiding segments changes more than the list of rows, so the full text with states and cells
    // is compared too.
    EXPECT_EQ(Shown(), Fresh());
    SetConcat(false);
    EXPECT_EQ(Rows(),
              "project, wpts, rtes, rte 0, rte 1, rte 2, trks, trk 0, trk 0 seg 0, trk 0 seg 1, trk 1, "
              "trk 1 seg 0");
    EXPECT_EQ(Shown(), Fresh());
}

TEST_F(ProjectTreeTest, EditsUndoAndRedoKeepTheTreeEqualToAFreshOne)
{
    OpenSample();
    ProjectData& p = Project();
    struct Step {
        const char* what;
        std::function<bool()> run;
    };
    // The steps build on each other. Deleting route 1 of R0,R1,R2 leaves R0,R2; the copies go in
    // at 1 and give R0,N0,N1,R2; shifting index 0 to 9, beyond the end, gives N0,N1,R2,R0.
    // Reordering the tracks with {1,0} puts T0 at index 1, which is why the segment steps use trk
    // 1.
    const Step steps[] = {
        {"delete rte 1", [&] { return doc->DeleteItems(At("rtes"), IndexSet(1), false); }},
        {"insert copies of two routes",
         [&] {
             ProjectData extra;
             AddRoute(extra, L"N0", 2);
             AddRoute(extra, L"N1", 2);
             MetaItem source;
             source.SetRouteList(&extra.m_routes);
             return doc->InsertItems(At("rtes"), source, 1);
         }},
        {"shift rte 0 to the end", [&] { return doc->ShiftItems(At("rtes"), IndexSet(0), 9); }},
        {"reorder tracks",
         [&] {
             return doc->ReorderItems(At("trks"), {1, 0});
         }},
        {"merge segments", [&] { return doc->MergeItems(At("trk 1"), IndexSet(0, 1)); }},
        {"delete a segment", [&] { return doc->DeleteItems(At("trk 1"), IndexSet(0), false); }},
        {"merge routes", [&] { return doc->MergeItems(At("rtes"), IndexSet(0, 2)); }},
        {"delete every track", [&] { return doc->DeleteItems(At("trks"), IndexSet(0, 2), false); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Fatal on failure, because the indexes of the following steps are only right if this one
        // took effect.
        ASSERT_TRUE(step.run());
        EXPECT_EQ(Shown(), Fresh());
    }
    while (doc->GetCmdProcessor().CanUndo()) {
        ASSERT_TRUE(doc->GetCmdProcessor().Undo());
        EXPECT_EQ(Shown(), Fresh());
    }
    while (doc->GetCmdProcessor().CanRedo()) {
        ASSERT_TRUE(doc->GetCmdProcessor().Redo());
        EXPECT_EQ(Shown(), Fresh());
    }
    // The last step deleted every track, so no tracks are left once the redo has run through to
    // its end.
    EXPECT_EQ(p.m_tracks.GetCount(), 0u);
}

// Random edits, undos, redos and segment toggles; after each the tree equals a fresh one.
TEST_F(ProjectTreeTest, RandomEditsKeepTheTreeEqualToAFreshOne)
{
    OpenSample();
    // More columns than the default, so that the comparison also covers cells the default layout
    // does not show.
    tree->SetColumns({0, 1, 2, 3, 4, 9, 10, 23}, nullptr);
    // The fixed seed repeats the same edits in each run of a build, so the step number in a
    // failure leads back to the same edit.
    std::mt19937 random(20240611);
    // Gives 0 to n - 1 and must not be called with 0, which would divide by zero. The checks of
    // the counts below keep to this.
    auto pick = [&](unsigned n) { return static_cast<int>(random() % n); };
    for (int step = 0; step < 150; ++step) {
        ProjectData& p = Project();
        const int action = pick(8);
        SCOPED_TRACE("step " + std::to_string(step) + " action " + std::to_string(action));
        const bool routes = pick(2) == 0;
        // Looked up again in each step, because the step before may have changed or replaced what
        // the item refers to.
        const MetaItem list = At(routes ? "rtes" : "trks");
        const unsigned count = list.GetCount();
        switch (action) {
        case 0:
            if (count > 0)
                doc->DeleteItems(list, IndexSet(pick(count)), false);
            break;
        case 1: {
            // The source item points into this project, which is destroyed at the end of the
            // block, so what is inserted has to be a copy.
            ProjectData extra;
            if (routes)
                AddRoute(extra, L"X" + std::to_wstring(step), 1 + pick(3));
            else
                AddTrack(extra, L"X" + std::to_wstring(step), {1 + pick(3), 1 + pick(2)});
            MetaItem source;
            if (routes)
                source.SetRouteList(&extra.m_routes);
            else
                source.SetTrackList(&extra.m_tracks);
            // One more than the count, so that the position after the last item is drawn as well.
            doc->InsertItems(list, source, pick(count + 1));
            break;
        }
        case 2:
            if (count > 1)
                doc->ShiftItems(list, IndexSet(pick(count)), pick(count));
            break;
        case 3:
            if (count > 1) {
                // The end of the index range is left out, so first and first + 2 name two
                // neighbours. With two items first can only be 0, which merges 0 and 1.
                const int first = pick(count - 1);
                doc->MergeItems(list, IndexSet(first, first + 2));
            }
            break;
        case 4:
            if (p.m_tracks.GetCount() > 0) {
                const MetaItem track = At("trk " + std::to_string(pick(p.m_tracks.GetCount())));
                // A track can have lost all its segments in earlier steps, and then there is
                // nothing to draw from.
                if (track.GetCount() > 0)
                    doc->DeleteItems(track, IndexSet(pick(track.GetCount())), false);
            }
            break;
        case 5:
            if (doc->GetCmdProcessor().CanUndo())
                doc->GetCmdProcessor().Undo();
            break;
        case 6:
            if (doc->GetCmdProcessor().CanRedo())
                doc->GetCmdProcessor().Redo();
            break;
        case 7:
            SetConcat(!doc->GetSettings().m_ConcatTrkSeg);
            break;
        }
        // Ends the test at the first difference, since the following steps would work on a tree
        // that is already wrong.
        ASSERT_EQ(Shown(), Fresh());
    }
}

TEST_F(ProjectTreeTest, SelectionGoesToTheDocumentAndComesBackQuietly)
{
    OpenSample();
    // Logs selections while they are still carried out, so the test can check both the call and
    // the row that ends up selected.
    doc->recordSelections = true;
    tree->OnUserSelect(tree->FindRow(At("rte 1")));
    // The last word tells where the selection came from: "view" when the tree passes itself on,
    // "all" when the test selects without a sender.
    EXPECT_EQ(doc->calls, std::vector<std::string>{"SelectItem rte 1 view"});

    // The document's selection is followed without being told back.
    doc->calls.clear();
    doc->SelectItem(At("trk 1"), nullptr);
    EXPECT_EQ(Selected(), "trk 1");
    // Exactly one entry, the test's own call. A second would mean that the tree answers a
    // selection it was told about by selecting again.
    EXPECT_EQ(doc->calls, std::vector<std::string>{"SelectItem trk 1 all"});

    // A reorder rebuilds the rows and keeps the selected item, quietly.
    doc->calls.clear();
    ASSERT_TRUE(doc->ReorderItems(At("trks"), {1, 0}));
    // The selected track was at index 1, and the order {1,0} puts it at index 0. The same track
    // stays selected under its new number.
    EXPECT_EQ(Selected(), "trk 0");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(doc->calls.empty()) << doc->calls.front();
}

TEST_F(ProjectTreeTest, RemovingTheSelectedRowSelectsTheNextOrPreviousOrParent)
{
    OpenSample();
    doc->recordSelections = true;
    // A second number in an index set is an end that is left out: (1, 3) removes routes 1 and 2,
    // and (0, 3) removes all three. After removing route 1 alone the expected text is again "rte
    // 1", but that is now the former route 2.
    const struct {
        const char* select;
        const char* container;
        IndexSet removed;
        const char* then;
    } cases[] = {
        {"rte 1", "rtes", IndexSet(1), "rte 1"},       // the one after moved up
        {"rte 1", "rtes", IndexSet(1, 3), "rte 0"},    // nothing after it: the one before
        {"rte 0", "rtes", IndexSet(0, 3), "rtes"},     // none left: the list
        {"trk 0 seg 1", "trks", IndexSet(0), "trk 0"}, // inside a removed track
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        // Opened anew for each case, because the case before has deleted routes or tracks.
        OpenSample();
        tree->SelectItem(At(c.select));
        doc->calls.clear();
        ASSERT_TRUE(doc->DeleteItems(At(c.container), c.removed, false));
        EXPECT_EQ(Selected(), c.then);
        // The tree must tell the document once, not once for each removed row. The check is fatal
        // because the entry is read next.
        ASSERT_EQ(doc->calls.size(), 1u);
        EXPECT_EQ(doc->calls[0], std::string("SelectItem ") + c.then + " view");
    }
}

TEST_F(ProjectTreeTest, CheckBoxesShowVisibilityAndToggleThroughTheDocument)
{
    OpenSample();
    // The flags are set directly in the data, so no update reaches the tree and it has to be
    // refreshed by hand.
    Project().m_routes.GetAt(1)->m_visible = false;
    Project().m_tracks.GetAt(0)->m_visible = false;
    tree->Refresh();
    auto state = [&](const char* words) { return tree->FindRow(At(words))->state; };
    EXPECT_EQ(state("rtes"), ProjectTreeRow::kMixed);
    EXPECT_EQ(state("rte 1"), ProjectTreeRow::kHidden);
    EXPECT_EQ(state("trk 0 seg 1"), ProjectTreeRow::kHidden) << "a segment shows its track's flag";
    // One hidden route makes the list of routes mixed, and the project above it takes this over.
    EXPECT_EQ(state("project"), ProjectTreeRow::kMixed);

    tree->ToggleVisible(tree->FindRow(At("rtes")));
    tree->Refresh();
    EXPECT_EQ(state("rtes"), ProjectTreeRow::kShown) << "a mixed box shows everything";
    // Read from the project itself, to show that the toggle changed the data and not just the box.
    EXPECT_TRUE(Project().m_routes.GetAt(1)->m_visible);
    tree->ToggleVisible(tree->FindRow(At("rte 2")));
    tree->Refresh();
    EXPECT_EQ(state("rte 2"), ProjectTreeRow::kHidden) << "a checked box hides";

    // Space toggles the selected row, but not with Ctrl or Shift.
    tree->SelectItem(At("rte 0"));
    doc->record = true;
    EXPECT_FALSE(tree->OnSpaceKey(true, false));
    EXPECT_FALSE(tree->OnSpaceKey(false, true));
    EXPECT_TRUE(doc->calls.empty());
    EXPECT_TRUE(tree->OnSpaceKey(false, false));
    // The number at the end is the new state: rte 0 was shown, so the toggle asks for 0.
    EXPECT_EQ(doc->calls, std::vector<std::string>{"SetVisibleState rte 0 0"});
}

TEST_F(ProjectTreeTest, MapEditDisablesTheTree)
{
    OpenSample();
    doc->BroadcastUpdate(nullptr, UpdateCode::MapOperationBegin, nullptr);
    EXPECT_FALSE(tree->IsEnabled());
    doc->record = true;
    tree->ToggleVisible(tree->FindRow(At("rte 0")));
    EXPECT_TRUE(doc->calls.empty());
    // This command is enabled even when no row is selected, so if it is off here, the cause is the
    // map operation and not the selection.
    EXPECT_FALSE(commands->IsEnabled(kCmdCopyCsv));
    doc->BroadcastUpdate(nullptr, UpdateCode::MapOperationEnd, nullptr);
    EXPECT_TRUE(tree->IsEnabled());
}

TEST_F(ProjectTreeTest, ProjectNameFollowsItsProperties)
{
    OpenSample();
    Project().m_name = L"Renamed";
    MetaItem project = At("project");
    // The name was changed without a command; the broadcast with the project as its item is what
    // brings the new name into the root's first cell.
    CUpdateHint hint(project);
    doc->BroadcastUpdate(nullptr, UpdateCode::ProjectProperties, &hint);
    EXPECT_EQ(tree->GetRoot()->cells[0], L"Renamed");
}

// Routes whose distance and duration are set by two points each.
void AddTimedRoute(ProjectData& p, const wchar_t* name, double metres, int64_t seconds)
{
    Route* r = p.m_routes.Add(std::make_unique<Route>());
    r->m_name = name;
    for (int i = 0; i < 2; ++i) {
        auto point = std::make_unique<Waypoint>();
        point->m_lat = 0;
        // Both points lie on the equator, so their distance is the difference in longitude alone:
        // 1000 metres make about 0.00898 degrees.
        point->m_lon = i * metres / 111319.49079327357; // a degree of the equator in WGS84
        // With 100 seconds the points get the times 1700000000 and 1700000100. A negative value
        // leaves both without a time, and so the route without a duration.
        point->m_time = seconds < 0 ? kNoTime : 1700000000 + i * seconds;
        r->m_points.Add(std::move(point));
    }
}

TEST_F(ProjectTreeTest, HeaderClickSortsTheSelectedListStablyBothWays)
{
    ProjectData p;
    AddTimedRoute(p, L"a", 1000, 100);
    AddTimedRoute(p, L"b", 2000, -1); // no time: no duration
    AddTimedRoute(p, L"c", 1000, 50);
    AddTimedRoute(p, L"d", 3000, 100);
    Open(std::move(p));
    // A header click gives the position of the column, not its number: position 1 is column 4, the
    // time, and position 2 is column 3, the distance.
    tree->SetColumns({0, 4, 3}, nullptr);
    auto names = [&] {
        std::string out;
        for (unsigned i = 0; i < Project().m_routes.GetCount(); ++i)
            out += static_cast<char>(Project().m_routes.GetAt(i)->m_name[0]);
        return out;
    };
    tree->SelectItem(At("rtes"));
    tree->OnHeaderClick(1); // Total Time
    // The times are a 100, b none, c 50 and d 100, which gives b, c and then a before d as they
    // stood.
    EXPECT_EQ(names(), "bcad") << "no value first, equal times keep their order";
    tree->OnHeaderClick(1);
    EXPECT_EQ(names(), "adcb") << "descending: no value last, a before d still";
    tree->OnHeaderClick(2); // Total[km], ascending again
    // Sorted from the present order a,d,c,b. Both a and c have 1000 metres and keep their order,
    // then follow b with 2000 and d with 3000.
    EXPECT_EQ(names(), "acbd");
    doc->GetCmdProcessor().Undo();
    // One undo takes back the whole sort and brings back the order before it, not the order the
    // project was opened with.
    EXPECT_EQ(names(), "adcb");

    // Another row selected: the box, and the state stays.
    tree->SelectItem(At("rte 0"));
    // A copy, so that it can be compared with the state after the refused click.
    const ListSortState before = tree->GetSortState();
    tree->OnHeaderClick(0);
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].text,
              L"Sort cannot be applied to the current item.\nSelect the parent item "
              L"'Routes' or 'Tracks' before sort.");
    EXPECT_EQ(tree->GetSortState().column, before.column);
    EXPECT_EQ(tree->GetSortState().descending, before.descending);
}

TEST_F(ProjectTreeTest, ShortListsAreNotSorted)
{
    ProjectData p;
    AddTimedRoute(p, L"a", 1000, 100);
    Open(std::move(p));
    tree->SelectItem(At("rtes"));
    doc->record = true;
    // A click on column 0 that was accepted would turn the direction to descending, as the sort
    // state starts on that column. The 0 below therefore shows that the click on a list of one
    // route was ignored.
    tree->OnHeaderClick(0);
    EXPECT_TRUE(doc->calls.empty());
    EXPECT_EQ(tree->GetSortState().column, 0);
    EXPECT_EQ(tree->GetSortState().descending, 0) << "unchanged";
}

} // namespace
} // namespace treetest

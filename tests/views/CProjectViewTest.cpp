// The project tree's window, driven on the offscreen platform with QTest: check boxes by
// click and by Space, header clicks, double clicks, the context menu, and expansion and
// selection across changes of rows. LV_SHOTS=DIR grabs it with all 26 imperial columns.
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include "core/commands/ItemsTestUtil.h"
#include "core/services/UpdateCode.h"
#include "model/settings/Settings.h"
#include "tree/TreeTestUtil.h"
#include "views/CProjectView.h"
#include "views/ProjectTreeItemModel.h"
#include "views/tree/ProjectTree.h"
#include "views/tree/ProjectTreeRow.h"
#include "resources/CommandIds.h"

namespace treetest {
namespace {

using C = ProjectTreeCommands;

// A window layer whose pop-up menus are recorded and answered with `choice`.
class MenuLayer : public lvtest::ScriptedWindowLayer {
public:
    // Keeps a copy of the menu, since the test looks at it after the call has returned and the
    // caller's menu may be gone by then. The returned `choice` takes the place of the user's pick.
    unsigned TrackPopupMenu(const CMenu& menu, POINT screen, HWND) override
    {
        shown = menu.Clone();
        at = screen;
        return choice;
    }
    MenuPtr shown;
    POINT at{};
    unsigned choice = 0;
};

// Shows a real CProjectView over a project with three waypoints, three routes and two tracks.
// Tests name rows by words such as "rte 1", counted from 0, act on the widget, call Settle, and
// then look at the view, the project or the calls recorded in `doc`.
class CProjectViewTest : public TreeFixture {
protected:
    // The view under test brings its own tree, which the tests reach through GetTree.
    bool MakesTree() const override { return false; }
    void SetUp() override
    {
        TreeFixture::SetUp();
        Settings s = doc->GetSettings();
        s.m_ConcatTrkSeg = false;
        doc->ApplySettings(s);
        ProjectData project;
        project.m_name = L"Alps";
        itemtest::AddPoints(project.m_waypoints, L"w", 3);
        itemtest::AddRoute(project, L"R0", 4);
        itemtest::AddRoute(project, L"R1", 3);
        itemtest::AddRoute(project, L"R2", 5);
        itemtest::AddTrack(project, L"T0", {3, 2});
        itemtest::AddTrack(project, L"T1", {4});
        Open(std::move(project));
        view = std::make_unique<CProjectView>();
        view->resize(760, 360);
        // The view owns this adapter, but the adapter refers to the fixture's `doc`, so the
        // document must outlive the view.
        view->SetTreeDocument(std::make_unique<RecordingTreeDocument>(*doc));
        view->show();
        // Item rectangles and mouse events need a window that is really up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        Settle();
    }
    void TearDown() override
    {
        // The view goes before the base fixture is torn down, because its tree document still
        // refers to `doc`.
        view.reset();
        TreeFixture::TearDown();
    }
    void Settle()
    {
        // Handling one event can post others, so a single pass might leave follow-up work undone.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Goes from words to item, from item to tree row, and from row to model index. The index is
    // looked up afresh on each call, so it stays right after rows have moved.
    QModelIndex Index(const std::string& words, int column = 0)
    {
        return view->GetModel()->IndexOf(view->GetTree()->FindRow(At(words)), column);
    }
    // Reads the state the model gives the view, which can differ from the project's flag until the
    // document's answer has arrived.
    Qt::CheckState Box(const std::string& words)
    {
        return Index(words).data(Qt::CheckStateRole).value<Qt::CheckState>();
    }
    // Asks the style where it puts the check box of this cell, so that clicks hit it whatever the
    // style's metrics are. The result is in viewport coordinates, like visualRect, and can go
    // straight to QTest::mouseClick.
    QRect CheckBox(const QModelIndex& index)
    {
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        // Without HasCheckIndicator the style reserves no room for a box and the rectangle would
        // be of no use.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = index.data().toString();
        option.index = index;
        return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view.get());
    }
    // As a user's double click arrives: press, release, double click, release.
    void DoubleClick(const QPoint& at)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        Settle();
    }
    // Takes the keyboard focus as well, so that key events sent afterwards find the view as a user
    // would have left it.
    void Select(const std::string& words)
    {
        view->setFocus();
        view->setCurrentIndex(Index(words));
        Settle();
    }

    std::unique_ptr<CProjectView> view;
};

// A toggle goes from the view to the document and comes back as a new check state. Hiding one of
// three routes leaves two visible, so the list's own box turns to partially checked.
TEST_F(CProjectViewTest, BoxClickAndSpaceToggleThroughTheDocument)
{
    EXPECT_EQ(Box("rtes"), Qt::Checked);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CheckBox(Index("rte 1")).center());
    Settle();
    EXPECT_FALSE(Project().m_routes.GetAt(1)->m_visible);
    EXPECT_EQ(Box("rte 1"), Qt::Unchecked) << "the document's answer";
    EXPECT_EQ(Box("rtes"), Qt::PartiallyChecked);

    // The mixed list: a click shows everything.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CheckBox(Index("rtes")).center());
    Settle();
    EXPECT_EQ(Box("rtes"), Qt::Checked);

    Select("trk 1");
    // Recording starts after Select, so the selection call is not among those compared below.
    doc->record = true;
    QTest::keyClick(view.get(), Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(doc->calls.empty());
    EXPECT_EQ(view->currentIndex(), Index("trk 1")) << "nor does the selection change";
    QTest::keyClick(view.get(), Qt::Key_Space);
    // The track was visible, so plain Space asks for state 0. Comparing the whole list also proves
    // that the two modified presses added nothing.
    EXPECT_EQ(doc->calls, std::vector<std::string>{"SetVisibleState trk 1 0"});
}

// Covers both directions: a click in the view selects in the document, and a selection made in the
// document shows in the view. The last word of a recorded call tells the sender: "view" for the
// view, "all" where the sender was null.
TEST_F(CProjectViewTest, SelectionGoesToTheDocument)
{
    doc->recordSelections = true;
    // Column 1 is clicked to show that a cell outside the label column selects the row too.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(Index("rte 2", 1)).center());
    Settle();
    ASSERT_FALSE(doc->calls.empty());
    EXPECT_EQ(doc->calls.back(), "SelectItem rte 2 view");
    // The document's own selection shows without being told back.
    doc->calls.clear();
    doc->SelectItem(At("trk 0"), nullptr);
    // The internal pointer identifies the row and leaves the column out, so it does not matter
    // which cell is current.
    EXPECT_EQ(view->currentIndex().internalPointer(), Index("trk 0").internalPointer());
    // Exactly one call: had the view echoed the change, a second SelectItem would follow.
    EXPECT_EQ(doc->calls, std::vector<std::string>{"SelectItem trk 0 all"});
}

// Inserting one route at position 0 moves "rte 2" to "rte 3", while its row object stays the same.
// Deleting position 3 then removes the selected route, and the selection falls to "rte 2".
TEST_F(CProjectViewTest, ExpansionAndSelectionSurviveInsertsAndDeletes)
{
    view->collapse(Index("trk 1"));
    Select("rte 2");
    // Kept for comparison alone and never dereferenced.
    const void* selected = Index("rte 2").internalPointer();
    ProjectData extra;
    itemtest::AddRoute(extra, L"N", 2);
    // `source` is given a pointer to the route list in `extra`, so `extra` has to live through
    // InsertItems.
    MetaItem source;
    source.SetRouteList(&extra.m_routes);
    ASSERT_TRUE(doc->InsertItems(At("rtes"), source, 0));
    Settle();
    EXPECT_EQ(view->currentIndex().internalPointer(), selected);
    EXPECT_EQ(view->currentIndex(), Index("rte 3"));
    EXPECT_TRUE(view->isExpanded(Index("trk 0")));
    EXPECT_FALSE(view->isExpanded(Index("trk 1")));
    EXPECT_EQ(Index("rtes", 0).data().toString(), "Routes (4)");

    ASSERT_TRUE(doc->DeleteItems(At("rtes"), IndexSet(3), false));
    Settle();
    EXPECT_EQ(view->currentIndex(), Index("rte 2")) << "the one before moves into the selection";
    // A stale row left in the selection would make this 2.
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
}

// With a single route selected a header click brings up a warning box; with the route list
// selected it reorders that list.
TEST_F(CProjectViewTest, HeaderClickSortsOrWarns)
{
    QHeaderView* header = view->header();
    // Clicks the middle of a section, away from the edges where a press would start resizing the
    // column. The viewport position already allows for horizontal scrolling.
    auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                 header->height() / 2));
        Settle();
    };
    Select("rte 1");
    ASSERT_EQ(Words(Project(), view->GetTree()->GetSelectedItem()), "rte 1");
    clickHeader(0);
    ASSERT_EQ(fakes.frame.boxes.size(), 1u);
    EXPECT_EQ(fakes.frame.boxes[0].icon, BoxIcon::Warning);
    Select("rtes");
    doc->record = true;
    clickHeader(2); // Total[km]
    EXPECT_EQ(doc->calls.size(), 1u);
    // rfind with start 0 is a prefix test: the call must name the list, while the order that
    // follows is left open.
    EXPECT_EQ(doc->calls.front().rfind("ReorderItems rtes ", 0), 0u) << doc->calls.front();
}

// The spot within the cell decides: on the label a double click edits the item, in the blank space
// beyond it the row folds.
TEST_F(CProjectViewTest, DoubleClickOnALabelOpensPropertiesElsewhereFolds)
{
    doc->record = true;
    const QRect box = CheckBox(Index("rte 0"));
    const QPoint label(box.right() + 8, box.center().y());
    DoubleClick(label);
    // One SelectItem, although the button goes down twice: the second press finds the route
    // already selected.
    EXPECT_EQ(doc->calls, (std::vector<std::string>{"SelectItem rte 0 view", "EditProperties rte 0"}));

    doc->calls.clear();
    // Widens the column so that the cell has blank space to the right of its label; the double
    // click then lands 4 pixels from the right edge.
    view->header()->resizeSection(0, 400);
    ASSERT_TRUE(view->isExpanded(Index("rtes")));
    const QRect cell = view->visualRect(Index("rtes"));
    DoubleClick(QPoint(cell.right() - 4, cell.center().y()));
    ASSERT_FALSE(doc->calls.empty());
    EXPECT_EQ(doc->calls.front(), "SelectItem rtes view") << "only the click's selection";
    EXPECT_EQ(doc->calls.size(), 1u);
    EXPECT_FALSE(view->isExpanded(Index("rtes")));
}

// Sends a keyboard context menu event and checks where the menu opens, what it holds and that the
// answer reaches the document as a command.
TEST_F(CProjectViewTest, KeyboardContextMenuOpensAtTheCornerAndRoutesTheChoice)
{
    auto menus = std::make_shared<MenuLayer>();
    SetWindowLayer(menus);
    Select("rte 0");
    menus->choice = kCmdInvert;
    doc->record = true;
    // The event carries (50, 50) while the menu is expected at (0, 0) of the view, so a menu
    // placed at the event's own point would fail the test.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(50, 50), view->mapToGlobal(QPoint(50, 50)));
    // sendEvent returns once the event is handled, so the menu can be looked at without Settle.
    QApplication::sendEvent(view->viewport(), &event);
    ASSERT_TRUE(menus->shown);
    EXPECT_EQ(QPoint(menus->at.x, menus->at.y), view->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(menus->shown->GetMenuItemID(0), kCmdArrangeFields);
    // Move Up on the first route is greyed, Move Down is not (positions after the four
    // entries put in front and the Convert pop-up).
    EXPECT_EQ(menus->shown->GetMenuItemID(5), kCmdMoveUp);
    EXPECT_TRUE(menus->shown->GetMenuState(5) & MF_GRAYED);
    EXPECT_FALSE(menus->shown->GetMenuState(6) & MF_GRAYED);
    ASSERT_FALSE(doc->calls.empty());
    EXPECT_EQ(doc->calls.front(), "InvertOrder rte 0");
}

// The view is locked between the begin and end notices of a map operation; each is checked by
// itself so that a lock that never lifts is noticed.
TEST_F(CProjectViewTest, MapEditDisablesTheView)
{
    doc->BroadcastUpdate(nullptr, UpdateCode::MapOperationBegin, nullptr);
    EXPECT_FALSE(view->isEnabled());
    doc->BroadcastUpdate(nullptr, UpdateCode::MapOperationEnd, nullptr);
    EXPECT_TRUE(view->isEnabled());
}

// First switches to all columns in imperial units, then checks that column count and widths pass
// from one view to the next.
TEST_F(CProjectViewTest, LayoutIsKeptAndAllImperialColumnsAreGrabbed)
{
    Settings s = doc->GetSettings();
    s.m_SystemOfMeasurement = 1;
    doc->ApplySettings(s);
    std::vector<int> all;
    for (int i = 0; i < 26; ++i)
        all.push_back(i);
    view->GetTree()->SetColumns(all, nullptr);
    view->GetTree()->RefreshTexts();
    view->GetTree()->AutoSizeColumns();
    Settle();
    EXPECT_EQ(view->header()->count(), 26);
    EXPECT_EQ(view->model()->headerData(3, Qt::Horizontal).toString(), "Total[mi]");
    EXPECT_TRUE(view->isExpanded(Index("trk 0"))) << "expansion survives a new column count";
    // The mask drops the vertical alignment bits, so the check holds whatever they are.
    EXPECT_EQ(Index("rte 0", 9).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    view->resize(1900, 330);
    Select("trk 0");
    // The directory must exist already, as QPixmap::save does not create it. The result of the
    // save is not checked.
    if (const char* shots = std::getenv("LV_SHOTS"))
        view->grab().save(QString::fromUtf8(shots) + "/project-tree-imperial.png");

    // Saved when the view goes, loaded by the next one.
    view->header()->resizeSection(1, 77);
    // The first view has to be gone before `again` is made, because its destruction writes the
    // layout. TearDown's own reset then finds a null pointer, which is harmless.
    view.reset();
    CProjectView again;
    again.SetTreeDocument(std::make_unique<RecordingTreeDocument>(*doc));
    EXPECT_EQ(again.header()->count(), 26);
    EXPECT_EQ(again.header()->sectionSize(1), 77);
}

} // namespace
} // namespace treetest

// The item picker on the offscreen platform: its rows with and without segments, the three
// messages of OK, and a double click that ends it. LV_SHOTS=DIR grabs it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "core/commands/ItemsTestUtil.h"
#include "model/items/ProjectData.h"
#include "platform/gui/MessageBox.h"
#include "views/dialogs/CDlgProjectItemSelect.h"

namespace {

// Gives each test a fresh project with two routes and two tracks, "Morning" with two segments and
// "Evening" with one. The helpers build items from positions in its lists, press OK on a chosen
// row and turn the tree into text that can be compared in one go.
class ItemPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.m_name = L"Alps";
        itemtest::AddRoute(project, L"Valley", 3);
        itemtest::AddRoute(project, L"Ridge", 3);
        itemtest::AddTrack(project, L"Morning", {3, 2});
        itemtest::AddTrack(project, L"Evening", {4});
    }
    // Builds a new item on each call, so comparing it with a dialog's result relies on MetaItem's
    // own equality, not on the same object.
    MetaItem Route(int i)
    {
        MetaItem item;
        item.SetRoute(project.m_routes.GetAt(static_cast<size_t>(i)));
        return item;
    }
    // A segment is set together with its track, which the item then returns as its parent.
    MetaItem Segment(int track, int segment)
    {
        Track* t = project.m_tracks.GetAt(static_cast<size_t>(track));
        MetaItem item;
        item.SetTrackSegment(t->m_segments.GetAt(static_cast<size_t>(segment)), t);
        return item;
    }
    // Clicks OK with the row of `item` selected (none for an empty item).
    void PressOk(CDlgProjectItemSelect& dialog, const MetaItem& item)
    {
        // Removes the selection left by an earlier press. Qt keeps the current row when it does
        // this, so only the selection is empty afterwards.
        dialog.GetTree()->clearSelection();
        if (item.GetKind() != MetaItem::kNone)
            dialog.GetTree()->setCurrentItem(dialog.FindItem(item));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    // The rows' texts, indented by depth, with "+" for expanded rows.
    static std::string Rows(const QTreeWidget& tree)
    {
        std::string out;
        // The lambda calls itself to go down the tree, which needs a named std::function captured
        // by reference. A row is written before its children, two spaces deeper for each level.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + (item->isExpanded() ? "+" : "") +
                   item->text(0).toStdString() + "\n";
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        return out;
    }

    ProjectData project;
};

TEST_F(ItemPicker, SegmentsOnlyWhenAllowedNothingSelected)
{
    CDlgProjectItemSelect curve(nullptr, 165, 404, project, true);
    EXPECT_EQ(curve.windowTitle(), "Add Curve - Item Selection");
    // Allowing segments turns each track into an expanded branch with one row per segment: two
    // under "Morning", one under "Evening".
    EXPECT_EQ(Rows(*curve.GetTree()), "+Alps\n"
                                      "  +Routes\n    Valley\n    Ridge\n"
                                      "  +Tracks\n    +Morning\n      Segment\n      Segment\n    +Evening\n"
                                      "      Segment\n");
    EXPECT_TRUE(curve.GetTree()->selectedItems().isEmpty());

    CDlgProjectItemSelect corridor(nullptr, 164, 403, project, false);
    // Without segments the tracks are plain rows like the routes and carry no "+".
    EXPECT_EQ(Rows(*corridor.GetTree()), "+Alps\n"
                                         "  +Routes\n    Valley\n    Ridge\n"
                                         "  +Tracks\n    Morning\n    Evening\n");
    if (const char* shots = std::getenv("LV_SHOTS")) {
        curve.show();
        // The picture is taken only after the window is on screen; otherwise the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&curve));
        curve.GetTree()->setCurrentItem(curve.FindItem(Segment(0, 1)));
        curve.grab().save(QString::fromUtf8(shots) + "/item-picker.png");
        curve.hide();
    }
}

TEST_F(ItemPicker, OkTellsWhatToPickOrTakesTheRow)
{
    // Both settings refuse the same three choices; they differ in the wording of the message and
    // in whether a segment can be picked.
    for (bool segments : {true, false}) {
        SCOPED_TRACE(segments ? "segments allowed" : "no segments");
        CDlgProjectItemSelect dialog(nullptr, 165, 404, project, segments);
        dialog.show();
        MetaItem projectItem;
        projectItem.SetProject(&project);
        MetaItem routes;
        routes.SetRouteList(&project.m_routes);
        // Must exist before the first press, since it collects the boxes that the presses bring
        // up. Each pass has its own, so the count starts at zero.
        ScriptedMessageBoxes boxes;
        PressOk(dialog, MetaItem());
        PressOk(dialog, projectItem);
        PressOk(dialog, routes);
        const auto shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].text, L"No item selected.");
        // Having no row selected is told apart from having the wrong kind of row selected. The
        // project and the list of routes get the same text.
        const std::wstring pick = segments ? L"Please select a route, track or track segment."
                                           : L"Please select a route or a track.";
        EXPECT_EQ(shown[1].text, pick);
        EXPECT_EQ(shown[2].text, pick);
        EXPECT_EQ(shown[2].caption, L"Add Curve - Item Selection");
        EXPECT_EQ(shown[2].Icon(), MB_ICONWARNING);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
        // Three refused presses leave the result empty.
        EXPECT_EQ(dialog.GetResult().GetKind(), MetaItem::kNone);
        if (segments) {
            PressOk(dialog, Segment(0, 1));
            // The dialog was opened with show and not with exec, so the outcome is read from
            // result().
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(dialog.GetResult() == Segment(0, 1));
            // The result carries the track as well as the segment, so a caller can tell where the
            // segment belongs.
            EXPECT_EQ(dialog.GetResult().GetParent(), project.m_tracks.GetAt(0));
        }
    }
}

TEST_F(ItemPicker, EmptyProjectGivesNoResult)
{
    ProjectData empty;
    CDlgProjectItemSelect dialog(nullptr, L"", L"Pick one.", empty, true);
    // The project has no name, so its row is a bare "+". The two group rows are there even with
    // nothing in them.
    EXPECT_EQ(Rows(*dialog.GetTree()), "+\n  +Routes\n  +Tracks\n");
    dialog.show();
    ScriptedMessageBoxes boxes;
    MetaItem tracks;
    tracks.SetTrackList(&empty.m_tracks);
    PressOk(dialog, tracks);
    const auto shown = boxes.Boxes();
    // A group row is refused in an empty project too, with a single message.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Item Selection") << "the dialog's own title without a caption";
    EXPECT_EQ(dialog.GetResult().GetKind(), MetaItem::kNone);
}

TEST_F(ItemPicker, DoubleClickOnARouteEndsTheModalDialog)
{
    CDlgProjectItemSelect dialog(nullptr, 164, 403, project, false);
    // Queued before exec, which blocks; the timer fires once the dialog's event loop runs. Row
    // positions are also asked for in there, when the tree has been laid out.
    QTimer::singleShot(0, &dialog, [&] {
        QTreeWidget* tree = dialog.GetTree();
        const QRect rect = tree->visualItemRect(dialog.FindItem(Route(1)));
        // Mouse events for an item view go to its viewport, and visualItemRect gives coordinates
        // within it. The single click selects the row before the double click takes it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    });
    // The double click alone accepts the dialog; OK is not pressed.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetResult() == Route(1));
}

} // namespace

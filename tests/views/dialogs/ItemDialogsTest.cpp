// The milestone, renaming, time planner and item edit dialogs on the offscreen platform:
// typed values reach their records, refusals keep the dialog open, and the editors' changed
// flag. LV_SHOTS=DIR grabs each dialog.
#include <cstdlib>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/commands/CmdRenamePoints.h"
#include "core/commands/ItemsTestUtil.h"
#include "model/items/NoValue.h"
#include "model/items/ProjectData.h"
#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "views/controls/CComboBoxEx2.h"
#include "views/dialogs/CDlgItemEdit.h"
#include "views/dialogs/CDlgMilestones.h"
#include "views/dialogs/CDlgPointRenaming.h"
#include "views/dialogs/CDlgTimePlanner.h"

namespace {

// Does nothing unless LV_SHOTS is set, so a plain run pays no wait here. The ASSERT ends only this
// helper when the window is not exposed: the test then goes on, with the failure recorded and the
// dialog left shown.
void Shot(QWidget& dialog, const char* name)
{
    if (const char* shots = std::getenv("LV_SHOTS")) {
        // Some tests take the picture before they show the dialog, others after. Putting the
        // visibility back lets the steps that follow start from the state the test had set.
        const bool shown = dialog.isVisible();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(QString::fromUtf8(shots) + "/" + name + ".png");
        dialog.setVisible(shown);
    }
}

// Goes through key events rather than setText(), so the field sees what a user's typing gives it:
// its validator runs and textEdited is emitted. The old text must be selected first, or Delete
// would take at most one character and the new text would be mixed with the old.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Needs a QDialogButtonBox with an Ok button in the dialog, as neither lookup is checked for null.
// The click is delivered before mouseClick returns, which is why tests can look at the result or
// the boxes on the next line. A test that expects a message box has to create its
// ScriptedMessageBoxes before calling this.
void PressOk(QDialog& dialog)
{
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Gives each test a fresh project with one route of 4 points and one track whose segments hold 3
// and 2 points. The tests work on `route` and `track`, which refer to those two entries.
class ItemDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        itemtest::AddRoute(project, L"Valley", 4);
        itemtest::AddTrack(project, L"Morning", {3, 2});
        route.SetRoute(project.m_routes.GetAt(0));
        track.SetTrack(project.m_tracks.GetAt(0));
        // The first point of the second segment, the fourth of the track, gets no elevation, so a
        // dialog given the track has to cope with a hole in the heights.
        project.m_tracks.GetAt(0)->m_segments.GetAt(1)->m_points.GetAt(0)->m_ele = kNoValue;
    }
    // Declared before the two items set from its entries, so it is destroyed after them.
    ProjectData project;
    MetaItem route;
    MetaItem track;
    Settings settings;
};

TEST_F(ItemDialogs, MilestonesRefuseAndPreview)
{
    CDlgMilestones dialog(nullptr, route, settings);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Shot(dialog, "milestones");
    // Only the hint wraps its words. A wrapped label that is lower than heightForWidth() of its
    // actual width loses its last lines, and these sizes are final only once the window has been
    // laid out and exposed. The count keeps the loop from passing without having checked a label.
    int hints = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->wordWrap())
            continue;
        ++hints;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the hint is cut";
    }
    EXPECT_EQ(hints, 1);
    EXPECT_FALSE(dialog.Length()->isEnabled());
    EXPECT_EQ(dialog.Symbol()->count(), 222);
    {
        // Answers the message box in place of a user and records it. The scope ends the script
        // before the valid values are tried in the same dialog.
        ScriptedMessageBoxes boxes;
        Retype(dialog.Distance(), "-1");
        PressOk(dialog);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Invalid value in 'Milestone distance:'.");
        EXPECT_TRUE(dialog.isVisible());
    }
    int previews = 0;
    dialog.showPreview = [&previews](const Wpts& points) {
        ++previews;
        EXPECT_GE(points.m_points.GetCount(), 1u);
    };
    // A usable distance after the refused one shows that the dialog still works once it has turned
    // a value down.
    Retype(dialog.Distance(), "0.1");
    QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
    EXPECT_EQ(previews, 1);
    // Default has to replace the 0.1 typed above. OK then runs on the default values, so the
    // pattern "KM %c" names the first point, at distance 0, "KM 0".
    QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Distance()->text(), "1");
    EXPECT_EQ(dialog.Label()->text(), "KM %c");
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Points().m_points.GetAt(0)->Name(), L"KM 0");
}

TEST_F(ItemDialogs, RenamingEnablesByItsBoxesAndPreviewsAsTheCommand)
{
    CDlgPointRenaming dialog(nullptr, route);
    dialog.show();
    Shot(dialog, "point-renaming");
    EXPECT_TRUE(dialog.NameEdit()->isEnabled());
    EXPECT_FALSE(dialog.CommentEdit()->isEnabled());
    EXPECT_FALSE(dialog.Symbol()->isEnabled());
    // The name box starts ticked, so this click clears it and leaves nothing to change: OK and
    // Preview go grey. Ticking the symbol box is enough to bring them back, and the second click
    // on the name box makes both changes apply, as the flags compared below expect.
    QTest::mouseClick(dialog.ChangeName(), Qt::LeftButton);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.PreviewButton()->isEnabled());
    QTest::mouseClick(dialog.ChangeSymbol(), Qt::LeftButton);
    EXPECT_TRUE(dialog.Symbol()->isEnabled());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    QTest::mouseClick(dialog.ChangeName(), Qt::LeftButton);

    Wpts shown;
    dialog.showPreview = [&shown](const Wpts& points) { shown = points; };
    Retype(dialog.StartIndex(), "10");
    Retype(dialog.NameEdit(), "P%i");
    QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
    // The same choices as in the dialog, handed to the command directly. Comparing the two lists
    // of names ties the preview to what the command would do; with the start index 10, "P%i" gives
    // "P10" for the first point.
    RenamePointsParams params;
    params.m_namePattern = L"P%i";
    params.m_startIndex = 10;
    params.m_changeFlags = RenamePointsParams::kChangeNames | RenamePointsParams::kChangeSymbols;
    params.m_waypointPrefix = L"WPT";
    params.m_routePointPrefix = L"RTP";
    params.m_trackPointPrefix = L"TPT";
    Wpts expected;
    CmdRenamePoints(L"", nullptr, route, params).GetPreview(expected);
    EXPECT_EQ(itemtest::Names(shown.m_points), itemtest::Names(expected.m_points));
    EXPECT_EQ(shown.m_points.GetAt(0)->Name(), L"P10");

    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Params().m_startIndex, 10);
    EXPECT_EQ(dialog.Params().m_changeFlags, params.m_changeFlags);
}

// The project holds its points through its lists: Preview showed "No points to rename."
// there while OK renamed them all.
TEST_F(ItemDialogs, RenamingPreviewOfTheProjectListsAllItsPoints)
{
    MetaItem whole;
    whole.SetProject(&project);
    CDlgPointRenaming dialog(nullptr, whole);
    size_t shown = 0;
    dialog.showPreview = [&shown](const Wpts& points) { shown = points.m_points.GetCount(); };
    ScriptedMessageBoxes boxes;
    QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The route's 4 points and the 3 and 2 of the track's segments, 9 in all.
    EXPECT_EQ(shown, 4u + 3u + 2u);
}

TEST_F(ItemDialogs, PlannerKeepsOpenOnCancelAndShowsThePower)
{
    CDlgTimePlanner dialog(nullptr, track, settings, nullptr);
    // A fixed clock keeps the dialog's times independent of when the test runs. It is set before
    // the dialog is shown.
    dialog.now = [] { return int64_t{1777636800}; };
    dialog.show();
    Shot(dialog, "time-planner");
    EXPECT_EQ(dialog.ComboField(CDlgTimePlanner::kSpeedUnit)->count(), 9);
    EXPECT_EQ(dialog.EditField(CDlgTimePlanner::kInfo)->text(), "");
    QCheckBox* gradient = dialog.CheckField(CDlgTimePlanner::kGradient);
    // Clicks near the left edge, on the tick box itself. QCheckBox ignores clicks beyond its box
    // and text, and the centre of a widget stretched by its layout may lie there.
    QTest::mouseClick(gradient, Qt::LeftButton, {}, QPoint(6, gradient->height() / 2));
    EXPECT_TRUE(dialog.ComboField(CDlgTimePlanner::kProfile)->isEnabled());
    dialog.ComboField(CDlgTimePlanner::kSpeedUnit)->setCurrentIndex(1);
    dialog.ComboField(CDlgTimePlanner::kProfile)->setCurrentIndex(2);
    // The info field was empty at first; with a gradient profile chosen and a speed typed it shows
    // the power.
    Retype(dialog.EditField(CDlgTimePlanner::kSpeed), "25");
    EXPECT_TRUE(dialog.EditField(CDlgTimePlanner::kInfo)->text().startsWith("Average power: "));
    {
        // The same OK is pressed twice with different answers to the warning: IDCANCEL returns to
        // the open dialog with its values kept, IDOK accepts them.
        ScriptedMessageBoxes boxes({IDCANCEL});
        PressOk(dialog);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, L"Warning");
        EXPECT_TRUE(dialog.isVisible());
    }
    {
        ScriptedMessageBoxes boxes({IDOK});
        PressOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.Form().Result().m_EquivalentFlatDistanceEnabled);
        // Entry 1 of the unit list is km/h, while the result is in m/s: 25 / 3.6 is about 6.94.
        EXPECT_NEAR(dialog.Form().Result().m_AverageSpeed, 25 / 3.6, 1e-9);
    }
}

TEST_F(ItemDialogs, EditorsChangedFlag)
{
    // The dialogs write to the object they are given, so they get a copy, and the project's own
    // route stays as the reference for the colour check below.
    Route copy = *project.m_routes.GetAt(0);
    {
        CDlgRouteEdit dialog(nullptr, 151, &copy);
        EXPECT_EQ(dialog.windowTitle(), "Edit Route");
        EXPECT_EQ(dialog.ColorCombo()->count(), 17);
        dialog.show();
        Shot(dialog, "route-edit");
        PressOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.Changed());
    }
    {
        CDlgRouteEdit dialog(nullptr, 151, &copy);
        dialog.show();
        QTest::mouseClick(dialog.Visible(), Qt::LeftButton, {}, QPoint(6, dialog.Visible()->height() / 2));
        PressOk(dialog);
        EXPECT_TRUE(dialog.Changed());
        EXPECT_FALSE(copy.m_visible);
        EXPECT_EQ(copy.m_color, project.m_routes.GetAt(0)->m_color);
    }
    Track trackCopy = *project.m_tracks.GetAt(0);
    // Starts from an empty comment, so that the typed text is the whole of what is stored.
    trackCopy.m_comment.clear();
    {
        CDlgTrackEdit dialog(nullptr, 148, &trackCopy);
        EXPECT_EQ(dialog.windowTitle(), "New Track");
        dialog.show();
        Shot(dialog, "track-edit");
        dialog.CommentEdit()->setFocus();
        QTest::keyClicks(dialog.CommentEdit(), "first");
        // In this field Return has to start a new line and not press the dialog's OK. The line end
        // is stored as a bare "\n".
        QTest::keyClick(dialog.CommentEdit(), Qt::Key_Return);
        QTest::keyClicks(dialog.CommentEdit(), "second");
        PressOk(dialog);
        EXPECT_TRUE(dialog.Changed());
        EXPECT_EQ(trackCopy.m_comment, L"first\nsecond");
    }
    {
        // Opens the editor again on the same copy, so the comment stored by the last dialog must
        // come back as it was typed.
        CDlgTrackEdit dialog(nullptr, 152, &trackCopy);
        EXPECT_EQ(dialog.CommentEdit()->toPlainText(), "first\nsecond");
        dialog.ColorCombo()->setCurrentIndex(10); // "Red"
        dialog.LineStyleCombo()->setCurrentIndex(2);
        PressOk(dialog);
        EXPECT_TRUE(dialog.Changed());
        EXPECT_EQ(trackCopy.m_color, 0x0000FFu);
        EXPECT_EQ(trackCopy.m_lineType, Track::kLineDotted);
    }
    ProjectData projectCopy;
    // A line break has to pass through the field and back without counting as a change.
    projectCopy.m_description = L"a\nb";
    CDlgProjectEdit dialog(nullptr, 154, &projectCopy);
    EXPECT_EQ(dialog.windowTitle(), "Edit Project");
    Shot(dialog, "project-edit");
    dialog.show();
    PressOk(dialog);
    EXPECT_FALSE(dialog.Changed());
}

} // namespace

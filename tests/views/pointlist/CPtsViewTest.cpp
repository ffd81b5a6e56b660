// The point list's window, the point editor and Arrange Fields on the offscreen platform,
// driven with QTest. LV_SHOTS=DIR grabs the list with all 46 columns and the editor for one
// and for several points.
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "PointListTestUtil.h"
#include "core/commands/ItemsTestUtil.h"
#include "core/services/UpdateHint.h"
#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "views/controls/CUpDownListBox.h"
#include "views/dialogs/CDlgHdrSetup.h"
#include "views/dialogs/CDlgWptEdit.h"
#include "views/dialogs/CGeoCalcPropSheet.h"
#include "views/dialogs/SymbolStrip.h"
#include "views/pointlist/CPtsView.h"
#include "views/pointlist/PtsViewItemModel.h"

namespace ptstest {
namespace {

// Drives the real list widget, the point editor and the column dialog with mouse events on shown
// windows, then compares what they show with the document, the recorded calls or the dialog's
// result. For the list, a selection in the document reaches the view, a click in the view goes out
// through the recording extras, and a focus update from the document comes in without an echo. The
// view owns the extras and a wrapper around the document, so it has to go before the base fixture
// is torn down. Pictures are written only when the environment variable names a directory.
void Grab(QWidget& widget, const char* name)
{
    if (const char* shots = std::getenv("LV_SHOTS"))
        widget.grab().save(QString::fromUtf8(shots) + "/" + name);
}

// The list shows the symbols drawn at 16 pixels as they are, not the editor's scaled down.
TEST(PtsViewSymbols, ShownFromTheSixteenPixelStrip)
{
    // The strip holds 221 symbols side by side, so symbol n starts at x = n * 16: symbol 18 at
    // 288, and the last one, 220, at 3520, ending at the strip's width of 3536.
    const QImage strip = WaypointSymbolStrip(kSmallWaypointSymbolsBitmap);
    ASSERT_EQ(strip.size(), QSize(221 * 16, 16));
    EXPECT_EQ(WaypointSymbolStrip().size(), QSize(221 * 24, 24));
    for (int symbol : {0, 18, 220}) {
        SCOPED_TRACE(symbol);
        const QImage icon = PtsViewItemModel::SymbolIcon(symbol).pixmap(16, 16).toImage();
        // Both sides are brought to one format first, because images of different formats do not
        // compare equal even when they look the same.
        EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
                  strip.copy(symbol * 16, 0, 16, 16).convertToFormat(QImage::Format_ARGB32));
    }
    // The first number past the strip and a negative one give a null icon, not a neighbour's
    // picture.
    EXPECT_TRUE(PtsViewItemModel::SymbolIcon(221).isNull());
    EXPECT_TRUE(PtsViewItemModel::SymbolIcon(-1).isNull());
}

class CPtsViewTest : public treetest::TreeFixture {
protected:
    bool MakesTree() const override { return false; }
    void SetUp() override
    {
        TreeFixture::SetUp();
        ProjectData project;
        itemtest::AddPoints(project.m_waypoints, L"w", 3);
        // Waypoint 1 is the only one whose elevation is removed, and waypoint 2 gets a symbol; the
        // first test looks for exactly these two rows.
        project.m_waypoints.m_points.GetAt(1)->m_ele = kNoValue;
        project.m_waypoints.m_points.GetAt(2)->SetSymbol(64);
        itemtest::AddRoute(project, L"R0", 12);
        Open(std::move(project));
        auto owned = std::make_unique<RecordingExtras>(*doc);
        // Keeps a plain pointer before the ownership moves to the view; it is valid only until the
        // view is reset.
        extras = owned.get();
        view = std::make_unique<CPtsView>();
        view->resize(760, 300);
        view->SetListDocument(std::make_unique<treetest::RecordingTreeDocument>(*doc), std::move(owned));
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // The view's document wrapper refers to the fixture's document, so the view is destroyed
        // while that document still exists.
        view.reset();
        TreeFixture::TearDown();
    }
    QPoint CellCentre(int row, int column)
    {
        // The result is in viewport coordinates, so clicks must be sent to the viewport and not to
        // the view itself.
        return view->visualRect(view->GetModel()->index(row, column)).center();
    }

    RecordingExtras* extras = nullptr;
    std::unique_ptr<CPtsView> view;
};

TEST_F(CPtsViewTest, ShowsTheSelectedItemAndMirrorsSelectionAndFocus)
{
    EXPECT_FALSE(view->isEnabled());
    doc->SelectItem(At("rte 0"), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(view->GetModel()->rowCount(), 12);
    // Drops the calls made by showing the route, so the last one left belongs to the click.
    extras->calls.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(3, 1));
    EXPECT_EQ(view->GetList()->GetFocusedRow(), 3);
    ASSERT_FALSE(extras->calls.empty());
    EXPECT_EQ(extras->calls.back(), "focus rte 0 3");
    // Ctrl adds row 5 to the selected row 3 and leaves row 4 out; a range selection would have
    // taken it in.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(5, 1));
    EXPECT_EQ(view->GetList()->SelectedRows(), (std::vector<int>{3, 5}));
    // The map focuses a point: the list selects and shows it, without telling back.
    extras->calls.clear();
    CUpdateHint hint(At("rte 0"), 9);
    doc->BroadcastUpdate(nullptr, UpdateCode::Tracker, &hint);
    EXPECT_EQ(view->currentIndex().row(), 9);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(extras->calls.empty());

    doc->SelectItem(At("wpts"), nullptr);
    QApplication::processEvents();
    // Position 5 is the Elevation column in the default layout, and row 1 is the one waypoint
    // without a value.
    view->GetList()->OnHeaderClick(5, false, true); // Shift on Elevation: the points without
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().front().row(), 1);
    EXPECT_FALSE(view->GetModel()->data(view->GetModel()->index(2, 0), Qt::DecorationRole).isNull());
}

TEST_F(CPtsViewTest, AllColumnsAreGrabbed)
{
    Settings s = doc->GetSettings();
    s.m_SystemOfMeasurement = 1;
    doc->ApplySettings(s);
    // Announces the changed units to the list; the title in feet checked below depends on it.
    doc->BroadcastUpdate(nullptr, UpdateCode::SettingsUnits, nullptr);
    doc->SelectItem(At("rte 0"), nullptr);
    std::vector<int> all;
    for (int i = 0; i < kPtsViewColumnCount; ++i)
        all.push_back(i);
    // The columns are set in table order, so header section 5 is also column 5 of the table.
    view->GetList()->SetColumns(all, nullptr);
    view->resize(1600, 320);
    QApplication::processEvents();
    EXPECT_EQ(view->horizontalHeader()->count(), 46);
    EXPECT_EQ(view->GetModel()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Elevation [ft]"));
    Grab(*view, "point-list-46.png");
}

TEST(CDlgWptEditTest, RefusesBadFieldsAndTicksGateSeveralPoints)
{
    Waypoint point = itemtest::MakePoint(L"P", 3);
    WptEditOptions options;
    options.latFormat = options.lonFormat = L"%C %02M";
    options.fieldMask = 2175; // a waypoint
    {
        CDlgWptEdit dialog(nullptr, L"Edit Waypoint", &point, options);
        dialog.show();
        EXPECT_FALSE(dialog.GetTickBox(WptEditForm::kName)->isVisible());
        EXPECT_FALSE(dialog.GetControl(WptEditForm::kHeartRate)->isEnabled());
        EXPECT_GT(dialog.GetSymbolCombo()->count(), 200);
        EXPECT_TRUE(dialog.GetGeoCalculator()->isVisible());
        bool sheetOpened = false;
        // The click below opens a modal sheet and does not return until it closes. The timer is
        // therefore queued first and fires inside the sheet's own event loop; otherwise the test
        // would hang there.
        QTimer::singleShot(0, [&sheetOpened] {
            auto* sheet = dynamic_cast<CGeoCalcPropSheet*>(QApplication::activeModalWidget());
            sheetOpened = sheet != nullptr;
            if (sheet)
                sheet->reject();
        });
        QTest::mouseClick(dialog.GetGeoCalculator(), Qt::LeftButton);
        EXPECT_TRUE(sheetOpened);
        Grab(dialog, "point-editor-one.png");
        auto* elevation = static_cast<QLineEdit*>(dialog.GetControl(WptEditForm::kElevation));
        // A decimal comma is refused: the editor shows one message, stays open and puts the focus
        // on the bad field, so the text can be corrected and accepted again.
        elevation->setText(QStringLiteral("12,5"));
        ScriptedMessageBoxes boxes({IDOK});
        dialog.accept();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"Invalid elevation value.");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), elevation);
        elevation->setText(QStringLiteral("12.5"));
        dialog.accept();
        // For one point the result has all twelve low bits set, 4095, although the field mask
        // passed in was only 2175. The changed elevation is written to the caller's point.
        EXPECT_EQ(dialog.GetResultMask(), 0xFFFu);
        EXPECT_DOUBLE_EQ(point.m_ele, 12.5);
    }
    // The added flag makes the tick boxes visible. A field can then be edited only after its box
    // is ticked, and fields outside the mask keep their box disabled.
    options.fieldMask = 4045 | WptEditForm::kSeveralPoints; // track points
    CDlgWptEdit dialog(nullptr, L"Edit Multiple Points", &point, options);
    dialog.show();
    QCheckBox* tick = dialog.GetTickBox(WptEditForm::kHeartRate);
    EXPECT_TRUE(tick->isVisible());
    EXPECT_FALSE(dialog.GetTickBox(WptEditForm::kSymbol)->isEnabled());
    EXPECT_EQ(dialog.GetSymbolCombo()->count(), 1);
    EXPECT_FALSE(dialog.GetControl(WptEditForm::kHeartRate)->isEnabled());
    QTest::mouseClick(tick, Qt::LeftButton);
    EXPECT_TRUE(dialog.GetControl(WptEditForm::kHeartRate)->isEnabled());
    Grab(dialog, "point-editor-several.png");
    dialog.accept();
    // Accepting reports only the ticked field and the flag, so the unticked fields do not count as
    // changed.
    EXPECT_EQ(dialog.GetResultMask(), WptEditForm::kSeveralPoints | WptEditForm::kHeartRate);
}

TEST(CDlgHdrSetupTest, AddOnTheLastEntryAsksAndCancelAddsNothing)
{
    HeaderSetupRequest request;
    request.columns = {0, 1, 2};
    request.titles = {L"No.", L"Name", L"Comment"};
    request.defaults = {0, 1};
    request.selection = {0, 2};
    CDlgHdrSetup dialog(nullptr, request);
    dialog.show();
    // The dialog lists two entries, from the selection {0, 2}. Row 1 is thus the last one, where
    // Add asks first, Down is disabled and Up still works.
    dialog.GetList()->setCurrentRow(1);
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        QTest::mouseClick(dialog.GetButton("add"), Qt::LeftButton);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_EQ(dialog.GetList()->count(), 2);
    EXPECT_FALSE(dialog.GetButton("down")->isEnabled());
    EXPECT_TRUE(dialog.GetButton("up")->isEnabled());
    Grab(dialog, "arrange-fields.png");
    // The second click works only if a row is still current after the first removal. An empty list
    // may be accepted and gives an empty result.
    dialog.GetButton("remove")->click();
    dialog.GetButton("remove")->click();
    dialog.accept();
    EXPECT_TRUE(dialog.GetResult().empty());
}

} // namespace
} // namespace ptstest

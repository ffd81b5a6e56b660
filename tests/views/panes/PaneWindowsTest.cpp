// The panes' windows: docked in a main window, keys handing the focus back, clicks
// reaching the logic, and pictures of both to look at.
#include <cstdlib>
#include <optional>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "PaneTestUtil.h"
#include "../dialogs/FormTestUtil.h"
#include "core/services/UpdateCode.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "model/items/Waypoint.h"
#include "model/settings/Settings.h"
#include "support/TestSupport.h"
#include "views/controls/CElevationCtrl.h"
#include "views/panes/CDlgDiagrams.h"
#include "views/panes/CDlgElevation.h"
#include "views/dialogs/MilestonesForm.h"
#include "views/controls/FocusMainWindowOnPaneKey.h"

using namespace panetest;

namespace {

// Docks the elevation pane and the diagrams pane in one shown main window, attaches both to the
// fixture's document and drives them with keys, clicks and document calls. A selection made on the
// document reaches the panes through that attachment, so the tests select first and then read a
// pane's chart, labels or toggles. The line edit in the centre is there to hold the focus that the
// panes must hand back. SetUp needs the base fixture's document before it can attach, and TearDown
// detaches both panes before the base is torn down.
class PaneWindowsTest : public lvtest::DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        central = new QLineEdit(&main);
        main.setCentralWidget(central);
        elevation = new CElevationCtrlBar(&main);
        diagrams = new CDiagramsCtrlBar(&main);
        main.addDockWidget(Qt::BottomDockWidgetArea, elevation);
        main.addDockWidget(Qt::BottomDockWidgetArea, diagrams);
        elevation->AttachDocument(doc.get());
        diagrams->AttachDocument(doc.get());
        main.resize(900, 700);
        main.show();
        // Focus and mouse events need an exposed window. A fatal failure here also keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    void TearDown() override
    {
        // The window and its bars are members and still exist here; they outlive the base's
        // TearDown, so they must let go of the document first.
        elevation->DetachDocument();
        diagrams->DetachDocument();
        DocFixture::TearDown();
    }
    // Saves the widget's picture beside the test binary for a person to look at.
    static void Save(QWidget* widget, const char* name)
    {
        QPixmap picture = widget->grab();
        EXPECT_FALSE(picture.isNull());
        picture.save(QString::fromStdString((lvtest::BinaryDir() / "tests" / name).string()));
    }

    QMainWindow main;
    // Plain pointers, because the main window is the Qt parent of all three widgets and deletes
    // them.
    QLineEdit* central = nullptr;
    CElevationCtrlBar* elevation = nullptr;
    CDiagramsCtrlBar* diagrams = nullptr;
};

} // namespace

// The modifiers must match exactly: 115 with Ctrl hides the bar, but 115 alone or with Ctrl and
// Alt does nothing.
TEST(PaneKeysTest, OnlyEscAndCtrlF4Act)
{
    const struct {
        int vk;
        bool ctrl, alt, shift;
        PaneKeyAction action;
    } rows[] = {
        {27, false, false, false, PaneKeyAction::FocusMainWindow},
        {27, true, false, false, PaneKeyAction::None},
        {27, false, false, true, PaneKeyAction::None},
        {115, true, false, false, PaneKeyAction::HideBarAndFocusMainWindow},
        {115, false, false, false, PaneKeyAction::None},
        {115, true, true, false, PaneKeyAction::None},
        {13, false, false, false, PaneKeyAction::None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PaneKeyActionFor(row.vk, row.ctrl, row.alt, row.shift), row.action) << row.vk;
}

TEST_F(PaneWindowsTest, EscGivesTheFocusBackAndCtrlF4HidesTheBar)
{
    central->setFocus();
    CDlgElevation* pane = elevation->GetPane();
    pane->GetChartWindow()->setFocus();
    // Without this check the test could pass although the chart never had the focus to give back.
    ASSERT_TRUE(pane->GetChartWindow()->hasFocus());
    QTest::keyClick(pane->GetChartWindow(), Qt::Key_Return); // Enter does nothing
    EXPECT_TRUE(pane->GetChartWindow()->hasFocus());
    QTest::keyClick(pane->GetChartWindow(), Qt::Key_Escape);
    EXPECT_TRUE(central->hasFocus());

    QWidget* combo = diagrams->GetPane()->GetCombo(0);
    combo->setFocus();
    // The key goes to a combo box inside the pane, so the pane has to catch it from its child
    // controls too.
    QTest::keyClick(combo, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(diagrams->isVisible());
    EXPECT_TRUE(central->hasFocus());
}

TEST_F(PaneWindowsTest, BothPanesShowATrackAndAClickBroadcasts)
{
    // 60 points make 59 steps of about 557 m, roughly 33 km in all; 4 m per step is a gradient of
    // about 0.7 percent.
    Track* track = AddEquatorTrack(*doc, 60, 0.005, 4);
    Select(*doc, ItemOf(track));
    CDlgElevation* pane = elevation->GetPane();
    // Alt+G only while the pane has the focus.
    central->setFocus();
    QTest::keyClick(central, Qt::Key_G, Qt::AltModifier);
    EXPECT_FALSE(pane->GetToggle(ElevationPane::kGradient));
    elevation->show();
    pane->GetChartWindow()->setFocus();
    QTest::keyClick(pane->GetChartWindow(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(pane->GetToggle(ElevationPane::kGradient));
    EXPECT_TRUE(pane->GetToggleButton(ElevationPane::kGradient)->isChecked());
    CDlgDiagrams* dia = diagrams->GetPane();
    dia->SetKind(0, DiagramKind::kElevation);
    dia->SetKind(1, DiagramKind::kGradientHistogram);
    dia->SetKind(2, DiagramKind::kFirstSpeed + 1);
    // Runs the event loop so that pending layout and paint events are handled before the chart's
    // geometry is used.
    QTest::qWait(50);

    // Joins after the selection and the toggles, so the last log entry read below comes from the
    // click.
    lvtest::RecordingView view(fakes.log);
    doc->AddView(&view);
    CElevationCtrl* chart = pane->GetChartWindow();
    // Brings the layout up to date with the chart's present size; the click position is computed
    // from it.
    chart->RecalcLayout();
    const ChartLayout& layout = chart->Chart().GetLayout();
    // The middle of the plot area: the margin, then the column left of the plot, then half the
    // plot's width, and the same downwards with the title's height.
    QPoint inside(ElevationChart::kMarginX + layout.leftWidth + layout.plotWidth / 2,
                  ElevationChart::kMarginY + layout.titleHeight + layout.plotHeight / 2);
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(fakes.log.back(), "update 34");
    EXPECT_TRUE(chart->Chart().GetCursorLine(nullptr, nullptr));
    // The view lives on this function's stack, so the document must drop it before it goes out of
    // scope.
    doc->RemoveView(&view);

    Save(elevation, "elevation-pane.png");
    Save(diagrams, "diagrams-pane.png");
    QImage image = chart->Grab();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), chart->viewport()->size());
}

// Milestones inserted into the project's waypoints by the document's command show in the
// pane showing the route at once, and go with an undo; the zoom and the gradient's zero
// mark stay.
TEST_F(PaneWindowsTest, MilestonesShowOnTheRouteWithoutASecondSelection)
{
    Settings settings = doc->GetSettings();
    settings.m_ElevShowWaypoints = true;
    settings.m_ElevProximity = 100;
    settings.m_ElevProximityLimit = 500;
    settings.m_ElevProximityLabel = 0;
    doc->ApplySettings(settings);
    // 5.5 km east along the equator, rising 20 m a point.
    auto owned = std::make_unique<Route>();
    owned->m_name = L"Ridge";
    // Six points 0.01 degrees apart: the last lies at 0.05 degrees, about 5.57 km out and 200 m
    // high, which leaves room for five full kilometres.
    for (int i = 0; i <= 5; ++i) {
        auto p = std::make_unique<Waypoint>();
        p->m_lon = i * 0.01;
        p->m_ele = 100 + 20 * i;
        owned->m_points.Add(std::move(p));
    }
    // The project takes ownership; the returned pointer serves to name the route in the item.
    Route* route = doc->GetProject().m_routes.Add(std::move(owned));
    MetaItem item;
    item.SetRoute(route);
    Select(*doc, item);
    CDlgElevation* pane = elevation->GetPane();
    pane->SetToggle(ElevationPane::kGradient, true);
    // Reads the labels afresh at each call, so the same check works before the command, after it
    // and after the undo.
    const auto texts = [pane] {
        std::vector<std::wstring> shown;
        for (const ChartLabel& label : pane->Chart().GetLabels())
            shown.push_back(label.text);
        return shown;
    };
    ASSERT_EQ(texts(), std::vector<std::wstring>{L""}) << "the gradient's zero mark alone";
    // Zooms in before the command runs, so that the later check of the axis minimum can tell a
    // kept zoom from a reset one.
    pane->HorizontalSlider().SetRange(1000, 4000);
    pane->OnRangeChanged();

    // Stands in for the user's dialog: the real form generates the points with its initial values,
    // and an empty result is returned when generating fails.
    fakes.dialogs.milestoneForms.push_back([](const MetaItem& on, const Settings& s) -> std::optional<Wpts> {
        MilestonesForm form; // every kilometre, "KM %c"
        formtest::ScriptedHost host;
        Wpts out;
        if (!form.Generate(on, s.m_Method, out, host))
            return std::nullopt;
        return out;
    });
    const int made = doc->CreateMilestones(item);
    ASSERT_GE(made, 5);
    // The expected labels are the project's waypoints in list order, followed by the empty text of
    // the gradient's zero mark. KM 1 at index 1 means that one mark comes before it.
    std::vector<std::wstring> expected;
    for (unsigned i = 0; i < doc->GetProject().m_waypoints.m_points.GetCount(); ++i)
        expected.push_back(doc->GetProject().m_waypoints.m_points.GetAt(i)->Name());
    expected.push_back(L"");
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(expected[1], L"KM 1");
    EXPECT_EQ(pane->Chart().GetXAxis().min, 1000) << "the zoom stays";
    Save(elevation, "elevation-pane-milestones.png");
    if (const char* shots = std::getenv("LV_SHOTS"))
        elevation->grab().save(QString::fromUtf8(shots) + "/elevation-pane-milestones.png");

    // No new selection is made here either; the undo itself must bring the labels back to the zero
    // mark alone.
    ASSERT_TRUE(doc->GetCmdProcessor().Undo());
    EXPECT_EQ(texts(), std::vector<std::wstring>{L""});
}

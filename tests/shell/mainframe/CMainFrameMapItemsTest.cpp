// The map items in the frame as a user meets them: a click on the map selects, the menu's
// tools run on that selection with the document's dialogs, Undo brings the item back; each
// kind is grabbed selected and while dragged, so that a person can look at them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/services/DocDialogs.h"
#include "mapview/items/CMapItem.h"
#include "mapview/routeview/CRouteMapView.h"
#include "mapview/ui/MapViewWidget.h"
#include "model/items/ProjectData.h"
#include "model/items/Route.h"
#include "model/items/Track.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/MapFrameTestUtil.h"
#include "support/TestSupport.h"

namespace {

using lvtest::RunIdle;

// Each test works in pixels and checks in degrees: At turns a position into a widget point, Click
// and Mouse send it as events, and Selected and TrackPoints read back what the view and the
// project made of them.
struct FrameMapItems : ::testing::Test, lvtest::MapItemsFrame {
    void SetUp() override
    {
        OpenFrame();
        // A fatal failure inside OpenFrame only returns from OpenFrame, so it is asked for here
        // before view is used.
        if (HasFatalFailure())
            return;
        RunIdle();
        ASSERT_EQ(view->GetItems().size(), 5u);
    }
    void TearDown() override { CloseFrame(); }
    // Takes longitude before latitude. A failed conversion is reported but does not stop the test,
    // because a fatal assertion cannot return from a function with a value.
    QPoint At(double lon, double lat) const
    {
        CPoint point;
        EXPECT_TRUE(view->GetServer()->GeoToClientPt(lon, lat, &point, 0));
        return {point.x, point.y};
    }
    // As in Qt, the button is the one that changed and held is the state after the event: a press
    // passes the left button, a release none, and a move changes no button.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    void Click(QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    std::vector<const CMapItem*> Selected() const
    {
        std::vector<const CMapItem*> out;
        for (const CMapItem* item : view->GetItems())
            if (item->IsSelected())
                out.push_back(item);
        return out;
    }
    // Saving does not create folders, so the tests folder beside the binary must already exist.
    void Shot(const std::string& name)
    {
        widget->repaint();
        const std::string path = (lvtest::BinaryDir() / "tests" / name).string();
        EXPECT_TRUE(widget->grab().save(QString::fromStdString(path))) << path;
    }
    // Flattens all segments of the first track into copied coordinates, so a list taken before an
    // edit stays valid whatever the edit does to the points.
    std::vector<std::pair<double, double>> TrackPoints() const
    {
        std::vector<std::pair<double, double>> out;
        const Track* track = doc->GetProject().m_tracks.GetAt(0);
        for (unsigned s = 0; s < track->m_segments.GetCount(); ++s) {
            const TrkSeg* seg = track->m_segments.GetAt(s);
            for (unsigned i = 0; i < seg->m_points.GetCount(); ++i)
                out.emplace_back(seg->m_points.GetAt(i)->m_lon, seg->m_points.GetAt(i)->m_lat);
        }
        return out;
    }
};

TEST_F(FrameMapItems, ClickATrackSimplifyFromTheMenuThenUndo)
{
    const auto before = TrackPoints();
    ASSERT_EQ(before.size(), 6u);
    QAction* simplify = frame->GetActions().FindAction(kCmdSimplify);
    ASSERT_NE(simplify, nullptr);
    // The action's state is brought up to date by hand before it is read, here and again after the
    // click.
    frame->GetActions().Update(kCmdSimplify);
    EXPECT_FALSE(simplify->isEnabled()) << "nothing selected";

    // This is the position of the second point in the track's first segment, the same one the drag
    // test grabs.
    Click(At(-24, 30));
    const auto selected = Selected();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->GetMetaItem().GetKind(), MetaItem::kTrack);
    RunIdle();
    frame->GetActions().Update(kCmdSimplify);
    ASSERT_TRUE(simplify->isEnabled());

    // The answer has to be in place before the trigger, which asks for it while it runs.
    script.inputs = {L"3"};
    simplify->trigger();
    EXPECT_EQ(script.opened, std::vector<std::string>{"input"});
    ASSERT_EQ(script.inputRequests.size(), 1u);
    EXPECT_EQ(script.inputRequests[0].caption, L"Simplify track");
    EXPECT_LT(TrackPoints().size(), before.size());
    EXPECT_TRUE(doc->IsModified());

    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    // Compares the doubles exactly, so Undo has to bring back the original values and order, not
    // merely six points near them.
    EXPECT_EQ(TrackPoints(), before);
    // The restored track is still an item of the map.
    ASSERT_NE(view->FindMapItem(selected[0]->GetMetaItem()), nullptr);
}

TEST_F(FrameMapItems, EachKindSelectedAndDragged)
{
    using Read = const Waypoint* (*)(const ProjectData&);
    struct Row {
        const char* name;
        double lon, lat; // the point grabbed
        int kind;
        // Finds the point in the project anew after the release and after Undo, so the test does
        // not depend on an edit keeping the same object.
        Read point;
    };
    const Row rows[] = {
        {"waypoint", -24, 12, MetaItem::kPoint,
         [](const ProjectData& p) -> const Waypoint* { return p.m_waypoints.m_points.GetAt(0); }},
        {"route", -12, -24, MetaItem::kRoute,
         [](const ProjectData& p) -> const Waypoint* { return p.m_routes.GetAt(0)->m_points.GetAt(1); }},
        {"track", -24, 30, MetaItem::kTrack,
         [](const ProjectData& p) -> const Waypoint* {
             return p.m_tracks.GetAt(0)->m_segments.GetAt(0)->m_points.GetAt(1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops what the previous row left selected, since exactly one item is expected after the
        // click.
        view->ClearSelection();
        const QPoint from = At(row.lon, row.lat);
        Click(from);
        const auto selected = Selected();
        ASSERT_EQ(selected.size(), 1u);
        ASSERT_EQ(selected[0]->GetMetaItem().GetKind(), row.kind);
        Shot(std::string("map-item-") + row.name + "-selected.png");

        // Ends 40 pixels to the left and 30 down, with a first move half way there at -20, 15.
        const QPoint to = from + QPoint(-40, 30);
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from + QPoint(-20, 15), Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Shot(std::string("map-item-") + row.name + "-dragged.png");
        const Waypoint* grabbed = row.point(doc->GetProject());
        EXPECT_EQ(std::make_pair(grabbed->m_lon, grabbed->m_lat), std::make_pair(row.lon, row.lat))
            << "nothing changes before the mouse lets go";
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        // The grabbed point went where the mouse let go, as one step of Undo.
        grabbed = row.point(doc->GetProject());
        // Compared in pixels, because the degrees under an arbitrary pixel are not round numbers:
        // converting the new position back must give the release point.
        EXPECT_EQ(At(grabbed->m_lon, grabbed->m_lat), to);
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        grabbed = row.point(doc->GetProject());
        // Undo also puts the point back for whatever follows, so each row starts from the
        // positions in the file.
        EXPECT_EQ(std::make_pair(grabbed->m_lon, grabbed->m_lat), std::make_pair(row.lon, row.lat));
    }
}

} // namespace

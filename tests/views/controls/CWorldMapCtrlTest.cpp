// The world map control as a widget on the offscreen platform: clicks and notices, drags,
// the wheel, keys, and pictures of two projections.
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "model/items/TrackOutline.h"
#include "model/ui/PlaneGeometry.h"
#include "raster/top50/Top50Map.h"
#include "resources/BinaryMaps.h"
#include "support/TestSupport.h"
#include "views/controls/CWorldMapCtrl.h"

namespace worldmapctrltest {

// A closed outline through (latitude, longitude) corners, standing in for a real map's sheet line
// so that tests can choose where outlines cross.
class BoxSheetline : public Sheetline {
public:
    explicit BoxSheetline(std::vector<std::pair<double, double>> corners) : m_corners(std::move(corners)) {}
    int GetPointCount() const override { return static_cast<int>(m_corners.size()); }
    // Past the last corner it returns false and leaves `lat` and `lon` untouched.
    bool GetPoint(unsigned index, double* lat, double* lon) const override
    {
        if (index >= m_corners.size())
            return false;
        *lat = m_corners[index].first;
        *lon = m_corners[index].second;
        return true;
    }
    // Projects each edge to client pixels and measures the distance from the point to it. An edge
    // with an end that cannot be projected is skipped, so the remaining edges can still be hit.
    // GeoToClientPt takes longitude first, hence `second` before `first`.
    bool HitTest(IMapServer* server, const CPoint* point, int tolerance) const override
    {
        for (size_t i = 0; i < m_corners.size(); ++i) {
            const auto& p = m_corners[i];
            // The modulo closes the outline: with four corners, corner 3 is paired with corner 0.
            const auto& q = m_corners[(i + 1) % m_corners.size()];
            CPoint a, b;
            if (server->GeoToClientPt(p.second, p.first, &a, 1) &&
                server->GeoToClientPt(q.second, q.first, &b, 1) &&
                PerpendicularFootInt(*point, a, b, tolerance))
                return true;
        }
        return false;
    }
    std::wstring GetName() const override { return L"box"; }
    const void* GetMap() const override { return nullptr; }

private:
    std::vector<std::pair<double, double>> m_corners;
};

// Plays the owner of the control: it supplies outlines from `corners`, records every selection
// notice and accepts each proposal. A test must fill in `corners` for a map before it adds or
// selects that map.
class CWorldMapCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctrl.resize(480, 260);
        auto coast = std::make_unique<TrackOutline>();
        // Loaded while `coast` is still ours; the next call moves it into the map server.
        LoadBinaryMap(kWorldCoastlines, *coast);
        ctrl.GetMapServer()->AddOutline(std::move(coast), 0, std::numeric_limits<double>::max(), 0x808080);
        // Looks the map up by address; one without an entry gets no sheet line.
        ctrl.GetModel().SetSheetlineMaker([this](const Top50Map& map) -> std::unique_ptr<Sheetline> {
            const auto it = corners.find(&map);
            return it == corners.end() ? nullptr : std::make_unique<BoxSheetline>(it->second);
        });
        // The control proposes and its owner decides. SetSelection makes the proposal the present
        // selection, which the next notice then reports as its first value.
        ctrl.SetSelectNotify([this](Top50Map* present, Top50Map* proposed) {
            notices.push_back({present, proposed});
            ctrl.SetSelection(proposed);
        });
        ctrl.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
    }
    // Takes latitude first, as `corners` does, and swaps the two for GeoToClientPt. It uses the
    // current zoom and centre, so a point has to be asked for again after the map has moved.
    QPoint Client(double lat, double lon)
    {
        CPoint p;
        EXPECT_TRUE(ctrl.GetMapServer()->GeoToClientPt(lon, lat, &p, 1));
        return {p.x, p.y};
    }
    // Writes to "grabs" in the build directory, creating it when needed, so the pictures can be
    // looked at after the run.
    void Save(const QImage& image, const char* name)
    {
        const std::filesystem::path dir = lvtest::BinaryDir() / "grabs";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(image.save(QString::fromStdString((dir / name).string())));
    }

    CWorldMapCtrl ctrl;
    Top50Map maps[2];
    std::map<const Top50Map*, std::vector<std::pair<double, double>>> corners;
    std::vector<std::pair<Top50Map*, Top50Map*>> notices;
};

// The point (50, 10) lies on the top edge of the first box, latitude 50 from longitude 0 to 20,
// and on the left edge of the second, longitude 10 from latitude 40 to 60. Both are hit, so
// repeated clicks go to the first, the second and the first again.
TEST_F(CWorldMapCtrlTest, ClicksProposeCrossingOutlinesInTurn)
{
    corners[&maps[0]] = {{50, 0}, {50, 20}, {30, 20}, {30, 0}};
    corners[&maps[1]] = {{60, 10}, {60, 30}, {40, 30}, {40, 10}};
    ctrl.AddOutline(&maps[0]);
    ctrl.AddOutline(&maps[1]);
    const QPoint cross = Client(50, 10);
    for (Top50Map* expected : {&maps[0], &maps[1], &maps[0]}) {
        QTest::mouseClick(&ctrl, Qt::LeftButton, {}, cross);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back().second, expected);
    }
    EXPECT_TRUE(ctrl.hasFocus());
    // A press moved past 3 pixels: none proposed.
    notices.clear();
    QTest::mousePress(&ctrl, Qt::LeftButton, {}, cross);
    QTest::mouseMove(&ctrl, cross + QPoint(5, 0));
    QTest::mouseRelease(&ctrl, Qt::LeftButton, {}, cross + QPoint(5, 0));
    // The three clicks ended on the first map. The 5 pixel drag therefore yields one notice, with
    // that map as the present one and null as the proposal.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, &maps[0]);
    EXPECT_EQ(notices[0].second, nullptr);
}

// The owner may delete a map between press and release. Once RemoveOutline has returned, the
// control must neither report the map nor keep it selected.
TEST_F(CWorldMapCtrlTest, SelectedMapRemovedMidDrag)
{
    auto map = std::make_unique<Top50Map>();
    corners[map.get()] = {{50, 0}, {50, 20}, {30, 20}, {30, 0}};
    // No AddOutline is called: selecting the map is enough for RemoveOutline to find it below.
    ctrl.SetSelection(map.get());
    const QPoint edge = Client(50, 10);
    QTest::mousePress(&ctrl, Qt::LeftButton, {}, edge);
    EXPECT_TRUE(ctrl.RemoveOutline(map.get()));
    // The table is keyed by address, so the entry goes before the map is freed; a later map at the
    // same address would otherwise inherit these corners.
    corners.erase(map.get());
    map.reset(); // freed while the button is held
    QTest::mouseRelease(&ctrl, Qt::LeftButton, {}, edge);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(ctrl.GetSelection(), nullptr);
}

// Zooming by wheel must leave the same place under the cursor, and must wait for a full notch.
TEST_F(CWorldMapCtrlTest, WheelKeepsThePointUnderTheCursor)
{
    const QPoint cursor = Client(51.5, -0.1);
    double lon = 0, lat = 0;
    const CPoint c(cursor.x(), cursor.y());
    // Reads the position back from the whole pixel, so that rounding in the first conversion does
    // not count as drift. The results come longitude first.
    ASSERT_TRUE(ctrl.GetMapServer()->ClientToGeoPt(&c, &lon, &lat, 0));
    const double before = ctrl.GetMapServer()->GetZoom();
    // An angle delta of 120 is one notch of an ordinary wheel.
    QWheelEvent wheel(QPointF(cursor), ctrl.mapToGlobal(QPointF(cursor)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&ctrl, &wheel);
    // A smaller value means a closer view, as the Plus key in the next test shows as well.
    EXPECT_LT(ctrl.GetMapServer()->GetZoom(), before);
    const QPoint after = Client(lat, lon);
    // One pixel of slack, since client points are whole numbers.
    EXPECT_LE(std::abs(after.x() - cursor.x()), 1);
    EXPECT_LE(std::abs(after.y() - cursor.y()), 1);
    // A touchpad's small deltas do not zoom until they make a notch.
    const double zoom = ctrl.GetMapServer()->GetZoom();
    // A quarter of a notch, 30 of 120. The zoom is compared exactly because it must not be set at
    // all.
    QWheelEvent small(QPointF(cursor), ctrl.mapToGlobal(QPointF(cursor)), QPoint(), QPoint(0, 30),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&ctrl, &small);
    EXPECT_EQ(ctrl.GetMapServer()->GetZoom(), zoom);
}

// Checks directions rather than distances: the Right key moves the centre east, and so does
// pulling the map to the left.
TEST_F(CWorldMapCtrlTest, KeysAndMiddleDragPan)
{
    ctrl.setFocus();
    double lon0 = 0, lat0 = 0, lon = 0, lat = 0;
    ctrl.GetMapServer()->GetCenter(&lon0, &lat0);
    QTest::keyClick(&ctrl, Qt::Key_Right);
    ctrl.GetMapServer()->GetCenter(&lon, &lat);
    EXPECT_GT(lon, lon0);
    const double zoom = ctrl.GetMapServer()->GetZoom();
    QTest::keyClick(&ctrl, Qt::Key_Plus);
    EXPECT_LT(ctrl.GetMapServer()->GetZoom(), zoom);
    QTest::keyClick(&ctrl, Qt::Key_Minus); // back on the grid: 10^0.4, then 10^0.5
    EXPECT_NEAR(ctrl.GetMapServer()->GetZoom(), std::pow(10.0, 0.5), 1e-9);

    ctrl.GetMapServer()->GetCenter(&lon0, &lat0);
    QTest::mousePress(&ctrl, Qt::MiddleButton, {}, QPoint(200, 100));
    EXPECT_EQ(ctrl.cursor().shape(), Qt::SizeAllCursor);
    // The map follows the pointer 50 pixels to the left, which brings places further east to the
    // centre.
    QTest::mouseMove(&ctrl, QPoint(150, 100));
    QTest::mouseRelease(&ctrl, Qt::MiddleButton, {}, QPoint(150, 100));
    ctrl.GetMapServer()->GetCenter(&lon, &lat);
    EXPECT_GT(lon, lon0);
    EXPECT_EQ(ctrl.cursor().shape(), Qt::ArrowCursor);
}

// Draws the same two outlines in the starting projection and in an orthographic one centred on
// latitude 45, longitude 10. Both boxes lie near that centre and so on the visible half of the
// globe.
TEST_F(CWorldMapCtrlTest, GrabsOfTwoProjections)
{
    corners[&maps[0]] = {{55, 5}, {55, 15}, {47, 15}, {47, 5}};
    corners[&maps[1]] = {{50, 10}, {50, 25}, {40, 25}, {40, 10}};
    ctrl.AddOutline(&maps[0]);
    ctrl.AddOutline(&maps[1]);
    ctrl.SetSelection(&maps[1]);
    // Done again after the change of projection, because the extent of the map in projected units
    // is different there.
    ctrl.ZoomToFit();
    const QImage plate = ctrl.Grab();
    ASSERT_FALSE(plate.isNull());
    Save(plate, "worldmap-eqc.png");
    EXPECT_EQ(plate.pixelColor(1, 1), QColor(255, 255, 255)); // white ground
    ASSERT_TRUE(ctrl.SetProjection(L"+proj=ortho +ellps=WGS84 +lat_0=45 +lon_0=10", -180, 180, -90, 90));
    // A projection that cannot be set up is refused with false; the test then goes on to fit and
    // grab the map.
    EXPECT_FALSE(ctrl.SetProjection(L"+proj=nonsense", -180, 180, -90, 90));
    ctrl.ZoomToFit();
    const QImage ortho = ctrl.Grab();
    Save(ortho, "worldmap-ortho.png");
    // The selected outline is drawn in its colour.
    bool selected = false;
    // Stops at the first exact match, so one pixel of pure selection colour is enough.
    for (int y = 0; y < ortho.height() && !selected; ++y)
        for (int x = 0; x < ortho.width() && !selected; ++x)
            selected = ortho.pixelColor(x, y) == QColor(255, 160, 160);
    EXPECT_TRUE(selected);
}

} // namespace worldmapctrltest

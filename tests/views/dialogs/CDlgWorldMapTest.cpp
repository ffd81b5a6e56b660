// The explorer's overview: opened from the explorer, an outline click selects its row, a
// row selects its outline, deletions leave the map, and the window comes back as it was.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "model/settings/Profile.h"
#include "model/settings/Settings.h"
#include "model/ui/PlaneGeometry.h"
#include "raster/top50/Top50Map.h"
#include "raster/ui/CDlgMapExplorer.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"
#include "views/controls/CWorldMapCtrl.h"
#include "views/dialogs/CDlgWorldMap.h"

namespace worldmapdlgtest {

// A map's outline as a lat/lon box, so that each map has a place of its own.
class BoxSheetline : public Sheetline {
public:
    // Corners are (lat, lon) pairs in ring order. The ring needs no closing point, because HitTest
    // joins the last corner to the first.
    explicit BoxSheetline(std::vector<std::pair<double, double>> corners) : m_corners(std::move(corners)) {}
    int GetPointCount() const override { return static_cast<int>(m_corners.size()); }
    bool GetPoint(unsigned index, double* lat, double* lon) const override
    {
        // The bound is checked before anything is written, so lat and lon keep their old values
        // when false comes back.
        if (index >= m_corners.size())
            return false;
        *lat = m_corners[index].first;
        *lon = m_corners[index].second;
        return true;
    }
    // Works in client coordinates: both ends of an edge go through the server's projection, and
    // the click has to lie within tolerance of the line between them. The interior is never
    // tested, so a click has to be aimed at an edge, as Edge does.
    bool HitTest(IMapServer* server, const CPoint* point, int tolerance) const override
    {
        for (size_t i = 0; i < m_corners.size(); ++i) {
            const auto& p = m_corners[i];
            // The modulo closes the ring: with four corners, i = 3 pairs corner 3 with corner 0.
            const auto& q = m_corners[(i + 1) % m_corners.size()];
            CPoint a, b;
            // GeoToClientPt takes longitude first while the corners hold latitude first, hence
            // second before first. The && chain passes over an edge with an end that cannot be
            // converted, so a and b are used only after both calls succeeded.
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

class OverviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Swapped in before a dialog exists, so that what the dialogs store lands in m_store,
        // which is new for each test.
        m_previous = SetActiveProfileStore(m_store);
        // The numbers are western longitudes. With boxes 15 degrees wide they give 0 to 15, 25 to
        // 40 and 50 to 65, so 10 degrees of open ground lie between neighbours.
        const std::pair<const char*, double> maps[] = {{"Bravo", 0}, {"alpha", 25}, {"Charlie", 50}};
        for (const auto& [title, lon] : maps) {
            Top50Header h;
            ASSERT_TRUE(h.ParseFile(lvtest::DataPath("raster/sample.mph").wstring()));
            h.SetTitle(title);
            const auto stem = m_dir / title;
            ASSERT_TRUE(h.Save(stem.wstring() + L".mph"));
            std::filesystem::copy_file(lvtest::DataPath("raster/sample.mpr"), stem.string() + ".mpr");
            auto map = std::make_unique<Top50Map>();
            ASSERT_TRUE(map->Open(stem.wstring() + L".mph"));
            // The key is the map's address, which stays the same when the unique_ptr moves into
            // m_maps. The corners start at the upper left and run clockwise: alpha gets (55, 25),
            // (55, 40), (40, 40), (40, 25). Edge relies on the first one being the western end of
            // the upper side.
            m_boxes[map.get()] = {{55, lon}, {55, lon + 15}, {40, lon + 15}, {40, lon}};
            m_request.maps.push_back(map.get());
            m_maps.push_back(std::move(map));
        }
        m_request.current = m_maps[1].get();
        // Plate carrée over Europe keeps the boxes apart and easy to hit.
        m_settings.m_WorldProj2.m_Parms = L"+proj=eqc +ellps=WGS84";
        // The boxes cover longitudes 0 to 65 and latitudes 40 to 55, well inside these limits.
        m_settings.m_WorldProj2.m_LonMin = -30;
        m_settings.m_WorldProj2.m_LonMax = 90;
        m_settings.m_WorldProj2.m_LatMin = 20;
        m_settings.m_WorldProj2.m_LatMax = 75;
    }
    // The dialogs are locals of the test bodies and are gone by now, so whatever they stored on
    // closing went to m_store.
    void TearDown() override { SetActiveProfileStore(m_previous); }

    // The explorer calls the maker when it wants an overview, on a button click or while opening
    // if the store says that one was open. Both lambdas capture this, so the dialog must not
    // outlive the fixture.
    std::unique_ptr<CDlgMapExplorer> Open()
    {
        MapOverviewMaker maker = [this](QWidget* owner, const MapProjectionSettings& projection,
                                        MapOverviewSelect select) -> IMapOverview* {
            auto* overview = new CDlgWorldMap(owner, projection, std::move(select));
            // Set before the window is handed over. The three maps come from one sample, so their
            // boxes are what tells their places apart; at() throws for a map the fixture did not
            // make.
            overview->WorldMap()->GetModel().SetSheetlineMaker(
                [this](const Top50Map& map) -> std::unique_ptr<Sheetline> {
                    return std::make_unique<BoxSheetline>(m_boxes.at(&map));
                });
            overview->resize(600, 360);
            return overview;
        };
        auto dialog = std::make_unique<CDlgMapExplorer>(nullptr, m_settings, m_request, maker);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // The cast gives null both when no overview is open and when it is of another type.
    static CDlgWorldMap* Overview(const CDlgMapExplorer& dialog)
    {
        return dynamic_cast<CDlgWorldMap*>(dialog.Overview());
    }

    // Finds the map by asking ItemOf for each one. Being the current item is not enough, because
    // clearSelection leaves Qt's current item in place; the row must be selected too.
    const Top50Map* SelectedMap(const CDlgMapExplorer& dialog) const
    {
        const QTreeWidgetItem* item = dialog.List()->currentItem();
        for (const auto& map : m_maps) {
            if (item && item->isSelected() && dialog.ItemOf(map.get()) == item)
                return map.get();
        }
        return nullptr;
    }

    // A point on the upper edge of a map's box.
    QPoint Edge(CDlgWorldMap& overview, const Top50Map* map)
    {
        // Seven degrees east of the first corner is close to the middle of the 15 degree side,
        // away from both corners: for Charlie, longitude 57 at latitude 55.
        const auto& box = m_boxes.at(map);
        CPoint p;
        EXPECT_TRUE(
            overview.WorldMap()->GetMapServer()->GeoToClientPt(box[0].second + 7, box[0].first, &p, 1));
        return {p.x, p.y};
    }

    lvtest::TempDir m_dir;
    std::shared_ptr<lvtest::TextProfileStore> m_store = std::make_shared<lvtest::TextProfileStore>();
    std::shared_ptr<ProfileStore> m_previous;
    // Owns the maps, while m_request and m_boxes hold bare addresses into it. It is declared after
    // m_dir, so the maps are destroyed before the directory with their files.
    std::vector<std::unique_ptr<Top50Map>> m_maps;
    std::map<const Top50Map*, std::vector<std::pair<double, double>>> m_boxes;
    MapExplorerRequest m_request;
    Settings m_settings;
};

TEST_F(OverviewTest, OutlineClicksAndRowsSelectEachOther)
{
    auto dialog = Open();
    QPushButton* button = dialog->GetButton(CDlgMapExplorer::kOverview);
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(Overview(*dialog), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    CDlgWorldMap* overview = Overview(*dialog);
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overview));
    EXPECT_EQ(overview->windowTitle().toStdString(), "Overview");
    EXPECT_EQ(overview->WorldMap()->GetModel().GetOutlines().size(), 3u);
    // The current map comes selected.
    EXPECT_EQ(overview->WorldMap()->GetSelection(), m_maps[1].get());
    overview->WorldMap()->ZoomToFit();

    // Clicks on outlines select rows, and through them the outlines.
    for (int i : {2, 0}) {
        SCOPED_TRACE(i);
        // Starting from map 1, the order 2, 0 makes each click a real change of selection.
        QTest::mouseClick(overview->WorldMap(), Qt::LeftButton, {}, Edge(*overview, m_maps[i].get()));
        EXPECT_EQ(SelectedMap(*dialog), m_maps[i].get());
        EXPECT_EQ(overview->WorldMap()->GetSelection(), m_maps[i].get());
    }
    // A click on open ground proposes nothing and keeps the row.
    QTest::mouseClick(overview->WorldMap(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(SelectedMap(*dialog), m_maps[0].get());

    // Rows select outlines; none without a selection.
    dialog->List()->setCurrentItem(dialog->ItemOf(m_maps[2].get()));
    EXPECT_EQ(overview->WorldMap()->GetSelection(), m_maps[2].get());
    // create_directories returns false when the directory is already there, hence the second test.
    // The pictures are a by-product, and a failed save does not fail the test.
    if (const std::string dir = lvtest::BinaryDir().string() + "/grabs";
        std::filesystem::create_directories(dir) || std::filesystem::is_directory(dir)) {
        overview->grab().save(QString::fromStdString(dir + "/overview.png"));
        dialog->grab().save(QString::fromStdString(dir + "/overview-explorer.png"));
    }
    dialog->List()->clearSelection();
    EXPECT_EQ(overview->WorldMap()->GetSelection(), nullptr);

    // A deleted map leaves the overview.
    dialog->List()->setCurrentItem(dialog->ItemOf(m_maps[0].get()));
    QTest::mouseClick(dialog->GetButton(CDlgMapExplorer::kDelete), Qt::LeftButton);
    EXPECT_EQ(overview->WorldMap()->GetModel().GetOutlines().size(), 2u);

    // The button brings back the same window; closing it deletes it.
    QTest::mouseClick(button, Qt::LeftButton);
    // The same address shows that the button reused the open window.
    EXPECT_EQ(Overview(*dialog), overview);
    overview->close();
    // Deferred deletion waits for an event loop, and none is running here, so the pending events
    // are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog->Overview(), nullptr);
    dialog->reject();
    // The overview was closed before the explorer, so 0 is stored. The default of -1 tells a
    // missing value from a stored 0.
    EXPECT_EQ(ProfileGetInt(CDlgMapExplorer::kSection, L"Overview", -1), 0);
}

TEST_F(OverviewTest, OpenOverviewAndItsViewComeBack)
{
    std::wstring state;
    {
        auto dialog = Open();
        QTest::mouseClick(dialog->GetButton(CDlgMapExplorer::kOverview), Qt::LeftButton);
        ASSERT_NE(Overview(*dialog), nullptr);
        CWorldMapCtrl* map = Overview(*dialog)->WorldMap();
        map->ZoomToFit();
        // Moves the view off the fitted position, so that a window that merely fits its maps again
        // would not match the stored state.
        map->ScrollBy(40, -20);
        state = map->GetViewStateText();
        ASSERT_FALSE(state.empty());
        // The overview is still open when the explorer closes, which stores 1 where the other test
        // gets 0.
        dialog->reject();
        EXPECT_EQ(ProfileGetInt(CDlgMapExplorer::kSection, L"Overview", -1), 1);
    }
    EXPECT_EQ(ProfileGetString(CDlgWorldMap::kSection, L"MapContext", L""), state);
    // No click this time: the stored 1 alone has to bring the overview up.
    auto dialog = Open();
    ASSERT_NE(Overview(*dialog), nullptr);
    EXPECT_TRUE(Overview(*dialog)->isVisible());
    EXPECT_EQ(Overview(*dialog)->WorldMap()->GetViewStateText(), state);
}

} // namespace worldmapdlgtest

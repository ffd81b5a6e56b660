// The drop-down list of saved Garmin maps on the offscreen platform: its entries and the
// current map's selection, committing by click and Enter, the arrow keys that only move,
// Escape, and its place at the screen's edges.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/IMapListController.h"
#include "garmin/ui/CDlgMapList.h"
#include "garmin/ui/DialogTestUtil.h"
#include "model/settings/GarminMapConfigList.h"

namespace {

// Stands in for the application: hands out the saved maps and the current one, and logs each
// selection for the tests to compare.
class FakeController final : public IMapListController {
public:
    bool SelectGarminMap(const GarminMapConfig* config) override
    {
        // Stores a copy, so the log does not depend on how long the caller's object lives. A null
        // pointer, which the list passes for the preferences entry, is kept as an empty optional.
        selected.push_back(config ? std::optional<GarminMapConfig>(*config) : std::nullopt);
        return true;
    }
    bool GetGarminMap(GarminMapConfig* out) override
    {
        // Without a current map the result is false and the output stays untouched.
        if (!out || !current)
            return false;
        *out = *current;
        return true;
    }
    const std::wstring* GetRecentGarminMaps() override { return &saved; }

    std::wstring saved;
    std::optional<GarminMapConfig> current;
    std::vector<std::optional<GarminMapConfig>> selected;
};

GarminMapConfig Config(const wchar_t* map, int flags = 255)
{
    GarminMapConfig c;
    c.m_MapFile = map;
    c.m_LabelFlags = flags;
    return c;
}

// The controller is declared first and the list is deleted in the destructor body, so the list
// never outlives the controller it refers to.
struct MapListFixture {
    FakeController controller;
    int closed = 0;
    // Becomes null by itself when the list is destroyed, which lets the tests see that it closed.
    QPointer<CDlgMapList> list;

    explicit MapListFixture(std::optional<GarminMapConfig> current)
    {
        // The saved maps and the current one must be set before the list is constructed, as it
        // fills its entries and picks the selected row from them.
        GarminMapConfigList::Serialize(
            controller.saved, {{L"Alps", Config(L"/maps/alps.img")}, {L"Town", Config(L"/maps/town.img")}});
        controller.current = std::move(current);
        list = new CDlgMapList(nullptr, controller, [this] { ++closed; });
    }
    // If the list has already deleted itself, data() is null and the delete does nothing.
    ~MapListFixture() { delete list.data(); }
};

} // namespace

TEST(CDlgMapListTest, SelectsTheCurrentMapOrPreferences)
{
    struct Row {
        std::optional<GarminMapConfig> current;
        int row;
    };
    // Alps is row 0, Town row 1 and the preferences entry row 2, which is also chosen when there
    // is no current map or no saved one equals it.
    const Row rows[] = {
        {Config(L"/maps/town.img"), 1},
        {std::nullopt, 2},
        // Differing only in the label flags is another configuration.
        {Config(L"/maps/town.img", 7), 2},
    };
    for (const Row& row : rows) {
        MapListFixture f(row.current);
        ASSERT_EQ(f.list->List()->count(), 3);
        EXPECT_EQ(f.list->List()->item(2)->text(), QStringLiteral("<Preferences...>"));
        EXPECT_EQ(f.list->List()->currentRow(), row.row);
    }
}

TEST(CDlgMapListTest, ClickAndEnterCommitArrowsOnlyMove)
{
    {
        MapListFixture f(Config(L"/maps/alps.img"));
        ASSERT_TRUE(f.list->ShowDropDown(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.list.data()));
        lvtest::Shoot(*f.list, "garmin-map-list");
        QTest::keyClick(f.list->List(), Qt::Key_Down);
        EXPECT_EQ(f.list->List()->currentRow(), 1);
        EXPECT_TRUE(f.controller.selected.empty());
        QTest::keyClick(f.list->List(), Qt::Key_Return);
        ASSERT_EQ(f.controller.selected.size(), 1u);
        EXPECT_EQ(f.controller.selected[0], Config(L"/maps/town.img"));
        // The list goes away in the event loop, not within the key press, so the test has to keep
        // processing events until the pointer turns null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.list.isNull(); }, 5000)); // deleted on close
        EXPECT_EQ(f.closed, 1);
    }
    {
        MapListFixture f(Config(L"/maps/alps.img"));
        ASSERT_TRUE(f.list->ShowDropDown(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.list.data()));
        QListWidget* view = f.list->List();
        // An item view receives its mouse events through the viewport, and visualItemRect gives
        // positions in the viewport's coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(2)).center());
        ASSERT_EQ(f.controller.selected.size(), 1u);
        EXPECT_FALSE(f.controller.selected[0].has_value()); // "<Preferences...>"
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.list.isNull(); }, 5000));
        EXPECT_EQ(f.closed, 1);
    }
    {
        MapListFixture f(std::nullopt);
        ASSERT_TRUE(f.list->ShowDropDown(10, 10));
        // Escape selects nothing, yet the close callback still has to run exactly once.
        QTest::keyClick(f.list->List(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.list.isNull(); }, 5000));
        EXPECT_TRUE(f.controller.selected.empty());
        EXPECT_EQ(f.closed, 1);
    }
}

TEST(CDlgMapListTest, KeptInsideTheWorkArea)
{
    // The work area starts at y 30, so a mix-up of its top with 0 or of its bottom with its height
    // of 770 shows up.
    const RECT work{0, 30, 1000, 800};
    const RECT window{0, 0, 200, 150};
    struct Row {
        int x, y;
        RECT placed;
    };
    // The size of 200 x 150 is kept and only the position gives way: at x 950 the right edge would
    // be 1150, so left becomes 1000 - 200 = 800; at y 700 the bottom would be 850, so top becomes
    // 800 - 150 = 650.
    const Row rows[] = {
        {100, 100, {100, 100, 300, 250}},
        {950, 100, {800, 100, 1000, 250}}, // right edge: moved left
        {-50, 10, {0, 30, 200, 180}},
        {100, 700, {100, 650, 300, 800}},
    };
    for (const Row& row : rows) {
        const RECT r = CDlgMapList::Place(window, row.x, row.y, work);
        EXPECT_EQ(r.left, row.placed.left) << row.x;
        EXPECT_EQ(r.top, row.placed.top) << row.y;
        EXPECT_EQ(r.right, row.placed.right);
        EXPECT_EQ(r.bottom, row.placed.bottom);
    }
    // Taller than the work area: as tall as it.
    const RECT tall = CDlgMapList::Place(RECT{0, 0, 200, 2000}, 5, 5, work);
    EXPECT_EQ(tall.top, 30);
    EXPECT_EQ(tall.bottom, 800);

    // Opened at the screen's right edge, the window lies inside the screen.
    MapListFixture f(std::nullopt);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only a few pixels remain to the right of this position, so the window has to be moved left
    // to fit.
    ASSERT_TRUE(f.list->ShowDropDown(screen.right() - 5, screen.top() + 10));
    EXPECT_LE(f.list->geometry().right(), screen.right());
    EXPECT_GE(f.list->geometry().left(), screen.left());
}

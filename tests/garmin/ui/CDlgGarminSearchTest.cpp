// The Garmin search page driven with QTest on the town map: a search from the typed
// reference (Enter in its field) appends its hits nearest first, a header click sorts, Show
// hands the focused hit's position on, and the fields are kept.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "garmin/img/GarminMap.h"
#include "garmin/img/MkgmapFixture.h"
#include "garmin/render/GarminTypStyleSet.h"
#include "garmin/ui/CDlgGarminSearch.h"
#include "garmin/ui/DialogTestUtil.h"
#include "model/settings/Profile.h"
#include "model/settings/ProfileFixture.h"
#include "platform/NativePath.h"

class GarminSearchPageTest : public lvtest::ProfileFixture {};

TEST_F(GarminSearchPageTest, SearchSortShowAndKeep)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::Routable);
    GarminTypStyleSet styles;
    GarminMap map;
    map.SetStyleSet(&styles);
    ASSERT_TRUE(map.Open(WidePath(fixture.img), L"", false));
    double shownLat = 0, shownLon = 0;
    GarminSearchHooks hooks;
    hooks.getMap = [&] { return &map; };
    hooks.showPosition = [&](double lat, double lon) {
        shownLat = lat;
        shownLon = lon;
        return true;
    };
    {
        CDlgGarminSearch page(nullptr, hooks);
        page.resize(700, 420);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.Category()->setCurrentIndex(1); // Points - All Categories
        // Enter in a field searches, as the Search button does.
        QTest::keyClicks(page.Reference(), "47.51, 8.515");
        QTest::keyClick(page.Reference(), Qt::Key_Return);
        const int rows = page.Model().rowCount();
        ASSERT_GE(rows, 5);
        for (int r = 1; r < rows; ++r)
            EXPECT_LE(page.Model().HitAt(r - 1).distance, page.Model().HitAt(r).distance);
        EXPECT_EQ(page.Model().HitAt(0).label, L"Zum Hirschen");
        EXPECT_TRUE(page.Hits()->hasFocus());
        lvtest::Shoot(page, "garmin-search");
        // "Name" sorts descending on its first click, ascending on its second.
        page.Hits()->horizontalHeader()->sectionClicked(1);
        for (int r = 1; r < rows; ++r)
            EXPECT_GE(page.Model().HitAt(r - 1).label, page.Model().HitAt(r).label);
        page.Hits()->horizontalHeader()->sectionClicked(1);
        for (int r = 1; r < rows; ++r)
            EXPECT_LE(page.Model().HitAt(r - 1).label, page.Model().HitAt(r).label);
        page.Hits()->selectRow(2);
        page.Hits()->setCurrentIndex(page.Model().index(2, 0));
        QTest::mouseClick(page.ShowButton(), Qt::LeftButton);
        EXPECT_EQ(shownLat, page.Model().HitAt(2).latitude);
        EXPECT_EQ(shownLon, page.Model().HitAt(2).longitude);
        page.FindText()->setText(QStringLiteral("Hirschen"));
    }
    EXPECT_EQ(ProfileGetString(CDlgGarminSearch::kSection, L"What", L""), L"Hirschen");
    EXPECT_EQ(ProfileGetInt(CDlgGarminSearch::kSection, L"TypeIndex", 0), 1);
}

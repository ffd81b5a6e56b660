// The geodetic calculations sheet on the offscreen platform: Enter calculates, Esc and
// Cancel close, the pages store their inputs and the sheet reopens on the last page.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/geo/GeoDatumTable.h"
#include "model/settings/Profile.h"
#include "platform/qt/ControlId.h"
#include "support/SettingsText.h"
#include "support/TestSupport.h"
#include "views/controls/CTabPropertySheet.h"
#include "views/dialogs/CDlgDatumConv.h"
#include "views/dialogs/CGeoCalcPage.h"
#include "views/dialogs/CGeoCalcPropSheet.h"

namespace geocalcsheettest {

class CGeoCalcPropSheetTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetActiveProfileStore(store); }
    void TearDown() override { SetActiveProfileStore(m_previous); }
    // qobject_cast gives null for a control of another type, so a wrong id shows up as a null
    // pointer and not as a misread widget.
    QLineEdit* Edit(QWidget* page, int id) { return qobject_cast<QLineEdit*>(FindControl(page, id)); }

    // Open to the tests, as one of them writes a page index here before it makes a sheet.
    std::shared_ptr<lvtest::TextProfileStore> store = std::make_shared<lvtest::TextProfileStore>();

private:
    std::shared_ptr<ProfileStore> m_previous;
};

// A combo box shows its longest text whole ("...decimal seconds", "...permanent hemisphere").
TEST_F(CGeoCalcPropSheetTest, CombosShowTheirLongestTextWhole)
{
    CGeoCalcPropSheet sheet;
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (int i = 0; i < sheet.GetSheet()->count(); ++i) {
        // A page has to be the current one, with its pending events handled, before its combo
        // boxes have their final widths; hidden pages may not be laid out yet.
        sheet.GetSheet()->setCurrentIndex(i);
        QApplication::processEvents();
        for (QComboBox* combo : sheet.GetPage(i)->findChildren<QComboBox*>()) {
            // Widest entry in pixels, measured in the combo's own font. The list is searched in
            // full because the current entry need not be the longest.
            int longest = 0;
            for (int k = 0; k < combo->count(); ++k)
                longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(k)));
            SCOPED_TRACE(combo->currentText().toStdString());
            EXPECT_GE(combo->width(), longest) << "page " << i;
        }
    }
    // The picture is taken only when LV_SHOTS is set, and its value is used as the target
    // directory.
    if (const char* shots = std::getenv("LV_SHOTS")) {
        sheet.GetSheet()->setCurrentIndex(0);
        QApplication::processEvents();
        sheet.grab().save(
            QString::fromStdString((std::filesystem::path(shots) / "geo-calc-format.png").string()));
    }
}

TEST_F(CGeoCalcPropSheetTest, EnterCalculatesAndTheLastPageComesBack)
{
    {
        // The inner block ends the first sheet's life before the store is read and a second sheet
        // opens on it.
        CGeoCalcPropSheet sheet;
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Geo Calculations"));
        ASSERT_EQ(sheet.GetSheet()->count(), 4);
        const QStringList titles = {"Format", "Distance", "Projection", "Datum"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sheet.GetSheet()->tabText(i), titles[i]);
        sheet.GetSheet()->setCurrentIndex(1);
        QWidget* page = sheet.GetPage(1);
        QLineEdit* p1 = Edit(page, 1000);
        QLineEdit* p2 = Edit(page, 1001);
        ASSERT_TRUE(p1 && p2);
        p1->setFocus();
        QTest::keyClicks(p1, "52.5, 13.25");
        QTest::keyClicks(p2, "48.85, 2.35");
        // Key_Return is the main keyboard's key and Key_Enter the keypad's. This page gets the one
        // and the Format page the other, so both are covered.
        QTest::keyClick(p2, Qt::Key_Return);
        EXPECT_TRUE(Edit(page, 1005)->text().endsWith(" m")) << Edit(page, 1005)->text().toStdString();
        // Enter in a field must calculate without also closing the sheet.
        EXPECT_TRUE(sheet.isVisible());
        // Format page: "abc" gives three failures.
        sheet.GetSheet()->setCurrentIndex(0);
        QLineEdit* input = Edit(sheet.GetPage(0), 1064);
        input->setFocus();
        QTest::keyClicks(input, "abc");
        QTest::keyClick(input, Qt::Key_Enter);
        for (int id : {1066, 1068, 1070})
            EXPECT_EQ(Edit(sheet.GetPage(0), id)->text(), QStringLiteral("Invalid position value."));
        // Back to Distance before closing, so that the index stored is 1. Left on Format it would
        // be 0, which is also where a sheet without a usable stored index opens.
        sheet.GetSheet()->setCurrentIndex(1);
        // Sent to a field and not to the sheet, since that is where the focus is when a user
        // presses it.
        QTest::keyClick(p1, Qt::Key_Escape);
        EXPECT_FALSE(sheet.isVisible());
    }
    // The default of -1 is no valid page, so a value that was never stored cannot pass for one.
    EXPECT_EQ(ProfileGetInt(L"Appearance\\GeoCalcPropSheet", L"ActivePropPageIndex", -1), 1);
    // Stored as shown: in the normal form of the notation typed.
    EXPECT_EQ(ProfileGetString(L"Appearance\\DlgDistance", L"Point2", L""), L"48.85000000, 2.35000000");
    CGeoCalcPropSheet again;
    EXPECT_EQ(again.GetSheet()->currentIndex(), 1);
    EXPECT_FALSE(Edit(again.GetPage(1), 1005)->text().isEmpty()); // calculated at opening
}

TEST_F(CGeoCalcPropSheetTest, StoredPageOutOfRangeOpensTheFirst)
{
    // The four pages have indices 0 to 3, so -1 and 4 are the nearest values outside and 99 is far
    // off.
    for (int stored : {-1, 4, 99}) {
        // Written before the sheet is made, because the constructor already picks the page; the
        // sheet is never shown here.
        store->WriteString(L"Appearance\\GeoCalcPropSheet", L"ActivePropPageIndex", std::to_wstring(stored));
        CGeoCalcPropSheet sheet;
        EXPECT_EQ(sheet.GetSheet()->currentIndex(), 0) << stored;
    }
}

TEST_F(CGeoCalcPropSheetTest, DatumUserFailureFocusesTheFieldAndGrabs)
{
    CGeoCalcPropSheet sheet;
    sheet.resize(560, 520);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const std::filesystem::path dir = lvtest::BinaryDir() / "grabs";
    std::filesystem::create_directories(dir);
    const char* names[] = {"geocalc-format.png", "geocalc-distance.png", "geocalc-projection.png",
                           "geocalc-datum.png"};
    for (int i = 0; i < 4; ++i) {
        sheet.GetSheet()->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(sheet.grab().save(QString::fromStdString((dir / names[i]).string())));
    }
    QWidget* page = sheet.GetPage(3);
    auto* from = qobject_cast<QComboBox*>(FindControl(page, 1115));
    ASSERT_TRUE(from);
    // One entry more than the table has rows: "User" comes last, after the rows.
    EXPECT_EQ(from->count(), static_cast<int>(GeoDatumTable::GetRows().size()) + 1);
    EXPECT_EQ(from->itemText(from->count() - 1), QStringLiteral("User"));
    Edit(page, 1000)->setText(QStringLiteral("52.5, 13.25"));
    from->setCurrentIndex(from->count() - 1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is raised by hand.
    from->activated(from->count() - 1);
    QLineEdit* a = Edit(page, 1119);
    EXPECT_FALSE(a->isReadOnly());
    // Zero is a readable number but no possible semi-major axis, so the calculation has to refuse
    // it and name the field.
    a->setText(QStringLiteral("0"));
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(page, 1012)), Qt::LeftButton);
    EXPECT_EQ(Edit(page, 1001)->text(), QStringLiteral("semi-major (a): Invalid value"));
    // The click leaves the focus in the field that has to be corrected. focusWidget speaks for the
    // whole application, so this needs the sheet to be the active window.
    EXPECT_EQ(QApplication::focusWidget(), a);
    EXPECT_TRUE(sheet.grab().save(QString::fromStdString((dir / "geocalc-datum-user.png").string())));
}

} // namespace geocalcsheettest

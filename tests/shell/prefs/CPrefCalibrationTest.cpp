// The Calibration/Download and Diagrams pages, each inside the sheet as the user meets it.
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "model/series/HistogramBins.h"
#include "model/settings/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "raster/download/TileServerList.h"
#include "shell/prefs/CPrefCalibration.h"
#include "shell/prefs/CPrefDiagrams.h"
#include "shell/prefs/CPrefSheet.h"
#include "shell/prefs/PrefPageTestUtil.h"
#include "support/TestSupport.h"

namespace {

using preftest::Control;
using preftest::Grab;

// Page positions within the sheet, used both to open it on a page and to fetch that page with
// GetPage.
constexpr int kCalibrationPage = 13;
constexpr int kDiagramsPage = 14;

CPrefCalibration* CalibrationPage(CPrefSheet& sheet)
{
    // The cast gives null if the page at this position is of another class, for example after
    // pages are reordered.
    return dynamic_cast<CPrefCalibration*>(sheet.GetPage(kCalibrationPage));
}

// Builds the expected text through HistogramBins itself, so the tests compare with the preset's
// own formatting and need no copy of its numbers.
std::wstring PresetText(int index)
{
    HistogramBins bins;
    bins.SetPreset(index);
    std::wstring text;
    bins.ToText(text);
    return text;
}

} // namespace

// Only 4 and 8 reduce: the box shows those checked and keeps them; any other stored depth
// shows unchecked, so an untouched OK does not switch reduction on.
TEST(CPrefCalibration, ColorDepthBox)
{
    // A stored 4 survives an untouched OK, but checking the box anew gives 8. A stored 24 shows
    // unchecked and even an untouched OK turns it into 0.
    const struct {
        int stored;
        bool shown;
        int untouched;
        int toggled;
    } rows[] = {{8, true, 8, 0}, {4, true, 4, 0}, {0, false, 0, 8}, {24, false, 0, 8}, {1, false, 0, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        // Each depth is run twice on fresh settings and a fresh sheet, once with OK alone and once
        // with the box toggled first.
        for (bool toggle : {false, true}) {
            Settings copy = DefaultSettings();
            copy.m_DownloadBitsPerPixel = row.stored;
            CPrefSheet sheet(copy, kCalibrationPage);
            auto* box = Control<QCheckBox>(sheet, CPrefCalibration::kIdReduceColors);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), row.shown);
            if (toggle)
                box->setChecked(!box->isChecked());
            sheet.accept();
            EXPECT_EQ(copy.m_DownloadBitsPerPixel, toggle ? row.toggled : row.untouched);
        }
    }
}

// One sheet is used throughout. It lives on the stack, so accept() stores the settings and leaves
// the page usable for the next edits and the next accept().
TEST(CPrefCalibration, ServerListRowsEditsAndStore)
{
    Settings copy = DefaultSettings();
    copy.m_DownloadServers = L"default";
    copy.m_DownloadCalibrate = true;
    CPrefSheet sheet(copy, kCalibrationPage);
    CPrefCalibration* page = CalibrationPage(sheet);
    auto* list = Control<QListWidget>(sheet, CPrefCalibration::kIdServers);
    ASSERT_NE(list, nullptr);
    const TileServerList& builtin = TileServerList::Builtin();
    // At least two servers are needed, so that rows remain after the removals below and the
    // expected list is not empty.
    ASSERT_GE(builtin.GetCount(), 2u);
    ASSERT_EQ(list->count(), static_cast<int>(builtin.GetCount()));
    EXPECT_EQ(list->item(0)->text(),
              QString::fromStdWString(builtin.GetAt(0).name + L" - " + builtin.GetAt(0).url));

    // Untouched: still the built-in list, stored as the word.
    sheet.accept();
    EXPECT_EQ(copy.m_DownloadServers, L"default");
    EXPECT_TRUE(copy.m_DownloadCalibrate);

    // Add appends and selects; edit replaces in place; remove moves the selection on.
    page->AddServer({L"Mine", L"https://tiles.example/{{z}}/{{x}}/{{y}}.png"});
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    page->ReplaceServer(0, {L"First", L"https://first.example/{{z}}/{{x}}/{{y}}"});
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("First - https://first.example/{{z}}/{{x}}/{{y}}"));
    // Editing also moves the selection: it was on the added last row and is now on the edited row
    // 0, which is what the next removal acts on.
    EXPECT_EQ(list->currentRow(), 0);
    const int count = list->count();
    page->RemoveSelected();
    EXPECT_EQ(list->count(), count - 1);
    // The row after the removed one slides up to index 0 and becomes the selected one.
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(list->count() - 1);
    page->RemoveSelected();
    // With no row after the removed one, the selection falls back to the new last row.
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    // With n built-in servers, adding makes n + 1 rows. The two removals take the edited first row
    // and the added last one, which leaves built-in entries 1 to n - 1 in their order.
    TileServerList expected;
    for (std::size_t i = 1; i < builtin.GetCount(); ++i)
        expected.Add(builtin.GetAt(i));
    EXPECT_EQ(page->GetServers(), expected);

    // Every server removed: an empty list, not the built-in one.
    while (list->count() > 0) {
        // Selecting row 0 each time gives RemoveSelected a row to take, so the count falls by one
        // per pass and the loop ends.
        list->setCurrentRow(0);
        page->RemoveSelected();
    }
    sheet.accept();
    EXPECT_EQ(copy.m_DownloadServers, L"");

    // Default brings the built-in list back.
    Control<QPushButton>(sheet, CPrefCalibration::kIdDefault)->click();
    EXPECT_EQ(list->count(), static_cast<int>(builtin.GetCount()));
    sheet.accept();
    EXPECT_EQ(copy.m_DownloadServers, L"default");
    // The Default button covers the whole page, so the calibrate flag, set to true at the start,
    // is back at its default as well.
    EXPECT_EQ(copy.m_DownloadCalibrate, DefaultSettings().m_DownloadCalibrate);
}

TEST(CPrefCalibration, TileLimitMustBeAnUnsignedNumber)
{
    // The last text is 2 to the power of 32, one more than a 32-bit unsigned number can hold, so
    // it is refused for its range and not for its form.
    for (const char* text : {"-1", "abc", "", "4294967296"}) {
        SCOPED_TRACE(text);
        Settings copy = DefaultSettings();
        CPrefSheet sheet(copy, kCalibrationPage);
        // The sheet must be shown and active, or the focus check below could not succeed.
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        auto* limit = Control<QLineEdit>(sheet, CPrefCalibration::kIdTileLimit);
        limit->setText(QString::fromLatin1(text));
        ScriptedMessageBoxes boxes;
        // Leaving the page runs the same check as OK: the change of page is refused, one message
        // appears and the focus goes to the field.
        EXPECT_FALSE(sheet.SetActivePage(0));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(limit->hasFocus());
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible()) << "OK is blocked as well";
    }
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kCalibrationPage);
    // Blanks around the number are accepted, and zero is a valid limit.
    Control<QLineEdit>(sheet, CPrefCalibration::kIdTileLimit)->setText(QStringLiteral(" 0 "));
    sheet.accept();
    EXPECT_EQ(copy.m_DownloadFairUseTileLimit, 0);
}

TEST(CPrefCalibration, GrabForALook)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kCalibrationPage);
    Grab(sheet, "pref_calibration.png");
}

TEST(CPrefDiagrams, CombosOfferTheCanonicalPresetTexts)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kDiagramsPage);
    // Combo h offers counts[h] presets in a row, starting at firsts[h]: the second combo has
    // presets 3 and 4, the last one only 7. The four combos have consecutive control ids, starting
    // with the elevation one.
    const int firsts[4] = {0, 3, 5, 7};
    const int counts[4] = {3, 2, 2, 1};
    for (int h = 0; h < 4; ++h) {
        auto* combo = Control<QComboBox>(sheet, CPrefDiagrams::kIdElevation + h);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        ASSERT_EQ(combo->count(), counts[h]);
        for (int i = 0; i < counts[h]; ++i)
            EXPECT_EQ(combo->itemText(i).toStdWString(), PresetText(firsts[h] + i));
    }
    // Held in m/s, shown in km/h.
    auto* speed = Control<QLineEdit>(sheet, CPrefDiagrams::kIdMovingSpeed);
    EXPECT_EQ(speed->text(), QStringLiteral("1"));
    EXPECT_FALSE(speed->isEnabled());
}

// A stored text that does not parse shows the first preset, which OK then stores; a valid
// one is shown and stored as it stands.
TEST(CPrefDiagrams, StoredHistogramTexts)
{
    Settings copy = DefaultSettings();
    copy.m_RegEntryElevHistogramInc = L"";
    // A single number is not a valid list of increments, so this falls back to preset 3, the first
    // one of its combo.
    copy.m_RegEntryBpmHistogramInc = L"10";
    copy.m_RegEntryCadHistogramInc = L"0,60,90";
    copy.m_RegEntryPowerHistogramInc = L"0,x";
    CPrefSheet sheet(copy, kDiagramsPage);
    EXPECT_EQ(Control<QComboBox>(sheet, 1320)->currentText(), QStringLiteral("0,60,90"));
    sheet.accept();
    // The fallback is per combo: presets 0, 3 and 7 are the first entries of the elevation,
    // heartbeat and power combos.
    EXPECT_EQ(copy.m_RegEntryElevHistogramInc, PresetText(0));
    EXPECT_EQ(copy.m_RegEntryBpmHistogramInc, PresetText(3));
    EXPECT_EQ(copy.m_RegEntryCadHistogramInc, L"0,60,90");
    EXPECT_EQ(copy.m_RegEntryPowerHistogramInc, PresetText(7));
}

// The checks in their order, each with its message and the focus on its field.
TEST(CPrefDiagrams, RefusedEntriesKeepThePage)
{
    // Each row spoils one field and leaves the others at their defaults, so exactly one message is
    // expected. The last row shows that a semicolon does not separate increments.
    const struct {
        int id;
        const char* text;
        const wchar_t* message;
    } rows[] = {
        {1025, "-0.5", L"Proximity must not be less than 0."},
        {1026, "-1", L"Proximity clearance limit must not be less than 0."},
        {1027, "-3", L"Proximity labeling limit must not be less than 0."},
        {1025, "abc", L"Enter a number."},
        {1318, "10", L"Invalid syntax in histogram increments of 'Elevation gradient'."},
        {1319, "", L"Invalid syntax in histogram increments of 'Heartbeat'."},
        {1321, "0;100", L"Invalid syntax in histogram increments of 'Power'."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Settings copy = DefaultSettings();
        CPrefSheet sheet(copy, kDiagramsPage);
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        QWidget* field = FindControl(sheet.GetPage(kDiagramsPage), row.id);
        ASSERT_NE(field, nullptr);
        // The ids from 1025 to 1027 are line edits and those from 1318 on are editable combos, so
        // a failed cast to QLineEdit means a combo.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->setText(QString::fromLatin1(row.text));
        else
            qobject_cast<QComboBox*>(field)->setEditText(QString::fromLatin1(row.text));
        ScriptedMessageBoxes boxes;
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, row.message);
        QWidget* focus = QApplication::focusWidget();
        // In an editable combo the inner line edit can hold the focus, so a child of the field
        // counts too.
        EXPECT_TRUE(focus && (focus == field || field->isAncestorOf(focus)));
        // A refused OK must not have written to the settings. The row that enters -1 for this
        // limit tests it directly.
        EXPECT_EQ(copy.m_ElevProximityLimit, DefaultSettings().m_ElevProximityLimit);
    }
    // Zero is allowed; the combo text is stored exactly as typed.
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kDiagramsPage);
    Control<QLineEdit>(sheet, 1026)->setText(QStringLiteral("0"));
    Control<QComboBox>(sheet, 1319)->setEditText(QStringLiteral("60,120, 180"));
    sheet.accept();
    EXPECT_EQ(copy.m_ElevProximityLimit, 0);
    // The blank after the second comma is kept: the text is checked for syntax but not rewritten
    // in the canonical form.
    EXPECT_EQ(copy.m_RegEntryBpmHistogramInc, L"60,120, 180");
}

TEST(CPrefDiagrams, DefaultsRestoreBothGroups)
{
    Settings copy = DefaultSettings();
    copy.m_ElevProximity = 123.5;
    // Negating the default ensures a difference, so the later check fails if the button leaves
    // this box alone, whichever way the default is set.
    copy.m_ElevShowWaypoints = !DefaultSettings().m_ElevShowWaypoints;
    copy.m_RegEntryElevHistogramInc = L"1,2,3";
    CPrefSheet sheet(copy, kDiagramsPage);
    EXPECT_EQ(Control<QLineEdit>(sheet, 1025)->text(), QStringLiteral("123.5"));
    // Each button restores its own group: the first covers the proximity values and the waypoint
    // box, the second the histogram texts.
    Control<QPushButton>(sheet, CPrefDiagrams::kIdProximityDefault)->click();
    Control<QPushButton>(sheet, CPrefDiagrams::kIdHistogramDefault)->click();
    // The buttons change only the controls. The settings keep 123.5 until accept() copies the
    // controls back.
    EXPECT_EQ(copy.m_ElevProximity, 123.5) << "shown only until OK";
    sheet.accept();
    EXPECT_EQ(copy.m_ElevProximity, DefaultSettings().m_ElevProximity);
    EXPECT_EQ(copy.m_ElevShowWaypoints, DefaultSettings().m_ElevShowWaypoints);
    EXPECT_EQ(copy.m_RegEntryElevHistogramInc, PresetText(0));
}

TEST(CPrefDiagrams, GrabForALook)
{
    Settings copy = DefaultSettings();
    CPrefSheet sheet(copy, kDiagramsPage);
    Grab(sheet, "pref_diagrams.png");
}

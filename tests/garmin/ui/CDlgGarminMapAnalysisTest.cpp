// The map analysis window driven with QTest: the menu's reports into the output field,
// the current map standing in for an empty path, the focus after a failed open, and the
// kept fields.
#include <string>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "garmin/img/MkgmapFixture.h"
#include "garmin/render/TypBuilder.h"
#include "garmin/ui/CDlgGarminMapAnalysis.h"
#include "garmin/ui/DialogTestUtil.h"
#include "model/settings/Profile.h"
#include "model/settings/ProfileFixture.h"
#include "platform/NativePath.h"
#include "platform/qt/QtText.h"
#include "resources/CommandIds.h"
#include "support/TestSupport.h"

// Builds the dialog on real files, triggers commands or calls handlers directly, and reads the
// result from the output text, the written files and the profile. Handlers that need a box or a
// folder get it through a pointer argument. The profile links one dialog to the next: what one
// leaves there is read back by the test or by a second dialog. The tests use the two-tile map
// fixture, bare path strings, and a small TYP file built in memory.
class MapAnalysisDialogTest : public lvtest::ProfileFixture {};

TEST_F(MapAnalysisDialogTest, MenuReportsOnTheCurrentMap)
{
    LV_REQUIRE_GARMIN_FIXTURE(fixture, lvtest::GarminFixture::TwoTiles);
    CDlgGarminMapAnalysis dialog(nullptr, WidePath(fixture.img), L"");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.ModeButton(1)->isChecked());
    QAction* tiles = dialog.FindCommand(kCmdListTiles);
    ASSERT_NE(tiles, nullptr);
    tiles->trigger();
    // The line break in the searched text makes this check both tile numbers and that they stand
    // on consecutive lines in this order.
    EXPECT_TRUE(dialog.Output()->toPlainText().contains(QStringLiteral("10000011\n10000012")))
        << dialog.Output()->toPlainText().toStdString();
    dialog.ModeButton(0)->click();
    dialog.FindCommand(kCmdListUndefined)->trigger();
    EXPECT_TRUE(dialog.Output()->toPlainText().contains(QStringLiteral("Undefined point types:")));
    lvtest::Shoot(dialog, "garmin-map-analysis");
    // The subdivision report takes the field as it stands: empty fails and moves the focus.
    dialog.FindCommand(kCmdListSubdivs)->trigger();
    EXPECT_TRUE(
        dialog.Output()->toPlainText().contains(QStringLiteral("Unable to open map, check map path.")));
    // Focus may only settle once events are processed, so the check polls the event loop for up to
    // a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.MapPathField()->hasFocus(); }, 1000));
    // Two latitude, longitude corners that span the whole world, so no tile can fall outside. The
    // same box is used twice below, leaving the map path as the only difference between failure
    // and success.
    const std::wstring box = L"BOX: 90,-180,-90,180";
    dialog.OnListBoxTiles(&box);
    EXPECT_TRUE(dialog.Output()->toPlainText().contains(QStringLiteral("Unable to open map")));
    dialog.MapPathField()->setText(ToQString(WidePath(fixture.img)));
    dialog.OnListBoxTiles(&box);
    EXPECT_TRUE(dialog.Output()->toPlainText().contains(QStringLiteral("10000011.img 10000012.img")))
        << dialog.Output()->toPlainText().toStdString();
}

TEST_F(MapAnalysisDialogTest, KeepsFieldsAndMode)
{
    {
        // The inner scope destroys this dialog before the profile is read, so the values must be
        // stored by then at the latest.
        CDlgGarminMapAnalysis dialog(nullptr, L"", L"");
        dialog.MapPathField()->setText(QStringLiteral("/maps/a.img"));
        dialog.TypPathField()->setText(QStringLiteral("/maps/a.typ"));
        dialog.ModeButton(2)->setChecked(true);
    }
    EXPECT_EQ(ProfileGetString(CDlgGarminMapAnalysis::kSection, L"PathMap", L""), L"/maps/a.img");
    // The fallback of 1 differs from the expected 2, so a missing entry cannot pass.
    EXPECT_EQ(ProfileGetInt(CDlgGarminMapAnalysis::kSection, L"TypMode", 1), 2);
    CDlgGarminMapAnalysis again(nullptr, L"/current.img", L"");
    // The constructor got an empty TYP path, so this text can only come from the profile.
    EXPECT_EQ(again.TypPathField()->text(), QStringLiteral("/maps/a.typ"));
    EXPECT_TRUE(again.ModeButton(2)->isChecked());
    again.MapPathField()->clear();
    EXPECT_EQ(again.GetMapPath(), L"/current.img");
}

TEST_F(MapAnalysisDialogTest, ExtractsTypImagesIntoTheChosenFolder)
{
    using lvtest::operator+;
    lvtest::TypContents c;
    // Two colours take indices 0 and 1, leaving 2 as the transparent one, hence 2 bits per pixel.
    // Four pixels fill one byte, so the two last bytes are the two rows.
    const lvtest::Bytes icon =
        lvtest::Bytes{2, 0x10} + lvtest::Bgr(0xFF0000) + lvtest::Bgr(0x00FF00) + lvtest::Bytes{0x24, 0x85};
    // The type sits above five subtype bits: 0x2A << 5 with subtype 0 is reported as 0x2a00. The
    // definition has a day bitmap only and no label, which gives "D/-" and a file name with
    // nothing after its last underscore.
    c.points = {{0x2A << 5, lvtest::Bytes{0x01, 4, 2} + icon}};
    const lvtest::Bytes typ = lvtest::BuildTyp(c);
    lvtest::TempDir dir;
    lvtest::WriteFileBytes(dir / "a.typ", std::string(typ.begin(), typ.end()));

    CDlgGarminMapAnalysis dialog(nullptr, L"", WidePath(dir / "a.typ"));
    for (unsigned id : {kCmdExtractEmbeddedImages, kCmdExtractTypImages}) {
        ASSERT_NE(dialog.FindCommand(id), nullptr) << id;
        EXPECT_TRUE(dialog.FindCommand(id)->isEnabled());
    }
    const std::wstring folder = WidePath(dir.Path());
    dialog.OnExtractTypFileImages(&folder);
    EXPECT_TRUE(dialog.Output()->toPlainText().contains(QStringLiteral("0x2a00 D/-\n")))
        << dialog.Output()->toPlainText().toStdString();
    EXPECT_TRUE(dialog.Output()->toPlainText().endsWith(QStringLiteral("0 errors.")));
    EXPECT_TRUE(std::filesystem::exists(dir / "POIDAY_2a00_FLG10_BPP02_CLR02_.bmp"));
    // The folder passed to the handler is also remembered in the profile.
    EXPECT_EQ(ProfileGetString(CDlgGarminMapAnalysis::kSection, L"ImageExtractPath", L""), folder);
    // A map path that opens nothing: the embedded extraction says so.
    dialog.MapPathField()->setText(ToQString(WidePath(dir / "none.img")));
    dialog.OnExtractEmbeddedTypImages(&folder);
    EXPECT_TRUE(
        dialog.Output()->toPlainText().contains(QStringLiteral("Unable to open map, check map path.")));
}

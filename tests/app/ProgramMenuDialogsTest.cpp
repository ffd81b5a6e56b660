// The program's menu windows: the TYP tools' commands are enabled in the running program
// and open their dialogs; windows not yet made stay greyed.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include "app/CApp.h"
#include "app/ProgramMenuDialogs.h"
#include "core/CAppDoc.h"
#include "core/DocMenuCommands.h"
#include "garmin/ui/CDlgGarminTypImageImporter.h"
#include "garmin/ui/CDlgMapList.h"
#include "garmin/ui/CDlgGarminTypPolygonOrder.h"
#include "model/FakeWindowLayer.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/ModalHelper.h"
#include "raster/georef/GeoRefPolynomial.h"
#include "raster/download/MapDownloadImage.h"
#include "raster/top50/Top50MapCreator.h"
#include "raster/ui/CDlgMapImport.h"
#include "raster/ui/CCalibrationCtrl.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "support/TestSupport.h"

namespace {

// The running program on a settings file of its own, its licence accepted.
class ProgramMenuDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { IniFile(ini).SetValue(L"Settings", L"EulaConfirmed", L"1"); }
    void TearDown() override { Stop(); }

    CMainFrame* Start()
    {
        app = std::make_unique<CApp>();
        started = app->InitInstance({L"-IniFile", Utf8ToWide(ini.string())});
        return started ? app->GetMainFrame() : nullptr;
    }
    // Ends the program and lets go of its settings, so that the file holds what it kept.
    void Stop()
    {
        if (app && started)
            app->ExitInstance();
        app.reset();
        started = false;
        SetActiveProfileStore(nullptr);
        SetPlacementStore({});
    }

    lvtest::TempDir dir;
    const std::filesystem::path ini = dir / "t.ini";
    lvtest::WindowLayerScope layer{std::make_shared<lvtest::FakeWindowLayer>()};
    std::unique_ptr<CApp> app;
    bool started = false;
};

TEST_F(ProgramMenuDialogsTest, InstalledWindows)
{
    ProgramMenuDialogs dialogs;
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::TypImageImporter));
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::TypPolygonOrder));
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::GarminMapAnalysis));
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::MapList));
}

TEST_F(ProgramMenuDialogsTest, TypToolsOpenFromTheMenu)
{
    CMainFrame* frame = Start();
    ASSERT_TRUE(frame);
    std::vector<std::string> opened;
    for (unsigned id : {kCmdTypImageImporter, kCmdTypPolygonOrder}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(frame->GetRouter().IsEnabled(id));
        lvtest::WhenModal<QDialog>([&opened, frame](QDialog* dialog) {
            EXPECT_EQ(dialog->parentWidget(), frame) << "above the main window";
            opened.push_back(dialog->windowTitle().toStdString());
            dialog->accept();
        });
        frame->SendCommand(id);
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"Garmin Typ Image Importer", "Garmin Typ Polygon Order Editor"}));
    Stop();
    // The editor's paths and both windows' places were kept.
    EXPECT_TRUE(IniFile(ini).GetValue(CDlgGarminTypPolygonOrder::kSection, L"PathTyp"));
    EXPECT_TRUE(IniFile(ini).GetValue(CDlgGarminTypImageImporter::kSection, L"WindowPos"));
}

// The Garmin tools of the running program: Map Analysis is enabled and opens above the
// main window; the map list drops down once, however often it is asked for.
TEST_F(ProgramMenuDialogsTest, GarminMapAnalysisAndMapList)
{
    CMainFrame* frame = Start();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->GetRouter().IsEnabled(kCmdGarminMapAnalysis));
    std::string opened;
    lvtest::WhenModal<QDialog>([&opened, frame](QDialog* dialog) {
        EXPECT_EQ(dialog->parentWidget(), frame);
        opened = dialog->windowTitle().toStdString();
        dialog->reject();
    });
    frame->SendCommand(kCmdGarminMapAnalysis);
    EXPECT_EQ(opened, "Garmin Map Analysis");

    auto lists = [] {
        int found = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            found += dynamic_cast<CDlgMapList*>(widget) && widget->isVisible();
        return found;
    };
    app->GetDocument()->ShowMapListDropDown(40, 40);
    EXPECT_EQ(lists(), 1);
    app->GetDocument()->ShowMapListDropDown(60, 60);
    EXPECT_EQ(lists(), 1);
}

// Import Map through the document: one window, a second command brings it up, a closed one
// is made anew, and Recalibrate loads a map in recalibration mode.
TEST_F(ProgramMenuDialogsTest, ImportMapOpensOneWindowAndRecalibrates)
{
    const std::vector<GeoRefPoint> points = {{47, 11, 0, 0}, {46.9, 11, 0, 255}, {47, 11.2, 511, 0}};
    int fitError = 0;
    const GeoRefPolynomial georef(points.data(), static_cast<int>(points.size()), 1, fitError);
    ASSERT_EQ(fitError, 0);
    TileBitmap pixels;
    pixels.width = 512;
    pixels.height = 256;
    pixels.bgr.assign(static_cast<std::size_t>(512) * 256 * 3, 0x80);
    MapDownloadImage image(std::move(pixels), 25000, L"Sheet");
    const std::wstring map = (dir / "sheet.mph").wstring();
    Top50MapCreator creator;
    ASSERT_TRUE(creator.Create(map, image, georef, false)) << creator.GetError();

    CMainFrame* frame = Start();
    ASSERT_TRUE(frame);
    auto windows = [] {
        std::vector<CDlgMapImport*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CDlgMapImport*>(widget); dialog && dialog->isVisible())
                found.push_back(dialog);
        return found;
    };
    ASSERT_TRUE(frame->GetRouter().IsEnabled(kCmdImportMap));
    frame->SendCommand(kCmdImportMap);
    ASSERT_EQ(windows().size(), 1u);
    CDlgMapImport* first = windows()[0];
    first->showMinimized();
    frame->SendCommand(kCmdImportMap);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0], first);
    EXPECT_FALSE(first->isMinimized()) << "brought up again";

    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows().empty());
    ASSERT_TRUE(app->GetDocument()->RecalibrateMap(map));
    ASSERT_EQ(windows().size(), 1u);
    CDlgMapImport* second = windows()[0];
    EXPECT_TRUE(second->Session().IsRecalibration());
    EXPECT_EQ(second->Session().GetTitle(), L"Sheet");
    EXPECT_EQ(second->View().Canvas().GetGeoreferencedCount(), 3);
}

} // namespace

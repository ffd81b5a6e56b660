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
#include "core/DocMenuCommands.h"
#include "garmin/ui/CDlgGarminTypImageImporter.h"
#include "garmin/ui/CDlgGarminTypPolygonOrder.h"
#include "model/FakeWindowLayer.h"
#include "model/settings/IniFile.h"
#include "model/settings/ProfileStore.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/ModalHelper.h"
#include "shell/CMainFrame.h"
#include "support/TestSupport.h"

namespace {

TEST(ProgramMenuDialogsTest, InstalledWindows)
{
    ProgramMenuDialogs dialogs;
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::TypImageImporter));
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::TypPolygonOrder));
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::GarminMapAnalysis));
    EXPECT_TRUE(dialogs.HasDialog(MenuDialog::MapList));
}

TEST(ProgramMenuDialogsTest, TypToolsOpenFromTheMenu)
{
    lvtest::TempDir dir;
    const std::filesystem::path ini = dir / "t.ini";
    IniFile(ini).SetValue(L"Settings", L"EulaConfirmed", L"1");
    lvtest::WindowLayerScope layer(std::make_shared<lvtest::FakeWindowLayer>());
    {
        CApp app;
        ASSERT_TRUE(app.InitInstance({L"-IniFile", Utf8ToWide(ini.string())}));
        CMainFrame* frame = app.GetMainFrame();
        std::vector<std::string> opened;
        for (unsigned id : {DocMenuCommand::kTypImageImporter, DocMenuCommand::kTypPolygonOrder}) {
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
        app.ExitInstance();
    }
    SetActiveProfileStore(nullptr);
    SetPlacementStore({});
    // The editor's paths and both windows' places were kept.
    EXPECT_TRUE(IniFile(ini).GetValue(CDlgGarminTypPolygonOrder::kSection, L"PathTyp"));
    EXPECT_TRUE(IniFile(ini).GetValue(CDlgGarminTypImageImporter::kSection, L"WindowPos"));
}

} // namespace

/*
 * Opens the windows behind the document's menu commands, with three kinds of lifetime. The TYP,
 * calculator and map analysis dialogs are locals run with exec, so those calls return only after
 * the dialog closes. The map import window is handed to the caller, who owns it. The map list
 * lives on the heap and outlasts the call that opened it.
 */
#include "app/ProgramMenuDialogs.h"

#include "core/ui/ProjectClipboard.h"
#include "garmin/ui/CDlgGarminMapAnalysis.h"
#include "garmin/ui/CDlgGarminTypImageImporter.h"
#include "garmin/ui/CDlgMapList.h"
#include "garmin/ui/CDlgGarminTypPolygonOrder.h"
#include "raster/ui/MapImportWindow.h"
#include "views/dialogs/CGeoCalcPropSheet.h"

bool ProgramMenuDialogs::HasDialog(MenuDialog dialog) const
{
    // Keep these cases in step with the methods below: a dialog added there stays unavailable
    // until it is listed here.
    switch (dialog) {
    case MenuDialog::GeoCalculator:
    case MenuDialog::TypImageImporter:
    case MenuDialog::TypPolygonOrder:
    case MenuDialog::MapImport:
    case MenuDialog::GarminMapAnalysis:
    case MenuDialog::MapList:
        return true;
    default:
        return false;
    }
}

void ProgramMenuDialogs::ShowTypImageImporter()
{
    CDlgGarminTypImageImporter dialog(m_owner.data());
    dialog.exec();
}

void ProgramMenuDialogs::ShowTypPolygonOrder()
{
    CDlgGarminTypPolygonOrder dialog(m_owner.data());
    dialog.exec();
}

void ProgramMenuDialogs::ShowGeoCalculator()
{
    CGeoCalcPropSheet sheet(m_owner.data());
    sheet.exec();
}

std::unique_ptr<IMapImportWindow> ProgramMenuDialogs::CreateMapImport(Settings& settings, IMapUpdate& update,
                                                                      std::function<void()> closed)
{
    CDlgMapImport::Hooks hooks;
    // Captures `this`, so this object must still exist whenever the import window calls the hook.
    hooks.geoCalculator = [this] { ShowGeoCalculator(); };
    hooks.readClipboard = [](ProjectData& project) { return ProjectClipboard().ReadProject(project); };
    return std::make_unique<MapImportWindow>(settings, update, std::move(closed), std::move(hooks));
}

void ProgramMenuDialogs::ShowGarminMapAnalysis(const std::wstring& mapPath, const std::wstring& typPath)
{
    CDlgGarminMapAnalysis dialog(m_owner.data(), mapPath, typPath);
    dialog.exec();
}

bool ProgramMenuDialogs::ShowMapList(IMapListController& controller, int x, int y,
                                     std::function<void()> closed)
{
    // The list deletes itself when it closes; `closed` then tells the document.
    auto* list = new CDlgMapList(m_owner.data(), controller, std::move(closed));
    if (list->ShowDropDown(x, y))
        return true;
    // A list that did not open has no closing to delete it, so it is freed here.
    delete list;
    return false;
}

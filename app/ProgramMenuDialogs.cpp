#include "app/ProgramMenuDialogs.h"

#include "garmin/ui/CDlgGarminMapAnalysis.h"
#include "garmin/ui/CDlgGarminTypImageImporter.h"
#include "garmin/ui/CDlgGarminTypPolygonOrder.h"
#include "views/dialogs/CGeoCalcPropSheet.h"

bool ProgramMenuDialogs::HasDialog(MenuDialog dialog) const
{
    switch (dialog) {
    case MenuDialog::GeoCalculator:
    case MenuDialog::TypImageImporter:
    case MenuDialog::TypPolygonOrder:
    case MenuDialog::GarminMapAnalysis:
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

void ProgramMenuDialogs::ShowGarminMapAnalysis(const std::wstring& mapPath, const std::wstring& typPath)
{
    CDlgGarminMapAnalysis dialog(m_owner.data(), mapPath, typPath);
    dialog.exec();
}

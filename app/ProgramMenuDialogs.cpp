#include "app/ProgramMenuDialogs.h"

#include "garmin/ui/CDlgGarminTypImageImporter.h"
#include "garmin/ui/CDlgGarminTypPolygonOrder.h"
#include "views/dialogs/CGeoCalcPropSheet.h"

bool ProgramMenuDialogs::HasDialog(MenuDialog dialog) const
{
    switch (dialog) {
    case MenuDialog::GeoCalculator:
    case MenuDialog::TypImageImporter:
    case MenuDialog::TypPolygonOrder:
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

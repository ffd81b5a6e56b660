#include "resources/VersionResource.h"

#include "LvVersion.h"

// Set by resources/CMakeLists.txt, for this file alone so that a new date rebuilds little.
#ifndef LV_BUILD_DATE
#define LV_BUILD_DATE "1970-01-01"
#endif

bool FindVersionResource(VersionResource& resource)
{
    resource.internalName = L"" LV_APP_NAME;
    resource.productVersion = L"" LV_VERSION_TEXT ", " LV_BUILD_DATE;
    resource.legalCopyright =
        L"Copyright \u00A9 the " LV_APP_NAME " developers. Licensed under the GNU General Public "
        L"License, version 3 or later.";
    resource.originalFilename = L"lomvarendo"; // the executable app/CMakeLists.txt makes
    return true;
}

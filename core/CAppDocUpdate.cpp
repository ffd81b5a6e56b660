// "Updates...": DocUpdateCheck asks, downloads and installs.
#include "core/CAppDoc.h"
#include "core/DocUpdateCheck.h"

void CAppDoc::OnCheckForUpdates()
{
    m_updateCheck->Run();
}

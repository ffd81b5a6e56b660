// The document's menu commands that are not edits of the project (DocMenuDispatcher
// answers them), and the map import window and the map list they open.
#include "core/CAppDoc.h"
#include "core/DocMenuDispatcher.h"
#include "core/services/IMapImportWindow.h"
#include "model/text/Format.h"

bool CAppDoc::OnMenuCommand(unsigned id)
{
    return m_menu->OnMenuCommand(id);
}

bool CAppDoc::GetMenuCommandState(unsigned id, MenuCommandState& state) const
{
    return m_menu->GetMenuCommandState(id, state);
}

void CAppDoc::OnImportMap()
{
    if (m_mapImport && m_mapImportClosed)
        SetMapImportWindow(nullptr);
    m_mapImportClosed = false;
    if (m_mapImport) {
        m_mapImport->Activate();
        return;
    }
    IMenuDialogs* dialogs = m_services.menuDialogs;
    if (!dialogs || !dialogs->HasDialog(MenuDialog::MapImport))
        return;
    // The window lives on after it closes until the next command asks for it: it may
    // report its closing from inside its own handlers.
    SetMapImportWindow(dialogs->CreateMapImport(m_settings, *this, [this] { m_mapImportClosed = true; }));
}

bool CAppDoc::RecalibrateMap(const std::wstring& path)
{
    OnImportMap();
    if (!m_mapImport || m_mapImportClosed)
        return false;
    if (m_mapImport->OpenImageFile(path))
        return true;
    MessageBox(
        StrFormat(L"%s\n\nCan't recalibrate map due to another map calibration process.", path.c_str()),
        BoxIcon::Warning);
    m_mapImport->Activate();
    return false;
}

void CAppDoc::ShowMapListDropDown(int x, int y)
{
    IMenuDialogs* dialogs = m_services.menuDialogs;
    if (m_mapListOpen || !dialogs || !dialogs->HasDialog(MenuDialog::MapList))
        return;
    m_mapListOpen = dialogs->ShowMapList(*this, x, y, [this] { m_mapListOpen = false; });
}

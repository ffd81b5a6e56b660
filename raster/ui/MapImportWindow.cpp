/*
 * Owns the import dialog through a QPointer, which turns null when the dialog is destroyed, so
 * later calls can test it and do nothing.
 */
#include "raster/ui/MapImportWindow.h"

#include <QObject>

MapImportWindow::MapImportWindow(Settings& settings, IMapUpdate& update, std::function<void()> closed,
                                 CDlgMapImport::Hooks hooks)
    : m_dialog(new CDlgMapImport(settings, update, std::move(hooks))),
      m_closed(std::make_shared<std::function<void()>>(std::move(closed)))
{
    // The handler shares the callback instead of capturing this, so emptying it in the destructor
    // or Destroy() silences the notice.
    auto notify = m_closed;
    QObject::connect(m_dialog.data(), &QObject::destroyed, [notify] {
        if (*notify)
            (*notify)();
    });
    m_dialog->show();
}

MapImportWindow::~MapImportWindow()
{
    *m_closed = nullptr;
    if (m_dialog)
        delete m_dialog.data();
}

bool MapImportWindow::OpenImageFile(const std::wstring& path)
{
    return m_dialog && m_dialog->OpenImageFile(path);
}

void MapImportWindow::Activate()
{
    if (!m_dialog)
        return;
    if (m_dialog->isMinimized())
        m_dialog->showNormal();
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void MapImportWindow::Destroy()
{
    *m_closed = nullptr;
    // Deletion waits for the event loop, so m_dialog may still be set after this returns.
    if (m_dialog)
        m_dialog->deleteLater();
}

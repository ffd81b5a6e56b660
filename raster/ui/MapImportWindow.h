// The map import window as the document keeps it: it outlives its window, and once the
// window is gone every call does nothing.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "core/services/IMapImportWindow.h"
#include "raster/ui/CDlgMapImport.h"

class MapImportWindow final : public IMapImportWindow {
public:
    // Makes and shows the window; `closed` runs when the user closes it.
    MapImportWindow(Settings& settings, IMapUpdate& update, std::function<void()> closed,
                    CDlgMapImport::Hooks hooks = {});
    ~MapImportWindow() override;

    bool OpenImageFile(const std::wstring& path) override;
    void Activate() override;
    void Destroy() override;

    CDlgMapImport* Dialog() const { return m_dialog.data(); }

private:
    QPointer<CDlgMapImport> m_dialog;
    std::shared_ptr<std::function<void()>> m_closed;
};

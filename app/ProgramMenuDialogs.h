// The windows the document's menu commands open, as the program has them. A window that
// does not exist yet answers HasDialog with false, so its command stays greyed.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/services/MenuDialogs.h"

class ProgramMenuDialogs final : public IMenuDialogs {
public:
    // The window the dialogs stay above and centre on.
    void SetOwner(QWidget* owner) { m_owner = owner; }

    bool HasDialog(MenuDialog dialog) const override;

    void ShowGeoCalculator() override;
    void ShowGarminMapAnalysis(const std::wstring& mapPath, const std::wstring& typPath) override;
    void ShowTypImageImporter() override;
    void ShowTypPolygonOrder() override;

    std::unique_ptr<IMapImportWindow> CreateMapImport(Settings& settings, IMapUpdate& update,
                                                      std::function<void()> closed) override;
    bool ShowMapList(IMapListController& controller, int x, int y, std::function<void()> closed) override;

private:
    QPointer<QWidget> m_owner;
};

// "World Map": the projections of the main world map and of the overview map, with a preview.
#pragma once

#include "shell/prefs/CPrefPage.h"

class CWorldMapCtrl;
class PrefProjectionBlock;

class CPrefWorldMap : public CPrefPage {
public:
    explicit CPrefWorldMap(Settings& copy, QWidget* parent = nullptr);
    void OnOK() override;

    CWorldMapCtrl* GetPreview() const { return m_preview; }

protected:
    void OnInitDialog() override;

private:
    PrefProjectionBlock* m_main = nullptr;
    PrefProjectionBlock* m_overview = nullptr;
    CWorldMapCtrl* m_preview = nullptr;
};

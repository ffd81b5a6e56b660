// "Raster Map": the base folder of the raster maps, the tile grid and the map auto-switch.
#pragma once

#include <string>

#include "shell/prefs/CPrefPage.h"

class CPrefTop50Map : public CPrefPage {
public:
    explicit CPrefTop50Map(Settings& copy, QWidget* parent = nullptr);
    void OnOK() override;
    // The base folder as typed (the stored one until the page is shown).
    std::wstring GetBaseFolder() const;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_grid = nullptr;
    QCheckBox* m_autoSwitch = nullptr;
};

// "Units": the system of measurement and the text format of coordinates, with a preview of
// six places written in the formats being typed.
#pragma once

#include "shell/prefs/CPrefPage.h"

class QTreeWidget;

class CPrefUnits : public CPrefPage {
public:
    explicit CPrefUnits(Settings& copy, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void RefreshPreview();

    QComboBox* m_system = nullptr;
    QComboBox* m_presets = nullptr;
    QLineEdit* m_latFormat = nullptr;
    QLineEdit* m_lonFormat = nullptr;
    QCheckBox* m_swap = nullptr;
    QTreeWidget* m_preview = nullptr;
};

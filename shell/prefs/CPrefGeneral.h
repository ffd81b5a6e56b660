// "General": start-up behaviour, distance formula, CSV copy, home position, snapping, the
// Esc key while drawing and where the settings file lives.
#pragma once

#include "shell/prefs/CPrefPage.h"

class CPrefGeneral : public CPrefPage {
public:
    explicit CPrefGeneral(Settings& copy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    QCheckBox* m_startup[4] = {};
    QRadioButton* m_method[3] = {};
    QCheckBox* m_csvHeader = nullptr;
    QLineEdit* m_csvSeparator = nullptr;
    QLineEdit* m_home = nullptr;
    QCheckBox* m_snap[4] = {};
    QComboBox* m_escape = nullptr;
    double m_homeLat = 0;
    double m_homeLon = 0;
};

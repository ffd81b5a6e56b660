// "Import/Export": the options of the FIT import.
#pragma once

#include "shell/prefs/CPrefPage.h"

class CPrefImportExport : public CPrefPage {
public:
    explicit CPrefImportExport(Settings& copy, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    // Sets the boxes from s and leaves m_copy alone, so it serves both the stored and the default
    // settings.
    void ShowValues(const Settings& s);

    QCheckBox* m_laps = nullptr;
    QCheckBox* m_coursePoints = nullptr;
    QCheckBox* m_indoor = nullptr;
};

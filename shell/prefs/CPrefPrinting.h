// "Printing": what a print job prints, how it scales and tiles, the margins and the footer.
#pragma once

#include "shell/prefs/CPrefPage.h"

class CPrefPrinting : public CPrefPage {
public:
    explicit CPrefPrinting(Settings& copy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void ShowValues(const Settings& s);

    QCheckBox* m_checks[9] = {};
    QLineEdit* m_tiles[2] = {};
    QLineEdit* m_margins[4] = {};
    QCheckBox* m_footer = nullptr;
};

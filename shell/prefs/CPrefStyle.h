// "Style": what the map draws, the position tracker, the default colours and line styles of
// new items and the drawing timeout.
#pragma once

#include <cstdint>

#include "shell/prefs/CPrefPage.h"

class CPrefStyle : public CPrefPage {
public:
    explicit CPrefStyle(Settings& copy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void ShowValues(const Settings& s);
    void SetTrackerColor(uint32_t color);

    QCheckBox* m_visualStyles = nullptr;
    QCheckBox* m_sheetlines = nullptr;
    QCheckBox* m_tips = nullptr;
    QCheckBox* m_homeIcon = nullptr;
    QRadioButton* m_look[2] = {};
    QPushButton* m_trackerColor = nullptr;
    uint32_t m_trackerColorValue = 0;
    QComboBox* m_wptColor = nullptr;
    QComboBox* m_routeColor = nullptr;
    QComboBox* m_trackColor = nullptr;
    QComboBox* m_trackLine = nullptr;
    QComboBox* m_routingColor = nullptr;
    QComboBox* m_routingLine = nullptr;
    QCheckBox* m_labels = nullptr;
    QCheckBox* m_symbols = nullptr;
    QCheckBox* m_arrows = nullptr;
    QLineEdit* m_timeout = nullptr;
    unsigned m_timeoutValue = 0;
};

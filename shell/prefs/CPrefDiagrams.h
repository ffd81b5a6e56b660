// "Diagrams": the waypoints the elevation profile names near the curve, and the bin bounds
// of the four histograms, each an editable choice of the built-in bound lists.
#pragma once

#include <string>

#include "shell/prefs/CPrefPage.h"

class QLabel;

class CPrefDiagrams : public CPrefPage {
public:
    static constexpr int kDialogId = 287;
    static constexpr int kIdShowWaypoints = 1180;
    static constexpr int kIdProximity = 1025;
    static constexpr int kIdClearance = 1026;
    static constexpr int kIdLabeling = 1027;
    static constexpr int kIdProximityDefault = 1040;
    static constexpr int kIdElevation = 1318; // 1318..1321: elevation, heartbeat, cadence, power
    static constexpr int kIdHistogramDefault = 1041;
    static constexpr int kIdMovingSpeed = 1028;
    static constexpr int kHistograms = 4;

    explicit CPrefDiagrams(Settings& copy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

    // The canonical texts of a histogram's presets, in order.
    static QStringList PresetTexts(int histogram);

protected:
    void OnInitDialog() override;

private:
    void ShowProximity(const Settings& s, bool wholeNumbers);
    void SelectFirstPresets();

    QCheckBox* m_showWaypoints = nullptr;
    QLineEdit* m_proximity[3] = {};
    QComboBox* m_combos[kHistograms] = {};
    QLabel* m_labels[kHistograms] = {};
};

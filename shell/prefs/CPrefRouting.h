// "Routing": the profile the router computes with, its restrictions, and a red warning with
// an overview while diagnostic settings are active.
#pragma once

#include "shell/prefs/CPrefPage.h"

class QLabel;

class CPrefRouting : public CPrefPage {
public:
    static constexpr int kDialogId = 110;
    static constexpr int kIdFirstProfile = 1217; // 1217..1222: profiles 0..5
    static constexpr int kIdNoFerry = 1229;
    static constexpr int kIdNoToll = 1230;
    static constexpr int kIdNoTracks = 1231;
    static constexpr int kIdHelp = 1223;
    static constexpr int kIdDiagnostic = 1235;
    static constexpr int kIdMore = 1236;
    static constexpr int kProfileCount = 6;

    explicit CPrefRouting(Settings& copy, QWidget* parent = nullptr);
    void OnOK() override;

    // "&More": the diagnostic settings in a text window that keeps its size.
    void OnMore();

protected:
    void OnInitDialog() override;

private:
    QRadioButton* m_profiles[kProfileCount] = {};
    QCheckBox* m_restrictions[3] = {};
};

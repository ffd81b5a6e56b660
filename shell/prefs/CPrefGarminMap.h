// "Garmin Map": the Garmin map set drawn (files, TYP style, filters, detail, font scale,
// labels), the saved configurations and the projection of Garmin maps.
#pragma once

#include <vector>

#include "model/settings/GarminMapConfigList.h"
#include "shell/prefs/CPrefPage.h"

class CUpDownListBox;
class CWorldMapCtrl;
class PrefProjectionBlock;
class QSlider;

// Holds the page's working state: the fields show one configuration, m_configs the saved ones.
// Changes to either reach the settings copy in OnOK. The widget pointers stay null until
// OnInitDialog has made them.
class CPrefGarminMap : public CPrefPage {
public:
    explicit CPrefGarminMap(Settings& copy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void ShowConfig(const GarminMapConfig& config);
    GarminMapConfig TakeConfig() const;
    void FillList();
    void OnLoad();
    void OnSave();
    void OnRemove();
    void ChooseFile(QLineEdit* field, int titleId, const wchar_t* filter, const wchar_t* key);

    // An entry's m_Config may be absent; such an entry is still listed by title but cannot be
    // loaded.
    std::vector<GarminMapListEntry> m_configs;
    QLineEdit* m_mapFile = nullptr;
    QComboBox* m_typMode = nullptr;
    QLineEdit* m_typFile = nullptr;
    QLineEdit* m_typFilter = nullptr;
    QLineEdit* m_tileFilter = nullptr;
    QSlider* m_detail = nullptr;
    QComboBox* m_fontScale = nullptr;
    // Box i belongs to bit i of m_LabelFlags, so the order must not change.
    QCheckBox* m_flags[4] = {};
    QLineEdit* m_title = nullptr;
    CUpDownListBox* m_list = nullptr;
    PrefProjectionBlock* m_projection = nullptr;
    CWorldMapCtrl* m_preview = nullptr;
};

// The "Relief Shading" preference page: whether shading is on, whether the map shows
// under it, the light (altitude and azimuth), the exaggeration and the quality (the
// slider runs from best at 0 to fastest at the last of the shading's levels).
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSlider;
class Settings;

class CPrefReliefShading : public QWidget {
public:
    static constexpr int kDialogId = 316;
    static constexpr int kIdAltitude = 1174;
    static constexpr int kIdAzimuth = 1173;
    static constexpr int kIdZFactor = 1172;
    static constexpr int kIdQuality = 1175;
    static constexpr int kIdEnable = 1176;
    static constexpr int kIdShowMap = 1177;
    static constexpr int kIdDefault = 1178;

    // The page edits `copy`, which must outlive it; it shows the copy's values at once.
    explicit CPrefReliefShading(Settings& copy, QWidget* parent = nullptr);

    // Shows the six values of `settings`.
    void ShowValues(const Settings& settings);
    // "Default": the six values of the default settings.
    void OnDefault();
    // Stores the six values into the copy; false, with a box and the focus on the field,
    // when a number field does not hold a finite number.
    bool OnOK();

    QCheckBox* GetEnable() const { return m_enable; }
    QCheckBox* GetShowMap() const { return m_showMap; }
    QLineEdit* GetZFactor() const { return m_zFactor; }
    QLineEdit* GetAzimuth() const { return m_azimuth; }
    QLineEdit* GetAltitude() const { return m_altitude; }
    QSlider* GetQuality() const { return m_quality; }

private:
    // The field's number; false (with the box and the focus) when it holds none.
    bool ReadNumber(QLineEdit* field, double& value);

    Settings& m_copy;
    QCheckBox* m_enable;
    QCheckBox* m_showMap;
    QLineEdit* m_zFactor;
    QLineEdit* m_azimuth;
    QLineEdit* m_altitude;
    QSlider* m_quality;
};

// The Distance page of the geodetic calculations sheet: distance and initial azimuth
// between two positions by one of three methods.
#pragma once

#include <array>

#include "views/dialogs/CGeoCalcPage.h"
#include "views/dialogs/GeoCalcPageModels.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLineEdit;

// The three method buttons both the Distance and the Projection page show.
QButtonGroup* AddGeoMethodButtons(QWidget* page, QGridLayout* grid, int row);

class CDlgDistance : public CGeoCalcPageOf<geocalc::DistancePage> {
public:
    explicit CDlgDistance(QWidget* parent = nullptr);
    ~CDlgDistance() override;

private:
    void TakeValues() override;
    void ShowValues() override;

    QLineEdit* m_point1;
    QLineEdit* m_point2;
    QButtonGroup* m_method;
    QComboBox* m_unit;
    QLineEdit* m_distance;
    QLineEdit* m_azimuth;
};

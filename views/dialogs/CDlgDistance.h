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

class CDlgDistance : public CGeoCalcPage {
public:
    explicit CDlgDistance(QWidget* parent = nullptr);
    ~CDlgDistance() override;
    void Calculate() override;
    QPushButton* GetCalculateButton() const override { return m_calculate; }

private:
    void TakeValues();
    void ShowValues();

    geocalc::DistancePage m_model;
    QLineEdit* m_point1;
    QLineEdit* m_point2;
    QButtonGroup* m_method;
    QComboBox* m_unit;
    QLineEdit* m_distance;
    QLineEdit* m_azimuth;
    QPushButton* m_calculate;
};

// The Projection page of the geodetic calculations sheet: the position reached from a
// start by bearing and distance.
#pragma once

#include "views/dialogs/CGeoCalcPage.h"
#include "views/dialogs/GeoCalcPageModels.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

class CDlgProjection : public CGeoCalcPageOf<geocalc::ProjectionPage> {
public:
    explicit CDlgProjection(QWidget* parent = nullptr);
    ~CDlgProjection() override;

private:
    void TakeValues() override;
    void ShowValues() override;

    QLineEdit* m_point1;
    QLineEdit* m_bearing;
    QComboBox* m_unit;
    QLineEdit* m_dist;
    QButtonGroup* m_method;
    QLineEdit* m_point2;
};

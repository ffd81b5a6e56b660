// The Datum page of the geodetic calculations sheet: a position shifted between two
// datums (Molodensky), each a row of the datum table or user-defined.
#pragma once

#include <array>

#include "views/dialogs/CGeoCalcPage.h"
#include "views/dialogs/GeoCalcPageModels.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgDatumConv : public CGeoCalcPageOf<geocalc::DatumPage> {
public:
    explicit CDlgDatumConv(QWidget* parent = nullptr);
    ~CDlgDatumConv() override;

private:
    struct SideControls {
        QComboBox* datum = nullptr;
        QCheckBox* flattening = nullptr;
        QLabel* thirdLabel = nullptr;
        std::array<QLineEdit*, 5> fields{}; // dX, dY, dZ, a, b or 1/f
    };

    void TakeValues() override;
    void ShowValues() override;
    void OnSideChanged(int side, bool calculate);

    QLineEdit* m_position;
    std::array<SideControls, 2> m_sides;
    QLineEdit* m_result;
    QLineEdit* m_distance;
};

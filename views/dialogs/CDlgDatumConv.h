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

class CDlgDatumConv : public CGeoCalcPage {
public:
    explicit CDlgDatumConv(QWidget* parent = nullptr);
    ~CDlgDatumConv() override;
    void Calculate() override;
    QPushButton* GetCalculateButton() const override { return m_calculate; }

private:
    struct SideControls {
        QComboBox* datum = nullptr;
        QCheckBox* flattening = nullptr;
        QLabel* thirdLabel = nullptr;
        std::array<QLineEdit*, 5> fields{}; // dX, dY, dZ, a, b or 1/f
    };

    void TakeValues();
    void ShowValues();
    void OnSideChanged(int side, bool calculate);

    geocalc::DatumPage m_model;
    QLineEdit* m_position;
    std::array<SideControls, 2> m_sides;
    QLineEdit* m_result;
    QLineEdit* m_distance;
    QPushButton* m_calculate;
};

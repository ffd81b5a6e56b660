// The Format page of the geodetic calculations sheet: one position text shown in three
// notations the user chooses.
#pragma once

#include <array>

#include "views/dialogs/CGeoCalcPage.h"
#include "views/dialogs/GeoCalcPageModels.h"

class QComboBox;
class QLineEdit;

class CDlgConversion : public CGeoCalcPageOf<geocalc::FormatPage> {
public:
    explicit CDlgConversion(QWidget* parent = nullptr);
    ~CDlgConversion() override;

private:
    void TakeValues() override;
    void ShowValues() override;

    QLineEdit* m_input;
    std::array<QComboBox*, geocalc::FormatPage::kResults> m_combo{};
    std::array<QLineEdit*, geocalc::FormatPage::kResults> m_result{};
};

// The point editor: the fields of one point, or of several points merged into one with a
// tick box per field, that the caller's mask allows. On OK the point holds the edited
// values and the result mask says what to apply (WptEditForm reads the fields).
#pragma once

#include <array>
#include <memory>
#include <string>

#include <QDialog>

#include "core/services/DocDialogs.h"
#include "views/dialogs/WptEditForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class CDlgWptEdit : public QDialog, public IDlgWptEdit {
public:
    // `caption` empty keeps the default title.
    CDlgWptEdit(QWidget* parent, const std::wstring& caption, Waypoint* point, const WptEditOptions& options);
    // For the document: a dialog made when run.
    explicit CDlgWptEdit(QWidget* parent);
    ~CDlgWptEdit() override;

    // IDlgWptEdit
    bool DoModal(unsigned captionId, Waypoint& copy, const WptEditOptions& options,
                 unsigned& changedMask) override;

    unsigned GetResultMask() const { return m_resultMask; }
    // The control and tick box of a field bit; null for another bit.
    QWidget* GetControl(unsigned field) const;
    QCheckBox* GetTickBox(unsigned field) const;
    QComboBox* GetSymbolCombo() const { return m_symbol; }
    QPushButton* GetGeoCalculator() const { return m_geoCalc; }
    // The texts in the controls.
    WptEditForm::Texts GetTexts() const;

    void accept() override;

protected:
    void done(int result) override;

private:
    void Build(const std::wstring& caption);
    void Fill();
    void UpdateEnabled();
    unsigned Ticked() const;
    int IndexOf(unsigned field) const;

    Waypoint* m_point = nullptr;
    WptEditOptions m_options;
    std::unique_ptr<WptEditForm> m_form;
    unsigned m_resultMask = 0;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLineEdit* m_position = nullptr;
    QLineEdit* m_elevation = nullptr;
    QComboBox* m_symbol = nullptr;
    QComboBox* m_displayMode = nullptr;
    QLineEdit* m_time = nullptr;
    QLineEdit* m_heartRate = nullptr;
    QLineEdit* m_cadence = nullptr;
    QLineEdit* m_power = nullptr;
    QLineEdit* m_temperature = nullptr;
    QPushButton* m_geoCalc = nullptr;
    std::array<QCheckBox*, WptEditForm::kFieldCount> m_ticks{};
};

/*
 * Builds the page that takes one coordinate text and shows it in several chosen notations. The
 * constructor creates a combo and a read-only result line per notation, then calls Start once the
 * controls exist. TakeValues copies the input and choices into m_model, and ShowValues writes the
 * model back with the results. Choosing a notation or pressing the button asks for a calculation.
 */
#include "views/dialogs/CDlgConversion.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"

CDlgConversion::CDlgConversion(QWidget* parent) : CGeoCalcPageOf(parent)
{
    setWindowTitle(QStringLiteral("Format"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Coordinate string (latitude, longitude)"), this), 0, 0, 1, 2);
    m_input = new QLineEdit(this);
    SetControlId(m_input, 1064);
    grid->addWidget(m_input, 1, 0, 1, 2);
    for (int k = 0; k < geocalc::FormatPage::kResults; ++k) {
        m_combo[k] = new QComboBox(this);
        // As wide as the longest format's description, which its popup shows whole.
        m_combo[k]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Combo and result ids interleave: k = 0 gives 1065 and 1066, k = 1 gives 1067 and 1068.
        SetControlId(m_combo[k], 1065 + 2 * k);
        // Presets count from 1 and combo rows from 0, so row 0 holds preset 1. TakeValues and
        // ShowValues apply the same shift.
        for (int preset = 1; preset <= geocalc::FormatPage::PresetCount(); ++preset)
            m_combo[k]->addItem(ToQString(geocalc::FormatPage::PresetDescription(preset)));
        m_result[k] = new QLineEdit(this);
        m_result[k]->setReadOnly(true);
        SetControlId(m_result[k], 1066 + 2 * k);
        grid->addWidget(m_combo[k], 2 + k, 0);
        m_result[k]->setMinimumWidth(260);
        grid->addWidget(m_result[k], 2 + k, 1);
        // The activated signal comes from user choices only, so setCurrentIndex in ShowValues does
        // not start another calculation.
        connect(m_combo[k], &QComboBox::activated, this, [this] { Calculate(); });
    }
    m_calculate = new QPushButton(QStringLiteral("&Calculate"), this);
    SetControlId(m_calculate, kCalculateId);
    grid->addWidget(m_calculate, 5, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    Start();
}

CDlgConversion::~CDlgConversion()
{
    // Called here because the overrides of this class are still reachable; in a base destructor
    // virtual calls would no longer arrive at them.
    Finish();
}

void CDlgConversion::TakeValues()
{
    m_model.m_input = FromQString(m_input->text());
    for (int k = 0; k < geocalc::FormatPage::kResults; ++k)
        m_model.m_preset[k] = m_combo[k]->currentIndex() + 1;
}

void CDlgConversion::ShowValues()
{
    m_input->setText(ToQString(m_model.m_input));
    for (int k = 0; k < geocalc::FormatPage::kResults; ++k) {
        m_combo[k]->setCurrentIndex(m_model.m_preset[k] - 1);
        m_result[k]->setText(ToQString(m_model.m_result[k]));
    }
}

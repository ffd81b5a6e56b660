/*
 * Builds the page that converts a position between two datums and moves its values to and from
 * m_model. One loop creates both sides, index 0 for From and 1 for To, and that index is used
 * alike for the controls, the model's sides and the control ids. User changes to a datum or
 * checkbox go through OnSideChanged, which refreshes that side in the model. TakeValues and
 * ShowValues rely on the same order of the five text fields, and ShowValues also moves the focus
 * to a field the model reports as wrong.
 */
#include "views/dialogs/CDlgDatumConv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"

namespace {

using Field = geocalc::DatumPage::Field;

// Indexed by side, then by field in the order of SideControls::fields. The numbers are not
// contiguous: 1126, missing from the second row, is that side's checkbox.
constexpr int kFieldIds[2][5] = {{1116, 1117, 1118, 1119, 1120}, {1123, 1124, 1125, 1127, 1128}};

} // namespace

CDlgDatumConv::CDlgDatumConv(QWidget* parent) : CGeoCalcPageOf(parent)
{
    setWindowTitle(QStringLiteral("Datum"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Molodensky transform"), this));
    layout->addWidget(
        new QLabel(QStringLiteral("dX,dY,dZ:\nDelta [m] from local to WGS84 (WGS84 - local)"), this));
    m_position = new QLineEdit(this);
    SetControlId(m_position, 1000);
    for (int s = 0; s < 2; ++s) {
        SideControls& c = m_sides[s];
        auto* group = new QGroupBox(s == 0 ? QStringLiteral("&From (latitude,longitude)")
                                           : QStringLiteral("&To (latitude,longitude)"),
                                    this);
        auto* grid = new QGridLayout(group);
        // Counts grid rows as they fill: position or result in 0, datum in 1, shift labels in 2
        // with their fields in 3, then ellipsoid labels in 4 with their fields in 5.
        int row = 0;
        if (s == 0) {
            // The line was created before its group existed, so it moves from the page into the
            // From group here.
            m_position->setParent(group);
            grid->addWidget(m_position, row++, 0, 1, 4);
        } else {
            m_result = new QLineEdit(group);
            m_result->setReadOnly(true);
            SetControlId(m_result, 1001);
            grid->addWidget(m_result, row++, 0, 1, 4);
        }
        c.datum = new QComboBox(group);
        SetControlId(c.datum, s == 0 ? 1115 : 1122);
        // Rows are added in datum index order, which lets TakeValues and ShowValues use the combo
        // index as m_datum directly.
        for (int i = 0; i < geocalc::DatumPage::DatumCount(); ++i)
            c.datum->addItem(ToQString(geocalc::DatumPage::DatumListText(i)));
        c.datum->setMaxVisibleItems(20);
        grid->addWidget(c.datum, row++, 0, 1, 4);
        static const char* const kLabels[] = {"dX", "dY", "dZ"};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(new QLabel(QString::fromLatin1(kLabels[i]), group), row, i);
            c.fields[i] = new QLineEdit(group);
            grid->addWidget(c.fields[i], row + 1, i);
        }
        row += 2;
        grid->addWidget(new QLabel(QStringLiteral("semi-major (a)"), group), row, 0);
        grid->addWidget(new QLabel(QStringLiteral("b f"), group), row, 1);
        // Created without text, because its caption depends on the checkbox and is set in
        // ShowValues.
        c.thirdLabel = new QLabel(group);
        SetControlId(c.thirdLabel, s == 0 ? 1130 : 1131);
        grid->addWidget(c.thirdLabel, row, 2);
        c.fields[3] = new QLineEdit(group);
        c.flattening = new QCheckBox(group);
        SetControlId(c.flattening, s == 0 ? 1121 : 1126);
        c.fields[4] = new QLineEdit(group);
        grid->addWidget(c.fields[3], row + 1, 0);
        grid->addWidget(c.flattening, row + 1, 1);
        grid->addWidget(c.fields[4], row + 1, 2);
        for (int i = 0; i < 5; ++i)
            SetControlId(c.fields[i], kFieldIds[s][i]);
        layout->addWidget(group);
        // A new datum also recalculates, while the checkbox below only refreshes its side. Both
        // signals are raised by user action and not by setCurrentIndex or setChecked, so
        // ShowValues cannot re-enter here.
        connect(c.datum, &QComboBox::activated, this, [this, s] { OnSideChanged(s, true); });
        connect(c.flattening, &QCheckBox::clicked, this, [this, s] { OnSideChanged(s, false); });
    }
    auto* bottom = new QHBoxLayout;
    m_distance = new QLineEdit(this);
    m_distance->setReadOnly(true);
    SetControlId(m_distance, 1002);
    bottom->addWidget(m_distance, 1);
    auto* swap = new QPushButton(QStringLiteral("&Swap"), this);
    SetControlId(swap, 1129);
    bottom->addWidget(swap);
    m_calculate = new QPushButton(QStringLiteral("&Calculate"), this);
    SetControlId(m_calculate, kCalculateId);
    bottom->addWidget(m_calculate);
    layout->addLayout(bottom);
    layout->addStretch(1);

    ConnectSwap(swap);
    // Comes last because TakeValues and ShowValues dereference the controls without null checks.
    Start();
}

CDlgDatumConv::~CDlgDatumConv()
{
    // Must run before the base destructor, from which virtual calls no longer reach this class.
    Finish();
}

void CDlgDatumConv::OnSideChanged(int side, bool calculate)
{
    Run([this, side, calculate] {
        // The side is refreshed before the calculation, so that Calculate works with the values
        // that belong to the new choice.
        m_model.Refresh(side);
        if (calculate)
            m_model.Calculate();
    });
}

void CDlgDatumConv::TakeValues()
{
    m_model.m_position = FromQString(m_position->text());
    // Result and distance are read back too, though the user cannot edit them, so the model holds
    // what the page shows even when no calculation follows.
    m_model.m_result = FromQString(m_result->text());
    m_model.m_distance = FromQString(m_distance->text());
    for (int s = 0; s < 2; ++s) {
        geocalc::DatumPage::Side& side = m_model.m_side[s];
        const SideControls& c = m_sides[s];
        side.m_datum = c.datum->currentIndex();
        side.m_flattening = c.flattening->isChecked();
        // The pointers follow the order of fields: index 0 is dX, 3 is the semi-major axis and 4
        // the third parameter. ShowValues repeats this list, so the two must change together.
        std::wstring* texts[] = {&side.m_dx, &side.m_dy, &side.m_dz, &side.m_a, &side.m_third};
        for (int i = 0; i < 5; ++i)
            *texts[i] = FromQString(c.fields[i]->text());
    }
}

void CDlgDatumConv::ShowValues()
{
    m_position->setText(ToQString(m_model.m_position));
    m_result->setText(ToQString(m_model.m_result));
    m_distance->setText(ToQString(m_model.m_distance));
    for (int s = 0; s < 2; ++s) {
        const geocalc::DatumPage::Side& side = m_model.m_side[s];
        SideControls& c = m_sides[s];
        c.datum->setCurrentIndex(side.m_datum);
        c.flattening->setChecked(side.m_flattening);
        c.thirdLabel->setText(ToQString(geocalc::DatumPage::ThirdLabel(side.m_flattening)));
        const std::wstring* texts[] = {&side.m_dx, &side.m_dy, &side.m_dz, &side.m_a, &side.m_third};
        for (int i = 0; i < 5; ++i) {
            c.fields[i]->setText(ToQString(*texts[i]));
            // The five parameters can be typed only while the model counts this side as
            // user-defined.
            c.fields[i]->setReadOnly(!m_model.IsUser(s));
        }
    }
    if (m_model.m_errorField == Field::Position) {
        m_position->setFocus(Qt::OtherFocusReason);
    } else if (m_model.m_errorField != Field::None) {
        // Turns the error into an index into fields by its distance from Field::Dx: Dx itself
        // gives 0 and the enumerator two values later gives 2. This needs the enumerators to be
        // consecutive and in the order of fields.
        const int index = static_cast<int>(m_model.m_errorField) - static_cast<int>(Field::Dx);
        m_sides[m_model.m_errorSide].fields[index]->setFocus(Qt::OtherFocusReason);
    }
    m_model.m_errorField = Field::None; // the focus moves once per failure
}

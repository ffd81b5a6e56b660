/*
 * Lays out one page of the calculator sheet and moves its values between the controls and m_model.
 * TakeValues copies the controls into the model and ShowValues copies the model back; calculating,
 * swapping, starting and finishing come from the base class. The constructor has to create the
 * controls before Start(), and unit and method travel as a list index and a button id.
 */
#include "views/dialogs/CDlgProjection.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "views/dialogs/CDlgDistance.h"

CDlgProjection::CDlgProjection(QWidget* parent) : CGeoCalcPageOf(parent)
{
    setWindowTitle(QStringLiteral("Projection"));
    auto* grid = new QGridLayout(this);
    m_point1 = new QLineEdit(this);
    SetControlId(m_point1, 1000);
    auto* label1 = new QLabel(QStringLiteral("Point &1:"), this);
    label1->setBuddy(m_point1);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_point1, 0, 1);
    m_bearing = new QLineEdit(this);
    SetControlId(m_bearing, 1006);
    grid->addWidget(new QLabel(QStringLiteral("Bearing (\u00B0):"), this), 1, 0);
    grid->addWidget(m_bearing, 1, 1);
    m_unit = new QComboBox(this);
    SetControlId(m_unit, 1007);
    // Units are added in index order, so a combo position is the unit number that TakeValues
    // stores and ShowValues selects.
    for (int i = 0; i < geocalc::UnitCount(); ++i)
        m_unit->addItem(ToQString(geocalc::UnitName(i, true)));
    grid->addWidget(new QLabel(QStringLiteral("Unit:"), this), 2, 0);
    grid->addWidget(m_unit, 2, 1);
    m_dist = new QLineEdit(this);
    SetControlId(m_dist, 1005);
    grid->addWidget(new QLabel(QStringLiteral("Distance:"), this), 3, 0);
    grid->addWidget(m_dist, 3, 1);
    // The buttons start at row 4 and the next control sits in row 7, which leaves them rows 4 to
    // 6.
    m_method = AddGeoMethodButtons(this, grid, 4);
    m_calculate = new QPushButton(QStringLiteral("&Calculate"), this);
    SetControlId(m_calculate, kCalculateId);
    grid->addWidget(m_calculate, 7, 2);
    m_point2 = new QLineEdit(this);
    m_point2->setReadOnly(true);
    SetControlId(m_point2, 1001);
    auto* label2 = new QLabel(QStringLiteral("Point &2:"), this);
    label2->setBuddy(m_point2);
    grid->addWidget(label2, 8, 0);
    grid->addWidget(m_point2, 8, 1);
    auto* swap = new QPushButton(QStringLiteral("&Swap"), this);
    SetControlId(swap, 1008);
    grid->addWidget(swap, 8, 2);
    grid->addWidget(new QLabel(QStringLiteral("Format:"), this), 9, 0);
    grid->addWidget(new QLabel(QStringLiteral("Latitude, longitude"), this), 9, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(10, 1);

    // Both signals come from user actions, so ShowValues can set the method and the unit without
    // starting a calculation.
    connect(m_method, &QButtonGroup::idClicked, this, [this] { Calculate(); });
    connect(m_unit, &QComboBox::activated, this, [this] { Calculate(); });
    ConnectSwap(swap);
    Start();
}

CDlgProjection::~CDlgProjection()
{
    // Called here because virtual calls reach this class's TakeValues and ShowValues only until
    // this body ends.
    Finish();
}

void CDlgProjection::TakeValues()
{
    m_model.m_point1 = FromQString(m_point1->text());
    m_model.m_bearing = FromQString(m_bearing->text());
    m_model.m_dist = FromQString(m_dist->text());
    m_model.m_point2 = FromQString(m_point2->text());
    m_model.m_method = m_method->checkedId();
    m_model.m_unit = m_unit->currentIndex();
}

void CDlgProjection::ShowValues()
{
    m_point1->setText(ToQString(m_model.m_point1));
    m_bearing->setText(ToQString(m_model.m_bearing));
    m_dist->setText(ToQString(m_model.m_dist));
    m_point2->setText(ToQString(m_model.m_point2));
    // checkedId() gives -1 when no button is checked; button() then returns null and the current
    // choice stays as it is.
    if (QAbstractButton* button = m_method->button(m_model.m_method))
        button->setChecked(true);
    m_unit->setCurrentIndex(m_model.m_unit);
}

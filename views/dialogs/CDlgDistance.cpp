/*
 * Builds the page that shows distance and azimuth between two points, and supplies the method
 * buttons as a helper other pages can call. The constructor creates the controls, connects them
 * and calls Start at the end. TakeValues fills m_model from the inputs, the checked method and the
 * chosen unit; ShowValues writes inputs and results back. Clicking a method or choosing a unit
 * calls Calculate at once.
 */
#include "views/dialogs/CDlgDistance.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"

// Takes three grid rows from `row` on and three columns, so a caller starting at row 3 continues
// at row 6. The group is owned by the page.
QButtonGroup* AddGeoMethodButtons(QWidget* page, QGridLayout* grid, int row)
{
    static const wchar_t* const kTexts[] = {L"&Vincenty (orthodrome, high accuracy, WGS84)",
                                            L"&Great circle (orthodrome, r=1852*180*60/pi)",
                                            L"&Rhumb line (loxodrome, r=1852*180*60/pi)"};
    auto* group = new QButtonGroup(page);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(ToQString(kTexts[i]), page);
        SetControlId(button, 1002 + i);
        // The group id 0 to 2 is the method number that TakeValues reads and ShowValues looks up;
        // it is separate from the control id 1002 to 1004. Reordering the texts changes which
        // method a button selects.
        group->addButton(button, i);
        grid->addWidget(button, row + i, 0, 1, 3);
    }
    return group;
}

CDlgDistance::CDlgDistance(QWidget* parent) : CGeoCalcPageOf(parent)
{
    setWindowTitle(QStringLiteral("Distance"));
    auto* grid = new QGridLayout(this);
    m_point1 = new QLineEdit(this);
    SetControlId(m_point1, 1000);
    m_point2 = new QLineEdit(this);
    SetControlId(m_point2, 1001);
    auto* label1 = new QLabel(QStringLiteral("Point &1:"), this);
    // Lets the label's mnemonic, Alt+1, move the focus to the line; plain labels have no such
    // effect without a buddy.
    label1->setBuddy(m_point1);
    auto* label2 = new QLabel(QStringLiteral("Point &2:"), this);
    label2->setBuddy(m_point2);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_point1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_point2, 1, 1);
    auto* swap = new QPushButton(QStringLiteral("&Swap"), this);
    SetControlId(swap, 1008);
    grid->addWidget(swap, 0, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Format:"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Latitude, longitude"), this), 2, 1);
    m_method = AddGeoMethodButtons(this, grid, 3);
    m_unit = new QComboBox(this);
    SetControlId(m_unit, 1007);
    // Units are added in index order, so the combo row is the unit number without conversion.
    for (int i = 0; i < geocalc::UnitCount(); ++i)
        m_unit->addItem(ToQString(geocalc::UnitName(i, false)));
    grid->addWidget(new QLabel(QStringLiteral("Unit:"), this), 6, 0);
    grid->addWidget(m_unit, 6, 1);
    m_calculate = new QPushButton(QStringLiteral("&Calculate"), this);
    SetControlId(m_calculate, kCalculateId);
    grid->addWidget(m_calculate, 6, 2);
    m_distance = new QLineEdit(this);
    m_distance->setReadOnly(true);
    SetControlId(m_distance, 1005);
    m_azimuth = new QLineEdit(this);
    m_azimuth->setReadOnly(true);
    SetControlId(m_azimuth, 1006);
    grid->addWidget(new QLabel(QStringLiteral("Distance:"), this), 7, 0);
    grid->addWidget(m_distance, 7, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Azimuth:"), this), 8, 0);
    grid->addWidget(m_azimuth, 8, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(9, 1);

    // Both signals answer user input only. ShowValues sets the button and the combo from code,
    // which therefore does not trigger another calculation.
    connect(m_method, &QButtonGroup::idClicked, this, [this] { Calculate(); });
    connect(m_unit, &QComboBox::activated, this, [this] { Calculate(); });
    ConnectSwap(swap);
    // All controls and connections are in place by now, as the two overrides below use the
    // controls unchecked.
    Start();
}

CDlgDistance::~CDlgDistance()
{
    // Kept in this destructor, while TakeValues and ShowValues still dispatch to this class.
    Finish();
}

void CDlgDistance::TakeValues()
{
    m_model.m_point1 = FromQString(m_point1->text());
    m_model.m_point2 = FromQString(m_point2->text());
    // Gives -1 when no button is checked.
    m_model.m_method = m_method->checkedId();
    m_model.m_unit = m_unit->currentIndex();
}

void CDlgDistance::ShowValues()
{
    m_point1->setText(ToQString(m_model.m_point1));
    m_point2->setText(ToQString(m_model.m_point2));
    // A method number without a button yields null, and the present selection then stays as it is.
    if (QAbstractButton* button = m_method->button(m_model.m_method))
        button->setChecked(true);
    m_unit->setCurrentIndex(m_model.m_unit);
    m_distance->setText(ToQString(m_model.m_distance));
    m_azimuth->setText(ToQString(m_model.m_azimuth));
}

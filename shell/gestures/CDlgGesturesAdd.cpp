/*
 * Collects one gesture from either of two sources and hands it back as text. A row chosen in the
 * list is parsed into directions and put into the drawing control, where a drawn stroke leaves its
 * directions too, so OK reads a single place and the later of the two wins. Ask() runs the dialog
 * modally and returns m_result, which accept() fills.
 */
#include "shell/gestures/CDlgGesturesAdd.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "model/text/VersionInfo.h"
#include "model/ui/GestureTables.h"
#include "model/ui/GestureText.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/gestures/CMouseGestureCtrl.h"
#include "shell/gestures/GestureComboBox.h"

CDlgGesturesAdd::CDlgGesturesAdd(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add Mouse Gesture"));
    SetControlId(this, 103);
    m_list = new GestureComboBox(this);
    SetControlId(m_list, 1051);
    for (const PredefinedGesture& g : PredefinedGestures())
        m_list->addItem(ToQString(g.text));
    // Starts with no row chosen, to match the control, which holds no directions yet.
    m_list->setCurrentIndex(-1);
    m_control = new CMouseGestureCtrl(this);
    SetControlId(m_control, 1050);
    m_control->SetRightButtonMode(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Predefined gestures"), this));
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(QStringLiteral("Draw gesture with right mouse button pressed"), this));
    layout->addWidget(m_control, 1);
    layout->addWidget(buttons);
    // activated comes from the user's choice, even of the row already current, so picking it again
    // after drawing brings the predefined stroke back.
    connect(m_list, &QComboBox::activated, this, [this](int row) { ChoosePredefined(row); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgGesturesAdd::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(320, 360);
}

std::wstring CDlgGesturesAdd::Ask(QWidget* parent)
{
    CDlgGesturesAdd dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.GetResult() : std::wstring();
}

void CDlgGesturesAdd::ChoosePredefined(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    std::vector<double> directions;
    std::wstring name;
    ParseGestureText(FromQString(m_list->itemText(row)), directions, name);
    m_control->SetDirections(directions);
}

void CDlgGesturesAdd::accept()
{
    // A stroke too short to give its 16 directions is no gesture either.
    const std::vector<double>& directions = m_control->GetDirections();
    if (directions.size() != 16) {
        MessageBox(HandleFromWidget(this), L"No gesture to add", GetAppName(), MB_OK | MB_ICONWARNING);
        // Returning without QDialog::accept() keeps the dialog open for another try.
        return;
    }
    // The name stays empty, even for a gesture picked from the list.
    m_result = FormatGestureText(directions, L"");
    QDialog::accept();
}

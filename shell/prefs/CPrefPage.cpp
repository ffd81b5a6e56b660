/*
 * Gives the preference pages their common base: delayed building, controls that carry a dialog id,
 * and field readers that warn on bad input. EnsureInitialised runs a page's OnInitDialog on its
 * first call, so the controls made there do not exist before it. The Read functions hand a field's
 * text to the shell exchange functions and, on failure, pass the message to Warn, so that
 * OnKillActive can simply return false.
 */
#include "shell/prefs/CPrefPage.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/text/VersionInfo.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/prefs/PrefDataExchange.h"
#include "views/controls/CSpinButtonCtrl.h"

namespace {

// A control of the page (or of parent, a group inside it) carrying its dialog id.
template <class Control, class... Args>
Control* MakeControl(QWidget* page, int id, QWidget* parent, Args&&... args)
{
    // The parent goes after the forwarded arguments, where Qt's constructors expect it:
    // QCheckBox(text, parent), QLineEdit(parent). That parent then owns the control and deletes
    // it.
    auto* control = new Control(std::forward<Args>(args)..., parent ? parent : page);
    SetControlId(control, id);
    return control;
}

} // namespace

CPrefPage::CPrefPage(Settings& copy, int dialogId, QString title, QWidget* parent)
    : QWidget(parent), m_copy(copy), m_dialogId(dialogId), m_title(std::move(title))
{
    SetControlId(this, dialogId);
}

void CPrefPage::EnsureInitialised()
{
    if (m_initialised)
        return;
    // Set before the call, so a nested EnsureInitialised returns at once and does not build the
    // controls twice. IsInitialised is therefore already true while OnInitDialog runs.
    m_initialised = true;
    OnInitDialog();
}

void CPrefPage::Warn(QWidget* focus, std::wstring_view text, std::wstring_view caption)
{
    MessageBox(HandleFromWidget(window()), text, caption.empty() ? std::wstring_view(GetAppName()) : caption,
               MB_OK | MB_ICONEXCLAMATION);
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
        // Selected text can be typed over at once. Other kinds of control only get the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            edit->selectAll();
    }
}

bool CPrefPage::ReadInt(QLineEdit* field, int& value)
{
    std::wstring message;
    if (shell::ExchangeInt(FromQString(field->text()), value, message))
        return true;
    Warn(field, message);
    return false;
}

bool CPrefPage::ReadUnsignedRange(QLineEdit* field, unsigned minValue, unsigned maxValue, unsigned& value)
{
    std::wstring message;
    if (shell::ExchangeUnsignedRange(FromQString(field->text()), minValue, maxValue, value, message))
        return true;
    Warn(field, message);
    return false;
}

bool CPrefPage::ReadDouble(QLineEdit* field, double& value)
{
    std::wstring message;
    if (shell::ExchangeDouble(FromQString(field->text()), value, message))
        return true;
    Warn(field, message);
    return false;
}

QCheckBox* CPrefPage::Check(int id, const QString& text, QWidget* parent)
{
    return MakeControl<QCheckBox>(this, id, parent, text);
}

QLineEdit* CPrefPage::Edit(int id, QWidget* parent)
{
    return MakeControl<QLineEdit>(this, id, parent);
}

CSpinButtonCtrl* CPrefPage::Spin(int id, QLineEdit* buddy, int lower, int upper, QWidget* parent)
{
    auto* spin = new CSpinButtonCtrl(buddy, lower, upper, parent ? parent : this);
    SetControlId(spin, id);
    return spin;
}

QComboBox* CPrefPage::Combo(int id, const QStringList& items, QWidget* parent)
{
    auto* combo = MakeControl<QComboBox>(this, id, parent);
    combo->addItems(items);
    return combo;
}

QPushButton* CPrefPage::Button(int id, const QString& text, QWidget* parent)
{
    auto* button = MakeControl<QPushButton>(this, id, parent, text);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it instead of the dialog's own default button.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* CPrefPage::Radio(int id, const QString& text, QWidget* parent)
{
    return MakeControl<QRadioButton>(this, id, parent, text);
}

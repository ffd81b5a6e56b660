#include "shell/prefs/CPrefPage.h"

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

CPrefPage::CPrefPage(Settings& copy, int dialogId, QString title, QWidget* parent)
    : QWidget(parent), m_copy(copy), m_dialogId(dialogId), m_title(std::move(title))
{
    SetControlId(this, dialogId);
}

void CPrefPage::EnsureInitialised()
{
    if (m_initialised)
        return;
    m_initialised = true;
    OnInitDialog();
}

void CPrefPage::Warn(QWidget* focus, std::wstring_view text, std::wstring_view caption)
{
    MessageBox(HandleFromWidget(window()), text, caption.empty() ? std::wstring_view(GetAppName()) : caption,
               MB_OK | MB_ICONEXCLAMATION);
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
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
    auto* box = new QCheckBox(text, parent ? parent : this);
    SetControlId(box, id);
    return box;
}

QLineEdit* CPrefPage::Edit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent ? parent : this);
    SetControlId(edit, id);
    return edit;
}

QComboBox* CPrefPage::Combo(int id, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent ? parent : this);
    combo->addItems(items);
    SetControlId(combo, id);
    return combo;
}

QPushButton* CPrefPage::Button(int id, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent ? parent : this);
    button->setAutoDefault(false);
    SetControlId(button, id);
    return button;
}

QRadioButton* CPrefPage::Radio(int id, const QString& text, QWidget* parent)
{
    auto* radio = new QRadioButton(text, parent ? parent : this);
    SetControlId(radio, id);
    return radio;
}

void CPrefPlaceholder::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("The settings of this page are not available in this version."), this));
    layout->addStretch(1);
}

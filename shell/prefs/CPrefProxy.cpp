/*
 * Edits the proxy host, user name and password through three strings that stand between the fields
 * and the settings. They start as the copy's values and follow every text change through
 * TakeTexts, so the getters give the typed texts before OnOK writes them to the copy.
 */
#include "shell/prefs/CPrefProxy.h"

#include <QFormLayout>
#include <QLineEdit>

#include "model/settings/Settings.h"
#include "platform/qt/QtText.h"

CPrefProxy::CPrefProxy(Settings& copy, QWidget* parent)
    : CPrefPage(copy, 176, QStringLiteral("Proxy"), parent), m_host(copy.m_ProxyHost),
      m_user(copy.m_ProxyUser), m_password(copy.m_ProxyPass)
{
}

void CPrefProxy::OnInitDialog()
{
    m_hostEdit = Edit(1073);
    m_userEdit = Edit(1074);
    m_passwordEdit = Edit(1075);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Host[:port]"), m_hostEdit);
    layout->addRow(QStringLiteral("Username:"), m_userEdit);
    layout->addRow(QStringLiteral("Password:"), m_passwordEdit);
    m_hostEdit->setText(ToQString(m_host));
    m_userEdit->setText(ToQString(m_user));
    m_passwordEdit->setText(ToQString(m_password));
    // Connected only after the fields are filled. Otherwise setting the host would run TakeTexts
    // while the other two fields were still empty, wiping m_user and m_password before they were
    // shown.
    for (QLineEdit* edit : {m_hostEdit, m_userEdit, m_passwordEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { TakeTexts(); });
}

void CPrefProxy::TakeTexts()
{
    m_host = FromQString(m_hostEdit->text());
    m_user = FromQString(m_userEdit->text());
    m_password = FromQString(m_passwordEdit->text());
}

bool CPrefProxy::OnKillActive()
{
    // The field pointers are null until OnInitDialog has run.
    if (IsInitialised())
        TakeTexts();
    return true;
}

void CPrefProxy::OnOK()
{
    TakeTexts();
    m_copy.m_ProxyHost = m_host;
    m_copy.m_ProxyUser = m_user;
    m_copy.m_ProxyPass = m_password;
}

/*
 * Edits the address of the update server and can try it out before anything is stored. The test
 * works on what is typed now, both here and on the proxy page, while OnOK alone writes to the
 * settings copy. Address reads the edit field, so it needs OnInitDialog to have run first.
 */
#include "shell/prefs/CPrefUpdate.h"

#include <memory>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "online/Update.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/prefs/CPrefProxy.h"
#include "shell/prefs/PrefServiceTest.h"

CPrefUpdate::CPrefUpdate(Settings& copy, const CPrefProxy* proxy, QWidget* parent)
    : CPrefPage(copy, kDialogId, QStringLiteral("Update"), parent), m_proxy(proxy)
{
}

void CPrefUpdate::OnInitDialog()
{
    auto* server = new QGroupBox(QStringLiteral("Update server"), this);
    auto* serverLayout = new QVBoxLayout(server);
    m_address = Edit(kIdAddress, server);
    auto* label = new QLabel(
        QStringLiteral("Server address, http:// or https:// (leave empty for the default server):"), server);
    // The sheet sizes all its pages by the largest size hint, so this long line wraps instead of
    // widening the whole sheet.
    label->setWordWrap(true);
    label->setBuddy(m_address);
    QPushButton* test = Button(kIdTest, QStringLiteral("&Test"), server);
    QPushButton* defaults = Button(kIdDefault, QStringLiteral("&Default"), server);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(test);
    buttons->addWidget(defaults);
    serverLayout->addWidget(label);
    serverLayout->addWidget(m_address);
    serverLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(server);
    layout->addStretch(1);

    connect(test, &QPushButton::clicked, this, [this] { OnTest(); });
    // Only empties the field; the setting changes when OnOK stores the empty text.
    connect(defaults, &QPushButton::clicked, this, [this] { m_address->clear(); });
    m_address->setText(ToQString(m_copy.m_UpdateBaseUrl));
}

std::wstring CPrefUpdate::Address() const
{
    // Spaces around the address are dropped for the test and for storing alike, so a field with
    // only spaces counts as empty.
    return FromQString(m_address->text().trimmed());
}

bool CPrefUpdate::OnTest()
{
    std::wstring address = Address();
    // An empty field is tested against the built-in address, but OnOK still stores it as empty.
    if (address.empty())
        address = m_copy.m_UpdateBuiltinBase;
    std::wstring host, user, password;
    // Without a proxy page the three texts stay empty and are passed on like that.
    if (m_proxy) {
        host = m_proxy->GetHost();
        user = m_proxy->GetUser();
        password = m_proxy->GetPassword();
    }
    // Shared with the worker, which may outlive a cancelled dialog.
    auto update = std::make_shared<Update>(address, std::wstring(), host, user, password);
    // The lambda copies the shared pointer, so the Update object lives as long as the last holder,
    // the worker included. The version number is dropped: only success or failure counts.
    const bool passed = shell::RunServiceTest(this, L"Test Update Server", [update](const auto&) {
        uint32_t version = 0;
        return update->GetRemoteVersion(kTestTimeoutSecs, &version, nullptr);
    });
    MessageBox(HandleFromWidget(window()), passed ? L"Server test passed." : L"Server test failed.",
               L"Test Update Server", MB_OK | MB_ICONEXCLAMATION);
    return passed;
}

void CPrefUpdate::OnOK()
{
    m_copy.m_UpdateBaseUrl = Address();
}

// "Proxy": the proxy every web request goes through. The password field never shows what
// it holds; the service pages' tests read the texts as typed, before OK.
#pragma once

#include <string>

#include "shell/prefs/CPrefPage.h"

class CPrefProxy : public CPrefPage {
public:
    explicit CPrefProxy(Settings& copy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

    // The texts as typed (the stored ones until the page is shown).
    const std::wstring& GetHost() const { return m_host; }
    const std::wstring& GetUser() const { return m_user; }
    const std::wstring& GetPassword() const { return m_password; }

protected:
    void OnInitDialog() override;

private:
    void TakeTexts();

    QLineEdit* m_hostEdit = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    std::wstring m_host;
    std::wstring m_user;
    std::wstring m_password;
};

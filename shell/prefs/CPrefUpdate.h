// "Update": the address of the update server, empty for the built-in one, and a test that
// reads the server's version file through the proxy as typed on the Proxy page.
#pragma once

#include <string>

#include "shell/prefs/CPrefPage.h"

class CPrefProxy;

class CPrefUpdate : public CPrefPage {
public:
    static constexpr int kDialogId = 286;
    static constexpr int kIdAddress = 1316;
    static constexpr int kIdTest = 1047;
    static constexpr int kIdDefault = 1053;
    static constexpr unsigned kTestTimeoutSecs = 10;

    // `proxy` (may be null) gives the proxy texts as typed.
    CPrefUpdate(Settings& copy, const CPrefProxy* proxy, QWidget* parent = nullptr);
    void OnOK() override;

    // The server test: true when the version file was fetched and read.
    bool OnTest();

protected:
    void OnInitDialog() override;

private:
    std::wstring Address() const;

    const CPrefProxy* m_proxy;
    QLineEdit* m_address = nullptr;
};

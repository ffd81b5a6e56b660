// "Online Search": the place-search services, their credentials and time-out, and a test
// that asks each checked service for "Berlin" with the values as typed, the Proxy page's
// included. The test runs on a worker inside a modal progress dialog, so that a service
// that does not answer cannot freeze the window; Cancel fails it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/prefs/CPrefPage.h"
#include "views/panes/GeoSearchServices.h"

class CPrefProxy;

// The note a test shows under a failed GeoNames result when no account is typed.
constexpr int kNoGeonamesAccountString = 313;

// One service of a test run: made on the page, asked on the worker.
struct GeoSearchTestEntry {
    std::wstring name;
    std::wstring note; // shown under a failure; empty: none
    std::unique_ptr<GeoNameWebServer> service;
};

// The services checked in `options`, in the order they are asked, made through `services`
// with the time-out and proxy of `options`. `typedGeonamesUser` and `typedGoogleKey` are the
// fields as typed; an empty user name leaves the account of `options` in use, with a note.
std::vector<GeoSearchTestEntry> MakeGeoSearchTest(IGeoSearchServices& services,
                                                  const GeoSearchOptions& options,
                                                  const std::wstring& typedGeonamesUser,
                                                  const std::wstring& typedGoogleKey);

// Tests each entry in turn, asking `cancelled` while a request runs; `passed` gets one value
// per entry, and entries not reached after a cancel stay false.
void RunGeoSearchTest(std::vector<GeoSearchTestEntry>& entries, std::vector<bool>& passed,
                      const std::function<bool()>& cancelled);

// "\"NAME\"\nTest passed|failed\n", a failure followed by its note and "\n", then "\n".
std::wstring FormatGeoSearchTest(const std::vector<GeoSearchTestEntry>& entries,
                                 const std::vector<bool>& passed);

class CPrefGeoSearch : public CPrefPage {
public:
    CPrefGeoSearch(Settings& copy, CPrefProxy* proxy, QWidget* parent = nullptr);
    bool OnKillActive() override;
    void OnOK() override;

    // Test hook: the services the test asks (the panes' factory by default).
    void SetServices(IGeoSearchServices* services) { m_services = services; }
    // The service test of the "&Test" button.
    void OnTest();

protected:
    void OnInitDialog() override;

private:
    void ShowValues(const Settings& s);
    void UpdateEnables();
    bool ReadTimeout(unsigned& seconds);

    CPrefProxy* m_proxy;
    IGeoSearchServices* m_services;
    QCheckBox* m_nominatim = nullptr;
    QCheckBox* m_geonames = nullptr;
    QCheckBox* m_google = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_key = nullptr;
    QLineEdit* m_timeout = nullptr;
    QPushButton* m_test = nullptr;
};

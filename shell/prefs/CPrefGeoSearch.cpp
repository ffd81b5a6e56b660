/*
 * Edits the choice of online search services with their accounts and timeout, and tests the
 * enabled ones. The test uses the values as typed, before anything is stored: OnTest collects them
 * into options, MakeGeoSearchTest creates a service for each kind, RunGeoSearchTest asks them in
 * turn through shell::RunServiceTest, and FormatGeoSearchTest turns the results into the box's
 * text. Entries and results are matched by index. The job is shared with the worker, and the page
 * reads its results only after a finished run.
 */
#include "shell/prefs/CPrefGeoSearch.h"

#include <mutex>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "model/text/VersionInfo.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "resources/StringTable.h"
#include "shell/prefs/CPrefProxy.h"
#include "shell/prefs/PrefDataExchange.h"
#include "views/controls/CSpinButtonCtrl.h"
#include "shell/prefs/PrefServiceTest.h"

// Makes one entry for each kind in options.Services(), in that order. The typed user and key come
// separately, because options may already hold the default account; the note is about what the
// user typed.
std::vector<GeoSearchTestEntry> MakeGeoSearchTest(IGeoSearchServices& services,
                                                  const GeoSearchOptions& options,
                                                  const std::wstring& typedGeonamesUser,
                                                  const std::wstring& typedGoogleKey)
{
    std::vector<GeoSearchTestEntry> entries;
    for (GeoSearchService kind : options.Services()) {
        GeoSearchTestEntry entry;
        // The note is only prepared here; it is shown if the test then fails.
        if (kind == GeoSearchService::GeoNames && typedGeonamesUser.empty())
            entry.note = LoadStringResource(kNoGeonamesAccountString);
        else if (kind == GeoSearchService::Google && typedGoogleKey.empty())
            entry.note = L"No Google API key defined in this settings.";
        entry.service = services.Create(kind, options);
        // When no service was created the entry is kept without a name, and its test counts as
        // failed.
        if (entry.service)
            entry.name = entry.service->GetDisplayName();
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Tests the services one after another and leaves the result of entry i in passed[i]. An empty
// cancelled function is allowed and means the run cannot be cancelled.
void RunGeoSearchTest(std::vector<GeoSearchTestEntry>& entries, std::vector<bool>& passed,
                      const std::function<bool()>& cancelled)
{
    // Sizing the results first, all false, makes services that are skipped or not reached count as
    // failed.
    passed.assign(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (cancelled && cancelled())
            return;
        GeoNameWebServer* service = entries[i].service.get();
        if (!service)
            continue;
        // The hook is set before the test, so the service has it while the request runs.
        service->SetCancelHook(cancelled);
        const bool ok = service->Test();
        // A test during which the user cancelled counts as failed, even if it returned true.
        passed[i] = ok && !(cancelled && cancelled());
    }
}

std::wstring FormatGeoSearchTest(const std::vector<GeoSearchTestEntry>& entries,
                                 const std::vector<bool>& passed)
{
    std::wstring text;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The results may be shorter than the entries. After a cancelled run they are empty, so
        // two entries both read "Test failed".
        const bool ok = i < passed.size() && passed[i];
        text += StrFormat(L"\"%s\"\nTest %s\n", entries[i].name.c_str(), ok ? L"passed" : L"failed");
        if (!ok && !entries[i].note.empty())
            text += entries[i].note + L"\n";
        text += L"\n";
    }
    return text;
}

CPrefGeoSearch::CPrefGeoSearch(Settings& copy, CPrefProxy* proxy, QWidget* parent)
    : CPrefPage(copy, 192, QStringLiteral("Online Search"), parent), m_proxy(proxy),
      m_services(&DefaultGeoSearchServices())
{
}

void CPrefGeoSearch::OnInitDialog()
{
    m_nominatim = Check(1153, QStringLiteral("Nominatim (nominatim.openstreetmap.org)"));
    auto* odbl = new QLabel(QStringLiteral("Results contain OpenStreetMap data, available under the Open "
                                           "Database License (ODbL)."),
                            this);
    odbl->setWordWrap(true);
    m_geonames = Check(1151, QStringLiteral("GeoNames (www.geonames.org)"));
    m_user = Edit(1157);
    m_google = Check(1152, QStringLiteral("Google Maps Geocoding (maps.googleapis.com)"));
    m_key = Edit(1154);
    // The key is hidden on screen only; text() still returns what was typed.
    m_key->setEchoMode(QLineEdit::Password);
    auto* request = new QGroupBox(QStringLiteral("Server &request"), this);
    auto* requestLayout = new QHBoxLayout(request);
    m_timeout = Edit(1155, request);
    requestLayout->addWidget(new QLabel(QStringLiteral("Timeout [sec]"), request));
    requestLayout->addWidget(m_timeout);
    requestLayout->addWidget(Spin(1156, m_timeout, 0, kSpinMax, request));
    requestLayout->addStretch(1);
    m_test = Button(1047, QStringLiteral("&Test"));
    QPushButton* defaults = Button(1053, QStringLiteral("&Default"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_nominatim, 0, 0, 1, 2);
    grid->addWidget(odbl, 1, 0, 1, 2);
    grid->addWidget(m_geonames, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Username:"), this), 3, 0);
    grid->addWidget(m_user, 3, 1);
    grid->addWidget(m_google, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("API key:"), this), 5, 0);
    grid->addWidget(m_key, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_test);
    buttons->addWidget(defaults);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(request);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(m_geonames, &QCheckBox::clicked, this, [this] {
        m_user->setEnabled(m_geonames->isChecked());
        UpdateEnables();
    });
    connect(m_google, &QCheckBox::clicked, this, [this] {
        m_key->setEnabled(m_google->isChecked());
        UpdateEnables();
    });
    connect(m_nominatim, &QCheckBox::clicked, this, [this] { UpdateEnables(); });
    // Setting a check box from code does not emit clicked, so the handlers above do not run and
    // the enabled states are set again here.
    connect(defaults, &QPushButton::clicked, this, [this] {
        ShowValues(DefaultSettings());
        m_user->setEnabled(m_geonames->isChecked());
        m_key->setEnabled(m_google->isChecked());
        UpdateEnables();
    });
    connect(m_test, &QPushButton::clicked, this, [this] { OnTest(); });
    ShowValues(m_copy);
    m_key->setEnabled(m_google->isChecked());
    UpdateEnables();
}

// Serves both the copy and the defaults. It changes controls only, so pressing Default can still
// be undone by cancelling the dialog.
void CPrefGeoSearch::ShowValues(const Settings& s)
{
    m_nominatim->setChecked(s.m_SearchNominatim);
    m_geonames->setChecked(s.m_SearchGeonames);
    m_user->setText(ToQString(s.m_SearchGeonamesUsername));
    m_google->setChecked(s.m_SearchGoogleMaps);
    m_key->setText(ToQString(s.m_SearchGoogleMapsKey));
    m_timeout->setText(ToQString(shell::IntText(static_cast<unsigned>(s.m_SearchTimeoutSecs))));
}

// With no service checked there is nothing to test, so the button is disabled.
void CPrefGeoSearch::UpdateEnables()
{
    m_test->setEnabled(m_nominatim->isChecked() || m_geonames->isChecked() || m_google->isChecked());
}

// Warns at the field and returns false when the text is refused; a caller must not use seconds
// then.
bool CPrefGeoSearch::ReadTimeout(unsigned& seconds)
{
    std::wstring message;
    if (shell::ExchangeUnsigned(FromQString(m_timeout->text()), seconds, message))
        return true;
    Warn(m_timeout, message);
    return false;
}

bool CPrefGeoSearch::OnKillActive()
{
    if (!IsInitialised())
        return true;
    // The number is read only to check it; OnOK reads the text again to store it.
    unsigned seconds = 0;
    if (!ReadTimeout(seconds))
        return false;
    if (!m_nominatim->isChecked() && !m_geonames->isChecked() && !m_google->isChecked()) {
        Warn(m_nominatim, L"At least one search site should be enabled.");
        return false;
    }
    return true;
}

void CPrefGeoSearch::OnOK()
{
    unsigned seconds = 0;
    std::wstring message;
    // Unlike ReadTimeout this shows no warning: a refused text just leaves the earlier timeout in
    // the copy.
    if (shell::ExchangeUnsigned(FromQString(m_timeout->text()), seconds, message))
        m_copy.m_SearchTimeoutSecs = static_cast<int>(seconds);
    m_copy.m_SearchNominatim = m_nominatim->isChecked();
    m_copy.m_SearchGeonames = m_geonames->isChecked();
    // The user name and key are stored even when their service is off, so they are still there
    // when it is switched on again.
    m_copy.m_SearchGeonamesUsername = FromQString(m_user->text());
    m_copy.m_SearchGoogleMaps = m_google->isChecked();
    m_copy.m_SearchGoogleMapsKey = FromQString(m_key->text());
}

namespace {

// What the page and the worker share; a worker left behind by Cancel keeps it alive.
struct GeoSearchTestJob {
    // Guards entries and passed from the start of the worker. The worker holds it for the whole
    // run.
    std::mutex mutex;
    std::vector<GeoSearchTestEntry> entries;
    std::vector<bool> passed;
};

} // namespace

void CPrefGeoSearch::OnTest()
{
    unsigned seconds = 0;
    if (!ReadTimeout(seconds))
        return;
    GeoSearchOptions options;
    options.enabled = {m_nominatim->isChecked(), m_geonames->isChecked(), m_google->isChecked()};
    const std::wstring user = FromQString(m_user->text());
    // An empty user name falls back to the default account. The typed text is still passed to
    // MakeGeoSearchTest below, so a failed test can say that no account was entered.
    options.geonamesUser = user.empty() ? m_copy.m_GeonamesDefaultUsername : user;
    options.googleKey = FromQString(m_key->text());
    options.userAgent = GetAppNameVersion();
    options.timeoutSecs = static_cast<int>(seconds);
    // With a proxy page its values are used; without one the settings copy supplies them.
    if (m_proxy) {
        options.proxyHost = m_proxy->GetHost();
        options.proxyUser = m_proxy->GetUser();
        options.proxyPass = m_proxy->GetPassword();
    } else {
        options.proxyHost = m_copy.m_ProxyHost;
        options.proxyUser = m_copy.m_ProxyUser;
        options.proxyPass = m_copy.m_ProxyPass;
    }
    auto job = std::make_shared<GeoSearchTestJob>();
    // No lock is needed yet, because the worker starts only further down.
    job->entries = MakeGeoSearchTest(*m_services, options, user, options.googleKey);
    // What the box shows: the worker may still hold the services after a Cancel.
    std::vector<GeoSearchTestEntry> shown(job->entries.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        shown[i].name = job->entries[i].name;
        shown[i].note = job->entries[i].note;
    }
    // The lambda holds its own shared pointer to the job, so the job outlives this method if the
    // worker does. It returns true whatever the services answered: finished tells that the run was
    // completed, not that the tests passed.
    const bool finished = shell::RunServiceTest(this, L"Online Search Test",
                                                [job](const shell::ServiceTestCancelled& cancelled) {
                                                    std::lock_guard lock(job->mutex);
                                                    RunGeoSearchTest(job->entries, job->passed, cancelled);
                                                    return true;
                                                });
    std::vector<bool> passed;
    // The lock is taken only after a finished run. After a Cancel the worker may still hold it,
    // and waiting here would block the window until the request ended; passed then stays empty and
    // the services are shown as failed.
    if (finished) {
        std::lock_guard lock(job->mutex);
        passed = job->passed;
    }
    const std::wstring text = FormatGeoSearchTest(shown, passed);
    MessageBox(HandleFromWidget(window()), text, FromQString(GetTitle()) + L" Test",
               MB_OK | MB_ICONEXCLAMATION);
}

/*
 * Edits the elevation model limits, the folders of local data and the ranked list of elevation
 * sources, and tests the selected source. Each source is stored as one integer holding its rank
 * and an on/off bit; ShowSources unpacks these into list rows and OnOK packs the rows again.
 * OnKillActive checks the numeric fields before OnOK stores them. OnTest works from the values now
 * on this page and, when they were given, on the proxy and raster map pages, and hands them to a
 * worker in a shared job.
 */
#include "shell/prefs/CPrefElevation.h"

#include <algorithm>
#include <mutex>
#include <numeric>

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings/Settings.h"
#include "model/text/Format.h"
#include "online/ElevServerFactory.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "raster/top50/Top50dgm.h"
#include "resources/StringTable.h"
#include "shell/prefs/CPrefGeoSearch.h"
#include "shell/prefs/CPrefProxy.h"
#include "shell/prefs/CPrefTop50Map.h"
#include "shell/prefs/PrefDataExchange.h"
#include "views/controls/CSpinButtonCtrl.h"
#include "shell/prefs/PrefServiceTest.h"

namespace {

// Tiles each Top50 grid of a test keeps in memory; the test reads one position.
constexpr std::uint32_t kTestCacheTiles = 4;
constexpr const wchar_t* kTestCaption = L"Elevation Data Source Test";

// One factory for all pages, created on first use and kept until the program ends, so a worker
// that outlasts the page can still call it.
IElevServerFactory& DefaultElevServers()
{
    static ElevServerFactory factory;
    return factory;
}

// What the page and the worker share; a worker left behind by Cancel keeps it alive.
struct ElevationTestJob {
    ElevationSourceKind kind = kElevTop50;
    ElevServerOptions options;
    std::wstring top50Folder;
    // Not owned; it must live as long as a worker may hold the job.
    IElevServerFactory* factory = nullptr;
    std::unique_ptr<Top50dgm> top50; // built on first demand, from the typed folder
};

} // namespace

// Returns the source numbers in display order. Bit 0 of a value says whether the source is on, and
// the bits above it are the rank. Values starting 5, 0, 3 have ranks 2, 0, 1, so among these three
// the order is 1, 2, 0.
std::array<int, kElevSourceCount> ElevSourceOrder(const ElevSourceValues& values)
{
    std::array<int, kElevSourceCount> order;
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable so that sources of equal rank stay in the order of their numbers, for
    // instance when all values are 0.
    std::stable_sort(order.begin(), order.end(),
                     [&values](int a, int b) { return (values[a] >> 1) < (values[b] >> 1); });
    return order;
}

// An unknown number gives an empty text.
std::wstring ElevSourceText(int source)
{
    switch (source) {
    case kElevTop50:
        return L"Top50 offline data";
    case kElevGeonamesSrtm3:
        return L"GeoNames (geonames.org), SRTM3, 90m - account necessary";
    case kElevGeonamesAstergdem:
        return L"GeoNames (geonames.org), ASTER GDEM, 30m - account necessary";
    case kElevGeonamesGtopo30:
        return L"GeoNames (geonames.org), GTOPO30, 1km - account necessary";
    case kElevUsgs:
        return L"U.S. Geological Survey (nationalmap.gov), 3DEP 10m - US area";
    case kElevSrtm3Local:
        return L"SRTM3 offline data";
    case kElevOpenElevation:
        return L"Open-Elevation (open-elevation.com)";
    case kElevSrtm1Local:
        return L"SRTM1 offline data";
    default:
        return {};
    }
}

// Names a missing setting that could explain a failed test; an empty result means that none is
// missing. The USGS and Open-Elevation sources need no folder or account here and fall to the
// default case.
std::wstring ElevSourceNote(int source, const std::wstring& top50Folder, const std::wstring& account,
                            const std::wstring& srtm3Path, const std::wstring& srtm1Path)
{
    switch (source) {
    case kElevTop50:
        if (top50Folder.empty())
            return L"No base folder defined in \"Raster Map\" settings. The base folder is required to "
                   L"identify the Top50 elevation data.";
        break;
    case kElevGeonamesSrtm3:
    case kElevGeonamesAstergdem:
    case kElevGeonamesGtopo30:
        if (account.empty())
            return LoadStringResource(kNoGeonamesAccountString);
        break;
    case kElevSrtm3Local:
        if (srtm3Path.empty())
            return L"No SRTM3 data folder defined in this settings.";
        break;
    case kElevSrtm1Local:
        if (srtm1Path.empty())
            return L"No SRTM1 data folder defined in this settings.";
        break;
    default:
        break;
    }
    return {};
}

// Either page pointer may be null; OnTest then reads the corresponding values from m_copy.
CPrefElevation::CPrefElevation(Settings& copy, CPrefProxy* proxy, CPrefTop50Map* rasterMap, QWidget* parent)
    : CPrefPage(copy, 196, QStringLiteral("Elevation"), parent), m_proxy(proxy), m_rasterMap(rasterMap),
      m_factory(&DefaultElevServers())
{
}

void CPrefElevation::OnInitDialog()
{
    auto* model = new QGroupBox(QStringLiteral("Elevation data &model"), this);
    m_threshold = Edit(1024, model);
    m_distance = Edit(1023, model);
    m_limit = Edit(1038, model);
    QPushButton* modelDefault = Button(1039, QStringLiteral("&Default"), model);
    auto* modelLayout = new QGridLayout(model);
    modelLayout->addWidget(new QLabel(QStringLiteral("Ascent/descent threshold [m]"), model), 0, 0);
    modelLayout->addWidget(m_threshold, 0, 1);
    modelLayout->addWidget(new QLabel(QStringLiteral("Minimum sample distance [m]"), model), 1, 0);
    modelLayout->addWidget(m_distance, 1, 1);
    modelLayout->addWidget(new QLabel(QStringLiteral("Sample count limit per route/track"), model), 2, 0);
    modelLayout->addWidget(m_limit, 2, 1);
    modelLayout->addWidget(modelDefault, 2, 2);

    auto* folders = new QGroupBox(QStringLiteral("Database &folders (path to *.hgt files)"), this);
    m_srtm1 = Edit(1029, folders);
    m_srtm3 = Edit(1028, folders);
    auto* folderLayout = new QFormLayout(folders);
    folderLayout->addRow(QStringLiteral("SRTM1 data"), m_srtm1);
    folderLayout->addRow(QStringLiteral("SRTM3 data"), m_srtm3);

    auto* sources = new QGroupBox(QStringLiteral("Elevation data &sources"), this);
    m_list = new QListWidget(sources);
    // The list is created directly, not through a helper that takes an id, so its control id is
    // set by hand.
    SetControlId(m_list, 1227);
    QPushButton* up = Button(1228, QStringLiteral("&Up"), sources);
    QPushButton* down = Button(1229, QStringLiteral("D&own"), sources);
    QPushButton* test = Button(1047, QStringLiteral("&Test"), sources);
    m_smooth = Check(1317, QStringLiteral("Auto-smooth elevation"), sources);
    m_timeout = Edit(1155, sources);
    m_account = Edit(1157, sources);
    QPushButton* sourcesDefault = Button(1041, QStringLiteral("D&efault"), sources);
    auto* sourceButtons = new QVBoxLayout;
    sourceButtons->addWidget(up);
    sourceButtons->addWidget(down);
    sourceButtons->addWidget(test);
    sourceButtons->addStretch(1);
    auto* sourceLayout = new QGridLayout(sources);
    sourceLayout->addWidget(m_list, 0, 0, 1, 3);
    sourceLayout->addLayout(sourceButtons, 0, 3);
    sourceLayout->addWidget(m_smooth, 1, 0, 1, 2);
    sourceLayout->addWidget(new QLabel(QStringLiteral("Timeout [sec]"), sources), 2, 0);
    auto* timeoutLayout = new QHBoxLayout;
    timeoutLayout->setContentsMargins(0, 0, 0, 0);
    timeoutLayout->addWidget(m_timeout, 1);
    timeoutLayout->addWidget(Spin(1156, m_timeout, 0, kSpinMax, sources));
    sourceLayout->addLayout(timeoutLayout, 2, 1);
    sourceLayout->addWidget(new QLabel(QStringLiteral("GeoNames username:"), sources), 3, 0);
    sourceLayout->addWidget(m_account, 3, 1);
    sourceLayout->addWidget(sourcesDefault, 3, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(model);
    layout->addWidget(folders);
    layout->addWidget(sources, 1);

    connect(up, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    connect(test, &QPushButton::clicked, this, [this] { OnTest(); });
    // The two distances are cut to whole numbers, so 10.7 would show as 10, whereas ShowModel
    // keeps the decimals of stored values.
    connect(modelDefault, &QPushButton::clicked, this, [this] {
        const Settings& d = DefaultSettings();
        m_threshold->setText(ToQString(shell::IntText(static_cast<long long>(d.m_AscDscThreshold))));
        m_distance->setText(ToQString(shell::IntText(static_cast<long long>(d.m_AscDscDist))));
        m_limit->setText(ToQString(shell::IntText(d.m_AscDscSampleLimit)));
    });
    // Resets the sources group alone; the data folders above keep their texts. An emptied account
    // makes OnTest use the default GeoNames user.
    connect(sourcesDefault, &QPushButton::clicked, this, [this] {
        const Settings& d = DefaultSettings();
        m_timeout->setText(ToQString(shell::IntText(static_cast<unsigned>(d.m_ElevTimeoutSecs))));
        m_smooth->setChecked(d.m_ElevSmoothDownload);
        m_account->clear();
        ShowSources(d);
    });

    ShowModel(m_copy);
    m_srtm1->setText(ToQString(m_copy.m_RegEntrySrtm1Path));
    m_srtm3->setText(ToQString(m_copy.m_RegEntrySrtm3Path));
    m_smooth->setChecked(m_copy.m_ElevSmoothDownload);
    m_timeout->setText(ToQString(shell::IntText(static_cast<unsigned>(m_copy.m_ElevTimeoutSecs))));
    m_account->setText(ToQString(m_copy.m_ElevGeonamesUsername));
    ShowSources(m_copy);
}

void CPrefElevation::ShowModel(const Settings& s)
{
    m_threshold->setText(ToQString(shell::DoubleText(s.m_AscDscThreshold)));
    m_distance->setText(ToQString(shell::DoubleText(s.m_AscDscDist)));
    m_limit->setText(ToQString(shell::IntText(static_cast<unsigned>(s.m_AscDscSampleLimit))));
}

// Rebuilds the list from the packed values, dropping moves and check marks not yet stored. The
// setting's array must have no more than kElevSourceCount entries, because the copy runs over all
// of it.
void CPrefElevation::ShowSources(const Settings& s)
{
    ElevSourceValues values;
    std::copy(std::begin(s.m_ElevSources), std::end(s.m_ElevSources), values.begin());
    m_list->clear();
    for (int source : ElevSourceOrder(values)) {
        auto* item = new QListWidgetItem(ToQString(ElevSourceText(source)), m_list);
        // The source number travels with the item, since its row changes with each move; OnOK and
        // OnTest read it back from here.
        item->setData(Qt::UserRole, source);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState((values[source] & 1) ? Qt::Checked : Qt::Unchecked);
    }
    // Gives Up, Down and Test an item to act on from the start.
    m_list->setCurrentRow(0);
}

// Does nothing at either end of the list or without a current item, where the row is -1.
void CPrefElevation::MoveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // takeItem hands the item to the caller and insertItem gives it back to the list, so nothing
    // may return in between. The target still fits after the removal: moving B down in A B C D
    // leaves A C D, and inserting at 2 gives A C B D.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    // Keeps the moved item selected, so that repeated clicks carry the same source further.
    m_list->setCurrentRow(target);
}

// Reports a bad text at its field, for OnKillActive and OnTest; OnOK calls ExchangeUnsigned itself
// and passes over a failure silently.
bool CPrefElevation::ReadUnsignedField(QLineEdit* field, unsigned& value)
{
    std::wstring message;
    if (shell::ExchangeUnsigned(FromQString(field->text()), value, message))
        return true;
    Warn(field, message);
    return false;
}

bool CPrefElevation::OnKillActive()
{
    // The controls do not exist before OnInitDialog, so an unopened page has nothing to refuse.
    if (!IsInitialised())
        return true;
    double threshold = 0;
    double distance = 0;
    unsigned limit = 0;
    unsigned timeout = 0;
    // The chain stops at the first text that fails, so the later fields are not read.
    if (!ReadDouble(m_threshold, threshold) || !ReadDouble(m_distance, distance) ||
        !ReadUnsignedField(m_limit, limit) || !ReadUnsignedField(m_timeout, timeout))
        return false;
    // 9.9 is refused and 10 passes. OnOK does not repeat this limit.
    if (distance < 10) {
        Warn(m_distance, L"Minimum sample distance must be at least 10m.");
        return false;
    }
    return true;
}

void CPrefElevation::OnOK()
{
    Settings& s = m_copy;
    std::wstring message;
    double value = 0;
    unsigned number = 0;
    if (shell::ExchangeDouble(FromQString(m_distance->text()), value, message))
        s.m_AscDscDist = value;
    if (shell::ExchangeDouble(FromQString(m_threshold->text()), value, message))
        s.m_AscDscThreshold = value;
    if (shell::ExchangeUnsigned(FromQString(m_limit->text()), number, message))
        s.m_AscDscSampleLimit = static_cast<int>(number);
    s.m_ElevSmoothDownload = m_smooth->isChecked();
    if (shell::ExchangeUnsigned(FromQString(m_timeout->text()), number, message))
        s.m_ElevTimeoutSecs = static_cast<int>(number);
    s.m_ElevGeonamesUsername = FromQString(m_account->text());
    s.m_RegEntrySrtm1Path = FromQString(m_srtm1->text());
    s.m_RegEntrySrtm3Path = FromQString(m_srtm3->text());
    // Packs row and check mark in the form ElevSourceOrder reads: a checked source in row 2
    // becomes 5 and an unchecked one 4. Shifting right by one gives row 2 again in both cases.
    // Ranks are renumbered from 0, so ties in the old values disappear.
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* item = m_list->item(row);
        const int source = item->data(Qt::UserRole).toInt();
        // The number indexes the settings array, so one outside it is skipped.
        if (source >= 0 && source < kElevSourceCount)
            s.m_ElevSources[source] = 2 * row + (item->checkState() == Qt::Checked ? 1 : 0);
    }
}

// Tests the selected source whether or not it is checked, and stores nothing in the settings.
void CPrefElevation::OnTest()
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    unsigned timeout = 0;
    if (!ReadUnsignedField(m_timeout, timeout))
        return;
    const int source = item->data(Qt::UserRole).toInt();
    if (source < 0 || source >= kElevSourceCount)
        return;
    const std::wstring account = FromQString(m_account->text());
    const std::wstring srtm1 = FromQString(m_srtm1->text());
    const std::wstring srtm3 = FromQString(m_srtm3->text());
    auto job = std::make_shared<ElevationTestJob>();
    job->kind = static_cast<ElevationSourceKind>(source);
    // The raster map page may hold a folder that is not stored yet, so it is asked before the
    // settings are.
    job->top50Folder = m_rasterMap ? m_rasterMap->GetBaseFolder() : m_copy.m_Top50Dir;
    job->factory = m_factory;
    ElevServerOptions& options = job->options;
    options.srtm1Path = srtm1;
    options.srtm3Path = srtm3;
    // The fallback applies to the request only. The note below gets the typed account, so a failed
    // GeoNames test still mentions a missing one.
    options.geonamesUser = account.empty() ? m_copy.m_GeonamesDefaultUsername : account;
    options.timeoutSecs = static_cast<int>(timeout);
    options.proxyHost = m_proxy ? m_proxy->GetHost() : m_copy.m_ProxyHost;
    options.proxyUser = m_proxy ? m_proxy->GetUser() : m_copy.m_ProxyUser;
    options.proxyPass = m_proxy ? m_proxy->GetPassword() : m_copy.m_ProxyPass;
    // The Top50 grids are read only when the source asks for them.
    std::weak_ptr<ElevationTestJob> weak = job;
    // This function is stored in the job's own options. A shared pointer captured here would make
    // the job own itself and never be freed; the weak one gives null once the job is gone.
    options.top50 = [weak]() -> ITop50ElevationModel* {
        auto shared = weak.lock();
        if (!shared)
            return nullptr;
        // Built once per job and then reused. With an empty folder nothing is loaded, and the
        // caller gets a model without data rather than null.
        if (!shared->top50) {
            shared->top50 = std::make_unique<Top50dgm>();
            if (!shared->top50Folder.empty())
                shared->top50->LoadFolder(shared->top50Folder, kTestCacheTiles);
        }
        return shared->top50.get();
    };
    // The worker holds the job but no page pointer, so it can finish after the page has closed.
    const bool passed =
        shell::RunServiceTest(this, kTestCaption, [job](const shell::ServiceTestCancelled& cancelled) {
            std::unique_ptr<GeoElevServer> server = job->factory->CreateElevServer(job->kind, job->options);
            if (!server)
                return false;
            // Must be set before IsAvailable, the call that the user may want to cancel.
            server->SetCancelHook(cancelled);
            // A source that answers after the user has cancelled does not count as passed.
            return server->IsAvailable() && !cancelled();
        });
    std::wstring text = StrFormat(L"\"%s\"\nTest ", ElevSourceText(source).c_str());
    if (passed) {
        text += L"passed";
    } else {
        text += L"failed";
        // The worker never writes top50Folder, so it can be read here even while one left behind
        // by Cancel still holds the job.
        const std::wstring note = ElevSourceNote(source, job->top50Folder, account, srtm3, srtm1);
        if (!note.empty())
            text += StrFormat(L"\n\n%s", note.c_str());
    }
    MessageBox(HandleFromWidget(window()), text, kTestCaption, MB_OK | MB_ICONEXCLAMATION);
}

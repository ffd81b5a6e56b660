/*
 * Runs a place-name search on a worker thread and shows its hits as rows that can be located on
 * the map or made into waypoints. StartSearch launches the worker, which collects results in
 * m_found under m_mutex and calls onWorkerDone. FinishSearch then joins it and moves the results
 * into m_results, which the worker does not touch. CancelSearch stops and joins the worker and
 * discards what it found.
 */
#include "views/panes/GeoSearchPane.h"

#include <utility>

#include "core/CAppDoc.h"
#include "core/services/UpdateCode.h"
#include "core/services/UpdateHint.h"
#include "model/items/MetaItem.h"
#include "model/items/ProjectData.h"
#include "model/items/Wpts.h"
#include "model/settings/Profile.h"
#include "views/panes/FoundPlaces.h"

namespace {

constexpr const wchar_t* kWhatKey = L"What";

} // namespace

GeoSearchPane::GeoSearchPane(IGeoSearchServices* services)
    : m_services(services ? services : &DefaultGeoSearchServices())
{
}

// A std::thread destroyed while still joinable ends the program, and the worker uses this object,
// so it is joined first.
GeoSearchPane::~GeoSearchPane()
{
    CancelSearch();
}

GeoSearchPane::SearchStart GeoSearchPane::StartSearch(const std::wstring& text)
{
    CAppDoc* doc = GetDocument();
    if (!doc)
        return SearchStart::NoDocument;
    if (IsSearching())
        return SearchStart::Busy;
    const GeoSearchOptions options = GeoSearchOptions::FromSettings(doc->GetSettings());
    if (!options.AnyEnabled()) {
        ShowBox(L"No search site selected in preferences.");
        return SearchStart::NoService;
    }
    if (text.empty())
        return SearchStart::EmptyText;
    m_results.Clear();
    // Reset before the worker starts, or it would see the cancellation of an earlier search and
    // stop at once.
    m_cancel = false;
    {
        std::lock_guard lock(m_mutex);
        m_found.clear();
    }
    // The requests may take the whole time-out of each service: they run on a worker so
    // that the window keeps answering, and each one asks the cancel flag as it waits.
    m_allFailed = false;
    // Options, text and services are captured by value, so the worker depends neither on the
    // caller's string nor on settings changed meanwhile.
    m_worker = std::thread([this, options, text, services = m_services] {
        bool anyAnswered = false;
        for (GeoSearchService kind : options.Services()) {
            if (m_cancel)
                break;
            std::unique_ptr<GeoNameWebServer> service = services->Create(kind, options);
            if (!service)
                continue;
            service->SetCancelHook([this] { return m_cancel.load(); });
            std::unique_ptr<GeoNameServer::SearchResult> result = service->Search(text.c_str());
            // A non-null result counts as an answer whatever it holds; a null one is a failure.
            anyAnswered = anyAnswered || result;
            if (result && !m_cancel) {
                std::lock_guard lock(m_mutex);
                m_found.push_back(std::move(result));
            }
        }
        // One failing service among others stays silent; when none answered, an empty
        // list would read as "no such place".
        m_allFailed = !anyAnswered && !m_cancel;
        // This runs on the worker thread. The handler has to pass the news on to the window's
        // thread, because calling FinishSearch from here would make the thread join itself.
        if (onWorkerDone)
            onWorkerDone();
    });
    if (onRowsChanged)
        onRowsChanged();
    return SearchStart::Started;
}

bool GeoSearchPane::FinishSearch()
{
    // Nothing is left to join when CancelSearch came first, so a late notice from the worker is
    // harmless and returns false.
    if (!m_worker.joinable())
        return false;
    // After the join the worker can no longer write, so m_allFailed below is final.
    m_worker.join();
    std::vector<std::unique_ptr<GeoNameServer::SearchResult>> found;
    {
        std::lock_guard lock(m_mutex);
        found = std::move(m_found);
        m_found.clear();
    }
    if (m_cancel)
        found.clear();
    m_results.SetResults(std::move(found));
    Refill();
    if (m_allFailed)
        ShowBox(kAllFailed);
    return true;
}

void GeoSearchPane::CancelSearch()
{
    // Without a running search the present rows stay.
    if (!m_worker.joinable())
        return;
    // Set before the join, which would otherwise wait for the remaining services.
    m_cancel = true;
    m_worker.join();
    {
        std::lock_guard lock(m_mutex);
        m_found.clear();
    }
    m_results.Clear();
    Refill();
}

// Formats the rows again from the stored results, so a change of units needs no new search.
void GeoSearchPane::Refill()
{
    if (CAppDoc* doc = GetDocument()) {
        const Settings& settings = doc->GetSettings();
        m_results.FillList(settings.m_UnitsLatFormat, settings.m_UnitsLonFormat);
    } else {
        m_results.FillList(L"", L"");
    }
    if (onRowsChanged)
        onRowsChanged();
}

void GeoSearchPane::ShowBox(const std::wstring& text)
{
    CAppDoc* doc = GetDocument();
    if (doc && doc->GetFrame())
        doc->GetFrame()->MessageBox(text, kCaption, BoxIcon::Warning, BoxButtons::Ok);
}

bool GeoSearchPane::Show(size_t row)
{
    CAppDoc* doc = GetDocument();
    if (!doc || row >= m_results.GetRowCount())
        return false;
    const GeoNameServer::Location& place = m_results.GetLocation(row);
    CUpdateHint hint(place.GetLatitude(), place.GetLongitude());
    doc->BroadcastUpdate(this, UpdateCode::ShowPosition, &hint);
    // The hint carries the answer back: if its flag is not set after the broadcast, the coverage
    // message is shown.
    if (hint.GetFlag())
        return true;
    ShowBox(doc->GetMapCoverageMessage());
    return false;
}

bool GeoSearchPane::MakeWaypoints(const std::vector<size_t>& rows)
{
    std::vector<FoundPlace> places;
    for (size_t row : rows) {
        // One stale row rejects the whole request before anything is inserted.
        if (row >= m_results.GetRowCount())
            return false;
        const GeoNameServer::Location& place = m_results.GetLocation(row);
        places.push_back({place.GetName(), place.GetLatitude(), place.GetLongitude()});
    }
    return InsertFoundPlaces(*this, places);
}

void GeoSearchPane::OnUpdate(UpdateSender /*sender*/, UpdateCode code, CUpdateHint* /*hint*/)
{
    switch (code) {
    case UpdateCode::ProjectReplaced:
        // A search started for the old project does not fill the new one's pane; its rows
        // stay, as they name places, not items.
        CancelSearch();
        break;
    case UpdateCode::SettingsUnits:
        Refill();
        break;
    default:
        break;
    }
}

std::wstring GeoSearchPane::LoadWhat()
{
    return ProfileGetString(kSection, kWhatKey, L"");
}

void GeoSearchPane::SaveWhat(const std::wstring& text)
{
    ProfileWriteString(kSection, kWhatKey, text);
}

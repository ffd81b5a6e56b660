// The online search pane without its window: searches the enabled place-search services on
// a worker, one after the other, lists their places together, shows one on the map (code
// 38) and makes waypoints of the chosen ones. It observes the document; CDlgGeoSearch
// shows it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CExView.h"
#include "views/panes/GeoSearchResults.h"
#include "views/panes/GeoSearchServices.h"

class GeoSearchPane : public CExView {
public:
    static constexpr const wchar_t* kCaption = L"Online Search";
    static constexpr const wchar_t* kSection = L"Appearance\\DlgGeoSearch";
    static constexpr const wchar_t* kAllFailed = L"No search site could be reached.";

    enum class SearchStart { Started, NoDocument, NoService, EmptyText, Busy };

    explicit GeoSearchPane(IGeoSearchServices* services = nullptr);
    ~GeoSearchPane() override;

    GeoSearchResults& Results() { return m_results; }
    const GeoSearchResults& Results() const { return m_results; }

    // Starts a search of `text`: the old rows go, and the enabled services are asked on a
    // worker; `onWorkerDone` (set by the owner) is called on the worker when it ends, and
    // the owner then calls FinishSearch on its own thread. Without any service enabled a
    // box says so.
    SearchStart StartSearch(const std::wstring& text);
    bool IsSearching() const { return m_worker.joinable(); }
    // Waits for the worker and fills the rows from what it found; false when no search ran.
    // When every service asked failed (none answered, not even with no places), a box says
    // so (kAllFailed).
    bool FinishSearch();
    // Whether the last finished search had no service answering.
    bool AllServicesFailed() const { return m_allFailed; }
    // Stops a running search and waits for it; its places are dropped.
    void CancelSearch();
    // Called on the worker thread when it is done.
    std::function<void()> onWorkerDone;
    // Called after the rows were rebuilt (a search ended, the formats changed).
    std::function<void()> onRowsChanged;

    // Broadcasts the place of the row (code 38, the pane as sender); when no view could
    // show it, a box with the coverage message. False then, or without a document.
    bool Show(size_t row);
    // Waypoints from the rows (in list order): one row through the point editor, several
    // with the symbol and display mode of a template edited once, inserted at the end of
    // the waypoint list as one step. False when nothing was inserted.
    bool MakeWaypoints(const std::vector<size_t>& rows);

    // CExView.
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;

    // The search text kept between sessions.
    static std::wstring LoadWhat();
    static void SaveWhat(const std::wstring& text);

private:
    void Refill();
    void ShowBox(const std::wstring& text);

    IGeoSearchServices* m_services;
    GeoSearchResults m_results;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_allFailed{false};
    std::mutex m_mutex; // guards m_found
    std::vector<std::unique_ptr<GeoNameServer::SearchResult>> m_found;
};

// The Garmin map search page as the place-search pane holds it: the page of garmin/ui with
// its hooks filled from the document. The map set, the map centre and Show go to the map
// view as broadcasts (codes 42, 41 and 38, the page as sender); waypoints go in through
// the document's insert command, one undo step for all.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "core/CExView.h"
#include "core/services/IPumpProgress.h"

class CDlgGarminSearch;
struct GarminLatLon;
struct GarminSearchHit;

class CGarminSearchPage : public QWidget, public CExView {
public:
    static constexpr unsigned kProgressDelayMs = 1000;
    static constexpr int kCorridorCaption = 164; // "Corridor search - Item selection"
    static constexpr int kCorridorPrompt = 403;

    explicit CGarminSearchPage(QWidget* parent = nullptr);
    ~CGarminSearchPage() override;

    CDlgGarminSearch* GetPage() const { return m_page; }
    // For tests: the progress dialog of each search in place of the window layer's.
    void SetProgressFactory(std::function<std::unique_ptr<IPumpProgress>()> factory)
    {
        m_progressFactory = std::move(factory);
    }

    // Waypoints from hits (in list order): one through the point editor, several with the
    // symbol and display mode of a template edited once, inserted at the end of the
    // waypoint list as one step. False when nothing was inserted.
    bool MakeWaypoints(const std::vector<GarminSearchHit>& hits);
    // The route or track of a corridor search, picked by the user, as points simplified by
    // a hundredth of the width; false after telling the user why not.
    bool ChooseCorridor(double width, std::vector<GarminLatLon>& points);

    // CExView.
    void OnUpdate(UpdateSender sender, UpdateCode code, CUpdateHint* hint) override;
    void OnInitialUpdate() override;

private:
    void Warn(const std::wstring& text);

    CDlgGarminSearch* m_page = nullptr;
    std::function<std::unique_ptr<IPumpProgress>()> m_progressFactory;
};

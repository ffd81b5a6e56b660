// "Garmin Map Search": the page of the place-search pane that finds objects of the loaded
// Garmin map set by category, text, type code, TYP filter, address or postal code, near a
// reference position (empty: the map centre). Hits go into a table, one row appended per
// hit; a column header sorts; selected hits become waypoints. The search itself is
// GarminSearch's, run inside a progress dialog whose Cancel keeps the hits found so far;
// the page reaches the document only through the hooks the pane gives it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "core/services/IPumpProgress.h"
#include "garmin/render/tools/GarminSearch.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class GarminHitTableModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Clear();
    void Append(const GarminSearchHit& hit);
    // Sorts by a column in the direction opposite to its last one.
    void SortBy(int column);
    const GarminSearchHit& HitAt(int row) const { return m_hits[m_order[row]]; }
    // The found-order index of a row's hit, and the row of a found-order index (-1 none).
    size_t HitIndex(int row) const { return m_order[row]; }
    int RowOf(size_t hit) const;
    // The coordinate formats of the latitude and longitude columns (empty: the default);
    // the rows are shown anew.
    void SetFormats(std::wstring latitude, std::wstring longitude);

private:
    std::wstring m_latFormat, m_lonFormat;
    std::vector<GarminSearchHit> m_hits;
    std::vector<size_t> m_order;
    // The direction each column was last sorted in: a click sorts the other way. A new
    // list sorts "No" ascending and the other columns descending on their first click.
    bool m_ascending[static_cast<int>(GarminHitColumn::Count)] = {false, true, true, true, true, true, true};
};

struct GarminSearchHooks {
    // The loaded map set, or null.
    std::function<const GarminMap*()> getMap;
    // The map centre (latitude, longitude); false when no view answers.
    std::function<bool(double&, double&)> getMapCenter;
    // Marks a position on the map; false when it lies outside every map (the hook has
    // told the user then).
    std::function<bool(double, double)> showPosition;
    // Whether tooltips show type ids (bit 3 of the map configuration's label flags).
    std::function<bool()> showTypeIds;
    // The user's latitude and longitude formats.
    std::function<std::pair<std::wstring, std::wstring>()> coordinateFormats;
    // A progress dialog for one search, or null to run without one.
    std::function<std::unique_ptr<IPumpProgress>()> createProgress;
    // Makes waypoints of hits (in list order) as one edit; false when nothing was added.
    std::function<bool(const std::vector<GarminSearchHit>&)> makeWaypoints;
    // Asks for the route or track of a corridor `width` metres wide and hands back its
    // points, simplified; false when there is none or the user cancelled (the hook has
    // told the user why).
    std::function<bool(double width, std::vector<GarminLatLon>& points)> chooseCorridor;
    // A warning box titled with the page title; without it a box of the page's own.
    std::function<void(const std::wstring&)> warn;
};

class CDlgGarminSearch : public QWidget {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgGarminSearch";
    static constexpr const wchar_t* kTitle = L"Garmin Map Search";

    CDlgGarminSearch(QWidget* parent, GarminSearchHooks hooks);
    ~CDlgGarminSearch() override;

    static constexpr const wchar_t* kProgressKey = L"Appearance\\DlgProgress";
    static constexpr unsigned kMarqueePeriodMs = 1000;
    static constexpr uint32_t kHelpContext = 0x200E2; // the page's help topic

    void OnSearch();
    void OnShow();
    void OnWaypoint();
    // Shows the position of the reference field on the map.
    void OnShowReference();
    // A reference of only decimal digits is the width of a corridor in metres.
    static bool ReadCorridorWidth(const std::wstring& text, uint32_t& width);
    void RebuildSubcategories();
    // Sorts by a column; the selection and the focus stay on their hits.
    void SortBy(int column);
    // The current map configuration changed: the subcategories (type ids) and the rows.
    void OnMapConfigChanged();
    // The units or coordinate formats changed: the rows.
    void Redraw();
    bool IsSearching() const { return m_searching; }
    // The hits selected, in list order; with fewer than two, the focused one alone.
    std::vector<GarminSearchHit> ChosenHits() const;

    QComboBox* Category() const { return m_category; }
    QComboBox* Subcategory() const { return m_subcategory; }
    QLineEdit* FindText() const { return m_find; }
    QLineEdit* Reference() const { return m_reference; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* ShowButton() const { return m_show; }
    QPushButton* AllButton() const { return m_all; }
    QPushButton* WaypointButton() const { return m_waypoint; }
    QPushButton* GetReferenceButton() const { return m_getReference; }
    QPushButton* ShowReferenceButton() const { return m_showReference; }
    QPushButton* HelpButton() const { return m_help; }
    QTableView* Hits() const { return m_table; }
    GarminHitTableModel& Model() { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Warn(const std::wstring& text);
    void UpdateButtons();
    // The user's latitude and longitude formats; empty without the hook.
    std::pair<std::wstring, std::wstring> CoordinateFormats() const;
    // The reference field as a position; false after telling the user.
    bool ReadPosition(const std::wstring& text, double& lat, double& lon);
    // The progress title of the kind of search.
    static std::wstring ProgressTitle(GarminSearchKind kind);

    GarminSearchHooks m_hooks;
    GarminHitTableModel m_model;
    QComboBox* m_category;
    QComboBox* m_subcategory;
    QLineEdit* m_find;
    QLineEdit* m_reference;
    QPushButton* m_search;
    QPushButton* m_help;
    QPushButton* m_getReference;
    QPushButton* m_showReference;
    QTableView* m_table;
    QPushButton* m_all;
    QPushButton* m_show;
    QPushButton* m_waypoint;
    bool m_searching = false;
};

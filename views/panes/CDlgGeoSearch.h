// The online search page and the "Geo Search" docking bar that holds it beside the Garmin
// map search page. The page's logic is GeoSearchPane's.
#pragma once

#include <vector>

#include <QDockWidget>
#include <QWidget>

#include "views/panes/CGarminSearchPage.h"
#include "views/panes/GeoSearchPane.h"

class CAppDoc;
class CTabPropertySheet;
class GeoSearchTableModel;
class QLineEdit;
class QPushButton;
class QTableView;

class CDlgGeoSearch : public QWidget, public GeoSearchPane {
public:
    explicit CDlgGeoSearch(QWidget* parent = nullptr, IGeoSearchServices* services = nullptr);
    ~CDlgGeoSearch() override;

    // The buttons' commands, as a click runs them.
    void OnSearch();
    void OnAll();
    void OnShow();
    void OnWaypoint();
    void UpdateButtons();

    QLineEdit* GetEdit() const { return m_edit; }
    QTableView* GetList() const { return m_list; }
    QPushButton* GetSearchButton() const { return m_search; }
    QPushButton* GetAllButton() const { return m_all; }
    QPushButton* GetShowButton() const { return m_show; }
    QPushButton* GetWaypointButton() const { return m_waypoint; }
    // The rows selected, in list order, and the focused one (-1 none).
    std::vector<size_t> SelectedRows() const;
    int FocusedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncRows();
    void SortBy(int column);
    void SetBusy(bool busy);

    QLineEdit* m_edit = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_waypoint = nullptr;
    QTableView* m_list = nullptr;
    GeoSearchTableModel* m_model = nullptr;
    bool m_busy = false;
};

// The docking bar: a tabbed sheet with the online page first and the Garmin page second,
// reopening on the tab last active. The focus given to the bar goes to the sheet.
class CGeoSearchCtrlBar : public QDockWidget {
public:
    explicit CGeoSearchCtrlBar(QWidget* parent = nullptr, IGeoSearchServices* services = nullptr);
    ~CGeoSearchCtrlBar() override;
    void AttachDocument(CAppDoc* document);
    void DetachDocument();
    CDlgGeoSearch* GetPane() const { return m_online; }
    CGarminSearchPage* GetGarminPage() const { return m_garmin; }
    CTabPropertySheet* GetSheet() const { return m_sheet; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CTabPropertySheet* m_sheet = nullptr;
    CDlgGeoSearch* m_online = nullptr;
    CGarminSearchPage* m_garmin = nullptr;
};

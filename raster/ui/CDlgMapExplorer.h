// "Raster Map Explorer": every Top50 map the raster source knows in a checkable list of
// nine columns. Unchecked maps are excluded from the map display; maps can be deleted,
// made current or opened for recalibration; the list sorts by clicked headers and copies
// itself as text rows. What the user decided is handed back in the request after OK, for
// the map view to carry out.
#pragma once

#include <vector>

#include <QDialog>
#include <QPointer>

#include "raster/top50/MapExplorerList.h"
#include "raster/ui/MapOverview.h"

class IClipboard;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Settings;

class CDlgMapExplorer : public QDialog {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgMapExplorer";
    enum Button : int {
        kActivate = 1144,
        kCheckAll = 1146,
        kUncheckAll = 1147,
        kOverview = 1148,
        kCopyCsv = 1149,
        kDelete = 1150,
        kCalibrate = 1151,
    };

    // The request holds the maps, the exclusions and the current map; it must outlive
    // the dialog, which writes its results into it on OK. Without an overview maker the
    // Overview button stays disabled.
    CDlgMapExplorer(QWidget* parent, const Settings& settings, MapExplorerRequest& request,
                    MapOverviewMaker overview = {});
    ~CDlgMapExplorer() override;

    // Where Copy CSV puts its text; the window layer's clipboard without one.
    void SetClipboard(IClipboard* clipboard) { m_clipboard = clipboard; }

    QTreeWidget* List() const { return m_list; }
    QPushButton* GetButton(int id) const;
    const MapExplorerSort& GetSort() const { return m_sort; }
    // The row of a map, or null when it was deleted.
    QTreeWidgetItem* ItemOf(const Top50Map* map) const;

    void SortBy(int column);
    void Unsort();
    void CheckAll(bool check);
    void DeleteSelected();
    void CopyCsv();
    void UpdateButtons();
    // Brings the overview up, making it when it is not open.
    void OpenOverview();
    // The open overview, or null.
    IMapOverview* Overview() const { return m_overviewWindow ? m_overview : nullptr; }

protected:
    void done(int result) override;

private:
    void Fill();
    void Sort();
    void Finish(int action);
    const MapExplorerRow* RowOf(const QTreeWidgetItem* item) const;
    void SelectFromOverview(const Top50Map* map);
    bool OverviewVisible() const { return m_overviewWindow && m_overviewWindow->isVisible(); }

    const Settings& m_settings;
    MapExplorerRequest& m_request;
    std::vector<MapExplorerRow> m_rows;
    MapExplorerSort m_sort;
    IClipboard* m_clipboard = nullptr;
    QTreeWidget* m_list;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_ok;
    MapOverviewMaker m_overviewMaker;
    IMapOverview* m_overview = nullptr;
    // Clears itself when the overview closes and deletes itself.
    QPointer<QWidget> m_overviewWindow;
};

// The explorer as the map view shows it: modal over `parent`; true after OK.
MapExplorerFn MakeMapExplorer(QWidget* parent, const Settings& settings, MapOverviewMaker overview = {});

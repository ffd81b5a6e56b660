// The modal "Preferences" sheet: the twenty pages in a tree on the left, the active page's
// caption above it on the right, OK and Cancel below. Pages are built as the sheet opens
// and fill their controls the first time they are shown; leaving a page runs its check,
// and OK stores every page that was shown, in page order.
#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "core/services/IPreferencesSheet.h"

class CPrefPage;
class IMapTileServerFactory;
class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;

class CPrefSheet : public QDialog {
public:
    static constexpr int kTreeWidth = 200;

    // `startPage` outside the page range opens the first page. `tileServers` lets the tile
    // server dialog test a server.
    CPrefSheet(Settings& copy, int startPage, QWidget* parent = nullptr,
               IMapTileServerFactory* tileServers = nullptr);

    int GetActiveIndex() const { return m_active; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPrefPage* GetPage(int index) const;
    // Leaves the active page (false when its check keeps it) and shows `index`.
    bool SetActivePage(int index);
    QTreeWidget* GetTree() const { return m_tree; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTreeSelection(QTreeWidgetItem* current);
    // The list's current row shows the active page.
    void SelectActiveRow();

    std::vector<CPrefPage*> m_pages;
    QTreeWidget* m_tree;
    QLabel* m_caption;
    QStackedWidget* m_stack;
    int m_active = -1;
};

namespace shell {

// The document's sheet: runs CPrefSheet over its copy of the settings.
class PreferencesSheet : public IPreferencesSheet {
public:
    PreferencesSheet(QWidget* parent, IMapTileServerFactory* tileServers)
        : m_parent(parent), m_tileServers(tileServers)
    {
    }
    bool DoModal(Settings& copy, int& page) override;

private:
    QWidget* m_parent;
    IMapTileServerFactory* m_tileServers;
};

std::unique_ptr<IPreferencesSheet> MakePreferencesSheet(QWidget* parent,
                                                        IMapTileServerFactory* tileServers = nullptr);

// The twenty pages in tree order over `copy`; defined beside the pages.
std::vector<CPrefPage*> MakePrefPages(Settings& copy, QWidget* parent,
                                      IMapTileServerFactory* tileServers = nullptr);

} // namespace shell

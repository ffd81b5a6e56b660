// The drop-down list of saved Garmin map configurations under the toolbar's Garmin map
// button: a frameless pop-up with one entry per saved configuration and "<Preferences...>"
// last. A click or Enter commits the entry and closes the list; the arrow keys only move
// the selection; Escape or a click elsewhere closes it. It deletes itself when closed.
#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "model/settings/GarminMapConfigList.h"
#include "platform/gui/WindowTypes.h"

class IMapListController;
class QLabel;
class QListWidget;

class CDlgMapList : public QWidget {
public:
    // `closed` is called once when the list closes, committed or not; not when it is
    // deleted while open.
    CDlgMapList(QWidget* parent, IMapListController& controller, std::function<void()> closed);
    ~CDlgMapList() override;

    // Shows the list with its top-left corner at the screen point, kept inside the work
    // area of the nearest screen. False when there is no screen.
    bool ShowDropDown(int x, int y);

    // The window's rectangle for a top-left corner at (x, y): shrunk to the work area,
    // then moved onto it (left and top edges first).
    static RECT Place(const RECT& window, int x, int y, const RECT& workArea);

    QListWidget* List() const { return m_list; }
    const std::vector<GarminMapListEntry>& Entries() const { return m_entries; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Commit();

    IMapListController& m_controller;
    std::function<void()> m_closed;
    std::vector<GarminMapListEntry> m_entries; // the last one is "<Preferences...>"
    QListWidget* m_list;
    QLabel* m_caption;
    bool m_wasActive = false;
    bool m_committed = false;
};

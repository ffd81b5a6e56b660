// The drop-down list of saved Garmin map configurations under the toolbar's Garmin map
// button: a frameless pop-up with one entry per saved configuration and "<Preferences...>"
// last. A click or Enter commits the entry and closes the list; the arrow keys only move
// the selection; Escape or a click elsewhere closes it. It deletes itself when closed.
#pragma once

#include <functional>
#include <vector>

#include "model/settings/GarminMapConfigList.h"
#include "platform/qt/DropDownPopup.h"

class IMapListController;

class CDlgMapList : public DropDownPopup {
public:
    // `closed` is called once when the list closes, committed or not; not when it is
    // deleted while open.
    CDlgMapList(QWidget* parent, IMapListController& controller, std::function<void()> closed);

    const std::vector<GarminMapListEntry>& Entries() const { return m_entries; }

protected:
    void Commit() override;

private:
    IMapListController& m_controller;
    std::vector<GarminMapListEntry> m_entries; // the last one is "<Preferences...>"
    bool m_committed = false;
};

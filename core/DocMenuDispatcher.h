// The document's menu commands that are not edits of the project, and the state their menu
// items and buttons show: undo and redo, the device transfers, the routing and unit
// switches, the map tools and lists, the tracker. Switches change the live settings in
// place and broadcast the code of their group.
#pragma once

#include "core/DocMenuCommands.h"

class CAppDoc;
class Settings;
struct DocumentServices;

class DocMenuDispatcher {
public:
    // All three must outlive the dispatcher: the document owns it, and `settings` is its
    // live record.
    DocMenuDispatcher(CAppDoc& doc, Settings& settings, const DocumentServices& services);

    // False for a command that is not one of DocMenuCommand::All().
    bool OnMenuCommand(unsigned id);
    bool GetMenuCommandState(unsigned id, MenuCommandState& state) const;

private:
    // The device transfers: everything of the list; routes arrive as tracks.
    void TransferList(unsigned id);

    CAppDoc& m_doc;
    Settings& m_settings;
    const DocumentServices& m_services;
};

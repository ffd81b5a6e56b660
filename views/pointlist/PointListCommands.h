// The commands of the point list on its selected or focused rows: the Edit commands, Copy
// CSV, the point editor, the elevation, renaming and time-stamp tools, sending to the
// device and Arrange Fields, each with the rule that enables it. A handler turns the rows
// into what the document expects and calls it; the list changes only through the update
// codes that come back.
#pragma once

#include <functional>
#include <span>

#include "model/items/ItemSelection.h"
#include "platform/gui/CommandRouter.h"
#include "platform/gui/Menu.h"
#include "views/tree/ProjectTreeCommands.h"

class IClipboard;
class PointList;
class ShortcutTable;
struct Waypoint;

// What the point editor is opened with for a selection: the merged point, the caption's
// string id and the editable fields (with 0x8000 for several points).
struct PointEditRequest {
    unsigned captionId = 0;
    unsigned mask = 0;
    int pointCount = 0;
};

class PointListCommands : public ListCommands {
public:
    static constexpr unsigned kSeveralPoints = 0x8000;

    explicit PointListCommands(PointList& list) : m_list(list) {}

    static std::span<const unsigned> Ids();

    bool IsEnabled(unsigned id) const;
    bool Run(unsigned id);
    void Register(CommandTarget& target);

    // The "&Edit" pop-up of the main menu with "Arrange Fields" and a separator in front.
    static MenuPtr BuildContextMenu(const ShortcutTable& shortcuts);

    // The selection's points merged into `merged`, with the caption and fields; a request
    // without points when the selection holds none the editor takes.
    static PointEditRequest MergePoints(const ItemSelectionList& selection, Waypoint& merged);
    // Opens the point editor for the selection and applies its changed fields.
    void EditPoints(const ItemSelectionList& selection);
    // Properties of one row (a double click).
    void EditRow(int row);
    void CopyCsv();
    void ArrangeFields();

private:
    void InsertOrPaste(bool paste);
    void Send(unsigned id);

    PointList& m_list;
};

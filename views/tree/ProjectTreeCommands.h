// The commands of the project tree: the Edit commands, the Project menu, Send Route and
// Send Track, Copy CSV and Arrange Fields, each with the rule that enables it and its action
// on the selected row. A handler turns the row into what the document expects (an item, a
// parent with an index set, or a selection list) and calls it; the tree changes only
// through the update codes that come back. The tools are enabled only while their dialog
// is installed as well.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/items/MetaItem.h"
#include "platform/gui/CommandRouter.h"
#include "platform/gui/Menu.h"
#include "views/tree/ListCommands.h"

class IClipboard;
class ProjectTree;
class ShortcutTable;
struct ProjectTreeRow;

class ProjectTreeCommands : public ListCommands {
public:
    explicit ProjectTreeCommands(ProjectTree& tree) : m_tree(tree) {}

    // Every command the tree runs.
    static std::span<const unsigned> Ids();

    bool IsEnabled(unsigned id) const;
    // Runs the command when it is enabled; false otherwise (and for an id not the tree's).
    bool Run(unsigned id);
    // The command and update handlers of every id on `target`.
    void Register(CommandTarget& target);

    // The tree's context menu: the main menu's "&Project" pop-up with the key texts of
    // `shortcuts`, after "Arrange Fields", a separator, the "&Edit" pop-up and a separator.
    static MenuPtr BuildContextMenu(const ShortcutTable& shortcuts);

    // The separated text of the tree on the clipboard as Unicode text, under the wait cursor.
    void CopyCsv();
    // Opens the column set-up and applies its choice.
    void ArrangeFields();

private:
    // The selected row as the handlers use it.
    struct Row {
        const ProjectTreeRow* row = nullptr;
        MetaItem item;
        MetaItem parent;
        int index = -1;
        int kind = MetaItem::kNone;
        bool HasPreviousSibling() const;
        bool HasNextSibling() const;
    };
    Row Selected() const;
    bool IsRuleMet(unsigned id, const Row& row) const;
    bool IsPasteEnabled(const Row& row) const;
    void Paste(const Row& row);
    void Convert(unsigned id, const Row& row);
    void MoveItem(const Row& row, bool up);
    void MergeAll(const Row& row);
    void MergePrevious(const Row& row);

    ProjectTree& m_tree;
};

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

class IClipboard;
class ProjectTree;
class ShortcutTable;
struct ProjectTreeRow;

// What the column set-up dialog offers and returns, in column indexes of the current table.
struct HeaderSetupRequest {
    std::vector<int> columns; // offered, in table order
    std::vector<std::wstring> titles;
    std::vector<int> defaults;
    std::vector<int> selection; // chosen now, in display order
};
// True on OK with the chosen columns in display order.
using HeaderSetupDialog = std::function<bool(const HeaderSetupRequest& request, std::vector<int>& chosen)>;

class ProjectTreeCommands {
public:
    static constexpr unsigned kCut = 57635;
    static constexpr unsigned kCopy = 57634;
    static constexpr unsigned kPaste = 57637;
    static constexpr unsigned kDelete = 32901;
    static constexpr unsigned kInsert = 32900;
    static constexpr unsigned kCopyCsv = 32904;
    static constexpr unsigned kProperties = 32902;
    static constexpr unsigned kConvertToRoute = 33000;
    static constexpr unsigned kConvertToTrack = 33001;
    static constexpr unsigned kCopyToRoute = 33002;
    static constexpr unsigned kCopyToTrack = 33003;
    static constexpr unsigned kMoveUp = 33004;
    static constexpr unsigned kMoveDown = 33005;
    static constexpr unsigned kMergeAll = 33006;
    static constexpr unsigned kMergePrevious = 33007;
    static constexpr unsigned kRouting = 33008;
    static constexpr unsigned kInvert = 33009;
    static constexpr unsigned kStraighten = 33010;
    static constexpr unsigned kShowExclusively = 33011;
    static constexpr unsigned kClearElevation = 33012;
    static constexpr unsigned kObtainElevation = 33013;
    static constexpr unsigned kSmoothElevation = 33014;
    static constexpr unsigned kCorrectTimeStamps = 33015;
    static constexpr unsigned kRenamePoints = 33016;
    static constexpr unsigned kMilestones = 33017;
    static constexpr unsigned kSimplify = 33018;
    static constexpr unsigned kSplit = 33019;
    static constexpr unsigned kCourseWizard = 33020;
    static constexpr unsigned kOsmXmlWizard = 33021;
    static constexpr unsigned kTimePlanner = 33022;
    static constexpr unsigned kMergeSegments = 33023;
    static constexpr unsigned kSendRoute = 33407;
    static constexpr unsigned kSendTrack = 33408;
    static constexpr unsigned kArrangeFields = 33520;

    explicit ProjectTreeCommands(ProjectTree& tree) : m_tree(tree) {}

    // Every command the tree runs, ascending.
    static std::span<const unsigned> Ids();

    // The clipboard Paste looks at and Copy CSV writes to; without one set, the window
    // layer's at the time of the call.
    void SetClipboard(std::function<IClipboard*()> clipboard) { m_clipboard = std::move(clipboard); }
    // Without the dialog, Arrange Fields is greyed.
    void SetHeaderSetup(HeaderSetupDialog dialog) { m_headerSetup = std::move(dialog); }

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
    bool IsClipboardFormatAvailable(const wchar_t* name) const;

    ProjectTree& m_tree;
    std::function<IClipboard*()> m_clipboard;
    HeaderSetupDialog m_headerSetup;
};

// `lvtool doc` verbs of the project tree, the headless tree of the program's tree view:
//   view tree            attaches the tree to the document (its stored column layout is
//                        loaded; it is saved when the document goes); "command" and "state"
//                        then ask the tree's commands first
//   tree                 the tree as the next paint shows it: a line "header" with the
//                        titles of the shown columns, then a line per row:
//                        "row DEPTH ITEM BOX CELL…" (BOX 1 hidden, 2 shown, 3 mixed)
//   tree-select ITEM     selects the item's row as the user does
//   tree-columns I,J,…   shows these columns (indexes 0..25) at the default width
//   tree-click POS       a click on the header at display position POS (sorts)
//   tree-box ITEM        a click on the check box of the item's row
//   tree-key space [ctrl|shift]   Space on the selected row, with the modifier held
//   tree-csv             "csv TEXT": the text Copy CSV makes, in the user's locale (LC_ALL,
//                        LC_NUMERIC, LANG), escaped
// Items are written as everywhere in lvtool doc ("rtes", "trk 0 seg 1"); cells are escaped.
#include <charconv>
#include <memory>
#include <sstream>

#include "DocText.h"
#include "DocTool.h"
#include "model/text/TextEncoding.h"
#include "views/tree/AppDocTreeDocument.h"
#include "views/tree/ProjectTree.h"
#include "views/tree/ProjectTreeCommands.h"
#include "views/tree/ProjectTreeRow.h"
#include "views/tree/SeparatedTextBuffer.h"

namespace lvtool {
namespace {

struct TreeView {
    explicit TreeView(CAppDoc& doc) : document(doc), tree(document), commands(tree)
    {
        commands.Register(target);
        tree.Attach();
    }
    ~TreeView() { tree.Detach(tree.GetLayout().GetWidths()); }

    AppDocTreeDocument document;
    ProjectTree tree;
    ProjectTreeCommands commands;
    CommandTarget target;
};

// The tree the session attached; null before "view tree".
TreeView* g_view = nullptr;

bool NeedTree(DocSession& s, std::string& error)
{
    return NeedView(s, g_view, "tree", error);
}

bool View(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() != 2 || words[1] != "tree")
        return false;
    AttachView(s, g_view);
    return true;
}

void PrintRow(const ProjectData& project, const ProjectTreeRow& row)
{
    std::string line = "row\t" + std::to_string(row.Depth()) + "\t" + FormatItem(project, row.item) + "\t" +
                       std::to_string(row.state);
    for (const std::wstring& cell : row.cells)
        line += "\t" + Escaped(cell);
    DocSession::Print(line);
    for (const auto& child : row.children)
        PrintRow(project, *child);
}

bool Tree(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedTree(s, error) || words.size() != 1)
        return false;
    ProjectTree& tree = g_view->tree;
    tree.Refresh();
    std::string header = "header";
    for (int position = 0; position < tree.GetLayout().GetCount(); ++position)
        header += "\t" + Escaped(tree.GetColumnTitle(position));
    DocSession::Print(header);
    if (tree.GetRoot())
        PrintRow(s.doc->GetProject(), *tree.GetRoot());
    return true;
}

bool RowOf(DocSession& s, const Words& words, const ProjectTreeRow*& row, std::string& error)
{
    size_t pos = 1;
    MetaItem item;
    if (!DocumentItem(s, words, pos, item, error))
        return false;
    if (pos != words.size()) {
        error = "unexpected '" + words[pos] + "'";
        return false;
    }
    row = g_view->tree.FindRow(item);
    if (!row)
        error = "the tree has no row for " + FormatItem(s.doc->GetProject(), item);
    return row != nullptr;
}

bool Select(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    const ProjectTreeRow* row = nullptr;
    if (!NeedTree(s, error) || !RowOf(s, words, row, error))
        return false;
    g_view->tree.OnUserSelect(row);
    return true;
}

bool Box(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    const ProjectTreeRow* row = nullptr;
    if (!NeedTree(s, error) || !RowOf(s, words, row, error))
        return false;
    g_view->tree.ToggleVisible(row);
    return true;
}

bool Key(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedTree(s, error) || words.size() < 2 || words.size() > 3 || words[1] != "space")
        return false;
    const std::string modifier = words.size() == 3 ? words[2] : "";
    if (!modifier.empty() && modifier != "ctrl" && modifier != "shift")
        return false;
    g_view->tree.OnSpaceKey(modifier == "ctrl", modifier == "shift");
    return true;
}

bool ParseNumber(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool Columns(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedTree(s, error) || words.size() != 2)
        return false;
    std::vector<int> columns;
    std::istringstream in(words[1]);
    for (std::string part; std::getline(in, part, ',');) {
        int column = 0;
        if (!ParseNumber(part, column) || column < 0 || column > 25) {
            error = "bad column '" + part + "' (0..25)";
            return false;
        }
        columns.push_back(column);
    }
    ProjectTree& tree = g_view->tree;
    tree.SetColumns(columns, nullptr);
    tree.RefreshTexts();
    tree.AutoSizeColumns();
    return true;
}

bool Click(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    int position = 0;
    if (!NeedTree(s, error) || words.size() != 2 || !ParseNumber(words[1], position))
        return false;
    g_view->tree.OnHeaderClick(position);
    return true;
}

bool Csv(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedTree(s, error) || words.size() != 1)
        return false;
    DocSession::Print("csv\t" +
                      Escaped(g_view->tree.MakeCsvText(SeparatedTextBuffer::UserDecimalSeparator())));
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("view tree", "view tree", lvtool::View);
LV_DOC_VERB("tree", "tree", lvtool::Tree);
LV_DOC_VERB("tree-select", "tree-select ITEM", lvtool::Select);
LV_DOC_VERB("tree-box", "tree-box ITEM", lvtool::Box);
LV_DOC_VERB("tree-key", "tree-key space [ctrl|shift]", lvtool::Key);
LV_DOC_VERB("tree-columns", "tree-columns I,J,...   (column indexes 0..25)", lvtool::Columns);
LV_DOC_VERB("tree-click", "tree-click POS   (display position of the header item)", lvtool::Click);
LV_DOC_VERB("tree-csv", "tree-csv", lvtool::Csv);

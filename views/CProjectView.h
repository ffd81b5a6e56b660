// The project tree view: the upper-left pane of the main window, a tree with columns over the
// Qt-free ProjectTree. The tree keeps the rows and texts; this widget shows them, keeps
// expansion and selection across the tree's changes of rows, and forwards the user: a
// selection, a check box (a click or Space without Ctrl or Shift), a header click (sort), a
// double click on a label (Properties), and the context menu. Its CommandTarget holds the
// tree's commands; the main frame puts it in the router's view slot while it is active.
#pragma once

#include <memory>
#include <vector>

#include <QTreeView>

#include "platform/gui/CommandRouter.h"
#include "views/tree/IProjectTreeObserver.h"
#include "views/tree/ProjectTreeCommands.h"

class CAppDoc;
class ITreeDocument;
class ProjectTree;
class ProjectTreeItemModel;

class CProjectView : public QTreeView, private IProjectTreeObserver {
public:
    explicit CProjectView(QWidget* parent = nullptr);
    // Saves the column layout and leaves the document.
    ~CProjectView() override;

    // Shows the document's project (null: none, after saving the layout).
    void SetDocument(CAppDoc* doc);
    // The same over another face of a document (tests record with it).
    void SetTreeDocument(std::unique_ptr<ITreeDocument> doc);

    ProjectTree* GetTree() const { return m_tree.get(); }
    ProjectTreeCommands* GetCommands() const { return m_commands.get(); }
    CommandTarget& GetCommandTarget() { return m_target; }
    ProjectTreeItemModel* GetModel() const { return m_model; }
    // The router the context menu and the double click send their commands through (the
    // main frame's); without one, the tree's own commands alone.
    void SetRouter(CommandRouter* router) { m_router = router; }
    // The widths of the shown columns as the header has them.
    std::vector<int> HeaderWidths() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // IProjectTreeObserver
    void BeginReset() override;
    void EndReset() override;
    void BeginInsertRows(const ProjectTreeRow* parent, int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(const ProjectTreeRow* parent, int first, int last) override;
    void EndRemoveRows() override;
    void Invalidate() override;
    void ColumnsChanged() override;
    void AutoSizeColumns() override;
    void Expand(const ProjectTreeRow* row) override;
    void ShowSelection(const ProjectTreeRow* row) override;
    void SetEnabled(bool enabled) override;
    bool IsVisible() const override { return isVisible(); }

    void Detach();
    void OnSelectionChanged();
    void RefreshNow();
    CommandRouter& Router();
    // Whether the point lies on the text of the row's first cell.
    bool IsOnLabel(const QModelIndex& index, const QPoint& point);

    ProjectTreeItemModel* m_model;
    std::unique_ptr<ITreeDocument> m_doc;
    std::unique_ptr<ProjectTree> m_tree;
    std::unique_ptr<ProjectTreeCommands> m_commands;
    CommandTarget m_target;
    CommandRouter m_ownRouter;
    CommandRouter* m_router = nullptr;
    bool m_refreshPosted = false;
    int m_applyingWidths = 0;
};

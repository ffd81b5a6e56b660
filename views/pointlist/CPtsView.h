// The point list view: the upper-right pane of the main window, a table over the Qt-free
// PointList. The list keeps rows, selection and focus; this widget shows them, mirrors the
// user's selection and focus back, and forwards header clicks (with Ctrl and Shift), the
// divider double click, a double click on a row (the point editor) and the context menu.
// Its CommandTarget holds the list's commands; the main frame puts it in the router's view
// slot while it is active.
#pragma once

#include <memory>
#include <vector>

#include <QTableView>

#include "platform/gui/CommandRouter.h"
#include "views/pointlist/IPointListObserver.h"
#include "views/pointlist/PointListCommands.h"

class CAppDoc;
class IPointListDocument;
class ITreeDocument;
class PointList;
class PtsViewItemModel;

class CPtsView : public QTableView, private IPointListObserver {
public:
    explicit CPtsView(QWidget* parent = nullptr);
    // Saves the column layout and leaves the document.
    ~CPtsView() override;

    // Shows the document's points (null: none, after saving the layout).
    void SetDocument(CAppDoc* doc);
    // The same over other faces of a document (tests record with them).
    void SetListDocument(std::unique_ptr<ITreeDocument> doc, std::unique_ptr<IPointListDocument> extras);

    PointList* GetList() const { return m_list.get(); }
    PointListCommands* GetCommands() const { return m_commands.get(); }
    CommandTarget& GetCommandTarget() { return m_target; }
    PtsViewItemModel* GetModel() const { return m_model; }
    void SetRouter(CommandRouter* router) { m_router = router; }
    std::vector<int> HeaderWidths() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // IPointListObserver
    void RowCountChanged(int count, bool reset) override;
    void Invalidate() override;
    void SelectionChanged() override;
    void ShowRow(int row) override;
    void ColumnsChanged() override;
    void AutoSizeColumns() override;
    void SetEnabled(bool enabled) override;
    void ImagesChanged() override;

    void Detach();
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnCurrentChanged(const QModelIndex& current);
    void OnHeaderClicked(int section);
    void AutoSizeColumn(int section);
    CommandRouter& Router();

    PtsViewItemModel* m_model;
    std::unique_ptr<ITreeDocument> m_doc;
    std::unique_ptr<IPointListDocument> m_extras;
    std::unique_ptr<PointList> m_list;
    std::unique_ptr<PointListCommands> m_commands;
    CommandTarget m_target;
    CommandRouter m_ownRouter;
    CommandRouter* m_router = nullptr;
    int m_syncing = 0;
    int m_applyingWidths = 0;
};

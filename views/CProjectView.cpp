/*
 * Shows a project tree in a QTreeView and carries changes both ways between the widget and
 * ProjectTree. SetTreeDocument builds a chain in which the tree is made on the document and the
 * commands on the tree, and registers the view as the tree's observer; Detach takes the chain down
 * from the other end. Row and column changes come in through the observer calls and go on to the
 * item model, while selections, header clicks and Space go to the tree and a double click on a
 * label becomes a routed command. Refresh requests are folded by m_refreshPosted, and
 * m_applyingWidths keeps widths set by ColumnsChanged from being stored as new ones.
 */
#include "views/CProjectView.h"

#include <algorithm>
#include <functional>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

#include "platform/gui/WindowLayer.h"
#include "resources/CommandIds.h"
#include "views/ProjectTreeItemModel.h"
#include "views/detail/ListViewKit.h"
#include "views/dialogs/CDlgHdrSetup.h"
#include "views/tree/AppDocTreeDocument.h"
#include "views/tree/ITreeDocument.h"
#include "views/tree/ProjectTree.h"
#include "views/tree/ProjectTreeRow.h"

CProjectView::CProjectView(QWidget* parent) : QTreeView(parent), m_model(new ProjectTreeItemModel(this))
{
    setModel(m_model);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(true);
    // Qt's own sorting stays off (it would make the header unclickable again): a click
    // sorts through the document.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The fallback router points at m_target by address, so the double click and the context menu
    // have commands to run even when SetRouter was not called.
    m_ownRouter.SetTarget(CommandRouter::Slot::View, &m_target);
    // setModel installs a new selection model, so this connection has to come after it; a later
    // setModel would leave it on the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CProjectView::OnSelectionChanged);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_tree && m_tree->IsEnabled())
            m_tree->OnHeaderClick(section);
    });
    // sectionResized fires for resizes made by code as well as by the user. Those from
    // ColumnsChanged are filtered out by the counter, while those from AutoSizeColumns pass and
    // are stored.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_tree && !m_applyingWidths)
            m_tree->SetColumnWidth(section, size);
    });
}

CProjectView::~CProjectView()
{
    // Has to run here, while the header and the item model still exist: Detach reads the widths
    // from the one and takes the tree away from the other.
    Detach();
}

void CProjectView::SetDocument(CAppDoc* doc)
{
    SetTreeDocument(doc ? std::make_unique<AppDocTreeDocument>(*doc) : nullptr);
}

void CProjectView::SetTreeDocument(std::unique_ptr<ITreeDocument> doc)
{
    // Runs for a null document too, which leaves the view empty.
    Detach();
    if (!doc)
        return;
    m_doc = std::move(doc);
    m_tree = std::make_unique<ProjectTree>(*m_doc);
    m_tree->SetObserver(this);
    m_commands = std::make_unique<ProjectTreeCommands>(*m_tree);
    m_commands->Register(m_target);
    m_commands->SetHeaderSetup(CDlgHdrSetup::Runner(this));
    // The model knows the tree before Attach, so that rows or columns reported during Attach reach
    // a model that can already answer for them.
    m_model->SetTree(m_tree.get());
    m_tree->Attach();
    RefreshNow();
}

void CProjectView::Detach()
{
    // No tree means nothing is attached, so a second call, such as the destructor's after
    // SetDocument(nullptr), does nothing.
    if (!m_tree)
        return;
    // The widths must be read before the model loses its tree: after SetTree(nullptr) the column
    // count is 0 and the header has no sections left to measure.
    m_tree->Detach(HeaderWidths());
    m_model->SetTree(nullptr);
    // Emptied by assignment, so the address held by m_ownRouter stays good while the registered
    // commands go before the objects behind them.
    m_target = CommandTarget();
    // Users go before what they use: the commands refer to the tree, and the tree refers to the
    // document.
    m_commands.reset();
    m_tree.reset();
    m_doc.reset();
}

std::vector<int> CProjectView::HeaderWidths() const
{
    return views::detail::HeaderSectionWidths(*header());
}

CommandRouter& CProjectView::Router()
{
    return m_router ? *m_router : m_ownRouter;
}

void CProjectView::OnSelectionChanged()
{
    // Selection signals raised while the tree is changing its own rows are not the user's choice
    // and must not be sent back to it.
    if (!m_tree || m_tree->IsChanging())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Single selection of whole rows yields at most one entry; an empty selection is reported as
    // null.
    m_tree->OnUserSelect(rows.isEmpty() ? nullptr : m_model->RowOf(rows.front()));
}

void CProjectView::Invalidate()
{
    // Many updates in a row make one refresh, before the next paint.
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QMetaObject::invokeMethod(this, &CProjectView::RefreshNow, Qt::QueuedConnection);
}

void CProjectView::RefreshNow()
{
    // Cleared before the refresh, so an Invalidate that arrives during it posts another one
    // instead of being lost. The queued call may also arrive after Detach, hence the test for a
    // tree.
    m_refreshPosted = false;
    if (m_tree)
        m_tree->Refresh();
    viewport()->update();
}

void CProjectView::BeginReset()
{
    m_model->BeginReset();
}

void CProjectView::EndReset()
{
    m_model->EndReset();
}

void CProjectView::BeginInsertRows(const ProjectTreeRow* parent, int first, int last)
{
    m_model->BeginInsertRows(parent, first, last);
}

void CProjectView::EndInsertRows()
{
    m_model->EndInsertRows();
}

void CProjectView::BeginRemoveRows(const ProjectTreeRow* parent, int first, int last)
{
    m_model->BeginRemoveRows(parent, first, last);
}

void CProjectView::EndRemoveRows()
{
    m_model->EndRemoveRows();
}

void CProjectView::ColumnsChanged()
{
    if (!m_tree)
        return;
    const std::vector<int>& widths = m_tree->GetLayout().GetWidths();
    // columnCount reads the layout as it is now, while the header keeps the count of the last
    // reset, so a difference means that columns were added or removed.
    if (m_model->columnCount() != header()->count()) {
        // Another number of columns: the model starts afresh, and expansion and selection
        // are put back from the tree.
        std::vector<const ProjectTreeRow*> expanded;
        // Collects expanded rows before the reset, which makes the view forget them. Row pointers
        // are kept rather than indexes, because the reset makes the indexes invalid but leaves the
        // tree's rows alone.
        std::function<void(const ProjectTreeRow*)> walk = [&](const ProjectTreeRow* row) {
            if (isExpanded(m_model->IndexOf(row)))
                expanded.push_back(row);
            for (const auto& child : row->children)
                walk(child.get());
        };
        if (m_tree->GetRoot() && header()->count() > 0)
            walk(m_tree->GetRoot());
        m_model->BeginReset();
        m_model->EndReset();
        for (const ProjectTreeRow* row : expanded)
            setExpanded(m_model->IndexOf(row), true);
        ShowSelection(m_tree->GetSelectedRow());
    } else {
        m_model->TitlesChanged();
    }
    // Without this each sectionResized raised below would write back into the layout the widths
    // come from.
    ++m_applyingWidths;
    views::detail::ResizeHeaderSections(*header(), widths);
    --m_applyingWidths;
}

void CProjectView::AutoSizeColumns()
{
    // Never below the default width: a column fitted to empty lists stays wide enough for
    // the values of the file opened next.
    for (int i = 0; i < header()->count(); ++i) {
        resizeColumnToContents(i);
        if (header()->sectionSize(i) < ProjectTreeLayout::kDefaultWidth)
            header()->resizeSection(i, ProjectTreeLayout::kDefaultWidth);
    }
}

void CProjectView::Expand(const ProjectTreeRow* row)
{
    setExpanded(m_model->IndexOf(row), true);
}

void CProjectView::ShowSelection(const ProjectTreeRow* row)
{
    const QModelIndex index = m_model->IndexOf(row);
    // IndexOf gives an invalid index for a null row or when there are no columns; both end as no
    // selection.
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // scrollTo also opens collapsed parents, so a selected row deep in the tree becomes visible.
    scrollTo(index);
}

void CProjectView::SetEnabled(bool enabled)
{
    setEnabled(enabled);
}

void CProjectView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && m_tree) {
        // The box toggles only without Ctrl and Shift; with them the key does nothing at
        // all (not even Qt's own selection toggle).
        m_tree->OnSpaceKey(event->modifiers() & Qt::ControlModifier, event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Asks the style where the text goes, with a check indicator in the option so that the room taken
// by the box is left out.
bool CProjectView::IsOnLabel(const QModelIndex& index, const QPoint& point)
{
    if (!index.isValid() || index.column() != 0)
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The style's rectangle can fill the rest of the cell, so it is cut to the text itself. With
    // 200 pixels free, a text 60 wide and a margin of 3, the width becomes 66, and a double click
    // further right is not on the label.
    text.setWidth(std::min(text.width(), option.fontMetrics.horizontalAdvance(option.text) + 2 * margin));
    return text.contains(point);
}

void CProjectView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click off the label goes to Qt, which by default expands or collapses the row.
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && m_tree && IsOnLabel(index, event->pos())) {
        // The click before it selected the row; make sure, since Properties acts on it.
        if (m_model->RowOf(index) != m_tree->GetSelectedRow())
            setCurrentIndex(index);
        Router().Execute(kCmdProperties);
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CProjectView::contextMenuEvent(QContextMenuEvent* event)
{
    // The shared pointer keeps the layer alive for as long as the menu is running.
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    if (!m_tree || !m_doc || !layer)
        return;
    MenuPtr menu = ProjectTreeCommands::BuildContextMenu(m_doc->GetShortcuts());
    if (!menu)
        return;
    views::detail::RunContextMenu(*this, *event, *layer, *menu, Router());
}

/*
 * Shows a PointList in a Qt table and carries state both ways between them. The list owns the
 * rows, selection and column widths; it calls this view as its observer, while Qt's selection,
 * header and mouse signals go back to it or to its commands. Two counters, m_syncing and
 * m_applyingWidths, mark changes that come from the list, so that they are not reported back as
 * the user's. SetListDocument builds the whole chain for a document and Detach takes it down in a
 * fixed order.
 */
#include "views/pointlist/CPtsView.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelection>
#include <QMouseEvent>
#include <QToolTip>

#include "platform/gui/WindowLayer.h"
#include "platform/qt/QtText.h"
#include "views/detail/ListViewKit.h"
#include "views/dialogs/CDlgHdrSetup.h"
#include "views/pointlist/AppDocPointListDocument.h"
#include "views/pointlist/PointList.h"
#include "views/pointlist/PtsViewItemModel.h"
#include "views/tree/AppDocTreeDocument.h"
#include "views/tree/ITreeDocument.h"

namespace {

// Pixels added to a text's width when a column is sized and when a tip is considered, so both
// agree on what fits.
constexpr int kTextPadding = 12;

} // namespace

CPtsView::CPtsView(QWidget* parent) : QTableView(parent), m_model(new PtsViewItemModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Starts disabled; the list switches the view on through SetEnabled.
    setEnabled(false);
    m_ownRouter.SetTarget(CommandRouter::Slot::View, &m_target);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CPtsView::OnSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CPtsView::OnHeaderClicked);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, &CPtsView::AutoSizeColumn);
    // Stores widths from the user's drags and from the auto-sizing below, but not those
    // ColumnsChanged is just applying from the list.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_list && !m_applyingWidths)
            m_list->SetColumnWidth(section, size);
    });
}

CPtsView::~CPtsView()
{
    Detach();
}

void CPtsView::SetDocument(CAppDoc* doc)
{
    if (!doc) {
        SetListDocument(nullptr, nullptr);
        return;
    }
    SetListDocument(std::make_unique<AppDocTreeDocument>(*doc),
                    std::make_unique<AppDocPointListDocument>(*doc));
}

// Replaces the current list. The old one is detached first, so passing null for either argument
// simply leaves the view empty. Attach comes last, when the observer, the commands and the model
// are all in place.
void CPtsView::SetListDocument(std::unique_ptr<ITreeDocument> doc, std::unique_ptr<IPointListDocument> extras)
{
    Detach();
    if (!doc || !extras)
        return;
    m_doc = std::move(doc);
    m_extras = std::move(extras);
    m_list = std::make_unique<PointList>(*m_doc, *m_extras);
    m_list->SetObserver(this);
    m_commands = std::make_unique<PointListCommands>(*m_list);
    m_commands->Register(m_target);
    m_commands->SetHeaderSetup(CDlgHdrSetup::Runner(this));
    m_model->SetList(m_list.get());
    m_list->Attach();
}

// Undoes SetListDocument, and does nothing when no list is set, so the destructor may call it at
// any time. The order matters: the header widths are read while the columns still exist, the model
// and the command target let go before the list and commands are destroyed, and the list goes
// before the two document objects it refers to.
void CPtsView::Detach()
{
    if (!m_list)
        return;
    m_list->Detach(HeaderWidths());
    m_list->SetObserver(nullptr);
    m_model->SetList(nullptr);
    m_target = CommandTarget();
    m_commands.reset();
    m_list.reset();
    m_extras.reset();
    m_doc.reset();
}

std::vector<int> CPtsView::HeaderWidths() const
{
    return views::detail::HeaderSectionWidths(*horizontalHeader());
}

CommandRouter& CPtsView::Router()
{
    // The view's own router serves until another one has been set.
    return m_router ? *m_router : m_ownRouter;
}

void CPtsView::RowCountChanged(int count, bool reset)
{
    // Changing the model's rows can make Qt change its selection and current row. The counter
    // keeps those signals from being written into the list; being a count, it also survives nested
    // calls.
    ++m_syncing;
    m_model->RowsChanged(count, reset);
    --m_syncing;
}

void CPtsView::Invalidate()
{
    viewport()->update();
}

void CPtsView::SelectionChanged()
{
    if (!m_list)
        return;
    // Rebuilds Qt's selection from the list's, under the guard so that it does not echo back.
    ++m_syncing;
    QItemSelection selection;
    const std::vector<int> rows = m_list->SelectedRows();
    const int last = m_model->columnCount() - 1;
    // Joins neighbouring rows into one range: rows 2, 3, 4, 7 become 2 to 4 and 7 to 7. This keeps
    // a large selection to few ranges. It relies on the rows coming in ascending order, and
    // without columns there is nothing to select.
    for (size_t i = 0; i < rows.size() && last >= 0;) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(m_model->index(rows[i], 0), m_model->index(rows[j], last));
        i = j + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    --m_syncing;
}

void CPtsView::ShowRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    ++m_syncing;
    // NoUpdate moves the current row and leaves the selection as the list set it.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    --m_syncing;
    scrollTo(index);
}

void CPtsView::ColumnsChanged()
{
    if (!m_list)
        return;
    m_model->ColumnsChanged();
    const std::vector<int>& widths = m_list->GetLayout().GetWidths();
    // Without the guard each resized section would be written back to the list while its widths
    // are still being applied.
    ++m_applyingWidths;
    views::detail::ResizeHeaderSections(*horizontalHeader(), widths);
    --m_applyingWidths;
}

// Fits the columns to their titles alone, without measuring cells. The resizes are not guarded, so
// the new widths are stored in the list.
void CPtsView::AutoSizeColumns()
{
    if (!m_list)
        return;
    for (int i = 0; i < horizontalHeader()->count(); ++i) {
        const int width =
            fontMetrics().horizontalAdvance(ToQString(m_list->GetColumnTitle(i))) + kTextPadding;
        horizontalHeader()->resizeSection(i, width);
    }
}

void CPtsView::AutoSizeColumn(int section)
{
    if (!m_list)
        return;
    // The title and every cell: the rows not on screen count too.
    int width = fontMetrics().horizontalAdvance(ToQString(m_list->GetColumnTitle(section))) + kTextPadding;
    // The column with id 0 also holds the symbol when symbols are shown: 16 pixels of icon and a
    // gap of 4. A text 80 wide then needs 80 + 12 + 20 = 112.
    const int extra = m_list->GetLayout().ColumnAt(section) == 0 && m_list->ShowsSymbols() ? 16 + 4 : 0;
    for (int row = 0; row < m_list->GetRowCount(); ++row)
        width = std::max(width, fontMetrics().horizontalAdvance(ToQString(m_list->CellText(row, section))) +
                                    kTextPadding + extra);
    horizontalHeader()->resizeSection(section, width);
}

void CPtsView::SetEnabled(bool enabled)
{
    setEnabled(enabled);
}

void CPtsView::ImagesChanged()
{
    viewport()->update();
}

void CPtsView::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Only the user's changes pass; those made under m_syncing came from the list. Qt reports just
    // the difference, so rows in neither set keep their state in the list.
    if (!m_list || m_syncing)
        return;
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list->SetSelected(row, false);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list->SetSelected(row, true);
}

void CPtsView::OnCurrentChanged(const QModelIndex& current)
{
    if (!m_list || m_syncing)
        return;
    // A cleared current row is passed on as -1.
    m_list->OnUserFocus(current.isValid() ? current.row() : -1);
}

void CPtsView::OnHeaderClicked(int section)
{
    if (!m_list)
        return;
    // The signal carries no modifier keys, so they are read from the application at the time of
    // the click.
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    m_list->OnHeaderClick(section, keys & Qt::ControlModifier, keys & Qt::ShiftModifier);
}

void CPtsView::paintEvent(QPaintEvent* event)
{
    // The list is refreshed before the base class paints, so the cells drawn come from its
    // refreshed state.
    if (m_list)
        m_list->Refresh();
    QTableView::paintEvent(event);
}

bool CPtsView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_list) {
        // A tip only for a text cut by its column.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? index.data().toString() : QString();
        const QRect rect = visualRect(index);
        // The text fits when its width plus the padding is within the cell and the whole cell lies
        // inside the viewport. A text 90 wide in a column of 100 needs 102 and gets its tip; a
        // cell scrolled partly out of view gets one too.
        if (text.isEmpty() || (fontMetrics().horizontalAdvance(text) + kTextPadding <= rect.width() &&
                               viewport()->rect().contains(rect))) {
            QToolTip::hideText();
            event->ignore();
            // The event counts as handled, so the base class does not put up a tip of its own.
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void CPtsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // Only a left double click on a real row opens the editor; everything else keeps Qt's
    // behaviour.
    if (event->button() == Qt::LeftButton && m_commands && index.isValid()) {
        m_commands->EditRow(index.row());
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void CPtsView::contextMenuEvent(QContextMenuEvent* event)
{
    // The shared pointer keeps the window layer alive while the menu is open.
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    if (!m_list || !m_doc || !layer)
        return;
    MenuPtr menu = PointListCommands::BuildContextMenu(m_doc->GetShortcuts());
    if (!menu)
        return;
    // The chosen command goes through Router(), so the menu uses the router set for the view, if
    // there is one.
    views::detail::RunContextMenu(*this, *event, *layer, *menu, Router());
}

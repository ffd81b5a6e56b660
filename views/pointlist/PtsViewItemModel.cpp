/*
 * Presents a PointList to Qt's table views. Cell texts and titles are fetched from the list on
 * request, while the row and column counts are cached as last announced to the views. The list
 * changes first; RowsChanged, ColumnsChanged and CellsChanged then bring the cached counts and the
 * views up to date.
 */
#include "views/pointlist/PtsViewItemModel.h"

#include <string_view>

#include <QImage>
#include <QPixmap>

#include "platform/qt/QtText.h"
#include "views/dialogs/SymbolStrip.h"
#include "views/pointlist/PointList.h"

namespace {

constexpr int kIconSide = 16;

// The symbols drawn for lists, a pixel of the strip a pixel on the screen.
const std::vector<QIcon>& SymbolIcons()
{
    // Built at first use rather than at program start, because a QPixmap needs the running GUI
    // application.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> out;
        const QImage strip = WaypointSymbolStrip(kSmallWaypointSymbolsBitmap);
        // Only whole tiles are cut: a strip 40 pixels wide gives two icons, and the last 8 pixels
        // are ignored.
        for (int x = 0; x + kIconSide <= strip.width(); x += kIconSide)
            out.emplace_back(QPixmap::fromImage(strip.copy(x, 0, kIconSide, kIconSide)));
        return out;
    }();
    return icons;
}

} // namespace

PtsViewItemModel::PtsViewItemModel(QObject* parent) : QAbstractTableModel(parent) {}

QIcon PtsViewItemModel::SymbolIcon(int symbol)
{
    const std::vector<QIcon>& icons = SymbolIcons();
    // The list reports -1 for no symbol; that and numbers past the strip give an empty icon.
    return symbol >= 0 && static_cast<size_t>(symbol) < icons.size() ? icons[static_cast<size_t>(symbol)]
                                                                     : QIcon();
}

void PtsViewItemModel::SetList(PointList* list)
{
    beginResetModel();
    m_list = list;
    m_rows = list ? list->GetRowCount() : 0;
    m_columns = list ? list->GetLayout().GetCount() : 0;
    endResetModel();
}

int PtsViewItemModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int PtsViewItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant PtsViewItemModel::data(const QModelIndex& index, int role) const
{
    // Compares with the list's own count, not the cached one: the list may already have shrunk
    // while the views still ask for the old rows.
    if (!m_list || !index.isValid() || index.row() >= m_list->GetRowCount())
        return {};
    // The view's column is a display position; the tests below need the column's identity, so that
    // symbol and alignment follow a column when it is moved.
    const int column = m_list->GetLayout().ColumnAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return ToQString(m_list->CellText(index.row(), index.column()));
    case Qt::DecorationRole:
        if (column == 0 && m_list->ShowsSymbols())
            return SymbolIcon(m_list->GetSymbol(index.row()));
        return {};
    case Qt::TextAlignmentRole:
        return column <= 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                           : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant PtsViewItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_list || orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(m_list->GetColumnTitle(section));
    if (role == Qt::TextAlignmentRole)
        return m_list->GetLayout().ColumnAt(section) <= 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Without a reset the difference is announced at the end of the table, wherever the rows really
// changed: going from 5 to 8 inserts rows 5 to 7. An equal count announces nothing, so changed
// texts need CellsChanged.
void PtsViewItemModel::RowsChanged(int count, bool reset)
{
    if (reset || !m_list) {
        beginResetModel();
        m_rows = count;
        endResetModel();
        return;
    }
    if (count > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    } else if (count < m_rows) {
        beginRemoveRows(QModelIndex(), count, m_rows - 1);
        m_rows = count;
        endRemoveRows();
    }
}

// A new number of columns resets the model; with the same number only the titles are announced as
// changed.
void PtsViewItemModel::ColumnsChanged()
{
    const int count = m_list ? m_list->GetLayout().GetCount() : 0;
    if (count != m_columns) {
        beginResetModel();
        m_columns = count;
        endResetModel();
    } else if (m_columns > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    }
}

void PtsViewItemModel::CellsChanged()
{
    // With no rows or columns the corner indexes would be invalid, so nothing is emitted.
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

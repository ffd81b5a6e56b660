/*
 * Presents the rows of a ProjectTree to Qt without copying them. An index carries the pointer of
 * its row, IndexOf and RowOf convert between the two, and the other methods start from the row
 * they get back. The tree's root is the single top-level row, and the layout supplies the number
 * of columns. Because the pointers are raw, rows may only come and go between the matching Begin
 * and End calls, and SetTree has to drop a tree before it is destroyed.
 */
#include "views/ProjectTreeItemModel.h"

#include "platform/qt/QtText.h"
#include "views/tree/ProjectTree.h"
#include "views/tree/ProjectTreeRow.h"

ProjectTreeItemModel::ProjectTreeItemModel(QObject* parent) : QAbstractItemModel(parent) {}

void ProjectTreeItemModel::SetTree(ProjectTree* tree)
{
    // The pointer changes inside a reset, so that views throw away indexes that point into the old
    // tree's rows.
    beginResetModel();
    m_tree = tree;
    endResetModel();
}

QModelIndex ProjectTreeItemModel::IndexOf(const ProjectTreeRow* row, int column) const
{
    if (!row || column < 0 || column >= columnCount())
        return {};
    // The position stored in the row must equal its place among its parent's children, since
    // index() finds rows by that place. The const is cast away only to store the pointer; RowOf
    // returns it as const again.
    return createIndex(row->position, column, const_cast<ProjectTreeRow*>(row));
}

const ProjectTreeRow* ProjectTreeItemModel::RowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const ProjectTreeRow*>(index.internalPointer()) : nullptr;
}

void ProjectTreeItemModel::BeginInsertRows(const ProjectTreeRow* parent, int first, int last)
{
    // A null parent becomes an invalid index, which Qt takes as the level above the root row.
    beginInsertRows(IndexOf(parent), first, last);
}

void ProjectTreeItemModel::BeginRemoveRows(const ProjectTreeRow* parent, int first, int last)
{
    beginRemoveRows(IndexOf(parent), first, last);
}

void ProjectTreeItemModel::TitlesChanged()
{
    // With no columns the last section would be -1, which is not a valid range to announce.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QModelIndex ProjectTreeItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_tree || !m_tree->GetRoot() || row < 0 || column < 0 || column >= columnCount())
        return {};
    // The top level holds the root and nothing else, so any row other than 0 has no index there.
    if (!parent.isValid())
        return row == 0 ? IndexOf(m_tree->GetRoot(), column) : QModelIndex();
    const ProjectTreeRow* owner = RowOf(parent);
    // Children hang under column 0 only, in agreement with rowCount, which reports 0 for the other
    // columns.
    if (parent.column() != 0 || static_cast<size_t>(row) >= owner->children.size())
        return {};
    return IndexOf(owner->children[static_cast<size_t>(row)].get(), column);
}

QModelIndex ProjectTreeItemModel::parent(const QModelIndex& child) const
{
    const ProjectTreeRow* row = RowOf(child);
    // A row without a parent gives an invalid index, which marks it as top level.
    return row ? IndexOf(row->parent) : QModelIndex();
}

int ProjectTreeItemModel::rowCount(const QModelIndex& parent) const
{
    if (!m_tree || !m_tree->GetRoot())
        return 0;
    if (!parent.isValid())
        return 1;
    return parent.column() == 0 ? static_cast<int>(RowOf(parent)->children.size()) : 0;
}

int ProjectTreeItemModel::columnCount(const QModelIndex&) const
{
    return m_tree ? m_tree->GetLayout().GetCount() : 0;
}

Qt::Alignment ProjectTreeItemModel::AlignmentOf(int section) const
{
    // ColumnAt turns the shown position into the layout's column number, so alignment follows the
    // column and not its place: numbers 0 and 1 go left, 2 and above go right.
    const int column = m_tree ? m_tree->GetLayout().ColumnAt(section) : 0;
    return (column <= 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

QVariant ProjectTreeItemModel::data(const QModelIndex& index, int role) const
{
    const ProjectTreeRow* row = RowOf(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const auto column = static_cast<size_t>(index.column());
        // A row may hold fewer texts than there are columns; with three cells, column 3 shows as
        // empty.
        return column < row->cells.size() ? ToQString(row->cells[column]) : QString();
    }
    case Qt::CheckStateRole:
        if (index.column() != 0)
            return {};
        return row->state == ProjectTreeRow::kShown   ? Qt::Checked
               : row->state == ProjectTreeRow::kMixed ? Qt::PartiallyChecked
                                                      : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(index.column()));
    default:
        return {};
    }
}

bool ProjectTreeItemModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    const ProjectTreeRow* row = RowOf(index);
    if (!row || role != Qt::CheckStateRole || index.column() != 0 || !m_tree)
        return false;
    // The value passed in is ignored, since the tree decides the new state. True means only that
    // the request was handed on.
    m_tree->ToggleVisible(row);
    return true;
}

Qt::ItemFlags ProjectTreeItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ProjectTreeItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_tree)
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(m_tree->GetColumnTitle(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(section));
    return {};
}

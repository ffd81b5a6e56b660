// The project tree's rows as a Qt item model: one column per shown column, the check box in
// the first, the row's cell texts as they were last refreshed. A check box set by the view
// is not stored: it asks the tree to toggle the row's visibility, and the box shows what
// the document made of it at the next refresh.
#pragma once

#include <QAbstractItemModel>

class ProjectTree;
struct ProjectTreeRow;

class ProjectTreeItemModel : public QAbstractItemModel {
public:
    explicit ProjectTreeItemModel(QObject* parent = nullptr);

    // Null shows no rows.
    void SetTree(ProjectTree* tree);

    QModelIndex IndexOf(const ProjectTreeRow* row, int column = 0) const;
    const ProjectTreeRow* RowOf(const QModelIndex& index) const;

    // The tree's changes of rows and columns, passed on to the views.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginInsertRows(const ProjectTreeRow* parent, int first, int last);
    void EndInsertRows() { endInsertRows(); }
    void BeginRemoveRows(const ProjectTreeRow* parent, int first, int last);
    void EndRemoveRows() { endRemoveRows(); }
    // New titles for the same number of columns.
    void TitlesChanged();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Qt::Alignment AlignmentOf(int section) const;

    ProjectTree* m_tree = nullptr;
};

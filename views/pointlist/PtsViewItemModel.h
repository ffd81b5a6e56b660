// The rows of the point list for a QTableView: nothing is stored, every cell is asked of
// the Qt-free PointList when drawn.
#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QIcon>

class PointList;

class PtsViewItemModel : public QAbstractTableModel {
public:
    explicit PtsViewItemModel(QObject* parent = nullptr);

    void SetList(PointList* list);
    PointList* GetList() const { return m_list; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The list's rows are new, or only their count changed.
    void RowsChanged(int count, bool reset);
    void ColumnsChanged();
    void CellsChanged();

    // The 16 x 16 symbol of a waypoint symbol number; null for none.
    static QIcon SymbolIcon(int symbol);

private:
    PointList* m_list = nullptr;
    int m_rows = 0;
    int m_columns = 0;
};

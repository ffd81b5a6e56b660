// Draws the items of the gesture lists (the page's two lists, the Add dialog's combo) as
// small pictures of their strokes through CPrefGestures::DrawGestureItem.
#pragma once

#include <QStyledItemDelegate>

class GestureItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int kItemHeight = 25;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

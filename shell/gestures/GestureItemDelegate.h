// Draws the items of the gesture lists (the preference page's two lists, the Add dialog's
// combo) as small pictures of their strokes.
#pragma once

#include <string>

#include <QStyledItemDelegate>

#include "platform/gui/Gdi.h"

class CDC;

struct GestureItemColors {
    COLORREF highlight = 0;
    COLORREF highlightText = 0xFFFFFF;
    COLORREF window = 0xFFFFFF;
    COLORREF light = 0xE3E3E3;
    COLORREF text = 0;
};

class GestureItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int kItemHeight = 25;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // One list item: the text's stroke fitted into the item (a square beside the name when
    // it has one), the background by selection and row, the focus rectangle.
    static void DrawGestureItem(CDC& dc, const CRect& rect, const std::wstring& text, int index,
                                bool selected, bool focused, const GestureItemColors& colors);
};

#include "shell/gestures/GestureItemDelegate.h"

#include <QImage>
#include <QPainter>

#include "model/ui/GestureText.h"
#include "platform/qt/QtDC.h"
#include "platform/qt/QtText.h"
#include "shell/prefs/CPrefGestures.h"

namespace {

COLORREF ColorOf(const QColor& c)
{
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue()));
}

} // namespace

void GestureItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const QRect r = option.rect;
    if (r.isEmpty())
        return;
    QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
    {
        CQtDC dc(&image);
        GestureItemColors colors;
        const QPalette& p = option.palette;
        colors.highlight = ColorOf(p.color(QPalette::Highlight));
        colors.highlightText = ColorOf(p.color(QPalette::HighlightedText));
        colors.window = ColorOf(p.color(QPalette::Base));
        colors.light = ColorOf(p.color(QPalette::AlternateBase));
        colors.text = ColorOf(p.color(QPalette::Text));
        CPrefGestures::DrawGestureItem(dc, CRect(0, 0, r.width(), r.height()),
                                       FromQString(index.data(Qt::DisplayRole).toString()), index.row(),
                                       (option.state & QStyle::State_Selected) != 0,
                                       (option.state & QStyle::State_HasFocus) != 0, colors);
    }
    painter->drawImage(r.topLeft(), image);
}

QSize GestureItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The picture's square and the name: the overview scrolls sideways to its widest name.
    std::vector<double> directions;
    std::wstring name;
    ParseGestureText(FromQString(index.data(Qt::DisplayRole).toString()), directions, name);
    const int text = name.empty() ? 0 : option.fontMetrics.horizontalAdvance(ToQString(name));
    return QSize(kItemHeight + text, kItemHeight);
}

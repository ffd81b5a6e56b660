/*
 * Draws a gesture text as a small picture of its stroke, with the name beside it if there is one.
 * paint() adapts Qt's call: it takes the colours from the palette, lets DrawGestureItem() draw
 * into an image through a GDI-style DC, and copies that image to the item's place. sizeHint() must
 * agree with the layout used there, a square followed by the name.
 */
#include "shell/gestures/GestureItemDelegate.h"

#include <algorithm>
#include <vector>

#include <QImage>
#include <QPainter>

#include "model/ui/GestureGeometry.h"
#include "model/ui/GestureText.h"
#include "platform/gui/DC.h"
#include "platform/qt/QtDC.h"
#include "platform/qt/QtText.h"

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
    // An image of no size would be null and could not be drawn on.
    if (r.isEmpty())
        return;
    QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block destroys the DC before the image is painted below.
        CQtDC dc(&image);
        GestureItemColors colors;
        const QPalette& p = option.palette;
        colors.highlight = ColorOf(p.color(QPalette::Highlight));
        colors.highlightText = ColorOf(p.color(QPalette::HighlightedText));
        colors.window = ColorOf(p.color(QPalette::Base));
        colors.light = ColorOf(p.color(QPalette::AlternateBase));
        colors.text = ColorOf(p.color(QPalette::Text));
        // The image has its own origin, so the item is drawn at 0, 0 and moved into place by
        // drawImage().
        DrawGestureItem(dc, CRect(0, 0, r.width(), r.height()),
                        FromQString(index.data(Qt::DisplayRole).toString()), index.row(),
                        (option.state & QStyle::State_Selected) != 0,
                        (option.state & QStyle::State_HasFocus) != 0, colors);
    }
    painter->drawImage(r.topLeft(), image);
}

void GestureItemDelegate::DrawGestureItem(CDC& dc, const CRect& rect, const std::wstring& text, int index,
                                          bool selected, bool focused, const GestureItemColors& colors)
{
    // Selection overrides the striping, in which odd rows get the light colour.
    const COLORREF back = selected ? colors.highlight : (index % 2 ? colors.light : colors.window);
    const COLORREF fore = selected ? colors.highlightText : colors.text;
    dc.FillSolidRect(rect, back);
    if (index >= 0) {
        std::vector<double> directions;
        std::wstring name;
        ParseGestureText(text, directions, name);
        CRect picture = rect;
        CRect label = rect;
        if (!name.empty()) {
            // A named item of 100 by 25 gets its picture in x 0 to 25 and its label from 25 to
            // 100. Without a name the picture has the whole item.
            picture.right = std::min(rect.right, rect.left + rect.Height());
            label.left = picture.right;
        }
        // A fifth comes off each side, so a 25 pixel square leaves 15 by 15 for the stroke.
        picture.DeflateRect(picture.Width() / 5, picture.Height() / 5);
        std::vector<CPoint> path;
        DirectionsToPath(directions, picture, path);
        if (path.size() > 1) {
            CPen pen(PS_SOLID, 1, fore);
            CBrush brush(fore);
            CPen* oldPen = dc.SelectObject(&pen);
            CBrush* oldBrush = dc.SelectObject(&brush);
            const CPoint first = path.front();
            // A filled dot five pixels wide marks where the stroke starts.
            dc.Ellipse(CRect(first.x - 2, first.y - 2, first.x + 3, first.y + 3));
            dc.Polyline(path.data(), static_cast<int>(path.size()));
            // Both old objects go back before the local pen and brush are destroyed.
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
        }
        if (!name.empty()) {
            dc.SetTextColor(fore);
            dc.SetBkMode(TRANSPARENT);
            // DT_NOPREFIX draws an ampersand in a name as it is, not as an underline.
            dc.DrawText(name, label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    }
    if (focused)
        dc.DrawFocusRect(rect);
}

QSize GestureItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The picture's square and the name: the overview scrolls sideways to its widest name.
    std::vector<double> directions;
    std::wstring name;
    ParseGestureText(FromQString(index.data(Qt::DisplayRole).toString()), directions, name);
    // A name 60 pixels wide gives a hint of 85 by 25; without a name it is the bare square.
    const int text = name.empty() ? 0 : option.fontMetrics.horizontalAdvance(ToQString(name));
    return QSize(kItemHeight + text, kItemHeight);
}

/*
 * Draws a slider with two thumbs and turns mouse drags into range changes on a RangeSliderModel,
 * either its own or one passed in. Positions are pixels along the track, counted from one thumb's
 * width inside the widget, and the model converts between them and values; this lets one set of
 * code serve both orientations. A press records what was caught together with the range at that
 * moment, moves are worked out from that record, and a release ends the drag.
 */
#include "views/controls/CRangeSlider.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

CRangeSlider::CRangeSlider(RangeSliderModel* model, QWidget* parent)
    : QWidget(parent), m_model(model ? model : &m_own)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CRangeSlider::SetVerticalMode(bool vertical)
{
    m_model->m_vertical = vertical;
    setSizePolicy(vertical ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  vertical ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    updateGeometry();
    update();
}

void CRangeSlider::SetInvertedMode(bool inverted)
{
    m_model->m_inverted = inverted;
    update();
}

QSize CRangeSlider::sizeHint() const
{
    return m_model->m_vertical ? QSize(14, 80) : QSize(80, 14);
}

QSize CRangeSlider::minimumSizeHint() const
{
    return m_model->m_vertical ? QSize(10, 3 * kThumb) : QSize(3 * kThumb, 10);
}

int CRangeSlider::TrackLength() const
{
    // One thumb's width is kept free at each end. If kThumb were 8, a widget 100 wide would have a
    // track of 84; a widget too small for both thumbs gets 0.
    return std::max(0, (m_model->m_vertical ? height() : width()) - 2 * kThumb);
}

int CRangeSlider::Along(const QPoint& point) const
{
    // Negative over the first thumb when it stands at the start of the track.
    return (m_model->m_vertical ? point.y() : point.x()) - kThumb;
}

void CRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& p = palette();
    painter.fillRect(rect(), p.color(QPalette::Window));
    int length = TrackLength();
    double left = 0, right = 0;
    m_model->GetRange(left, right);
    // The left value can have the larger pixel, and the boxes below need their ends in rising
    // order.
    int a = m_model->PixelOf(left, length), b = m_model->PixelOf(right, length);
    if (a > b)
        std::swap(a, b);
    bool vertical = m_model->m_vertical;
    int thickness = vertical ? width() : height();
    auto box = [&](int from, int to) {
        return vertical ? QRect(0, from, thickness, to - from) : QRect(from, 0, to - from, thickness);
    };
    painter.fillRect(box(kThumb, kThumb + length), p.color(QPalette::Mid));
    painter.fillRect(box(kThumb + a, kThumb + b), p.color(QPalette::Highlight));
    painter.setPen(p.color(QPalette::Shadow));
    // The thumbs sit outside the band. With a = 20, b = 50 and a kThumb of 8, they cover 20 to 28
    // and 58 to 66 in widget pixels, and the band fills 28 to 58 between them.
    for (int at : {a, b + kThumb}) {
        // drawRect puts its outline one pixel beyond the right and bottom edges, so the box is
        // made smaller by one.
        QRect thumb = box(at, at + kThumb).adjusted(0, 0, -1, -1);
        painter.fillRect(thumb, p.color(QPalette::Button));
        painter.drawRect(thumb);
    }
}

void CRangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    int length = TrackLength();
    double left = 0, right = 0;
    m_model->GetRange(left, right);
    int a = m_model->PixelOf(left, length), b = m_model->PixelOf(right, length);
    int at = Along(event->position().toPoint());
    bool swapped = a > b;
    if (swapped)
        std::swap(a, b);
    // The same places as painted, but in track pixels: with the numbers above, 12 to 19 and 50 to
    // 57. When both values meet, the band is empty and each thumb can still be caught. After a
    // swap the first thumb on screen belongs to the right value.
    if (at >= a - kThumb && at < a)
        m_drag = swapped ? Drag::Right : Drag::Left;
    else if (at >= b && at < b + kThumb)
        m_drag = swapped ? Drag::Left : Drag::Right;
    else if (at >= a && at < b)
        m_drag = Drag::Band;
    else
        m_drag = Drag::None;
    m_dragStart = at;
    // Moves start from these values and not from the last move, so rounding does not add up during
    // a drag.
    m_startLeft = left;
    m_startRight = right;
}

void CRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Drag::None)
        return;
    int length = TrackLength();
    int at = Along(event->position().toPoint());
    double min = 0, max = 0;
    m_model->GetMinMax(min, max);
    // The difference of two positions, not the pointer's own value, so a thumb does not jump when
    // caught off its edge.
    double delta = m_model->ValueAt(at, length) - m_model->ValueAt(m_dragStart, length);
    double left = m_startLeft, right = m_startRight;
    // A thumb stops at the other one: from 20 with the right value at 50, a delta of 40 gives 50
    // and not 60.
    if (m_drag == Drag::Left)
        left = std::min(m_startLeft + delta, right);
    else if (m_drag == Drag::Right)
        right = std::max(m_startRight + delta, left);
    else {
        // Limiting the shift, not the two ends, keeps the band's width. In 0 to 100, a band of 20
        // to 50 moved by 70 is held to 50 and ends at 70 to 100. The limits are in order only
        // while the starting range lies within the minimum and maximum.
        delta = std::clamp(delta, min - m_startLeft, max - m_startRight);
        left += delta;
        right += delta;
    }
    m_model->SetRange(left, right, true);
    update();
}

void CRangeSlider::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = Drag::None;
}

/*
 * Records a mouse stroke, turns it into a list of directions, and draws either the stroke or a
 * path rebuilt from such a list. The mouse handlers drive BeginStroke(), AddPoint() and
 * EndStroke(), the last two doing nothing unless m_recording is set. SetDirections() goes the
 * other way, from directions to a path. Both ways fill m_display, and the three show flags tell
 * Draw() how to present it.
 */
#include "shell/gestures/CMouseGestureCtrl.h"

#include <QMouseEvent>
#include <QPalette>

#include "mapview/view/MemoryDC.h"
#include "model/ui/GestureGeometry.h"
#include "platform/gui/DC.h"
#include "platform/qt/PaintDC.h"

namespace {

// COLORREF keeps red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr COLORREF kRawColor = 0x0000FF;
constexpr COLORREF kResampledColor = 0xFF0000;
constexpr COLORREF kPathColor = 0x7F7F7F;

CPoint PointOf(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return CPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

COLORREF ColorOf(const QColor& c)
{
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue()));
}

} // namespace

CMouseGestureCtrl::CMouseGestureCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 160);
}

void CMouseGestureCtrl::Draw(CDC& dc)
{
    if (m_showRaw)
        for (CPoint p : m_raw)
            dc.SetPixel(p, kRawColor);
    if (m_showResampled && !m_display.empty()) {
        CPen pen(PS_SOLID, 1, kResampledColor);
        CPen* old = dc.SelectObject(&pen);
        for (CPoint p : m_display) {
            // LineTo() leaves out its end point: p.x = 10 paints pixels 9 to 11, giving a cross
            // three pixels wide centred on the point.
            dc.MoveTo(CPoint(p.x - 1, p.y));
            dc.LineTo(CPoint(p.x + 2, p.y));
            dc.MoveTo(CPoint(p.x, p.y - 1));
            dc.LineTo(CPoint(p.x, p.y + 2));
        }
        dc.SelectObject(old);
    }
    if (m_showPath && m_display.size() > 1) {
        CPen pen(PS_SOLID, 3, kPathColor);
        CPen* old = dc.SelectObject(&pen);
        // The null brush keeps the circle that marks the start of the path hollow.
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        const CPoint first = m_display.front();
        dc.Ellipse(CRect(first.x - 3, first.y - 3, first.x + 4, first.y + 4));
        dc.Polyline(m_display.data(), static_cast<int>(m_display.size()));
        if (auto* brush = dynamic_cast<CBrush*>(oldBrush))
            dc.SelectObject(brush);
        // The pen dies with this block, so the old one must be back in the DC first.
        dc.SelectObject(old);
    }
    if (hasFocus())
        dc.DrawFocusRect(CRect(0, 0, width(), height()));
}

void CMouseGestureCtrl::BeginStroke(CPoint point)
{
    if (m_recording)
        StopRecording();
    m_raw.assign(1, point);
    m_display.clear();
    m_directions.clear();
    m_recording = true;
    m_showRaw = true;
    m_showResampled = m_showPath = false;
    // The grab brings moves and the release here even when the pointer has left the box;
    // StopRecording() gives it back.
    grabMouse();
    update();
}

void CMouseGestureCtrl::AddPoint(CPoint point)
{
    if (!m_recording)
        return;
    m_raw.push_back(point);
    update();
}

void CMouseGestureCtrl::EndStroke(CPoint point)
{
    if (!m_recording)
        return;
    m_raw.push_back(point);
    ComputeDirections();
    m_showRaw = m_showResampled = true;
    m_showPath = false;
    // The owner is told even when no directions came out. IsRecording() is still true inside the
    // handler, as recording stops afterwards.
    NotifyOwner(kStrokeEnded);
    StopRecording();
}

// Ends recording without computing directions or notifying, so BeginStroke() can also use it to
// drop an unfinished stroke.
void CMouseGestureCtrl::StopRecording()
{
    if (mouseGrabber() == this)
        releaseMouse();
    m_recording = false;
    update();
}

void CMouseGestureCtrl::NotifyOwner(int code)
{
    if (onNotify)
        onNotify(code);
}

void CMouseGestureCtrl::ComputeDirections()
{
    m_display.clear();
    m_directions.clear();
    // On failure both lists are left empty, which the owner can read as no gesture.
    if (!ResampleStrokeDirections(m_raw, m_points, m_directions, m_display)) {
        m_directions.clear();
        m_display.clear();
    }
}

void CMouseGestureCtrl::BuildPath()
{
    m_raw.clear();
    m_display.clear();
    CRect area(0, 0, width(), height());
    // Takes a tenth off each side: a width of 160 loses 16 left and right, leaving 128 for the
    // path.
    area.DeflateRect(area.Width() / 10, area.Height() / 10);
    DirectionsToPath(m_directions, area, m_display);
}

void CMouseGestureCtrl::SetDirections(const std::vector<double>& directions)
{
    m_directions = directions;
    BuildPath();
    m_showRaw = m_showResampled = false;
    m_showPath = true;
    update();
}

void CMouseGestureCtrl::paintEvent(QPaintEvent*)
{
    CPaintDC paint(this, m_image);
    // Declared after the paint DC it is built on, so it is destroyed before it.
    CMemoryDC buffer(&paint);
    buffer.FillSolidRect(CRect(0, 0, width(), height()), ColorOf(palette().color(QPalette::Button)));
    Draw(buffer);
}

void CMouseGestureCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        if (!m_recording && !m_rightButtonMode)
            BeginStroke(PointOf(event));
    } else if (event->button() == Qt::RightButton && !m_recording && m_rightButtonMode) {
        BeginStroke(PointOf(event));
    }
    QWidget::mousePressEvent(event);
}

void CMouseGestureCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool right = event->button() == Qt::RightButton;
    // A stroke ends with the button that began it. The button test comes first because a middle
    // button also has right == false and would pass for the left one.
    if ((event->button() == Qt::LeftButton || right) && m_recording && right == m_rightButtonMode)
        EndStroke(PointOf(event));
    QWidget::mouseReleaseEvent(event);
}

void CMouseGestureCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_recording)
        AddPoint(PointOf(event));
    QWidget::mouseMoveEvent(event);
}

void CMouseGestureCtrl::focusInEvent(QFocusEvent* event)
{
    // Draw() shows the focus rectangle by hasFocus(), so a focus change needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void CMouseGestureCtrl::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

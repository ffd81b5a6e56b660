#include "platform/qt/BitmapDC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>

#include "platform/qt/detail/BitmapPrivate.h"

namespace {

// One pixel wide solid pens are drawn pixel by pixel below (Qt's own aliased lines leave
// out the first pixel instead of the last in half of the directions).
bool IsThinSolid(const CPen& pen)
{
    return pen.GetStyle() == PS_SOLID && pen.GetWidth() <= 1;
}

// Wider pens have round ends and joins; dashed and dotted ones are one pixel wide.
QPen ToQPen(const CPen& pen)
{
    if (pen.GetStyle() == PS_NULL)
        return QPen(Qt::NoPen);
    QPen q(platform::qt::detail::ToQColor(pen.GetColor()));
    if (pen.GetWidth() <= 1) {
        q.setWidth(0);
        q.setStyle(pen.GetStyle() == PS_DASH  ? Qt::DashLine
                   : pen.GetStyle() == PS_DOT ? Qt::DotLine
                                              : Qt::SolidLine);
    } else {
        q.setWidth(pen.GetWidth());
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

QBrush ToQBrush(const CBrush& brush)
{
    return brush.IsHollow() ? QBrush(Qt::NoBrush) : QBrush(platform::qt::detail::ToQColor(brush.GetColor()));
}

// Qt samples a pixel at its centre, half a pixel right and below its coordinates, where
// the graphics interface samples at the coordinates themselves: fills and wide lines are
// moved by a little less than half a pixel, so that a pixel on a left or top edge is
// filled and one on a right or bottom edge is not, as there.
QPointF Centre(CPoint p)
{
    constexpr double kShift = 0.5 - 1.0 / 32;
    return QPointF(p.x + kShift, p.y + kShift);
}

// The largest bitmap the graphics interface makes: 2 GB of 32-bit pixels.
constexpr int64_t kMaxBitmapBytes = INT32_MAX;

// Cuts the line a-b to the rectangle (Liang and Barsky); false when nothing is left.
bool ClipLine(double& ax, double& ay, double& bx, double& by, double left, double top, double right,
              double bottom)
{
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - left, right - ax, ay - top, bottom - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    bx = ax + t1 * dx;
    by = ay + t1 * dy;
    ax += t0 * dx;
    ay += t0 * dy;
    return true;
}

} // namespace

struct CBitmapDC::Private {
    std::unique_ptr<CBitmap> bitmap;
    QPainter painter;
    CPoint position;
    // The defaults of a new device context: a black pen one pixel wide and a white brush.
    CPen defaultPen{PS_SOLID, 0, RGB(0, 0, 0)};
    CBrush defaultBrush{RGB(255, 255, 255)};
    CPen* pen = &defaultPen;
    CBrush* brush = &defaultBrush;
    int mapMode = MM_TEXT;

    QPolygon pixels; // reused from line to line

    // The painter set up with the selected objects; null without a bitmap.
    QPainter* Ready()
    {
        if (!painter.isActive())
            return nullptr;
        painter.setPen(ToQPen(*pen));
        painter.setBrush(ToQBrush(*brush));
        return &painter;
    }

    // A line of the selected thin pen from a up to, not including, b (Bresenham), cut to
    // the bitmap with a margin of one pixel so that the ends cut off stay outside it.
    void ThinLine(CPoint a, CPoint b)
    {
        const QImage& image = bitmap->GetPrivate().image;
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (!ClipLine(ax, ay, bx, by, -1, -1, image.width(), image.height()))
            return;
        int x = static_cast<int>(std::lround(ax)), y = static_cast<int>(std::lround(ay));
        const int x1 = static_cast<int>(std::lround(bx)), y1 = static_cast<int>(std::lround(by));
        const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        int error = dx + dy;
        pixels.clear();
        while (x != x1 || y != y1) {
            pixels.append(QPoint(x, y));
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
        painter.drawPoints(pixels);
    }
};

CBitmapDC::CBitmapDC(int width, int height, const CDC* reference, COLORREF background) : m_p(new Private)
{
    if (reference)
        SetMapMode(reference->GetMapMode());
    if (width <= 0 || height <= 0 || int64_t{width} * height * 4 > kMaxBitmapBytes)
        return;
    auto image = std::make_unique<CBitmap::Private>();
    image->image = QImage(width, height, QImage::Format_RGB32);
    if (image->image.isNull())
        return;
    image->image.fill(platform::qt::detail::ToQColor(background));
    m_p->bitmap = std::make_unique<CBitmap>(std::move(image));
    m_p->painter.begin(&m_p->bitmap->GetPrivate().image);
    m_p->painter.setRenderHint(QPainter::Antialiasing, false);
}

CBitmapDC::~CBitmapDC()
{
    if (m_p->painter.isActive())
        m_p->painter.end();
}

bool CBitmapDC::IsValid() const
{
    return m_p->bitmap != nullptr;
}

std::unique_ptr<CBitmap> CBitmapDC::DetachBitmap()
{
    if (m_p->painter.isActive())
        m_p->painter.end();
    return std::move(m_p->bitmap);
}

COLORREF CBitmapDC::GetPixel(int x, int y) const
{
    return m_p->bitmap ? m_p->bitmap->GetPixel(x, y) : CLR_INVALID;
}

CPoint CBitmapDC::MoveTo(CPoint point)
{
    CPoint previous = m_p->position;
    m_p->position = point;
    return previous;
}

CPoint CBitmapDC::GetCurrentPosition() const
{
    return m_p->position;
}

bool CBitmapDC::LineTo(CPoint point)
{
    CPoint from = m_p->position;
    m_p->position = point;
    QPainter* p = m_p->Ready();
    if (!p)
        return false;
    if (IsThinSolid(*m_p->pen))
        m_p->ThinLine(from, point);
    else
        p->drawLine(Centre(from), Centre(point));
    return true;
}

bool CBitmapDC::Polygon(const CPoint* points, int count)
{
    QPainter* p = m_p->Ready();
    if (!p || count < 2)
        return false;
    QPolygonF polygon(count);
    for (int i = 0; i < count; ++i)
        polygon[i] = Centre(points[i]);
    if (!IsThinSolid(*m_p->pen)) {
        p->drawPolygon(polygon, Qt::OddEvenFill);
        return true;
    }
    // Filled first, then every edge from its first vertex on, so that all vertices show.
    p->setPen(Qt::NoPen);
    p->drawPolygon(polygon, Qt::OddEvenFill);
    p->setPen(ToQPen(*m_p->pen));
    for (int i = 0; i < count; ++i)
        m_p->ThinLine(points[i], points[(i + 1) % count]);
    return true;
}

void CBitmapDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    if (m_p->painter.isActive() && !rect.IsRectEmpty())
        m_p->painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                              platform::qt::detail::ToQColor(color));
}

CPen* CBitmapDC::SelectObject(CPen* pen)
{
    if (!pen)
        return nullptr;
    CPen* previous = m_p->pen;
    m_p->pen = pen;
    return previous;
}

CBrush* CBitmapDC::SelectObject(CBrush* brush)
{
    if (!brush)
        return nullptr;
    CBrush* previous = m_p->brush;
    m_p->brush = brush;
    return previous;
}

// Only the pixel mode is drawn so far; any other mode is refused as the graphics interface
// refuses an unknown one.
int CBitmapDC::SetMapMode(int mode)
{
    if (mode != MM_TEXT)
        return 0;
    int previous = m_p->mapMode;
    m_p->mapMode = mode;
    return previous;
}

int CBitmapDC::GetMapMode() const
{
    return m_p->mapMode;
}

/*
 * Holds the mouse for one widget at a time, turns Qt wheel and context-menu events into
 * Windows-style values, and paints cursors. MouseCapture::Set grabs the mouse and filters the
 * events of the widget and its top-level window; an event that ends the capture goes through Lose,
 * which releases the mouse and then runs the callback. CursorFor joins the picture from
 * CursorPixmap with the point from HotSpot, so a shape moved in its drawing function needs its hot
 * spot moved too.
 */
#include "platform/qt/WindowInput.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

MouseCapture& MouseCapture::Instance()
{
    static MouseCapture capture;
    return capture;
}

void MouseCapture::Set(QWidget* window, std::function<void()> lost)
{
    // A different holder loses the capture, and its callback runs, before the new one is stored; a
    // null window ends a capture the same way. Setting the same widget again replaces the callback
    // without running the old one.
    if (m_window && m_window != window)
        Lose();
    m_window = window;
    m_lost = std::move(lost);
    if (!window)
        return;
    window->grabMouse();
    // The top-level window is filtered as well, so that events sent to it and not to a child
    // holding the mouse are seen.
    window->window()->installEventFilter(this);
    window->installEventFilter(this);
}

void MouseCapture::Release()
{
    if (!m_window)
        return;
    // The members are cleared first, so an event set off by releasing the mouse finds no capture
    // in eventFilter and cannot call Lose again.
    QWidget* window = m_window;
    m_window = nullptr;
    m_lost = nullptr;
    window->releaseMouse();
    window->removeEventFilter(this);
    window->window()->removeEventFilter(this);
}

void MouseCapture::Lose()
{
    // Taken out first because Release clears m_lost; the callback runs last, when the capture has
    // already ended.
    std::function<void()> lost = std::move(m_lost);
    Release();
    if (lost)
        lost();
}

bool MouseCapture::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        if (m_window)
            Lose();
        break;
    default:
        break;
    }
    return false;
}

WheelInput::Delta WheelInput::Add(const QWheelEvent& event)
{
    QPoint angle = event.angleDelta();
    QPoint pixels = event.pixelDelta();
    Delta d;
    d.vertical = m_vertical.Add(angle.y(), pixels.y());
    d.horizontal = m_horizontal.Add(angle.x(), pixels.x());
    // Qt counts a move to the right as negative; windows count it as positive.
    d.horizontal = -d.horizontal;
    return d;
}

POINT ContextMenuPoint(const QContextMenuEvent& event)
{
    if (event.reason() == QContextMenuEvent::Keyboard)
        return {-1, -1};
    return {event.globalPos().x(), event.globalPos().y()};
}

namespace {

constexpr int kSize = 32;

void DrawArrow(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void DrawHand(QPainter& p, bool closed)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Palm, then four fingers: stretched for moving, curled while dragging.
    p.drawRoundedRect(QRectF(8, 14, 15, 12), 4, 4);
    // Both forms end at y 18, inside the palm that starts at 14: open fingers run from 4 for 14
    // pixels, curled ones from 11 for 7.
    int fingerTop = closed ? 11 : 4;
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(8 + i * 3.8, fingerTop, 3.6, 14 - (closed ? 7 : 0)), 1.8, 1.8);
    p.drawRoundedRect(QRectF(4, 15, 6, 3.6), 1.8, 1.8); // thumb
}

// The handle starts at the rim: 5 right and 5 down is about 7.07 from the centre, and the lens
// radius is 7.
void DrawMagnifier(QPainter& p, QPointF centre)
{
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(centre, 7, 7);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(5, 5), centre + QPointF(11, 11));
}

// A small badge beside the arrow: a coloured disc with a letter.
void DrawBadge(QPainter& p, QColor colour, const QString& letter)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(15, 15, 16, 16));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(15, 15, 16, 16), Qt::AlignCenter, letter);
}

void DrawHourglass(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(250, 220, 120));
    // Two triangles meeting at (7, 25.5), a point the outline passes twice; they stand below the
    // arrow and left of the badge.
    QPolygonF glass({{2, 20}, {12, 20}, {7, 25.5}, {12, 31}, {2, 31}, {7, 25.5}});
    p.drawPolygon(glass);
}

// Letters repeat in the table (Pick and PickOverItem both use P), so the colour tells those
// cursors apart; a ready and busy pair shares both and differs by the hourglass alone.
struct Look {
    CursorId id;
    const char* letter;
    QColor colour;
};

// The arrow-and-badge cursors: the tools and modes by a letter, the routing profiles by
// their initial (busy: with an hourglass).
const Look kLooks[] = {
    {CursorId::WaypointTool, "W", QColor(200, 40, 40)},
    {CursorId::RouteTool, "R", QColor(40, 90, 200)},
    {CursorId::TrackTool, "T", QColor(30, 140, 60)},
    {CursorId::Erase, "E", QColor(120, 120, 120)},
    {CursorId::Split, "S", QColor(170, 90, 20)},
    {CursorId::Link, "L", QColor(90, 60, 170)},
    {CursorId::Insert, "I", QColor(20, 130, 140)},
    {CursorId::Sync, "Y", QColor(150, 30, 120)},
    {CursorId::MapSelect, "M", QColor(60, 60, 60)},
    {CursorId::Pick, "P", QColor(100, 100, 180)},
    {CursorId::PickOverItem, "P", QColor(220, 120, 0)},
    {CursorId::Branch, "B", QColor(110, 150, 30)},
    {CursorId::CarReady, "C", QColor(40, 90, 200)},
    {CursorId::CarBusy, "C", QColor(40, 90, 200)},
    {CursorId::RaceBikeReady, "R", QColor(200, 40, 40)},
    {CursorId::RaceBikeBusy, "R", QColor(200, 40, 40)},
    {CursorId::MountainBikeReady, "M", QColor(120, 80, 30)},
    {CursorId::MountainBikeBusy, "M", QColor(120, 80, 30)},
    {CursorId::CityBikeReady, "B", QColor(30, 140, 60)},
    {CursorId::CityBikeBusy, "B", QColor(30, 140, 60)},
    {CursorId::PedestrianReady, "F", QColor(150, 30, 120)},
    {CursorId::PedestrianBusy, "F", QColor(150, 30, 120)},
};

// A busy cursor needs its id here as well as a row in kLooks, or it looks just like its ready
// twin.
bool IsBusy(CursorId id)
{
    switch (id) {
    case CursorId::CarBusy:
    case CursorId::RaceBikeBusy:
    case CursorId::MountainBikeBusy:
    case CursorId::CityBikeBusy:
    case CursorId::PedestrianBusy:
        return true;
    default:
        return false;
    }
}

QPoint HotSpot(CursorId id)
{
    switch (id) {
    case CursorId::Move:
    case CursorId::MoveDragging:
        return {15, 15};
    case CursorId::Zoom:
        return {11, 11};
    default:
        return {1, 1};
    }
}

} // namespace

QPixmap CursorPixmap(CursorId id)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case CursorId::Move:
        DrawHand(p, false);
        break;
    case CursorId::MoveDragging:
        DrawHand(p, true);
        break;
    case CursorId::Zoom:
        DrawMagnifier(p, {11, 11});
        break;
    // An id without a row in kLooks stays a plain arrow.
    default:
        DrawArrow(p);
        for (const Look& look : kLooks) {
            if (look.id == id) {
                DrawBadge(p, look.colour, QString::fromLatin1(look.letter));
                if (IsBusy(id))
                    DrawHourglass(p);
                if (id == CursorId::PickOverItem) {
                    p.setPen(QPen(QColor(220, 120, 0), 2));
                    // DrawBadge leaves its colour as the brush, which would fill the frame and
                    // hide the letter.
                    p.setBrush(Qt::NoBrush);
                    // The frame runs from 13 to 31, so its 2-pixel pen reaches 32, the edge of the
                    // picture.
                    p.drawRect(QRectF(13, 13, 19, 19).adjusted(0, 0, -1, -1));
                }
            }
        }
        break;
    }
    p.end();
    return QPixmap::fromImage(image);
}

QCursor CursorFor(CursorId id)
{
    if (id == CursorId::Default)
        return QCursor(Qt::ArrowCursor);
    QPoint hot = HotSpot(id);
    return QCursor(CursorPixmap(id), hot.x(), hot.y());
}

void RequeryCursor(QWidget* window)
{
    if (!window)
        return;
    // A move to where the mouse is makes the window under it set its cursor again.
    QCursor::setPos(QCursor::pos());
    window->update();
}

/*
 * Hosts an ElevationChart in a scroll area: it feeds the chart size, font, colours, focus and
 * scroll position, has it draw into a bitmap and copies that to the viewport. Painting, Grab and
 * left clicks go through RecalcLayout first, which passes on the current state and lays out again
 * only when the chart says its layout is dirty. The chart asks for repaints through two callbacks
 * that capture this window, so the destructor clears them; a chart passed in lives on without the
 * window.
 */
#include "views/controls/CElevationCtrl.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "platform/qt/BitmapDC.h"

namespace {

// Alpha is dropped, since a COLORREF has only the three colour channels.
COLORREF ToColorRef(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

} // namespace

// m_own is declared before m_chart and so is initialised first; the reference can bind to *m_own
// only because of that order.
CElevationCtrl::CElevationCtrl(ElevationChart* chart, QWidget* parent)
    : QAbstractScrollArea(parent), m_own(chart ? nullptr : std::make_unique<ElevationChart>()),
      m_chart(chart ? *chart : *m_own)
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::ClickFocus);
    // The chart's layout decides about the bars, so Qt's automatic policy is off and RecalcLayout
    // switches them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt no longer erases the background, so paintEvent has to cover the whole viewport.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
    m_chart.onRedraw = [this] { viewport()->update(); };
    // repaint() draws before it returns, while update() above only schedules a paint.
    m_chart.onRepaintNow = [this] { viewport()->repaint(); };
    TakeFont();
    TakeColors();
}

CElevationCtrl::~CElevationCtrl()
{
    m_chart.onRedraw = nullptr;
    m_chart.onRepaintNow = nullptr;
}

void CElevationCtrl::TakeFont()
{
    QFont font = this->font();
    LOGFONT log;
    // pixelSize is -1 for a font set in points, and the size is then worked out from the screen: 9
    // points at 96 dpi give 9 * 96 / 72 = 12 pixels.
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = static_cast<int>(font.pointSizeF() * logicalDpiY() / 72.0 + 0.5);
    // A negative lfHeight means character height; a positive one would be taken as the height of
    // the whole cell.
    log.lfHeight = -pixels;
    log.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    log.lfItalic = font.italic() ? 1 : 0;
    std::wstring face = font.family().toStdWString();
    // Cut to leave room for the terminating zero written below.
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::copy(face.begin(), face.end(), log.lfFaceName);
    log.lfFaceName[face.size()] = 0;
    m_chart.SetFont(log);
    m_chart.SetScreenDpi(CSize(logicalDpiX(), logicalDpiY()));
}

void CElevationCtrl::TakeColors()
{
    const QPalette& p = palette();
    ChartColors colors;
    colors.background = ToColorRef(p.color(QPalette::Base));
    colors.plot = ToColorRef(p.color(QPalette::Window).darker(105));
    colors.grid = ToColorRef(p.color(QPalette::Disabled, QPalette::Text));
    colors.xAxis = colors.leftAxis = colors.rightAxis = colors.legendFrame = colors.cursor =
        ToColorRef(p.color(QPalette::WindowText));
    colors.text = ToColorRef(p.color(QPalette::Text));
    m_chart.SetColors(colors);
    viewport()->update();
}

void CElevationCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        TakeFont();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        TakeColors();
    QAbstractScrollArea::changeEvent(event);
}

void CElevationCtrl::SyncState()
{
    QSize size = viewport()->size();
    // The layout decides about the scroll bars itself, so it gets the area with none shown.
    int w = size.width() + (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
    // A viewport 283 wide beside a visible bar of 17 gives 300, the same as with no bar, so
    // showing a bar does not change the size the chart is given.
    int h = size.height() + (horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0);
    m_chart.SetClientSize(CSize(w, h));
    int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_chart.SetScrollBarSize(CSize(extent, extent));
    m_chart.SetFocusState(isEnabled(), hasFocus());
}

void CElevationCtrl::RecalcLayout()
{
    SyncState();
    if (!m_chart.IsLayoutDirty())
        return;
    // The layout needs a device context but draws nothing that is shown, so one pixel is enough.
    CBitmapDC dc(1, 1, nullptr, RGB(255, 255, 255));
    m_chart.RecalcLayout(dc);
    const ChartLayout& layout = m_chart.GetLayout();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    CSize client = m_chart.GetClientSize();
    // The range is the part that does not fit: a chart 500 wide in a client area of 300 scrolls
    // from 0 to 200, and one that fits gets 0 to 0.
    h->setRange(0, std::max(0, layout.totalWidth - client.cx));
    h->setPageStep(client.cx);
    v->setRange(0, std::max(0, layout.totalHeight - client.cy));
    v->setPageStep(client.cy);
    // Showing or hiding a bar resizes the viewport, and resizeEvent marks the layout dirty again.
    // This settles because SyncState adds the bar back to the size.
    setHorizontalScrollBarPolicy(layout.hScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(layout.vScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Read back from the bars, because setRange may have pulled their values into a smaller range.
    m_chart.SetScrollPos(CPoint(h->value(), v->value()));
}

void CElevationCtrl::DrawInto(QImage& image)
{
    CBitmapDC dc(image.width(), image.height(), nullptr, m_chart.GetColors().background);
    if (!dc.IsValid())
        return;
    m_chart.Draw(dc);
    // The copy separates the pixels from the device context, which ends with this function.
    if (const QImage* drawn = dc.GetImage())
        image = drawn->copy();
}

void CElevationCtrl::paintEvent(QPaintEvent*)
{
    RecalcLayout();
    QSize size = viewport()->size();
    if (size.isEmpty())
        return;
    QImage image(size, QImage::Format_RGB32);
    DrawInto(image);
    QPainter painter(viewport());
    painter.drawImage(0, 0, image);
}

QImage CElevationCtrl::Grab()
{
    RecalcLayout();
    QImage image(viewport()->size(), QImage::Format_RGB32);
    DrawInto(image);
    return image;
}

void CElevationCtrl::resizeEvent(QResizeEvent* event)
{
    // Without this RecalcLayout could return early and keep the layout of the old size.
    m_chart.InvalidateLayout();
    QAbstractScrollArea::resizeEvent(event);
    viewport()->update();
}

void CElevationCtrl::scrollContentsBy(int, int)
{
    // The base class is not called: the position is taken from the bars as a whole, and the chart
    // is redrawn instead of its pixels being shifted.
    m_chart.SetScrollPos(CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    viewport()->update();
}

void CElevationCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A click can come before the next paint, and the chart must not judge it by an outdated
    // layout.
    RecalcLayout();
    QPoint p = event->position().toPoint();
    ChartNotify notify = m_chart.Click(p.x(), p.y());
    if (onNotify)
        onNotify(notify);
}

void CElevationCtrl::focusInEvent(QFocusEvent* event)
{
    // The repaint is what brings the new focus state to the chart, through SyncState.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CElevationCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

/*
 * Ties the end of a bar drag to a snap and a notification. The splitter creates its own handles,
 * and a handle that sees the left button released calls back into EndTracking, which snaps the
 * first pane, repaints the bars and only then runs the tracking handler. The handle's painting and
 * the snap both take their limits from the layout functions, so the two agree on when a bar lies
 * at the start.
 */
#include "shell/mainframe/CSplitterWndEx2.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

#include "shell/mainframe/FrameLayout.h"

namespace {

class EdgeHandle : public QSplitterHandle {
public:
    EdgeHandle(Qt::Orientation orientation, CSplitterWndEx2* parent)
        : QSplitterHandle(orientation, parent), m_owner(parent)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class handles the release first, so EndTracking reads the sizes the drag has
        // left.
        QSplitterHandle::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            m_owner->EndTracking();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QSplitterHandle::paintEvent(event);
        const bool vertical = orientation() == Qt::Vertical;
        const int position = vertical ? y() : x();
        const int thickness = vertical ? height() : width();
        const int extent = vertical ? m_owner->height() : m_owner->width();
        // With a 5-pixel bar in a 300-pixel splitter, positions below 10 are the start and
        // positions above 285 the end.
        const auto edge = shell::mainframe::SplitterEdgeOf(position, thickness, extent);
        if (edge == shell::mainframe::SplitterEdge::None)
            return;
        QPainter painter(this);
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        // A raised edge: highlight above (left of) the shadow.
        const int at = edge == shell::mainframe::SplitterEdge::Start ? 0 : thickness - 2;
        if (vertical) {
            painter.fillRect(0, at, width(), 1, light);
            painter.fillRect(0, at + 1, width(), 1, dark);
        } else {
            painter.fillRect(at, 0, 1, height(), light);
            painter.fillRect(at + 1, 0, 1, height(), dark);
        }
    }

private:
    // Also the handle's Qt parent, which deletes it, so the handle does not outlive its owner.
    CSplitterWndEx2* m_owner;
};

} // namespace

CSplitterWndEx2::CSplitterWndEx2(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setOpaqueResize(true);
}

QSplitterHandle* CSplitterWndEx2::createHandle()
{
    return new EdgeHandle(orientation(), this);
}

void CSplitterWndEx2::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    if (m_resized)
        m_resized();
}

void CSplitterWndEx2::EndTracking()
{
    QList<int> sizes = this->sizes();
    if (sizes.size() >= 2) {
        const int snapped = shell::mainframe::SnapSplitterPosition(sizes[0], handleWidth());
        if (snapped != sizes[0]) {
            // The second pane takes what the first gives up, so the total stays the same: with a
            // 5-pixel bar, 7 and 200 become 0 and 207.
            sizes[1] += sizes[0] - snapped;
            sizes[0] = snapped;
            setSizes(sizes);
        }
    }
    // The handle of a collapsed pane moves to the edge: its line is drawn anew.
    for (int i = 1; i < count(); ++i)
        handle(i)->update();
    if (m_trackingEnded)
        m_trackingEnded();
}

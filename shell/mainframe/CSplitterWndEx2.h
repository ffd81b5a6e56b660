// A splitter whose first pane collapses to nothing when its bar is dragged to the edge: a
// drag that ends within twice the bar's thickness of the start puts the bar there. A bar
// lying at either edge draws a 2-pixel raised line on that side, so that it still reads as
// a bar once the pane beside it is gone.
#pragma once

#include <functional>

#include <QSplitter>

class CSplitterWndEx2 : public QSplitter {
public:
    explicit CSplitterWndEx2(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Runs after every drag of the bar, once it has snapped (the frame's collapsed state).
    void SetTrackingEnded(std::function<void()> handler) { m_trackingEnded = std::move(handler); }
    // Snaps the first bar as a drag ending there would, then reports it.
    void EndTracking();
    // Runs after each change of the splitter's size, once its panes have been laid out.
    void SetResized(std::function<void()> handler) { m_resized = std::move(handler); }

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_trackingEnded;
    std::function<void()> m_resized;
};

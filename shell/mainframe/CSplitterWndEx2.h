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

protected:
    QSplitterHandle* createHandle() override;

private:
    std::function<void()> m_trackingEnded;
};

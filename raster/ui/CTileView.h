// The tiles of a download shown fitted into the widget (never enlarged beyond 1:1) over a
// hatched background, for the download dialog and the server editor's test tile.
#pragma once

#include <QWidget>

class TileStore;

class CTileView : public QWidget {
public:
    explicit CTileView(QWidget* parent);

    // The store shown; null shows the background only.
    void SetStore(const TileStore* store);
    // Repaints after tiles were added.
    void Refresh() { update(); }

    QSize sizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TileStore* m_store = nullptr;
};

/*
 * Paints a store's tiles as one centred picture, shrunk to fit the widget. The store is only
 * borrowed, so it must outlive its use here or be replaced through SetStore().
 */
#include "raster/ui/CTileView.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

#include "raster/TileStore.h"

CTileView::CTileView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tileView"));
    setMinimumSize(160, 120);
}

void CTileView::SetStore(const TileStore* store)
{
    m_store = store;
    update();
}

void CTileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(rect(), QBrush(QColor(200, 200, 200), Qt::BDiagPattern));
    if (!m_store || !m_store->HasSize())
        return;
    // The 1.0 caps the scale at original size. A 1024 x 512 store in a 320 x 240 widget gets
    // min(1, 0.3125, 0.469) = 0.3125, is shown as 320 x 160 and moves down by 40.
    const double scale =
        std::min({1.0, double(width()) / m_store->GetWidth(), double(height()) / m_store->GetHeight()});
    const QSizeF shown(m_store->GetWidth() * scale, m_store->GetHeight() * scale);
    painter.translate((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    painter.fillRect(QRectF(QPointF(0, 0), shown), QColor(235, 235, 235));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    painter.setClipRect(QRectF(QPointF(0, 0), shown));
    for (int i = 0; i < m_store->GetTileCount(); ++i) {
        int x = 0, y = 0;
        const TileBitmap& tile = m_store->GetTile(i, x, y);
        // The image wraps the tile's bytes without copying. The stride is passed because rows are
        // packed at 3 bytes per pixel, while QImage would otherwise assume rows aligned to 4
        // bytes.
        const QImage image(tile.bgr.data(), tile.width, tile.height, tile.width * 3, QImage::Format_BGR888);
        painter.drawImage(QRectF(x * scale, y * scale, tile.width * scale, tile.height * scale), image);
    }
}

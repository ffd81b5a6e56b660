/*
 * Draws stored tiles as one zoomed and scrolled picture. The tiles come from the canvas's own
 * store or from one lent through ShowStore, and Store() picks between them for both size and
 * pixels. Draw places a tile's edges with Scaled, samples its visible part into a shared buffer
 * and sends that buffer out in one blit.
 */
#include "raster/download/TileCanvas.h"

#include <algorithm>

bool TileCanvas::SetSize(int width, int height, double minZoom, double maxZoom)
{
    if (!m_store.SetSize(width, height))
        return false;
    SetImage(width, height, minZoom, maxZoom);
    return true;
}

void TileCanvas::ShowStore(TileStore* store, double minZoom, double maxZoom)
{
    // Set before the sizes are read: GetWidth and GetHeight go through Store(), so the other order
    // would pass on the size of the store shown before.
    m_shown = store;
    SetImage(GetWidth(), GetHeight(), minZoom, maxZoom);
}

int TileCanvas::Scaled(int v, int k)
{
    // MulDiv: rounded to the nearest.
    const long long p = static_cast<long long>(v) * k;
    // Division truncates toward zero, so the half takes the sign of p: 1500 gives 2 and -1500
    // gives -2.
    return static_cast<int>(p >= 0 ? (p + 500) / 1000 : (p - 500) / 1000);
}

int TileCanvas::Draw(CDC& dc, bool focused)
{
    const CRect client = GetClientRect();
    DrawBackground(dc);
    int drawn = 0;
    if (HasSize()) {
        const int k = static_cast<int>(GetZoom() * 1000);
        const int sx = GetScrollX(), sy = GetScrollY();
        const CRect picture(Scaled(0, k) - sx, Scaled(0, k) - sy, Scaled(GetWidth(), k) - sx,
                            Scaled(GetHeight(), k) - sy);
        // Every visible tile is sampled into one buffer of the client area it covers and
        // that goes out in one blit: a blit per tile costs more than its pixels far out.
        CRect shown;
        if (shown.IntersectRect(picture, client)) {
            const auto w = static_cast<std::size_t>(shown.Width()),
                       h = static_cast<std::size_t>(shown.Height());
            m_pixels.assign(w * h, 0x00EBEBEBu);
            const TileStore& store = Store();
            for (int i = 0; i < store.GetTileCount(); ++i) {
                int x = 0, y = 0;
                const TileBitmap& tile = store.GetTile(i, x, y);
                // Both edges are scaled from picture coordinates, so neighbours meet without a
                // gap: at k = 333, tiles 256 wide have edges at 0, 85, 170 and 256.
                const CRect r(Scaled(x, k) - sx, Scaled(y, k) - sy, Scaled(x + tile.width, k) - sx,
                              Scaled(y + tile.height, k) - sy);
                CRect meet;
                // A tile scaled down to nothing must be skipped, as rw and rh are divisors below.
                if (tile.IsEmpty() || r.IsRectEmpty() || !meet.IntersectRect(r, shown))
                    continue;
                const long long rw = r.Width(), rh = r.Height();
                m_columns.resize(static_cast<std::size_t>(meet.Width()));
                // cx stays below r.right, which keeps the source column inside the tile: 256
                // pixels drawn 85 wide map column 84 to 84 * 256 / 85 = 252.
                for (int cx = meet.left; cx < meet.right; ++cx)
                    m_columns[static_cast<std::size_t>(cx - meet.left)] =
                        static_cast<int>((cx - r.left) * static_cast<long long>(tile.width) / rw);
                for (int cy = meet.top; cy < meet.bottom; ++cy) {
                    const std::uint8_t* line =
                        tile.Row(static_cast<int>((cy - r.top) * static_cast<long long>(tile.height) / rh));
                    std::uint32_t* out = m_pixels.data() + static_cast<std::size_t>(cy - shown.top) * w +
                                         static_cast<std::size_t>(meet.left - shown.left);
                    for (std::size_t c = 0; c < m_columns.size(); ++c) {
                        const std::uint8_t* p = line + static_cast<std::size_t>(m_columns[c]) * 3;
                        out[c] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
                    }
                }
                ++drawn;
            }
            BITMAPINFO info;
            info.bmiHeader.biWidth = static_cast<std::int32_t>(w);
            // The negative height marks the rows as top-down, the order they were filled in.
            info.bmiHeader.biHeight = -static_cast<std::int32_t>(h);
            info.bmiHeader.biBitCount = 32;
            dc.StretchDIBits(shown.left, shown.top, shown.Width(), shown.Height(), 0, 0, shown.Width(),
                             shown.Height(), m_pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
    if (focused)
        dc.DrawFocusRect(client);
    return drawn;
}

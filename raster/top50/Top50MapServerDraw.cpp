// Drawing of the Top50 map server: the visible tiles assembled strip by strip (one row of
// tiles at a time, so that the buffer stays small at any zoom) and stretched into the
// view, the cached picture that makes panning cheap, the tile grid and the message shown
// without a map.
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "raster/top50/detail/Top50MapPicture.h"
#include "platform/gui/DC.h"
#include "raster/top50/Top50MapServer.h"

namespace {

// Paints the current map into a device context. Draw blits whatever the kept picture can still
// supply, has DrawRect fill the remaining pieces, and lets KeepPicture copy the result before the
// tile grid goes on top. DrawRect turns a screen rectangle into tile rows and columns and gets
// each row from AssembleStrip, or from ReduceStrip when zoomed far out. Those two leave their
// pixels in buffers reused for the next row, so a row must reach the screen before another is
// made. A false from either travels up to Draw, which records the error and drops the picture.
constexpr COLORREF kGridBlue = 0xFF0000; // RGB(0, 0, 255)
constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

// Lays the text out twice: once only to measure the wrapped block, once to draw it in a rectangle
// of that size moved to the middle of the client area. Font, colour and background mode are put
// back for the caller.
void Top50MapServer::DrawMessage(CDC& dc)
{
    if (m_message.empty())
        return;
    CFont* oldFont = m_messageFont ? dc.SelectFont(m_messageFont.get()) : nullptr;
    // CLR_INVALID marks that the colour was left alone, so the restore below is skipped for it.
    const COLORREF oldColor = m_messageColor != kKeepColor ? dc.SetTextColor(m_messageColor) : CLR_INVALID;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // DT_CALCRECT overwrites the rectangle it is given and takes its width as the wrapping limit,
    // hence a copy of the client rectangle.
    CRect measured = m_rcClient;
    dc.DrawText(m_message, measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    CRect at = measured;
    // Centres the block: with a client area 0 to 800 wide and text measured as 200 wide from 0,
    // the offset is (800 - 200) / 2 = 300.
    at.OffsetRect((m_rcClient.left + m_rcClient.right - measured.Width()) / 2 - measured.left,
                  (m_rcClient.top + m_rcClient.bottom - measured.Height()) / 2 - measured.top);
    dc.DrawText(m_message, at, DT_CENTER | DT_WORDBREAK);
    dc.SetBkMode(oldMode);
    if (oldColor != CLR_INVALID)
        dc.SetTextColor(oldColor);
    if (oldFont)
        dc.SelectFont(oldFont);
}

// The buffer is laid out for the full tile height and each line sits at its own position in it,
// even when only yBegin to yEnd - 1 are written; the caller must start reading at line yBegin.
// Lines outside that range keep old content. Answers false only when the buffer cannot be had
// after the caches were emptied.
bool Top50MapServer::AssembleStrip(Top50Cache& cache, unsigned row, unsigned col0, unsigned col1,
                                   std::size_t yBegin, std::size_t yEnd)
{
    const Top50Header& h = cache.GetMap()->Header();
    const std::size_t tw = h.tileWidth, th = h.tileHeight;
    const std::size_t stripWidth = (col1 - col0 + 1) * tw;
    const std::size_t needed = stripWidth * th;
    if (m_strip.size() < needed) {
        try {
            m_strip.resize(needed);
        } catch (const std::bad_alloc&) {
            // Decoded tiles give way to the picture, once.
            for (auto& [scale, list] : m_maps)
                for (auto& c : list)
                    c->Clear();
            // The swap really frees the old buffer, which clear() would not; otherwise growing
            // would need the old and the new block at the same time.
            std::vector<std::uint32_t>().swap(m_strip);
            try {
                m_strip.resize(needed);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    }
    // Packs entries as blue in the low byte, then green, then red, the order of a 32-bit BI_RGB
    // bitmap. Entries past the map's colour count stay 0, so such an index draws black.
    std::uint32_t palette[256] = {};
    for (int i = 0; i < std::min<int>(h.colours, 256); ++i)
        palette[i] =
            h.palette[i][0] | (std::uint32_t{h.palette[i][1]} << 8) | (std::uint32_t{h.palette[i][2]} << 16);
    const std::size_t plane = tw * th;
    for (unsigned col = col0; col <= col1; ++col) {
        const std::span<const std::uint8_t> tile = cache.GetTile(col, row);
        // A tile shorter than the header's tile size counts as absent, so the loops below do not
        // read past its end.
        const bool present = !tile.empty() && tile.size() >= h.tileBytes;
        std::uint32_t* out = m_strip.data() + yBegin * stripWidth + (col - col0) * tw;
        for (std::size_t y = yBegin; y < yEnd; ++y, out += stripWidth) {
            if (!present) {
                std::fill(out, out + tw, 0u);
                continue;
            }
            const std::uint8_t* src = tile.data();
            switch (h.bitsPerPixel) {
            case 4: {
                const std::uint8_t* line = src + y * (tw / 2);
                // The left pixel of each pair is in the low four bits: byte 0x2A gives colour 10
                // for the even x and colour 2 for the odd one.
                for (std::size_t x = 0; x < tw; ++x)
                    out[x] = palette[(x & 1) ? line[x / 2] >> 4 : line[x / 2] & 0x0F];
                break;
            }
            case 8: {
                const std::uint8_t* line = src + y * tw;
                for (std::size_t x = 0; x < tw; ++x)
                    out[x] = palette[line[x]];
                break;
            }
            // Full-colour tiles hold three whole planes, red, green and blue, one after the other,
            // not interleaved pixels.
            case 24: {
                const std::uint8_t* red = src + y * tw;
                const std::uint8_t* green = red + plane;
                const std::uint8_t* blue = green + plane;
                for (std::size_t x = 0; x < tw; ++x)
                    out[x] = blue[x] | (std::uint32_t{green[x]} << 8) | (std::uint32_t{red[x]} << 16);
                break;
            }
            default:
                std::fill(out, out + tw, 0u);
                break;
            }
        }
    }
    return true;
}

// Sums each box of factor x factor pixels first and divides at the end, so boxes that straddle two
// tiles come out right. The factor must be a power of 2, because box numbers are found by
// shifting.
bool Top50MapServer::ReduceStrip(Top50Cache& cache, unsigned row, unsigned col0, unsigned col1,
                                 unsigned factor)
{
    const Top50Header& h = cache.GetMap()->Header();
    const std::size_t tw = h.tileWidth, th = h.tileHeight;
    const std::size_t width = (col1 - col0 + 1) * tw;
    // Rounded up so that leftover pixels get a box of their own: 130 pixels at factor 4 make 33
    // boxes, the last one 2 pixels wide.
    const std::size_t rw = (width + factor - 1) / factor, rh = (th + factor - 1) / factor;
    if (m_reduced.size() < rw * rh || m_sums.size() < rw * rh) {
        try {
            // Taking the larger size keeps resize from shrinking a buffer that is already big
            // enough while the other one grows.
            m_reduced.resize(std::max(m_reduced.size(), rw * rh));
            m_sums.resize(std::max(m_sums.size(), rw * rh));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // The three channels of a box add up in one word, 21 bits each: a box of 64 x 64
    // pixels of 255 stays below 2^21.
    static_assert(kMaxZoom < 128, "boxes of at most 64 x 64 pixels");
    constexpr unsigned kLane = 21;
    constexpr std::uint64_t kLaneMask = (std::uint64_t{1} << kLane) - 1;
    // Colours are spread over the three lanes in advance, so one 64-bit addition adds blue, green
    // and red of a pixel together.
    std::uint64_t palette[256] = {};
    for (int i = 0; i < std::min<int>(h.colours, 256); ++i)
        palette[i] = h.palette[i][0] | (std::uint64_t{h.palette[i][1]} << kLane) |
                     (std::uint64_t{h.palette[i][2]} << (2 * kLane));
    // The buffer still holds the sums of the previous row of tiles, and the tiles below only add
    // to it.
    std::fill_n(m_sums.begin(), rw * rh, std::uint64_t{0});
    const unsigned shift = static_cast<unsigned>(std::countr_zero(factor)); // a power of 2
    // When the factor divides the tile width, no box crosses from one tile to the next and whole
    // boxes can be summed at once. Otherwise one can: at width 130 and factor 4, box 32 holds
    // pixels 128 to 131, two from each of the first two tiles, so every pixel looks up its box.
    const bool aligned = tw % factor == 0;
    const std::size_t plane = tw * th;
    // The tile's pixels go straight from its bytes into the sums of their boxes; absent
    // tiles add nothing, their pixels count as black.
    const auto add = [&](std::size_t base, auto pixel) {
        for (std::size_t y = 0; y < th; ++y) {
            std::uint64_t* sums = m_sums.data() + (y >> shift) * rw + (base >> shift);
            if (aligned) {
                for (std::size_t x = 0; x < tw; x += factor) {
                    std::uint64_t box = 0;
                    for (std::size_t k = 0; k < factor; ++k)
                        box += pixel(x + k, y);
                    sums[x >> shift] += box;
                }
            } else {
                std::uint64_t* all = m_sums.data() + (y >> shift) * rw;
                for (std::size_t x = 0; x < tw; ++x)
                    all[(base + x) >> shift] += pixel(x, y);
            }
        }
    };
    for (unsigned col = col0; col <= col1; ++col) {
        const std::span<const std::uint8_t> tile = cache.GetTile(col, row);
        if (tile.empty() || tile.size() < h.tileBytes)
            continue;
        const std::uint8_t* src = tile.data();
        const std::size_t base = (col - col0) * tw;
        switch (h.bitsPerPixel) {
        case 4:
            add(base, [&](std::size_t x, std::size_t y) {
                const std::uint8_t pair = src[y * (tw / 2) + x / 2];
                return palette[(x & 1) ? pair >> 4 : pair & 0x0F];
            });
            break;
        case 8:
            add(base, [&](std::size_t x, std::size_t y) { return palette[src[y * tw + x]]; });
            break;
        case 24:
            add(base, [&](std::size_t x, std::size_t y) {
                const std::size_t at = y * tw + x;
                return src[2 * plane + at] | (std::uint64_t{src[plane + at]} << kLane) |
                       (std::uint64_t{src[at]} << (2 * kLane));
            });
            break;
        default:
            break;
        }
    }
    for (std::size_t ry = 0; ry < rh; ++ry) {
        const std::size_t y0 = ry * factor, y1 = std::min(th, y0 + factor);
        const std::uint64_t* sums = m_sums.data() + ry * rw;
        std::uint32_t* out = m_reduced.data() + ry * rw;
        for (std::size_t rx = 0; rx < rw; ++rx) {
            // The pixels the box really holds: with a strip 130 wide, tiles 130 high and factor 4,
            // the bottom right box has 2 x 2 = 4 instead of 16. Dividing by 16 would darken the
            // edge.
            const auto count =
                static_cast<std::uint32_t>((std::min(width, (rx + 1) * factor) - rx * factor) * (y1 - y0));
            const auto b = static_cast<std::uint32_t>(sums[rx] & kLaneMask);
            const auto g = static_cast<std::uint32_t>((sums[rx] >> kLane) & kLaneMask);
            // No mask is needed, since nothing is stored above the red lane.
            const auto r = static_cast<std::uint32_t>(sums[rx] >> (2 * kLane));
            // Adding half the count rounds to the nearest value: a sum of 10 over 4 pixels gives
            // 12 / 4 = 3.
            out[rx] =
                (b + count / 2) / count | ((g + count / 2) / count) << 8 | ((r + count / 2) / count) << 16;
        }
    }
    return true;
}

// Works back from the rectangle's centre to the map pixel under it, picks the tile rows and
// columns from that and stretches one row at a time. The part of the rectangle outside the map is
// left untouched, and a rectangle wholly outside counts as success. A current map is required.
bool Top50MapServer::DrawRect(CDC& dc, const CRect& rect, double carryX, double carryY)
{
    if (rect.IsRectEmpty())
        return true;
    const Top50Header& h = CurrentMap()->Header();
    const double tw = h.tileWidth, th = h.tileHeight;
    const double rcx = (rect.left + rect.right) / 2.0, rcy = (rect.top + rect.bottom) / 2.0;
    // Zoom is map pixels per screen pixel, so a rectangle centred 100 screen pixels right of the
    // view's centre at zoom 2 lies around the map pixel 200 further right.
    const double acx = m_centerPixelX + carryX + (rcx - ClientCenterX()) * m_dZoom;
    const double acy = m_centerPixelY + carryY + (rcy - ClientCenterY()) * m_dZoom;
    const double aw = rect.Width() * m_dZoom, ah = rect.Height() * m_dZoom;
    const double left = acx - aw / 2, top = acy - ah / 2;
    // Clamped as doubles and converted only later, because a centre far off the map gives negative
    // or huge numbers that do not fit an unsigned.
    const double col0 = std::max(0.0, std::floor(left / tw));
    const double col1 = std::min(h.tilesX - 1.0, std::floor((left + aw - 1) / tw));
    const double row0 = std::max(0.0, std::floor(top / th));
    const double row1 = std::min(h.tilesY - 1.0, std::floor((top + ah - 1) / th));
    if (col0 > col1 || row0 > row1)
        return true;
    // Every tile boundary lands on the same screen pixel whichever strip or rectangle
    // draws it, so strips and the pieces around a moved picture meet without a seam.
    const auto screenX = [&](double px) {
        // The rectangle's centre cancels out here, as acx was derived from it, leaving only the
        // view's centre and the carry. The tiny addend keeps a boundary that should be exactly 300
        // but computes as 299.9999999999 from being floored to 299.
        return static_cast<int>(std::floor(rcx - (acx - px) / m_dZoom + 1e-9));
    };
    const auto screenY = [&](double py) {
        return static_cast<int>(std::floor(rcy - (acy - py) / m_dZoom + 1e-9));
    };
    const int x0 = screenX(col0 * tw), x1 = screenX((col1 + 1) * tw);
    // The cache holds at least what one view needs, or every repaint would decode all.
    const double tiles = (col1 - col0 + 1) * (row1 - row0 + 1);
    if (tiles > m_current->Capacity() && tiles < 1e6)
        m_current->SetCapacity(static_cast<std::uint32_t>(tiles));
    // Far out, the strip is averaged down first so that the stretch reduces at most 2x:
    // stretching a full-resolution strip costs far more than decoding its tiles.
    unsigned factor = 1;
    // Zoom 3 gives factor 2 and leaves a stretch of 1.5; zoom 5 gives factor 4 and leaves 1.25.
    // Zoom 2 itself is still drawn from the full strip.
    if (m_dZoom > 2)
        while (factor < h.tileWidth && factor < h.tileHeight && m_dZoom >= factor * 2.0)
            factor *= 2;
    const int level = dc.SaveDC();
    dc.IntersectClipRect(rect);
    BITMAPINFO info;
    const auto c0 = static_cast<unsigned>(col0), c1 = static_cast<unsigned>(col1);
    info.bmiHeader.biWidth = static_cast<int32_t>((c1 - c0 + 1) * h.tileWidth);
    // A negative height declares the lines as running from top to bottom, as the strip stores
    // them.
    info.bmiHeader.biHeight = -static_cast<int32_t>(h.tileHeight);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bool ok = true;
    for (auto row = static_cast<unsigned>(row0); row <= static_cast<unsigned>(row1); ++row) {
        const int y0 = screenY(row * th), y1 = screenY((row + 1) * th);
        if (y1 <= rect.top || y0 >= rect.bottom || y1 <= y0)
            continue;
        if (factor == 1) {
            // Unscaled, only the rows inside the rectangle are made and go: a pan step
            // draws thin pieces.
            int skip = 0, rows = static_cast<int>(h.tileHeight), destHeight = y1 - y0;
            // Trimming is possible only when one map pixel is one screen pixel both ways. A tile
            // 256 high at y0 = -100, in a rectangle from 0 to 20, skips 100 lines and makes 20. A
            // scaled row is sent whole and cut by the clip region, so its scaling stays the same
            // in every piece.
            if (x1 - x0 == info.bmiHeader.biWidth && destHeight == rows) {
                skip = std::max(0, rect.top - y0);
                rows = destHeight = std::min(rows, rect.bottom - y0) - skip;
            }
            if (!AssembleStrip(*m_current, row, c0, c1, static_cast<std::size_t>(skip),
                               static_cast<std::size_t>(skip + rows))) {
                ok = false;
                // Leaves the loop instead of returning, so that the clip region set above is still
                // restored.
                break;
            }
            BITMAPINFO part = info;
            part.bmiHeader.biHeight = -rows;
            dc.StretchDIBits(x0, y0 + skip, x1 - x0, destHeight, 0, 0, info.bmiHeader.biWidth, rows,
                             m_strip.data() + static_cast<std::size_t>(skip) * info.bmiHeader.biWidth, &part,
                             DIB_RGB_COLORS, SRCCOPY);
            continue;
        }
        const auto width = static_cast<std::size_t>(info.bmiHeader.biWidth);
        if (!ReduceStrip(*m_current, row, c0, c1, factor)) {
            ok = false;
            break;
        }
        BITMAPINFO reduced = info;
        reduced.bmiHeader.biWidth = static_cast<int32_t>((width + factor - 1) / factor);
        reduced.bmiHeader.biHeight = -static_cast<int32_t>((h.tileHeight + factor - 1) / factor);
        dc.StretchDIBits(x0, y0, x1 - x0, y1 - y0, 0, 0, reduced.bmiHeader.biWidth,
                         -reduced.bmiHeader.biHeight, m_reduced.data(), &reduced, DIB_RGB_COLORS, SRCCOPY);
    }
    dc.RestoreDC(level);
    return ok;
}

// Outlines the tiles in view and labels each with its column and row, counted from 0, adding
// "n.a." where the map has no such tile. Needs a current map.
void Top50MapServer::DrawTileGrid(CDC& dc)
{
    const Top50Header& h = CurrentMap()->Header();
    const double tw = h.tileWidth, th = h.tileHeight;
    const double ccx = ClientCenterX(), ccy = ClientCenterY();
    const double halfW = m_rcClient.Width() * m_dZoom / 2, halfH = m_rcClient.Height() * m_dZoom / 2;
    const int c0 = std::max(0, static_cast<int>(std::floor((m_centerPixelX - halfW) / tw)));
    const int c1 =
        std::min(static_cast<int>(h.tilesX), static_cast<int>(std::ceil((m_centerPixelX + halfW) / tw)));
    const int r0 = std::max(0, static_cast<int>(std::floor((m_centerPixelY - halfH) / th)));
    const int r1 =
        std::min(static_cast<int>(h.tilesY), static_cast<int>(std::ceil((m_centerPixelY + halfH) / th)));
    if (c0 > c1 || r0 > r1)
        return;
    const auto gx = [&](int col) {
        return static_cast<int>(std::floor(ccx - (m_centerPixelX - col * tw) / m_dZoom));
    };
    const auto gy = [&](int row) {
        return static_cast<int>(std::floor(ccy - (m_centerPixelY - row * th) / m_dZoom));
    };
    CPen white(PS_SOLID, 3, kWhite), blue(PS_SOLID, 1, kGridBlue);
    // All white lines go down before the first blue one, so no wide white line covers a blue one
    // where they cross.
    for (CPen* pen : {&white, &blue}) {
        CPen* old = dc.SelectObject(pen);
        for (int col = c0; col <= c1; ++col) {
            dc.MoveTo(CPoint(gx(col), gy(r0)));
            dc.LineTo(CPoint(gx(col), gy(r1)));
        }
        for (int row = r0; row <= r1; ++row) {
            dc.MoveTo(CPoint(gx(c0), gy(row)));
            dc.LineTo(CPoint(gx(c1), gy(row)));
        }
        dc.SelectObject(old);
    }
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.GetTextColor();
    for (int row = r0; row < r1; ++row) {
        for (int col = c0; col < c1; ++col) {
            std::wstring text = std::to_wstring(col) + L", " + std::to_wstring(row);
            if (!CurrentMap()->HasTile(static_cast<unsigned>(col), static_cast<unsigned>(row)))
                text += L" n.a.";
            CRect cell(gx(col), gy(row), gx(col + 1), gy(row + 1));
            cell.DeflateRect(2, 2);
            dc.SetTextColor(kWhite);
            // Shifted white copies below the blue text give it an outline that stays readable on
            // dark map colours.
            for (const CPoint shift : {CPoint(-2, 0), CPoint(-2, -2), CPoint(2, -2), CPoint(2, 2)}) {
                CRect r = cell;
                r.OffsetRect(shift.x, shift.y);
                dc.DrawText(text, r, DT_WORDBREAK);
            }
            dc.SetTextColor(kGridBlue);
            dc.DrawText(text, cell, DT_WORDBREAK);
        }
    }
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
}

// Answers true only when a map was drawn completely. Without a map it shows the message and
// answers false with the draw error still 0, so callers can tell that from a failure. Nothing is
// left to finish later, hence pending is always false.
bool Top50MapServer::Draw(CDC* dc, bool* pending)
{
    if (pending)
        *pending = false;
    m_drawError = 0;
    if (!dc)
        return false;
    if (!m_current) {
        DrawMessage(*dc);
        return false;
    }
    const int oldStretch = dc->SetStretchBltMode(HALFTONE);
    bool ok = true;
    // A printout is drawn whole, neither using the kept picture nor replacing it.
    if (dc->IsPrinting()) {
        ok = DrawRect(*dc, m_rcClient, 0, 0);
    } else {
        CRect clip;
        if (dc->GetClipBox(clip) == ERROR || clip.IsRectEmpty())
            clip = m_rcClient;
        double carryX = 0, carryY = 0;
        CRect moved;
        bool reused = false;
        const CachedPicture* p = m_picture.get();
        // A picture of another map or zoom cannot be moved into place, only decoded anew.
        if (p && p->map == CurrentMap() && p->zoom == m_dZoom && p->bitmap) {
            const double offX = (ClientCenterX() - (p->client.left + p->client.right) / 2.0) +
                                (p->centerX - m_centerPixelX) / m_dZoom;
            const double offY = (ClientCenterY() - (p->client.top + p->client.bottom) / 2.0) +
                                (p->centerY - m_centerPixelY) / m_dZoom;
            // A picture can only be moved by whole screen pixels. If the centre goes 10.5 map
            // pixels right at zoom 2, the offset is -5.25, rounded to -5, and the carry becomes
            // -0.25 * 2 = -0.5. The new pieces are then drawn around a centre 10 map pixels on,
            // exactly 5 screen pixels from the old one.
            const double ix = std::floor(offX + 0.5), iy = std::floor(offY + 0.5);
            // The new pixels continue the old picture's grid: the remainder of the offset
            // moves the centre they are drawn around.
            carryX = (offX - ix) * m_dZoom;
            carryY = (offY - iy) * m_dZoom;
            moved = p->clip;
            moved.OffsetRect(static_cast<int>(ix), static_cast<int>(iy));
            CRect common;
            if (std::abs(ix) < 1e8 && std::abs(iy) < 1e8 && common.IntersectRect(moved, clip)) {
                dc->BitBlt(common.left, common.top, common.Width(), common.Height(), p->dc.get(),
                           common.left - moved.left, common.top - moved.top, SRCCOPY);
                reused = true;
                // Left and right pieces take the full height, top and bottom only the width
                // between them, so nothing is drawn twice. Pieces without area return at once from
                // DrawRect.
                const CRect pieces[4] = {
                    CRect(clip.left, clip.top, common.left, clip.bottom),
                    CRect(common.right, clip.top, clip.right, clip.bottom),
                    CRect(common.left, clip.top, common.right, common.top),
                    CRect(common.left, common.bottom, common.right, clip.bottom),
                };
                for (const CRect& piece : pieces)
                    ok = DrawRect(*dc, piece, carryX, carryY) && ok;
                // The old picture held everything asked for. It is kept as it is, since it may be
                // larger than this clip box and serve later repaints too.
                if (common == clip) {
                    dc->SetStretchBltMode(oldStretch);
                    if (m_bTileGrid)
                        DrawTileGrid(*dc);
                    return true;
                }
            }
        }
        if (!reused) {
            carryX = carryY = 0;
            ok = DrawRect(*dc, clip, 0, 0);
        }
        // Must come before the tile grid: a grid copied into the picture would move along with it
        // and remain after being switched off.
        if (ok)
            KeepPicture(*dc, clip, carryX, carryY);
    }
    dc->SetStretchBltMode(oldStretch);
    if (!ok) {
        m_drawError = kDrawOutOfMemory;
        // After a failure the next Draw starts from the tiles again instead of building on a
        // picture from before it.
        m_picture.reset();
        return false;
    }
    if (m_bTileGrid)
        DrawTileGrid(*dc);
    return true;
}

// The picture is handed back to m_picture only after the copy has succeeded, so one stored here
// always has its context and bitmap. A failure on the way just leaves none: this drawing stands,
// and the next one decodes the whole clip box.
void Top50MapServer::KeepPicture(CDC& dc, const CRect& clip, double carryX, double carryY)
{
    // Panning usually repeats the same clip size, so the bitmap is used again instead of being
    // created at every step.
    auto picture =
        m_picture && m_picture->clip.Width() == clip.Width() && m_picture->clip.Height() == clip.Height()
            ? std::move(m_picture)
            : std::make_unique<CachedPicture>();
    // Frees a picture of the wrong size before the new bitmap is created, so the two need not fit
    // in memory together.
    m_picture.reset();
    if (!picture->dc) {
        picture->dc = dc.CreateCompatibleDC();
        if (!picture->dc)
            return;
        picture->bitmap = dc.CreateCompatibleBitmap(clip.Width(), clip.Height());
        if (!picture->bitmap)
            return;
        picture->dc->SelectBitmap(picture->bitmap.get());
    }
    if (!picture->dc->BitBlt(0, 0, clip.Width(), clip.Height(), &dc, clip.left, clip.top, SRCCOPY))
        return;
    picture->map = CurrentMap();
    picture->zoom = m_dZoom;
    // Stores the centre the pixels were really drawn around, carry included. The next offset is
    // measured from it, so rounding remainders do not add up over many small pans.
    picture->centerX = m_centerPixelX + carryX;
    picture->centerY = m_centerPixelY + carryY;
    picture->clip = clip;
    picture->client = m_rcClient;
    m_picture = std::move(picture);
}

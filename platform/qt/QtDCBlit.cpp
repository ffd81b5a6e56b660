// Bitmaps and blits of CQtDC: compatible device contexts and bitmaps, DIB sections, the
// raster operations of BitBlt and StretchBlt, AlphaBlend, StretchDIBits and GetDIBits.
#include <algorithm>
#include <cstring>

#include <QPainter>

#include "platform/qt/Bitmap.h"
#include "platform/qt/QtDC.h"
#include "platform/qt/detail/DCImpl.h"
#include "platform/qt/detail/Pixels.h"

using platform::qt::detail::DCState;
using platform::qt::detail::PixelSource;
using platform::qt::detail::RasterTarget;
using platform::qt::detail::Surface;

namespace {

// The largest bitmap the graphics interface makes: 2 GB of 32-bit pixels.
constexpr int64_t kMaxBitmapBytes = INT32_MAX;

bool SizeAllowed(int width, int height)
{
    // Bounds the pixel data rather than either side: 23170 x 23170 takes 2,147,395,600 bytes and
    // passes, 23171 x 23171 takes 2,147,580,964 and is refused. Zero and negative sizes are
    // refused too.
    return width > 0 && height > 0 && int64_t{width} * height * 4 <= kMaxBitmapBytes;
}

// The device rectangle of a logical one, ordered; `flipped` tells the directions that
// were reversed.
QRect DeviceRect(const CQtDC& dc, int x, int y, int width, int height)
{
    // Both corners go through the mapping, so scaling and reversed axes are accounted for, and
    // min/max puts the result in order. QRect's second corner is inclusive, hence the -1: with an
    // identity mapping, x = 10 and width = 5 give columns 10 to 14, and width = -5 gives 5 to 9.
    CPoint corners[2] = {{x, y}, {x + width, y + height}};
    dc.LPtoDP(corners, 2);
    return QRect(QPoint(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y)),
                 QPoint(std::max(corners[0].x, corners[1].x) - 1, std::max(corners[0].y, corners[1].y) - 1));
}

// Runs a ternary raster operation of the pattern and `source` (its pixel (0, 0) at the
// device position `sourceOrigin`; null when the operation reads none) on `area`.
void RopArea(Surface& surface, const DCState& state, const QRect& area, const QImage* source,
             QPoint sourceOrigin, uint8_t code, const PixelSource& pattern)
{
    QRect rect = area & platform::qt::detail::ClipBounds(surface, state);
    // Device pixels with no source pixel under them are left as they are. This also keeps the row
    // pointers below inside the source image.
    if (source)
        rect &= source->rect().translated(sourceOrigin);
    if (rect.isEmpty())
        return;
    // One operation may have to run on more than one image. Each target's origin is the device
    // position of its pixel (0, 0), so subtracting it turns device coordinates into that image's
    // own.
    RasterTarget targets[2];
    const int n = platform::qt::detail::RasterTargets(surface, rect, targets);
    // A clip of a single rectangle is fully applied by the intersection with ClipBounds. Only a
    // clip of several rectangles needs the test for each pixel.
    const bool complexClip = state.clipped && state.clip.rectCount() > 1;
    const bool usesPattern = platform::qt::detail::Rop3UsesPattern(code);
    for (int t = 0; t < n; ++t) {
        QImage& image = *targets[t].image;
        // An RGB32 image must keep 0xFF in its top byte, so each write forces it. In the other
        // format the top byte is alpha and goes through the operation like a colour byte.
        const bool opaque = image.format() == QImage::Format_RGB32;
        const QRect local = rect.translated(-targets[t].origin) & image.rect();
        // These codes are source copy, S & D, S | D and ~S | D. They need neither pattern nor clip
        // test, so whole rows can run without the lookups for each pixel in the general loop
        // below.
        if (source && !complexClip && !usesPattern &&
            (code == 0xCC || code == 0x88 || code == 0xEE || code == 0xBB)) {
            // The blits of masks and images, row by row.
            const uint32_t alpha = opaque ? 0xFF000000u : 0;
            // Source column under the first pixel written. With local.left() = 5, a target origin
            // of 100 and a source origin of 90, device column 105 reads source column 15.
            const int from = local.left() + targets[t].origin.x() - sourceOrigin.x();
            for (int y = local.top(); y <= local.bottom(); ++y) {
                auto* d = reinterpret_cast<uint32_t*>(image.scanLine(y)) + local.left();
                const auto* sp = reinterpret_cast<const uint32_t*>(
                                     source->constScanLine(y + targets[t].origin.y() - sourceOrigin.y())) +
                                 from;
                const int count = local.width();
                switch (code) {
                case 0xCC:
                    for (int i = 0; i < count; ++i)
                        d[i] = sp[i] | alpha;
                    break;
                case 0x88:
                    for (int i = 0; i < count; ++i)
                        d[i] = (sp[i] & d[i]) | alpha;
                    break;
                case 0xEE:
                    for (int i = 0; i < count; ++i)
                        d[i] = sp[i] | d[i] | alpha;
                    break;
                default:
                    for (int i = 0; i < count; ++i)
                        d[i] = ~sp[i] | d[i] | alpha;
                    break;
                }
            }
            continue;
        }
        for (int y = local.top(); y <= local.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            const int dy = y + targets[t].origin.y();
            const uint32_t* sourceRow =
                source ? reinterpret_cast<const uint32_t*>(source->constScanLine(dy - sourceOrigin.y()))
                       : nullptr;
            for (int x = local.left(); x <= local.right(); ++x) {
                const int dx = x + targets[t].origin.x();
                if (complexClip && !state.clip.contains(QPoint(dx, dy)))
                    continue;
                uint32_t p = 0;
                // Where the pattern has no pixel, the destination stands in for it, so a plain
                // pattern copy (0xF0) leaves that pixel unchanged.
                if (usesPattern && !pattern.At(dx, dy, p))
                    p = row[x];
                // Without a source, s is a placeholder: callers pass null only for codes that do
                // not read the source.
                const uint32_t s = sourceRow ? sourceRow[dx - sourceOrigin.x()] : 0;
                const uint32_t r = platform::qt::detail::Rop3(code, p, s, row[x]);
                row[x] = opaque ? (r | 0xFF000000u) : r;
            }
        }
    }
}

// The part of a device context's image a blit reads, scaled to the destination's size.
bool SourcePixels(const QImage& image, const QRect& from, QSize to, int stretchMode, QImage& out,
                  QPoint& origin)
{
    if (from.isEmpty() || to.isEmpty())
        return false;
    // Without scaling, `out` shares the whole image and `origin` is where its pixel (0, 0) lies
    // relative to the destination's top left. Callers add that corner: from (30, 20) to (100, 50)
    // gives a source origin of (70, 30), so device pixel (100, 50) reads (30, 20).
    if (from.size() == to) {
        // Read in place unless it is the image being written.
        out = image;
        origin = -from.topLeft();
        return true;
    }
    // copy() fills whatever part of `from` lies outside the image with zero pixels, so a scaled
    // blit writes those, while an unscaled one skips them in RopArea.
    QImage part = image.copy(from);
    out = part.scaled(to, Qt::IgnoreAspectRatio,
                      stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
    origin = QPoint(0, 0);
    return true;
}

} // namespace

std::unique_ptr<CDC> CQtDC::CreateCompatibleDC() const
{
    auto surface = std::make_shared<Surface>();
    surface->memory = true;
    surface->dpiX = m_surface->dpiX;
    surface->dpiY = m_surface->dpiY;
    // The constructor that takes a surface is protected, so std::make_unique cannot reach it. The
    // new surface has no image yet; until it gets one, StretchBlt and AlphaBlend refuse it as a
    // source.
    return std::unique_ptr<CDC>(new CQtDC(std::move(surface)));
}

std::unique_ptr<CBitmap> CQtDC::CreateCompatibleBitmap(int width, int height) const
{
    if (!SizeAllowed(width, height))
        return nullptr;
    // The image may be a reused one, so the fill below must run in both cases to give the bitmap
    // defined contents, opaque black.
    QImage image = CQtBitmap::TakeKeptImage(width, height);
    if (image.isNull())
        image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    image.fill(0xFF000000u);
    return std::make_unique<CQtBitmap>(std::move(image), false);
}

std::unique_ptr<CBitmap> CQtDC::CreateDIBSection(int width, int height) const
{
    if (!SizeAllowed(width, height))
        return nullptr;
    // This format gives the section a real alpha byte, which the blits here keep instead of
    // forcing to 0xFF. It starts at zero, which is fully transparent.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    image.fill(0u);
    return std::make_unique<CQtBitmap>(std::move(image), true);
}

bool CQtDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop)
{
    // The extents are logical and each device context maps its own, so the device sizes can still
    // differ, in which case the pixels are scaled.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool CQtDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                       DWORD rop)
{
    if (!m_surface->IsReady())
        return false;
    // Bits 16 to 23 of a raster operation hold its truth table, the only part used here: SRCCOPY,
    // 0x00CC0020, gives 0xCC. Flags in the top byte are dropped.
    const uint8_t code = static_cast<uint8_t>(rop >> 16);
    const QRect area = DeviceRect(*this, x, y, width, height);
    const PixelSource pattern = m_impl->BrushSource(m_impl->Brush());
    // This comes before any look at `source`, so operations such as PATCOPY or BLACKNESS work with
    // a null one.
    if (!platform::qt::detail::Rop3UsesSource(code)) {
        RopArea(*m_surface, m_impl->state, area, nullptr, QPoint(), code, pattern);
        return true;
    }
    auto* from = dynamic_cast<CQtDC*>(source);
    if (!from || !from->m_surface->image || !from->m_surface->IsReady())
        return false;
    // The source rectangle goes through the source's own mapping, not this device context's.
    const QRect fromArea = DeviceRect(*from, sx, sy, sw, sh);
    QImage pixels;
    QPoint origin;
    if (!SourcePixels(*from->m_surface->image, fromArea, area.size(), m_impl->state.stretchMode, pixels,
                      origin))
        return false;
    // Copies onto a page go to the page as an image.
    if (m_surface->printer && code == 0xCC) {
        QPainter* p = platform::qt::detail::ReadyPainter(*m_surface, m_impl->state);
        // -origin leads back to the part to draw: the source rectangle's corner when `pixels` is
        // the whole image, (0, 0) when it is the scaled part.
        p->drawImage(area.topLeft(), pixels, QRect(-origin, area.size()));
        return true;
    }
    // RopArea reads source rows as 32-bit words, so any other format has to be converted first.
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Reading the image being written: from a copy.
    if (from->m_surface->image == m_surface->image && pixels.constBits() == m_surface->image->constBits())
        pixels = pixels.copy();
    RopArea(*m_surface, m_impl->state, area, &pixels, area.topLeft() + origin, code, pattern);
    return true;
}

bool CQtDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    const uint8_t code = static_cast<uint8_t>(rop >> 16);
    // There is no source argument here, so a code that reads one is refused instead of running
    // with zeros.
    if (!m_surface->IsReady() || platform::qt::detail::Rop3UsesSource(code))
        return false;
    RopArea(*m_surface, m_impl->state, DeviceRect(*this, x, y, width, height), nullptr, QPoint(), code,
            m_impl->BrushSource(m_impl->Brush()));
    return true;
}

namespace {

// One pixel of AlphaBlend: the source scaled by the constant alpha, then laid over what
// its alpha leaves of the destination, each step rounded.
uint32_t BlendPixel(uint32_t src, uint32_t dst, uint32_t constant, bool perPixel, bool opaque)
{
    uint32_t scaled[4];
    for (int c = 0; c < 4; ++c)
        scaled[c] = (((src >> (8 * c)) & 0xFF) * constant + 127) / 255;
    // Without per-pixel alpha the source's top byte is ignored and the constant alone decides how
    // much of the destination stays.
    if (!perPixel)
        scaled[3] = constant;
    const uint32_t keep = 255 - scaled[3];
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t sc = perPixel ? scaled[c] : 0;
        // With per-pixel alpha the source is already premultiplied, so its scaled value is added
        // as it is. Otherwise both products are summed before a single rounding: source 200 over
        // 100 at constant 128 gives (25600 + 12700 + 127) / 255 = 150.
        uint32_t v =
            perPixel
                ? sc + (((dst >> (8 * c)) & 0xFF) * keep + 127) / 255
                : ((((src >> (8 * c)) & 0xFF) * constant) + ((dst >> (8 * c)) & 0xFF) * keep + 127) / 255;
        // A source colour larger than its alpha can push the sum past 255: colour 255 with alpha 0
        // over 255 makes 510. Without the limit the excess would spill into the next channel.
        out |= std::min(v, 255u) << (8 * c);
    }
    const uint32_t alpha = opaque ? 255 : std::min(255u, scaled[3] + ((dst >> 24) * keep + 127) / 255);
    return out | alpha << 24;
}

} // namespace

bool CQtDC::AlphaBlend(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                       BLENDFUNCTION blend)
{
    auto* from = dynamic_cast<CQtDC*>(source);
    if (!m_surface->IsReady() || !from || !from->m_surface->image || blend.BlendOp != AC_SRC_OVER ||
        width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return false;
    const QRect area = DeviceRect(*this, x, y, width, height);
    const QRect fromArea = DeviceRect(*from, sx, sy, sw, sh);
    // Unlike StretchBlt, a source rectangle that reaches even partly outside the image fails the
    // whole call.
    if (!from->m_surface->image->rect().contains(fromArea))
        return false;
    // A single source pixel (a tint) is not scaled up: every output channel then depends
    // only on the same channel of the destination, so a table per channel gives it.
    const bool single =
        fromArea.width() == 1 && fromArea.height() == 1 && from->m_surface->image->depth() == 32;
    QImage pixels;
    QPoint origin;
    uint32_t only = 0;
    // Premultiplied pixels scale without changing their meaning.
    if (single) {
        // The pixel is read before anything is written, so the source may be the very image being
        // drawn on.
        only = reinterpret_cast<const uint32_t*>(
            from->m_surface->image->constScanLine(fromArea.top()))[fromArea.left()];
    } else if (!SourcePixels(*from->m_surface->image, fromArea, area.size(), COLORONCOLOR, pixels, origin)) {
        return false;
    }
    const QPoint sourceOrigin = area.topLeft() + origin;
    const QRect rect = area & platform::qt::detail::ClipBounds(*m_surface, m_impl->state);
    RasterTarget targets[2];
    const int n = platform::qt::detail::RasterTargets(*m_surface, rect, targets);
    const uint32_t constant = blend.SourceConstantAlpha;
    const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
    const bool complexClip = m_impl->state.clipped && m_impl->state.clip.rectCount() > 1;
    for (int t = 0; t < n; ++t) {
        QImage& image = *targets[t].image;
        const bool opaque = image.format() == QImage::Format_RGB32;
        const QRect local = rect.translated(-targets[t].origin) & image.rect();
        // The table depends on `opaque`, which can differ between targets, so it is built anew for
        // each.
        uint8_t table[4][256];
        if (single) {
            for (uint32_t v = 0; v < 256; ++v) {
                // Multiplying by 0x01010101 repeats v in all four bytes (0x40 becomes 0x40404040),
                // so one BlendPixel call fills an entry for every channel.
                const uint32_t out = BlendPixel(only, v * 0x01010101u, constant, perPixel, opaque);
                for (int c = 0; c < 4; ++c)
                    table[c][v] = static_cast<uint8_t>(out >> (8 * c));
            }
        }
        for (int yy = local.top(); yy <= local.bottom(); ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(yy));
            const int dy = yy + targets[t].origin.y();
            if (single) {
                for (int xx = local.left(); xx <= local.right(); ++xx) {
                    if (complexClip && !m_impl->state.clip.contains(QPoint(xx + targets[t].origin.x(), dy)))
                        continue;
                    const uint32_t dst = row[xx];
                    row[xx] = uint32_t{table[0][dst & 0xFF]} | uint32_t{table[1][(dst >> 8) & 0xFF]} << 8 |
                              uint32_t{table[2][(dst >> 16) & 0xFF]} << 16 |
                              uint32_t{table[3][dst >> 24]} << 24;
                }
                continue;
            }
            // If source and destination are one image and no scaling took place, `pixels` still
            // shares its data. The scanLine() call above then detaches the destination, so reads
            // go on from the pixels as they were before the blend.
            const auto* s = reinterpret_cast<const uint32_t*>(pixels.constScanLine(dy - sourceOrigin.y()));
            for (int xx = local.left(); xx <= local.right(); ++xx) {
                const int dx = xx + targets[t].origin.x();
                if (complexClip && !m_impl->state.clip.contains(QPoint(dx, dy)))
                    continue;
                row[xx] = BlendPixel(s[dx - sourceOrigin.x()], row[xx], constant, perPixel, opaque);
            }
        }
    }
    return true;
}

namespace {

// The rows of a device-independent bitmap as a top-down image of raw 32-bit words.
QImage DecodeDib(const void* bits, const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int width = h.biWidth;
    const int height = std::abs(h.biHeight);
    const int bpp = h.biBitCount;
    // Only uncompressed bitmaps of these depths are decoded; others, 16-bit ones included, give a
    // null image, which makes StretchDIBits return 0.
    if (width <= 0 || height <= 0 || h.biCompression != BI_RGB ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || !SizeAllowed(width, height))
        return QImage();
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits need 15 bytes and take 16. The
    // caller's buffer must hold height times this many bytes, as its length is not passed in.
    const size_t stride = ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
    // A biClrUsed of zero means a full colour table, 1 << bpp entries. Larger counts are cut to
    // that size.
    const int colors =
        bpp <= 8 ? (h.biClrUsed ? int(std::min<uint32_t>(h.biClrUsed, 1u << bpp)) : 1 << bpp) : 0;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const auto* data = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first, so the rows are reversed; a
        // negative one means they are already top-down.
        const int sourceRow = h.biHeight > 0 ? height - 1 - y : y;
        const uint8_t* row = data + size_t(sourceRow) * stride;
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            uint32_t value = 0;
            if (bpp == 32) {
                // memcpy is used because the caller's buffer need not be aligned for 32-bit reads.
                // The top byte comes along unchanged.
                std::memcpy(&value, row + size_t(x) * 4, 4);
            } else if (bpp == 24) {
                value = uint32_t{row[x * 3]} | uint32_t{row[x * 3 + 1]} << 8 | uint32_t{row[x * 3 + 2]} << 16;
            } else {
                const int bitPos = x * bpp;
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, so the low half of that byte.
                const int index = (row[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1 << bpp) - 1);
                // An index beyond the colour table is not looked up and leaves the value zero.
                if (index < colors) {
                    const RGBQUAD& q = info->bmiColors[index];
                    value = uint32_t{q.rgbBlue} | uint32_t{q.rgbGreen} << 8 | uint32_t{q.rgbRed} << 16;
                }
            }
            out[x] = value;
        }
    }
    return image;
}

} // namespace

int CQtDC::StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                         const void* bits, const BITMAPINFO* info, unsigned usage, DWORD rop)
{
    if (!bits || !info || usage != DIB_RGB_COLORS || !m_surface->IsReady())
        return 0;
    QImage dib = DecodeDib(bits, info);
    if (dib.isNull())
        return 0;
    // Source coordinates count from the bottom row of a bottom-up bitmap.
    const int top = info->bmiHeader.biHeight > 0 ? dib.height() - sy - sh : sy;
    const QRect fromArea = QRect(sx, top, sw, sh).normalized() & dib.rect();
    const QRect area = DeviceRect(*this, x, y, width, height);
    const uint8_t code = static_cast<uint8_t>(rop >> 16);
    QImage pixels;
    QPoint origin;
    const bool copy32 = info->bmiHeader.biBitCount == 32 && code == 0xCC;
    // DecodeDib leaves the top byte zero for the smaller depths, which would turn the pixels
    // transparent in a destination with alpha. This must happen before scaling, which works on
    // premultiplied pixels.
    if (!copy32) {
        // Only 32-bit pixels carry alpha bytes a copy keeps.
        for (int yy = 0; yy < dib.height(); ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(dib.scanLine(yy));
            for (int xx = 0; xx < dib.width(); ++xx)
                row[xx] |= 0xFF000000u;
        }
    }
    if (!SourcePixels(dib, fromArea, area.size(), m_impl->state.stretchMode, pixels, origin))
        return 0;
    if (m_surface->printer && code == 0xCC) {
        QPainter* p = platform::qt::detail::ReadyPainter(*m_surface, m_impl->state);
        // RGB32 has no alpha, so the picture covers the page as opaque even when its 32-bit source
        // has zero top bytes.
        p->drawImage(area.topLeft(), pixels.convertToFormat(QImage::Format_RGB32),
                     QRect(-origin, area.size()));
        // The result is the number of source rows used after cropping to the bitmap, not the
        // height drawn.
        return fromArea.height();
    }
    RopArea(*m_surface, m_impl->state, area, &pixels, area.topLeft() + origin, code,
            m_impl->BrushSource(m_impl->Brush()));
    return fromArea.height();
}

int CQtDC::GetDIBits(CBitmap& bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO& info) const
{
    auto* qt = dynamic_cast<CQtBitmap*>(&bitmap);
    if (!qt)
        return 0;
    const QImage& image = qt->Image();
    BITMAPINFOHEADER& h = info.bmiHeader;
    const bool topDown = h.biHeight < 0;
    // Without a buffer this is a query: it fills in the header for the 32-bit, bottom-up form
    // (positive height) and returns the number of rows.
    if (!bits) {
        h = BITMAPINFOHEADER();
        h.biWidth = image.width();
        h.biHeight = image.height();
        h.biBitCount = 32;
        h.biSizeImage = uint32_t(image.width()) * uint32_t(image.height()) * 4;
        return image.height();
    }
    // Rows are copied without conversion, so depth and width must match exactly. Checking `start`
    // here also keeps the unsigned subtraction below from wrapping.
    if (h.biBitCount != 32 || h.biWidth != image.width() || start >= unsigned(image.height()))
        return 0;
    const unsigned count = std::min(lines, unsigned(image.height()) - start);
    auto* out = static_cast<uint8_t*>(bits);
    for (unsigned i = 0; i < count; ++i) {
        // Line i of the result counts from the top of a top-down result, else from the
        // bottom of the image.
        const unsigned line = start + i;
        const int y = topDown ? int(line) : image.height() - 1 - int(line);
        // Lines are packed from the start of the buffer whatever `start` is. Rows of 32-bit pixels
        // need no padding, so the stride is exactly width * 4.
        std::memcpy(out + size_t(i) * size_t(image.width()) * 4, image.constScanLine(y),
                    size_t(image.width()) * 4);
    }
    return int(count);
}

/*
 * Cuts a strip of square symbols into an image list and draws single symbols centred on a point.
 * The screen uses the image list's own transparency; a printer gets two blits from a memory copy,
 * which is made on first use and kept for later symbols. If that copy cannot be made, printing
 * falls back to the image list. Symbol size and count stay 0 when loading fails, which makes Draw
 * refuse each index.
 */
#include "mapview/view/GarminSymbolServer.h"

#include <string_view>

#include "mapview/view/detail/PaletteBitmap.h"
#include "resources/Bitmaps.h"

namespace {

// Marks the transparent pixels of the strip, both for the image list and for the printer copy.
constexpr COLORREF kMaskColor = RGB(255, 0, 255);

// The strip, decoded; empty when it is missing or damaged.
bool LoadStrip(mapview::detail::PaletteBitmap& strip)
{
    std::string_view file;
    return FindBitmapResource(kWaypointSymbolsBitmap, file) && strip.Decode(file);
}

} // namespace

GarminSymbolServer::GarminSymbolServer()
{
    mapview::detail::PaletteBitmap strip;
    if (!LoadStrip(strip))
        return;
    // The strip's height is also the width of one symbol: a strip 16 high and 48 wide holds three
    // symbols.
    const int side = strip.GetHeight();
    if (!m_images.Create(side, side) || m_images.Add(strip, kMaskColor) < 0)
        return;
    m_width = side;
    m_height = side;
}

GarminSymbolServer::~GarminSymbolServer() = default;

CSize* GarminSymbolServer::GetSymbolSize(CSize* out)
{
    if (out)
        *out = CSize(m_width, m_height);
    return out;
}

bool GarminSymbolServer::Draw(CDC* dc, int x, int y, int index)
{
    if (!dc || index < 0 || index >= GetCount())
        return false;
    // The point is the symbol's centre: with a width of 16 and x = 100 the symbol starts at 92.
    const int left = x - m_width / 2;
    const int top = y - m_height / 2;
    if (dc->IsPrinting() && DrawOnPrinter(*dc, left, top, index))
        return true;
    return m_images.Draw(*dc, index, CPoint(left, top), ILD_TRANSPARENT);
}

bool GarminSymbolServer::DrawOnPrinter(CDC& dc, int left, int top, int index)
{
    // A failed copy leaves m_printDC null, so the next printed symbol tries again.
    if (!m_printDC && !MakePrinterCopy(dc))
        return false;
    const int column = index * m_width;
    // Not source or destination whitens the opaque pixels; and-ing the image over white
    // then leaves the map showing through the transparent ones.
    if (!dc.BitBlt(left, top, m_width, m_height, m_printDC.get(), column, m_height, MERGEPAINT))
        return false;
    dc.BitBlt(left, top, m_width, m_height, m_printDC.get(), column, 0, SRCAND);
    return true;
}

bool GarminSymbolServer::MakePrinterCopy(const CDC& printer)
{
    mapview::detail::PaletteBitmap strip;
    if (GetCount() == 0 || !LoadStrip(strip))
        return false;
    const int width = GetCount() * m_width;
    std::unique_ptr<CDC> memory = printer.CreateCompatibleDC();
    // Twice the symbol height: row y of the strip fills row y with its colours and row y +
    // m_height with its mask.
    std::unique_ptr<CBitmap> bitmap = memory ? memory->CreateDIBSection(width, 2 * m_height) : nullptr;
    if (!bitmap || !bitmap->GetBits())
        return false;
    uint32_t* bits = bitmap->GetBits();
    const size_t stride = size_t(bitmap->GetWidth());
    for (int y = 0; y < m_height; ++y) {
        uint32_t* image = bits + size_t(y) * stride;
        uint32_t* mask = bits + size_t(y + m_height) * stride;
        for (int x = 0; x < width; ++x) {
            const COLORREF c = strip.GetPixel(x, y);
            const bool opaque = c != kMaskColor;
            // A COLORREF keeps red in its low byte while the bitmap keeps blue there, so the
            // channels are reordered: RGB(255, 128, 0) becomes 0xFFFF8000.
            image[x] = opaque ? 0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 |
                                    GetBValue(c)
                              : 0xFFFFFFFFu;
            mask[x] = opaque ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    // The members are set only once the copy is complete, so DrawOnPrinter can take a non-null
    // m_printDC as ready to use.
    memory->SelectBitmap(bitmap.get());
    m_printBitmap = std::move(bitmap);
    m_printDC = std::move(memory);
    return true;
}

/*
 * Cuts bitmaps into equal tiles kept as 32-bit pixel arrays, and draws one by copying it into a
 * temporary DIB section and alpha-blending that. Create has to set the size first, since Add
 * refuses to work without one.
 */
#include "platform/gui/ImageList.h"

#include <cstring>

bool CImageList::Create(int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        return false;
    m_cx = cx;
    m_cy = cy;
    // Tiles of an earlier size must go: Draw copies a whole tile into a bitmap of the current
    // size.
    m_images.clear();
    return true;
}

int CImageList::Add(const CBitmap& bitmap, COLORREF mask)
{
    // The width is 0 until Create succeeds, and a step of 0 would keep the loop below from ending.
    if (m_cx <= 0 || bitmap.GetHeight() < m_cy || bitmap.GetWidth() < m_cx)
        return -1;
    const int first = GetImageCount();
    // A bitmap 50 wide with tiles of 16 yields tiles at 0, 16 and 32; the last 2 columns are
    // dropped.
    for (int left = 0; left + m_cx <= bitmap.GetWidth(); left += m_cx) {
        std::vector<uint32_t> image(size_t(m_cx) * size_t(m_cy));
        for (int y = 0; y < m_cy; ++y) {
            for (int x = 0; x < m_cx; ++x) {
                const COLORREF c = bitmap.GetPixel(left + x, y);
                // Alpha is either 0 or 255 here, so the colours need no scaling to count as
                // premultiplied.
                image[size_t(y) * size_t(m_cx) + size_t(x)] =
                    c == mask ? 0u
                              : 0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 |
                                    GetBValue(c);
            }
        }
        m_images.push_back(std::move(image));
    }
    return first;
}

bool CImageList::Draw(CDC& dc, int index, CPoint at, unsigned) const
{
    if (index < 0 || index >= GetImageCount())
        return false;
    std::unique_ptr<CDC> memory = dc.CreateCompatibleDC();
    std::unique_ptr<CBitmap> bitmap = dc.CreateDIBSection(m_cx, m_cy);
    if (!memory || !bitmap || !bitmap->GetBits())
        return false;
    const auto& image = m_images[size_t(index)];
    std::memcpy(bitmap->GetBits(), image.data(), image.size() * sizeof(uint32_t));
    memory->SelectBitmap(bitmap.get());
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return dc.AlphaBlend(at.x, at.y, m_cx, m_cy, memory.get(), 0, 0, m_cx, m_cy, blend);
}

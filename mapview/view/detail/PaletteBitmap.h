// A bitmap decoded from the bytes of an 8-bit Windows bitmap file (a built-in resource),
// read through its palette: enough to hand to an image list.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gui/Bitmap.h"

namespace mapview::detail {

class PaletteBitmap : public CBitmap {
public:
    // False, holding no pixels, for anything but an uncompressed 8-bit bitmap file whose
    // palette and rows lie within `file`.
    bool Decode(std::string_view file);

    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    COLORREF GetPixel(int x, int y) const override;
    uint32_t* GetBits() override { return nullptr; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<COLORREF> m_pixels; // top-down
};

} // namespace mapview::detail

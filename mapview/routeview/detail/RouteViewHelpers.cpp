/*
 * Reads an image's size straight from the PNG header bytes, without decoding the picture.
 */
#include "mapview/routeview/detail/RouteViewHelpers.h"

#include <string_view>

#include "resources/MapViewImages.h"

namespace mapview::routeview::detail {

CSize PngSize(int id)
{
    std::string_view png;
    // Width and height end at byte 24, so the length test keeps both reads inside the data.
    if (!FindPngResource(id, png) || png.size() < 24 || png.substr(12, 4) != "IHDR")
        return CSize();
    const auto word = [&](size_t at) {
        int value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    return CSize(word(16), word(20));
}

} // namespace mapview::routeview::detail

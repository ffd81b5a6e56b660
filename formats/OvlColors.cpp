#include "formats/OvlColors.h"

#include <iterator>

#include "model/items/NoValue.h"

namespace {

// Numbers 1 to 9 in order: red, green, blue, yellow, black, white, black, magenta, cyan.
constexpr uint32_t kColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x000000,
                                0xFFFFFF, 0x000000, 0xFF00FF, 0xFFFF00};
constexpr int kCount = static_cast<int>(std::size(kColors));

} // namespace

uint32_t OvlIndexToColor(int index)
{
    return index >= 1 && index <= kCount ? kColors[index - 1] : kDefaultColor;
}

int OvlColorToIndex(uint32_t color, int fallback)
{
    if (color == kDefaultColor)
        return fallback;
    for (int i = 0; i < kCount; ++i) {
        if (kColors[i] == color)
            return i + 1;
    }
    return fallback;
}

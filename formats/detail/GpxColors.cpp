#include "formats/detail/GpxColors.h"

namespace formats::detail {
namespace {

struct NamedColor {
    const char* name;
    uint32_t color;
};

// Searched in this order: "Black" wins for 0x000000 over "Transparent".
constexpr NamedColor kColors[] = {
    {"Black", 0x000000},       {"DarkRed", 0x000080},     {"DarkGreen", 0x008000}, {"DarkYellow", 0x008080},
    {"DarkBlue", 0x800000},    {"DarkMagenta", 0x800080}, {"DarkCyan", 0x808000},  {"DarkGray", 0x808080},
    {"Red", 0x0000FF},         {"Green", 0x00FF00},       {"Yellow", 0x00FFFF},    {"Blue", 0xFF0000},
    {"Magenta", 0xFF00FF},     {"Cyan", 0xFFFF00},        {"White", 0xFFFFFF},     {"LightGray", 0xC0C0C0},
    {"Transparent", 0x000000},
};

} // namespace

const char* GpxColorName(uint32_t color)
{
    for (const NamedColor& row : kColors) {
        if (row.color == color)
            return row.name;
    }
    return nullptr;
}

bool GpxColorByName(std::string_view name, uint32_t& color)
{
    // Field note: older files of ours carry "DarkYello", cut short like the device's own
    // colour name "Dark Yello".
    if (name == "DarkYello")
        name = "DarkYellow";
    for (const NamedColor& row : kColors) {
        if (name == row.name) {
            color = row.color;
            return true;
        }
    }
    return false;
}

} // namespace formats::detail

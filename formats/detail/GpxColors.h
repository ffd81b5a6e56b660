// The names of Garmin's display colours in GPX files (DisplayColor of the Garmin GPX
// extensions, version 3) and their colours (0x00BBGGRR).
#pragma once

#include <cstdint>
#include <string_view>

namespace formats::detail {

// The name written for a colour that equals a row exactly; null for any other colour.
const char* GpxColorName(uint32_t color);
// The colour of a name, compared exactly; "DarkYello" is read as "DarkYellow".
bool GpxColorByName(std::string_view name, uint32_t& color);

} // namespace formats::detail

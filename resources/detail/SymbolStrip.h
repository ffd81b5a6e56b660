// The bytes of the waypoint symbol strip, defined in the generated SymbolStrip.cpp.
#pragma once

#include <string_view>

namespace resources::detail {

std::string_view WaypointSymbolStrip();

} // namespace resources::detail

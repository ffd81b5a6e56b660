// The bytes of the waypoint symbol strips, defined in the generated SymbolStrip.cpp.
#pragma once

#include <string_view>

namespace resources::detail {

std::string_view WaypointSymbolStrip();
std::string_view SmallWaypointSymbolStrip();

} // namespace resources::detail

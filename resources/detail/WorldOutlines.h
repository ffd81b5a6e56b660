// The bytes of the world outlines, defined in the generated WorldOutlines.cpp.
#pragma once

#include <string_view>

namespace resources::detail {

std::string_view WorldCoastlines();
std::string_view WorldBorders();

} // namespace resources::detail

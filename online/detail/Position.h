// The test every elevation source applies to a position before it reads data or asks a
// service: a request must never carry "nan", nor a tile key come from a wrapped integer.
#pragma once

#include <cmath>

namespace online::detail {

inline bool IsWorldPosition(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
           std::fabs(longitude) <= 180;
}

} // namespace online::detail

// Drags of one calibration point, shared by the canvas's tests and the view's: the point
// starts at (50, 40); a drag follows `path` (pressed at the first point, released at the
// last), the owner hears `heard`, and the point ends at `x`.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/WindowTypes.h"

namespace rastertest {

struct PointDragCase {
    const char* name;
    std::vector<POINT> path;
    std::vector<std::string> heard;
    int x;
};

inline const std::vector<PointDragCase>& PointDragCases()
{
    static const std::vector<PointDragCase> cases = {
        {"within 3 px", {{50, 40}, {53, 43}}, {}, 50},
        {"5 px and back", {{50, 40}, {55, 40}, {50, 40}}, {}, 50},
        {"elsewhere", {{50, 40}, {60, 40}, {70, 42}}, {"moved 0"}, 70},
    };
    return cases;
}

} // namespace rastertest

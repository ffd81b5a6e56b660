// The lines of `lvtool dump`: a header, then one line per waypoint, route point and track
// point.
#pragma once

#include <string>

#include "model/items/ProjectData.h"

namespace lvtool {

std::string DumpProject(const ProjectData& project);

} // namespace lvtool

// Reading the items that lvtool subcommands work on: any file a filter of the program's
// filter list recognises (the first whose probe accepts it reads it, as when the program
// opens a file), or else, for a name ending in ".csv", a track in CSV:
//   lon,lat,ele,time[,heartrate,cadence,power]
// one point a line (degrees, metres, seconds since 1970; an empty field has no value),
// '#' starts a comment line and an empty line starts a new segment.
#pragma once

#include <string>
#include <string_view>

#include "model/items/ProjectData.h"

namespace lvtool {

// Fills `project` with the file's items; false with a message (and the filter's error
// code) on a bad file.
bool ReadItemFile(const std::string& path, ProjectData& project, std::string& error);

// A distance method by name: "vincenty", "greatcircle" or "rhumb" (GeoMethod).
bool ParseMethod(const std::string& name, int& method);

// A whole decimal number in the C locale ("12.5", "-3e4"); false for anything else,
// NaN and infinity included.
bool ParseNumber(std::string_view text, double& value);

} // namespace lvtool

// The program's built-in "BinaryMaps" resources, by id: world outlines as polylines (see
// ReadBinaryMap in model/items/TrackOutline.h for the layout), made by scripts/gen-world-outlines
// from Natural Earth's 1:110m data.
#pragma once

#include <string_view>

// Coastlines, drawn at every scale.
constexpr int kWorldCoastlines = 136;
// Borders between countries, drawn only when zoomed in.
constexpr int kWorldBorders = 138;

// False when the program holds no resource of that id.
bool FindBinaryMap(int id, std::string_view& data);

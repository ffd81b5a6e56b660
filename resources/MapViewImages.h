// The map view's pictures: PNG resources drawn by scripts/gen-map-view-images, loaded with
// LoadPngResource (platform/gui/PngResource.h).
#pragma once

#include <string_view>

// The flag drawn at bookmarks, 20 x 24, its pole's foot at the bottom middle.
constexpr int kBookmarkImage = 252;
// The icon drawn at the home position, 24 x 24.
constexpr int kHomeImage = 262;
// The routing-profile icons of the status bar: six 16 x 16 icons side by side on white
// (none, car, racing bike, mountain bike, city bike, pedestrian).
constexpr int kRoutingProfileIcons = 254;
constexpr int kRoutingProfileIconCount = 6;

// False when the program holds no picture of that id.
bool FindPngResource(int id, std::string_view& data);

// The splash picture: PNG resource 257, 640 x 440 pixels, drawn by scripts/gen-splash-image.
// Start-up writes the version into its dark band from y = 321 down.
#pragma once

#include <string_view>

constexpr int kSplashImage = 257;

// The PNG bytes.
std::string_view SplashImagePng();

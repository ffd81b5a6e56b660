// The PNG decoder of platform/gui's LoadPngResource, over QImage.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::qt {

bool DecodePng(std::string_view png, int& width, int& height, std::vector<uint32_t>& pixels);

// Installs DecodePng for LoadPngResource.
void InstallPngDecoder();

} // namespace platform::qt

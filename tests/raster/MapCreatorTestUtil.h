// Helpers of the map creator and quantizer tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace top50test {

// The names in a folder, sorted: what a writer left behind.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

} // namespace top50test

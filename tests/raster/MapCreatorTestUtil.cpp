/*
 * Lists the entries directly inside one folder, sorted because directory_iterator promises no
 * order and callers compare whole lists.
 */
#include "tests/raster/MapCreatorTestUtil.h"

#include <algorithm>

namespace top50test {

std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace top50test

// Helpers shared by the tests of the file formats.
#pragma once

#include <filesystem>
#include <string>

#include "model/text/TextEncoding.h"

namespace formatstest {

// The wide name of a path, as the filters take file names.
inline std::wstring Wide(const std::filesystem::path& path)
{
    return Utf8ToWide(path.string());
}

} // namespace formatstest

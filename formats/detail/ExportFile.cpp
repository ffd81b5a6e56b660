#include "formats/detail/ExportFile.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "formats/Filter.h"
#include "model/TextEncoding.h"
#include "platform/AtomicFile.h"

namespace formats::detail {

namespace {

bool CannotCreate(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return true;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    return !std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0;
}

} // namespace

int WriteExportFile(const std::wstring& path, std::string_view bytes)
{
    if (path.empty())
        return kFilterOpenError;
    // std::filesystem converts wide text through the C locale, which fails beyond ASCII.
    const std::filesystem::path target(WideToUtf8(path));
    if (WriteFileAtomically(target, bytes))
        return kFilterOk;
    return CannotCreate(target) ? kFilterOpenError : kFilterWriteError;
}

} // namespace formats::detail

#include "formats/detail/ExportFile.h"

#include <filesystem>
#include <system_error>

#include "formats/Filter.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"

namespace formats::detail {
namespace {

// Whether a failed export is one that could not create the file at all (the folder is
// missing or not writable, the name is taken by something other than a file, or by a file
// its user write-protected) rather than one whose write failed.
bool CannotCreate(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return true;
    if (IsWriteProtected(path))
        return true;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    return !std::filesystem::is_directory(folder, ec) || !IsWritable(folder);
}

// Runs `write` on the target and tells why it failed in the filters' terms.
int WriteExport(const std::wstring& path,
                const std::function<bool(const std::filesystem::path& target)>& write)
{
    if (path.empty())
        return kFilterOpenError;
    const std::filesystem::path target = NativePath(path);
    if (write(target))
        return kFilterOk;
    return CannotCreate(target) ? kFilterOpenError : kFilterWriteError;
}

} // namespace

int WriteExportFile(const std::wstring& path, std::string_view bytes)
{
    return WriteExport(
        path, [bytes](const std::filesystem::path& target) { return WriteFileAtomically(target, bytes); });
}

int WriteExportFileInPieces(const std::wstring& path, const std::function<bool(FilePieces& sink)>& produce)
{
    return WriteExport(path, [&produce](const std::filesystem::path& target) {
        return WriteFileAtomicallyInPieces(target, produce);
    });
}

} // namespace formats::detail

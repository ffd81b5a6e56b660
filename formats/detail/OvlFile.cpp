#include "formats/detail/OvlFile.h"

#include <unistd.h>

#include <system_error>

#include "formats/Filter.h"
#include "formats/detail/CMemMapFile.h"
#include "model/FilePaths.h"
#include "model/ProjectData.h"
#include "model/TextEncoding.h"
#include "platform/AtomicFile.h"

namespace formats::detail {

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

std::filesystem::path OvlNativePath(const std::wstring& path)
{
    // std::filesystem converts wide text through the C locale, which fails beyond ASCII.
    return std::filesystem::path(WideToUtf8(path));
}

int BeginOvlImport(const std::wstring& path, ProjectData& project)
{
    if (path.empty())
        return kFilterOpenError;
    project.Clear();
    project.m_name = ExtractFileTitle(path);
    return kFilterOk;
}

bool ReadOvlFile(const std::wstring& path, CMemMapFile& file, const char*& begin, const char*& end)
{
    if (!file.Open(OvlNativePath(path)))
        return false;
    begin = file.GetSize() ? file.Lock() : "";
    end = begin + file.GetSize();
    return true;
}

bool StartsWithOvlMagic(const std::wstring& path, std::string_view magic)
{
    if (path.empty())
        return false;
    CMemMapFile file;
    if (!file.Open(OvlNativePath(path), magic.size() + 1) || file.GetSize() < magic.size() + 1)
        return false;
    const char* bytes = file.Lock();
    for (size_t i = 0; i < magic.size(); ++i) {
        if (LowerAscii(bytes[i]) != LowerAscii(magic[i]))
            return false;
    }
    return bytes[magic.size()] == '\0';
}

int WriteOvlFile(const std::wstring& path, std::string_view bytes)
{
    const std::filesystem::path target = OvlNativePath(path);
    if (WriteFileAtomically(target, bytes))
        return kFilterOk;
    return CannotCreate(target) ? kFilterOpenError : kFilterWriteError;
}

} // namespace formats::detail

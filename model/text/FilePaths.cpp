/*
 * Cuts paths apart purely as text, and turns to the file system library or the platform helpers
 * only for absolute paths and the program's own path. A failure shows only in the returned text.
 */
#include "model/text/FilePaths.h"

#include <filesystem>
#include <system_error>

#include "platform/KnownFolders.h"
#include "platform/NativePath.h"

namespace {

constexpr size_t kMaxFullPath = 4096;

} // namespace

std::wstring ExtractFolder(std::wstring_view path)
{
    size_t slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos)
        return {};
    return std::wstring(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

std::wstring ExtractFileTitle(std::wstring_view path)
{
    size_t slash = path.rfind(L'/');
    // A path ending in "/" leaves an empty name, and so an empty title.
    std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::wstring(name);
}

std::wstring GetFullPath(std::wstring_view path)
{
    if (path.empty())
        return {};
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(NativePath(path), ec);
    if (ec)
        return std::wstring(path);
    const std::filesystem::path normal = full.lexically_normal();
    // The length is measured in the native encoding, not in wide characters; from 4096 units on,
    // the caller gets its input back.
    if (normal.native().size() >= kMaxFullPath)
        return std::wstring(path);
    return WidePath(normal);
}

std::wstring GetModulePath()
{
    const std::filesystem::path exe = GetExecutablePath();
    return exe.empty() ? std::wstring() : WidePath(exe);
}

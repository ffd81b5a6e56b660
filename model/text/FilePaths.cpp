#include "model/text/FilePaths.h"

#include <filesystem>
#include <system_error>

#include "model/text/TextEncoding.h"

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
    std::filesystem::path full = std::filesystem::absolute(WideToUtf8(path), ec);
    if (ec)
        return std::wstring(path);
    std::string text = full.lexically_normal().native();
    if (text.size() >= kMaxFullPath)
        return std::wstring(path);
    return Utf8ToWide(text);
}

std::wstring GetModulePath()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : Utf8ToWide(exe.native());
}
